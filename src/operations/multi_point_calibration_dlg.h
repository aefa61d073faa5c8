#pragma once

#include <cstdint>
#include <string>

#include "operations/channel_calibration_dlg.h"
#include "operations/multi_point_calibration_comms_dlg.h"

class CLoggerSession;

// The multi-point calibration of one channel: the parameters, the holds,
// calibration mode, then the readings the user captures as set points until
// the stop button. Every way out after a hold releases what was held.
class CMultiPointCalibrationDlg : public CMultiPointCalibrationCommsDlg {
 public:
  static constexpr int kCaptionText = 1110;

  CMultiPointCalibrationDlg(const ConnectionJob* job, CLoggerSession* session, int channel, int pointCount,
                            const std::uint8_t* firstPage, ui::Window* parent);

  int channel() const { return channel_; }
  channel_calibration::HoldFlags holds() const { return holds_; }

  void OnBeforeSession() override;
  int AddProtocolSteps(int index) override;
  int BeforeStep() override;
  int OnTransactionResult() override;
  int OnLineReceived(const char* line) override;
  void OnCancelRequested() override;
  int OnAbort() override;
  int RunProtocolStep() override;
  // Sends the escape sequence; nothing in the dialog calls it.
  void SendEscape();

 private:
  bool Evaluate();
  void SkipProtocol();
  void StartRelease(int selector);

  CLoggerSession* session_;
  int type_;
  int channelCount_;
  int channel_;
  std::uint8_t retries_ = 0;
  channel_calibration::HoldFlags holds_;
  // The readings were cancelled by the Abort button (not stopped): after
  // the releases the run still ends as cancelled.
  bool aborted_ = false;
};
