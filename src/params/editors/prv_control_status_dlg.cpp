/*
 * Shows a valve controller's settings beside its last-read state, and stores most settings as soon
 * as a list changes or an edit loses focus. The list handlers pass the chosen item data to the
 * setters, and a mode change also refreshes the target row. Each edit handler checks its entry
 * through the editor-page helpers and then calls the setter. OnInitDialog labels the page, fills
 * every control through ShowValues, and hides the differential and integral rows when
 * showTuningRows_ is zero. UpdateParameters checks the fault pressure once more, so a bad value in
 * modes 2 and 3 can stop the page from closing.
 */
#include "params/editors/prv_control_status_dlg.h"

#include <string>

#include "common/control_utils.h"
#include "common/date_utils.h"
#include "common/stamp_conversions.h"
#include "common/system_settings.h"
#include "common/time_stamp.h"
#include "common/word_text.h"
#include "params/editors/editor_page_common.h"
#include "params/editors/prv_editor_helpers.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/message_box.h"
#include "resources/prv_editors_templates.h"

namespace {
constexpr int kModeList = 7121;
constexpr int kOptionList = 7142;
constexpr int kStatusField = 7137;
constexpr int kTargetLabel = 7366;
constexpr int kTargetList = 7144;
constexpr int kCurrentField = 7132;
constexpr int kTargetField = 7138;
constexpr int kDeadBandEdit = 7131;
constexpr int kGainEdit = 7139;
constexpr int kDifferentialEdit = 7133;
constexpr int kIntegralEdit = 7084;
constexpr int kRestartField = 7134;
constexpr int kFaultPressureEdit = 7135;
constexpr int kFaultTimeoutEdit = 7045;
constexpr int kFaultField = 7136;
// The mode whose item data makes the target label and list appear, when the controller offers a
// target.
constexpr int kTargetMode = 3;
// Pairs of {word text number, item data}; the mode list's item data is the mode value 0 to 3
// passed to SetControlMode.
constexpr std::pair<int, int> kModes[] = {{939, 0}, {940, 1}, {941, 2}, {942, 3}};
// Option item data 0 to 4; the getter's value of 2 selects the third entry when a derived class
// does not override it.
constexpr std::pair<int, int> kOptions[] = {{1363, 0}, {1364, 1}, {1463, 2}, {1464, 3}, {1465, 4}};

// Empties the combo, then adds each pair's text with its data, flagging the item whose data equals
// selected.
template <std::size_t N>
void FillList(ui::Dialog* page, int id, const std::pair<int, int> (&items)[N], int selected) {
  ComboRef list(page, id);
  list.Reset();
  for (const auto& [number, data] : items) list.AddItem(WordText(number), data, data == selected);
}
}  // namespace

