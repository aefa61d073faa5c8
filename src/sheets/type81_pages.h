#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/time_stamp.h"
#include "params/editors/flow_control_list_dlg.h"
#include "params/editors/prv_control_status_dlg.h"
#include "params/editors/prv_manual_override_dlg.h"
#include "params/editors/prv_secondary_time_control_dlg.h"
#include "params/editors/prv_time_pressure_list_dlg.h"
#include "params/logger_parameters_general_dlg.h"
#include "params/logger_parameters_status_dlg.h"
#include "params/model/block426_ext_view.h"
#include "params/model/prv_control_view.h"
#include "sheets/block426_ext_pages.h"

// The pages of the PRV controller's half of the type-81 sheet (types 81, 82
// and 84), each bound to the sheet's view of the 768-byte control block; the
// General page writes the logger block too.
namespace sheets {

// The flow-modulation table: 32 levels of {flow word in hundredths, pressure
// word in tenths}; the levels in use come first and the last of them alone
// carries the end marker (bit 15 of its pressure word).
namespace modulation {
inline constexpr int kLevels = prv_control::kFlowLevelCount;
// Marks every level up to the first marked one (all of them when none is);
// the index of the last level that was marked already, -1 when none was.
int Expand(std::uint8_t* control);
// Marked levels first, each group ascending by flow word (unsigned), then by
// pressure word; the index of the last marked level, -1 when none.
int Order(std::uint8_t* control);
// Only level lastLevel keeps its marker; level fallback is marked when
// lastLevel is -1.
void Collapse(std::uint8_t* control, int lastLevel, int fallback);
// The last level in use as the three steps would leave it, without
// changing the block.
int LastLevelInUse(const std::uint8_t* control);
}  // namespace modulation

class CType81GeneralDlg : public CLoggerParametersGeneralDlg {
 public:
  CType81GeneralDlg(CPRVControlView* control, CBlock426ExtView* logger, std::uint8_t typeCode, const char* zoneId,
                    const char* locationId, int clockErrorFlag, ui::ImageList* hostImages,
                    const std::uint8_t* gsmClock);

  std::string GetName() override { return control_->GetName(); }
  std::string GetSiteInfo() override { return control_->GetComment(); }
  void SetName(const char* name) override;
  void SetSiteInfo(const char* siteInfo) override;
  void SetIdentity(const char* zoneId, const char* locationId) override;

 private:
  CPRVControlView* control_;
  CBlock426ExtView* logger_;
  std::uint8_t typeCode_;
};

class CType81FlowControlListDlg : public CLoggerParametersFlowControlListTypeDlg {
 public:
  explicit CType81FlowControlListDlg(CPRVControlView* control);

  int GetFlowSampleRate() override { return control_->GetFlowSampleRate(); }
  void SetFlowSampleRate(int seconds) override { control_->SetFlowSampleRate(seconds); }
  std::uint8_t GetAveragingFactor() override { return control_->GetAveragingFactor(); }
  void SetAveragingFactor(int value) override { control_->SetAveragingFactor(static_cast<std::uint8_t>(value)); }
  void FillModulationList() override;
  float GetLevelFlowRate(int level) override;
  float GetLevelPressure(int level) override;
  int IsLevelEnabled(int level) override { return level <= lastLevel_ ? 1 : 0; }
  void SetLevelFlowRate(int level, float value) override;
  void SetLevelPressure(int level, float value) override;
  void SetLevelEnabled(int level, int on) override;
  int GetEnabledLevelCount() override { return lastLevel_; }

  int GetLastLevel() const { return lastLevel_; }

 private:
  std::uint8_t* Level(int level) const;
  void Normalise();
  CPRVControlView* control_;
  int lastLevel_;
};

class CType81TimePressureListDlg : public CLoggerParametersTimePressureControlListTypeDlg {
 public:
  explicit CType81TimePressureListDlg(CPRVControlView* control)
      : CLoggerParametersTimePressureControlListTypeDlg(nullptr), control_(control) {}

  int IsTimeControlEnabled() override { return control_->IsTimeControlEnabled(); }
  void SetTimeControlEnabled(int on) override { control_->SetTimeControlEnabled(on); }
  void GetSummerTimeDate(TimeStamp& stamp) override;
  void SetSummerTimeDate(const TimeStamp& stamp) override { control_->SetSummerDate(stamp.day, stamp.month); }
  void GetWinterTimeDate(TimeStamp& stamp) override;
  void SetWinterTimeDate(const TimeStamp& stamp) override { control_->SetWinterDate(stamp.day, stamp.month); }
  int GetTimeAdjustment() override { return control_->GetTimeAdjustment(); }
  void SetTimeAdjustment(int hours) override { control_->SetTimeAdjustment(hours); }
  std::uint8_t GetSwitchDay(int entry) override {
    return static_cast<std::uint8_t>(control_->GetTimePressureDay(entry));
  }
  float GetSwitchPressure(int entry) override { return static_cast<float>(control_->GetTimePressureValue(entry)); }
  int GetSwitchHour(int entry) override { return control_->GetTimePressureHour(entry); }
  int GetSwitchMinute(int entry) override { return control_->GetTimePressureMinute(entry); }
  std::uint8_t* GetSwitchEntry(int entry) override { return control_->GetTimePressureEntry(entry); }
  void SortSwitchTimes(std::uint8_t* first, int count) override { control_->SortTimePressureEntries(first, count); }

