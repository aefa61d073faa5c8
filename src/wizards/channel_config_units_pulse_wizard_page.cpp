/*
 * The constructor copies the job into a ConnectionJob the page owns and wires the handlers.
 * OnInitDialog then loads the meter values from setup_, fills the combos, and applies enabling and
 * the kind's labels. The meter is shown either as a volume, with meterEdited_ scaled through
 * volumeUnit_, or as a register with digits and multiplier. A typed reading updates setup_ and the
 * members the getters return. Scale and offset live in the working channel record, at places that
 * depend on the kind, and each accepted entry is copied to the session.
 */
#include "wizards/channel_config_units_pulse_wizard_page.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "common/connection_job.h"
#include "common/control_utils.h"
#include "common/text_checks.h"
#include "common/word_text.h"
#include "operations/run_calibration_operation.h"
#include "params/logger_parameters_data_calibration_dlg.h"
#include "params/model/channel_scaling.h"
#include "params/model/logger_session.h"
#include "params/model/unit_files.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "resources/channel_page_templates.h"
#include "store/channel_record.h"
#include "store/channel_settings.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

constexpr int kCalibrationAction = 16;
constexpr int kMultipliers = 5;
constexpr int kDefaultMultiplier = 3;
constexpr int kReadingLabel = 280;
constexpr int kNumberDetail = 548;
constexpr std::size_t kTypedLimit = 30;
// Where the analogue kind keeps its offset and the flags its offset needs.
constexpr std::size_t kReferenceOffsetAt = channel_record::kPressureZeroValue;

// The runner is a function-local static that exists from its first use.
// SetUnitsPulseCalibrationRunner replaces it for every later calibration run.
UnitsPulseCalibrationRunner& Runner() {
  static UnitsPulseCalibrationRunner runner = DefaultUnitsPulseCalibrationRunner();
  return runner;
}

// A float of the block as the register's whole number: defined for every
// value, the ends of long for those beyond it.
long RegisterWhole(float value) {
  // Adding 0.5 and then truncating rounds halves upwards: 2.5 gives 3, and -2.5 gives -2.
  const double rounded = std::trunc(static_cast<double>(value) + 0.5);
  if (std::isnan(rounded)) return 0;
  if (rounded <= static_cast<double>(LONG_MIN)) return LONG_MIN;
  if (rounded >= static_cast<double>(LONG_MAX)) return LONG_MAX;
  return static_cast<long>(rounded);
}

}  // namespace

UnitsPulseCalibrationRunner DefaultUnitsPulseCalibrationRunner() {
  return [](ConnectionJob& job, CLoggerSession& session) { RunCalibrationOperation(job, session); };
}

void SetUnitsPulseCalibrationRunner(UnitsPulseCalibrationRunner runner) {
  Runner() = std::move(runner);
}

CChannelConfigUnitsPulseWizardPage::CChannelConfigUnitsPulseWizardPage(
    CWizardFrameDlg* wizard, int step, const ConnectionJob* job, const ChannelSetupRecord& setup, int channel,
    std::uint8_t* channelRecord, std::uint8_t* transducer, std::uint8_t* name, int readOnly, int /*type*/,
    CLoggerSession* session, ui::Window* parent)
    : CChannelConfigWizardPage(resources::kUnitsPulsePageTemplate, wizard, step, setup, channel, channelRecord,
                               transducer, name, readOnly, parent),
      job_(std::make_unique<ConnectionJob>()),
      session_(session) {
  // The page works on its own copy of the job, so setting actionCode for a calibration never
  // touches the caller's job. With no job the copy stays default-constructed.
  if (job) *job_ = *job;
  // analogue_ remembers whether the channel began in class 2 or 3. OnKindChosen then gives kinds
  // other than 0 and 3 class 3 rather than 0.
  analogue_ = setup.inputClass == 2 || setup.inputClass == 3 ? 1 : 0;
  MapCommand(kScaleEdit, ui::EN_KILLFOCUS, [this] { OnScaleTyped(false); });
  MapCommand(kOffsetEdit, ui::EN_KILLFOCUS, [this] { OnScaleTyped(true); });
  MapCommand(kMultiplierCombo, ui::CBN_SELCHANGE, [this] { OnMultiplierChosen(kMultiplierCombo); });
  MapCommand(kSpareCombo, ui::CBN_SELCHANGE, [this] { OnMultiplierChosen(kSpareCombo); });
  MapClicked(kAdvanced, [this] { OnAdvanced(); });
  MapClicked(kEnterCalibration, [this] { OnEnterCalibration(); });
}

