#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "comms/usb_tranceiver_link.h"
#include "platform/ui/dialog.h"

class CChirpSessionDlg;
struct ConnectionJob;

// The hidden link of a radio dialog: status reports, the transceiver's own
// firmware (reply 0x85) and the end of a transaction go to the dialog.
class CChirpLinkWnd : public CUSBTranceiverLink {
 public:
  CChirpLinkWnd(CChirpSessionDlg* owner, int portIndex) : CUSBTranceiverLink(portIndex, nullptr, 0), owner_(owner) {}

  int OnStatusReport(const RadioStatusReport& report) override;
  int OnReply85(const std::uint8_t data[2]) override;
  int OnTransactionHook() override;
  // The owner is going: nothing more is reported to it.
  void Detach() { owner_ = nullptr; }

 private:
  CChirpSessionDlg* owner_;
};

// What the dialogs that listen to radio loggers through the USB radio
// transceiver share: a port opened on the job's port index and speed, a
// script of step codes that normally rests on a listening step, the first
// engine error of the session, and the quiet or reported end on an error.
class CChirpSessionDlg : public ui::Dialog {
 public:
  static constexpr int kScriptLength = 150;
  static constexpr int kTimerId = 2;
  static constexpr int kTimerMs = 5000;
  // A link that has heard nothing for longer than this is started again.
  static constexpr std::int64_t kSilenceSeconds = 10;
  static constexpr std::size_t kReceivedCopySize = 16384;
  static constexpr std::int32_t kFinish = 3;
  // The listening dialogs' steps: the relay command, the report mode written
  // into the logger (space 1, address 0x111) and the listening itself.
  static constexpr std::int32_t kRelayStep = 36;
  static constexpr std::int32_t kReportModeStep = 37;
  static constexpr std::int32_t kListenStep = 38;
  // Matching reports after which those steps run again.
  static constexpr int kReportsPerRun = 13;

  CChirpSessionDlg(const ui::DialogTemplate& dialogTemplate, const ConnectionJob* job, ui::Window* parent);
  ~CChirpSessionDlg() override;

  // Own operations, in slot order.
  virtual int RunProtocolStep();
  virtual int BeforeStep() { return 0; }
  virtual int AddProtocolSteps(int index) { return index; }
  virtual int OnTransactionResult() { return 0; }

  // Link callbacks.
  virtual int OnReport(const RadioStatusReport&) { return 0; }
  // Non-zero: the reply was taken (the link empties its buffer).
  virtual int OnTransceiverFirmware(int, int) { return 0; }
  void OnStepDone();

  // Goes on with the script (the options dialogs continue a stored calibration).
  void RunScript();

  const std::array<std::int32_t, kScriptLength>& script() const { return script_; }
  std::int32_t position() const { return position_; }
  int firstError() const { return firstError_; }
  bool running() const { return running_; }
  CChirpLinkWnd* link() const { return link_.get(); }

 protected:
  // Creates the hidden link window on the job's port.
  void CreateLink();
  // Opens the port and runs the script from its start; false when the dialog
  // ended because the port would not open.
  bool StartSession();
  // Closes the port and starts the session again.
  void RestartSession();
  // Ends the running listening and runs the script again from its first step.
  void RerunScript();
  virtual void FinishWithError();
  // Cancel: while a session listens the engine has nothing to stop in the
  // logger, so the listening is ended here and the session ends quietly.
  void CancelSession();
  std::int32_t CurrentCode() const;
  std::uint32_t RadioSerial() const;
  // Runs a relay, report-mode or listening step; false for any other code.
  bool RunListeningStep(std::int32_t code);
  // A report of the job's logger was taken: after 13 of them, or one without
  // values, the listening steps run again.
  void CountReport(bool withValues);
  // The watchdog: a link silent for too long is started again.
  void OnTimer(std::uintptr_t id) override;
  void OnCancel() override { CancelSession(); }

  const ConnectionJob* job_;
  int portIndex_ = 0;
  std::uint32_t baudRate_ = 0;
  std::unique_ptr<CChirpLinkWnd> link_;
  std::array<std::int32_t, kScriptLength> script_{};
  std::int32_t position_ = -1;
  int firstError_ = 0;
  std::vector<std::uint8_t> receivedCopy_;
  bool running_ = false;
  bool portErrorShown_ = false;
  int reportCount_ = 0;
};
