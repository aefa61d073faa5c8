/*
 * Runs a radio session as a script of step codes over a hidden link window. StartSession opens the
 * port, lets the derived dialog write its steps from index 0, and fills the rest with kFinish.
 * RunScript advances one step and calls BeforeStep; at kFinish it calls RunProtocolStep, or
 * FinishWithError after an error. The link calls OnStepDone when a transaction ends, which records
 * the first error and runs the script on; the link also forwards status reports and firmware
 * replies to the owner. A timer restarts a silent session.
 */
#include "operations/chirp_session_dlg.h"

#include <algorithm>

#include "common/connection_job.h"
#include "comms/comms_error_texts.h"
#include "comms_dialogs/comms_dialog_parts.h"

namespace {
constexpr int kCancelled = 5;
// Written by the report-mode step to address kReportModeAddress in memory space kReportModeSpace
// of the job's logger.
constexpr std::uint8_t kReportMode[] = {15, 0x2C};
constexpr int kReportModeSpace = 1;
constexpr std::int32_t kReportModeAddress = 0x111;
}  // namespace

// --- the link ---------------------------------------------------------------------------------

int CChirpLinkWnd::OnStatusReport(const RadioStatusReport& report) {
  // With no owner, reports are dropped and give 0.
  return owner_ ? owner_->OnReport(report) : 0;
}

int CChirpLinkWnd::OnReply85(const std::uint8_t data[2]) {
  return owner_ ? owner_->OnTransceiverFirmware(data[0], data[1]) : 0;
}

int CChirpLinkWnd::OnTransactionHook() {
  if (owner_) owner_->OnStepDone();
  return 0;
}

// --- the session ------------------------------------------------------------------------------

CChirpSessionDlg::CChirpSessionDlg(const ui::DialogTemplate& dialogTemplate, const ConnectionJob* job,
                                   ui::Window* parent)
    : ui::Dialog(dialogTemplate, parent), job_(job) {
  if (job_) {
    portIndex_ = static_cast<int>(job_->portIndex);
    baudRate_ = job_->baudRate;
  }
  // An unfilled script finishes at once.
  script_.fill(kFinish);
}

CChirpSessionDlg::~CChirpSessionDlg() {
  if (link_) {
    link_->Detach();
    link_->EndRunningTransaction();
    link_.reset();
  }
}

std::uint32_t CChirpSessionDlg::RadioSerial() const {
  return job_ ? job_->radioLogger : 0;
}

void CChirpSessionDlg::CreateLink() {
  link_ = std::make_unique<CChirpLinkWnd>(this, portIndex_);
  link_->CreateHidden(this);
}

bool CChirpSessionDlg::StartSession() {
  running_ = true;
  // The transceiver frames its own bytes: no CR mode.
  const int r = link_ ? link_->OpenPort(portIndex_, baudRate_, 0) : -1;
  // A failed open shows its message and ends the dialog only the first time; once that message has
  // been shown, a later failed open goes on into the script.
  if (r != 0 && !portErrorShown_) {
    portErrorShown_ = true;
    ShowPortOpenError(this, r, portIndex_);
    EndDialog(ui::IDCANCEL);
    return false;
  }
  // The derived count is clamped to the script; for example, a return of 3 keeps steps 0 to 2 and
  // puts kFinish from 3 on.
  const int next = std::clamp(AddProtocolSteps(0), 0, kScriptLength);
  std::fill(script_.begin() + next, script_.end(), kFinish);
  // Position -1 makes RunScript's first advance land on step 0.
  position_ = -1;
  RunScript();
  return true;
}

void CChirpSessionDlg::RestartSession() {
  if (!link_) return;
  link_->ResetTransaction();
  link_->ClosePort();
  StartSession();
}

void CChirpSessionDlg::RerunScript() {
  // After an error nothing is rerun.
  if (!link_ || firstError_ != 0) return;
  link_->ResetTransaction();
  position_ = -1;
  RunScript();
}

std::int32_t CChirpSessionDlg::CurrentCode() const {
  if (position_ < 0 || position_ >= kScriptLength) return kFinish;
  return script_[static_cast<std::size_t>(position_)];
}

void CChirpSessionDlg::RunScript() {
  if (IsEnded()) return;
  // After an error the script is emptied, so the advance below reaches kFinish and then
  // FinishWithError.
  if (firstError_ != 0) {
    script_.fill(kFinish);
    position_ = -1;
  }
  if (position_ < kScriptLength - 1) ++position_;
  // A step that goes on at once runs the script again itself.
  if (CurrentCode() != kFinish) {
    BeforeStep();
    return;
  }
  if (firstError_ == 0) {
    RunProtocolStep();
  } else {
    FinishWithError();
  }
}

void CChirpSessionDlg::OnStepDone() {
  if (firstError_ == 0 && link_) {
    const std::uint8_t* buffer = nullptr;
    // Only the first nonzero result is kept, together with kReceivedCopySize bytes of its buffer.
    const int r = link_->GetResult(&buffer);
    if (r != 0) {
      firstError_ = r;
      if (buffer) receivedCopy_.assign(buffer, buffer + kReceivedCopySize);
    }
  }
  OnTransactionResult();
  RunScript();
}

// The default end of a script closes the dialog with OK.
int CChirpSessionDlg::RunProtocolStep() {
  EndDialog(ui::IDOK);
  return 0;
}

bool CChirpSessionDlg::RunListeningStep(std::int32_t code) {
  switch (code) {
    case kRelayStep:
      link_->SendCommandR();
      RunScript();
      return true;
    case kReportModeStep:
      reportCount_ = 0;
      link_->WriteMemory(RadioSerial(), kReportModeSpace, kReportModeAddress, kReportMode, sizeof kReportMode);
      RunScript();
      return true;
    case kListenStep:
      link_->ReceiveRaw(-1);
      return true;
    default:
      return false;
  }
}

void CChirpSessionDlg::CountReport(bool withValues) {
  ++reportCount_;
  // A run ends after kReportsPerRun reports, or at once on a report without values, by rerunning
  // the script from its first step.
  if (reportCount_ >= kReportsPerRun || !withValues) RerunScript();
}

void CChirpSessionDlg::OnTimer(std::uintptr_t id) {
  if (id != kTimerId) {
    ui::Dialog::OnTimer(id);
    return;
  }
  // Restarts only a running, error-free session whose link has heard nothing within
  // kSilenceSeconds.
  if (!link_ || !running_ || firstError_ != 0 || link_->HeardWithin(kSilenceSeconds)) return;
  reportCount_ = 0;
  RestartSession();
}

void CChirpSessionDlg::FinishWithError() {
  comms_dialog::StopAnimation(*this);
  // The cancel code ends quietly; any other error is shown first.
  if (firstError_ != kCancelled) ShowCommsError(this, firstError_);
  if (link_) link_->ClosePort();
  running_ = false;
  if (IsWindow() && !IsEnded()) EndDialog(ui::IDCANCEL);
}

void CChirpSessionDlg::CancelSession() {
  // The dialog ends at once when nothing runs, there is no link, or the link returns 1 from the
  // cancel request.
  if (!running_ || !link_ || link_->RequestCancel() == 1) {
    running_ = false;
    if (IsWindow()) EndDialog(ui::IDCANCEL);
    return;
  }
  // The engine ends the listening with its cancel code: the quiet end.
  link_->EndRunningTransaction();
  if (!IsEnded()) {
    if (link_) link_->ClosePort();
    running_ = false;
    EndDialog(ui::IDCANCEL);
  }
}
