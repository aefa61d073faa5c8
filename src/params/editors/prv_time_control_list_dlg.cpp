/*
 * Shows the on/off flag, the summer- and winter-time dates, the adjustment and the switching list
 * of a time control, and checks that the week's switchings alternate in state. The shared list
 * page reads and orders the entries into rows_, then calls MarkRows. MarkRows rebuilds the week
 * from the stored entries, sorts it through the sheet and flags each row whose switching repeats
 * its neighbour's state or shares its minute. FillList then shows those rows with the conflict
 * icon, and UpdateParameters refuses while any row is flagged.
 */
#include "params/editors/prv_time_control_list_dlg.h"

#include <array>
#include <string>

#include "common/control_utils.h"
#include "common/word_text.h"
#include "params/editors/editor_page_common.h"
#include "params/editors/prv_edit_times_dlg.h"
#include "params/editors/prv_editor_helpers.h"
#include "platform/ui/data_exchange.h"
#include "resources/prv_editors_templates.h"

namespace {
constexpr int kEnabledBox = 7060;
constexpr int kEntrySize = 4;
}  // namespace

CLoggerParametersTimeControlListTypeDlg::CLoggerParametersTimeControlListTypeDlg(ui::Window* parent)
    : CPrvTimeListPage((resources::RegisterPRVEditorTemplates(), resources::kSwitchTimeListPageTemplate), parent) {
  // The check box is pulled into timeControlEnabled_ first, so the enabling follows the new tick.
  MapClicked(kEnabledBox, [this] {
    UpdateData(true);
    ApplyEnabling();
  });
}

void CLoggerParametersTimeControlListTypeDlg::DoDataExchange(ui::DataExchange& dx) {
  dx.Check(kEnabledBox, timeControlEnabled_);
}

bool CLoggerParametersTimeControlListTypeDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  editor_page::SetLabels(*this, {{7061, 290}, {kEnabledBox, 291}, {7053, 294}, {7055, 297}, {kViewButton, 296},
                             {kEditButton, 135}});
  prv_times::ShowDateLabels(this, 7049, 7051);
  PrepareEntryList(300);
  ShowValues();
  prv_times::SetDatePickerFormats(this, kSummerPicker, kWinterPicker);
  return true;
}

// The flag is read from the sheet before UpdateData(false) pushes it to the box, and ApplyEnabling
// runs last so it sees that flag.
void CLoggerParametersTimeControlListTypeDlg::ShowValues() {
  timeControlEnabled_ = IsTimeControlEnabled();
  UpdateData(false);
  ShowDates();
  RefreshList();
  ApplyEnabling();
}

void CLoggerParametersTimeControlListTypeDlg::ApplyEnabling() {
  // The enable check box itself is left out, so it can always be ticked back on.
  editor_page::EnableControls(*this,
                           {7049, kSummerPicker, 7051, kWinterPicker, 7053, kAdjustmentList, 7055, kViewButton,
                            kEditButton, kEntryList},
                           timeControlEnabled_ != 0);
}

void CLoggerParametersTimeControlListTypeDlg::ReadEntryValue(prv_times::Row& row) {
  row.state = GetSwitchState(row.index);
}

std::string CLoggerParametersTimeControlListTypeDlg::ValueText(const prv_times::Row& row) const {
  // State 1 gives text 287; any other state gives 288.
  return WordText(row.state == 1 ? 287 : 288);
}

void CLoggerParametersTimeControlListTypeDlg::MarkRows() {
  // The week's switchings, one item per day an entry covers.
  std::vector<std::uint8_t> items;
  // The items are built from the stored entries rather than from rows_, so the marks come out the
  // same in either view.
  for (int i = 0; i < prv_times::kEntryCount; ++i) {
    const int code = GetSwitchDay(i);
    if (code < 1 || code > prv_times::kEveryDay) continue;
    for (int d = 1; d <= 7; ++d) {
      if (!prv_times::CodeCoversDay(code, d)) continue;
      // Byte 0 packs 0x80, 0x40 for a nonzero state and the day; byte 1 holds the minute and byte
      // 2 the hour. For example, an entry with code 9, state 1 at 07:30 yields {0xC6, 30, 7, 0}
      // and {0xC7, 30, 7, 0}.
      const std::array<std::uint8_t, kEntrySize> item = {
          static_cast<std::uint8_t>(0x80 | (GetSwitchState(i) ? 0x40 : 0) | d),
          static_cast<std::uint8_t>(GetSwitchMinute(i)), static_cast<std::uint8_t>(GetSwitchHour(i)), 0};
      items.insert(items.end(), item.begin(), item.end());
    }
  }
  const int count = static_cast<int>(items.size() / kEntrySize);
  // With no switching in use, nothing is marked.
  if (count == 0) return;
  SortSwitchTimes(items.data(), count);
  auto at = [&](int k) { return items.data() + static_cast<std::ptrdiff_t>(k) * kEntrySize; };
  auto mark = [&](int k) { MarkItem(at(k)[0] & 0x0F, at(k)[2], at(k)[1]); };
  auto state = [&](int k) { return at(k)[0] & 0x40; };
  for (int k = 0; k + 1 < count; ++k) {
    const std::uint8_t* a = at(k);
    const std::uint8_t* b = at(k + 1);
    const bool sameMinute = (a[0] & 0x0F) == (b[0] & 0x0F) && a[1] == b[1] && a[2] == b[2];
    // Both neighbours are flagged, so each side of a repeated state or of a shared day and minute
    // shows the icon.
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
  // Marks each row at that time whose code covers the day, so in the collapsed view a group entry
  // is marked when any of its days conflicts.
  for (prv_times::Row& r : rows_)
    if (r.index != prv_times::kSeparator && r.hour == hour && r.minute == minute &&
        prv_times::CodeCoversDay(r.code, day))
      r.conflict = true;
}

int CLoggerParametersTimeControlListTypeDlg::UpdateParameters(int /*checkOnly*/) {
  UpdateData(true);
  int result = 1;
  for (const prv_times::Row& r : rows_) {
    // Only the first flagged row raises the error box.
    if (!r.conflict) continue;
    ShowErrorBox(this, WordText(1015));
    result = 0;
    break;
  }
  // The flag and the dates are stored even when the page is refused.
  SetTimeControlEnabled(timeControlEnabled_);
  StoreDates();
  return result;
}

bool CLoggerParametersTimeControlListTypeDlg::EditEntryBytes(std::uint8_t* entry) {
  CEditPRVTimesDlg dialog(entry, this);
  return dialog.DoModal() == ui::IDOK;
}
