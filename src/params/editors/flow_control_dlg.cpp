/*
 * The flow-control page binds each control to a handler in the constructor. Each handler checks
 * its entry and hands it straight to a virtual setter, so edits are stored as they are made.
 * ShowValues pulls every value back through the getters. The enabled box is the only state the
 * page holds: it is exchanged with flowControlEnabled_ by DoDataExchange, and ApplyEnabling makes
 * every setting control follow it. The getters and setters here return fixed values or do nothing;
 * a derived page gives them meaning.
 */
#include "params/editors/flow_control_dlg.h"

#include <string>

#include "common/control_utils.h"
#include "common/date_utils.h"
#include "common/word_text.h"
#include "params/editors/editor_page_common.h"
#include "params/editors/prv_editor_helpers.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "resources/prv_editors_templates.h"

namespace {
constexpr int kEnabledBox = 7034;
constexpr int kRatePicker = 7057;
constexpr int kAveragingEdit = 7058;
constexpr int kUpperEdit = 7041;
constexpr int kLowerEdit = 7044;
constexpr int kFaultList = 7042;
constexpr int kTimeoutEdit = 7045;
}  // namespace

CLoggerParametersFlowControlTypeDlg::CLoggerParametersFlowControlTypeDlg(ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterPRVEditorTemplates(), resources::kFlowControlPageTemplate),
                            parent) {
  MapClicked(kEnabledBox, [this] { OnEnabledClicked(); });
  // The rate itself is read from the picker; UpdateData only refreshes the box member.
  MapNotify(kRatePicker, ui::DTN_DATETIMECHANGE, [this](const ui::Notify&, std::intptr_t&) {
    UpdateData(true);
    OnSampleRateChanged();
  });
  MapCommand(kUpperEdit, ui::EN_KILLFOCUS, [this] { OnUpperLimitLeft(); });
  // Averaging accepts 1 to 32 and refuses zero. The stored value is the fallback for a refused
  // entry.
  MapCommand(kAveragingEdit, ui::EN_KILLFOCUS, [this] {
    OnIntegerLeft(kAveragingEdit, 32, 1, false, 282, GetAveragingFactor(),
                  &CLoggerParametersFlowControlTypeDlg::SetAveragingFactor);
  });
  // The lower limit accepts 0 to 100, zero included.
  MapCommand(kLowerEdit, ui::EN_KILLFOCUS, [this] {
    OnIntegerLeft(kLowerEdit, 100, 0, true, 285, GetFlowLowerLimit(),
                  &CLoggerParametersFlowControlTypeDlg::SetFlowLowerLimit);
  });
  // The timeout accepts 1 to 255 and refuses zero.
  MapCommand(kTimeoutEdit, ui::EN_KILLFOCUS, [this] {
    OnIntegerLeft(kTimeoutEdit, 255, 1, false, 289, GetFaultTimeout(),
                  &CLoggerParametersFlowControlTypeDlg::SetFaultTimeout);
  });
  MapCommand(kFaultList, ui::CBN_SELCHANGE, [this] {
    // A user's pick always leaves a selection; none stores nothing.
    if (const auto data = ComboRef(this, kFaultList).GetSelectedData(); data != -1)
      SetFaultCondition(static_cast<int>(data));
  });
}

void CLoggerParametersFlowControlTypeDlg::DoDataExchange(ui::DataExchange& dx) {
  // The only exchanged control. The edits, picker and list are written and read directly.
  dx.Check(kEnabledBox, flowControlEnabled_);
}

bool CLoggerParametersFlowControlTypeDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  editor_page::SetLabels(*this, {{7033, 281},
                             {kEnabledBox, 283},
                             {7022, 1314},
                             {7039, 282},
                             {7035, 284},
                             {7038, 285},
                             {7036, 286},
                             {7040, 289}});
  ShowValues();
  return true;
}

void CLoggerParametersFlowControlTypeDlg::ShowValues() {
  // Set before UpdateData(false) so the box shows the stored state.
  flowControlEnabled_ = IsFlowControlEnabled();
  UpdateData(false);
  // Example: a rate of 900 seconds is shown under "mm:ss" as 15:00.
  SetDlgItemFromSeconds(GetFlowSampleRate(), this, kRatePicker, true);
  prv_page::SetPickerFormat(this, kRatePicker, "mm:ss");
  SetDlgItemText(kAveragingEdit, text::Format("%d", GetAveragingFactor()));
  SetDlgItemText(kLowerEdit, text::Format("%d", GetFlowLowerLimit()));
  SetDlgItemText(kTimeoutEdit, text::Format("%d", GetFaultTimeout()));
  SetDlgItemText(kUpperEdit, text::Format("%.2f", static_cast<double>(GetFlowUpperLimit())));
  ComboRef faults(this, kFaultList);
  // Reset before adding, so redraws do not repeat the two items.
  faults.Reset();
  const int fault = GetFaultCondition();
  // The third argument selects the item matching the stored fault. A fault other than 0 or 1
  // selects neither item.
  faults.AddItem(WordText(288), 0, fault == 0);
  faults.AddItem(WordText(287), 1, fault == 1);
  // The controls are enabled after the redraw to match the box just shown.
  ApplyEnabling();
}

void CLoggerParametersFlowControlTypeDlg::ApplyEnabling() {
  // Every setting and its label follows the box; the box itself stays enabled.
  editor_page::EnableControls(*this,
                           {7022, kRatePicker, 7039, kAveragingEdit, 7035, kUpperEdit, 7038, kLowerEdit, 7036,
                            kFaultList, 7040, kTimeoutEdit},
                           flowControlEnabled_ != 0);
}

void CLoggerParametersFlowControlTypeDlg::OnEnabledClicked() {
  // Reads the box, stores it, then enables or disables the controls to match.
  UpdateData(true);
  SetFlowControlEnabled(flowControlEnabled_);
  ApplyEnabling();
}

void CLoggerParametersFlowControlTypeDlg::OnSampleRateChanged() {
  SetFlowSampleRate(static_cast<int>(GetDlgItemTimeOfDay(this, kRatePicker)));
  // Redrawn from the getter, so the picker shows what was stored.
  SetDlgItemFromSeconds(GetFlowSampleRate(), this, kRatePicker, true);
}

void CLoggerParametersFlowControlTypeDlg::OnUpperLimitLeft() {
  UpdateData(true);
  // The upper limit accepts 0 to 327, zero included. The stored value is the fallback for a
  // refused entry.
  float value = GetFlowUpperLimit();
  // The decimal detail text suits these decimal limits.
  editor_page::CheckFloatEdit(*this, kUpperEdit, 327.0f, 0.0f, true, true, value, 284);
  SetFlowUpperLimit(value);
}

void CLoggerParametersFlowControlTypeDlg::OnIntegerLeft(int edit, int upper, int lower, bool zeroAllowed,
                                                        int label, int previous,
                                                        void (CLoggerParametersFlowControlTypeDlg::*setter)(int)) {
  UpdateData(true);
  // The setter runs even after a refusal, so it receives the previous value again.
  int value = previous;
  editor_page::CheckIntegerEdit(*this, edit, upper, lower, zeroAllowed, true, value, label);
  (this->*setter)(value);
}
