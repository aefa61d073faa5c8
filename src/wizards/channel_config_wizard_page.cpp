/*
 * Builds a wizard page that sets up one logger channel: the enabled check, the transducer kind and
 * its property list, the second choice, units per pulse, record mode and, for pulse inputs, the
 * meter reading. The choices live in a by-value setup record, and the transducer data lives in a
 * working CChannelSettings copy. OnInitDialog fills every combo from these two, then calls the
 * subclass hooks ApplyVariantControls, GetUnitsEntry, FillSecondChoice and UpdateUnitsEnabling to
 * hide, disable or supply entries, and calls ApplyEnabling last. Each change handler updates the
 * setup record or working copy and rewrites the channel's wizard summary line. The session's
 * channel, transducer and name buffers are written only after the transducer editor reports a
 * confirmed edit.
 */
#include "wizards/channel_config_wizard_page.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/control_utils.h"
#include "common/host_context.h"
#include "common/permission_table.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "params/model/channel_scaling.h"
#include "params/model/unit_files.h"
#include "platform/bytes.h"
#include "platform/siblings/pelmorant_edit_transducer_type.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "resources/channel_page_templates.h"
#include "store/channel_record.h"
#include "store/channel_settings.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

// Word text numbers indexed by transducer kind 0 to 6; FillKindCombo and WriteSummaryLine index it
// directly with the kind.
constexpr int kKindTexts[] = {224, 225, 223, 226, 247, 270, 276};
// Summary line image for a channel that is enabled and has a kind in range; the next constant is
// the image for every other case.
constexpr int kEnabledImage = 23;
constexpr int kDisabledImage = 105;
// Word text formatted with the 1-based channel number to label the channel's summary line.
constexpr int kChannelLine = 321;
constexpr int kReadingLabel = 280;
constexpr int kNumberDetail = 548;

// Runs inside the base-class initializer, so the page templates are registered before ui::Dialog
// receives the template id.
int Registered(int templateId) {
  resources::RegisterChannelPageTemplates();
  return templateId;
}

// Bounded by the size of the name array, so a name that fills the array is still read safely.
std::string UnitName(const UnitEntry& unit) {
  return std::string(text::FieldText(unit.name, sizeof unit.name));
}

// A text field of the channel record, read no further than the record.
std::string RecordText(const std::uint8_t* record, std::size_t at) {
  // The length limit is the number of bytes left after the offset, so a field near the end of the
  // record can read only the remaining bytes.
  return std::string(text::FieldText(reinterpret_cast<const char*>(record + at), kChannelRecordSize - at));
}

// One property-list row: the word text of its label, a byte offset into the working channel
// record, and whether the value there is text or a 4-byte float.
struct PropertyRow {
  int label;
  std::size_t at;
  bool isText;
};

// The rows of the property list by transducer kind, before the calibration pair.
std::vector<PropertyRow> RowsOfKind(int kind) {
  // Offsets are byte positions in the working record. An unknown kind gives no rows, so the list
  // shows only the type name and the calibration pair.
  switch (kind) {
    case 0:
      return {{272, 20, true}, {233, 12, false}, {234, 16, false}};
    case 1:
      return {{272, 38, true},  {238, 14, false}, {239, 18, false}, {246, 34, false},
              {240, 22, false}, {241, 26, false}, {242, 30, false}};
    case 2:
      return {{272, 20, true}, {251, 12, false}, {234, 16, false}};
    case 3:
      return {{272, 16, true}, {229, 12, false}};
    case 4:
      return {{272, 16, true}, {249, 12, false}};
    case 5:
    case 6:
      return {{272, 20, true}, {278, 12, false}, {279, 16, false}};
    default:
      return {};
  }
}

}  // namespace

// A negative index or one past the end gives false and leaves units and textNumber untouched; that
// false ends the FillUnitsCombo loop.
bool ChannelUnitsEntry(std::span<const ChannelUnitsItem> items, int index, int& units, int& textNumber) {
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return false;
  units = items[static_cast<std::size_t>(index)].units;
  textNumber = items[static_cast<std::size_t>(index)].textNumber;
  return true;
}

