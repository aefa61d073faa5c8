#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comms_dialogs/comms_battery_progress_dlg.h"

class CLoggerSession;
struct ConnectionJob;

// The choice of one analogue channel among several: the dialog's result
// (IDOK with the channel set, else IDCANCEL). The default is the calibration
// channel select dialog; a test puts its own in place.
using QueryChannelChoice =
    std::function<int(const std::uint8_t* inputClasses, int channelCount, int& channel)>;
void SetQueryChannelChoice(QueryChannelChoice choice);

// Advanced operation 9: the values a logger reports for one analogue channel,
// newest first, each with the PC's time of arrival, until the user cancels
// (or, for line-reporting loggers, the lines stop).
class CChannelValueQueryDlg : public CCommsBatteryProgressDlg {
 public:
  CChannelValueQueryDlg(const ConnectionJob* job, CLoggerSession* session, ui::Window* parent);
  ~CChannelValueQueryDlg() override;

  void PrepareControls() override;
  void OnCancelRequested() override;
  int OnLineReceived(const char* text) override;
  int OnAbort() override;
  int AddProtocolSteps(int index) override;
  int BeforeStep() override;
  int OnTransactionResult() override;
  int RunProtocolStep() override;

  int channel() const { return channel_; }
  std::int32_t modeA() const { return modeA_; }
  std::int32_t modeB() const { return modeB_; }
  std::int32_t modeC() const { return modeC_; }
  const std::string& valueText() const { return value_; }

  // The value of a reply line, or false when the line holds none.
  static bool ParseValueReply(int type, const std::string& text, std::string& value);

 private:
  std::int32_t Code() const;
  bool Extended() const;
  void ChooseQueryChannel();
  void SkipQuerySteps();
  void AddValueRow();
  // Held recordings are let go before the session ends, whatever ended it.
  void ReleaseHeldRecordings();

  std::unique_ptr<ConnectionJob> job_;
  CLoggerSession* session_;
  std::int32_t channel_ = 0;
  std::int32_t modeA_ = 0;
  std::int32_t modeB_ = 0;
  std::int32_t modeC_ = 0;
  std::uint8_t retries_ = 0;
  std::string value_;
  bool cancelAsked_ = false;
  bool valueShown_ = false;
  bool heldFirst_ = false;
  bool heldSecond_ = false;
  bool releasing_ = false;
  std::int32_t endResult_ = 0;
  std::vector<std::uint8_t> frame_;
};

// Runs the query on the job with the process-wide session.
void RunChannelValueQueryOperation(ConnectionJob* job, CLoggerSession* session);
