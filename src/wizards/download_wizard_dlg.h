#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wizards/logger_wizard_dlg.h"

class CDownloadFinishedWizardPage;
class CDownloadLoggerTypeWizardPage;
class CFileNameWizardPage;
class CSaveDataWizardPage;

// The dialogs and the store the download and save steps reach elsewhere in
// the library. The defaults run the link dialog, the transceiver dialog, the
// downloaded-data store, the upload prompt and the list of radio loggers.
struct DownloadWizardServices {
  LoggerLinkRunner runLoggerLink;
  ChirpListRunner runChirpList;
  LoggerLinkRunner runTransceiver;
  std::function<void()> uploadPendingExports;
  // The downloaded-data store: the check before the identity and the store
  // at the save (non-zero when the caller may go on / stored).
  std::function<int(CLoggerSession& session, int type, int blockFirst, const std::string& path, int recordSet,
                    ui::Window* parent)>
      confirmStore;
  std::function<int(CLoggerSession& session, int type, const std::string& path, const std::string& zoneId,
                    const std::string& locationId, const std::string& comment, ui::Window* parent)>
      storeDownload;
};
DownloadWizardServices DefaultDownloadWizardServices();
void SetDownloadWizardServices(DownloadWizardServices services);

// The wizard of the download export: logger type and connection, the
// download itself, then identity, channel set-up, file name and the save.
class CDownloadWizardDlg : public CLoggerWizardDlg {
 public:
  enum Step : int {
    kTypeStep = 0,
    kConnectionStep = 1,
    kNumberStep = 2,
    kConnectStep = 4,
    kIdentityStep = 5,
    kFirstChannelStep = 15,
    kLastChannelStep = 78,
    kFileNameStep = 79,
    kSaveStep = 80,
    kFinishedStep = 81,
  };
  CDownloadWizardDlg(ConnectionJob* job, ui::ImageList* images, COfficeNameTable* officeNames, int startAtDownload,
                     CLoggerSession* session, ui::Window* parent);
  ~CDownloadWizardDlg() override;

  // 1 once the data of this run are stored: the export's result.
  int GetSavedFlag() const { return saved_; }

  void InitFromJob();
  int PerformDownload();
  int SaveLocation();
  void LoadStoredLocation();
  void ApplyChannelCalibration(int channel);

  int GetLoggerType() const { return type_; }
  int GetNewLocationFlag() const { return newLocation_; }
  const std::string& GetDecodedPath() const { return decodedPath_; }

 protected:
  void DestroyPages() override;
  int GetNextStep(int step) override;
  ui::Dialog* CreatePage(int& templateId, std::string& header, std::string& option) override;

 private:
  ui::Dialog* CreateTypePage(int& templateId, std::string& header, std::string& option);
  int StepAfterIdentity();
  int StepAfterChannelPage(int step);
  int StepAfterCalibrationPage(int step);
  // The step of the first usable channel from channel from on; 79 when none.
  int UsableChannelStep(int from);
  bool IsUsableChannel(int channel);
  void WriteLoggerId();
  void SetSerialText();
  int SaveData();
  bool ConfirmDisabledChannel(int channel);

  std::string decodedPath_;
  int saved_ = 0;
  std::string comment_;

  std::unique_ptr<CDownloadLoggerTypeWizardPage> typePage_;
  std::unique_ptr<CSaveDataWizardPage> saveDataPage_;
  std::unique_ptr<CDownloadFinishedWizardPage> finishedPage_;
  std::unique_ptr<CFileNameWizardPage> fileNamePage_;
};

// The channel of a channel step: steps 15-18 and every step outside the
// channel steps give 0, 19-22 give 1, ... 75-78 give 15.
int StepToChannel(int step);
// The first step of the next channel's group for steps 15-74; other steps unchanged.
int NextChannelGroup(int step);
