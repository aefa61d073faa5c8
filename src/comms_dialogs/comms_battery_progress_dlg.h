#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "comms/serial_comms_wnd.h"
#include "comms_dialogs/comms_dialog_parts.h"
#include "comms_dialogs/comms_session_core.h"
#include "platform/ui/dialog.h"

class CCommsBatteryProgressDlg;
class CControlResizer;
class CSegmentedProgressCtrl;
struct ConnectionJob;

// The battery dialog's comms window: no time line, and the engine's streamed
// text and lines go to the dialog.
class CCommsBatteryProgressWnd : public comms_dialog::OwnedCommsWnd<CCommsBatteryProgressDlg> {
 public:
  using OwnedCommsWnd::OwnedCommsWnd;
  // Only the battery dialog wants the raw text as it comes.
  void OnTextReceived(const char* text) override;
};

// The session dialog of the operations that read streaming replies (readings,
// calibration values, signal strength): the same connection script as the
// progress dialog, with a list for the results, a spare button and a
// battery-voltage line.
class CCommsBatteryProgressDlg : public ui::Dialog, public CommsSessionCore {
 public:
  static constexpr int kPortLine = 7120;
  static constexpr int kProgressPlaceholder = 7121;
  static constexpr int kStatusLine = 7122;
  static constexpr int kLeftIcon = 7125;
  static constexpr int kRightIcon = 7126;
  static constexpr int kAnimation = 7127;
  static constexpr int kButton = 7146;
  static constexpr int kList = 7164;
  static constexpr int kBatteryLabel = 7354;
  static constexpr int kBatteryValue = 7355;

  CCommsBatteryProgressDlg(const char* title, const ConnectionJob* job, ui::Window* parent);
  ~CCommsBatteryProgressDlg() override;

  void SetStatusText(const std::string& text);
  int SetLineAndCaption(std::uint32_t baud, int crMode, int framingCode, int pulse) override;

  CCommsBatteryProgressWnd* commsWindow() const { return commsWnd_.get(); }
  CSegmentedProgressCtrl* progressBar() const { return progress_.get(); }

  virtual void PrepareControls() {}
  virtual void OnCancelRequested() {}
  virtual int OnLineReceived(const char*) { return 0; }
  virtual int FinishAborted();
  int OnAbort() override { return 0; }
  int AddProtocolSteps(int index) override { return index; }
  int BeforeStep() override { return 0; }
  int OnTransactionResult() override { return 0; }
  int RunProtocolStep() override;
  virtual void OnTextReceived(const char*) {}
  virtual void OnButton() {}

 protected:
  bool OnInitDialog() override;
  void OnCancel() override;
  bool OnCommand(int id, int code) override;
  void OnSize(int type, int cx, int cy) override;

  CLoggerProtocol* SessionEngine() override;
  void ShowStatus(const std::string& text) override { SetStatusText(text); }
  void ShowOpenError(int code) override;
  void EndOnOpenFailure() override { EndDialog(ui::IDCANCEL); }
  int RunFinishAborted() override { return FinishAborted(); }

  std::unique_ptr<CCommsBatteryProgressWnd> commsWnd_;
  std::unique_ptr<CSegmentedProgressCtrl> progress_;
  int leftIcon_ = 0;
  int rightIcon_ = 0;

 private:
  void Teardown();
  bool tornDown_ = false;
  std::unique_ptr<CControlResizer> resizer_;
};
