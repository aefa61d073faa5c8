/*
 * Runs the download or upload wizard on a connection job, or hands the job to installed service
 * callbacks instead. PrepareJob supplies the host's job or a default one, sets its line flag,
 * fills it from the location when a key and session are given, sets the session type and stamps
 * the action code. The found result tells the wizard whether the location filled the job.
 */
#include "wizards/wizard_runners.h"

#include <memory>
#include <utility>

#include "common/connection_job.h"
#include "params/model/job_from_location.h"
#include "params/model/logger_session.h"
#include "wizards/download_wizard_dlg.h"
#include "wizards/upload_wizard_dlg.h"

namespace {

// A function-local static, built on first use and replaced whole by SetWizardServices.
WizardServices& Services() {
  static WizardServices services;
  return services;
}

// The job the wizard works on: the host's, or one made here for this call.
ConnectionJob& PrepareJob(ConnectionJob* given, std::unique_ptr<ConnectionJob>& made, std::uint32_t action,
                          CLoggerSession* session, const char* locationKey, int& found) {
  // The default job is owned by the caller's unique_ptr, so it lives until the runner returns;
  // found stays 0 unless both a key and a session are given.
  if (!given) made = MakeDefaultJob(action);
  ConnectionJob& job = given ? *given : *made;
  job.lineFlag = LineFlagForType(job.loggerType);
  found = locationKey && session ? FillJobFromLocation(locationKey, *session, job) : 0;
  // Set after the location fill, so the session follows whatever loggerType the fill left in the
  // job.
  if (session) session->SetType(job.loggerType, 0, 0);
  job.actionCode = action;
  return job;
}

}  // namespace

void SetWizardServices(WizardServices services) {
  Services() = std::move(services);
}
const WizardServices& GetWizardServices() {
  return Services();
}

int RunDownloadWizard(ui::ImageList* images, COfficeNameTable* offices, CLoggerSession* session,
                      ConnectionJob* job, const char* locationKey) {
  std::unique_ptr<ConnectionJob> made;
  int found = 0;
  ConnectionJob& j = PrepareJob(job, made, 1, session, locationKey, found);
  // Download passes action 1; an installed callback's nonzero result becomes 1.
  if (Services().runDownloadWizard) return Services().runDownloadWizard(j, images, offices, found) ? 1 : 0;
  CDownloadWizardDlg wizard(&j, images, offices, found, session, nullptr);
  wizard.DoModal();
  return wizard.GetSavedFlag() ? 1 : 0;
}

int RunUploadWizard(ui::ImageList* images, COfficeNameTable* offices, CLoggerSession* session,
                    ConnectionJob* job, const char* locationKey) {
  std::unique_ptr<ConnectionJob> made;
  int found = 0;
  ConnectionJob& j = PrepareJob(job, made, 0, session, locationKey, found);
  // Upload passes action 0 and returns 0 on both paths, with or without a callback.
  if (Services().runUploadWizard) {
    Services().runUploadWizard(j, images, offices, found);
    return 0;
  }
  CUploadWizardDlg wizard(&j, images, offices, found, session, nullptr);
  wizard.DoModal();
  return 0;
}
