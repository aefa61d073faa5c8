/*
 * Edits the action and connection settings of a logger download job. The main dialog works on a
 * copy of the caller's job and fills the logger type, connection method, baud and port combos. It
 * holds up to three tabbed child pages (downloads, operations, signal), each with its own copy of
 * the job. Choosing a type, method or location refreshes the number fields, baud and port, then
 * calls UpdateForLoggerType on each created page. That call narrows the allowed action codes by
 * type tables and call rights, then settles and re-checks the page's radios. On OK, the dialog's
 * job is copied back to the caller and then only the current tab's page writes its action fields.
 */
#include "comms_dialogs/download_options_dlg.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "common/control_utils.h"
#include "common/host_context.h"
#include "common/logger_type_lists.h"
#include "common/logger_type_table.h"
#include "common/permission_table.h"
#include "common/port_choice.h"
#include "common/system_settings.h"
#include "common/text_checks.h"
#include "common/word_table.h"
#include "common/word_text.h"
#include "params/model/job_from_location.h"
#include "params/model/logger_session.h"
#include "params/model/parameter_files.h"
#include "platform/siblings/location_power_windows.h"
#include "platform/siblings/location_select.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/tab_control.h"
#include "resources/download_options_templates.h"
#include "store/type_set.h"

namespace {

// Rights of group 2 that these pages consult.
constexpr int kRightsGroup = 2;
constexpr int kRightDownloads = 2;
constexpr int kRightOperations = 4;
constexpr int kRightSignal = 5;
constexpr int kRightInstantValues = 6;
constexpr int kRightCalibration = 7;
constexpr int kRightZero = 8;
constexpr int kRightCalibrationCheck = 9;

// Folds action codes into a bit set at compile time, so the type tables below are constants.
constexpr ActionCodeSet Codes(std::initializer_list<int> codes) {
  ActionCodeSet set = 0;
  for (int c : codes) set |= ActionBit(c);
  return set;
}

// A row of a page's table: the types it names and what they get.
struct TypeRow {
  TypeSet types;
  ActionCodeSet codes;
  bool daysEdit = false;
};

// Codes 0..4 are the five radios of the downloads page.
constexpr ActionCodeSet kAllDownloads = Codes({0, 1, 2, 3, 4});

// Types named in no row get all five download codes. Only the first two rows show the days edit
// instead of the hours list.
constexpr TypeRow kActionRows[] = {
    {{10, {12, 15}, 56, {58, 62}, {65, 69}, 72}, kAllDownloads, true},
    {{63}, kAllDownloads, true},
    {{55, 64, {160, 168}}, Codes({1})},
    {{73}, Codes({0, 1})},
    {{79, 83}, Codes({0, 4})},
    {{{144, 147}, 255}, Codes({0, 1})},
    {{{7, 9}, 11, 48, 49, 53, 57, 71, 75, 77, 81, 82, 84}, Codes({0, 1, 4})},
};

// A type in no row gets no operation codes, which leaves the page with nothing to apply.
constexpr TypeRow kOperationRows[] = {
    {{10, {61, 63}}, Codes({7, 8, 9})},
    {{11, 58, 59, 66, 67, 69, 72, 81, 82}, Codes({6, 7, 8, 9})},
    {{{12, 15}, 84}, Codes({6, 7, 8, 9, 13, 15})},
    {{56, 60, 65, 68}, Codes({6, 7, 8, 9, 13})},
    {{71}, Codes({6, 8})},
    {{73}, Codes({6, 7, 8})},
};

constexpr TypeRow kSignalRows[] = {
    {{10, 12, 13, 60, 62, 63, 65, 67, 68, 69, 72, 82, 84}, Codes({5, 10, 11, 12})},
    {{14, 15}, Codes({5})},
};

using Radio = CDownloadChoicePage::Radio;

// Each radio pairs a control with the action code it picks and the word number of its text.
constexpr Radio kActionRadios[] = {
    {CDownloadActionsPage::kNewParameters, 4, 805}, {CDownloadActionsPage::kLastRecording, 0, 807},
    {CDownloadActionsPage::kAllData, 1, 806},       {CDownloadActionsPage::kLastHours, 2, 809},
    {CDownloadActionsPage::kMemory, 3, 808},
};
constexpr Radio kOperationRadios[] = {
    {7159, 6, 1109}, {7158, 7, 1110}, {7160, 8, 1111}, {7161, 9, 1112}, {7285, 13, 1369}, {7343, 15, 1427},
};
constexpr Radio kSignalRadios[] = {
    {7157, 5, 1108},
    {7277, 10, 1354},
    {7278, 11, 1355},
    {7280, 12, 1358},
};

// Only the radio whose code equals code is checked; a code no radio carries leaves all of them
// unchecked. Each radio is enabled by whether the set allows its code.
void ShowRadios(ui::Dialog& page, std::span<const Radio> radios, int code, ActionCodeSet allowed) {
  for (const Radio& r : radios) {
    page.CheckDlgButton(r.id, r.code == code ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    if (ui::Window* w = page.GetDlgItem(r.id)) w->EnableWindow(HasAction(allowed, r.code));
  }
}

void SetRadioTexts(ui::Dialog& page, std::span<const Radio> radios) {
  for (const Radio& r : radios) page.SetDlgItemText(r.id, WordText(r.textNumber));
}

// The first of the candidates that the set allows; -1 when none does.
int FirstAllowed(ActionCodeSet allowed, std::initializer_list<int> candidates) {
  for (int c : candidates)
    if (HasAction(allowed, c)) return c;
  return -1;
}

void Enable(ui::Window* dialog, int id, bool enable) {
  if (ui::Window* w = dialog->GetDlgItem(id)) w->EnableWindow(enable);
}
void Show(ui::Window* dialog, int id, bool show) {
  if (ui::Window* w = dialog->GetDlgItem(id)) w->ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
}

std::string Word(int number) {
  const CWordTable* words = GetWordTable();
  return words ? words->GetString(number) : std::string();
}

// A whole number typed into an edit as the platform's "%ld" reader takes it;
// nothing when it does not fit 32 unsigned bits.
bool ReadEditNumber(const std::string& typed, std::uint64_t limit, std::uint32_t& value) {
  std::string t(text::Trim(typed));
  if (t.empty()) {
    value = 0;
    return true;
  }
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(t.c_str(), &end, 10);
  if (end == t.c_str()) {
    value = 0;
    return true;
  }
  if (errno == ERANGE || v < 0 || static_cast<unsigned long long>(v) > limit) return false;
  value = static_cast<std::uint32_t>(v);
  return true;
}

}  // namespace

// --- the downloads page ------------------------------------------------------

CDownloadActionsPage::CDownloadActionsPage(ConnectionJob* callerJob, ui::Window* parent)
    : ui::Dialog(resources::kDownloadActionsTemplate, parent), callerJob_(callerJob) {
  // The page edits its own copy of the job until Apply, and an action code above 4 starts as 1.
  resources::RegisterDownloadOptionsTemplates();
  std::memcpy(&job_, callerJob, sizeof job_);
  if (job_.actionCode > 4) job_.actionCode = 1;
  // The connection kind at creation decides the type 63 case in AllowedCodes, whatever method is
  // chosen later.
  kindAtStart_ = job_.connectionKind;
}

// Type 63 started with kind 3 gets codes 0, 2 and 4; other listed types get their row, and
// unlisted types get all five.
ActionCodeSet CDownloadActionsPage::AllowedCodes(int type, int kindAtStart) {
  if (type == 63 && kindAtStart == 3) return Codes({0, 2, 4});
  const TypeRow* row = FindTypeRow(kActionRows, type);
  return row ? row->codes : kAllDownloads;
}

bool CDownloadActionsPage::UsesDaysEdit(int type) {
  const TypeRow* row = FindTypeRow(kActionRows, type);
  return row && row->daysEdit;
}

bool CDownloadActionsPage::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetRadioTexts(*this, kActionRadios);
  SetDlgItemText(kOfLengthLabel, WordText(810));
  // Each item's data is its choice index. A stored index beyond the choices leaves no selection.
  if (auto* hours = Item<ui::ComboBox>(kHoursList)) {
    hours->ResetContent();
    for (int i = 0; i < kHourChoices; ++i)
      hours->InsertItem(-1, text::Format("%d", HoursOfChoice(i)), -1, -1, i);
    hours->SetCurSel(job_.hoursIndex < kHourChoices ? job_.hoursIndex : -1);
  }
  for (const Radio& r : kActionRadios) MapClicked(r.id, [this, code = r.code] { Choose(code); });
  MapCommand(kHoursList, ui::CBN_SELCHANGE, [this] {
    const auto* hours = Item<ui::ComboBox>(kHoursList);
    const std::intptr_t index = hours ? hours->GetItemData(hours->GetCurSel()) : ui::CB_ERR;
    // No selection (CB_ERR) or a bad index leaves hoursIndex as it was.
    if (index >= 0 && index < kHourChoices) job_.hoursIndex = static_cast<std::uint8_t>(index);
  });
  // The numbers are taken when an edit loses focus, and not on every keystroke.
  for (int id : {kAddress, kLength, kDays}) MapCommand(id, ui::EN_KILLFOCUS, [this, id] { TakeNumber(id); });
  ShowNumbers();
  return true;
}

