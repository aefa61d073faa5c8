/*
 * The manual-override page. Its enabled box is bound to manualOverrideEnabled_ through
 * DoDataExchange, and a click reads the box and then enables or disables the dependent controls.
 * ShowValues fills the type list, the pressure and the duration picker from the getters, then
 * pushes the enabled flag to the box. UpdateParameters stores everything on the store pass.
 */
#include "params/editors/prv_manual_override_dlg.h"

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
constexpr int kEnabledBox = 7112;
constexpr int kTypeList = 7116;
constexpr int kPressureEdit = 7117;
constexpr int kDurationPicker = 7119;
}  // namespace

CLoggerParametersPRVManualOverrideTypeDlg::CLoggerParametersPRVManualOverrideTypeDlg(ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterPRVEditorTemplates(), resources::kManualOverridePageTemplate),
                            parent) {
  MapClicked(kEnabledBox, [this] {
    UpdateData(true);
    ApplyEnabling();
  });
}

void CLoggerParametersPRVManualOverrideTypeDlg::DoDataExchange(ui::DataExchange& dx) {
  dx.Check(kEnabledBox, manualOverrideEnabled_);
}

bool CLoggerParametersPRVManualOverrideTypeDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  editor_page::SetLabels(*this, {{7099, 303}, {kEnabledBox, 945}, {7113, 946}, {7114, 947}, {7115, 948}});
  // The virtual hook runs before ShowValues, so a derived class can get its values ready before
  // they are read.
  PrepareManualOverride();
  ShowValues();
  return true;
}

void CLoggerParametersPRVManualOverrideTypeDlg::ShowValues() {
  UpdateData(true);
  const bool second = GetManualOverrideType() != 0;
  ComboRef types(this, kTypeList);
  types.Reset();
  // Item data 1 stands for any nonzero type and 0 for zero; SetManualOverrideType maps back the
  // same way.
  types.AddItem(WordText(949), 1, second);
  types.AddItem(WordText(950), 0, !second);
  // The shown pressure is kept so that a refused entry in UpdateParameters falls back to it.
  overridePressure_ = GetManualOverridePressure();
  SetDlgItemText(kPressureEdit, text::Format("%f", static_cast<double>(overridePressure_)));
  SetDlgItemFromSeconds(GetManualOverrideDuration(), this, kDurationPicker, true);
  prv_page::SetPickerFormat(this, kDurationPicker, "HH:mm:ss");
  manualOverrideEnabled_ = IsManualOverrideEnabled();
  // The member is set first and then written to the box; the opposite order would show the stale
  // flag.
  UpdateData(false);
  ApplyEnabling();
}

void CLoggerParametersPRVManualOverrideTypeDlg::ApplyEnabling() {
  editor_page::EnableControls(*this, {7113, kTypeList, 7114, kPressureEdit, 7115, kDurationPicker},
                           manualOverrideEnabled_ != 0);
}

int CLoggerParametersPRVManualOverrideTypeDlg::UpdateParameters(int checkOnly) {
  UpdateData(true);
  if (checkOnly) return 1;
  SetManualOverrideEnabled(manualOverrideEnabled_);
  if (const auto type = ComboRef(this, kTypeList).GetSelectedData(); type != -1)
    SetManualOverrideType(type == 1 ? 1 : 0);
  // Accepts 0 to 6553 including zero; on refusal overridePressure_ keeps its earlier value.
  editor_page::CheckFloatEdit(*this, kPressureEdit, 6553.0f, 0.0f, true, true, overridePressure_, 947);
  SetManualOverridePressure(overridePressure_);
  // The duration is read as the picker's time of day in seconds, so it stays within one day.
  SetManualOverrideDuration(static_cast<int>(GetDlgItemTimeOfDay(this, kDurationPicker)));
  return 1;
}
