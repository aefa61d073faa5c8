#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "params/editors/logger_parameters_production_params_dlg.h"
#include "params/logger_parameters_data_calibration_dlg.h"
#include "params/logger_parameters_general_dlg.h"
#include "params/logger_parameters_gprs_settings_dlg.h"
#include "params/logger_parameters_logging_mode_dlg.h"
#include "params/logger_parameters_qvix_type_channel_config_dlg.h"
#include "params/logger_parameters_record_channels_dlg.h"
#include "params/logger_parameters_status_dlg.h"
#include "params/model/block426_ext_view.h"

// How the pages of the four-channel loggers with the 426-byte block and its
// totaliser extension reach that block: one binding per page, shared by the
// sheets of types 12-15, 56, 60, 65, 68, of type 63, of types 67, 69, 72 and
// by the logger half of the valve-controller sheet. What differs between
// those sheets is a constructor argument of the binding.
namespace sheets {

// The General page: name at 120, site information at 298 (95 or 127
// characters by type), the id stamped into the id text.
class CBlock426ExtGeneralPage : public CLoggerParametersGeneralDlg {
 public:
  static constexpr int kNameLength = 16;

  CBlock426ExtGeneralPage(CBlock426ExtView* view, std::uint8_t typeCode, const char* zoneId,
                          const char* locationId, int clockErrorFlag, int siteInfoLength,
                          ui::ImageList* hostImages, const std::uint8_t* gsmClock)
      : CLoggerParametersGeneralDlg(typeCode, zoneId, locationId, view->GetClockTime(), clockErrorFlag,
                                    kNameLength, siteInfoLength, hostImages, gsmClock, nullptr),
        view_(view),
        typeCode_(typeCode) {}

  std::string GetName() override { return view_->GetName(); }
  std::string GetSiteInfo() override { return view_->GetComment(typeCode_); }
  void SetName(const char* name) override { view_->SetName(std::string_view(name).substr(0, kNameLength)); }
  void SetSiteInfo(const char* siteInfo) override { view_->SetComment(typeCode_, siteInfo); }
  void SetIdentity(const char* zoneId, const char* locationId) override { view_->SetLoggerId(zoneId, locationId); }

 private:
  CBlock426ExtView* view_;
  std::uint8_t typeCode_;
};

// The channel configuration page: sensor kinds and record modes.
class CBlock426ExtChannelConfigPage : public CLoggerParametersQvixTypeChannelConfigDlg {
 public:
  CBlock426ExtChannelConfigPage(CBlock426ExtView* view, int channelCount)
      : CLoggerParametersQvixTypeChannelConfigDlg(channelCount, nullptr), view_(view) {}

  std::uint8_t GetChannelSensorKind(int ch) override {
    return static_cast<std::uint8_t>(view_->GetChannelSensorKind(ch));
  }
  int GetChannelRecordMode(int ch) override { return view_->GetChannelRecordMode(ch); }
  void SetChannelRecordMode(int ch, int mode) override { view_->SetChannelRecordMode(ch, mode); }
  int HasChannelSensor(int ch) override { return view_->HasChannelSensor(ch); }

 private:
  CBlock426ExtView* view_;
};

// What a record page of these sheets binds besides its record set.
struct RecordPageBinding {
  int recordSet = 0;     // 0 or 1
  int modeListFlag = 1;  // what AreChannelOptionsEditable answers
  bool sms = false;      // the SMS message type reaches the block (record set 0 only)
};

// The record channels page of one record set. The stop time and its flag
// are shared by both sets; only the record set 0 page edits them.
class CBlock426ExtRecordPage : public CLoggerParametersRecordChannelsDlg {
 public:
  CBlock426ExtRecordPage(CBlock426ExtView* view, RecordPageBinding binding, int stopTimeOption,
                         int memoryModeOption, int channelCount, int smsOption)
      : CLoggerParametersRecordChannelsDlg(stopTimeOption, memoryModeOption, channelCount, smsOption, nullptr),
        view_(view),
        binding_(binding) {}

