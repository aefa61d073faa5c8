#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "comms/serial_comms_wnd.h"
#include "comms_dialogs/comms_dialog_parts.h"
#include "comms_dialogs/comms_session_core.h"
#include "platform/ui/dialog.h"

class CCalibrationSessionDlg;
class CControlResizer;
class CSegmentedProgressCtrl;
struct ConnectionJob;
struct ParameterImage;

// The calibration dialogs' comms window: the connection kind itself is its
// session mode, it shows no remaining time, and each received line goes to
// the dialog.
class CCalibrationCommsWnd : public comms_dialog::OwnedCommsWnd<CCalibrationSessionDlg> {
 public:
  using OwnedCommsWnd::OwnedCommsWnd;
};
using CMultiPointCalibrationCommsWnd = CCalibrationCommsWnd;

// What the calibration session dialogs share: the connection script of the
// comms dialogs run on the line as the logger speaks it during calibration
// (CR mode 0, the connection kind as session mode, the 4-second pause after
// dialling type 84 too), the port line without the type's name, the abort
// path and the comms window.
class CCalibrationSessionDlg : public ui::Dialog, public CommsSessionCore {
 public:
  static constexpr int kReadingList = 7175;
  static constexpr int kPortLine = 7120;
  static constexpr int kStatusLine = 7122;
  static constexpr int kLeftIcon = 7125;
  static constexpr int kRightIcon = 7126;
  static constexpr int kActionButton = 7178;

  ~CCalibrationSessionDlg() override;

  using CommsSessionCore::OnStepDone;
  using CommsSessionCore::RunScript;
  void SetStatusText(const std::string& text);
  int SetLineAndCaption(std::uint32_t baud, int crMode, int framingCode, int pulse) override;
  virtual int FinishAborted();

  CCalibrationCommsWnd* commsWindow() const { return commsWnd_.get(); }
  CSegmentedProgressCtrl* progressBar() const { return progress_.get(); }
  const ConnectionJob* heldJob() const { return job_.get(); }

  virtual void OnBeforeSession() {}
  virtual int OnLineReceived(const char*) { return 0; }
  virtual void OnCancelRequested() {}
  int OnAbort() override { return 0; }
  int AddProtocolSteps(int index) override { return index; }
  int BeforeStep() override { return 0; }
  int OnTransactionResult() override { return 0; }
  int RunProtocolStep() override;

 protected:
  CCalibrationSessionDlg(const ui::DialogTemplate& dialogTemplate, const char* caption, const ConnectionJob* job,
                         ui::Window* parent);

  bool OnInitDialog() override;
  void OnCancel() override;
  // What a dialog prepares after OnBeforeSession, before the session starts.
  virtual void PrepareSession() {}
  // Asks the engine to cancel the running transaction and says whether it
  // took the request; false outside a session.
  bool RequestSessionCancel();
  std::int32_t CurrentCode() const;
  // The reading list's one column; the action button hidden until the
  // readings come.
  void PrepareReadingList();
  // Asks for the parameters of a logger of type; -1 when the request could
  // not be sent.
  int SendReadParameters(int type, const ParameterImage* image);
  // Holds recording 0-2 when heldFlag asks for it; false when it is not held
  // and the script goes on.
  bool SendHold(int type, int recording, int heldFlag);

  CLoggerProtocol* SessionEngine() override;
  void ShowStatus(const std::string& text) override { SetStatusText(text); }
  void ShowOpenError(int code) override;
  void EndOnOpenFailure() override { EndDialog(ui::IDCANCEL); }
  int RunFinishAborted() override { return FinishAborted(); }

  std::unique_ptr<CCalibrationCommsWnd> commsWnd_;
  std::unique_ptr<CSegmentedProgressCtrl> progress_;
  int leftIcon_ = 0;
  int rightIcon_ = 0;

 private:
  void Teardown();
  void ShowPortLine(std::uint32_t baud);
  std::unique_ptr<ConnectionJob> job_;
  bool tornDown_ = false;
};

// The session dialog of single-point calibration and zeroing: a reading
// list, a result list that follows the dialog's size, and one action button
// whose meaning the dialog on top gives.
class CCalibrationCommsDlg : public CCalibrationSessionDlg {
 public:
  static constexpr int kResultList = 7164;

  CCalibrationCommsDlg(const char* caption, const ConnectionJob* job, ui::Window* parent);
  ~CCalibrationCommsDlg() override;

  virtual void OnSessionStarting() {}
  virtual void OnActionButton() {}

 protected:
  void PrepareSession() override;
  bool OnCommand(int id, int code) override;
  void OnSize(int type, int cx, int cy) override;

 private:
  std::unique_ptr<CControlResizer> resizer_;
};
