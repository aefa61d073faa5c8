/*
 * Shows the production model list, which FillModelTypeCombo fills, and optionally the serial
 * number and the date of manufacture. When showSerialAndDate_ is zero, OnInitDialog hides the
 * serial and date controls and ShowValues skips writing them. UpdateParameters stores the serial
 * number and date on the store pass whatever that flag is.
 */
#include "params/editors/logger_parameters_production_tavro_type_params_dlg.h"

#include "params/editors/editor_page_common.h"
#include "platform/ui/controls.h"
#include "resources/editors_templates.h"

namespace {
constexpr int kModelTypeList = 7103;
constexpr int kSerialLabel = 7095;
constexpr int kSerialEdit = 7094;
constexpr int kDateLabel = 7096;
constexpr int kDatePicker = 7089;
}  // namespace

CLoggerParametersProductionTavroTypeParamsDlg::CLoggerParametersProductionTavroTypeParamsDlg(int showSerialAndDate,
                                                                                             ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterEditorsTemplates(), resources::kProductionTavroPageTemplate),
                            parent),
      showSerialAndDate_(showSerialAndDate) {}

bool CLoggerParametersProductionTavroTypeParamsDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  editor_page::SetLabels(*this, {{7100, 304}, {kSerialLabel, 305}, {kDateLabel, 306}});
  if (!showSerialAndDate_) editor_page::ShowControls(*this, {kSerialLabel, kSerialEdit, kDateLabel, kDatePicker}, false);
  ShowValues();
  return true;
}

void CLoggerParametersProductionTavroTypeParamsDlg::ShowValues() {
  // The model list is refilled on every call, before the flag check, so it is redrawn even when
  // the serial number and date are hidden.
  FillModelTypeCombo(Item<ui::ComboBox>(kModelTypeList));
  if (!showSerialAndDate_) return;
  SetDlgItemText(kSerialEdit, GetSerialNumber());
  editor_page::ShowDate(*this, kDatePicker, GetManufactureDate());
}

int CLoggerParametersProductionTavroTypeParamsDlg::UpdateParameters(int checkOnly) {
  // The pickers are read even when hidden, so the store pass passes on whatever they hold.
  if (checkOnly) return 1;
  std::uint8_t date[3];
  editor_page::ReadDate(*this, kDatePicker, date);
  SetSerialAndDate(GetDlgItemText(kSerialEdit), date);
  return 1;
}
