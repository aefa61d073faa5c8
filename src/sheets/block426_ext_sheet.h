#pragma once

#include <cstdint>
#include <string>

#include "common/comms_settings_image.h"
#include "common/connection_job.h"
#include "params/model/block426_ext_view.h"
#include "platform/ui/ui_types.h"
#include "sheets/type_sheet.h"

// A sheet over the 426-byte block with its totaliser extension: the view is
// made over the block area, and the logger id is read from and stamped into
// its id text.
namespace sheets {

// The connection kinds whose uploads go as text messages.
inline bool IsSmsConnectionKind(int kind) {
  return kind == 3 || kind == 6;
}

// What runs after the upload dialog's OK, by connection kind: the
// text-message dialog or the session.
enum class SmsUploadRoute { Sms, Session };
inline SmsUploadRoute RouteSmsUpload(int connectionKind) {
  return IsSmsConnectionKind(connectionKind) ? SmsUploadRoute::Sms : SmsUploadRoute::Session;
}
// Runs the dialog a route names with the choice, the hours, the SIM voice
// number (null: none), the job and the sheet's session; nothing without a
// choice. 1 when it ended with OK.
template <class SmsDialog, class SessionDialog, class Choice>
int RunSmsUploadRoute(SmsUploadRoute route, const Choice* choice, std::int32_t hours, const char* simVoiceNumber,
                      ConnectionJob* job, CLoggerSession* session) {
  if (!choice || !session) return 0;
  if (route == SmsUploadRoute::Sms) {
    SmsDialog dialog(choice, hours, simVoiceNumber, job, nullptr, *session);
    return dialog.DoModal() == ui::IDOK ? 1 : 0;
  }
  SessionDialog dialog(choice, hours, simVoiceNumber, job, nullptr, *session);
  return dialog.DoModal() == ui::IDOK ? 1 : 0;
}
// After the upload dialog's OK: its choice and the SIM voice number it
// validated go to the route the job's connection kind names, with the hours
// the family gives that route (hoursFor(route)).
template <class SmsDialog, class SessionDialog, class Choice, class UploadDialog, class HoursFor>
int RunSmsUploadAfterDialog(const UploadDialog& dialog, HoursFor hoursFor, ConnectionJob* job,
                            CLoggerSession* session) {
  Choice choice{};
  dialog.GetChoice(choice);
  const std::string sim = dialog.GetSimVoiceNumber();
  const SmsUploadRoute route = RouteSmsUpload(job->connectionKind);
  return RunSmsUploadRoute<SmsDialog, SessionDialog>(route, &choice, hoursFor(route),
                                                     sim.empty() ? nullptr : sim.c_str(), job, session);
}

class CBlock426ExtSheet : public CTypeSheet {
 public:
  CBlock426ExtView* View() const { return view_; }

 protected:
  using CTypeSheet::CTypeSheet;
  void CreateView() override { view_ = MakeView<CBlock426ExtView>(); }
  void ReadLoggerId(std::string& zoneId, std::string& locationId) override { view_->GetLoggerId(zoneId, locationId); }
  void StampLoggerId(const char* zoneId, const char* locationId) override { view_->SetLoggerId(zoneId, locationId); }

 private:
  CBlock426ExtView* view_ = nullptr;
};

}  // namespace sheets