// Uses the default page template; subclasses with another layout call the protected constructor.
CChannelConfigWizardPage::CChannelConfigWizardPage(CWizardFrameDlg* wizard, int step, const ChannelSetupRecord& setup,
                                                   int channel, std::uint8_t* channelRecord, std::uint8_t* transducer,
                                                   std::uint8_t* name, int readOnly, ui::Window* parent)
    : CChannelConfigWizardPage(resources::kChannelConfigPageTemplate, wizard, step, setup, channel, channelRecord,
                               transducer, name, readOnly, parent) {}

CChannelConfigWizardPage::CChannelConfigWizardPage(int templateId, CWizardFrameDlg* wizard, int step,
                                                   const ChannelSetupRecord& setup, int channel,
                                                   std::uint8_t* channelRecord, std::uint8_t* transducer,
                                                   std::uint8_t* name, int readOnly, ui::Window* parent)
    : ui::Dialog(Registered(templateId), parent),
      wizard_(wizard),
      step_(step),
      channel_(channel),
      readOnly_(readOnly),
      setup_(setup),
      channelRecord_(channelRecord),
      transducer_(transducer),
      name_(name),
      volumeUnit_(LoadMeterVolumeUnit()) {
  // The working copy starts from a copy: making it normalises the record,
  // and the session's record changes only when an edit is confirmed.
  std::uint8_t record[kChannelRecordSize] = {};
  // With no session record, the working copy starts from an all-zero buffer.
  if (channelRecord_) std::memcpy(record, channelRecord_, kChannelRecordSize);
  working_ = std::make_unique<CChannelSettings>(ChannelRecordSpan(record, kChannelRecordSize), transducer_, name_);
  // Only the handlers that depend on no child control are mapped here; Configure and the list
  // double-click are mapped in OnInitDialog.
  MapClicked(kEnabledCheck, [this] { OnEnabledClicked(); });
  MapCommand(kRecordModeCombo, ui::CBN_SELCHANGE, [this] { OnRecordModeChosen(); });
  MapCommand(kUnitsCombo, ui::CBN_SELCHANGE, [this] { OnUnitsChosen(); });
  MapCommand(kSecondChoiceCombo, ui::CBN_SELCHANGE, [this] { OnSecondChoiceChosen(); });
  MapCommand(kKindCombo, ui::CBN_SELCHANGE, [this] { OnKindChosen(); });
  // The meter reading is checked when the edit loses focus, not on each keystroke.
  MapCommand(kMeterEdit, ui::EN_KILLFOCUS, [this] { OnMeterReadingTyped(); });
}

CChannelConfigWizardPage::~CChannelConfigWizardPage() = default;

// A missing control is skipped, so variant pages can share these calls on templates that lack some
// controls.
void CChannelConfigWizardPage::Enable(int id, bool enable) {
  if (ui::Window* w = GetDlgItem(id)) w->EnableWindow(enable);
}

void CChannelConfigWizardPage::Show(int id, bool show) {
  if (ui::Window* w = GetDlgItem(id)) w->ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
}

// The kind comes from the working record, not the setup record, so it follows OnKindChosen and
// transducer edits at once.
int CChannelConfigWizardPage::WorkingKind() const {
  return working_->current()[channel_record::kTransducerKind];
}