CChannelConfigUnitsPulseWizardPage::~CChannelConfigUnitsPulseWizardPage() = default;

std::string CChannelConfigUnitsPulseWizardPage::RegisterText(int digits, float value) {
  const int whole = (digits >> 4) & 0x0F;
  const int decimals = digits & 0x0F;
  std::string shown;
  if (decimals > 0)
    shown = text::FormatChecked(text::Format("%%.0%df", decimals), static_cast<double>(value));
  else
    shown = text::FormatChecked(text::Format("%%0%dld", whole), RegisterWhole(value));
  // The width is the integer digits plus a point and the decimals: 0x52 gives 5 + 3 = 8, so
  // 123.456 becomes "00123.46". Longer text loses its leading characters: 0x30 with 12345 shows
  // "345".
  const std::size_t width = static_cast<std::size_t>(whole + (decimals > 0 ? decimals + 1 : 0));
  if (shown.size() > width) shown.erase(0, shown.size() - width);
  if (shown.size() < width) shown.insert(0, width - shown.size(), '0');
  return shown;
}

bool CChannelConfigUnitsPulseWizardPage::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetDlgItemText(kEnabledCheck, WordText(318));
  SetDlgItemText(kMeterLabel, WordText(kReadingLabel));
  SetDlgItemText(kAdvanced, WordText(885));
  SetDlgItemText(kEnterCalibration, WordText(1369));
  SetDlgItemText(kTransducerLabel, WordText(635));
  SetDlgItemText(kMeterFactorLabel, WordText(1507));
  CheckDlgButton(kEnabledCheck, setup_.enabled ? 1 : 0);
  // The edited copies must be loaded before ShowMeterDisplay, which displays them.
  meterEdited_ = setup_.meterReading;
  registerEdited_ = setup_.registerValue;
  ShowMeterDisplay();
  // Only class 1 channels keep the record mode, second choice and units combos usable.
  if (setup_.inputClass != 1)
    for (int id : {kRecordModeCombo, kSecondChoiceCombo, kUnitsCombo}) Enable(id, false);
  Show(kMeterFactorLabel, setup_.registerFlag != 0 && setup_.inputClass == 1);
  Show(kSpareCombo, false);
  FillRecordModeCombo();
  FillUnitsCombo();
  FillSecondChoice();
  FillKindCombo();
  WriteSummaryLine();
  // This is checked after the combos are filled. The list page clears showRecordMode_ in its
  // constructor for some types.
  if (!showRecordMode_) Show(kRecordModeCombo, false);
  if (readOnly_)
    for (int id : {kRecordModeCombo, kSecondChoiceCombo, kUnitsCombo}) Enable(id, false);
  ApplyEnabling();
  ShowKind();
  ShowScaleAndOffset();
  return true;
}

