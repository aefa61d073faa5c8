/*
 * Runs the session dialog for streaming-reply operations and its hidden comms window, which passes
 * raw text on to the dialog only while the dialog still exists. On init it builds the shared top,
 * swaps the placeholder for the segmented bar, creates the comms window and wires it to that bar,
 * hides the spare button and battery lines, and starts the session. Derived dialogs fill in the
 * virtual hooks. Cancel, abort or a finished script ends the dialog, and Teardown, which runs
 * once, releases the comms window before freeing it.
 */
#include "comms_dialogs/comms_battery_progress_dlg.h"

#include "common/connection_job.h"
#include "common/control_resizer.h"
#include "common/word_text.h"
#include "comms_dialogs/comms_dialog_parts.h"
#include "comms/comms_error_texts.h"
#include "comms/segmented_progress_ctrl.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "resources/comms_templates.h"

namespace {
constexpr int kTextCancelling = 799;
constexpr int kTextCannotCancel = 800;
}  // namespace

void CCommsBatteryProgressWnd::OnTextReceived(const char* text) {
  if (OwnerAlive()) owner()->OnTextReceived(text);
}

// The battery dialog talks to loggers whose lines never end with CR, so the
// job's line flag is not used.
CCommsBatteryProgressDlg::CCommsBatteryProgressDlg(const char* title, const ConnectionJob* job,
                                                   ui::Window* parent)
    : ui::Dialog(resources::CommsBatteryTemplate(), parent), CommsSessionCore(job, true) {
  title_ = title ? title : "";
  lineFlag_ = 0;
}

CCommsBatteryProgressDlg::~CCommsBatteryProgressDlg() {
  Teardown();
}

void CCommsBatteryProgressDlg::Teardown() {
  // The flag makes a second call a no-op.
  if (tornDown_) return;
  tornDown_ = true;
  // Detaching first stops the engine from calling back into a dialog that is being destroyed.
  comms_dialog::ReleaseCommsWindow(commsWnd_.get(), connectionKind_);
  FreeScript(pagerScript_);
  commsWnd_.reset();
  progress_.reset();
  resizer_.reset();
}

CLoggerProtocol* CCommsBatteryProgressDlg::SessionEngine() {
  return commsWnd_.get();
}

bool CCommsBatteryProgressDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  comms_dialog::StartTop(*this, leftIcon_, rightIcon_, title_);
  // The port index is zero-based, so index 0 at 9600 baud shows "Comm 1 - 9600".
  SetDlgItemText(kPortLine, text::Format("Comm %d - %ld", portIndex_ + 1, static_cast<long>(baudRate_)));
  progress_ = comms_dialog::ReplaceProgressPlaceholder(*this);
  commsWnd_ =
      std::make_unique<CCommsBatteryProgressWnd>(this, portIndex_, EngineModeForKind(connectionKind_));
  commsWnd_->CreateHidden(this);
  commsWnd_->SetProgressCtrl(progress_.get());
  // Without the list there is no resizer, and OnSize then does nothing.
  if (ui::Window* list = GetDlgItem(kList)) resizer_ = std::make_unique<CControlResizer>(list, this, 3, 3);
  // These stay hidden unless PrepareControls, which runs next and before the session starts, shows
  // them.
  for (int id : {kButton, kBatteryLabel, kBatteryValue})
    if (ui::Window* w = GetDlgItem(id)) w->ShowWindow(ui::SW_HIDE);
  PrepareControls();
  StartSession();
  return true;
}

void CCommsBatteryProgressDlg::OnSize(int type, int cx, int cy) {
  ui::Dialog::OnSize(type, cx, cy);
  // The check covers size messages that arrive before OnInitDialog has made the resizer.
  if (resizer_) resizer_->Resize(GetDlgItem(kList), this, 0, 0);
}

bool CCommsBatteryProgressDlg::OnCommand(int id, int code) {
  if (id == kButton && code == ui::BN_CLICKED) {
    OnButton();
    return true;
  }
  return ui::Dialog::OnCommand(id, code);
}

void CCommsBatteryProgressDlg::SetStatusText(const std::string& text) {
  SetDlgItemText(kStatusLine, text);
}

int CCommsBatteryProgressDlg::SetLineAndCaption(std::uint32_t baud, int crMode, int framingCode, int pulse) {
  // With no comms window the result is -1, but the caption still shows the new baud.
  const int r = commsWnd_ ? commsWnd_->SetLine(baud, crMode, framingCode, pulse) : -1;
  SetDlgItemText(kPortLine, text::Format("Comm %d - %ld", portIndex_ + 1, static_cast<long>(baud)));
  return r;
}

void CCommsBatteryProgressDlg::ShowOpenError(int code) {
  ShowPortOpenError(this, code, portIndex_);
}

int CCommsBatteryProgressDlg::FinishAborted() {
  comms_dialog::StopAnimation(*this);
  int value = OnAbort();
  // A non-zero value from OnAbort replaces the error box; otherwise the box's answer is returned.
  if (value == 0) value = ShowCommsError(this, result_);
  // The port stays open while the derived dialog and the error box speak.
  if (commsWnd_) commsWnd_->ClosePort();
  EndDialog(ui::IDCANCEL);
  return value;
}

void CCommsBatteryProgressDlg::OnCancel() {
  // Before the session starts, cancel simply closes this dialog.
  if (!sessionStarted_ || !commsWnd_) {
    EndDialog(ui::IDCANCEL);
    return;
  }
  OnCancelRequested();
  commsWnd_->RequestCancel();
  // Read after RequestCancel, the flag shows whether the engine took the request.
  SetStatusText(WordText(commsWnd_->cancelFlag() ? kTextCancelling : kTextCannotCancel));
}

int CCommsBatteryProgressDlg::RunProtocolStep() {
  // With no protocol steps of its own, the script's step ends the dialog with OK.
  EndDialog(ui::IDOK);
  return 0;
}
