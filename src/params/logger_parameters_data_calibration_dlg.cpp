/*
 * Runs the per-channel calibration page. The constructor wires each control to a handler,
 * OnInitDialog labels the page, and ShowValues lists the channels that report a sensor and loads
 * one. LoadChannel copies one channel's values from the virtual getters into the member fields,
 * the handlers edit those fields, and StoreChannel writes them back through the virtual setters.
 * The fields hold one channel at a time, so a channel change first stores the old channel through
 * UpdateParameters(0) and then loads the new one. The base getters return defaults and the base
 * setters do nothing, so a subclass must supply the real storage.
 */
#include "params/logger_parameters_data_calibration_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/control_utils.h"
#include "common/host_context.h"
#include "common/logger_type_table.h"
#include "common/permission_table.h"
#include "common/system_settings.h"
#include "common/text_checks.h"
#include "common/word_text.h"
#include "params/model/unit_files.h"
#include "params/model/unit_record.h"
#include "platform/bytes.h"
#include "platform/siblings/pelmorant_edit_transducer_type.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "resources/params_templates.h"
#include "store/channel_record.h"
#include "store/channel_settings.h"

namespace {
constexpr int kChannelList = 7060;
constexpr int kTypeList = 7365;
constexpr int kFactorEdit = 7063;
constexpr int kOffsetEdit = 7065;
constexpr int kReadingEdit = 7064;
constexpr int kMultiplierList = 7362;
constexpr int kSpareList = 7363;
constexpr int kAdvanced = 7313;
constexpr int kDisplayList = 7062;
constexpr int kMinMaxList = 7066;
constexpr int kStartList = 7067;
constexpr int kEndList = 7068;
// Enabled together only while the display mode is 4 to 7; kMinMaxControls is the wider set hidden
// outright when the logger has no min/max option.
constexpr int kMinMaxGroup[] = {7030, 7066, 7067, 7068, 7025, 7031, 7032};
constexpr int kMinMaxControls[] = {7029, 7030, 7025, 7031, 7032, 7062, 7066, 7067, 7068};
// Indexed by display mode 0 to 7 when LoadChannel fills the display list; kMinMaxTexts likewise
// covers min/max modes 0 to 3.
constexpr int kDisplayTexts[] = {677, 674, 675, 676, 710, 711, 712, 713};
constexpr int kMinMaxTexts[] = {714, 715, 716, 717};
// Factor and offset edits accept values within plus or minus this limit.
constexpr float kFactorLimit = 9999999.0f;
// Where a channel record keeps its scale and offset.
constexpr std::size_t kOffsetAt = 16;
// The analogue type keeps its offset here instead of at kOffsetAt, and EditTransducer picks the
// slot by type.
constexpr std::size_t kReferenceOffsetAt = 68;

std::string UnitName(const UnitEntry& unit) {
  return std::string(text::FieldText(unit.name, sizeof unit.name));
}

// A control missing from the template is skipped, not dereferenced.
void Show(ui::Window* page, int id, bool show) {
  if (ui::Window* w = page->GetDlgItem(id)) w->ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
}
}  // namespace

