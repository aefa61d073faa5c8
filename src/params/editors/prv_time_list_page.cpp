/*
 * Holds the list state shared by the switching-time and time/pressure pages. The constructor wires
 * the view and edit buttons and a double-click to ToggleView and EditEntry. RefreshList rebuilds
 * rows_ from the sheet, lets the subclass read each entry's value and mark rows, then lists them.
 * ShowDates and StoreDates move the two dates and the adjustment between the sheet and the
 * controls.
 */
#include "params/editors/prv_time_list_page.h"

#include "common/control_utils.h"
#include "common/date_utils.h"
#include "common/word_text.h"
#include "params/editors/prv_editor_helpers.h"
#include "platform/ui/list_view.h"
#include "resources/prv_editors_templates.h"

CPrvTimeListPage::CPrvTimeListPage(int templateId, ui::Window* parent) : CLoggerParametersPage(templateId, parent) {
  // Two 16x16 icons: index 0 for a plain row and index 1 for a conflict, matching the image
  // FillList picks.
  stateIcons_.Create(16, 16, 0, 2, 0);
  stateIcons_.Add(resources::kSwitchTimeIcon);
  stateIcons_.Add(resources::kSwitchConflictIcon);
  MapClicked(kViewButton, [this] { ToggleView(); });
  MapClicked(kEditButton, [this] { EditEntry(); });
  MapNotify(kEntryList, ui::NM_DBLCLK, [this](const ui::Notify&, std::intptr_t&) { EditEntry(); });
}

ui::ListView* CPrvTimeListPage::List() const {
  // Returns null before the window exists; the list helpers take null and do nothing.
  return IsWindow() ? Item<ui::ListView>(kEntryList) : nullptr;
}

void CPrvTimeListPage::PrepareEntryList(int valueHeading) {
  ui::ListView* list = List();
  prv_page::PrepareList(list, {{299, 5.0}, {301, 2.0}, {valueHeading, 2.0}});
  if (list) list->SetImageList(&stateIcons_, ui::LVSIL_SMALL);
}

void CPrvTimeListPage::ShowDates() {
  TimeStamp stamp;
  GetSummerTimeDate(stamp);
  SetDlgItemFromStamp(stamp, this, kSummerPicker, false);
  GetWinterTimeDate(stamp);
  SetDlgItemFromStamp(stamp, this, kWinterPicker, false);
  prv_times::FillTimeAdjustmentList(this, kAdjustmentList, GetTimeAdjustment());
}

void CPrvTimeListPage::StoreDates() {
  SetWinterTimeDate(prv_times::DayMonthStamp(this, kWinterPicker));
  SetSummerTimeDate(prv_times::DayMonthStamp(this, kSummerPicker));
  // The adjustment is written only when the list has a selection.
  if (const auto hours = ComboRef(this, kAdjustmentList).GetSelectedData(); hours != -1)
    SetTimeAdjustment(static_cast<int>(hours));
}

void CPrvTimeListPage::RefreshList() {
  rows_.clear();
  // The whole stored table is put in order.
  SortSwitchTimes(nullptr, 0);
  const std::vector<prv_times::Row> entries = prv_times::ReadEntries([this](prv_times::Row& r) {
    r.code = GetSwitchDay(r.index);
    r.hour = GetSwitchHour(r.index);
    r.minute = GetSwitchMinute(r.index);
    ReadEntryValue(r);
  });
  rows_ = prv_times::BuildRows(entries, expanded_ != 0);
  prv_times::SortRows(rows_, expanded_ != 0);
  // MarkRows runs after sorting and before filling, so the marks and blanks it sets on rows_ reach
  // the list.
  MarkRows();
  prv_times::FillList(List(), rows_, expanded_ != 0, [this](const prv_times::Row& r) { return ValueText(r); });
}

void CPrvTimeListPage::ToggleView() {
  expanded_ = !expanded_;
  // The button text switches to 302 in the expanded view and back to 296 in the collapsed one.
  SetDlgItemText(kViewButton, WordText(expanded_ ? 302 : 296));
  RefreshList();
}

void CPrvTimeListPage::EditEntry() {
  // The controls are pulled in first, so the page's members are current before the entry dialog
  // opens.
  UpdateData(true);
  const prv_times::Row* row = prv_times::SelectedRow(List(), rows_);
  // Separator rows and clicks with no selection open nothing.
  if (!row || row->index == prv_times::kSeparator) return;
  std::uint8_t* entry = GetSwitchEntry(row->index);
  if (!entry) return;
  // The list is rebuilt only when the dialog ends with OK.
  if (EditEntryBytes(entry)) RefreshList();
}
