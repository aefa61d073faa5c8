#pragma once

#include <cstdint>

#include "common/control_utils.h"
#include "common/logger_parameters_page.h"

// The recording settings of the loggers with the 224-byte block: sample
// rate, log mode and totaliser calibration.
class CLoggerParametersLoggingParamsDlg : public CLoggerParametersPage {
 public:
  explicit CLoggerParametersLoggingParamsDlg(ui::Window* parent);

  void ShowValues();
  // Refuses a calibration that is no number or lies outside 0.1 to 6400.
  int UpdateParameters(int checkOnly) override;

  virtual int GetSampleRate() { return 900; }
  virtual void SetSampleRate(int /*seconds*/) {}
  virtual std::uint8_t GetLogMode() { return 0; }
  virtual void SetLogMode(int /*mode*/) {}
  virtual float GetTotaliserCalibration() { return 1.0f; }
  virtual void SetTotaliserCalibration(float /*value*/) {}

 protected:
  bool OnInitDialog() override;

 private:
  ComboRef sampleRate_{this, 7023};
  ComboRef logMode_{this, 7027};
};