// The page template is registered inside the base initialiser through the comma operator, so it
// exists before the base page is built. The channel count comes from the logger type table.
CLoggerParametersDataCalibrationDlg::CLoggerParametersDataCalibrationDlg(std::uint8_t typeCode,
                                                                         int offsetOption, int minMaxOption,
                                                                         int typeChoiceOption,
                                                                         ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterParamsTemplates(), resources::kDataCalibrationPageTemplate),
                            parent),
      volumeUnit_(LoadMeterVolumeUnit()),
      offsetOption_(offsetOption),
      minMaxOption_(minMaxOption),
      typeChoiceOption_(typeChoiceOption),
      typeCode_(typeCode),
      channelCount_(FindLoggerType(typeCode).channels) {
  MapCommand(kChannelList, ui::CBN_SELCHANGE, [this] { OnChannelChanged(); });
  MapCommand(kTypeList, ui::CBN_SELCHANGE, [this] {
    // GetSelectedData gives -1 when nothing is selected; the type is then left unchanged, but the
    // layout is still redone.
    if (const auto t = ComboRef(this, kTypeList).GetSelectedData(); t != -1)
      type_ = static_cast<std::uint8_t>(t);
    LayOutByType();
  });
  MapCommand(kFactorEdit, ui::EN_KILLFOCUS, [this] { OnFactorTyped(false); });
  MapCommand(kOffsetEdit, ui::EN_KILLFOCUS, [this] { OnFactorTyped(true); });
  MapCommand(kReadingEdit, ui::EN_KILLFOCUS, [this] { OnMeterReadingTyped(); });
  MapCommand(kMultiplierList, ui::CBN_SELCHANGE, [this] { OnMultiplierChanged(); });
  // Only redraws, and does so only when the channel has a totaliser.
  MapCommand(kSpareList, ui::CBN_SELCHANGE, [this] {
    if (!totaliserPresent_) return;
    ShowCalibrationValues();
    ShowMeterReading();
  });
  MapCommand(kDisplayList, ui::CBN_SELCHANGE, [this] {
    const auto v = ComboRef(this, kDisplayList).GetSelectedData();
    if (v != -1 && ChannelInRange()) displayMode_ = static_cast<std::uint8_t>(v);
    EnableMinMaxGroup();
  });
  // One handler per window combo writes its selection into the matching member through a pointer
  // to member, guarded like the others against an unloaded channel.
  const std::pair<int, std::uint8_t CLoggerParametersDataCalibrationDlg::*> windowLists[] = {
      {kMinMaxList, &CLoggerParametersDataCalibrationDlg::minMaxMode_},
      {kStartList, &CLoggerParametersDataCalibrationDlg::windowStart_},
      {kEndList, &CLoggerParametersDataCalibrationDlg::windowEnd_}};
  for (const auto& [id, field] : windowLists) {
    MapCommand(id, ui::CBN_SELCHANGE, [this, id = id, field = field] {
      const auto v = ComboRef(this, id).GetSelectedData();
      if (v != -1 && ChannelInRange()) this->*field = static_cast<std::uint8_t>(v);
    });
  }
  MapClicked(kAdvanced, [this] { EditTransducer(); });
}

bool CLoggerParametersDataCalibrationDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  const std::pair<int, int> labels[] = {{7008, 170}, {7027, 171}, {7028, 234}, {7059, 280},
                                        {7029, 673}, {7030, 710}, {7025, 188}, {7031, 510},
                                        {7032, 511}, {7313, 885}, {7367, 1507}};
  for (const auto& [id, number] : labels) SetDlgItemText(id, WordText(number));
  // The heading text depends on whether the logger keeps min/max settings.
  SetDlgItemText(7026, WordText(minMaxOption_ ? 1271 : 1272));
  ShowValues();
  return true;
}

// Channels without a sensor are left out of the list. Each item shows the channel number from 1
// and carries the zero-based index as its data, which SelectByData and OnChannelChanged rely on.
void CLoggerParametersDataCalibrationDlg::ShowValues() {
  ComboRef channels(this, kChannelList);
  channels.Reset();
  int first = -1;
  for (int ch = 0; ch < channelCount_; ++ch) {
    if (HasChannelSensor(ch) != 1) continue;
    if (first < 0) first = ch;
    channels.AddItem(text::FormatChecked(WordText(126), ch + 1), ch, false);
  }
  // A channel already chosen stays selected on a refill. Otherwise the first sensor channel is
  // chosen, or 0 when none has a sensor.
  if (current_ < 0) current_ = first >= 0 ? first : 0;
  channels.SelectByData(current_);
  LoadChannel();
}

