#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/units_table.h"
#include "platform/ui/dialog.h"

class CChannelSettings;
class CWizardFrameDlg;

// What a wizard hands every channel page about one channel, by value. The
// register fields serve the units-per-pulse page only.
struct ChannelSetupRecord {
  std::int32_t inputClass = 0;  // 1: a pulse (meter) input
  std::int32_t enabled = 0;
  std::int32_t secondChoice = 0;
  std::int32_t unitsPerPulse = 0;
  std::int32_t meterReading = 0;
  std::int32_t secondMeterValue = 0;
  std::int32_t registerFlag = 0;
  std::int32_t multiplierIndex = 0;
  std::int32_t recordMode = 0;  // page form: 1, 0 or 2
  std::int32_t registerDigits = 0;
  float registerValue = 0.0f;
};
static_assert(sizeof(ChannelSetupRecord) == 44);

// One item of a units-per-pulse list: the units and the word text shown.
struct ChannelUnitsItem {
  int units;
  int textNumber;
};
inline constexpr ChannelUnitsItem kPulseUnits[] = {{1, 204}, {2, 205}, {4, 206}};
inline constexpr ChannelUnitsItem kLogCodeUnits[] = {{1, 204}, {2, 205}, {4, 206}, {8, 207}, {10, 208}, {100, 209}};
inline constexpr ChannelUnitsItem kPulse32Units[] = {{1, 204}, {2, 205}, {4, 206}, {8, 207}, {16, 663}, {32, 664}};
// Item index of a list; false past its end.
bool ChannelUnitsEntry(std::span<const ChannelUnitsItem> items, int index, int& units, int& textNumber);

// One channel of a logger set up on a wizard page: enabled, transducer kind
// (with the transducer editor behind Configure...), the logging choice, the
// units per pulse, the record mode and, for pulse inputs, the meter reading.
// The subclasses differ in four hooks and a flag.
class CChannelConfigWizardPage : public ui::Dialog {
 public:
  static constexpr int kRecordModeCombo = 7306;
  static constexpr int kTransducerGroup = 7307;
  static constexpr int kEnabledCheck = 7308;
  static constexpr int kSecondChoiceCombo = 7309;
  static constexpr int kUnitsCombo = 7310;
  static constexpr int kKindCombo = 7311;
  static constexpr int kPropertyList = 7312;
  static constexpr int kConfigure = 7313;
  static constexpr int kMeterLabel = 7059;
  static constexpr int kMeterEdit = 7064;
  static constexpr int kUnitName = 7282;
  // The meter reading the page accepts, in tenths of the meter's unit.
  static constexpr double kReadingLimit = 21474836480.0;

  // channelRecord, transducer and name: the session's 90-, 296- and 32-byte
  // records of the channel (null: none); Configure... writes into them.
  CChannelConfigWizardPage(CWizardFrameDlg* wizard, int step, const ChannelSetupRecord& setup, int channel,
                           std::uint8_t* channelRecord, std::uint8_t* transducer, std::uint8_t* name, int readOnly,
                           ui::Window* parent);
  ~CChannelConfigWizardPage() override;

  int GetEnabled() const { return setup_.enabled; }
  int GetSecondChoice() const { return setup_.secondChoice; }
  int GetUnitsPerPulse() const { return setup_.unitsPerPulse; }
  int GetRecordMode() const { return setup_.recordMode; }
  int GetMeterReading() const { return setup_.meterReading; }
  int GetSecondMeterValue() const { return setup_.secondMeterValue; }
  int GetInputClass() const { return setup_.inputClass; }

 protected:
  // For a page on another template with the same combos.
  CChannelConfigWizardPage(int templateId, CWizardFrameDlg* wizard, int step, const ChannelSetupRecord& setup,
                           int channel, std::uint8_t* channelRecord, std::uint8_t* transducer, std::uint8_t* name,
                           int readOnly, ui::Window* parent);

  virtual void FillSecondChoice();
  virtual void ApplyVariantControls() {}
  virtual bool GetUnitsEntry(int /*index*/, int& /*units*/, int& /*textNumber*/) { return false; }
  virtual void UpdateUnitsEnabling() {}

