#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "common/connection_job.h"
#include "common/parameter_image.h"
#include "params/logger_parameters_general_dlg.h"
#include "params/model/logger_session.h"
#include "platform/ui/ui_types.h"
#include "sheets/type_sheet.h"

namespace sheets {

// One pass of a family's upload: its dialog over the sheet's job with the
// General page's four location texts; after OK its choice goes to its
// session with the dialog's clock offset in hours (and the sheet's session
// or its working image, when the session takes one).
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
  // Sessions that write the working image take the sheet's session or its
  // working image.
  if constexpr (std::is_constructible_v<Session, const Choice*, std::int32_t, ConnectionJob*, ui::Window*,
                                        CLoggerSession&>) {
    Session session(&choice, dialog.GetTimeOffset(), job, nullptr, sheet.GetSession());
    return session.DoModal() == ui::IDOK ? 1 : 0;
  } else if constexpr (std::is_constructible_v<Session, const Choice*, std::int32_t, const char*, ConnectionJob*,
                                               ui::Window*, CLoggerSession&>) {
    // Sessions that also take the SIM voice number the dialog validated.
    const std::string sim = dialog.GetSimVoiceNumber();
    Session session(&choice, dialog.GetTimeOffset(), sim.c_str(), job, nullptr, sheet.GetSession());
    return session.DoModal() == ui::IDOK ? 1 : 0;
  } else if constexpr (std::is_constructible_v<Session, const Choice*, std::int32_t, ConnectionJob*,
                                               ui::Window*, ParameterImage&>) {
    Session session(&choice, dialog.GetTimeOffset(), job, nullptr, sheet.GetSession().GetWorkingImage());
    return session.DoModal() == ui::IDOK ? 1 : 0;
  } else {
    Session session(&choice, dialog.GetTimeOffset(), job, nullptr);
    return session.DoModal() == ui::IDOK ? 1 : 0;
  }
}

}  // namespace sheets