bool CChannelConfigWizardPage::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  // Both paths refill the property list after the editor returns, whether or not the edit was
  // confirmed.
  MapClicked(kConfigure, [this] {
    EditTransducer();
    FillPropertyList();
  });
  MapNotify(kPropertyList, ui::NM_DBLCLK, [this](const ui::Notify&, std::intptr_t&) {
    EditTransducer();
    FillPropertyList();
  });
  SetDlgItemText(kTransducerGroup, WordText(635));
  SetDlgItemText(kConfigure, WordText(271));
  SetDlgItemText(kEnabledCheck, WordText(318));
  SetDlgItemText(kMeterLabel, WordText(kReadingLabel));
  CheckDlgButton(kEnabledCheck, setup_.enabled ? 1 : 0);
  ShowMeterReading();
  SetDlgItemText(kUnitName, UnitName(volumeUnit_));
  // For non-pulse inputs the pulse combos stay disabled and the meter controls stay hidden.
  // ApplyEnabling touches these controls only for input class 1, so it does not undo this.
  if (setup_.inputClass != 1) {
    for (int id : {kRecordModeCombo, kSecondChoiceCombo, kUnitsCombo}) Enable(id, false);
    for (int id : {kMeterLabel, kMeterEdit, kUnitName}) Show(id, false);
  }
  FillRecordModeCombo();
  FillUnitsCombo();
  FillSecondChoice();
  FillKindCombo();
  // Column widths are 6/12 and 5/12 of the client width. For example, 240 pixels gives 120 and
  // 100, with one twelfth left spare.
  if (auto* list = Item<ui::ListView>(kPropertyList)) {
    const int width = list->GetClientRect().Width();
    list->InsertColumn(0, "", ui::LVCFMT_LEFT, width * 6 / 12);
    list->InsertColumn(1, "", ui::LVCFMT_LEFT, width * 5 / 12);
  }
  FillPropertyList();
  // Runs after every combo is filled, so the hook acts on populated controls. The read-only and
  // enabling steps below run later and can still change what it set.
  ApplyVariantControls();
  WriteSummaryLine();
  if (!showRecordMode_) Show(kRecordModeCombo, false);
  if (readOnly_)
    for (int id : {kRecordModeCombo, kSecondChoiceCombo, kUnitsCombo}) Enable(id, false);
  ApplyEnabling();
  return true;
}

// The item data is 0 for the first entry and 1 for the other; a nonzero secondChoice selects the
// second entry.
void CChannelConfigWizardPage::FillSecondChoiceItems(int secondText) {
  ComboRef combo(this, kSecondChoiceCombo);
  combo.Reset();
  combo.AddItem(WordText(196), 0, setup_.secondChoice == 0);
  combo.AddItem(WordText(secondText), 1, setup_.secondChoice != 0);
}

// The LogMode override passes another text and does not call UpdateUnitsEnabling.
void CChannelConfigWizardPage::FillSecondChoice() {
  FillSecondChoiceItems(203);
  UpdateUnitsEnabling();
}

// Combo entries map to stored values out of order: entry 0 holds recordMode 1, entry 1 holds 2 and
// entry 2 holds 0. OnRecordModeChosen reverses this mapping.
void CChannelConfigWizardPage::FillRecordModeCombo() {
  ComboRef combo(this, kRecordModeCombo);
  combo.Reset();
  combo.AddItem(WordText(362), 0, setup_.recordMode == 1);
  combo.AddItem(WordText(363), 1, setup_.recordMode == 2);
  combo.AddItem(WordText(364), 2, setup_.recordMode == 0);
}

// Adds entries until the hook returns false. The base hook returns false at once and leaves the
// combo empty, and a unitsPerPulse missing from the list selects nothing.
void CChannelConfigWizardPage::FillUnitsCombo() {
  ComboRef combo(this, kUnitsCombo);
  combo.Reset();
  int units = 0;
  int textNumber = 0;
  for (int i = 0; GetUnitsEntry(i, units, textNumber); ++i)
    combo.AddItem(WordText(textNumber), units, units == setup_.unitsPerPulse);
}

void CChannelConfigWizardPage::FillKindCombo() {
  ComboRef combo(this, kKindCombo);
  combo.Reset();
  // Input class 1 or 4 and above offers kinds 0 to 1; every other class offers kinds 2 to 6. A
  // working kind outside the offered range leaves no entry selected.
  const bool pulse = setup_.inputClass == 1 || setup_.inputClass >= 4;
  const int first = pulse ? 0 : 2;
  const int last = pulse ? 1 : 6;
  for (int kind = first; kind <= last; ++kind)
    combo.AddItem(WordText(kKindTexts[kind]), kind, kind == WorkingKind());
}

