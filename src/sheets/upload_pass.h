#pragma once

#include "common/not_built.h"
#include "params/logger_parameters_general_dlg.h"
#include "platform/ui/ui_types.h"
#include "sheets/type_sheet.h"

namespace sheets {

// One pass of a family's upload: its dialog over the sheet's job with the
// General page's four location texts; after OK its choice goes to its
// session with the dialog's clock offset in hours.
template <class Dialog, class Choice, class Session>
int RunFamilyUploadPass(CTypeSheet& sheet) {
  CLoggerParametersGeneralDlg* general = sheet.GetGeneralPage();
  if (!general) return -1;
  ConnectionJob* job = sheet.GetUploadJob();
  Dialog dialog(sheet.GetTypeCode(), job, general->GetZoneId().c_str(), general->GetZoneName().c_str(),
                general->GetLocationId().c_str(), general->GetLocationName().c_str());
  if (dialog.DoModal() != ui::IDOK) return -1;
  Choice choice{};
  dialog.GetChoice(choice);
  Session session(&choice, dialog.GetTimeOffset(), job, nullptr);
  return session.DoModal() == ui::IDOK ? 1 : 0;
}

// PLACEHOLDER pass of a family whose upload dialog is not built yet: the
// sentence says so and the loop ends as after Cancel.
template <const char* sentence>
int NotBuiltUploadPass(CTypeSheet&) {
  ShowNotBuilt(sentence);
  return -1;
}

}  // namespace sheets
