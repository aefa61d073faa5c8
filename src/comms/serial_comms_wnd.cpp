/*
 * Links a hidden window's timer to the CLoggerProtocol engine. Each tick of timerId_ calls OnTick,
 * but only while ticksEnabled_ is set. The engine's progress callbacks go to an optional
 * CSegmentedProgressCtrl. When no bar is set, the callbacks do nothing and the position and count
 * read as 1.
 */
#include "comms/serial_comms_wnd.h"

#include "comms/segmented_progress_ctrl.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_loop.h"

CSerialCommsWnd::CSerialCommsWnd(int timerBaseId, int connectionMode)
    : CLoggerProtocol(connectionMode), timerId_(static_cast<std::uintptr_t>(timerBaseId + 10)) {
  // A chunked read hands the user's clicks on while it waits for the logger.
  pumpMessages = [] {
    ui::PumpMessages();
    ui::RunIdleProcessing();
  };
}

// The pump is cleared before the window part is torn down.
CSerialCommsWnd::~CSerialCommsWnd() {
  pumpMessages = nullptr;
  if (IsWindow()) KillTimer(timerId_);
}

bool CSerialCommsWnd::CreateHidden(ui::Window* owner) {
  return CreateEx(ui::Kind::Window, owner, 0, "Comms", ui::Rect{}, ui::style::kChild);
}

void CSerialCommsWnd::StartTimer(std::int32_t intervalMs) {
  // timerStarted_ is set even when the timer is refused, so ResumeTimer will not try again. A
  // refusal keeps the old interval_.
  timerStarted_ = 1;
  if (SetTimer(timerId_, static_cast<std::uint32_t>(intervalMs)) == 0) {
    timerRefusal_ =
        ui::MessageBox(static_cast<ui::Window*>(this), "Not enough timers available for this window.",
                       "SerialComms", ui::MB_OK | ui::MB_ICONWARNING);
    return;
  }
  interval_ = intervalMs;
}

void CSerialCommsWnd::StopTimer() {
  KillTimer(timerId_);
  ticksEnabled_ = 0;
}

void CSerialCommsWnd::ResumeTimer() {
  ticksEnabled_ = 1;
  // The first resume starts a 1000 ms timer.
  if (!timerStarted_) StartTimer(1000);
}

void CSerialCommsWnd::PauseTimer() {
  ticksEnabled_ = 0;
}

void CSerialCommsWnd::SetTimerInterval(std::int32_t intervalMs) {
  // The timer is restarted only when the interval changes. Its enable state is saved because
  // StopTimer clears it.
  if (intervalMs == interval_) return;
  const std::int32_t enabled = ticksEnabled_;
  StopTimer();
  StartTimer(intervalMs);
  ticksEnabled_ = enabled;
}

ui::Handle CSerialCommsWnd::GetOwnerWindow() {
  return GetSafeHwnd();
}

void CSerialCommsWnd::ProgressReset(std::int32_t segments) {
  if (progress_) progress_->ResetSegments(segments, nullptr);
}

void CSerialCommsWnd::ProgressStep(std::int32_t colour) {
  if (progress_) progress_->SetNextSegment(colour, nullptr);
}

std::int32_t CSerialCommsWnd::GetProgressPosition() {
  return progress_ ? progress_->GetPosition() : 1;
}

std::int32_t CSerialCommsWnd::GetProgressCount() {
  return progress_ ? progress_->GetCount() : 1;
}

void CSerialCommsWnd::FillProgressTo(int colour, int count) {
  if (progress_) progress_->FillTo(colour, count, 0, nullptr);
}

void CSerialCommsWnd::EndRunningTransaction() {
  // Step 4 is the end step named in the header.
  currentStep_ = 4;
  SetCancelFlag(1);
  OnTick();
}

void CSerialCommsWnd::OnTimer(std::uintptr_t id) {
  // Other timer ids go to the base window. While ticks are paused the timer keeps firing but does
  // nothing.
  if (id != timerId_) {
    ui::Window::OnTimer(id);
    return;
  }
  if (ticksEnabled_) OnTick();
}
