#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wizards/wizard_frame_dlg.h"

class CCalibrationValueWizardPage;
class CChannelConfigWizardPage;
class CConnectWizardPage;
class CConnectionTypeWizardPage;
class CLoggerIdentityWizardPage;
class CLoggerSession;
class COfficeNameTable;
class CTelNumberWizardPage;
struct ConnectionJob;

// What a link or transceiver session left for the wizard.
struct DownloadLinkOutcome {
  bool ok = false;
  std::uint32_t lineSpeed = 0;
  std::string decodedPath;
  std::vector<std::uint8_t> data;  // the radio logger's memory (transceiver only)
};

using LoggerLinkRunner = std::function<DownloadLinkOutcome(ConnectionJob& job, CLoggerSession& session)>;
// True on OK with the chosen radio logger.
using ChirpListRunner = std::function<bool(ConnectionJob& job, CLoggerSession& session, std::uint32_t& chosenLogger)>;

// What the download and the upload wizard share: the job's connection, the
// link to the logger and the pages of the opening steps (connection, number,
// link, identity) and of each channel with their buttons.
class CLoggerWizardDlg : public CWizardFrameDlg {
 public:
  static constexpr int kChannels = 16;

  CLoggerWizardDlg(std::string title, int finishedStep, ConnectionJob* job, ui::ImageList* images,
                   COfficeNameTable* officeNames, int startAtConnect, CLoggerSession* session, ui::Window* parent);
  ~CLoggerWizardDlg() override;

  const std::string& GetZoneId() const { return zoneId_; }
  const std::string& GetLocationId() const { return locationId_; }

 protected:
  // Takes the connection of the job; false without a job.
  bool ReadJobConnection();
  // Next, Previous and Cancel (Close on the last step) for the step on top.
  void SetButtons(int step);
  void DisposeSharedPages();

  ui::Dialog* CreateConnectionPage(int step, int& templateId, std::string& header, std::string& option);
  ui::Dialog* CreateConnectPage(int step, int headerText, int& templateId, std::string& header, std::string& option);
  ui::Dialog* CreateIdentityPage(int step, int& templateId, std::string& header, std::string& option);
  // Reads the connection page; the link step for a cable, USB or radio link, else the number step.
  int StepAfterConnection();
  // A channel's set-up page and its calibration page, kept for the step
  // after; null when the family makes none.
  ui::Dialog* ShowChannelPage(int channel, std::unique_ptr<CChannelConfigWizardPage> page, int optionText,
                              int& templateId, std::string& header, std::string& option);
  ui::Dialog* ShowCalibrationPage(int channel, std::unique_ptr<CCalibrationValueWizardPage> page, int optionText,
                                  int& templateId, std::string& header, std::string& option);
  void ReadNumberPage();

  // The wizard's connection into the job, with the modem of the port last
  // used for portKind; the line speed of the baud index when withRate.
  void WriteJobConnection(int portKind, bool withRate);
  // The list of radio loggers, then the transceiver session over the chosen one.
  bool RunRadioLink(const ChirpListRunner& chirpList, const LoggerLinkRunner& transceiver,
                    DownloadLinkOutcome& outcome);
  // The link session; the wizard takes the type the logger gave (11 and 66
  // told apart by the block) and the line speed into the job.
  bool RunCableLink(const LoggerLinkRunner& link, DownloadLinkOutcome& outcome);

  std::uint8_t type_ = 0;
  std::uint8_t kind_ = 0;
  std::uint8_t subMode_ = 0;
  std::uint8_t baudIndex_ = 0;
  std::string firstNumber_;
  std::string secondNumber_;
  int newLocation_ = 0;
  std::string zoneId_;
  std::string locationId_;
  std::string zoneName_;
  std::string locationName_;
  ConnectionJob* job_;
  ui::ImageList* hostImages_;
  COfficeNameTable* officeNames_;
  CLoggerSession* session_;

  std::unique_ptr<CLoggerIdentityWizardPage> identityPage_;
  std::unique_ptr<CConnectionTypeWizardPage> connectionPage_;
  std::unique_ptr<CConnectWizardPage> connectPage_;
  std::unique_ptr<CTelNumberWizardPage> numberPage_;
  std::array<std::unique_ptr<CChannelConfigWizardPage>, kChannels> channelPages_;
  std::array<std::unique_ptr<CCalibrationValueWizardPage>, kChannels> calibrationPages_;

 private:
  int finishedStep_;
};
