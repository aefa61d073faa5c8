#pragma once

#include <cstdint>
#include <vector>

#include "common/control_utils.h"
#include "common/logger_parameters_page.h"

namespace ui {
class ComboBox;
class ImageList;
}  // namespace ui

// The recording page of the loggers with the 74-byte and 184-byte blocks:
// start and stop time, memory mode, sample rate, and per channel the
// recording switch, interval, two calibration values, offset and pulse
// power points. Channel edits are kept in a cache that reaches the
// parameters when the channel changes or the page stores.
class CLoggerParametersRecordDlg : public CLoggerParametersPage {
 public:
  struct ChannelEntry {
    int interval = 0;
    int offset = 0;
    int calibrationX = 1;
    int calibrationY = 1;
    int pulsePowerPoints = 0;
    int enabled = 1;
    std::uint8_t nonPulse = 0;
  };

  CLoggerParametersRecordDlg(ui::ImageList* hostImages, std::uint8_t typeCode, int stopTimeOption,
                             int memoryModeOption, int perChannelIntervalOption, int sampleRateListOption,
                             int dataToleranceOption, int channelCount, ui::Window* parent);

  // Also refills the channel cache from the getters, so that values a type
  // sheet has just loaded are not written over by older edits.
  void ShowValues();
  void ShowChannel();
  // Stores whatever the flag and accepts.
  int UpdateParameters(int checkOnly) override;

  int GetCurrentChannel() const { return current_; }
  const std::vector<ChannelEntry>& GetCache() const { return cache_; }

  virtual std::uint32_t GetStartTime() { return 0; }
  virtual std::uint32_t GetStopTime() { return 0; }
  virtual int IsStopTimeEnabled() { return 0; }
  virtual void SetStartTime(std::uint32_t /*time*/) {}
  virtual void SetStopTime(std::uint32_t /*time*/) {}
  virtual void SetStopTimeEnabled(int /*on*/) {}
  virtual int GetChannelInterval(int /*ch*/) { return 0; }
  virtual void SetChannelInterval(int /*ch*/, int /*seconds*/) {}
  virtual int IsCyclicMemory() { return 1; }
  virtual void SetCyclicMemory(int /*on*/) {}
  virtual int GetChannelOffset(int /*ch*/) { return 0; }
  virtual void SetChannelOffset(int /*ch*/, int /*value*/) {}
  virtual int GetCalibrationX(int /*ch*/) { return 1; }
  virtual void SetCalibrationX(int /*ch*/, int /*value*/) {}
  virtual int GetCalibrationY(int /*ch*/) { return 1; }
  virtual void SetCalibrationY(int /*ch*/, int /*value*/) {}
  virtual int GetPulsePowerPoints(int /*ch*/) { return 0; }
  virtual void SetPulsePowerPoints(int /*ch*/, int /*value*/) {}
  virtual int IsChannelEnabled(int /*ch*/) { return 1; }
  virtual void SetChannelEnabled(int /*ch*/, int /*on*/) {}
  virtual std::uint8_t IsNonPulseChannel(int /*ch*/) { return 0; }
  virtual void FillSampleRateCombo(ui::ComboBox* /*combo*/) {}
  virtual void FillDataToleranceCombo(ui::ComboBox* /*combo*/) {}
  virtual void SetDataTolerance(int /*value*/) {}

 protected:
  bool OnInitDialog() override;

 private:
  void FillCache();
  void StoreChannel(int channel);
  void OnChannelChanged();
  void OnStopClicked();
  void CheckEdit(int editId, int maximum, int minimum, bool zeroAllowed, int labelText,
                 int ChannelEntry::*field);
  void SetEveryInterval(int seconds);
  ChannelEntry* Current();

  int stopEnabled_ = 0;
  int recording_ = 0;
  int stopTimeOption_;
  int memoryModeOption_;
  int perChannelIntervalOption_;
  int sampleRateListOption_;
  int dataToleranceOption_;
  int channelCount_;
  int current_ = 0;
  std::vector<ChannelEntry> cache_;
  ui::ImageList* hostImages_;
  std::uint8_t typeCode_;
};
