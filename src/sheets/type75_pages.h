#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/time_stamp.h"
#include "params/editors/flow_calibration_dlg.h"
#include "params/editors/flow_control_dlg.h"
#include "params/editors/logger_parameters_production_params_dlg.h"
#include "params/editors/logger_parameters_two_channel_record_dlg.h"
#include "params/editors/prv_time_control_list_dlg.h"
#include "params/logger_parameters_general_dlg.h"
#include "params/logger_parameters_status_dlg.h"
#include "params/model/block512_view.h"

// The pages of the flow-control loggers with the 512-byte block (types 75,
// 77, 79 and 83), each bound to the sheet's view over the working image.
// Types 77, 79 and 83 use the type-75 pages except where they differ: the
// flow calibration and the status tree of types 79 and 83.
namespace sheets {

namespace flow512 {
// Fields the production page keeps without a view operation.
inline constexpr int kCommsType = block512::kModelCode;
inline constexpr int kChannelCount = kCommsType + 1;
inline constexpr int kModelLetter = kCommsType + 2;
inline constexpr int kSensorTypes = kCommsType + 3;  // four
inline constexpr int kModelSuffix = kCommsType + 7;
inline constexpr int kFirmwareDigits = 212;  // four
inline constexpr int kSerialNumber = 216;
inline constexpr int kManufactureDate = 218;  // day, month, year
inline constexpr int kSecondDate = 221;
inline constexpr int kNameLength = 16;
inline constexpr int kSiteInfoLength = 125;
static_assert(kModelSuffix + 1 == kFirmwareDigits && kFirmwareDigits + 4 == kSerialNumber &&
              kManufactureDate + 3 == kSecondDate && kSecondDate + 3 <= block512::kOptionByte224);
}  // namespace flow512

class CType75GeneralDlg : public CLoggerParametersGeneralDlg {
 public:
  CType75GeneralDlg(CBlock512View* view, std::uint8_t typeCode, const char* zoneId, const char* locationId,
                    int clockErrorFlag, ui::ImageList* hostImages, const std::uint8_t* gsmClock)
      : CLoggerParametersGeneralDlg(typeCode, zoneId, locationId, view->GetClockTime(), clockErrorFlag,
                                    flow512::kNameLength, flow512::kSiteInfoLength, hostImages, gsmClock, nullptr),
        view_(view) {}

  std::string GetName() override { return view_->GetName(); }
  std::string GetSiteInfo() override { return view_->GetComment(); }
  void SetName(const char* name) override { view_->SetName(name ? name : ""); }
  void SetSiteInfo(const char* siteInfo) override { view_->SetComment(siteInfo ? siteInfo : ""); }
  void SetIdentity(const char* zoneId, const char* locationId) override { view_->SetLoggerId(zoneId, locationId); }

 private:
  CBlock512View* view_;
};

class CType75FlowControlDlg : public CLoggerParametersFlowControlTypeDlg {
 public:
  explicit CType75FlowControlDlg(CBlock512View* view) : CLoggerParametersFlowControlTypeDlg(nullptr), view_(view) {}

  int IsFlowControlEnabled() override { return view_->IsFlowControlEnabled(); }
  void SetFlowControlEnabled(int on) override { view_->SetFlowControlEnabled(on); }
  int GetFlowSampleRate() override { return view_->GetFlowSampleRate(); }
  void SetFlowSampleRate(int seconds) override { view_->SetFlowSampleRate(seconds); }
  std::uint8_t GetAveragingFactor() override { return view_->GetAveragingFactor(); }
  void SetAveragingFactor(int value) override { view_->SetAveragingFactor(static_cast<std::uint8_t>(value)); }
  float GetFlowUpperLimit() override { return static_cast<float>(view_->GetFlowUpperLimit()); }
  void SetFlowUpperLimit(float value) override { view_->SetFlowUpperLimit(value); }
  std::uint8_t GetFlowLowerLimit() override { return view_->GetFlowLowerLimit(); }
  void SetFlowLowerLimit(int percent) override { view_->SetFlowLowerLimit(static_cast<std::uint8_t>(percent)); }
  char GetFaultCondition() override { return static_cast<char>(view_->IsFaultCondition()); }
  void SetFaultCondition(int itemData) override { view_->SetFaultCondition(itemData); }
  std::uint8_t GetFaultTimeout() override { return view_->GetFaultTimeout(); }
  void SetFaultTimeout(int minutes) override { view_->SetFaultTimeout(static_cast<std::uint8_t>(minutes)); }