void CChannelConfigUnitsPulseWizardPage::ShowMeterDisplay() {
  ComboRef multipliers(this, kMultiplierCombo);
  multipliers.Reset();
  if (setup_.registerFlag) {
    // An index outside 0..4 is replaced by 3 in setup_ itself, so the combo and the later reading
    // conversion use the same index. The items read x1, x10 up to x10000, each with its index as
    // data.
    if (setup_.multiplierIndex < 0 || setup_.multiplierIndex >= kMultipliers) setup_.multiplierIndex = kDefaultMultiplier;
    for (int i = 0; i < kMultipliers; ++i)
      multipliers.AddItem("x1" + std::string(static_cast<std::size_t>(i), '0'), i, i == setup_.multiplierIndex);
    SetDlgItemText(kMeterEdit, RegisterText(setup_.registerDigits, registerEdited_));
  } else {
    // Without a register, the stored count is multiplied by ten and put through the volume unit's
    // factor and offset. The result is kept in meterShown_ for the next check.
    meterShown_ = ScaleByDecimalFactor(meterEdited_ * 10.0, volumeUnit_.factor, volumeUnit_.offset);
    SetDlgItemText(kMeterEdit, text::Format("%.4f", meterShown_));
    multipliers.AddItem(std::string(text::FieldText(volumeUnit_.name, sizeof volumeUnit_.name)), 0, true);
  }
  // A kind change can make the channel a pulse input again.
  for (int id : {kMeterLabel, kMeterEdit, kMultiplierCombo}) Show(id, setup_.inputClass == 1);
}

void CChannelConfigUnitsPulseWizardPage::OnMeterReadingTyped() {
  auto* edit = Item<ui::Edit>(kMeterEdit);
  if (!edit) return;
  const std::string typed = edit->GetWindowText().substr(0, kTypedLimit);
  int digits = setup_.registerDigits;
  float lowest = 0.0f;
  float highest = 0.0f;
  float value = 0.0f;
  // For a register the limits are ±kRegisterLimit. The typed text also sets the digits format, but
  // only when it parses.
  if (setup_.registerFlag) {
    lowest = static_cast<float>(-kRegisterLimit);
    highest = static_cast<float>(kRegisterLimit);
    value = registerEdited_;
    std::string number = typed;
    bool failed = false;
    ParseDecimalFloat(number, highest, &failed);
    if (!failed) digits = CLoggerParametersDataCalibrationDlg::FormatOfTypedReading(typed, GetDecimalSeparator());
  } else {
    // For a volume the limits are the count limits put through the unit scaling. They are ordered
    // with min and max, whatever the scaling does to their order.
    const float a = ScaleValue(static_cast<float>(-kReadingLimit), volumeUnit_.factor, volumeUnit_.offset);
    const float b = ScaleValue(static_cast<float>(kReadingLimit), volumeUnit_.factor, volumeUnit_.offset);
    lowest = std::min(a, b);
    highest = std::max(a, b);
    value = static_cast<float>(meterShown_);
  }
  const std::string label = WordText(kReadingLabel);
  const std::string detail = WordText(kNumberDetail);
  // A rejected entry redraws the meter from the stored values.
  if (!ValidateFloatEdit(edit, highest, lowest, true, true, value, detail.c_str(), label.c_str())) {
    ShowMeterDisplay();
    return;
  }
  // The stored count is worked out here. A register value 500 with multiplier index 3 gives
  // trunc(500 × 0.1 × 1000) = 50000. A volume is unscaled, divided by ten and rounded.
  const double reading =
      setup_.registerFlag
          ? std::trunc(static_cast<double>(value) * 0.1 * std::pow(10.0, setup_.multiplierIndex))
          : std::trunc(static_cast<double>(UnscaleValue(value, volumeUnit_.factor, volumeUnit_.offset)) * 0.1 + 0.5);
  // Within the limits the count can still pass the logger's 32 bits.
  if (!FitsReading(reading, typed, lowest, highest)) {
    ShowMeterDisplay();
    return;
  }
  // setup_ and the edited copies change only after both checks pass.
  registerEdited_ = value;
  setup_.registerValue = value;
  meterEdited_ = static_cast<std::int32_t>(reading);
  setup_.meterReading = meterEdited_;
  // The typed digits count only once the entry is taken.
  if (setup_.registerFlag) setup_.registerDigits = digits;
}

void CChannelConfigUnitsPulseWizardPage::OnMultiplierChosen(int comboId) {
  // Multipliers apply only to register displays, so other combo changes are ignored.
  if (!setup_.registerFlag) return;
  const auto data = ComboRef(this, comboId).GetSelectedData();
  if (data == -1) return;
  setup_.multiplierIndex = static_cast<std::int32_t>(data);
  ShowMeterDisplay();
  if (comboId == kSpareCombo) ShowScaleAndOffset();
}

