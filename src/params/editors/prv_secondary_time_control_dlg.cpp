/*
 * The secondary time-control page: a table of eight positions that alternate between states A and
 * B, a restart time with a day count, and an override with its own state and duration. Two boxes
 * are bound to tableEnabled_ and overrideEnabled_. pageAvailable_, set through
 * SetSecondaryAvailable, gates both. A default-state change and a position edit are stored at once
 * and redraw the table. The override duration is checked when its edit loses focus and kept in
 * overrideDuration_. UpdateParameters stores the boxes, the override settings and the restart
 * time.
 */
#include "params/editors/prv_secondary_time_control_dlg.h"

#include <string>

#include "common/control_utils.h"
#include "common/date_utils.h"
#include "common/time_stamp.h"
#include "common/word_text.h"
#include "params/editors/editor_page_common.h"
#include "params/editors/prv_editor_helpers.h"
#include "params/editors/prv_secondary_state_dlg.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/list_view.h"
#include "resources/prv_editors_templates.h"

namespace {
constexpr int kTableBox = 7141;
constexpr int kDefaultList = 7142;
constexpr int kRestartPicker = 7143;
constexpr int kDaysList = 7144;
constexpr int kStateTable = 7145;
constexpr int kEditButton = 7047;
constexpr int kPositionField = 7239;
constexpr int kRemainingField = 7241;
constexpr int kOverrideBox = 7147;
constexpr int kOverrideList = 7148;
constexpr int kDurationEdit = 7149;
// The state table always shows this many rows.
constexpr int kPositions = 8;
// The day list offers 1 to 64; a stored day count outside that range leaves no item flagged.
constexpr int kMostDays = 64;

// Fills a combo with state 0 and state 1, their texts from StateText and their data equal to the
// state.
void FillStates(ui::Dialog* page, int id, int selected) {
  ComboRef list(page, id);
  list.Reset();
  for (int state = 0; state <= 1; ++state)
    list.AddItem(CLoggerParametersSecondaryTimeControlTypeDlg::StateText(state), state, state == selected);
}
}  // namespace

CLoggerParametersSecondaryTimeControlTypeDlg::CLoggerParametersSecondaryTimeControlTypeDlg(ui::Window* parent)
    : CLoggerParametersPage(
          (resources::RegisterPRVEditorTemplates(), resources::kSecondaryTimeControlPageTemplate), parent) {
  MapClicked(kTableBox, [this] {
    UpdateData(true);
    ApplyEnabling();
  });
  MapClicked(kOverrideBox, [this] {
    UpdateData(true);
    ApplyEnabling();
  });
  MapCommand(kDefaultList, ui::CBN_SELCHANGE, [this] { OnDefaultStateChanged(); });
  MapCommand(kDurationEdit, ui::EN_KILLFOCUS, [this] { OnDurationLeft(); });
  MapClicked(kEditButton, [this] { EditPosition(); });
  MapNotify(kStateTable, ui::NM_DBLCLK, [this](const ui::Notify&, std::intptr_t&) { EditPosition(); });
}

// State 0 is written with the letter A and any other state with B.
std::string CLoggerParametersSecondaryTimeControlTypeDlg::StateText(int state) {
  return text::FormatChecked(WordText(957), state ? 'B' : 'A');
}

void CLoggerParametersSecondaryTimeControlTypeDlg::DoDataExchange(ui::DataExchange& dx) {
  dx.Check(kTableBox, tableEnabled_);
  dx.Check(kOverrideBox, overrideEnabled_);
}

bool CLoggerParametersSecondaryTimeControlTypeDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  editor_page::SetLabels(*this, {{kTableBox, 955},
                             {7236, 956},
                             {7237, 958},
                             {7245, 1313},
                             {7246, 1311},
                             {7247, 1312},
                             {kEditButton, 135},
                             {7238, 961},
                             {7240, 962},
                             {7242, 965},
                             {kOverrideBox, 966},
                             {7243, 964},
                             {7244, 967}});
  // Without a window, PrepareList gets null and does nothing; the columns take 5 and 4.5 twelfths
  // of the width.
  prv_page::PrepareList(IsWindow() ? Item<ui::ListView>(kStateTable) : nullptr, {{964, 5.0}, {960, 4.5}});
  if (IsWindow()) {
    editor_page::EnableControls(*this, {kTableBox}, pageAvailable_ != 0);
    // The page is filled only once it has a window.
    ShowValues();
  }
  return true;
}

