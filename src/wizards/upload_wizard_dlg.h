#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wizards/download_wizard_dlg.h"
#include "wizards/upload_wizard_families.h"

class CAutocallDlg;
class CCallTimesWizardPage;
class CFinishedUploadTestsWizardPage;
class CGPRSCallTimesWizardPage;
class CGPRSEmailAddressWizardPage;
class CGPRSNetworkWizardPage;
class CIdentityWizardPage;
class CLocationWizardPage;
class CLoggerTypeWizardPage;
class CNameWizardPage;
class CPowerWindowsWizardPage;
class CRecordTimesWizardPage;
class CSampleIntervalWizardPage;
class CSamplesPerSecondWizardPage;
class CStoredLoggerWizardPage;
class CTelNumbersWizardPage;
class CUploadReadyWizardPage;
class CSampleRateWizardPage;
struct RecordTimes;
struct ParameterImage;

// What the upload wizard reaches elsewhere in the library: the link and
// transceiver dialogs (shared with the download wizard), the list of radio
// loggers, the firmware check after a link and the family sessions. Tests
// replace single members.
struct UploadWizardServices {
  LoggerLinkRunner runLoggerLink;
  ChirpListRunner runChirpList;
  LoggerLinkRunner runTransceiver;
  // 1 when the loader updated the logger's firmware.
  std::function<int(const ConnectionJob& job, const ParameterImage& working, ui::Window* parent)>
      checkFirmware;
  // The family session on the choice the runner built; true on OK.
  std::function<bool(const UploadRun& run, ConnectionJob& job, CLoggerSession& session, ui::Window* parent)>
      runSession;
  // The GPRS test program, waited for; false when it could not be started.
  std::function<bool(const std::vector<std::string>& argv)> runProgram;
};
UploadWizardServices DefaultUploadWizardServices();
// The default session runner: the family's session dialog, modal.
bool RunFamilySession(const UploadRun& run, ConnectionJob& job, CLoggerSession& session, ui::Window* parent);
void SetUploadWizardServices(UploadWizardServices services);
const UploadWizardServices& GetUploadWizardServices();

// The programming wizard: the logger, its link, its identity and place in
// the database, its connection numbers and recording set-up; then the
// location is stored, the parameters and clock are written and a page of
// optional tests ends the run.
class CUploadWizardDlg : public CLoggerWizardDlg {
 public:
  enum Step : int {
    kTypeStep = 0,
    kConnectionStep = 1,
    kNumberStep = 2,
    kConnectStep = 4,
    kIdentityStep = 5,
    kStoredZoneStep = 6,
    kZoneIdentityStep = 7,
    kLocationStep = 8,
    kLocationNameStep = 9,
    kLocationConnectionStep = 11,
    kDataNumberStep = 12,
    kMobileNumberStep = 13,
    kAutocallStep = 14,
    kFirstChannelStep = 15,
    kIntervalStep = 79,
    kSampleRateStep = 80,
    kRecordTimesStep = 81,
    kGprsDestinationStep = 82,
    kGprsCallTimesStep = 83,
    kGprsNetworkStep = 84,
    kNumbersStep = 85,
    kCallTimesStep = 86,
    kPowerWindowsStep = 87,
    kReadyStep = 88,
    kFinishedStep = 89,
  };
  static constexpr int kMeterDataSize = 166;

  CUploadWizardDlg(ConnectionJob* job, ui::ImageList* images, COfficeNameTable* officeNames,
                   int startAtConnect, CLoggerSession* session, ui::Window* parent);
  ~CUploadWizardDlg() override;

  void LoadConnectionJob();
  void LoadLocationRecord();
  void SetDefaultConnectionKind();
  static int GetAutocallDefault(int type);
  int RunLinkSession();
  bool SaveLocation();
  bool ConfirmStartDate(std::int32_t startTime);
  bool ReprogramWithRetry();
  void RunGprsTest();
  // The family's runner; gprsFlag 1 when it re-programs after a firmware update.
  bool RunUpload(int gprsFlag);
  // The GPRS test program's argument vector (program first).
  std::vector<std::string> GprsTestArgv() const;
  // The family run (session and choice) the runner would start now.
  UploadRun BuildUploadRun(int gprsFlag) const;