CLoggerParametersPRVControlStatusTypeDlg::CLoggerParametersPRVControlStatusTypeDlg(int showTuningRows,
                                                                                   ui::Window* parent)
    : CLoggerParametersPage(
          (resources::RegisterPRVEditorTemplates(), resources::kPRVControlStatusPageTemplate), parent),
      showTuningRows_(showTuningRows) {
  // A result of -1 means nothing is selected, and the setter is skipped; the target row is
  // refreshed either way, because the list's mode decides whether it shows.
  MapCommand(kModeList, ui::CBN_SELCHANGE, [this] {
    if (const auto mode = ComboRef(this, kModeList).GetSelectedData(); mode != -1)
      SetControlMode(static_cast<std::uint8_t>(mode));
    RefreshTargetSelection();
  });
  MapCommand(kOptionList, ui::CBN_SELCHANGE, [this] {
    if (const auto option = ComboRef(this, kOptionList).GetSelectedData(); option != -1)
      SetControlOption(static_cast<int>(option));
  });
  MapCommand(kTargetList, ui::CBN_SELCHANGE, [this] {
    if (const auto target = ComboRef(this, kTargetList).GetSelectedData(); target != -1)
      SetTargetSelection(static_cast<std::uint8_t>(target));
  });
  // Dead band allows 0 to 25.5 including zero; fault pressure allows 0.1 to 99.1 with zero
  // refused; the last number is the label passed to the check.
  MapCommand(kDeadBandEdit, ui::EN_KILLFOCUS, [this] { OnTenthsLeft(kDeadBandEdit, 25.5f, 0.0f, true, 929); });
  MapCommand(kFaultPressureEdit, ui::EN_KILLFOCUS,
             [this] { OnTenthsLeft(kFaultPressureEdit, 99.1f, 0.1f, false, 934); });
  // Gain, differential and integral accept 0 to 255; the check starts from the stored value.
  MapCommand(kGainEdit, ui::EN_KILLFOCUS, [this] {
    OnIntegerLeft(kGainEdit, 255, 0, 930, GetControlGain(), &CLoggerParametersPRVControlStatusTypeDlg::SetControlGain);
  });
  MapCommand(kDifferentialEdit, ui::EN_KILLFOCUS, [this] {
    OnIntegerLeft(kDifferentialEdit, 255, 0, 931, GetDifferentialTerm(),
                  &CLoggerParametersPRVControlStatusTypeDlg::SetDifferentialTerm);
  });
  MapCommand(kIntegralEdit, ui::EN_KILLFOCUS, [this] {
    OnIntegerLeft(kIntegralEdit, 255, 0, 932, GetIntegralTerm(),
                  &CLoggerParametersPRVControlStatusTypeDlg::SetIntegralTerm);
  });
  // The fault timeout range starts at 1.
  MapCommand(kFaultTimeoutEdit, ui::EN_KILLFOCUS, [this] {
    OnIntegerLeft(kFaultTimeoutEdit, 255, 1, 289, GetFaultTimeout(),
                  &CLoggerParametersPRVControlStatusTypeDlg::SetFaultTimeout);
  });
}

bool CLoggerParametersPRVControlStatusTypeDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  editor_page::SetLabels(*this, {{7099, 303},
                             {7120, 924},
                             {7127, 926},
                             {7122, 927},
                             {7128, 928},
                             {7123, 929},
                             {7129, 930},
                             {7124, 931},
                             {7130, 932},
                             {7125, 933},
                             {7126, 934},
                             {7040, 289},
                             {7036, 286}});
  // Values are filled before the tuning rows are hidden; hidden rows still hold their values.
  ShowValues();
  // Hides the differential and integral labels and edits together.
  if (!showTuningRows_) editor_page::ShowControls(*this, {7124, 7130, kDifferentialEdit, kIntegralEdit}, false);
  return true;
}

void CLoggerParametersPRVControlStatusTypeDlg::ShowValues() {
  UpdateData(true);
  FillList(this, kModeList, kModes, GetControlMode());
  FillList(this, kOptionList, kOptions, GetControlOption());
  RefreshTargetSelection();
  SetDlgItemText(kStatusField, WordText(GetControlStatus() ? 318 : 319));
  SetDlgItemText(kCurrentField, text::Format("%f", static_cast<double>(GetCurrentPressure())));
  SetDlgItemText(kTargetField, text::Format("%f", static_cast<double>(GetTargetPressure())));
  // Dead band and fault pressure are kept in tenths and shown in whole units; for example, 25
  // tenths shows as 2.5.
  SetDlgItemText(kDeadBandEdit, text::Format("%f", static_cast<double>(GetDeadBand() * 0.1f)));
  SetDlgItemText(kGainEdit, text::Format("%u", static_cast<unsigned>(GetControlGain())));
  // A negative term is shown with its sign, not as a wrapped-round number.
  SetDlgItemText(kDifferentialEdit, text::Format("%d", static_cast<int>(GetDifferentialTerm())));
  SetDlgItemText(kIntegralEdit, text::Format("%d", static_cast<int>(GetIntegralTerm())));
  // Without a restart stamp the field stays empty.
  std::string restart;
  // The 6-byte stamp is turned into seconds and written as the time of day and a date. The date
  // order comes from the system settings' date-order byte, or 0 when there are no settings.
  if (const std::uint8_t* stamp = GetControlRestartTime()) {
    const std::int64_t seconds = StampConversions::StampToSeconds(TimeStamp::FromBytes(stamp));
    const CSystemSettings* settings = GetSystemSettings();
    std::string time;
    std::string date;
    FormatTimeOfDay(seconds, time);
    FormatDateText(seconds, date, settings ? settings->Bytes()[settings_pos::kDateOrder] : 0);
    restart = text::Format("%s  %s", time.c_str(), date.c_str());
  }
  SetDlgItemText(kRestartField, restart);
  SetDlgItemText(kFaultPressureEdit, text::Format("%f", static_cast<double>(GetFaultPressure() * 0.1f)));
  SetDlgItemText(kFaultTimeoutEdit, text::Format("%u", static_cast<unsigned>(GetFaultTimeout())));
  SetDlgItemText(kFaultField, WordText(GetFaultCondition() ? 343 : 344));
}