void CDownloadActionsPage::ShowNumbers() {
  SetDlgItemText(kAddress, text::Format("%ld", static_cast<long>(job_.memoryAddress)));
  SetDlgItemText(kLength, text::Format("%ld", static_cast<long>(job_.memoryLength)));
  // Days are whole hours divided by 24, rounding down: 50 hours shows as 2.
  SetDlgItemText(kDays, text::Format("%ld", static_cast<long>(job_.hourCount / 24)));
}

// A number that does not fit (days whose hours overflow 32 bits, say) is
// refused: the field keeps its value and the edit shows it again.
void CDownloadActionsPage::TakeNumber(int id) {
  // The days limit keeps value * 24 within 32 bits: 4294967295 / 24 = 178956970, and 178956970 *
  // 24 = 4294967280.
  const std::uint64_t limit = id == kDays ? std::numeric_limits<std::uint32_t>::max() / 24
                                          : std::numeric_limits<std::uint32_t>::max();
  std::uint32_t value = 0;
  if (ReadEditNumber(GetDlgItemText(id), limit, value)) {
    if (id == kAddress) job_.memoryAddress = value;
    if (id == kLength) job_.memoryLength = value;
    if (id == kDays) job_.hourCount = value * 24;
  }
  ShowNumbers();
}

// The chosen code is settled against the type's set alone. The rights check afterwards only
// narrows which radios are enabled. Without the downloads right, only code 4 stays enabled.
void CDownloadActionsPage::UpdateForLoggerType(int type) {
  job_.loggerType = static_cast<std::uint8_t>(type);
  const bool days = UsesDaysEdit(type);
  Show(this, kDays, days);
  Show(this, kHoursList, !days);
  SetDlgItemText(kLastHours, WordText(days ? 1316 : 809));

  allowed_ = AllowedCodes(type, kindAtStart_);
  if (!HasAction(allowed_, static_cast<int>(job_.actionCode))) job_.actionCode = HasAction(allowed_, 1) ? 1 : 0;
  if (!IsCallAllowed(kRightsGroup, kRightDownloads)) allowed_ &= ~Codes({0, 1, 2, 3});

  ShowRadios(*this, kActionRadios, static_cast<int>(job_.actionCode), allowed_);
  const bool hoursRadio = HasAction(allowed_, 2);
  const bool memoryRadio = HasAction(allowed_, 3);
  for (int id : {kHoursList, kDays}) Enable(this, id, hoursRadio);
  for (int id : {kAddress, kLength, kOfLengthLabel}) Enable(this, id, memoryRadio);
  // UpdateEditStates overrides the hours, days, address and length states set just above, so they
  // follow the chosen code; only the length label keeps the allowed-radio state.
  UpdateEditStates();
}