// Converts the item data back to the stored mode (0→1, 1→2, 2→0) and warns for the first two. Any
// other value, such as no selection, leaves the mode and summary unchanged.
void CChannelConfigWizardPage::OnRecordModeChosen() {
  const auto data = ComboRef(this, kRecordModeCombo).GetSelectedData();
  if (data == 0) {
    setup_.recordMode = 1;
    ui::MessageBox(this, WordText(365), WordText(362), ui::MB_OK | ui::MB_ICONWARNING);
  } else if (data == 1) {
    setup_.recordMode = 2;
    ui::MessageBox(this, WordText(366), WordText(363), ui::MB_OK | ui::MB_ICONWARNING);
  } else if (data == 2) {
    setup_.recordMode = 0;
  } else {
    return;
  }
  WriteSummaryLine();
}

void CChannelConfigWizardPage::OnUnitsChosen() {
  const auto data = ComboRef(this, kUnitsCombo).GetSelectedData();
  // -1 means the combo has no selection.
  if (data == -1) return;
  setup_.unitsPerPulse = static_cast<std::int32_t>(data);
  WriteSummaryLine();
}

void CChannelConfigWizardPage::OnSecondChoiceChosen() {
  const auto data = ComboRef(this, kSecondChoiceCombo).GetSelectedData();
  if (data == -1) return;
  // Any value other than 1 stores 0.
  setup_.secondChoice = data == 1 ? 1 : 0;
  UpdateUnitsEnabling();
  WriteSummaryLine();
}

// Changes the kind only in the working copy; the session buffers are not written here.
void CChannelConfigWizardPage::OnKindChosen() {
  const auto kind = ComboRef(this, kKindCombo).GetSelectedData();
  if (kind == -1) return;
  working_->SetSensorType(static_cast<int>(kind));
  FillPropertyList();
  WriteSummaryLine();
}

void CChannelConfigWizardPage::OnEnabledClicked() {
  setup_.enabled = IsDlgButtonChecked(kEnabledCheck) ? 1 : 0;
  ApplyEnabling();
  WriteSummaryLine();
}

// The transducer controls follow the enabled flag for every input class; the meter and pulse
// combos follow it only for input class 1.
void CChannelConfigWizardPage::ApplyEnabling() {
  const bool on = setup_.enabled != 0;
  for (int id : {kPropertyList, kKindCombo, kTransducerGroup, kConfigure}) Enable(id, on);
  if (setup_.inputClass == 1)
    for (int id : {kMeterLabel, kMeterEdit, kUnitName, kRecordModeCombo, kSecondChoiceCombo, kUnitsCombo})
      Enable(id, on);
}

// Trims the step's old summary lines and adds one new line. For example, channel_ 0 is labelled
// with the number 1. An enabled channel with a kind in range shows the kind's text and the enabled
// image; otherwise the line has an empty value and the disabled image.
void CChannelConfigWizardPage::WriteSummaryLine() {
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  const std::string label = text::FormatChecked(WordText(kChannelLine), channel_ + 1);
  const int kind = WorkingKind();
  if (setup_.enabled && kind >= 0 && kind <= channel_record::kHighestKind)
    wizard_->AddSummaryLine(step_, label, WordText(kKindTexts[kind]), kEnabledImage);
  else
    wizard_->AddSummaryLine(step_, label, "", kDisabledImage);
}

void CChannelConfigWizardPage::FillPropertyList() {
  auto* list = Item<ui::ListView>(kPropertyList);
  if (!list) return;
  // Redraw stays off while the rows are rebuilt, so the list shows no partial state.
  list->SetRedraw(false);
  list->DeleteAllItems();
  const std::uint8_t* record = working_->current().data();
  const auto add = [list](int label, const std::string& value) {
    const int row = list->InsertItem(list->GetItemCount(), WordText(label));
    list->SetItemText(row, 1, value);
  };
  // The first row is always the type name from the type entry, bounded by its name size.
  add(255, std::string(text::FieldText(reinterpret_cast<const char*>(working_->typeEntry().data()),
                                       channel_type_entry::kNameSize)));
  for (const PropertyRow& row : RowsOfKind(WorkingKind()))
    add(row.label, row.isText ? RecordText(record, row.at)
                              : text::Format("%f", static_cast<double>(bytes::F32(record + row.at))));
  // The calibration factor and offset rows come last, whatever the kind.
  add(273, text::Format("%f", static_cast<double>(bytes::F32(record + channel_record::kCalibrationFactor))));
  add(274, text::Format("%f", static_cast<double>(bytes::F32(record + channel_record::kCalibrationOffset))));
  list->SetRedraw(true);
}