void CChannelConfigUnitsPulseWizardPage::TakeValuesOfKind() {
  const std::uint8_t* record = working_->current().data();
  const int kind = WorkingKind();
  // Kinds other than 0, 2 and 3 keep the previous scale_ and offset_.
  if (kind != 0 && kind != 2 && kind != 3) return;
  scale_ = bytes::F32(record + channel_record::kScale);
  offset_ = bytes::F32(record + (kind == 3 ? kReferenceOffsetAt : channel_record::kOffset));
}

void CChannelConfigUnitsPulseWizardPage::ShowKind() {
  const int kind = WorkingKind();
  const bool on = setup_.enabled != 0;
  const bool scaled = kind == 0 || kind == 2 || kind == 3;
  SetDlgItemText(kAdvanced, WordText(scaled ? 885 : 271));
  if (kind == 0 || kind == 2) {
    SetDlgItemText(kScaleLabel, WordText(kind == 0 ? 233 : 251));
    SetDlgItemText(kOffsetLabel, WordText(234));
  } else if (kind == 3) {
    SetDlgItemText(kScaleLabel, WordText(1502));
    SetDlgItemText(kOffsetLabel, WordText(1503));
  }
  TakeValuesOfKind();
  // The calibration button is shown for kind 2 and is usable only while the channel is enabled.
  // Scale and offset controls follow the same rule for the scaled kinds.
  Enable(kEnterCalibration, kind == 2 && on);
  Show(kEnterCalibration, kind == 2);
  // The calibration decides how the logger records: no choices beside it.
  Show(kSecondChoiceCombo, kind != 2);
  Show(kUnitsCombo, kind != 2);
  Show(kRecordModeCombo, kind != 2 && showRecordMode_);
  for (int id : {kScaleLabel, kScaleEdit, kOffsetLabel, kOffsetEdit}) {
    Show(id, scaled);
    Enable(id, scaled && on);
  }
}

void CChannelConfigUnitsPulseWizardPage::ShowScaleAndOffset() {
  SetDlgItemText(kScaleEdit, text::Format("%f", static_cast<double>(scale_)));
  SetDlgItemText(kOffsetEdit, text::Format("%f", static_cast<double>(offset_)));
}

void CChannelConfigUnitsPulseWizardPage::OnScaleTyped(bool isOffset) {
  const std::string label = GetDlgItemText(isOffset ? kOffsetLabel : kScaleLabel);
  const std::string detail = WordText(kNumberDetail);
  // Both fields share the ±kScaleLimit bounds. The accepted value lands in offset_ or scale_ by
  // reference before the record is written.
  ValidateFloatEdit(Item<ui::Edit>(isOffset ? kOffsetEdit : kScaleEdit), kScaleLimit, -kScaleLimit, isOffset, true,
                    isOffset ? offset_ : scale_, detail.c_str(), label.c_str());
  std::uint8_t* record = working_->current().data();
  const int kind = WorkingKind();
  // Kinds 0 and 2 store the offset beside the scale. Kind 3 stores it at the pressure zero
  // position and also sets the zero flag byte and the pressure mode to 1. For other kinds nothing
  // reaches the session.
  if (kind == 0 || kind == 2) {
    bytes::PutF32(record + channel_record::kScale, scale_);
    bytes::PutF32(record + channel_record::kOffset, offset_);
  } else if (kind == 3) {
    bytes::PutF32(record + channel_record::kScale, scale_);
    bytes::PutF32(record + kReferenceOffsetAt, offset_);
    record[channel_record::kPressureZeroFlag] = 1;
    bytes::PutU32(record + channel_record::kPressureMode, 1);
  } else {
    return;
  }
  // After the session copy, the working record is reloaded from channelRecord_ when the page was
  // given one.
  CopyWorkingToSession();
  if (channelRecord_) working_->SetChannelRecord(ChannelRecordSpan(channelRecord_, kChannelRecordSize));
  ShowScaleAndOffset();
}