 private:
  CPRVControlView* control_;
};

class CType81SecondaryTimeControlDlg : public CLoggerParametersSecondaryTimeControlTypeDlg {
 public:
  explicit CType81SecondaryTimeControlDlg(CPRVControlView* control)
      : CLoggerParametersSecondaryTimeControlTypeDlg(nullptr), control_(control) {}

  std::uint8_t GetDefaultState() override { return static_cast<std::uint8_t>(control_->IsSecondaryFlagSet(1)); }
  void SetDefaultState(std::uint8_t state) override { control_->SetSecondaryFlag(1, state); }
  std::uint8_t GetOverrideState() override { return static_cast<std::uint8_t>(control_->IsSecondaryFlagSet(4)); }
  void SetOverrideState(int itemData) override { control_->SetSecondaryFlag(4, itemData); }
  int IsSecondaryTableEnabled() override { return control_->IsSecondaryFlagSet(0); }
  void SetSecondaryTableEnabled(int on) override { control_->SetSecondaryFlag(0, on); }
  int IsOverrideEnabled() override { return control_->IsSecondaryFlagSet(3); }
  void SetOverrideEnabled(int on) override { control_->SetSecondaryFlag(3, on); }
  void GetTableRestart(std::uint8_t& minute, std::uint8_t& hour, std::uint8_t& days) override;
  std::uint8_t GetCurrentPosition() override { return control_->GetSecondaryValue(); }
  std::uint8_t GetDaysRemaining() override { return control_->GetRestartDayCount(); }
  std::uint16_t GetOverrideDuration() override { return control_->GetSecondaryWord(); }
  void SetOverrideDuration(std::uint16_t minutes) override { control_->SetSecondaryWord(minutes); }
  std::uint8_t GetStateDuration(int position) override { return control_->GetSecondaryState(position); }
  void SetStateDuration(int position, int days) override {
    control_->SetSecondaryState(position, static_cast<std::uint8_t>(days));
  }
  void SetTableRestart(std::uint8_t minute, std::uint8_t hour, std::uint8_t days) override {
    control_->SetRestartTime(minute, hour, days);
  }

 private:
  CPRVControlView* control_;
};

class CType81ManualOverrideDlg : public CLoggerParametersPRVManualOverrideTypeDlg {
 public:
  explicit CType81ManualOverrideDlg(CPRVControlView* control)
      : CLoggerParametersPRVManualOverrideTypeDlg(nullptr), control_(control) {}

  int IsManualOverrideEnabled() override { return control_->IsOverrideEnabled(); }
  void SetManualOverrideEnabled(int on) override { control_->SetOverrideEnabled(on); }
  int GetManualOverrideType() override { return control_->GetOverrideType(); }
  void SetManualOverrideType(int type) override { control_->SetOverrideType(type); }
  float GetManualOverridePressure() override { return static_cast<float>(control_->GetOverridePressure()); }
  void SetManualOverridePressure(float value) override { control_->SetOverridePressure(value); }
  int GetManualOverrideDuration() override { return control_->GetOverrideDuration(); }
  // The word holds 18:12:15 at most; a longer pick keeps that instead of
  // wrapping to a short one.
  void SetManualOverrideDuration(int seconds) override;

 private:
  CPRVControlView* control_;
};

// The PRV control status page; a new control mode is applied to the other
// controller pages at once through applyMode.
class CType81ControlStatusDlg : public CLoggerParametersPRVControlStatusTypeDlg {
 public:
  CType81ControlStatusDlg(CPRVControlView* control, int showTuningRows, std::function<void()> applyMode)
      : CLoggerParametersPRVControlStatusTypeDlg(showTuningRows, nullptr),
        control_(control),
        applyMode_(std::move(applyMode)) {}