void CDownloadActionsPage::Choose(int code) {
  job_.actionCode = static_cast<std::uint32_t>(code);
  UpdateEditStates();
}

void CDownloadActionsPage::UpdateEditStates() {
  const bool hours = job_.actionCode == 2;
  const bool memory = job_.actionCode == 3;
  for (int id : {kHoursList, kDays}) Enable(this, id, hours);
  for (int id : {kAddress, kLength}) Enable(this, id, memory);
}

// Only the action code and its number fields reach the caller; the rest of the page's copy is not
// written back.
void CDownloadActionsPage::Apply() {
  callerJob_->actionCode = job_.actionCode;
  callerJob_->memoryAddress = job_.memoryAddress;
  callerJob_->memoryLength = job_.memoryLength;
  callerJob_->hoursIndex = job_.hoursIndex;
  callerJob_->hourCount = job_.hourCount;
}

// --- pages of radios -------------------------------------------------------------

CDownloadChoicePage::CDownloadChoicePage(int templateId, ConnectionJob* callerJob, std::span<const Radio> radios,
                                         ActionCodeSet range, int outside, ui::Window* parent)
    : ui::Dialog(templateId, parent), callerJob_(callerJob), radios_(radios) {
  resources::RegisterDownloadOptionsTemplates();
  std::memcpy(&job_, callerJob, sizeof job_);
  if (!HasAction(range, static_cast<int>(job_.actionCode))) job_.actionCode = static_cast<std::uint32_t>(outside);
}

