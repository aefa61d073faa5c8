#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "wizards/channel_config_wizard_page.h"

class CLoggerSession;
struct ConnectionJob;

// What Enter Calibration... runs: the calibration of the job's logger over a
// session of its own. The default is the library's calibration run.
using UnitsPulseCalibrationRunner = std::function<void(ConnectionJob& job, CLoggerSession& session)>;
void SetUnitsPulseCalibrationRunner(UnitsPulseCalibrationRunner runner);
UnitsPulseCalibrationRunner DefaultUnitsPulseCalibrationRunner();

// The channel page of the 426+110-byte loggers: besides the channel page's
// choices it edits the transducer's scale and offset, shows the meter either
// as a volume or as a register with its digits and multiplier, and runs a
// calibration of the logger.
class CChannelConfigUnitsPulseWizardPage : public CChannelConfigWizardPage {
 public:
  static constexpr int kScaleLabel = 7058;
  static constexpr int kScaleEdit = 7063;
  static constexpr int kOffsetLabel = 7028;
  static constexpr int kOffsetEdit = 7065;
  static constexpr int kAdvanced = 7313;
  static constexpr int kEnterCalibration = 7353;
  static constexpr int kTransducerLabel = 7356;
  static constexpr int kMultiplierCombo = 7362;
  static constexpr int kSpareCombo = 7363;
  static constexpr int kMeterFactorLabel = 7367;
  static constexpr double kRegisterLimit = 214748364800.0;
  static constexpr float kScaleLimit = 9999999.0f;

  // session: the session the wizard works on; Enter Calibration... runs on a
  // copy of it.
  CChannelConfigUnitsPulseWizardPage(CWizardFrameDlg* wizard, int step, const ConnectionJob* job,
                                     const ChannelSetupRecord& setup, int channel, std::uint8_t* channelRecord,
                                     std::uint8_t* transducer, std::uint8_t* name, int readOnly, int type,
                                     CLoggerSession* session, ui::Window* parent);
  ~CChannelConfigUnitsPulseWizardPage() override;

  float GetUnitsPerPulseValue() const { return scale_; }
  float GetOffsetValue() const { return offset_; }
  float GetRegisterValue() const { return registerEdited_; }
  int GetRegisterDigits() const { return setup_.registerDigits; }
  int GetMultiplierIndex() const { return setup_.multiplierIndex; }

  // The register as the page shows it: D integer digits (high nibble of
  // digits) and d decimals (low nibble).
  static std::string RegisterText(int digits, float value);

 protected:
  bool OnInitDialog() override;
  void WriteSummaryLine() override;
  void OnEnabledClicked() override;
  void OnKindChosen() override;

 private:
  void ShowMeterDisplay();
  void OnMeterReadingTyped() override;
  void OnMultiplierChosen(int comboId);
  void ShowKind();
  void ShowScaleAndOffset();
  void TakeValuesOfKind();
  void OnScaleTyped(bool isOffset);
  void OnAdvanced();
  void OnEnterCalibration();
  void ApplyEnabling();

  std::unique_ptr<ConnectionJob> job_;
  CLoggerSession* session_;
  int meterEdited_ = 0;
  float registerEdited_ = 0.0f;
  float scale_ = 0.0f;
  float offset_ = 0.0f;
  int analogue_ = 0;
};

// The page the download wizard builds: units 1 to 100; no record mode for
// the types that record every value.
class CChannelConfigUnitsPulseListWizardPage : public CChannelConfigUnitsPulseWizardPage {
 public:
  CChannelConfigUnitsPulseListWizardPage(CWizardFrameDlg* wizard, int step, const ConnectionJob* job,
                                         const ChannelSetupRecord& setup, int channel, std::uint8_t* channelRecord,
                                         std::uint8_t* transducer, std::uint8_t* name, int readOnly, int type,
                                         CLoggerSession* session, ui::Window* parent);

 protected:
  bool GetUnitsEntry(int index, int& units, int& textNumber) override;
};
