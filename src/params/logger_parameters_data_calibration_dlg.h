#pragma once

#include <cstdint>
#include <string>

#include "common/logger_parameters_page.h"
#include "common/units_table.h"

// Channel by channel, how a logger's raw values become engineering values:
// calibration type, units per pulse and offset, the meter reading with its
// multiplier or the totaliser with its display format, and the min/max
// display settings of the loggers that keep them.
class CLoggerParametersDataCalibrationDlg : public CLoggerParametersPage {
 public:
  // The most a meter reading may hold.
  static constexpr double kTotaliserLimit = 2.1474836e11;
  static constexpr double kReadingLimit = 2.1474836e10;

  CLoggerParametersDataCalibrationDlg(std::uint8_t typeCode, int offsetOption, int minMaxOption,
                                      int typeChoiceOption, ui::Window* parent);

  // Stores the current channel when checkOnly is 0; always accepts.
  int UpdateParameters(int checkOnly) override;

  virtual void ShowValues();
  virtual int HasChannelSensor(int /*ch*/) { return 1; }
  virtual void GetChannelCalibration(int /*ch*/, std::uint8_t& type, float& factor, float& offset) {
    type = 0;
    factor = 1.0f;
    offset = 0.0f;
  }
  virtual void SetChannelCalibration(int /*ch*/, int /*type*/, float /*factor*/, float /*offset*/) {}
  virtual void GetMeterReading(int /*ch*/, std::int32_t& reading, std::int32_t& multiplierFlag,
                               std::uint8_t& multiplier) {
    reading = 0;
    multiplierFlag = 0;
    multiplier = 0;
  }
  virtual void SetMeterReading(int /*ch*/, std::int32_t /*reading*/, std::uint8_t /*multiplier*/) {}
  virtual int GetChannelTotal(int /*ch*/, std::uint8_t& /*format*/, float& /*value*/,
                              std::uint8_t& /*multiplier*/) {
    return 0;
  }
  virtual void SetChannelTotaliser(int /*ch*/, std::uint8_t /*format*/, float /*value*/,
                                   std::uint8_t /*multiplier*/) {}
  virtual void GetChannelFloatCalibration(int /*ch*/, float& factor, float& offset) {
    factor = 2000.0f;
    offset = 0.0f;
  }
  virtual void SetChannelFloatCalibration(int /*ch*/, float /*factor*/, float /*offset*/) {}
  virtual std::uint8_t GetDisplayMode(int /*ch*/) { return 0; }
  virtual void SetDisplayMode(int /*ch*/, int /*mode*/) {}
  virtual void GetMinMaxWindow(int /*ch*/, std::uint8_t& mode, std::uint8_t& start, std::uint8_t& end) {
    mode = 0;
    start = 0;
    end = 0;
  }
  virtual void SetMinMaxWindow(int /*ch*/, int /*mode*/, int /*start*/, int /*end*/) {}

  // The totaliser as shown: digits (high nibble) and decimals (low nibble) of
  // the format, exactly digits + decimals characters.
  static std::string TotaliserText(std::uint8_t format, float value);
  // The display format of a typed reading: characters before and after the
  // last separator, four bits each.
  static std::uint8_t FormatOfTypedReading(std::string text, char separator);

  int GetCurrentChannel() const { return current_; }
  const UnitEntry& GetVolumeUnit() const { return volumeUnit_; }

 protected:
  bool OnInitDialog() override;

 private:
  void LoadChannel();
  void FillTypeList();
  void LayOutByType();
  void ShowCalibrationValues();
  void ShowMeterReading();
  void EnableMinMaxGroup();
  void OnChannelChanged();
  void OnMeterReadingTyped();
  void OnFactorTyped(bool isOffset);
  void OnMultiplierChanged();
  void EditTransducer();
  void StoreChannel();
  bool ChannelInRange() const { return current_ >= 0 && current_ < channelCount_; }

  UnitEntry volumeUnit_{};
  int current_ = -1;
  std::uint8_t type_ = 0;
  float factor_ = 1.0f;
  float offset_ = 0.0f;
  std::int32_t meterReading_ = 0;
  std::uint8_t minMaxMode_ = 0;
  std::uint8_t windowStart_ = 0;
  std::uint8_t windowEnd_ = 0;
  std::uint8_t displayMode_ = 0;
  int offsetOption_;
  int minMaxOption_;
  int typeChoiceOption_;
  std::int32_t multiplierFlag_ = 0;
  int floatCapable_ = 0;
  std::uint8_t multiplier_ = 0;
  int totaliserPresent_ = 0;
  std::uint8_t displayFormat_ = 0;
  float totaliserValue_ = 0.0f;
  float analogueFactor_ = 2000.0f;
  float analogueOffset_ = 0.0f;
  std::uint8_t typeCode_;
  int channelCount_;
};
