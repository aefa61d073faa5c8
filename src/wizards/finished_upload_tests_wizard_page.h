#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dialog.h"

class CLoggerSession;
class CWizardFrameDlg;
struct ConnectionJob;

// The layout of the upload wizard's last page: two status lines and the
// buttons of the checks, whose operations a subclass gives.
class CFinishedUploadWizardPage : public ui::Dialog {
 public:
  static constexpr int kStatusLine0 = 7298;
  static constexpr int kStatusLine1 = 7299;

  explicit CFinishedUploadWizardPage(CWizardFrameDlg* wizard);
  ~CFinishedUploadWizardPage() override;

  // Line 0 or 1; other lines are ignored.
  void SetStatusLine(int line, std::string_view text);

 protected:
  bool OnInitDialog() override;
  // The base empties both status lines.
  virtual void InitPage();
  virtual void ZeroChannel1() {}
  virtual void ZeroChannel2() {}
  virtual void ZeroChannel3() {}
  virtual void ZeroChannel4() {}
  virtual void ShowCurrentValues() {}
  virtual void StartGprsTest() {}

  CWizardFrameDlg* wizard_;
};

// One channel's latest value from the current-values dialog.
struct CurrentValue {
  bool hasValue = false;
  int value = 0;
};
struct CurrentValuesResult {
  std::array<CurrentValue, 16> channels{};
  int batteryTenths = 0;  // 0: not known
};

// The dialogs and the test program the checks run: the zeroing and current
// values dialogs, the radio transceiver's read with the radio loggers'
// zeroing and current values, and the GPRS test program. The defaults are
// the library's own; tests put stand-ins in.
struct FinishedUploadTestServices {
  // 1 when the channel was zeroed.
  std::function<int(ConnectionJob& job, CLoggerSession& session, int channel, ui::Window* parent)> zeroTransducer;
  std::function<CurrentValuesResult(ConnectionJob& job, CLoggerSession& session, ui::Window* parent)> instantValues;
  // The radio transceiver's read of the logger: true on OK, with its set-up
  // and status blocks.
  std::function<bool(ConnectionJob& job, CLoggerSession& session, std::vector<std::uint8_t>& setup,
                     std::vector<std::uint8_t>& status, ui::Window* parent)>
      radioRead;
  std::function<void(ConnectionJob& job, CLoggerSession& session, int channel, ui::Window* parent)> radioZero;
  std::function<void(ConnectionJob& job, const std::vector<std::uint8_t>& setup,
                     const std::vector<std::uint8_t>& status, CLoggerSession& session, ui::Window* parent)>
      radioInstantValues;
  // Runs the GPRS test program: 1 when it passed.
  std::function<int(const std::vector<std::string>& argv, ui::Window* parent)> runGprsTest;
};
FinishedUploadTestServices DefaultFinishedUploadTestServices();
void SetFinishedUploadTestServices(FinishedUploadTestServices services);

// The installer's checks after programming a logger: zeroing the pressure
// channels among the first four, reading the current values and the GPRS
// test with the site's install log. Leaving before every offered check is
// done asks first.
class CFinishedUploadTestsWizardPage : public CFinishedUploadWizardPage {
 public:
  static constexpr int kZeroLabel = 7300;
  static constexpr std::array<int, 4> kZeroButtons{7347, 7348, 7349, 7353};
  static constexpr int kCurrentValues = 7346;
  static constexpr int kGprsTest = 7305;
  static constexpr int kZeroIcon = 7350;
  static constexpr int kCurrentValuesIcon = 7351;
  static constexpr int kGprsTestIcon = 7352;
  static constexpr int kSuccessIcon = 7377;
  static constexpr int kFailureIcon = 7376;
  static constexpr int kZeroChannels = 4;
  static constexpr int kChannels = 16;

  CFinishedUploadTestsWizardPage(ConnectionJob* job, CLoggerSession* session, std::string loggerNumber,
                                 CWizardFrameDlg* wizard);
  ~CFinishedUploadTestsWizardPage() override;

  // 1 lets the wizard end; 0 keeps the page.
  int ConfirmLeave();

  int zeroFlag(int c) const { return zeroFlags_[static_cast<std::size_t>(c)]; }
  int currentValuesDone() const { return currentValuesDone_; }
  int gprsTestDone() const { return gprsTestDone_; }
  int batteryTenths() const { return battery_; }
  // Where the last GPRS test wrote its log; empty when it wrote none.
  const std::string& installLogPath() const { return logPath_; }

 protected:
  void InitPage() override;
  void ZeroChannel1() override { ZeroChannel(0); }
  void ZeroChannel2() override { ZeroChannel(1); }
  void ZeroChannel3() override { ZeroChannel(2); }
  void ZeroChannel4() override { ZeroChannel(3); }
  void ShowCurrentValues() override;
  void StartGprsTest() override;

 private:
  void ZeroChannel(int c);
  // A radio logger is read through the transceiver before a check; true on
  // OK, with the job set to the check's action.
  bool ReadRadioLogger(std::uint32_t nextAction, std::vector<std::uint8_t>& setup, std::vector<std::uint8_t>& status);
  bool AllZeroed() const;
  void ShowIcon(int id, int icon);
  void ClearZeroing();
  std::string LoggerId();
  std::vector<std::string> InstallLogLines();

  ConnectionJob* job_;
  CLoggerSession* session_;
  std::string loggerNumber_;
  std::array<int, kZeroChannels> zeroFlags_{};
  int currentValuesDone_ = 0;
  int gprsTestDone_ = 0;
  std::array<CurrentValue, kChannels> values_{};
  int battery_ = 0;
  std::string logPath_;
};
