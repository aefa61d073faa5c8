/*
 * Shows the pressure profile's dates, adjustment and 32 time/pressure entries, with the pressure
 * as the list's third column. In the expanded view, MarkRows thins each day down to its most
 * specific schedule by blanking the time and pressure of the less specific rows. The enabled flag
 * is set through SetTimePressureEnabled, which also enables the controls once the window exists.
 * UpdateParameters stores the dates on both passes; on the check pass, with the profile in use, it
 * asks whether to go on if no entry has a day.
 */
#include "params/editors/prv_time_pressure_list_dlg.h"

#include <string>

#include "common/word_text.h"
#include "params/editors/editor_page_common.h"
#include "params/editors/prv_edit_time_pressure_dlg.h"
#include "params/editors/prv_editor_helpers.h"
#include "platform/text.h"
#include "platform/ui/message_box.h"
#include "resources/prv_editors_templates.h"

namespace {
// How specific a schedule is: one day beats days 1-5, which beat days 6-7,
// which beat every day.
int Specificity(int code) {
  // Codes 1-7 give 0, 8 gives 1, 9 gives 2 and 10 gives 3; a lower value wins.
  return code >= 1 && code <= 7 ? 0 : code - 7;
}
}  // namespace

CLoggerParametersTimePressureControlListTypeDlg::CLoggerParametersTimePressureControlListTypeDlg(
    ui::Window* parent)
    : CPrvTimeListPage((resources::RegisterPRVEditorTemplates(), resources::kTimePressureListPageTemplate), parent) {}

bool CLoggerParametersTimePressureControlListTypeDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  editor_page::SetLabels(*this, {{7061, 290}, {7053, 294}, {7055, 297}, {kViewButton, 296}, {kEditButton, 135}});
  prv_times::ShowDateLabels(this, 7049, 7051);
  PrepareEntryList(925);
  ShowValues();
  // Applies a flag set before the window existed, now that the controls can be enabled.
  SetTimePressureEnabled(timeControlEnabled_);
  prv_times::SetDatePickerFormats(this, kSummerPicker, kWinterPicker);
  return true;
}

void CLoggerParametersTimePressureControlListTypeDlg::ShowValues() {
  UpdateData(true);
  UpdateData(false);
  ShowDates();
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

void CLoggerParametersTimePressureControlListTypeDlg::ReadEntryValue(prv_times::Row& row) {
  row.pressure = GetSwitchPressure(row.index);
}

std::string CLoggerParametersTimePressureControlListTypeDlg::ValueText(const prv_times::Row& row) const {
  // One decimal place, so a pressure of 3 shows as "3.0".
  return text::Format("%.1f", static_cast<double>(row.pressure));
}

void CLoggerParametersTimePressureControlListTypeDlg::MarkRows() {
  // Collapsed rows are shown as they are; only the per-day view is thinned.
  if (IsExpanded()) ThinDays();
}

void CLoggerParametersTimePressureControlListTypeDlg::ThinDays() {
  for (int day = 1; day <= 7; ++day) {
    int best = -1;
    int count = 0;
    for (const prv_times::Row& r : rows_) {
      // Separators carry a day too, so they are skipped by index; unused rows have day 0 and never
      // match.
      if (r.index == prv_times::kSeparator || r.day != day) continue;
      ++count;
      if (best < 0 || Specificity(r.code) < best) best = Specificity(r.code);
    }
    // A day with only one row keeps it, whatever its code.
    if (count < 2) continue;
    // For example, if day 3 is covered by a code-3 entry and a code-8 entry, best is 0 and the
    // code-8 row on day 3 is blanked; that entry's rows on days 1, 2, 4 and 5 stay unless
    // something more specific covers those days.
    for (prv_times::Row& r : rows_)
      if (r.index != prv_times::kSeparator && r.day == day && Specificity(r.code) != best) r.blank = true;
  }
}

int CLoggerParametersTimePressureControlListTypeDlg::UpdateParameters(int checkOnly) {
  // The dates are stored before the test, so they are kept on both passes and also when the
  // profile is off.
  StoreDates();
  if (!checkOnly || !timeControlEnabled_) return 1;
  // Any row with a day code 1-10 passes; separators are skipped.
  for (const prv_times::Row& r : rows_)
    if (r.index != prv_times::kSeparator && r.code >= 1 && r.code <= prv_times::kEveryDay) return 1;
  const int answer = ui::MessageBox(this, prv_page::TwoPartText(1467, 1471), WordText(1466),
                                    ui::MB_OKCANCEL | ui::MB_ICONWARNING);
  // OK lets the page be left; Cancel keeps it open.
  return answer == ui::IDOK ? 1 : 0;
}

bool CLoggerParametersTimePressureControlListTypeDlg::EditEntryBytes(std::uint8_t* entry) {
  CEditPRVTimePressureDlg dialog(entry, this);
  return dialog.DoModal() == ui::IDOK;
}
