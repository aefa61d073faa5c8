#pragma once

#include <functional>

struct ConnectionJob;
class CLoggerSession;
class COfficeNameTable;
namespace ui {
class ImageList;
}

// Stand-ins for the download and upload wizards (tests install them). Each
// constructs its wizard on the job (found: start at the wizard's step 4),
// runs it modally with no parent and deletes it; the download wizard gives
// its stored-download flag. Without one each runner runs its own wizard.
struct WizardServices {
  std::function<int(ConnectionJob& job, ui::ImageList* images, COfficeNameTable* offices, int found)>
      runDownloadWizard;
  std::function<void(ConnectionJob& job, ui::ImageList* images, COfficeNameTable* offices, int found)>
      runUploadWizard;
};
void SetWizardServices(WizardServices services);
const WizardServices& GetWizardServices();

// The host's job (or a default one made for the call) is filled from the
// location when a key is given and handed to the wizard. 1 when the download
// wizard stored a download, else 0; the upload runner gives 0.
int RunDownloadWizard(ui::ImageList* images, COfficeNameTable* offices, CLoggerSession* session,
                      ConnectionJob* job, const char* locationKey);
int RunUploadWizard(ui::ImageList* images, COfficeNameTable* offices, CLoggerSession* session,
                    ConnectionJob* job, const char* locationKey);