  std::uint8_t GetControlMode() override { return static_cast<std::uint8_t>(control_->GetControlMode()); }
  void SetControlMode(std::uint8_t mode) override;
  void SetControlOption(int itemData) override { control_->SetPRVState(itemData); }
  int GetControlOption() override { return control_->GetPRVState(); }
  int GetControlStatus() override { return control_->IsOptionBitSet(); }
  float GetCurrentPressure() override { return static_cast<float>(control_->GetCurrentPressure()); }
  float GetTargetPressure() override { return static_cast<float>(control_->GetTargetPressure()); }
  float GetDeadBand() override { return control_->GetDeadBand(); }
  void SetDeadBand(float tenths) override { control_->SetDeadBand(TruncatedWord(tenths)); }
  std::uint16_t GetControlGain() override { return control_->GetControlGain(); }
  void SetControlGain(int value) override { control_->SetControlGain(static_cast<std::uint16_t>(value)); }
  std::int16_t GetDifferentialTerm() override { return static_cast<std::int16_t>(control_->GetDifferentialControl()); }
  void SetDifferentialTerm(int value) override {
    control_->SetDifferentialControl(static_cast<std::uint16_t>(value));
  }
  std::int16_t GetIntegralTerm() override { return static_cast<std::int16_t>(control_->GetIntegralControl()); }
  void SetIntegralTerm(int value) override { control_->SetIntegralControl(static_cast<std::uint16_t>(value)); }
  float GetFaultPressure() override { return control_->GetFaultPressure(); }
  void SetFaultPressure(float tenths) override { control_->SetFaultPressure(TruncatedWord(tenths)); }
  std::uint8_t GetFaultTimeout() override { return control_->GetFaultTimeout(); }
  void SetFaultTimeout(int minutes) override { control_->SetFaultTimeout(static_cast<std::uint8_t>(minutes)); }
  int GetFaultCondition() override { return control_->IsFaultCondition(); }
  void SetTargetSelection(std::uint8_t itemData) override { control_->SetTargetSelection(itemData); }
  int GetTargetSelection(std::uint8_t& selection) override;
  const std::uint8_t* GetControlRestartTime() override { return control_->GetRestartStamp(); }

  // A value in tenths truncated toward zero into a word (held to 0-65535).
  static std::uint16_t TruncatedWord(float tenths);

 private:
  CPRVControlView* control_;
  std::function<void()> applyMode_;
};

// The logger half's Data Calibration page offers every channel.
class CType81DataCalibrationDlg : public CBlock426ExtDataCalibrationPage {
 public:
  CType81DataCalibrationDlg(CBlock426ExtView* logger, std::uint8_t typeCode, int typeChoiceOption)
      : CBlock426ExtDataCalibrationPage(logger, typeCode, CalibrationColumn::Full, 1, 0, typeChoiceOption) {}
  int HasChannelSensor(int /*channel*/) override { return 1; }
};

// The production page reads the logger block and writes both: the model
// code, serial number and date are copied into the control block (its
// model letter stays what the controller sent).
class CType81ProductionDlg : public CBlock426ExtProductionPage {
 public:
  CType81ProductionDlg(CBlock426ExtView* logger, CPRVControlView* control)
      : CBlock426ExtProductionPage(logger), logger_(logger), control_(control) {}

  void SetCommsType(char type) override;
  void SetChannelCount(char count) override;
  void SetSensorType(int channel, char type) override;
  void SetModelSuffix(char suffix) override;
  void SetSerialAndDate(std::string_view serial, const std::uint8_t* date) override;

 private:
  void Copy(int controlOffset, int loggerOffset);
  CBlock426ExtView* logger_;
  CPRVControlView* control_;
};

// The controller's own status: identity and the control lines.
void FillPRVControlStatus(CLoggerParametersStatusDlg& page, const std::uint8_t* control, int typeCode);

class CType81StatusDlg : public CLoggerParametersStatusDlg {
 public:
  CType81StatusDlg(CPRVControlView* control, int typeCode)
      : CLoggerParametersStatusDlg(typeCode, nullptr), control_(control) {}
  void FillStatus() override { FillPRVControlStatus(*this, control_->Block(), GetTypeCode()); }

 private:
  CPRVControlView* control_;
};

// The logger half's status: the 426-byte decoders over both record sets,
// channels only where the logger has a sensor.
struct LoggerBlockOf {
  explicit LoggerBlockOf(std::uint8_t* block) : blockView(block) {}
  CParamBlockView blockView;
};
class CType81LoggerStatusDlg : private LoggerBlockOf, public CLoggerParametersStatusType12Dlg {
 public:
  CType81LoggerStatusDlg(CBlock426ExtView* logger, int typeCode)
      : LoggerBlockOf(logger->Block()), CLoggerParametersStatusType12Dlg(&blockView, typeCode), logger_(logger) {}
  void FillStatus() override;

 private:
  CBlock426ExtView* logger_;
};

}  // namespace sheets
