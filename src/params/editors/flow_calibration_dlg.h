#pragma once

#include <cstdint>
#include <memory>

#include "common/control_utils.h"
#include "common/logger_parameters_page.h"
#include "common/units_table.h"

// The data-calibration page of the flow-control loggers: per channel the
// volume per meter pulse, an offset and the meter reading, shown in the
// user's volume unit and kept as a whole number of tens of the base unit.
class CLoggerParametersFlowCalibrationDlg : public CLoggerParametersPage {
 public:
  CLoggerParametersFlowCalibrationDlg(std::uint8_t typeCode, int showOffset, ui::Window* parent);

  // Checks the three entries (a refused one is reported and replaced by the
  // value before it); the store pass stores the channel shown. Always 1.
  int UpdateParameters(int checkOnly) override;

  virtual void PrepareFlowCalibration() {}
  virtual void GetFlowCalibration(int /*channel*/, float& unitsPerPulse, float& offset, int& meterCount) {
    unitsPerPulse = 1.0f;
    offset = 0.0f;
    meterCount = 0;
  }
  virtual void SetFlowCalibration(int /*channel*/, float /*unitsPerPulse*/, float /*offset*/,
                                  int /*meterCount*/) {}
  virtual std::uint8_t GetChannelLayout() { return 0; }

  // Redraws the channel shown.
  void ShowValues();

  int GetChannel() const { return channel_; }
  int GetChannelCount() const { return channelCount_; }
  const UnitEntry& GetMeterUnit() const { return *meterUnit_; }
  // The meter count a reading in the user's unit is stored as.
  static int MeterCountOfReading(double reading, const UnitEntry& unit);

 protected:
  bool OnInitDialog() override;

 private:
  void OnChannelChanged();

  std::unique_ptr<UnitEntry> meterUnit_;
  int channel_ = 0;
  float unitsPerPulse_ = 1.0f;
  float offset_ = 0.0f;
  double meterReading_ = 0.0;
  std::unique_ptr<ChannelComboRef> channelList_;
  std::uint8_t typeCode_;
  int channelCount_;
  int showOffset_;
};
