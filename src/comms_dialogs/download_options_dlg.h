#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

#include "common/connection_job.h"
#include "platform/ui/dialog.h"

class CLoggerSession;
class COfficeNameTable;
namespace ui {
class ImageList;
}

// Action codes as a set: bit n stands for code n.
using ActionCodeSet = std::uint32_t;
constexpr ActionCodeSet ActionBit(int code) {
  return code >= 0 && code < 32 ? ActionCodeSet{1} << code : 0;
}
constexpr bool HasAction(ActionCodeSet set, int code) {
  return (set & ActionBit(static_cast<int>(code))) != 0;
}

// The downloads page: new parameters (4), the parameters of the last
// recording (0), parameters with all data (1), the last hours (2) and a
// memory range (3). Keeps its own copy of the job from its construction.
class CDownloadActionsPage : public ui::Dialog {
 public:
  static constexpr int kNewParameters = 7147;
  static constexpr int kLastRecording = 7148;
  static constexpr int kAllData = 7149;
  static constexpr int kLastHours = 7150;
  static constexpr int kMemory = 7151;
  static constexpr int kOfLengthLabel = 7153;
  static constexpr int kHoursList = 7154;
  static constexpr int kAddress = 7155;
  static constexpr int kLength = 7156;
  static constexpr int kDays = 7253;
  static constexpr int kHourChoices = 10;

  CDownloadActionsPage(ConnectionJob* callerJob, ui::Window* parent);

  // The codes a type allows here, and whether it counts the last data in
  // days (edit) rather than hours (list). kindAtStart: the page's copy's kind.
  static ActionCodeSet AllowedCodes(int type, int kindAtStart);
  static bool UsesDaysEdit(int type);
  // The hours of an entry of the hours list (0-9).
  static int HoursOfChoice(int index) { return index == 0 ? 6 : 12 * index; }

  void UpdateForLoggerType(int type);
  // The page's choice into the caller's job: action code, memory address and
  // length, hours index and hour count.
  void Apply();

  const ConnectionJob& job() const { return job_; }
  ActionCodeSet allowed() const { return allowed_; }

 protected:
  bool OnInitDialog() override;

 private:
  void Choose(int code);
  void UpdateEditStates();
  void ShowNumbers();
  void TakeNumber(int id);

  ConnectionJob* callerJob_;
  ConnectionJob job_;
  int kindAtStart_;
  ActionCodeSet allowed_ = 0;
};

// A page of radios, each standing for one action code, over its own copy of
// the job taken when the page is made.
class CDownloadChoicePage : public ui::Dialog {
 public:
  struct Radio {
    int id;
    int code;
    int textNumber;
  };

  // Writes the page's code into the caller's job when one of its radios is
  // enabled; false (nothing written) when none is.
  bool Apply();

  const ConnectionJob& job() const { return job_; }
  ActionCodeSet allowed() const { return allowed_; }

 protected:
  // A code outside the page's range becomes the outside code.
  CDownloadChoicePage(int templateId, ConnectionJob* callerJob, std::span<const Radio> radios, ActionCodeSet range,
                      int outside, ui::Window* parent);
  bool OnInitDialog() override;
  // The code becomes the first allowed of the candidates (fallback when none
  // is, -1: it stays), and the radios show it and what is allowed.
  void Settle(std::initializer_list<int> candidates, int fallback);

  ConnectionJob* callerJob_;
  ConnectionJob job_;
  ActionCodeSet allowed_ = 0;

 private:
  std::span<const Radio> radios_;
};

// The operations page: instantaneous values (6), calibration (7), re-zero
// (8), calibration check (9), calibration values (13), GPRS test (15).
class CDownloadOperationsPage : public CDownloadChoicePage {
 public:
  CDownloadOperationsPage(ConnectionJob* callerJob, int calibration, ui::Window* parent);

  static ActionCodeSet AllowedCodes(int type);

  void UpdateForLoggerType(int type);

 private:
  int calibration_;
};

// The signal page: monitor signal strength (5), signal strength data (10),
// network test (11), last network test results (12).
class CDownloadSignalDialog : public CDownloadChoicePage {
 public:
  CDownloadSignalDialog(ConnectionJob* callerJob, ui::Window* parent);

  static ActionCodeSet AllowedCodes(int type);

  void UpdateForLoggerType(int type);
};

// "Download Options": which logger, how to reach it and what to do. Edits a
// copy of the caller's job; OK writes it back with the action of the page
// whose tab shows.
class CDownloadOptionsDlg : public ui::Dialog {
 public:
  static constexpr int kZoneText = 7129;
  static constexpr int kZoneKey = 7130;
  static constexpr int kLocationText = 7131;
  static constexpr int kLocationKey = 7132;
  static constexpr int kNumber = 7133;
  static constexpr int kSecondNumber = 7134;
  static constexpr int kBaud = 7135;
  static constexpr int kMethod = 7136;
  static constexpr int kType = 7137;
  static constexpr int kZoneButton = 7138;
  static constexpr int kLocationButton = 7139;
  static constexpr int kPort = 7141;
  static constexpr int kNumberLabel = 7145;
  static constexpr int kSecondLabel = 7146;
  static constexpr int kBaudLabel = 7143;
  static constexpr int kPortLabel = 7147;
  static constexpr int kTab = 7163;
  static constexpr int kPowerWindows = 7254;
  static constexpr int kNumberLimit = 30;

  enum Page { kActionsPage = 0, kOperationsPage = 1, kSignalPage = 2 };

  // The texts may be null. The session is the process-wide one, which a
  // picked location updates.
  CDownloadOptionsDlg(ui::ImageList* imageList, COfficeNameTable* officeNames, ConnectionJob* job,
                      const char* zoneKey, const char* zoneText, const char* locationKey,
                      const char* locationText, int calibration, CLoggerSession* session,
                      ui::Window* parent = nullptr);
  ~CDownloadOptionsDlg() override;

  // The channel count this dialog gives a type chosen in its type list.
  static int ChosenTypeChannelCount(int type);

  const ConnectionJob& job() const { return job_; }
  int currentTab() const { return currentTab_; }
  CDownloadActionsPage* actionsPage() const { return actions_.get(); }
  CDownloadOperationsPage* operationsPage() const { return operations_.get(); }
  CDownloadSignalDialog* signalPage() const { return signal_.get(); }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void ShowLocation();
  void FillCombos(bool allowMethods5And8);
  void FillMethodCombo(bool allowMethods5And8);
  void UpdateNumberFields(int kind, int subMode);
  void UpdatePages();
  void UpdatePowerWindowsButton();
  std::string LoggerIdShown() const;
  void PlacePage(ui::Dialog* page, int templateId, int index, int textNumber);
  void ShowCurrentPage();
  void OnTypeChosen();
  void OnMethodChosen();
  void OnNumberEdited(int id);
  void OnPickLocation();
  void OnPowerWindows();
  void OnTabChanged();
  // The port question of OK: false when the user cancelled.
  bool ConfirmPort();

  int smsOffered_ = 0;
  int secondOffered_ = 0;
  int method8Offered_ = 0;
  int method9Offered_ = 0;
  std::array<std::string, 4> texts_;  // zone key, zone text, location key, location text
  ui::ImageList* imageList_;
  ConnectionJob* callerJob_;
  ConnectionJob job_;
  COfficeNameTable* officeNames_;
  CLoggerSession* session_;
  std::unique_ptr<CDownloadActionsPage> actions_;
  std::unique_ptr<CDownloadOperationsPage> operations_;
  std::unique_ptr<CDownloadSignalDialog> signal_;
  int currentTab_ = kActionsPage;
};
