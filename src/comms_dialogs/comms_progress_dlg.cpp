/*
 * Runs the plain progress session dialog and its hidden comms window. The window forwards engine
 * events only while the dialog still exists: time estimates, baud changes that rewrite the port
 * caption, and finished transactions, which clear the remaining-time line and then call
 * OnStepDone. On init the dialog builds the shared top and the segmented bar, creates and wires
 * the window, centers itself and starts the session. Cancel asks the engine to stop, an abort or a
 * finished script ends the dialog, and Teardown, which runs only once, releases the window before
 * freeing it.
 */
#include "comms_dialogs/comms_progress_dlg.h"

#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "common/word_text.h"
#include "comms_dialogs/comms_dialog_parts.h"
#include "comms/comms_error_texts.h"
#include "comms/segmented_progress_ctrl.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "resources/comms_templates.h"

namespace {
constexpr int kTextSeconds = 193;
constexpr int kTextMinutes = 194;
constexpr int kTextCancelling = 799;
constexpr int kTextCannotCancel = 800;
constexpr int kTextRemaining = 1203;
}  // namespace

// --- the comms window -------------------------------------------------------------------

CCommsProgressWnd::CCommsProgressWnd(CCommsProgressDlg* owner, int portIndex, int engineMode)
    : CSerialCommsWnd(portIndex, engineMode),
      owner_(owner),
      ownerHandle_(owner ? owner->GetSafeHwnd() : ui::kNoWindow) {}

// The stored handle is checked with IsWindow, so a destroyed dialog is never called even when the
// pointer is still set.
bool CCommsProgressWnd::OwnerAlive() const {
  return owner_ && ownerHandle_ != ui::kNoWindow && ui::IsWindow(ownerHandle_);
}

void CCommsProgressWnd::OnTimeRemaining(std::int32_t seconds) {
  if (!OwnerAlive()) return;
  // Small rises are estimation noise; they would make the line flicker.
  if (seconds < lastShown_ || seconds > lastShown_ + 2) {
    lastShown_ = seconds;
    owner_->ShowTimeRemaining(seconds);
  }
}

void CCommsProgressWnd::OnBaudRateChanged(std::uint32_t baud) {
  if (OwnerAlive()) owner_->SetPortCaption(baud);
}

int CCommsProgressWnd::OnTransactionDone() {
  // An ended transaction returns 1 without touching the dialog.
  if (ended()) return 1;
  const int r = CSerialCommsWnd::OnTransactionDone();
  if (!OwnerAlive()) return r;
  // Passing 0 empties the remaining-time line before the owner handles the finished step.
  owner_->ShowTimeRemaining(0);
  return owner_->OnStepDone();
}

// --- the dialog ---------------------------------------------------------------------------

CCommsProgressDlg::CCommsProgressDlg(const char* title, const ConnectionJob* job, ui::Window* parent)
    : ui::Dialog(resources::CommsProgressTemplate(), parent), CommsSessionCore(job, false) {
  title_ = title ? title : "";
}

CCommsProgressDlg::~CCommsProgressDlg() {
  Teardown();
}

void CCommsProgressDlg::Teardown() {
  if (tornDown_) return;
  tornDown_ = true;
  // The window is released before the script and the window itself are freed, so no callback
  // reaches a half-torn dialog.
  comms_dialog::ReleaseCommsWindow(commsWnd_.get(), connectionKind_);
  FreeScript(pagerScript_);
  commsWnd_.reset();
  progress_.reset();
}

CLoggerProtocol* CCommsProgressDlg::SessionEngine() {
  return commsWnd_.get();
}

bool CCommsProgressDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  comms_dialog::StartTop(*this, leftIcon_, rightIcon_, title_);
  SetDlgItemText(kRemainingLabel, WordText(kTextRemaining));
  SetDlgItemText(kRemaining, "");
  // The caption shows the job's starting baud until the line changes.
  SetPortCaption(static_cast<std::uint32_t>(baudRate_));

  progress_ = comms_dialog::ReplaceProgressPlaceholder(*this);
  commsWnd_ = std::make_unique<CCommsProgressWnd>(this, portIndex_, EngineModeForKind(connectionKind_));
  commsWnd_->CreateHidden(this);
  commsWnd_->SetProgressCtrl(progress_.get());
  CenterWindow();
  StartSession();
  return true;
}

void CCommsProgressDlg::SetStatusText(const std::string& text) {
  SetDlgItemText(kStatusLine, text);
}

void CCommsProgressDlg::AppendStatusText(const std::string& text) {
  // New text goes after a space, so repeated calls build up one line.
  SetDlgItemText(kStatusLine, GetDlgItemText(kStatusLine) + " " + text);
}

void CCommsProgressDlg::SetPortCaption(std::uint32_t baud) {
  // The logger type's name text is looked up in the type table on every caption change.
  const std::string typeName = WordText(FindLoggerType(loggerType_).nameText);
  SetDlgItemText(kPortLine, text::Format("Comm %d - %ld (%s)", portIndex_ + 1, static_cast<long>(baud),
                                         typeName.c_str()));
}

int CCommsProgressDlg::SetLineAndCaption(std::uint32_t baud, int crMode, int framingCode, int pulse) {
  const int r = commsWnd_ ? commsWnd_->SetLine(baud, crMode, framingCode, pulse) : -1;
  SetPortCaption(baud);
  return r;
}

void CCommsProgressDlg::ShowTimeRemaining(std::int32_t seconds) {
  std::string line;
  // For example, 1000 gives "16" and the minutes word, 900 gives "15 minutes 0 seconds", 125 gives
  // "2 minutes 5 seconds" and 45 gives "45 seconds".
  if (seconds > 900) {
    line = text::FormatChecked("%d %s", seconds / 60, WordText(kTextMinutes).c_str());
  } else if (seconds > 60) {
    line = text::FormatChecked("%d %s %d %s", seconds / 60, WordText(kTextMinutes).c_str(), seconds % 60,
                               WordText(kTextSeconds).c_str());
  } else if (seconds > 0) {
    line = text::FormatChecked("%d %s", seconds, WordText(kTextSeconds).c_str());
  }
  // At zero or below the line stays empty, which clears the field.
  SetDlgItemText(kRemaining, line);
}

void CCommsProgressDlg::ShowOpenError(int code) {
  ShowPortOpenError(this, code, portIndex_);
}

int CCommsProgressDlg::FinishAborted() {
  comms_dialog::StopAnimation(*this);
  // Here the port closes before OnAbort and the error box run, unlike in the battery dialog.
  if (commsWnd_) commsWnd_->ClosePort();
  int value = OnAbort();
  if (value == 0) value = ShowCommsError(this, result_);
  EndDialog(ui::IDCANCEL);
  return value;
}

void CCommsProgressDlg::OnCancel() {
  // Before the session the port is not ours yet; the press is ignored.
  if (!sessionStarted_ || !commsWnd_) return;
  commsWnd_->RequestCancel();
  // The engine's cancel flag, read after the request, decides between the cancelling text and the
  // cannot-cancel text.
  SetStatusText(WordText(commsWnd_->cancelFlag() ? kTextCancelling : kTextCannotCancel));
}

int CCommsProgressDlg::OnAbort() {
  return 0;
}
int CCommsProgressDlg::AddProtocolSteps(int index) {
  return index;
}
int CCommsProgressDlg::BeforeStep() {
  return 0;
}
int CCommsProgressDlg::OnTransactionResult() {
  return 0;
}
int CCommsProgressDlg::RunProtocolStep() {
  // Without steps of its own, the script step ends the dialog with OK.
  EndDialog(ui::IDOK);
  return 0;
}