bool CDownloadChoicePage::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetRadioTexts(*this, radios_);
  for (const Radio& r : radios_)
    MapClicked(r.id, [this, code = r.code] { job_.actionCode = static_cast<std::uint32_t>(code); });
  return true;
}

// When no candidate is allowed, a fallback of 0 or more is taken even though the set does not
// allow it. A fallback of -1 leaves the code as it was.
void CDownloadChoicePage::Settle(std::initializer_list<int> candidates, int fallback) {
  const int code = FirstAllowed(allowed_, candidates);
  if (code >= 0)
    job_.actionCode = static_cast<std::uint32_t>(code);
  else if (fallback >= 0)
    job_.actionCode = static_cast<std::uint32_t>(fallback);
  ShowRadios(*this, radios_, static_cast<int>(job_.actionCode), allowed_);
}

// A page that allows nothing refuses, and OnOK then keeps the dialog open.
bool CDownloadChoicePage::Apply() {
  if (allowed_ == 0) return false;
  callerJob_->actionCode = job_.actionCode;
  return true;
}

// --- the operations page ------------------------------------------------------

CDownloadOperationsPage::CDownloadOperationsPage(ConnectionJob* callerJob, int calibration, ui::Window* parent)
    : CDownloadChoicePage(resources::kDownloadOperationsTemplate, callerJob, kOperationRadios,
                          Codes({6, 7, 8, 9, 13, 15}), 6, parent),
      calibration_(calibration) {}

ActionCodeSet CDownloadOperationsPage::AllowedCodes(int type) {
  const TypeRow* row = FindTypeRow(kOperationRows, type);
  return row ? row->codes : 0;
}

// Each missing right removes its codes, and calibration 0 removes every calibration code. Example:
// type 71 allows 6 and 8, and without the zero right only 6 is left, so Settle keeps or picks 6.
void CDownloadOperationsPage::UpdateForLoggerType(int type) {
  job_.loggerType = static_cast<std::uint8_t>(type);
  allowed_ = AllowedCodes(type);
  struct Removal {
    int right;
    ActionCodeSet codes;
  };
  const Removal removals[] = {{kRightInstantValues, Codes({6})},
                              {kRightCalibration, Codes({7, 13})},
                              {kRightZero, Codes({8})},
                              {kRightCalibrationCheck, Codes({9})}};
  for (const Removal& r : removals)
    if (!IsCallAllowed(kRightsGroup, r.right)) allowed_ &= ~r.codes;
  if (calibration_ == 0) allowed_ &= ~Codes({7, 8, 9, 13});
  Settle({static_cast<int>(job_.actionCode), 6, 7, 8, 9, 13, 15}, 6);
}

// --- the signal page ------------------------------------------------------------

CDownloadSignalDialog::CDownloadSignalDialog(ConnectionJob* callerJob, ui::Window* parent)
    : CDownloadChoicePage(resources::kDownloadSignalTemplate, callerJob, kSignalRadios, Codes({5, 10, 11, 12}), 5,
                          parent) {}

ActionCodeSet CDownloadSignalDialog::AllowedCodes(int type) {
  const TypeRow* row = FindTypeRow(kSignalRows, type);
  return row ? row->codes : 0;
}

// With the fallback at -1, a type with no signal codes keeps its old code, and Apply refuses.
void CDownloadSignalDialog::UpdateForLoggerType(int type) {
  job_.loggerType = static_cast<std::uint8_t>(type);
  allowed_ = AllowedCodes(type);
  if (!IsCallAllowed(kRightsGroup, kRightSignal)) allowed_ &= ~Codes({5});
  Settle({static_cast<int>(job_.actionCode), 5, 10, 11, 12}, -1);
}

// --- the dialog -----------------------------------------------------------------

