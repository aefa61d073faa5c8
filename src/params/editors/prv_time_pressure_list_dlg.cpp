#include "params/editors/prv_time_pressure_list_dlg.h"

#include <string>

#include "common/control_utils.h"
#include "common/date_utils.h"
#include "common/word_text.h"
#include "params/editors/prv_edit_time_pressure_dlg.h"
#include "params/editors/editor_page_common.h"
#include "params/editors/prv_editor_helpers.h"
#include "platform/text.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "resources/prv_editors_templates.h"

namespace {
constexpr int kSummerPicker = 7050;
constexpr int kWinterPicker = 7052;
constexpr int kAdjustmentList = 7054;
constexpr int kViewButton = 7057;
constexpr int kEditButton = 7047;
constexpr int kEntryList = 7056;

// How specific a schedule is: one day beats days 1-5, which beat days 6-7,
// which beat every day.
int Specificity(int code) {
  return code >= 1 && code <= 7 ? 0 : code - 7;
}
}  // namespace

CLoggerParametersTimePressureControlListTypeDlg::CLoggerParametersTimePressureControlListTypeDlg(
    ui::Window* parent)
    : CLoggerParametersPage(
          (resources::RegisterPRVEditorTemplates(), resources::kTimePressureListPageTemplate), parent) {
  stateIcons_.Create(16, 16, 0, 2, 0);
  stateIcons_.Add(resources::kSwitchTimeIcon);
  stateIcons_.Add(resources::kSwitchConflictIcon);
  MapClicked(kViewButton, [this] { ToggleView(); });
  MapClicked(kEditButton, [this] { EditEntry(); });
  MapNotify(kEntryList, ui::NM_DBLCLK, [this](const ui::Notify&, std::intptr_t&) { EditEntry(); });
}

ui::ListView* CLoggerParametersTimePressureControlListTypeDlg::EntryList() const {
  return IsWindow() ? Item<ui::ListView>(kEntryList) : nullptr;
}

bool CLoggerParametersTimePressureControlListTypeDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  editor_page::SetLabels(*this, {{7061, 290}, {7053, 294}, {7055, 297}, {kViewButton, 296}, {kEditButton, 135}});
  prv_times::ShowDateLabels(this, 7049, 7051);
  ui::ListView* list = EntryList();
  prv_page::PrepareList(list, {{299, 5.0}, {301, 2.0}, {925, 2.0}});
  if (list) list->SetImageList(&stateIcons_, ui::LVSIL_SMALL);
  ShowValues();
  SetTimePressureEnabled(timeControlEnabled_);
  prv_times::SetDatePickerFormats(this, kSummerPicker, kWinterPicker);
  return true;
}

void CLoggerParametersTimePressureControlListTypeDlg::ShowValues() {
  UpdateData(true);
  UpdateData(false);
  TimeStamp stamp;
  GetSummerTimeDate(stamp);
  SetDlgItemFromStamp(stamp, this, kSummerPicker, false);
  GetWinterTimeDate(stamp);
  SetDlgItemFromStamp(stamp, this, kWinterPicker, false);
  prv_times::FillTimeAdjustmentList(this, kAdjustmentList, GetTimeAdjustment());
  RefreshList();
}

void CLoggerParametersTimePressureControlListTypeDlg::SetTimePressureEnabled(int on) {
  timeControlEnabled_ = on;
  if (!IsWindow()) return;
  editor_page::EnableControls(*this,
                           {7061, 7049, kSummerPicker, 7051, kWinterPicker, 7053, kAdjustmentList, 7055,
                            kViewButton, kEditButton, kEntryList},
                           on != 0);
}

void CLoggerParametersTimePressureControlListTypeDlg::RefreshList() {
  rows_.clear();
  // The whole stored table is put in order.
  SortSwitchTimes(nullptr, prv_times::kEntryCount);
  const std::vector<prv_times::Row> entries = prv_times::ReadEntries([this](prv_times::Row& r) {
    r.code = GetSwitchDay(r.index);
    r.hour = GetSwitchHour(r.index);
    r.minute = GetSwitchMinute(r.index);
    r.pressure = GetSwitchPressure(r.index);
  });
  rows_ = prv_times::BuildRows(entries, expanded_ != 0);
  prv_times::SortRows(rows_, expanded_ != 0);
  if (expanded_) ThinDays();
  prv_times::FillList(EntryList(), rows_, expanded_ != 0, [](const prv_times::Row& r) {
    return text::Format("%.1f", static_cast<double>(r.pressure));
  });
}

void CLoggerParametersTimePressureControlListTypeDlg::ThinDays() {
  for (int day = 1; day <= 7; ++day) {
    int best = -1;
    int count = 0;
    for (const prv_times::Row& r : rows_) {
      if (r.index == prv_times::kSeparator || r.day != day) continue;
      ++count;
      if (best < 0 || Specificity(r.code) < best) best = Specificity(r.code);
    }
    if (count < 2) continue;
    for (prv_times::Row& r : rows_)
      if (r.index != prv_times::kSeparator && r.day == day && Specificity(r.code) != best) r.blank = true;
  }
}

int CLoggerParametersTimePressureControlListTypeDlg::UpdateParameters(int checkOnly) {
  SetWinterTimeDate(prv_times::DayMonthStamp(this, kWinterPicker));
  SetSummerTimeDate(prv_times::DayMonthStamp(this, kSummerPicker));
  if (const auto hours = ComboRef(this, kAdjustmentList).GetSelectedData(); hours != -1)
    SetTimeAdjustment(static_cast<int>(hours));
  if (!checkOnly || !timeControlEnabled_) return 1;
  for (const prv_times::Row& r : rows_)
    if (r.index != prv_times::kSeparator && r.code >= 1 && r.code <= prv_times::kEveryDay) return 1;
  const int answer = ui::MessageBox(this, prv_page::TwoPartText(1467, 1471), WordText(1466),
                                    ui::MB_OKCANCEL | ui::MB_ICONWARNING);
  return answer == ui::IDOK ? 1 : 0;
}

void CLoggerParametersTimePressureControlListTypeDlg::ToggleView() {
  expanded_ = !expanded_;
  SetDlgItemText(kViewButton, WordText(expanded_ ? 302 : 296));
  RefreshList();
}

void CLoggerParametersTimePressureControlListTypeDlg::EditEntry() {
  UpdateData(true);
  const prv_times::Row* row = prv_times::SelectedRow(EntryList(), rows_);
  if (!row || row->index == prv_times::kSeparator) return;
  std::uint8_t* entry = GetSwitchEntry(row->index);
  if (!entry) return;
  CEditPRVTimePressureDlg dialog(entry, this);
  if (dialog.DoModal() == ui::IDOK) RefreshList();
}
