#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "comms/serial_comms_wnd.h"
#include "comms_dialogs/comms_session_core.h"
#include "platform/ui/dialog.h"

class CCommsProgressDlg;
class CSegmentedProgressCtrl;
struct ConnectionJob;

// The comms window of the progress dialog: it shows the time remaining and
// the line's rate on its owner and hands every finished transaction to it.
class CCommsProgressWnd : public CSerialCommsWnd {
 public:
  CCommsProgressWnd(CCommsProgressDlg* owner, int portIndex, int engineMode);

  void OnTimeRemaining(std::int32_t seconds) override;
  void OnBaudRateChanged(std::uint32_t baud) override;
  int OnTransactionDone() override;

  std::int32_t lastShownRemaining() const { return lastShown_; }
  // The owner is being destroyed: nothing more is reported to it.
  void Detach() { owner_ = nullptr; }

 private:
  bool OwnerAlive() const;
  CCommsProgressDlg* owner_;
  ui::Handle ownerHandle_;
  std::int32_t lastShown_ = 0;
};

// The modal dialog every local-line session with a logger runs through: it
// opens the port, runs the connection step script of the job's connection
// kind around the derived dialog's own steps, and shows the status, the
// port line, the progress bar and the time remaining.
class CCommsProgressDlg : public ui::Dialog, public CommsSessionCore {
 public:
  static constexpr int kPortLine = 7120;
  static constexpr int kProgressPlaceholder = 7121;
  static constexpr int kStatusLine = 7122;
  static constexpr int kRemainingLabel = 7123;
  static constexpr int kRemaining = 7124;
  static constexpr int kLeftIcon = 7125;
  static constexpr int kRightIcon = 7126;
  static constexpr int kAnimation = 7127;

  CCommsProgressDlg(const char* title, const ConnectionJob* job, ui::Window* parent);
  ~CCommsProgressDlg() override;

  int FinishAborted();
  void SetStatusText(const std::string& text);
  void AppendStatusText(const std::string& text);
  void SetPortCaption(std::uint32_t baud);
  int SetLineAndCaption(std::uint32_t baud, int crMode, int framingCode, int pulse) override;
  void ShowTimeRemaining(std::int32_t seconds);

  CCommsProgressWnd* commsWindow() const { return commsWnd_.get(); }
  CSegmentedProgressCtrl* progressBar() const { return progress_.get(); }

  virtual int OnAbort() override;
  virtual int AddProtocolSteps(int index) override;
  virtual int BeforeStep() override;
  virtual int OnTransactionResult() override;
  virtual int RunProtocolStep() override;

 protected:
  bool OnInitDialog() override;
  void OnCancel() override;

  CLoggerProtocol* SessionEngine() override;
  void ShowStatus(const std::string& text) override { SetStatusText(text); }
  void ShowOpenError(int code) override;
  void EndOnOpenFailure() override { EndDialog(ui::IDCANCEL); }
  int RunFinishAborted() override { return FinishAborted(); }

  std::unique_ptr<CCommsProgressWnd> commsWnd_;
  std::unique_ptr<CSegmentedProgressCtrl> progress_;
  int leftIcon_ = 0;
  int rightIcon_ = 0;

 private:
  void Teardown();
  bool tornDown_ = false;
};