  bool OnInitDialog() override;

  // What the channel's summary line says, and the handlers a page on the
  // other template replaces.
  virtual void WriteSummaryLine();
  virtual void OnEnabledClicked();
  virtual void OnKindChosen();
  virtual void OnSecondChoiceChosen();

  void FillSecondChoiceItems(int secondText);
  void FillRecordModeCombo();
  void FillUnitsCombo();
  void FillKindCombo();
  void OnRecordModeChosen();
  void OnUnitsChosen();
  void FillPropertyList();
  void ShowMeterReading();
  virtual void OnMeterReadingTyped();
  // Runs the transducer editor on the working copy; true when the user
  // confirmed, and the session's records then hold the edit.
  bool EditTransducer();
  void CopyWorkingToSession();
  int WorkingKind() const;
  // Fits a meter reading to the logger's 32-bit count, or shows the page's
  // error box for the entry and gives false.
  bool FitsReading(double reading, const std::string& typed, double lowest, double highest);

  void Enable(int id, bool enable);
  void Show(int id, bool show);

  CWizardFrameDlg* wizard_;
  int step_;
  int channel_;
  int readOnly_;
  ChannelSetupRecord setup_;
  std::unique_ptr<CChannelSettings> working_;
  std::uint8_t* channelRecord_;
  std::uint8_t* transducer_;
  std::uint8_t* name_;
  int showRecordMode_ = 1;
  double meterShown_ = 0.0;
  UnitEntry volumeUnit_{};
  int variantFlag_ = 0;

 private:
  void ApplyEnabling();
};

// The 74-byte family: units 1, 2 and 4 while the second choice is set.
class CChannelConfigPulseWizardPage : public CChannelConfigWizardPage {
 public:
  CChannelConfigPulseWizardPage(CWizardFrameDlg* wizard, int step, const ChannelSetupRecord& setup, int channel,
                                std::uint8_t* channelRecord, std::uint8_t* transducer, std::uint8_t* name,
                                int variantFlag, int readOnly, ui::Window* parent);

 protected:
  void ApplyVariantControls() override;
  bool GetUnitsEntry(int index, int& units, int& textNumber) override;
  void UpdateUnitsEnabling() override;
};

// The 184-byte family: the same page.
class CChannelConfigPulse184WizardPage : public CChannelConfigPulseWizardPage {
 public:
  using CChannelConfigPulseWizardPage::CChannelConfigPulseWizardPage;
};

// The 426-byte family: units 1 to 100, no record mode.
class CChannelConfigUnitsWizardPage : public CChannelConfigWizardPage {
 public:
  CChannelConfigUnitsWizardPage(CWizardFrameDlg* wizard, int step, const ChannelSetupRecord& setup, int channel,
                                std::uint8_t* channelRecord, std::uint8_t* transducer, std::uint8_t* name,
                                int readOnly, ui::Window* parent);

 protected:
  bool GetUnitsEntry(int index, int& units, int& textNumber) override;
};

// The 224-byte families: units 1 to 32; the logger's channels cannot be
// switched off here.
class CChannelConfigPulse32WizardPage : public CChannelConfigPulseWizardPage {
 public:
  using CChannelConfigPulseWizardPage::CChannelConfigPulseWizardPage;

 protected:
  void ApplyVariantControls() override;
  bool GetUnitsEntry(int index, int& units, int& textNumber) override;
};

// The 384-byte family: logged or not, nothing else.
class CChannelConfigLogModeWizardPage : public CChannelConfigWizardPage {
 public:
  using CChannelConfigWizardPage::CChannelConfigWizardPage;

 protected:
  void FillSecondChoice() override;
  void ApplyVariantControls() override;
};

// Type 71: the transducer only.
class CChannelConfigPlainWizardPage : public CChannelConfigWizardPage {
 public:
  CChannelConfigPlainWizardPage(CWizardFrameDlg* wizard, int step, const ChannelSetupRecord& setup, int channel,
                                std::uint8_t* channelRecord, std::uint8_t* transducer, std::uint8_t* name,
                                int readOnly, ui::Window* parent);
};