void CLoggerParametersSecondaryTimeControlTypeDlg::ShowValues() {
  tableEnabled_ = IsSecondaryTableEnabled();
  overrideEnabled_ = IsOverrideEnabled();
  UpdateData(false);
  FillStates(this, kDefaultList, GetDefaultState());
  FillStates(this, kOverrideList, GetOverrideState());
  std::uint8_t minute = 0;
  std::uint8_t hour = 0;
  std::uint8_t days = 0;
  GetTableRestart(minute, hour, days);
  TimeStamp stamp;
  stamp.minute = minute;
  stamp.hour = hour;
  stamp.day = 1;
  stamp.month = 1;
  // The date fields are fixed; the HH:mm format set below shows only the hour and minute.
  stamp.year = 8;
  SetDlgItemFromStamp(stamp, this, kRestartPicker, true);
  prv_page::SetPickerFormat(this, kRestartPicker, "HH:mm");
  ComboRef dayList(this, kDaysList);
  dayList.Reset();
  // The item whose number equals the stored day count is flagged.
  for (int d = 1; d <= kMostDays; ++d) dayList.AddItem(text::Format("%d", d), d, d == days);
  const int position = GetCurrentPosition();
  // Position 0 shows word text 969 instead of a number.
  SetDlgItemText(kPositionField, position == 0 ? WordText(969) : text::Format("%d", position));
  SetDlgItemText(kRemainingField, text::Format("%d", GetDaysRemaining()));
  overrideDuration_ = GetOverrideDuration();
  SetDlgItemText(kDurationEdit, text::Format("%d", overrideDuration_));
  FillStateTable();
  ApplyEnabling();
}

// The value may arrive before the window exists; it is kept and then applied by OnInitDialog.
void CLoggerParametersSecondaryTimeControlTypeDlg::SetSecondaryAvailable(int on) {
  pageAvailable_ = on;
  if (!IsWindow()) return;
  editor_page::EnableControls(*this, {kTableBox}, on != 0);
  ShowValues();
}

void CLoggerParametersSecondaryTimeControlTypeDlg::FillStateTable() {
  ui::ListView* table = IsWindow() ? Item<ui::ListView>(kStateTable) : nullptr;
  if (!table) return;
  table->DeleteAllItems();
  const int defaultState = GetDefaultState();
  for (int p = 0; p < kPositions; ++p) {
    // Position 0 holds the state opposite to the default; they alternate from there.
    const int state = (defaultState + p + 1) % 2;
    const int at = table->InsertItem(p, StateText(state));
    // The row keeps its position as item data, which EditPosition reads back.
    table->SetItemData(at, p);
    table->SetItemText(at, 1, text::Format("%d", GetStateDuration(p)));
  }
}

void CLoggerParametersSecondaryTimeControlTypeDlg::ApplyEnabling() {
  // The table controls need both the availability flag and the table box; the override controls
  // also need the override box.
  const bool table = pageAvailable_ && tableEnabled_;
  editor_page::EnableControls(*this,
                           {7236, kDefaultList, 7237, 7245, kRestartPicker, 7246, kDaysList, 7247, kStateTable,
                            kEditButton, 7238, kPositionField, 7240, kRemainingField, 7242, kOverrideBox},
                           table);
  editor_page::EnableControls(*this, {7243, kOverrideList, 7244, kDurationEdit}, table && overrideEnabled_);
}

void CLoggerParametersSecondaryTimeControlTypeDlg::OnDefaultStateChanged() {
  const auto state = ComboRef(this, kDefaultList).GetSelectedData();
  if (state == -1) return;
  SetDefaultState(static_cast<std::uint8_t>(state));
  FillStateTable();
}

void CLoggerParametersSecondaryTimeControlTypeDlg::OnDurationLeft() {
  int value = overrideDuration_;
  // Accepts 1 to 32764, and zero is refused; the result fits the 16-bit member.
  editor_page::CheckIntegerEdit(*this, kDurationEdit, 32764, 1, false, true, value, 967);
  overrideDuration_ = static_cast<std::uint16_t>(value);
}

// The first selected row's item data gives the position. The sub-dialog opens with that row's
// state text and the stored duration. Only IDOK stores the new duration and redraws the table.
// Having no table, no selected row or a cancel changes nothing.
void CLoggerParametersSecondaryTimeControlTypeDlg::EditPosition() {
  UpdateData(true);
  const ui::ListView* table = Item<ui::ListView>(kStateTable);
  if (!table) return;
  const int row = table->GetFirstSelected();
  if (row < 0) return;
  const int position = static_cast<int>(table->GetItemData(row));
  CLoggerParametersSecondaryTimeControlUpdateDlg dialog(position, table->GetItemText(row, 0),
                                                        GetStateDuration(position), this);
  if (dialog.DoModal() != ui::IDOK) return;
  SetStateDuration(position, dialog.duration);
  FillStateTable();
}

// checkOnly is ignored: both passes store and return 1.
int CLoggerParametersSecondaryTimeControlTypeDlg::UpdateParameters(int /*checkOnly*/) {
  UpdateData(true);
  SetSecondaryTableEnabled(tableEnabled_);
  SetOverrideEnabled(overrideEnabled_);
  SetOverrideDuration(overrideDuration_);
  if (const auto state = ComboRef(this, kOverrideList).GetSelectedData(); state != -1)
    SetOverrideState(static_cast<int>(state));
  std::uint8_t time[3] = {};
  GetTimeFromCtrl(prv_page::Picker(this, kRestartPicker), time);
  std::uint8_t minute = 0;
  std::uint8_t hour = 0;
  std::uint8_t days = 0;
  // One call carries the time and the days: without a chosen day count the
  // stored one goes back with the time shown.
  GetTableRestart(minute, hour, days);
  if (const auto chosen = ComboRef(this, kDaysList).GetSelectedData(); chosen != -1)
    days = static_cast<std::uint8_t>(chosen);
  SetTableRestart(time[1], time[2], days);
  return 1;
}
