#include "params/editors/prv_time_control_list_dlg.h"

#include <array>
#include <string>

#include "common/control_utils.h"
#include "common/date_utils.h"
#include "common/word_text.h"
#include "params/editors/prv_edit_times_dlg.h"
#include "params/editors/editor_page_common.h"
#include "params/editors/prv_editor_helpers.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/list_view.h"
#include "resources/prv_editors_templates.h"

namespace {
constexpr int kEnabledBox = 7060;
constexpr int kSummerPicker = 7050;
constexpr int kWinterPicker = 7052;
constexpr int kAdjustmentList = 7054;
constexpr int kViewButton = 7057;
constexpr int kEditButton = 7047;
constexpr int kSwitchList = 7056;
constexpr int kEntrySize = 4;


}  // namespace

CLoggerParametersTimeControlListTypeDlg::CLoggerParametersTimeControlListTypeDlg(ui::Window* parent)
    : CLoggerParametersPage(
          (resources::RegisterPRVEditorTemplates(), resources::kSwitchTimeListPageTemplate), parent) {
  stateIcons_.Create(16, 16, 0, 2, 0);
  stateIcons_.Add(resources::kSwitchTimeIcon);
  stateIcons_.Add(resources::kSwitchConflictIcon);
  MapClicked(kEnabledBox, [this] {
    UpdateData(true);
    ApplyEnabling();
  });
  MapClicked(kViewButton, [this] { ToggleView(); });
  MapClicked(kEditButton, [this] { EditEntry(); });
  MapNotify(kSwitchList, ui::NM_DBLCLK, [this](const ui::Notify&, std::intptr_t&) { EditEntry(); });
}

ui::ListView* CLoggerParametersTimeControlListTypeDlg::SwitchList() const {
  return IsWindow() ? Item<ui::ListView>(kSwitchList) : nullptr;
}

void CLoggerParametersTimeControlListTypeDlg::DoDataExchange(ui::DataExchange& dx) {
  dx.Check(kEnabledBox, timeControlEnabled_);
}

bool CLoggerParametersTimeControlListTypeDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  editor_page::SetLabels(*this, {{7061, 290}, {kEnabledBox, 291}, {7053, 294}, {7055, 297}, {kViewButton, 296},
                             {kEditButton, 135}});
  prv_times::ShowDateLabels(this, 7049, 7051);
  ui::ListView* list = SwitchList();
  prv_page::PrepareList(list, {{299, 5.0}, {301, 2.0}, {300, 2.0}});
  if (list) list->SetImageList(&stateIcons_, ui::LVSIL_SMALL);
  ShowValues();
  prv_times::SetDatePickerFormats(this, kSummerPicker, kWinterPicker);
  return true;
}

void CLoggerParametersTimeControlListTypeDlg::ShowValues() {
  timeControlEnabled_ = IsTimeControlEnabled();
  UpdateData(false);
  TimeStamp stamp;
  GetSummerTimeDate(stamp);
  SetDlgItemFromStamp(stamp, this, kSummerPicker, false);
  GetWinterTimeDate(stamp);
  SetDlgItemFromStamp(stamp, this, kWinterPicker, false);
  prv_times::FillTimeAdjustmentList(this, kAdjustmentList, GetTimeAdjustment());
  RefreshList();
  ApplyEnabling();
}

void CLoggerParametersTimeControlListTypeDlg::ApplyEnabling() {
  editor_page::EnableControls(*this,
                           {7049, kSummerPicker, 7051, kWinterPicker, 7053, kAdjustmentList, 7055, kViewButton,
                            kEditButton, kSwitchList},
                           timeControlEnabled_ != 0);
}

void CLoggerParametersTimeControlListTypeDlg::RefreshList() {
  rows_.clear();
  // The whole stored table is put in order.
  SortSwitchTimes(nullptr, prv_times::kEntryCount);
  const std::vector<prv_times::Row> entries = prv_times::ReadEntries([this](prv_times::Row& r) {
    r.code = GetSwitchDay(r.index);
    r.hour = GetSwitchHour(r.index);
    r.minute = GetSwitchMinute(r.index);
    r.state = GetSwitchState(r.index);
  });
  rows_ = prv_times::BuildRows(entries, expanded_ != 0);
  MarkConflicts();
  prv_times::SortRows(rows_, expanded_ != 0);
  prv_times::FillList(SwitchList(), rows_, expanded_ != 0,
                      [](const prv_times::Row& r) { return WordText(r.state == 1 ? 287 : 288); });
}