// The target label and list show only when GetTargetSelection returns nonzero and the mode is
// kTargetMode. The list is rebuilt only then, with items 0 and 1 and the getter's selection
// flagged. For example, if a target is offered, the mode is 3 and the selection is 1, the second
// item shows selected. Otherwise both controls are hidden.
void CLoggerParametersPRVControlStatusTypeDlg::RefreshTargetSelection() {
  std::uint8_t selection = 0;
  const int offered = GetTargetSelection(selection);
  // The mode as the list shows it; the getter's when the list has none.
  auto mode = ComboRef(this, kModeList).GetSelectedData();
  // Covers the moment before FillList has run, when the mode list has no selection.
  if (mode == -1) mode = GetControlMode();
  const bool show = offered && mode == kTargetMode;
  if (show) {
    SetDlgItemText(kTargetLabel, WordText(1504));
    ComboRef list(this, kTargetList);
    list.Reset();
    list.AddItem(WordText(1505), 0, selection == 0);
    list.AddItem(WordText(1506), 1, selection == 1);
  }
  editor_page::ShowControls(*this, {kTargetLabel, kTargetList}, show);
}

// The edit id picks the stored value: the fault pressure for kFaultPressureEdit, the dead band for
// any other id. That value in tenths becomes units for the check, and the result goes back in
// tenths.
void CLoggerParametersPRVControlStatusTypeDlg::OnTenthsLeft(int edit, float upper, float lower, bool zeroAllowed,
                                                            int label) {
  const bool fault = edit == kFaultPressureEdit;
  float value = (fault ? GetFaultPressure() : GetDeadBand()) * 0.1f;
  editor_page::CheckFloatEdit(*this, edit, upper, lower, zeroAllowed, true, value, label);
  // Multiplied in single precision, so that 99.1 comes back as 991 tenths.
  const float tenths = value * 10.0f;
  if (fault) {
    SetFaultPressure(tenths);
  } else {
    SetDeadBand(tenths);
  }
}

// value starts at previous and is passed by reference to the check, so the setter receives
// previous unless the check writes a new number.
void CLoggerParametersPRVControlStatusTypeDlg::OnIntegerLeft(
    int edit, int upper, int lower, int label, int previous,
    void (CLoggerParametersPRVControlStatusTypeDlg::*setter)(int)) {
  int value = previous;
  editor_page::CheckIntegerEdit(*this, edit, upper, lower, true, true, value, label);
  (this->*setter)(value);
}

// The fault pressure edit is checked again with no callbacks, and the result is stored in tenths;
// the value read back through the getter then decides.
int CLoggerParametersPRVControlStatusTypeDlg::UpdateParameters(int checkOnly) {
  float value = GetFaultPressure() * 0.1f;
  ValidateFloatEdit(Item<ui::Edit>(kFaultPressureEdit), 99.1f, 0.1f, false, true, value, nullptr, nullptr);
  SetFaultPressure(value * 10.0f);
  const float stored = GetFaultPressure();
  const int mode = GetControlMode();
  // Both bounds are in tenths: 1000 tenths, which is 100.0, or a stored 0 is refused when the mode
  // is 2 or 3.
  if ((stored <= 0.0f || stored >= 1000.0f) && (mode == 2 || mode == 3)) {
    // The store pass accepts without a message; only the check pass reports and returns 0.
    if (!checkOnly) return 1;
    ui::MessageBox(this, prv_page::TwoPartText(1474, 1475), WordText(1473), ui::MB_OK | ui::MB_ICONERROR);
    return 0;
  }
  return 1;
}
