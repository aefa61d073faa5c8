#pragma once

#include <functional>

struct ConnectionJob;
class CLoggerSession;
class COfficeNameTable;
namespace ui {
class ImageList;
}

// How the runners reach the download and upload wizards: the wizard code
// installs these when it is linked in. Each constructs its wizard on the job
// (found: start at the wizard's step 4), runs it modally with no parent and
// deletes it; the download wizard gives its stored-download flag.
struct WizardServices {
  std::function<int(ConnectionJob& job, ui::ImageList* images, COfficeNameTable* offices, int found)>
      runDownloadWizard;
  std::function<void(ConnectionJob& job, ui::ImageList* images, COfficeNameTable* offices, int found)>
      runUploadWizard;
};
void SetWizardServices(WizardServices services);
const WizardServices& GetWizardServices();

// 1 when the download wizard stored a download, else 0.
int RunDownloadWizard(ui::ImageList* images, COfficeNameTable* offices, CLoggerSession& session,
                      ConnectionJob* job, const char* locationKey);
void RunUploadWizard(ui::ImageList* images, COfficeNameTable* offices, CLoggerSession& session,
                     ConnectionJob* job, const char* locationKey);
