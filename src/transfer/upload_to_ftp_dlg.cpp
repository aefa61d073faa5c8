/*
 * Runs the pending-export prompt. On init it shows how many files wait. Upload disables its button
 * and runs the upload pass, which reports through SetFileText and SetStatusText. Each report
 * drains the message queue, so a Cancel click is handled during the pass. Cancel sets cancel_ and
 * closes the dialog only when busy_ is 0. Finished reuses that path.
 */
#include "transfer/upload_to_ftp_dlg.h"

#include "common/word_text.h"
#include "platform/text.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_loop.h"
#include "resources/transfer_templates.h"
#include "transfer/pending_exports.h"

namespace {
constexpr int kStatus = 7306;
constexpr int kUpload = 7307;
constexpr int kWaiting = 7308;
constexpr int kFileLine = 7309;

constexpr int kCaption = 1405;
constexpr int kWaitingFiles = 1406;
constexpr int kQuestion = 1407;
constexpr int kUploading = 1408;
constexpr int kFinishedText = 1410;
constexpr int kUploadFailed = 1508;
constexpr int kCancelText = 1;
constexpr int kUploadText = 463;
}  // namespace

CUploadToFTPDlg::CUploadToFTPDlg(ui::Window* parent)
    : ui::Dialog((resources::RegisterTransferTemplates(), resources::UploadToFTPTemplate()), parent) {
  MapClicked(kUpload, [this] { OnUpload(); });
}

bool CUploadToFTPDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetWindowText(WordText(kCaption));
  SetDlgItemText(2, WordText(kCancelText));
  SetDlgItemText(kUpload, WordText(kUploadText));
  SetDlgItemText(kStatus, "");
  // The waiting text formats the count returned with a null argument.
  SetDlgItemText(kWaiting, text::FormatChecked(WordText(kWaitingFiles), CountPendingExports(nullptr)));
  SetDlgItemText(kFileLine, WordText(kQuestion));
  return true;
}

void CUploadToFTPDlg::OnUpload() {
  // Disabled first, because pumping during the pass would otherwise let a second click start a
  // second pass.
  if (ui::Window* button = GetDlgItem(kUpload)) button->EnableWindow(false);
  SetDlgItemText(kWaiting, WordText(kUploading));
  SetDlgItemText(kFileLine, "");
  // A return of 0 counts as a failed upload.
  if (UploadPendingExports(0, nullptr, nullptr) == 0) {
    ui::MessageBox(this, WordText(kUploadFailed), WordText(kCaption), ui::MB_OK | ui::MB_ICONERROR);
  }
}

void CUploadToFTPDlg::OnCancel() {
  cancel_ = 1;
  SetFileText(WordText(kFinishedText));
  // While the FTP pass holds its connection the dialog stays; the pass stops
  // before its next file and its end closes the dialog.
  if (busy_ == 0) EndDialog(ui::IDCANCEL);
}

void CUploadToFTPDlg::ShowAndPump(int id, const std::string& text) {
  SetDlgItemText(id, text);
  // Drains every queued message, then runs idle processing once.
  while (ui::PumpMessages()) {
  }
  ui::RunIdleProcessing();
}

void CUploadToFTPDlg::SetFileText(const std::string& text) {
  ShowAndPump(kFileLine, text);
}

void CUploadToFTPDlg::SetStatusText(const std::string& text) {
  ShowAndPump(kStatus, text);
}

// Going through OnCancel shows the finished text and closes the dialog when busy_ allows it.
void CUploadToFTPDlg::Finished() {
  OnCancel();
}
