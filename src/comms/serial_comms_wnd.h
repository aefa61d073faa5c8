#pragma once

#include <cstdint>

#include "comms/logger_protocol.h"
#include "platform/ui/window.h"

class CSegmentedProgressCtrl;

// The hidden window that gives the comms engine its heartbeat: its timer
// ticks the engine, and the engine's progress reports drive the owner
// dialog's segmented bar. Comms dialogs derive their own window from it to
// hear the engine's notifications.
class CSerialCommsWnd : public ui::Window, public CLoggerProtocol {
 public:
  CSerialCommsWnd(int timerBaseId, int connectionMode);
  ~CSerialCommsWnd() override;

  // Creates the window part as an invisible child of the owner.
  bool CreateHidden(ui::Window* owner);

  void SetProgressCtrl(CSegmentedProgressCtrl* progress) { progress_ = progress; }
  CSegmentedProgressCtrl* GetProgressCtrl() const { return progress_; }
  virtual void FillProgressTo(int colour, int count);

  void StartTimer(std::int32_t intervalMs) override;
  void StopTimer() override;
  void ResumeTimer() override;
  void PauseTimer() override;
  void SetTimerInterval(std::int32_t intervalMs) override;
  ui::Handle GetOwnerWindow() override;
  void ProgressReset(std::int32_t segments) override;
  void ProgressStep(std::int32_t colour) override;
  std::int32_t GetProgressPosition() override;
  std::int32_t GetProgressCount() override;

  // Forces the running transaction, if any, to its end step with the cancel
  // flag set and ticks the engine once, so that it ends now.
  void EndRunningTransaction();

  std::uintptr_t timerId() const { return timerId_; }
  bool ticksEnabled() const { return ticksEnabled_ != 0; }
  bool timerStarted() const { return timerStarted_ != 0; }
  std::int32_t interval() const { return interval_; }
  // What the last refused StartTimer's message box answered (0: none refused).
  int timerRefusal() const { return timerRefusal_; }

 protected:
  void OnTimer(std::uintptr_t id) override;

 private:
  CSegmentedProgressCtrl* progress_ = nullptr;
  std::uintptr_t timerId_;
  std::int32_t ticksEnabled_ = 0;
  std::int32_t timerStarted_ = 0;
  std::int32_t interval_ = 0;
  int timerRefusal_ = 0;
};