  // The identity number families 11, 66 and 73 keep as their mobile number.
  void SetIdentityNumber();

  // State the tests look at.
  int GetLoggerType() const { return type_; }
  int GetLocationKind() const { return locationKind_; }
  int GetAutocallFlag() const { return autocall_; }
  void SetAutocallFlag(int flag) { autocall_ = flag; }
  int GetSimChanged() const { return simChanged_; }
  const std::string& GetMobileNumber() const { return mobileNumber_; }
  void SetMobileNumber(const std::string& number) { mobileNumber_ = number; }
  void SetLocationKind(int kind) { locationKind_ = static_cast<std::uint8_t>(kind); }
  void SetIdentity(const std::string& zone, const std::string& location) {
    zoneId_ = zone;
    locationId_ = location;
  }
  // The transition of a step, as Next asks it (exposed for step tables).
  int NextStepOf(int step) { return GetNextStep(step); }
  int TypeNextStep(int step) { return GetTypeNextStep(step); }

 protected:
  void DestroyPages() override;
  int GetNextStep(int step) override;
  ui::Dialog* CreatePage(int& templateId, std::string& header, std::string& option) override;
  bool CanCancel() override;

 private:
  int GetTypeNextStep(int step);
  ui::Dialog* CreateTypePage(int step, int& templateId, std::string& header, std::string& option);
  int LeaveIdentity();
  int JobType() const;
  const UploadFamilyRow* Row() const;
  // Rules 1 and 2 of the channel stepping.
  int ChannelStepFrom(int channel, int fallback);
  bool PassesChannelTest(int channel);
  bool ChannelLogs(int channel);
  bool ConfirmDisabledChannel(int channel);
  int StepAfterChannelPage(int step);
  int StepAfterRecordTimes();
  int ClosingStepAfter(int step);
  // The identity written into the block and read back through the view.
  void WriteIdentity();
  void WriteInterval(int seconds);
  RecordTimes ReadRecordTimes();
  void WriteRecordTimes(const RecordTimes& times);
  int CurrentInterval();
  void WriteConnectionIntoJob(bool withRate);
  bool IsSmsMode() const;

  std::string serialText_;
  std::uint8_t locationKind_ = 0;
  std::uint8_t locationSubMode_ = 0;
  std::uint8_t locationBaud_ = 0;
  std::string dataNumber_;
  std::string mobileNumber_;
  std::string loadedMobile_;
  std::string locationSecond_;
  int autocall_ = 0;
  std::int32_t autocallTime_ = 0;
  std::vector<std::array<std::uint8_t, kMeterDataSize>> meterData_;
  int simChanged_ = 0;
  int newZone_ = 0;
  int firmwareChecked_ = 0;

  std::unique_ptr<CLoggerTypeWizardPage> typePage_;
  std::unique_ptr<CStoredLoggerWizardPage> storedZonePage_;
  std::unique_ptr<CLocationWizardPage> locationPage_;
  std::unique_ptr<CIdentityWizardPage> zoneIdentityPage_;
  std::unique_ptr<CNameWizardPage> locationNamePage_;
  std::unique_ptr<CUploadReadyWizardPage> readyPage_;
  std::unique_ptr<CFinishedUploadTestsWizardPage> finishedPage_;
  std::unique_ptr<CTelNumbersWizardPage> telNumbersPage_;
  std::unique_ptr<CCallTimesWizardPage> callTimesPage_;
  std::unique_ptr<CPowerWindowsWizardPage> powerWindowsPage_;
  std::unique_ptr<CGPRSEmailAddressWizardPage> gprsDestinationPage_;
  std::unique_ptr<CGPRSCallTimesWizardPage> gprsCallTimesPage_;
  std::unique_ptr<CGPRSNetworkWizardPage> gprsNetworkPage_;
  std::unique_ptr<CSampleIntervalWizardPage> intervalPage_;
  std::unique_ptr<CAutocallDlg> autocallPage_;
  std::unique_ptr<CRecordTimesWizardPage> recordTimesPage_;
  std::unique_ptr<CSamplesPerSecondWizardPage> rateListPage_;
  std::unique_ptr<CSampleRateWizardPage> sampleRatePage_;
};