CDownloadOptionsDlg::CDownloadOptionsDlg(ui::ImageList* imageList, COfficeNameTable* officeNames,
                                         ConnectionJob* job, const char* zoneKey, const char* zoneText,
                                         const char* locationKey, const char* locationText, int calibration,
                                         CLoggerSession* session, ui::Window* parent)
    : ui::Dialog(resources::kDownloadOptionsTemplate, parent),
      imageList_(imageList),
      callerJob_(job),
      officeNames_(officeNames),
      session_(session) {
  // The pages copy the caller's job and not this dialog's copy. The operations page exists only
  // with the operations right, so it may be null.
  resources::RegisterDownloadOptionsTemplates();
  std::memcpy(&job_, job, sizeof job_);
  const char* given[] = {zoneKey, zoneText, locationKey, locationText};
  for (std::size_t i = 0; i < texts_.size(); ++i) texts_[i] = given[i] ? given[i] : "";
  actions_ = std::make_unique<CDownloadActionsPage>(job, this);
  if (IsCallAllowed(kRightsGroup, kRightOperations))
    operations_ = std::make_unique<CDownloadOperationsPage>(job, calibration, this);
  signal_ = std::make_unique<CDownloadSignalDialog>(job, this);
}

// The pages are destroyed before this dialog's own window.
CDownloadOptionsDlg::~CDownloadOptionsDlg() {
  // The pages are windows inside this one: they go first.
  actions_.reset();
  operations_.reset();
  signal_.reset();
}

// Types in no row count 2 channels.
int CDownloadOptionsDlg::ChosenTypeChannelCount(int type) {
  struct CountRow {
    TypeSet types;
    int count;
  };
  static constexpr CountRow kRows[] = {
      {{3, 50}, 7},
      {{10, 61, 62}, 16},
      {{12, 13, 56, 60, 65, 68, 79, 81, 82, 83, 84}, 4},
      {{48, 71}, 1},
  };
  const CountRow* row = FindTypeRow(kRows, type);
  return row ? row->count : 2;
}

bool CDownloadOptionsDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetWindowText(Word(1170));
  SetDlgItemText(ui::IDCANCEL, Word(1));
  SetDlgItemText(ui::IDOK, Word(0));
  struct ControlText {
    int id;
    int number;
  };
  for (const ControlText& c : {ControlText{kZoneButton, 1027}, ControlText{kLocationButton, 1028},
                               ControlText{7140, 1026}, ControlText{7142, 1029}, ControlText{kBaudLabel, 1030},
                               ControlText{7144, 1031}, ControlText{kNumberLabel, 1032},
                               ControlText{kSecondLabel, 1033}, ControlText{kPortLabel, 1273},
                               ControlText{kPowerWindows, 1317}})
    SetDlgItemText(c.id, WordText(c.number));
  const CSystemSettings* settings = GetSystemSettings();
  // Without free-form ids, the location controls are hidden and the zone button takes the location
  // button's word.
  if (settings && !settings->IsFreeFormId()) {
    for (int id : {kLocationButton, kLocationKey, kLocationText}) Show(this, id, false);
    SetDlgItemText(kZoneButton, WordText(1028));
  }
  for (int id : {kNumber, kSecondNumber})
    if (auto* e = Item<ui::Edit>(id)) e->SetLimitText(kNumberLimit);
  ShowLocation();
  FillCombos(false);
  UpdateNumberFields(job_.connectionKind, job_.subMode);

  // PlacePage skips a null page. UpdatePages touches only pages whose window exists, so it must
  // follow the three PlacePage calls.
  PlacePage(actions_.get(), resources::kDownloadActionsTemplate, kActionsPage, 1168);
  PlacePage(operations_.get(), resources::kDownloadOperationsTemplate, kOperationsPage, 1169);
  PlacePage(signal_.get(), resources::kDownloadSignalTemplate, kSignalPage, 1353);
  UpdatePages();
  // A missing operations page sends the first shown tab to the downloads page.
  if (currentTab_ == kOperationsPage && !operations_) currentTab_ = kActionsPage;
  ShowCurrentPage();
  // Tabs are matched by item data, because a missing operations page shifts the tab positions.
  if (auto* tab = Item<ui::TabControl>(kTab)) {
    for (int i = 0; i < tab->GetItemCount(); ++i)
      if (tab->GetItemData(i) == currentTab_) tab->SetCurSel(i);
  }

  MapCommand(kType, ui::CBN_SELCHANGE, [this] { OnTypeChosen(); });
  MapCommand(kMethod, ui::CBN_SELCHANGE, [this] { OnMethodChosen(); });
  MapCommand(kBaud, ui::CBN_SELCHANGE, [this] {
    // Negative data, meaning no selection, leaves the stored baud index unchanged.
    const std::intptr_t v = ComboRef(this, kBaud).GetSelectedData();
    if (v >= 0) job_.baudIndex = static_cast<std::uint8_t>(v);
  });
  MapCommand(kPort, ui::CBN_SELCHANGE, [this] {
    const std::intptr_t v = ComboRef(this, kPort).GetSelectedData();
    if (v >= 0) job_.portIndex = static_cast<std::uint32_t>(v);
  });
  for (int id : {kNumber, kSecondNumber}) MapCommand(id, ui::EN_KILLFOCUS, [this, id] { OnNumberEdited(id); });
  MapClicked(kZoneButton, [this] { OnPickLocation(); });
  MapClicked(kLocationButton, [this] { OnPickLocation(); });
  MapClicked(kPowerWindows, [this] { OnPowerWindows(); });
  MapNotify(kTab, ui::TCN_SELCHANGE, [this](const ui::Notify&, std::intptr_t&) { OnTabChanged(); });

  UpdatePowerWindowsButton();
  CenterWindow(GetCallHostWindow());
  return true;
}