void CLoggerParametersTimeControlListTypeDlg::MarkConflicts() {
  // The week's switchings, one item per day an entry covers.
  std::vector<std::uint8_t> items;
  for (int i = 0; i < prv_times::kEntryCount; ++i) {
    const int code = GetSwitchDay(i);
    if (code < 1 || code > prv_times::kEveryDay) continue;
    for (int d = 1; d <= 7; ++d) {
      if (!prv_times::CodeCoversDay(code, d)) continue;
      const std::array<std::uint8_t, kEntrySize> item = {
          static_cast<std::uint8_t>(0x80 | (GetSwitchState(i) ? 0x40 : 0) | d),
          static_cast<std::uint8_t>(GetSwitchMinute(i)), static_cast<std::uint8_t>(GetSwitchHour(i)), 0};
      items.insert(items.end(), item.begin(), item.end());
    }
  }
  const int count = static_cast<int>(items.size() / kEntrySize);
  if (count == 0) return;
  SortSwitchTimes(items.data(), count);
  auto at = [&](int k) { return items.data() + static_cast<std::ptrdiff_t>(k) * kEntrySize; };
  auto mark = [&](int k) { MarkItem(at(k)[0] & 0x0F, at(k)[2], at(k)[1]); };
  auto state = [&](int k) { return at(k)[0] & 0x40; };
  for (int k = 0; k + 1 < count; ++k) {
    const std::uint8_t* a = at(k);
    const std::uint8_t* b = at(k + 1);
    const bool sameMinute = (a[0] & 0x0F) == (b[0] & 0x0F) && a[1] == b[1] && a[2] == b[2];
    if (state(k) == state(k + 1) || sameMinute) {
      mark(k);
      mark(k + 1);
    }
  }
  // The week wraps round from its last switching to its first.
  if (state(count - 1) == state(0)) {
    mark(count - 1);
    mark(0);
  }
}

void CLoggerParametersTimeControlListTypeDlg::MarkItem(int day, int hour, int minute) {
  for (prv_times::Row& r : rows_)
    if (r.index != prv_times::kSeparator && r.hour == hour && r.minute == minute &&
        prv_times::CodeCoversDay(r.code, day))
      r.conflict = true;
}

int CLoggerParametersTimeControlListTypeDlg::UpdateParameters(int /*checkOnly*/) {
  UpdateData(true);
  int result = 1;
  for (const prv_times::Row& r : rows_) {
    if (!r.conflict) continue;
    ShowErrorBox(this, WordText(1015));
    result = 0;
    break;
  }
  SetTimeControlEnabled(timeControlEnabled_);
  SetWinterTimeDate(prv_times::DayMonthStamp(this, kWinterPicker));
  SetSummerTimeDate(prv_times::DayMonthStamp(this, kSummerPicker));
  if (const auto hours = ComboRef(this, kAdjustmentList).GetSelectedData(); hours != -1)
    SetTimeAdjustment(static_cast<int>(hours));
  return result;
}

void CLoggerParametersTimeControlListTypeDlg::ToggleView() {
  expanded_ = !expanded_;
  SetDlgItemText(kViewButton, WordText(expanded_ ? 302 : 296));
  RefreshList();
}

void CLoggerParametersTimeControlListTypeDlg::EditEntry() {
  UpdateData(true);
  const prv_times::Row* row = prv_times::SelectedRow(SwitchList(), rows_);
  if (!row || row->index == prv_times::kSeparator) return;
  std::uint8_t* entry = GetSwitchEntry(row->index);
  if (!entry) return;
  CEditPRVTimesDlg dialog(entry, this);
  if (dialog.DoModal() == ui::IDOK) RefreshList();
}