  std::uint32_t GetStartTime() override { return static_cast<std::uint32_t>(view_->GetStartTime(Set())); }
  std::uint32_t GetStopTime() override { return static_cast<std::uint32_t>(view_->GetStopTime()); }
  int IsStopTimeEnabled() override { return OwnsStopTime() ? view_->ValidateStopTime() : 0; }
  void SetStartTime(std::uint32_t time) override { view_->SetStartTime(Set(), static_cast<std::int32_t>(time)); }
  void SetStopTime(std::uint32_t time) override {
    if (OwnsStopTime()) view_->SetStopTime(static_cast<std::int32_t>(time));
  }
  void SetStopTimeEnabled(int on) override {
    if (OwnsStopTime()) view_->SetStopTimeEnabled(on);
  }
  int GetInterval() override { return view_->GetInterval(Set()); }
  int IsCyclicMemory() override { return view_->IsCyclicMemory(Set()); }
  void SetInterval(int seconds) override { view_->SetInterval(seconds, Set()); }
  void SetCyclicMemory(int on) override { view_->SetCyclicMemory(on, Set()); }
  int IsChannelEnabled(int ch) override { return view_->IsChannelEnabled(Set(), ch); }
  std::uint8_t GetChannelLogFlag(int ch) override {
    return static_cast<std::uint8_t>(view_->GetChannelLogFlag(Set(), ch));
  }
  std::uint8_t GetChannelLogCode(int ch) override {
    return static_cast<std::uint8_t>(view_->GetChannelLogCode(Set(), ch));
  }
  void SetChannelLogFlag(int ch, int flag) override { view_->SetChannelLogFlag(Set(), ch, flag); }
  void SetChannelLogCode(int ch, int code) override { view_->SetChannelLogCode(Set(), ch, code); }
  void SetChannelEnabled(int ch, int on) override { view_->SetChannelEnabled(Set(), ch, on); }
  int HasChannelSensor(int ch) override { return view_->HasChannelSensor(ch); }
  int AreChannelOptionsEditable() override { return binding_.modeListFlag; }
  int GetSmsMessageType() override { return BindsSms() ? view_->GetSmsMessageType() : -1; }
  void SetSmsMessageType(int type) override {
    if (BindsSms()) view_->SetSmsMessageType(type);
  }

  const RecordPageBinding& Binding() const { return binding_; }

 private:
  int Set() const { return binding_.recordSet; }
  bool OwnsStopTime() const { return binding_.recordSet == 0; }
  bool BindsSms() const { return binding_.sms && binding_.recordSet == 0; }

  CBlock426ExtView* view_;
  RecordPageBinding binding_;
};

// The logging mode page: averaging, discarding and their counts.
class CBlock426ExtLoggingModePage : public CLoggerParametersLoggingModeDlg {
 public:
  CBlock426ExtLoggingModePage(CBlock426ExtView* view, int hasDiscardAndAverage)
      : CLoggerParametersLoggingModeDlg(nullptr), view_(view), hasDiscardAndAverage_(hasDiscardAndAverage) {}

  int HasDiscardAndAverage() override { return hasDiscardAndAverage_; }
  int IsChannelEnabled(int ch) override { return view_->IsChannelAveraged(ch); }
  void SetChannelEnabled(int ch, int on) override { view_->SetChannelAveraged(ch, on); }
  std::uint8_t GetChannelValueMode(int ch) override {
    return static_cast<std::uint8_t>(view_->IsChannelDiscarded(ch));
  }
  void SetChannelValueMode(int ch, int mode) override { view_->SetChannelDiscarded(ch, mode); }
  int GetChannelDiscardCount(int ch) override { return view_->GetChannelDiscardCount(ch); }
  void SetChannelDiscardCount(int ch, int n) override { view_->SetChannelDiscardCount(ch, n); }
  int GetChannelAverageCount(int ch) override { return view_->GetChannelAverageCount(ch); }
  void SetChannelAverageCount(int ch, int n) override { view_->SetChannelAverageCount(ch, n); }
  int HasChannelSensor(int ch) override { return view_->HasChannelSensor(ch); }

 private:
  CBlock426ExtView* view_;
  int hasDiscardAndAverage_;
};

// Which calibration accessors a sheet's Data Calibration page binds.
enum class CalibrationColumn {
  Full,       // sensors, calibration, meter reading, totaliser, float calibration
  MeterOnly,  // calibration and meter reading; the rest keeps the page's defaults
};

// The Data Calibration page; the value operations pass the page's type code.
class CBlock426ExtDataCalibrationPage : public CLoggerParametersDataCalibrationDlg {
 public:
  CBlock426ExtDataCalibrationPage(CBlock426ExtView* view, std::uint8_t typeCode, CalibrationColumn column,
                                  int offsetOption, int minMaxOption, int typeChoiceOption)
      : CLoggerParametersDataCalibrationDlg(typeCode, offsetOption, minMaxOption, typeChoiceOption, nullptr),
        view_(view),
        typeCode_(typeCode),
        column_(column) {}

  int HasChannelSensor(int ch) override { return Full() ? view_->HasChannelSensor(ch) : 1; }
  void GetChannelCalibration(int ch, std::uint8_t& type, float& factor, float& offset) override;
  void SetChannelCalibration(int ch, int type, float factor, float offset) override {
    view_->SetChannelCalibration(typeCode_, ch, type, factor, offset);
  }
  void GetMeterReading(int ch, std::int32_t& reading, std::int32_t& multiplierFlag,
                       std::uint8_t& multiplier) override;
  void SetMeterReading(int ch, std::int32_t reading, std::uint8_t multiplier) override {
    view_->SetMeterReading(typeCode_, ch, reading, multiplier);
  }
  int GetChannelTotal(int ch, std::uint8_t& format, float& value, std::uint8_t& multiplier) override;
  void SetChannelTotaliser(int ch, std::uint8_t format, float value, std::uint8_t multiplier) override {
    if (Full()) view_->SetChannelTotaliser(ch, format, value, multiplier);
  }
  void GetChannelFloatCalibration(int ch, float& factor, float& offset) override;
  void SetChannelFloatCalibration(int ch, float factor, float offset) override {
    if (Full()) view_->SetChannelFloatCalibration(ch, factor, offset);
  }