// The page is moved to the tab control's top-left corner, relative to this dialog's window. Its
// tab item carries the page index, and it stays hidden until ShowCurrentPage.
void CDownloadOptionsDlg::PlacePage(ui::Dialog* page, int templateId, int index, int textNumber) {
  if (!page || !page->Create(templateId, this)) return;
  const ui::Rect owner = GetWindowRect();
  if (auto* tab = Item<ui::TabControl>(kTab)) {
    const ui::Rect t = tab->GetWindowRect();
    page->SetWindowPos(t.left - owner.left, t.top - owner.top, 0, 0, ui::SWP_NOSIZE | ui::SWP_NOZORDER);
    tab->InsertItem(tab->GetItemCount(), WordText(textNumber), index);
  }
  page->ShowWindow(ui::SW_HIDE);
}

void CDownloadOptionsDlg::ShowCurrentPage() {
  ui::Dialog* pages[] = {actions_.get(), operations_.get(), signal_.get()};
  for (int i = 0; i < 3; ++i)
    if (pages[i] && pages[i]->IsWindow()) pages[i]->ShowWindow(i == currentTab_ ? ui::SW_SHOW : ui::SW_HIDE);
}

void CDownloadOptionsDlg::OnTabChanged() {
  const auto* tab = Item<ui::TabControl>(kTab);
  if (!tab) return;
  const std::intptr_t data = tab->GetItemData(tab->GetCurSel());
  // Tab data outside the three page indexes is ignored.
  if (data < kActionsPage || data > kSignalPage) return;
  currentTab_ = static_cast<int>(data);
  ShowCurrentPage();
}

void CDownloadOptionsDlg::UpdatePages() {
  if (actions_ && actions_->IsWindow()) actions_->UpdateForLoggerType(job_.loggerType);
  if (operations_ && operations_->IsWindow()) operations_->UpdateForLoggerType(job_.loggerType);
  if (signal_ && signal_->IsWindow()) signal_->UpdateForLoggerType(job_.loggerType);
}

// Without free-form ids, the zone key field shows both keys joined and the zone text field shows
// the location text.
void CDownloadOptionsDlg::ShowLocation() {
  const CSystemSettings* settings = GetSystemSettings();
  if (!settings || settings->IsFreeFormId()) {
    SetDlgItemText(kZoneKey, texts_[0]);
    SetDlgItemText(kLocationKey, texts_[2]);
    SetDlgItemText(kZoneText, texts_[1]);
    SetDlgItemText(kLocationText, texts_[3]);
  } else {
    SetDlgItemText(kZoneKey, texts_[0] + texts_[2]);
    SetDlgItemText(kZoneText, texts_[3]);
  }
}

// Besides filling the combo, this sets the offer flags that UpdateNumberFields reads to choose the
// second number field.
void CDownloadOptionsDlg::FillMethodCombo(bool allowMethods5And8) {
  FillConnectionKindCombo(Item<ui::ComboBox>(kMethod), 0, job_.loggerType, job_.connectionKind, job_.subMode, true,
                          allowMethods5And8, allowMethods5And8, &smsOffered_, &secondOffered_, &method8Offered_,
                          &method9Offered_);
}

// Without settings, no types are marked as offered.
void CDownloadOptionsDlg::FillCombos(bool allowMethods5And8) {
  std::uint8_t offers[settings_pos::kOfferedTypesSize] = {};
  if (const CSystemSettings* settings = GetSystemSettings())
    std::memcpy(offers, settings->Bytes() + settings_pos::kOfferedTypes, sizeof offers);
  // Row 48 is type 70, which this dialog never offers.
  offers[31] = 0;
  offers[48] = 0;
  FillLoggerTypeComboEx(Item<ui::ComboBox>(kType), imageList_, job_.loggerType, offers, true, false, false, false,
                        true, false, false);
  FillBaudRateComboEx(Item<ui::ComboBox>(kBaud), imageList_, job_.baudIndex, job_.loggerType, job_.connectionKind,
                      job_.subMode);
  FillMethodCombo(allowMethods5And8);
}