void CChannelConfigWizardPage::ShowMeterReading() {
  // The stored reading is multiplied by ten before unit scaling; meterShown_ keeps the shown value
  // so OnMeterReadingTyped can tell whether the user changed it.
  meterShown_ = ScaleByDecimalFactor(setup_.meterReading * 10.0, volumeUnit_.factor, volumeUnit_.offset);
  SetDlgItemText(kMeterEdit, text::Format("%.4f", meterShown_));
}

bool CChannelConfigWizardPage::FitsReading(double reading, const std::string& typed, double lowest, double highest) {
  // Accepts only a finite value within the signed 32-bit range; anything else shows the page's
  // error box and returns false.
  if (std::isfinite(reading) && reading >= std::numeric_limits<std::int32_t>::min() &&
      reading <= std::numeric_limits<std::int32_t>::max())
    return true;
  // The label is escaped for percent signs before it joins the error text.
  ShowErrorBox(this, text::EscapePercent(WordText(kReadingLabel)) + "\n\n" + WordText(kNumberDetail), typed, lowest,
               highest);
  return false;
}

void CChannelConfigWizardPage::OnMeterReadingTyped() {
  auto* edit = Item<ui::Edit>(kMeterEdit);
  if (!edit) return;
  const std::string typed = edit->GetWindowText();
  // Both ends of the accepted range are found by scaling ±kReadingLimit into the meter's unit.
  // Taking min and max keeps the order right if scaling swaps the signs.
  const float a = ScaleValue(static_cast<float>(-kReadingLimit), volumeUnit_.factor, volumeUnit_.offset);
  const float b = ScaleValue(static_cast<float>(kReadingLimit), volumeUnit_.factor, volumeUnit_.offset);
  const float lowest = std::min(a, b);
  const float highest = std::max(a, b);
  // Held as a float so it compares like for like with the float the validator writes.
  const float before = static_cast<float>(meterShown_);
  float value = before;
  const std::string label = WordText(kReadingLabel);
  const std::string detail = WordText(kNumberDetail);
  if (!ValidateFloatEdit(edit, highest, lowest, true, true, value, detail.c_str(), label.c_str())) return;
  // An unchanged value returns here, so simply leaving the edit does not round the stored reading
  // again.
  if (value == before) return;
  // Near the upper limit the count passes what the logger's 32 bits hold.
  const double reading =
      std::trunc(static_cast<double>(UnscaleValue(value, volumeUnit_.factor, volumeUnit_.offset)) * 0.1 + 0.5);
  if (!FitsReading(reading, typed, lowest, highest)) {
    // On failure the edit is reset to the stored reading.
    ShowMeterReading();
    return;
  }
  setup_.meterReading = static_cast<std::int32_t>(reading);
  // Redisplays the rounded reading at four decimals, which may differ from the typed text.
  ShowMeterReading();
}

bool CChannelConfigWizardPage::EditTransducer() {
  // With no permission table the editor receives null. It edits the working copy's record,
  // transducer and type entry.
  const CPermissionTable* rights = GetCallPermissions();
  const TransducerEditRecords records{working_->current(), working_->transducer(), working_->typeEntry()};
  if (!PelmorantDLLEditTransducerType(this, GetHostContext(), rights ? rights->GetTable() : nullptr,
                                      GetSystemSettings(), records))
    return false;
  // Runs only after a confirmed edit; a cancelled edit leaves the session buffers as they were.
  CopyWorkingToSession();
  return true;
}

void CChannelConfigWizardPage::CopyWorkingToSession() {
  // Each session buffer is skipped when null and is otherwise overwritten with the fixed size of
  // its record.
  if (channelRecord_) std::memcpy(channelRecord_, working_->current().data(), kChannelRecordSize);
  if (transducer_) std::memcpy(transducer_, working_->transducer().data(), kTransducerBlockSize);
  if (name_) std::memcpy(name_, working_->typeEntry().data(), kChannelTypeEntrySize);
}

