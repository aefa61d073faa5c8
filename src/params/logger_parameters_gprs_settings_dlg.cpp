// PLACEHOLDER, see logger_parameters_gprs_settings_dlg.h.
#include "params/logger_parameters_gprs_settings_dlg.h"

#include "resources/sheets426_templates.h"

CLoggerParametersGPRSSettingsDlg::CLoggerParametersGPRSSettingsDlg(ui::ImageList*, CommsSettingsImage* image,
                                                                   int gprsLevel, ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterSheets426Templates(), resources::kGprsSettingsPageTemplate),
                            parent),
      image_(image),
      gprsLevel_(gprsLevel) {}

bool CLoggerParametersGPRSSettingsDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  SetDlgItemText(resources::kGprsSettingsNote, "The GPRS settings page is not built yet.");
  return true;
}