// The second field shows the SMS number, the second number, or nothing, by the offer flags. The
// enabled fields then follow the kind: kinds 0 and 5 use the first number and, in sub-modes 1 and
// 2, the second. Kind 2 uses the first number only. Kind 3 uses the second number with baud and
// port disabled.
void CDownloadOptionsDlg::UpdateNumberFields(int kind, int subMode) {
  SetDlgItemText(kNumberLabel, WordText(1214));
  const std::string number(text::FieldText(job_.number, sizeof job_.number));
  for (int id : {kPort, kBaud, kBaudLabel, kPortLabel}) Enable(this, id, true);

  std::string second;
  bool secondShown = true;
  if (smsOffered_) {
    SetDlgItemText(kNumberLabel, WordText(1215));
    SetDlgItemText(kSecondLabel, WordText(1216));
    second = text::FieldText(job_.smsNumber, sizeof job_.smsNumber);
  } else if (secondOffered_) {
    SetDlgItemText(kSecondLabel, WordText(477));
    second = text::FieldText(job_.secondNumber, sizeof job_.secondNumber);
  } else {
    SetDlgItemText(kSecondLabel, "");
    secondShown = false;
  }
  Show(this, kSecondLabel, secondShown);
  Show(this, kSecondNumber, secondShown);
  SetDlgItemText(kNumber, number);
  SetDlgItemText(kSecondNumber, second);

  bool numberLine = false;
  bool secondLine = false;
  bool baudAndPort = true;
  switch (kind) {
    case 0:
    case 5:
      numberLine = true;
      secondLine = subMode == 1 || subMode == 2;
      break;
    case 2:
      numberLine = true;
      break;
    case 3:
      secondLine = true;
      baudAndPort = false;
      break;
    default:
      break;
  }
  for (int id : {kNumberLabel, kNumber}) Enable(this, id, numberLine);
  for (int id : {kSecondLabel, kSecondNumber}) Enable(this, id, secondLine);
  for (int id : {kBaud, kPort, kBaudLabel, kPortLabel}) Enable(this, id, baudAndPort);

  // Every call resets the baud choice and the port to the last port used for the kind, so a method
  // change discards an earlier baud or port pick.
  job_.baudIndex = static_cast<std::uint8_t>(
      FillBaudRateCombo(Item<ui::ComboBox>(kBaud), -1, job_.loggerType, job_.connectionKind, job_.subMode));
  CSystemSettings* settings = GetSystemSettings();
  job_.portIndex = settings ? GetLastPortForConnectionKind(
                                  std::span<const std::uint8_t>(settings->Bytes(), settings_pos::kBlockSize), kind)
                            : 0;
  job_.kind4Flag = kind == 4 ? 1 : 0;
  FillPortComboEx(Item<ui::ComboBox>(kPort), imageList_, static_cast<int>(job_.portIndex), settings);
}

// The method combo is refilled first, so the offer flags are current when the number fields are
// laid out.
void CDownloadOptionsDlg::OnTypeChosen() {
  const std::intptr_t type = ComboRef(this, kType).GetSelectedData();
  if (type < 0) return;
  job_.loggerType = static_cast<std::uint8_t>(type);
  FillMethodCombo(false);
  FillBaudRateComboEx(Item<ui::ComboBox>(kBaud), imageList_, job_.baudIndex, job_.loggerType, job_.connectionKind,
                      job_.subMode);
  UpdateNumberFields(job_.connectionKind, job_.subMode);
  job_.channelCount = ChosenTypeChannelCount(job_.loggerType);
  UpdatePages();
}

void CDownloadOptionsDlg::OnMethodChosen() {
  const std::intptr_t method = ComboRef(this, kMethod).GetSelectedData();
  if (method < 0) return;
  int kind = 0;
  int subMode = 0;
  SplitConnectionMethod(static_cast<int>(method), kind, subMode);
  job_.connectionKind = static_cast<std::uint8_t>(kind);
  job_.subMode = static_cast<std::uint8_t>(subMode);
  UpdateNumberFields(kind, subMode);
}