 private:
  CBlock512View* view_;
};

// Types 75 and 77: factor and meter count per channel; the offset row is
// hidden and never stored.
class CType75FlowCalibrationDlg : public CLoggerParametersFlowCalibrationDlg {
 public:
  CType75FlowCalibrationDlg(CBlock512View* view, std::uint8_t typeCode)
      : CLoggerParametersFlowCalibrationDlg(typeCode, 0, nullptr), view_(view) {}

  void GetFlowCalibration(int channel, float& unitsPerPulse, float& offset, int& meterCount) override;
  void SetFlowCalibration(int channel, float unitsPerPulse, float offset, int meterCount) override;

 private:
  CBlock512View* view_;
};

// Types 79 and 83: the factor only. With layout code 9 (the first byte of
// the block as read from the logger) the page shows channel 2, which reads
// channel 1's factor and writes both.
class CType79FlowCalibrationDlg : public CLoggerParametersFlowCalibrationDlg {
 public:
  CType79FlowCalibrationDlg(CBlock512View* view, std::uint8_t typeCode, std::uint8_t layout)
      : CLoggerParametersFlowCalibrationDlg(typeCode, 0, nullptr), view_(view), layout_(layout) {}

  std::uint8_t GetChannelLayout() override { return layout_; }
  void GetFlowCalibration(int channel, float& unitsPerPulse, float& offset, int& meterCount) override;
  void SetFlowCalibration(int channel, float unitsPerPulse, float offset, int meterCount) override;

 private:
  int FactorChannel(int channel) const { return layout_ == 9 && channel == 1 ? 0 : channel; }
  CBlock512View* view_;
  std::uint8_t layout_;
};

// The two-channel record page over the second block.
class CType75RecordDlg : public CLoggerParametersTwoChannelRecordDlg {
 public:
  explicit CType75RecordDlg(CBlock512View* view) : CLoggerParametersTwoChannelRecordDlg(2, nullptr), view_(view) {}

  int GetRecordSampleRate() override { return view_->GetSecondInterval(); }
  void SetRecordSampleRate(int seconds) override { view_->SetSecondInterval(seconds); }
  int IsChannelEnabled(int channel) override { return view_->IsSecondChannelEnabled(channel); }
  std::uint8_t GetChannelLogFlag(int channel) override {
    return static_cast<std::uint8_t>(view_->GetSecondChannelLogFlag(channel));
  }
  std::uint8_t GetChannelLogCode(int channel) override {
    return static_cast<std::uint8_t>(view_->GetSecondChannelLogCode(channel));
  }
  void SetChannelLogFlag(int channel, int itemData) override { view_->SetSecondChannelLogFlag(channel, itemData); }
  void SetChannelLogCode(int channel, int itemData) override { view_->SetSecondChannelLogCode(channel, itemData); }
  void SetChannelEnabled(int channel, int on) override { view_->SetSecondChannelEnabled(channel, on); }

 private:
  CBlock512View* view_;
};

// The stamp {0, 0, 0, day, month, 0} of a summer- or winter-time date.
TimeStamp DayMonthStamp(std::uint8_t day, std::uint8_t month);

// The switching-time list; dates are kept as day and month only.
class CType75TimeControlListDlg : public CLoggerParametersTimeControlListTypeDlg {
 public:
  explicit CType75TimeControlListDlg(CBlock512View* view)
      : CLoggerParametersTimeControlListTypeDlg(nullptr), view_(view) {}

  int IsTimeControlEnabled() override { return view_->IsTimeControlEnabled(); }
  void SetTimeControlEnabled(int on) override { view_->SetTimeControlEnabled(on); }
  void GetSummerTimeDate(TimeStamp& stamp) override;
  void SetSummerTimeDate(const TimeStamp& stamp) override { view_->SetSummerDate(stamp.day, stamp.month); }
  void GetWinterTimeDate(TimeStamp& stamp) override;
  void SetWinterTimeDate(const TimeStamp& stamp) override { view_->SetWinterDate(stamp.day, stamp.month); }
  int GetTimeAdjustment() override { return view_->GetTimeAdjustment(); }
  void SetTimeAdjustment(int hours) override { view_->SetTimeAdjustment(hours); }
  std::uint8_t GetSwitchDay(int entry) override { return static_cast<std::uint8_t>(view_->GetSwitchDay(entry)); }
  int GetSwitchState(int entry) override { return view_->GetSwitchState(entry); }
  int GetSwitchHour(int entry) override { return view_->GetSwitchHour(entry); }
  int GetSwitchMinute(int entry) override { return view_->GetSwitchMinute(entry); }
  std::uint8_t* GetSwitchEntry(int entry) override { return view_->GetSwitchEntry(entry); }
  void SortSwitchTimes(std::uint8_t* first, int count) override { view_->SortSwitchTimes(first, count); }