 private:
  bool Full() const { return column_ == CalibrationColumn::Full; }

  CBlock426ExtView* view_;
  std::uint8_t typeCode_;
  CalibrationColumn column_;
};

// The production page, with the modem baud lists. The serial number is 20
// bits: bits 0-15 in the word at 290, bits 16-19 in the high four bits of
// the month byte 293.
class CBlock426ExtProductionPage : public CLoggerParametersProductionParamsDlg {
 public:
  static constexpr int kCommsType = 274;
  static constexpr int kChannelCount = 275;
  static constexpr int kModelLetter = 276;
  static constexpr int kSensorTypes = 277;
  static constexpr int kModelSuffix = 281;

  explicit CBlock426ExtProductionPage(CBlock426ExtView* view)
      : CLoggerParametersProductionParamsDlg(1, nullptr), view_(view) {}

  char GetModelDigit() override { return '6'; }
  char GetCommsType() override { return Char(kCommsType); }
  char GetChannelCount() override { return Char(kChannelCount); }
  char GetModelLetter() override { return Char(kModelLetter); }
  char GetSensorType(int channel) override { return Char(kSensorTypes + channel); }
  char GetModelSuffix() override { return Char(kModelSuffix); }
  std::uint8_t GetInternalModemBaud() override { return view_->Block()[block426::kInternalBaud]; }
  std::uint8_t GetExternalModemBaud() override { return view_->Block()[block426::kExternalBaud]; }
  std::string GetSerialNumber() override;
  const std::uint8_t* GetManufactureDate() override { return view_->Block() + block426::kManufactureDate; }
  void SetCommsType(char type) override { PutChar(kCommsType, type); }
  void SetChannelCount(char count) override { PutChar(kChannelCount, count); }
  void SetSensorType(int channel, char type) override { PutChar(kSensorTypes + channel, type); }
  void SetModelSuffix(char suffix) override { PutChar(kModelSuffix, suffix); }
  void SetInternalModemBaud(std::uint8_t index) override { view_->Block()[block426::kInternalBaud] = index; }
  void SetExternalModemBaud(std::uint8_t index) override { view_->Block()[block426::kExternalBaud] = index; }
  void SetSerialAndDate(std::string_view serial, const std::uint8_t* date) override;
  // Nothing to redraw on these sheets.
  void RefreshValues() override {}

 private:
  char Char(int offset) const { return static_cast<char>(view_->Block()[offset]); }
  void PutChar(int offset, char c) { view_->Block()[offset] = static_cast<std::uint8_t>(c); }

  CBlock426ExtView* view_;
};

// What the GPRS settings page counts as the values of one record.
enum class CallChannelRule {
  FourWithAverages,  // channels 0-3 enabled in record set 0, plus the averaged ones at capability 2
  TwoChannels,       // channels 0 and 1 enabled in record set 0
};

class CBlock426ExtGprsPage : public CLoggerParametersGPRSSettingsDlg {
 public:
  CBlock426ExtGprsPage(CBlock426ExtView* view, CallChannelRule rule, ui::ImageList* hostImages,
                       CommsSettingsImage* settings, int capability, CLoggerSession* session = nullptr)
      : CLoggerParametersGPRSSettingsDlg(hostImages, settings, capability, nullptr, session),
        view_(view),
        rule_(rule) {}

  int GetCallChannelCount() override;

 private:
  CBlock426ExtView* view_;
  CallChannelRule rule_;
};

// Which channels and record sets a sheet's status tree decodes.
enum class StatusArrangement {
  FourChannels,  // channels 0-3, and record set 1 except for types 14 and 15
  TwoChannels,   // channels 0 and 1 of record set 0
};

// The decoders read the block through a plain view of their own over it.
struct StatusBlockHolder {
  explicit StatusBlockHolder(std::uint8_t* block) : blockView(block) {}
  CParamBlockView blockView;
};

// The status page: the identity section, then each record set's logging
// state, counters and the channels that have a sensor.
class CBlock426ExtStatusPage : private StatusBlockHolder, public CLoggerParametersStatusType12Dlg {
 public:
  CBlock426ExtStatusPage(CBlock426ExtView* view, int typeCode, StatusArrangement arrangement)
      : StatusBlockHolder(view->Block()),
        CLoggerParametersStatusType12Dlg(&blockView, typeCode),
        view_(view),
        arrangement_(arrangement) {}

  void FillStatus() override;

 private:
  CBlock426ExtView* view_;
  StatusArrangement arrangement_;
};

// The serial number a production page stores: the text's leading decimal
// number as the C library's atoi reads it (blanks, a sign, digits; held
// within 32 bits).
std::int32_t LeadingDecimal(std::string_view text);

// The production page's serial number and date of manufacture in a 426-byte
// block: the serial as text, and its write with a date (day, month, year;
// none: the date stays) from the text the user typed.
std::string Block426SerialText(const std::uint8_t* block);
void PutBlock426SerialAndDate(std::uint8_t* block, std::string_view serial, const std::uint8_t* date);

}  // namespace sheets
