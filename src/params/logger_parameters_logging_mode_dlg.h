#pragma once

#include <cstdint>

#include "common/control_utils.h"
#include "common/logger_parameters_page.h"

// Per channel of four: whether it logs, which value, and how many samples
// it discards and averages.
class CLoggerParametersLoggingModeDlg : public CLoggerParametersPage {
 public:
  static constexpr int kChannels = 4;

  explicit CLoggerParametersLoggingModeDlg(ui::Window* parent);

  void ShowValues();
  void EnableChannelControls();
  // Stores whatever the flag and accepts.
  int UpdateParameters(int checkOnly) override;

  virtual int HasDiscardAndAverage() { return 1; }
  virtual int IsChannelEnabled(int /*ch*/) { return 0; }
  virtual void SetChannelEnabled(int /*ch*/, int /*on*/) {}
  virtual std::uint8_t GetChannelValueMode(int /*ch*/) { return 0; }
  virtual void SetChannelValueMode(int /*ch*/, int /*mode*/) {}
  virtual int GetChannelDiscardCount(int /*ch*/) { return 0; }
  virtual void SetChannelDiscardCount(int /*ch*/, int /*n*/) {}
  virtual int GetChannelAverageCount(int /*ch*/) { return 0; }
  virtual void SetChannelAverageCount(int /*ch*/, int /*n*/) {}
  virtual int HasChannelSensor(int /*ch*/) { return 1; }

 protected:
  bool OnInitDialog() override;

 private:
  void ReadBoxes();

  int enabled_[kChannels] = {};
};
