/*
 * Implements the base that the calibration session dialogs share, and the single-point dialog on
 * top of it. The constructor keeps a private copy of the job. OnInitDialog builds the top, the
 * progress bar and a hidden comms window, then calls OnBeforeSession, PrepareSession and
 * StartSession in that order. Cancel, abort and teardown all go through the comms window, which
 * Teardown releases only once. The single-point dialog adds a result list that resizes with the
 * dialog and routes the action button to OnActionButton.
 */
#include "operations/calibration_comms_dlg.h"

#include <cstring>

#include "common/connection_job.h"
#include "common/control_resizer.h"
#include "common/word_text.h"
#include "comms/comms_error_texts.h"
#include "comms/segmented_progress_ctrl.h"
#include "comms_dialogs/comms_dialog_parts.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_view.h"
#include "resources/calibration_templates.h"

namespace {
constexpr int kTextCancelling = 799;
constexpr int kTextCannotCancel = 800;
constexpr int kTextReading = 1123;
constexpr int kTextReadingParameters = 479;
constexpr int kTextHold = 1122;
constexpr int kTextHoldThird = 1462;
constexpr std::int32_t kCommandPreDelayMs = 1500;
}  // namespace

// --- what both session dialogs share -------------------------------------------------------

CCalibrationSessionDlg::CCalibrationSessionDlg(const ui::DialogTemplate& dialogTemplate, const char* caption,
                                               const ConnectionJob* job, ui::Window* parent)
    : ui::Dialog(dialogTemplate, parent), CommsSessionCore(job, true), job_(std::make_unique<ConnectionJob>()) {
  title_ = caption ? caption : "";
  // The logger's calibration lines are read without CR handling.
  lineFlag_ = 0;
  // A null job leaves the held copy all zeros, so heldJob() is never null.
  if (job) std::memcpy(job_.get(), job, sizeof *job_);
  else std::memset(job_.get(), 0, sizeof *job_);
  // Only the modem and wake-up kinds dial the job's numbers here.
  if (connectionKind_ != 0 && connectionKind_ != 2) {
    number_.clear();
    subMode_ = 0;
    secondNumber_.clear();
  }
}

CCalibrationSessionDlg::~CCalibrationSessionDlg() {
  Teardown();
}

// Guarded so the teardown runs at most once. The comms window is released by its connection kind
// before the script is freed and the owned objects are destroyed.
void CCalibrationSessionDlg::Teardown() {
  if (tornDown_) return;
  tornDown_ = true;
  comms_dialog::ReleaseCommsWindow(commsWnd_.get(), connectionKind_);
  FreeScript(pagerScript_);
  commsWnd_.reset();
  progress_.reset();
}

CLoggerProtocol* CCalibrationSessionDlg::SessionEngine() {
  return commsWnd_.get();
}

// Any position outside the script reads as kFinish, so running past either end finishes the
// script.
std::int32_t CCalibrationSessionDlg::CurrentCode() const {
  if (position_ < 0 || position_ >= kScriptLength) return kFinish;
  return script_[static_cast<std::size_t>(position_)];
}

void CCalibrationSessionDlg::ShowPortLine(std::uint32_t baud) {
  // The port index is shown 1-based: index 0 at 9600 baud reads "Comm 1 - 9600".
  SetDlgItemText(kPortLine, text::Format("Comm %d - %ld", portIndex_ + 1, static_cast<long>(baud)));
}

bool CCalibrationSessionDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  comms_dialog::StartTop(*this, leftIcon_, rightIcon_, title_);
  ShowPortLine(static_cast<std::uint32_t>(baudRate_));
  // The progress bar exists before the comms window is given it, and the window is created hidden
  // before the hooks and the session start.
  progress_ = comms_dialog::ReplaceProgressPlaceholder(*this);
  commsWnd_ = std::make_unique<CCalibrationCommsWnd>(this, portIndex_, connectionKind_);
  commsWnd_->CreateHidden(this);
  commsWnd_->SetProgressCtrl(progress_.get());
  OnBeforeSession();
  PrepareSession();
  StartSession();
  return true;
}

void CCalibrationSessionDlg::SetStatusText(const std::string& text) {
  SetDlgItemText(kStatusLine, text);
}

