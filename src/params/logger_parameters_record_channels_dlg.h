#pragma once

#include <cstdint>

#include "common/control_utils.h"
#include "common/logger_parameters_page.h"

// The recording page of the loggers with the 426-byte extended block: start
// and stop time, memory mode, sample interval, per channel the enable box
// with a log flag and a log code, and the SMS message type.
class CLoggerParametersRecordChannelsDlg : public CLoggerParametersPage {
 public:
  static constexpr int kMaxChannels = 4;

  CLoggerParametersRecordChannelsDlg(int stopTimeOption, int memoryModeOption, int channelCount,
                                     int smsOption, ui::Window* parent);

  void ShowValues();
  void EnableChannelControls();
  // Stores whatever the flag and accepts.
  int UpdateParameters(int checkOnly) override;

  virtual std::uint32_t GetStartTime() { return 0; }
  virtual std::uint32_t GetStopTime() { return 0; }
  virtual int IsStopTimeEnabled() { return 0; }
  virtual void SetStartTime(std::uint32_t /*time*/) {}
  virtual void SetStopTime(std::uint32_t /*time*/) {}
  virtual void SetStopTimeEnabled(int /*on*/) {}
  virtual int GetInterval() { return 0; }
  virtual int IsCyclicMemory() { return 1; }
  virtual void SetInterval(int /*seconds*/) {}
  virtual void SetCyclicMemory(int /*on*/) {}
  virtual int IsChannelEnabled(int /*ch*/) { return 0; }
  virtual std::uint8_t GetChannelLogFlag(int /*ch*/) { return 0; }
  virtual std::uint8_t GetChannelLogCode(int /*ch*/) { return 0; }
  virtual void SetChannelLogFlag(int /*ch*/, int /*flag*/) {}
  virtual void SetChannelLogCode(int /*ch*/, int /*code*/) {}
  virtual void SetChannelEnabled(int /*ch*/, int /*on*/) {}
  virtual int HasChannelSensor(int /*ch*/) { return 1; }
  virtual int AreChannelOptionsEditable() { return 1; }
  virtual int GetSmsMessageType() { return -1; }
  virtual void SetSmsMessageType(int /*type*/) {}

 protected:
  bool OnInitDialog() override;

 private:
  int ShownChannels() const;

  int stopTimeOption_;
  int memoryModeOption_;
  int channelCount_;
  int smsOption_;
  ComboRef logFlags_[kMaxChannels] = {{this, 7040}, {this, 7049}, {this, 7050}, {this, 7051}};
  ComboRef logCodes_[kMaxChannels] = {{this, 7041}, {this, 7042}, {this, 7043}, {this, 7044}};
};

// The log-flag and log-code lists that the recording pages share.
void FillLogFlagList(ComboRef& list, int selected);
void FillLogCodeList(ComboRef& list, int selected);
// Hours, minutes and seconds of three edits; a text that is no number counts as 0.
int ReadIntervalEdits(const ui::Window* dialog, int hoursId, int minutesId, int secondsId);
