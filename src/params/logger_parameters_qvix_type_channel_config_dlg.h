#pragma once

#include <cstdint>

#include "common/control_utils.h"
#include "common/logger_parameters_page.h"

// The four input channels of the loggers with the 426-byte extended block:
// each channel's sensor kind and its record mode.
class CLoggerParametersQvixTypeChannelConfigDlg : public CLoggerParametersPage {
 public:
  static constexpr int kChannels = 4;

  CLoggerParametersQvixTypeChannelConfigDlg(int channelCount, ui::Window* parent);

  void ShowValues();
  void ShowSensorKinds();
  void FillRecordModeCombo(ComboRef& list, int channel);
  // Stores whatever the flag and accepts.
  int UpdateParameters(int checkOnly) override;

  virtual std::uint8_t GetChannelSensorKind(int /*ch*/) { return 0; }
  virtual int GetChannelRecordMode(int /*ch*/) { return 0; }
  virtual void SetChannelRecordMode(int /*ch*/, int /*mode*/) {}
  virtual int HasChannelSensor(int /*ch*/) { return 1; }

  static int SensorKindText(int kind);

 protected:
  bool OnInitDialog() override;

 private:
  int channelCount_;
  ComboRef modes_[kChannels] = {{this, 7006}, {this, 7007}, {this, 7009}, {this, 7011}};
};