CChannelConfigPulseWizardPage::CChannelConfigPulseWizardPage(CWizardFrameDlg* wizard, int step,
                                                             const ChannelSetupRecord& setup, int channel,
                                                             std::uint8_t* channelRecord, std::uint8_t* transducer,
                                                             std::uint8_t* name, int variantFlag, int readOnly,
                                                             ui::Window* parent)
    : CChannelConfigWizardPage(wizard, step, setup, channel, channelRecord, transducer, name, readOnly, parent) {
  // Set in the body because the flag is a base-class member.
  variantFlag_ = variantFlag;
}

// The record mode combo is always hidden. Without the variant flag, the second choice and units
// combos are also disabled.
void CChannelConfigPulseWizardPage::ApplyVariantControls() {
  Enable(kRecordModeCombo, false);
  Show(kRecordModeCombo, false);
  if (!variantFlag_) {
    Enable(kSecondChoiceCombo, false);
    Enable(kUnitsCombo, false);
  }
}

bool CChannelConfigPulseWizardPage::GetUnitsEntry(int index, int& units, int& textNumber) {
  // Offers the three-entry pulse list.
  return ChannelUnitsEntry(kPulseUnits, index, units, textNumber);
}

void CChannelConfigPulseWizardPage::UpdateUnitsEnabling() {
  // For non-pulse inputs, the units combo is enabled only while the second choice is set.
  // ApplyEnabling controls it for input class 1.
  if (setup_.inputClass != 1) Enable(kUnitsCombo, setup_.secondChoice != 0);
}

CChannelConfigUnitsWizardPage::CChannelConfigUnitsWizardPage(CWizardFrameDlg* wizard, int step,
                                                             const ChannelSetupRecord& setup, int channel,
                                                             std::uint8_t* channelRecord, std::uint8_t* transducer,
                                                             std::uint8_t* name, int readOnly, ui::Window* parent)
    : CChannelConfigWizardPage(wizard, step, setup, channel, channelRecord, transducer, name, readOnly, parent) {
  // Makes OnInitDialog hide the record mode combo.
  showRecordMode_ = 0;
}

bool CChannelConfigUnitsWizardPage::GetUnitsEntry(int index, int& units, int& textNumber) {
  // Offers the six-entry list that ends at 100.
  return ChannelUnitsEntry(kLogCodeUnits, index, units, textNumber);
}

void CChannelConfigPulse32WizardPage::ApplyVariantControls() {
  // Keeps the pulse layout and also disables the enabled check, so this page cannot change whether
  // the channel is enabled.
  CChannelConfigPulseWizardPage::ApplyVariantControls();
  Enable(kEnabledCheck, false);
}

bool CChannelConfigPulse32WizardPage::GetUnitsEntry(int index, int& units, int& textNumber) {
  // Offers the six-entry list that ends at 32.
  return ChannelUnitsEntry(kPulse32Units, index, units, textNumber);
}

void CChannelConfigLogModeWizardPage::FillSecondChoice() {
  // Uses another text for the second entry and leaves the units combo's enabling alone.
  FillSecondChoiceItems(303);
}

// Leaves only the second choice visible among the combos. The read-only and ApplyEnabling steps
// run after this and can still disable it.
void CChannelConfigLogModeWizardPage::ApplyVariantControls() {
  Enable(kRecordModeCombo, false);
  Enable(kUnitsCombo, false);
  Enable(kSecondChoiceCombo, true);
  Show(kRecordModeCombo, false);
  Show(kUnitsCombo, false);
}

CChannelConfigPlainWizardPage::CChannelConfigPlainWizardPage(CWizardFrameDlg* wizard, int step,
                                                             const ChannelSetupRecord& setup, int channel,
                                                             std::uint8_t* channelRecord, std::uint8_t* transducer,
                                                             std::uint8_t* name, int readOnly, ui::Window* parent)
    : CChannelConfigWizardPage(wizard, step, setup, channel, channelRecord, transducer, name, readOnly, parent) {
  // Hides the record mode combo; everything else is the base page.
  showRecordMode_ = 0;
}