// Reads floatCapable_, so LoadChannel must set that first. A float-capable channel is not offered
// type 1, and for type codes 14 and 15 it is offered only type 2. The list can be changed only
// when the type-choice option or floatCapable_ is set.
void CLoggerParametersDataCalibrationDlg::FillTypeList() {
  ComboRef list(this, kTypeList);
  list.Reset();
  if (floatCapable_) {
    if (typeCode_ != 14 && typeCode_ != 15) list.AddItem(WordText(177), 0, false);
    list.AddItem(WordText(226), 2, false);
  } else {
    list.AddItem(WordText(177), 0, false);
    list.AddItem(WordText(224), 1, false);
    list.AddItem(WordText(226), 2, false);
  }
  list.SelectByData(type_);
  if (ui::ComboBox* combo = list.Combo()) combo->EnableWindow(typeChoiceOption_ != 0 || floatCapable_ != 0);
}

// Fills every field for the current channel before any control is drawn from them. The analogue
// pair is reset to 2000 and 0 so that a non-analogue channel never shows values left over from
// another channel.
void CLoggerParametersDataCalibrationDlg::LoadChannel() {
  const int ch = current_;
  GetChannelCalibration(ch, type_, factor_, offset_);
  GetMeterReading(ch, meterReading_, multiplierFlag_, multiplier_);
  totaliserPresent_ = GetChannelTotal(ch, displayFormat_, totaliserValue_, multiplier_);
  analogueFactor_ = 2000.0f;
  analogueOffset_ = 0.0f;
  floatCapable_ = 0;
  // Type 2 loads its own factor and offset pair. Type 3 is shown and edited as type 0 with
  // floatCapable_ set, and StoreChannel turns it back into 3.
  if (type_ == 2) {
    floatCapable_ = 1;
    GetChannelFloatCalibration(ch, analogueFactor_, analogueOffset_);
  } else if (type_ == 3) {
    floatCapable_ = 1;
    type_ = 0;
  }
  FillTypeList();
  // Without the offset option the offset is hidden and forced to 0, so 0 is what StoreChannel
  // writes.
  if (!offsetOption_) {
    Show(this, 7028, false);
    Show(this, kOffsetEdit, false);
    offset_ = 0.0f;
  }
  ShowCalibrationValues();
  ShowMeterReading();
  LayOutByType();
  // Each min/max list is rebuilt with the stored value preselected, and the start and end lists
  // offer whole hours 00:00:00 to 23:00:00.
  if (minMaxOption_) {
    GetMinMaxWindow(ch, minMaxMode_, windowStart_, windowEnd_);
    displayMode_ = GetDisplayMode(ch);
    ComboRef display(this, kDisplayList);
    display.Reset();
    for (int i = 0; i < 8; ++i) display.AddItem(WordText(kDisplayTexts[i]), i, i == displayMode_);
    ComboRef mode(this, kMinMaxList);
    mode.Reset();
    for (int i = 0; i < 4; ++i) mode.AddItem(WordText(kMinMaxTexts[i]), i, i == minMaxMode_);
    ComboRef start(this, kStartList);
    ComboRef end(this, kEndList);
    start.Reset();
    end.Reset();
    for (int hour = 0; hour < 24; ++hour) {
      start.AddItem(text::Format("%02d:00:00", hour), hour, hour == windowStart_);
      end.AddItem(text::Format("%02d:00:00", hour), hour, hour == windowEnd_);
    }
    EnableMinMaxGroup();
  } else {
    for (int id : kMinMaxControls) Show(this, id, false);
  }
}

void CLoggerParametersDataCalibrationDlg::EnableMinMaxGroup() {
  const bool on = displayMode_ >= 4 && displayMode_ <= 7;
  for (int id : kMinMaxGroup)
    if (ui::Window* w = GetDlgItem(id)) w->EnableWindow(on);
}

// Only type 1 shows the meter reading controls; the totaliser control also needs a channel that
// has a totaliser. Type 2 gets its own labels for factor, offset and the advanced button.
void CLoggerParametersDataCalibrationDlg::LayOutByType() {
  Show(this, kSpareList, false);
  if (type_ == 1) {
    SetDlgItemText(kAdvanced, WordText(885));
    for (int id : {kReadingEdit, 7059, kMultiplierList}) Show(this, id, true);
    Show(this, 7367, totaliserPresent_ != 0);
    SetDlgItemText(7058, WordText(233));
    SetDlgItemText(7028, WordText(234));
  } else {
    for (int id : {kReadingEdit, 7059, kMultiplierList, 7367}) Show(this, id, false);
    const bool analogue = type_ == 2;
    SetDlgItemText(7058, WordText(analogue ? 1502 : 233));
    SetDlgItemText(7028, WordText(analogue ? 1503 : 234));
    SetDlgItemText(kAdvanced, WordText(analogue ? 271 : 885));
  }
  ShowCalibrationValues();
}

