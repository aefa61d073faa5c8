#pragma once

#include "params/logger_parameters_general_dlg.h"
#include "params/logger_parameters_status_dlg.h"
#include "resources/params_templates.h"
#include "sheets/type_sheet.h"

// The rows of the 74-byte sheets without a list group (types 57, 48 and
// 4-6): General, one editor page under the logging heading, and the Status
// page with the status flag; every phase walks General then the editor page.
namespace sheets::single_group {

enum Slots : Slot { kGeneral = kGeneralSlot, kEditor, kStatus };

template <int editorTemplate>
inline constexpr PageRow kPages[] = {
    {kGeneral, When::Always, resources::kGeneralPageTemplate, 119},
    {kEditor, When::Always, editorTemplate, 1091, 1460},
    {kStatus, When::StatusFlag, resources::kStatusPageTemplate, 162},
};
inline constexpr Slot kCommit[] = {kGeneral, kEditor};

template <class Editor>
inline constexpr RefreshRow kRefresh[] = {
    {kGeneral, Call<CLoggerParametersGeneralDlg, &CLoggerParametersGeneralDlg::ShowComments>},
    {kEditor, Call<Editor, &Editor::ShowValues>},
    {kStatus, Call<CLoggerParametersStatusDlg, &CLoggerParametersStatusDlg::FillStatus>},
};

}  // namespace sheets::single_group