// A valid number is stored in the first, SMS or second field, following the offer flags. An
// invalid one raises an error box and leaves the job unchanged, while the edit keeps the typed
// text.
void CDownloadOptionsDlg::OnNumberEdited(int id) {
  std::string typed = GetDlgItemText(id);
  if (IsValidPhoneNumber(typed)) {
    char* field = id == kNumber ? job_.number : smsOffered_ ? job_.smsNumber : job_.secondNumber;
    text::CopyText(field, sizeof job_.number, typed);
  } else {
    ShowErrorBox(this, WordText(578), typed);
  }
  SetDlgItemText(id, typed);
}

// With a session, the stored connection for the joined keys replaces the job's connection values,
// and the texts are read back from the session. Without one, the picked texts are kept as they
// are. After a pick, methods 5 and 8 may be offered. The power windows button is refreshed even
// when the pick is cancelled.
void CDownloadOptionsDlg::OnPickLocation() {
  LocationPick pick;
  int unused = 0;
  const CPermissionTable* rights = GetCallPermissions();
  if (WyndrelDLLViewLocationSelect(this, GetHostContext(), rights ? rights->GetTable() : nullptr, WordText(705),
                                   GetSystemSettings(), imageList_, officeNames_, 0, &unused, &pick)) {
    if (session_) {
      session_->SetIdStrings(pick.zoneKey.c_str(), pick.zoneText.c_str(), pick.locationKey.c_str(),
                             pick.locationText.c_str());
      const std::string key = pick.zoneKey + pick.locationKey;
      TakeStoredLocationConnection(key.c_str(), *session_, job_);
      for (std::size_t i = 0; i < texts_.size(); ++i) {
        const char* t = session_->GetIdString(static_cast<int>(i));
        texts_[i] = t ? t : "";
      }
    } else {
      texts_ = {pick.zoneKey, pick.zoneText, pick.locationKey, pick.locationText};
    }
    ShowLocation();
    FillCombos(true);
    UpdateNumberFields(job_.connectionKind, job_.subMode);
    UpdatePages();
  }
  UpdatePowerWindowsButton();
}

// Without free-form ids, the zone key field already holds both keys, so it alone is the id.
std::string CDownloadOptionsDlg::LoggerIdShown() const {
  const CSystemSettings* settings = GetSystemSettings();
  if (!settings || settings->IsFreeFormId()) return GetDlgItemText(kZoneKey) + GetDlgItemText(kLocationKey);
  return GetDlgItemText(kZoneKey);
}

// The button shows only when the type has known items and the shown id is as long as both id
// parts. Without settings, that means an empty id.
void CDownloadOptionsDlg::UpdatePowerWindowsButton() {
  const CSystemSettings* settings = GetSystemSettings();
  const std::size_t idLength =
      settings ? static_cast<std::size_t>(settings->GetIdPart1Length() + settings->GetIdPart2Length()) : 0;
  const bool shown = GetLastKnownItemCount(job_.loggerType) > 0 && LoggerIdShown().size() == idLength;
  Show(this, kPowerWindows, shown);
}

void CDownloadOptionsDlg::OnPowerWindows() {
  const CPermissionTable* rights = GetCallPermissions();
  PelmorantDLLLocationPowerWindows(GetCallHostWindow(), GetHostContext(), rights ? rights->GetTable() : nullptr,
                                   GetSystemSettings(), imageList_, LoggerIdShown(), 0, 0, 0);
}

bool CDownloadOptionsDlg::ConfirmPort() {
  const auto* method = Item<ui::ComboBox>(kMethod);
  const auto* port = Item<ui::ComboBox>(kPort);
  const std::string methodText = method ? method->GetLBText(method->GetCurSel()) : std::string();
  const std::string portText = port ? port->GetLBText(port->GetCurSel()) : std::string();
  return ConfirmPortForConnectionKind(this, job_, methodText, portText);
}

// The whole job is copied to the caller before the current page applies its action fields. A page
// that refuses then keeps the dialog open, and the other pages' choices are never applied.
void CDownloadOptionsDlg::OnOK() {
  if (!ConfirmPort()) return;
  TakePortModemRecord(job_);
  std::memcpy(callerJob_, &job_, sizeof job_);
  switch (currentTab_) {
    case kActionsPage:
      actions_->Apply();
      break;
    case kOperationsPage:
      if (!operations_ || !operations_->Apply()) return;
      break;
    case kSignalPage:
      if (!signal_->Apply()) return;
      break;
    default:
      return;
  }
  EndDialog(ui::IDOK);
}