void CChannelConfigUnitsPulseWizardPage::OnAdvanced() {
  // The values are reread only when EditTransducer returns true, but the fields are redrawn either
  // way.
  if (EditTransducer()) TakeValuesOfKind();
  ShowScaleAndOffset();
}

void CChannelConfigUnitsPulseWizardPage::OnKindChosen() {
  const auto kind = ComboRef(this, kKindCombo).GetSelectedData();
  if (kind == -1) return;
  working_->SetSensorType(static_cast<int>(kind));
  // Kind 0 gives class 1 and kind 3 gives class 2. Any other kind gives class 3 when the channel
  // began analogue, else 0. For example, kind 2 on a channel that began in class 2 becomes class
  // 3.
  setup_.inputClass = kind == 0 ? 1 : kind == 3 ? 2 : analogue_ ? 3 : 0;
  // The meter and the enabling come first, because both depend on the new class.
  ShowMeterDisplay();
  ApplyEnabling();
  ShowKind();
  ShowScaleAndOffset();
  WriteSummaryLine();
}

void CChannelConfigUnitsPulseWizardPage::OnEnabledClicked() {
  setup_.enabled = IsDlgButtonChecked(kEnabledCheck) ? 1 : 0;
  ApplyEnabling();
  ShowKind();
  WriteSummaryLine();
}

void CChannelConfigUnitsPulseWizardPage::ApplyEnabling() {
  const bool on = setup_.enabled != 0;
  for (int id : {kScaleLabel, kOffsetLabel, kScaleEdit, kOffsetEdit, kAdvanced, kEnterCalibration, kTransducerLabel,
                 kKindCombo, kMeterFactorLabel})
    Enable(id, on);
  // Meter and choice controls change only for class 1. For other classes they keep their current
  // state.
  if (setup_.inputClass == 1)
    for (int id : {kMeterLabel, kMeterEdit, kMultiplierCombo, kSpareCombo, kRecordModeCombo, kSecondChoiceCombo,
                   kUnitsCombo})
      Enable(id, on);
}

void CChannelConfigUnitsPulseWizardPage::OnEnterCalibration() {
  if (!session_ || !job_) return;
  // The calibration works on a session of its own; the wizard's stays as it
  // is, and the copy goes on every way out.
  auto copy = std::make_unique<CLoggerSession>();
  copy->CopyFrom(*session_);
  // The action code is set on the page's own job copy. An empty runner makes the button do
  // nothing.
  job_->actionCode = kCalibrationAction;
  if (Runner()) Runner()(*job_, *copy);
}

void CChannelConfigUnitsPulseWizardPage::WriteSummaryLine() {
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  // The channel line has no value, only its number counted from 1 and an image chosen by enabled.
  wizard_->AddSummaryLine(step_, text::FormatChecked(WordText(321), channel_ + 1), "",
                          setup_.enabled ? 23 : 105);
}

CChannelConfigUnitsPulseListWizardPage::CChannelConfigUnitsPulseListWizardPage(
    CWizardFrameDlg* wizard, int step, const ConnectionJob* job, const ChannelSetupRecord& setup, int channel,
    std::uint8_t* channelRecord, std::uint8_t* transducer, std::uint8_t* name, int readOnly, int type,
    CLoggerSession* session, ui::Window* parent)
    : CChannelConfigUnitsPulseWizardPage(wizard, step, job, setup, channel, channelRecord, transducer, name, readOnly,
                                         type, session, parent) {
  // This runs after the base constructor, so the flag is set before OnInitDialog reads it.
  if (type == 13 || type == 67 || type == 68 || type == 69 || type == 72) showRecordMode_ = 0;
}

bool CChannelConfigUnitsPulseListWizardPage::GetUnitsEntry(int index, int& units, int& textNumber) {
  // The units come from the kLogCodeUnits table, and the result says whether index has an entry.
  return ChannelUnitsEntry(kLogCodeUnits, index, units, textNumber);
}
