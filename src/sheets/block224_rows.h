#pragma once

#include <span>

#include "params/editors/logger_parameters_production_tavro_type_params_dlg.h"
#include "params/logger_parameters_general_dlg.h"
#include "params/logger_parameters_logging_params_dlg.h"
#include "params/logger_parameters_status_dlg.h"
#include "params/model/block224_view.h"
#include "resources/editors_templates.h"
#include "resources/params_templates.h"
#include "sheets/type_sheet.h"

// The rows of the 224-byte sheets (types 49 and 53): the production page
// first when shown, General, the Logging Parameters page under the logging
// heading and the Status page with the status flag; every phase walks
// General, Logging Parameters, then the production page. The two types
// differ in their record, their production condition and their upload.
namespace sheets::block224_rows {

// The same slots as CBlock224Sheet.
enum Slots : Slot { kGeneral = kGeneralSlot, kLogging, kStatus, kProduction };

inline constexpr PageRow kPages[] = {
    {kProduction, When::Production, resources::kProductionTavroPageTemplate, 0, 0, "Production"},
    {kGeneral, When::Always, resources::kGeneralPageTemplate, 119},
    {kLogging, When::Always, resources::kLoggingParamsPageTemplate, 1091, 1460},
    {kStatus, When::StatusFlag, resources::kStatusPageTemplate, 162},
};
inline constexpr Slot kCommit[] = {kGeneral, kLogging, kProduction};
inline constexpr RefreshRow kRefresh[] = {
    {kGeneral, Call<CLoggerParametersGeneralDlg, &CLoggerParametersGeneralDlg::ShowComments>},
    {kLogging, Call<CLoggerParametersLoggingParamsDlg, &CLoggerParametersLoggingParamsDlg::ShowValues>},
    {kStatus, Call<CLoggerParametersStatusDlg, &CLoggerParametersStatusDlg::FillStatus>},
    {kProduction, Call<CLoggerParametersProductionTavroTypeParamsDlg,
                       &CLoggerParametersProductionTavroTypeParamsDlg::RefreshValues>},
};

constexpr SheetRecipe Recipe(std::span<const RecordRow> records, ProductionRow production, UploadPass upload) {
  return SheetRecipe{
      .pages = kPages,
      .commitOrder = kCommit,
      .saveOrder = kCommit,
      .refresh = kRefresh,
      .records = records,
      .title = {TitleForm::NibbleByte, block224::kFirmware},
      .production = production,
      .upload = upload,
  };
}

}  // namespace sheets::block224_rows
