#pragma once

#include <cstdint>
#include <memory>

#include "comms_dialogs/comms_battery_progress_dlg.h"

class CLoggerSession;
struct ConnectionJob;

// Advanced operation 5: the GSM signal quality the logger's modem reports,
// one row a query, until the user stops. Loggers with a built-in modem
// (types 14, 15) are switched through to it, asked for operator and
// registration too, and switched back at the end.
class CModemNetworkTestDlg : public CCommsBatteryProgressDlg {
 public:
  CModemNetworkTestDlg(const ConnectionJob* job, CLoggerSession* session, ui::Window* parent);
  ~CModemNetworkTestDlg() override;

  void PrepareControls() override;
  int AddProtocolSteps(int index) override;
  int BeforeStep() override;
  int OnTransactionResult() override;
  int RunProtocolStep() override;

  bool registered() const { return registered_ != 0; }
  bool firstQuery() const { return firstQuery_ != 0; }

 protected:
  void OnCancel() override;

 private:
  bool PassThrough() const;
  bool StopAsked() const;
  std::int32_t Code() const;
  int RepeatFrom(std::int32_t query);
  void AddSignalRow(int quality, int errorRate);

  std::unique_ptr<ConnectionJob> job_;
  CLoggerSession* session_;
  std::int32_t stop_ = 0;
  std::int32_t firstQuery_ = 1;
  std::int32_t registered_ = 1;
  std::uint8_t retries_ = 0;
  bool cancelAsked_ = false;
};
