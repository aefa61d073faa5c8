#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "comms_dialogs/comms_battery_progress_dlg.h"

class CLoggerSession;
struct ConnectionJob;

// How the result lines of the readings test are read.
namespace readings_test {
// The number after a label ("Min: 12"), 0 when the label is missing.
int NumberAfter(const std::string& line, const char* label);
// A result line as the list shows it: a byte with the top bit ends it, the
// logger's '#' marks go, and so does the white space it starts with.
std::string CleanLine(const std::string& raw);
}  // namespace readings_test

// Advanced operations 11 and 12: the logger runs its readings test (11) or
// reports the last result (12); the lines with minimum, maximum and average
// values are listed once the session has ended, and stay until Cancel.
class CReadingsTestDlg : public CCommsBatteryProgressDlg {
 public:
  static constexpr std::uintptr_t kCountdownTimer = 7357;
  static constexpr std::size_t kKeptText = 500;

  CReadingsTestDlg(const ConnectionJob* job, CLoggerSession* session, ui::Window* parent);
  ~CReadingsTestDlg() override;

  void PrepareControls() override;
  void OnCancelRequested() override;
  int OnAbort() override { return -1; }
  int AddProtocolSteps(int index) override;
  int BeforeStep() override;
  int OnTransactionResult() override { return 0; }
  int RunProtocolStep() override;
  void OnTextReceived(const char* text) override;

  const std::string& receivedText() const { return received_; }
  std::int64_t startTime() const { return startTime_; }

 protected:
  void OnTimer(std::uintptr_t id) override;

 private:
  void ShowReadingsResults();
  void AddResultRow(const std::string& line);
  int StatusTextNumber() const;

  std::unique_ptr<ConnectionJob> job_;
  CLoggerSession* session_;
  std::int64_t startTime_ = 0;
  std::string received_;
};
