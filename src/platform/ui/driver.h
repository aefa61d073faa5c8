#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/window.h"

namespace ui {

class Dialog;
class Transcript;
struct FileDialogRequest;

// A message box as the driver sees it.
struct MessageBoxRequest {
  std::string text;
  std::string caption;
  std::uint32_t type = 0;  // MB_ buttons | MB_ICON...
  Handle owner = kNoWindow;
};

// Where the modal loop asks for input.
struct InputContext {
  bool idle = true;                // false: asked from PumpMessages, must not block
  std::int64_t nextTimerDue = -1;  // tick of the next timer, -1 when none runs
};

enum class InputResult {
  Acted,    // did something; the loop looks again
  Nothing,  // nothing to do now; the loop lets time pass to the next timer
};

// The user: answers dialogs and message boxes.
class Driver {
 public:
  virtual ~Driver() = default;
  virtual InputResult Input(Dialog& active, const InputContext& context) = 0;
  // Returns IDOK, IDCANCEL, IDYES, IDNO or IDRETRY (one of the box's buttons).
  virtual int AnswerMessageBox(const MessageBoxRequest& box) = 0;
  // The name chosen in an open or save file dialog (relative names are taken
  // from the dialog's folder), or none to cancel. The default cancels.
  virtual std::optional<std::string> AnswerFileDialog(const FileDialogRequest& request);
  virtual void DialogShown(Dialog& /*dialog*/) {}
  virtual void DialogEnded(Dialog& /*dialog*/, int /*code*/) {}
};

// A page shown inside a dialog.
struct PageState {
  int templateId = 0;
  std::string caption;
};

// What a dialog shows: its template id, caption and every control, those of
// visible child dialogs (pages) included; each control names its page.
struct DialogSnapshot {
  int templateId = 0;
  std::string caption;
  std::vector<ControlState> controls;
  std::vector<PageState> pages;  // the visible pages, in the order their controls come
};
DialogSnapshot Snapshot(const Dialog& dialog);
// The snapshot as lines of text, for people (console, failures).
std::string DescribeText(const DialogSnapshot& snapshot);
std::string DescribeMessageBox(const MessageBoxRequest& box);
// The names of an item's marks (item_state): "checked", "bold", "expanded", "drop_highlighted".
std::vector<std::string_view> ItemStateNames(std::uint32_t marks);

// The driver in use. Inside the shared library it is chosen on first use from
// the environment: BRELVINOR_SCRIPT=FILE gives the scripted driver,
// otherwise the console driver; BRELVINOR_TRANSCRIPT=FILE adds a transcript.
Driver& CurrentDriver();
// Installs a driver (tests); returns the one it replaces.
std::unique_ptr<Driver> InstallDriver(std::unique_ptr<Driver> driver);
// The transcript in use, or null.
Transcript* CurrentTranscript();
std::unique_ptr<Transcript> InstallTranscript(std::unique_ptr<Transcript> transcript);

namespace testing {
// Drops the installed driver and transcript, so that the next use reads the
// environment again.
void ForgetDriver();
}  // namespace testing

// The exit status of a process whose script failed (the host reports it).
constexpr int kScriptFailedExit = 65;

// Installs a driver (and optionally a transcript) for the life of the object.
class ScopedDriver {
 public:
  explicit ScopedDriver(std::unique_ptr<Driver> driver, std::unique_ptr<Transcript> transcript = nullptr);
  ~ScopedDriver();
  ScopedDriver(const ScopedDriver&) = delete;
  ScopedDriver& operator=(const ScopedDriver&) = delete;
  Driver* get() const { return driver_; }

 private:
  Driver* driver_;
  std::unique_ptr<Driver> previous_;
  std::unique_ptr<Transcript> previousTranscript_;
};

}  // namespace ui