// The analogue type shows its own pair, so switching type between 2 and the others switches which
// pair the edits show and edit.
void CLoggerParametersDataCalibrationDlg::ShowCalibrationValues() {
  const bool analogue = type_ == 2;
  SetDlgItemText(kFactorEdit, text::Format("%f", static_cast<double>(analogue ? analogueFactor_ : factor_)));
  SetDlgItemText(kOffsetEdit, text::Format("%f", static_cast<double>(analogue ? analogueOffset_ : offset_)));
}

// For example, format 0x52 gives 5 digits and 2 decimals: 123.456 prints as 123.46 and is padded
// to the 7 characters 0123.46. Format 0x40 with value 12345.6 prints as 12346 and is cut from the
// left to 2346.
std::string CLoggerParametersDataCalibrationDlg::TotaliserText(std::uint8_t format, float value) {
  const int digits = format >> 4;
  const int decimals = format & 0x0F;
  std::string out;
  if (decimals > 0) {
    out = text::Format("%.*f", decimals, static_cast<double>(value));
  } else {
    // In 64 bits: a totaliser above 2^31 still shows its own digits.
    const double rounded = std::trunc(static_cast<double>(value) + 0.5);
    // Beyond the range of long long the value shows as zeros rather than overflowing the
    // conversion.
    const bool fits = std::fabs(rounded) < 9.2e18;
    out = text::Format("%0*lld", digits, fits ? static_cast<long long>(rounded) : 0LL);
  }
  const std::size_t width = static_cast<std::size_t>(digits + decimals);
  if (out.size() > width) out.erase(0, out.size() - width);
  if (out.size() < width) out.insert(0, width - out.size(), '0');
  return out;
}

// Blanks are trimmed, then signs, from both ends. For example, " -123.45 " with separator '.'
// becomes 123.45: 3 characters before and 2 after, which gives 0x32. Without a separator, 1234
// gives 0x40. Counts above 15 wrap, because only four bits are kept.
std::uint8_t CLoggerParametersDataCalibrationDlg::FormatOfTypedReading(std::string typed, char separator) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const auto sign = [](char c) { return c == '+' || c == '-'; };
  while (!typed.empty() && blank(typed.front())) typed.erase(0, 1);
  while (!typed.empty() && blank(typed.back())) typed.pop_back();
  while (!typed.empty() && sign(typed.front())) typed.erase(0, 1);
  while (!typed.empty() && sign(typed.back())) typed.pop_back();
  const std::size_t at = typed.rfind(separator);
  const std::size_t before = at == std::string::npos ? typed.size() : at;
  const std::size_t after = at == std::string::npos ? 0 : typed.size() - at - 1;
  return static_cast<std::uint8_t>(((before & 0x0F) << 4) | (after & 0x0F));
}

void CLoggerParametersDataCalibrationDlg::ShowMeterReading() {
  ComboRef list(this, kMultiplierList);
  list.Reset();
  std::string shown;
  if (totaliserPresent_) {
    shown = TotaliserText(displayFormat_, totaliserValue_);
    // A stored multiplier outside 0 to 4 is shown as 3.
    if (multiplier_ > 4) multiplier_ = 3;
    if (ui::ComboBox* combo = list.Combo()) {
      // Each entry is inserted at the top, so the list runs from x10000 (data 4) down to x1 (data
      // 0).
      for (int data = 0; data <= 4; ++data) {
        const int at = combo->InsertString(0, "x1" + std::string(static_cast<std::size_t>(data), '0'));
        combo->SetItemData(at, data);
      }
    }
    list.SelectByData(multiplier_);
  } else {
    // Without a totaliser the stored reading is scaled by the volume unit, and the list holds only
    // the unit's name.
    shown = text::Format("%.4f",
                         ScaleByDecimalFactor(meterReading_ * 10.0, volumeUnit_.factor, volumeUnit_.offset));
    list.AddItem(UnitName(volumeUnit_), 0, true);
  }
  SetDlgItemText(kReadingEdit, shown);
  if (type_ != 1) {
    for (int id : {7059, kReadingEdit, kMultiplierList}) Show(this, id, false);
  }
}

