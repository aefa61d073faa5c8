/*
 * A modal dialog for editing one modulation level. The caller reads the public flowRate, pressure
 * and levelEnabled after IDOK. The edits are exchanged as text and converted on focus loss:
 * Converted keeps an entry below its limit, and otherwise keeps the previous value, which is then
 * written back into the edit. The check box enables or disables the two edits and their labels.
 */
#include "params/editors/flow_control_list_update_dlg.h"

#include "common/text_checks.h"
#include "common/word_text.h"
#include "params/editors/editor_page_common.h"
#include "platform/text.h"
#include "platform/ui/data_exchange.h"
#include "resources/prv_editors_templates.h"

namespace {
constexpr int kEnabledBox = 7108;
constexpr int kFlowEdit = 7109;
constexpr int kPressureEdit = 7110;
// The limits are exclusive: exactly 655.3 or 6553.0 is refused.
constexpr float kFlowLimit = 655.3f;
constexpr float kPressureLimit = 6553.0f;

// The value typed when it lies in 0 <= x < limit; otherwise the previous
// one. A text that is no number reads as limit + 1.
float Converted(std::string text, float limit, float previous) {
  const float x = static_cast<float>(ParseDecimalFloat(text, limit));
  // Example: "12.5" with limit 655.3 gives 12.5. "700" or "-1" gives the previous value.
  return x >= 0.0f && x < limit ? x : previous;
}
}  // namespace

CLoggerParametersFlowControlListUpdateDlg::CLoggerParametersFlowControlListUpdateDlg(float flowRateIn,
                                                                                     float pressureIn,
                                                                                     int enabled,
                                                                                     ui::Window* parent)
    : ui::Dialog((resources::RegisterPRVEditorTemplates(), resources::kFlowLevelDialogTemplate), parent),
      flowRate(flowRateIn),
      pressure(pressureIn),
      levelEnabled(enabled),
      levelEnabledCheck_(enabled),
      flowRateText_(text::Format("%.2f", static_cast<double>(flowRateIn))),
      pressureText_(text::Format("%.1f", static_cast<double>(pressureIn))) {
  MapClicked(kEnabledBox, [this] {
    UpdateData(true);
    // levelEnabled changes only on a click. levelEnabledCheck_ is just the box's exchanged copy.
    levelEnabled = levelEnabledCheck_;
    ApplyEnabling();
  });
  MapCommand(kFlowEdit, ui::EN_KILLFOCUS, [this] { ConvertFlowRate(); });
  MapCommand(kPressureEdit, ui::EN_KILLFOCUS, [this] { ConvertPressure(); });
}

void CLoggerParametersFlowControlListUpdateDlg::DoDataExchange(ui::DataExchange& dx) {
  dx.Check(kEnabledBox, levelEnabledCheck_);
  dx.Text(kFlowEdit, flowRateText_);
  dx.Text(kPressureEdit, pressureText_);
}

bool CLoggerParametersFlowControlListUpdateDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetWindowText(WordText(951));
  // Ids 1 and 2 are the OK and Cancel buttons, labelled with word texts 0 and 1.
  editor_page::SetLabels(*this, {{7105, 952}, {7106, 340}, {7107, 925}, {kEnabledBox, 953}, {1, 0}, {2, 1}});
  // The edits start enabled only for a level in use.
  ApplyEnabling();
  return true;
}

void CLoggerParametersFlowControlListUpdateDlg::ApplyEnabling() {
  editor_page::EnableControls(*this, {7106, 7107, kFlowEdit, kPressureEdit}, levelEnabled != 0);
}

void CLoggerParametersFlowControlListUpdateDlg::ConvertFlowRate() {
  UpdateData(true);
  flowRate = Converted(flowRateText_, kFlowLimit, flowRate);
  // Reformatting shows the kept value, so a refused text is replaced by the previous one.
  flowRateText_ = text::Format("%.2f", static_cast<double>(flowRate));
  SetDlgItemText(kFlowEdit, flowRateText_);
}

void CLoggerParametersFlowControlListUpdateDlg::ConvertPressure() {
  UpdateData(true);
  pressure = Converted(pressureText_, kPressureLimit, pressure);
  pressureText_ = text::Format("%.1f", static_cast<double>(pressure));
  SetDlgItemText(kPressureEdit, pressureText_);
}

void CLoggerParametersFlowControlListUpdateDlg::OnOK() {
  // Enter leaves the focus in the edit, so its entry has not been converted yet.
  const ui::Window* focus = ui::Window::GetFocus();
  if (focus == GetDlgItem(kFlowEdit)) ConvertFlowRate();
  if (focus == GetDlgItem(kPressureEdit)) ConvertPressure();
  // Ends with IDOK directly. The caller then reads the converted public fields.
  EndDialog(ui::IDOK);
}