int CCalibrationSessionDlg::SetLineAndCaption(std::uint32_t baud, int crMode, int framingCode, int pulse) {
  // Without a comms window the line is not set and -1 comes back, but the port line still shows
  // the new baud.
  const int r = commsWnd_ ? commsWnd_->SetLine(baud, crMode, framingCode, pulse) : -1;
  ShowPortLine(baud);
  return r;
}

void CCalibrationSessionDlg::ShowOpenError(int code) {
  ShowPortOpenError(this, code, portIndex_);
}

// A nonzero OnAbort value skips the comms error box. Otherwise the box shows result_ and its
// answer is returned; the port is closed and the dialog ends with IDCANCEL either way.
int CCalibrationSessionDlg::FinishAborted() {
  comms_dialog::StopAnimation(*this);
  int value = OnAbort();
  if (value == 0) value = ShowCommsError(this, result_);
  if (commsWnd_) commsWnd_->ClosePort();
  EndDialog(ui::IDCANCEL);
  return value;
}

bool CCalibrationSessionDlg::RequestSessionCancel() {
  if (!sessionStarted_ || !commsWnd_) return false;
  OnCancelRequested();
  commsWnd_->RequestCancel();
  // The request counts as taken only when the engine's cancel flag is set afterwards.
  return commsWnd_->cancelFlag() != 0;
}

void CCalibrationSessionDlg::OnCancel() {
  // Outside a session there is nothing to cancel; the script ends the dialog.
  if (!sessionStarted_ || !commsWnd_) return;
  SetStatusText(WordText(RequestSessionCancel() ? kTextCancelling : kTextCannotCancel));
}

int CCalibrationSessionDlg::RunProtocolStep() {
  EndDialog(ui::IDOK);
  return 0;
}

void CCalibrationSessionDlg::PrepareReadingList() {
  if (auto* list = Item<ui::ListView>(kReadingList)) {
    const ui::Rect r = list->GetClientRect();
    // One column spanning the list's full client width.
    list->InsertColumn(0, WordText(kTextReading), ui::LVCFMT_LEFT, r.right - r.left);
  }
  if (ui::Window* b = GetDlgItem(kActionButton)) {
    b->ShowWindow(ui::SW_HIDE);
    b->EnableWindow(false);
  }
}

int CCalibrationSessionDlg::SendReadParameters(int type, const ParameterImage* image) {
  SetStatusText(WordText(kTextReadingParameters));
  // Connection kind 1 passes flag 1, every other kind 0, with a 1500 ms pre-delay. Any nonzero
  // result from the engine becomes -1.
  return commsWnd_->SendCommandH(type, image, heldJob()->connectionKind == 1 ? 1 : 0, kCommandPreDelayMs, 1) != 0
             ? -1
             : 0;
}

bool CCalibrationSessionDlg::SendHold(int type, int recording, int heldFlag) {
  if (heldFlag == 0) return false;
  // Recording 2 uses its own hold text; the recording is narrowed to a byte for the Q command.
  SetStatusText(WordText(recording == 2 ? kTextHoldThird : kTextHold));
  commsWnd_->SendCommandQ(type, static_cast<std::uint8_t>(recording));
  return true;
}

// --- the single-point session dialog ------------------------------------------------------

CCalibrationCommsDlg::CCalibrationCommsDlg(const char* caption, const ConnectionJob* job, ui::Window* parent)
    : CCalibrationSessionDlg(resources::CalibrationCommsTemplate(), caption, job, parent) {}

CCalibrationCommsDlg::~CCalibrationCommsDlg() = default;

void CCalibrationCommsDlg::PrepareSession() {
  // The resizer exists only when the result list does; OnSize skips resizing otherwise.
  if (ui::Window* list = GetDlgItem(kResultList)) resizer_ = std::make_unique<CControlResizer>(list, this, 3, 3);
  OnSessionStarting();
}

bool CCalibrationCommsDlg::OnCommand(int id, int code) {
  // Only a click on the action button is taken here; every other command goes to the base.
  if (id == kActionButton && code == ui::BN_CLICKED) {
    OnActionButton();
    return true;
  }
  return CCalibrationSessionDlg::OnCommand(id, code);
}

void CCalibrationCommsDlg::OnSize(int type, int cx, int cy) {
  CCalibrationSessionDlg::OnSize(type, cx, cy);
  if (resizer_) resizer_->Resize(GetDlgItem(kResultList), this, 0, 0);
}
