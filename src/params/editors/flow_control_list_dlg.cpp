/*
 * The flow-modulation page stores its sample rate and averaging factor as they are edited, and
 * edits one level at a time through a modal dialog. OnInitDialog sets the labels, prepares the
 * level list's columns, draws the values and then applies modulationEnabled_. That last step means
 * a SetModulationEnabled call made before the window existed still takes effect. The level list is
 * filled by the virtual FillModulationList, and each row's item data is the level index that
 * EditLevel reads back.
 */
#include "params/editors/flow_control_list_dlg.h"

#include <string>

#include "common/control_utils.h"
#include "common/date_utils.h"
#include "common/word_text.h"
#include "params/editors/flow_control_list_update_dlg.h"
#include "params/editors/editor_page_common.h"
#include "params/editors/prv_editor_helpers.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "resources/prv_editors_templates.h"

namespace {
constexpr int kRatePicker = 7057;
constexpr int kAveragingEdit = 7058;
constexpr int kEditButton = 7047;
constexpr int kLevelList = 7048;
}  // namespace

CLoggerParametersFlowControlListTypeDlg::CLoggerParametersFlowControlListTypeDlg(ui::Window* parent)
    : CLoggerParametersPage(
          (resources::RegisterPRVEditorTemplates(), resources::kFlowControlListPageTemplate), parent) {
  MapNotify(kRatePicker, ui::DTN_DATETIMECHANGE,
            [this](const ui::Notify&, std::intptr_t&) { OnSampleRateChanged(); });
  MapCommand(kAveragingEdit, ui::EN_KILLFOCUS, [this] { OnAveragingLeft(); });
  MapClicked(kEditButton, [this] { EditLevel(); });
  MapNotify(kLevelList, ui::NM_DBLCLK, [this](const ui::Notify&, std::intptr_t&) { EditLevel(); });
}

ui::ListView* CLoggerParametersFlowControlListTypeDlg::LevelList() const {
  // Null until the window exists, which callers check.
  return IsWindow() ? Item<ui::ListView>(kLevelList) : nullptr;
}

bool CLoggerParametersFlowControlListTypeDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  editor_page::SetLabels(*this, {{7033, 281}, {7022, 1314}, {7039, 282}, {7046, 923}, {kEditButton, 135}});
  prv_page::PrepareList(LevelList(), {{340, 2.0}, {925, 5.0}});
  ShowValues();
  // Applies a setting made before the window existed.
  SetModulationEnabled(modulationEnabled_);
  return true;
}

void CLoggerParametersFlowControlListTypeDlg::ShowValues() {
  UpdateData(true);
  UpdateData(false);
  SetDlgItemFromSeconds(GetFlowSampleRate(), this, kRatePicker, true);
  prv_page::SetPickerFormat(this, kRatePicker, "mm:ss");
  SetDlgItemText(kAveragingEdit, text::Format("%d", GetAveragingFactor()));
  FillModulationList();
}

void CLoggerParametersFlowControlListTypeDlg::SetModulationEnabled(int on) {
  modulationEnabled_ = on;
  // Before the window exists the setting is only remembered.
  if (!IsWindow()) return;
  editor_page::EnableControls(*this, {7033, 7022, kRatePicker, 7039, kAveragingEdit, 7046, kEditButton, kLevelList},
                           on != 0);
}

void CLoggerParametersFlowControlListTypeDlg::OnSampleRateChanged() {
  SetFlowSampleRate(static_cast<int>(GetDlgItemTimeOfDay(this, kRatePicker)));
  // Redrawn from the getter, so the picker shows what was stored.
  SetDlgItemFromSeconds(GetFlowSampleRate(), this, kRatePicker, true);
}

void CLoggerParametersFlowControlListTypeDlg::OnAveragingLeft() {
  int value = GetAveragingFactor();
  // Averaging accepts 1 to 32 and refuses zero. A refused entry stores the previous factor again.
  editor_page::CheckIntegerEdit(*this, kAveragingEdit, 32, 1, false, true, value, 282);
  SetAveragingFactor(value);
}

void CLoggerParametersFlowControlListTypeDlg::EditLevel() {
  UpdateData(true);
  const ui::ListView* list = LevelList();
  // With no window or no rows there is nothing to edit.
  if (!list || list->GetItemCount() == 0) return;
  const long level = prv_page::FirstSelectedData(list);
  // A negative result means no row is selected.
  if (level < 0) return;
  const int i = static_cast<int>(level);
  // The dialog starts from the level's stored values.
  CLoggerParametersFlowControlListUpdateDlg dialog(GetLevelFlowRate(i), GetLevelPressure(i), IsLevelEnabled(i),
                                                   this);
  // Cancel stores nothing.
  if (dialog.DoModal() != ui::IDOK) return;
  SetLevelFlowRate(i, dialog.flowRate);
  SetLevelPressure(i, dialog.pressure);
  SetLevelEnabled(i, dialog.levelEnabled);
  // Refilled so the row shows the new values.
  FillModulationList();
}

int CLoggerParametersFlowControlListTypeDlg::UpdateParameters(int checkOnly) {
  // The store pass returns 1 at once, since values were stored while being edited.
  if (!checkOnly) return 1;
  if (modulationEnabled_ && GetEnabledLevelCount() < 1) {
    // OK returns 1 and goes on; Cancel returns 0.
    const int answer = ui::MessageBox(this, prv_page::TwoPartText(1469, 1472), WordText(1468),
                                      ui::MB_OKCANCEL | ui::MB_ICONWARNING);
    return answer == ui::IDOK ? 1 : 0;
  }
  return 1;
}