void CLoggerParametersDataCalibrationDlg::OnMeterReadingTyped() {
  if (!ChannelInRange()) return;
  auto* edit = Item<ui::Edit>(kReadingEdit);
  if (!edit) return;
  // At most 30 typed characters are kept for the error text and the format.
  const std::string typed = edit->GetWindowText().substr(0, 30);
  float lowest = 0.0f;
  float highest = 0.0f;
  float value = 0.0f;
  if (totaliserPresent_) {
    lowest = static_cast<float>(-kTotaliserLimit);
    highest = static_cast<float>(kTotaliserLimit);
    value = totaliserValue_;
  } else {
    // The bounds are the scaled plus and minus kReadingLimit, put in order so that lowest is never
    // above highest, whichever way the unit's scaling maps them.
    const double a = ScaleByDecimalFactor(-kReadingLimit, volumeUnit_.factor, volumeUnit_.offset);
    const double b = ScaleByDecimalFactor(kReadingLimit, volumeUnit_.factor, volumeUnit_.offset);
    lowest = static_cast<float>(std::min(a, b));
    highest = static_cast<float>(std::max(a, b));
    value = static_cast<float>(
        ScaleByDecimalFactor(meterReading_ * 10.0, volumeUnit_.factor, volumeUnit_.offset));
  }
  const std::string label = WordText(280);
  const std::string detail = WordText(548);
  // On a rejected value the edit is redrawn from the fields, so the typed text is discarded.
  if (!ValidateFloatEdit(edit, highest, lowest, true, true, value, detail.c_str(), label.c_str())) {
    ShowMeterReading();
    return;
  }
  double reading = 0.0;
  if (totaliserPresent_) {
    // For example, multiplier 3 and typed 250 give 1000 × 25 = 25000 before truncation.
    reading = std::pow(10.0, multiplier_) * (static_cast<double>(value) * 0.1);
  } else {
    const double factor = volumeUnit_.factor != 0.0f ? volumeUnit_.factor : 1.0;
    // The typed value is unscaled by the volume unit; a factor of 0 counts as 1. For example,
    // factor 1, offset 0 and 123.4 give 12.34 + 0.5, which truncates to 12.
    reading = (static_cast<double>(value) - volumeUnit_.offset) / factor * 0.1 + 0.5;
  }
  reading = std::trunc(reading);
  // Within the limits a reading times its multiplier can still pass 32 bits.
  if (reading < std::numeric_limits<std::int32_t>::min() ||
      reading > std::numeric_limits<std::int32_t>::max()) {
    ShowErrorBox(this, text::EscapePercent(label) + "\n\n" + detail, typed, static_cast<double>(lowest),
                 static_cast<double>(highest));
    ShowMeterReading();
    return;
  }
  meterReading_ = static_cast<std::int32_t>(reading);
  // Only a totaliser takes its display format from how the reading was typed, in the locale's
  // decimal separator.
  if (totaliserPresent_) displayFormat_ = FormatOfTypedReading(typed, GetDecimalSeparator());
  totaliserValue_ = value;
  // Both setters run at once, so the reading is stored before StoreChannel runs.
  SetMeterReading(current_, meterReading_, multiplier_);
  SetChannelTotaliser(current_, displayFormat_, totaliserValue_, multiplier_);
}