 private:
  CBlock512View* view_;
};

// Where a production page finds the model code, serial number and date of
// manufacture in its block.
struct ModelCodeFields {
  int commsType;  // then channel count, model letter, four sensor types, suffix
  int serialNumber;
  int manufactureDate;
};

// The production page over a block's model code; reading the model letter
// writes 'L' into the block.
class CModelCodeProductionDlg : public CLoggerParametersProductionParamsDlg {
 public:
  CModelCodeProductionDlg(std::uint8_t* block, const ModelCodeFields& fields)
      : CLoggerParametersProductionParamsDlg(0, nullptr), block_(block), fields_(fields) {}

  char GetCommsType() override { return Char(0); }
  char GetChannelCount() override { return Char(1); }
  char GetModelLetter() override;
  char GetSensorType(int channel) override { return channel >= 0 && channel < 4 ? Char(3 + channel) : '0'; }
  char GetModelSuffix() override { return Char(7); }
  std::string GetSerialNumber() override;
  const std::uint8_t* GetManufactureDate() override { return block_ + fields_.manufactureDate; }
  void SetCommsType(char type) override { Put(0, type); }
  void SetChannelCount(char count) override { Put(1, count); }
  void SetSensorType(int channel, char type) override {
    if (channel >= 0 && channel < 4) Put(3 + channel, type);
  }
  void SetModelSuffix(char suffix) override { Put(7, suffix); }
  void SetSerialAndDate(std::string_view serial, const std::uint8_t* date) override;

 protected:
  char Char(int i) const { return static_cast<char>(block_[fields_.commsType + i]); }
  virtual void Put(int i, char c) { block_[fields_.commsType + i] = static_cast<std::uint8_t>(c); }
  std::uint8_t* Block() const { return block_; }
  const ModelCodeFields& Fields() const { return fields_; }

 private:
  std::uint8_t* block_;
  ModelCodeFields fields_;
};

class CType75ProductionDlg : public CModelCodeProductionDlg {
 public:
  explicit CType75ProductionDlg(CBlock512View* view)
      : CModelCodeProductionDlg(view->Block(),
                                {flow512::kCommsType, flow512::kSerialNumber, flow512::kManufactureDate}) {}
};

// The status trees of the flow-control loggers.
enum class Status512 {
  TwoBlocks,   // types 75 and 77: identity from the second block, record and flow sections
  BlockAlone,  // types 79 and 83: identity from the block, the flow state and one channel
};
// area: the block area (the second block of types 75 and 77 at 512); layout:
// the first byte of the block as read from the logger (types 79 and 83).
void FillFlowControlStatus(CLoggerParametersStatusDlg& page, const std::uint8_t* area, int typeCode,
                           Status512 variant, std::uint8_t layout);

class CType75StatusDlg : public CLoggerParametersStatusDlg {
 public:
  CType75StatusDlg(CBlock512View* view, int typeCode) : CLoggerParametersStatusDlg(typeCode, nullptr), view_(view) {}
  void FillStatus() override {
    FillFlowControlStatus(*this, view_->Block(), GetTypeCode(), Status512::TwoBlocks, 0);
  }

 private:
  CBlock512View* view_;
};

class CType79StatusDlg : public CLoggerParametersStatusDlg {
 public:
  CType79StatusDlg(CBlock512View* view, int typeCode, std::uint8_t layout)
      : CLoggerParametersStatusDlg(typeCode, nullptr), view_(view), layout_(layout) {}
  void FillStatus() override {
    FillFlowControlStatus(*this, view_->Block(), GetTypeCode(), Status512::BlockAlone, layout_);
  }

 private:
  CBlock512View* view_;
  std::uint8_t layout_;
};

}  // namespace sheets