// Edits whichever pair the current type shows. After validation the edit is always rewritten from
// the field, so invalid text does not stay.
void CLoggerParametersDataCalibrationDlg::OnFactorTyped(bool isOffset) {
  const bool analogue = type_ == 2;
  float& target = isOffset ? (analogue ? analogueOffset_ : offset_) : (analogue ? analogueFactor_ : factor_);
  const std::string label = GetDlgItemText(isOffset ? 7028 : 7058);
  const std::string detail = WordText(548);
  ValidateFloatEdit(Item<ui::Edit>(isOffset ? kOffsetEdit : kFactorEdit), kFactorLimit, -kFactorLimit,
                    isOffset, true, target, detail.c_str(), label.c_str());
  ShowCalibrationValues();
}

void CLoggerParametersDataCalibrationDlg::OnMultiplierChanged() {
  // Without a multiplier flag or a totaliser the choice is ignored.
  if (!multiplierFlag_ && !totaliserPresent_) return;
  const auto v = ComboRef(this, kMultiplierList).GetSelectedData();
  if (v != -1) multiplier_ = static_cast<std::uint8_t>(v);
  ShowMeterReading();
}

// The old channel's fields are stored before current_ changes; otherwise they would be overwritten
// by LoadChannel and lost.
void CLoggerParametersDataCalibrationDlg::OnChannelChanged() {
  const auto next = ComboRef(this, kChannelList).GetSelectedData();
  if (next == -1) return;
  UpdateParameters(0);
  current_ = static_cast<int>(next);
  LoadChannel();
}

// Builds a zeroed channel record holding only a transducer kind (3 for type 2, 0 for type 1, 2 for
// the rest), the scale and the offset. It passes the record to the external editor and reads back
// the scale and offset only when the editor returns true.
void CLoggerParametersDataCalibrationDlg::EditTransducer() {
  std::uint8_t record[kChannelRecordSize] = {};
  const bool analogue = type_ == 2;
  record[channel_record::kTransducerKind] = analogue ? 3 : type_ == 1 ? 0 : 2;
  const std::size_t offsetAt = analogue ? kReferenceOffsetAt : kOffsetAt;
  bytes::PutF32(record + channel_record::kScale, analogue ? analogueFactor_ : factor_);
  bytes::PutF32(record + offsetAt, analogue ? analogueOffset_ : offset_);
  CChannelSettings settings(ChannelRecordSpan(record, kChannelRecordSize), nullptr, nullptr);
  const CPermissionTable* rights = GetCallPermissions();
  const TransducerEditRecords records{settings.current(), settings.transducer(), settings.typeEntry()};
  if (!PelmorantDLLEditTransducerType(this, GetHostContext(), rights ? rights->GetTable() : nullptr,
                                      GetSystemSettings(), records)) {
    return;
  }
  const std::uint8_t* edited = settings.current().data();
  const float scale = bytes::F32(edited + channel_record::kScale);
  const float offset = bytes::F32(edited + offsetAt);
  if (analogue) {
    analogueFactor_ = scale;
    analogueOffset_ = offset;
  } else {
    factor_ = scale;
    offset_ = offset;
  }
  ShowCalibrationValues();
}

// Totaliser values are written only for a channel that has one. The type is stored as 3 again when
// a float-capable channel is left at type 0, and the analogue pair is written only for type 2.
void CLoggerParametersDataCalibrationDlg::StoreChannel() {
  const int ch = current_;
  SetMeterReading(ch, meterReading_, multiplier_);
  if (totaliserPresent_) SetChannelTotaliser(ch, displayFormat_, totaliserValue_, multiplier_);
  if (floatCapable_ && type_ == 0) type_ = 3;
  SetChannelCalibration(ch, type_, factor_, offset_);
  if (type_ == 2) SetChannelFloatCalibration(ch, analogueFactor_, analogueOffset_);
  if (minMaxOption_) {
    SetDisplayMode(ch, displayMode_);
    SetMinMaxWindow(ch, minMaxMode_, windowStart_, windowEnd_);
  }
}

// A check always passes; a store is skipped until a channel has been loaded.
int CLoggerParametersDataCalibrationDlg::UpdateParameters(int checkOnly) {
  if (checkOnly) return 1;
  if (current_ >= 0) StoreChannel();
  return 1;
}
