#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/driver.h"
#include "platform/ui/script_step.h"

namespace ui {

// Plays a script of steps as the user. Steps are taken in order: control
// steps when the active dialog waits for input (or pumps messages), "when
// dialog" steps once that dialog is shown, "answer" steps when a message box
// comes, "choose file" and "cancel file dialog" steps when a file dialog comes,
// "wait" steps by letting the clock run (a manual clock jumps).
// When a dialog waits for input, no timer runs and no step applies, or a
// message box comes that the next step does not answer, the script fails:
// the error names the step and shows the dialog's state; the failure handler
// hears it; from then on every dialog is cancelled and every box escaped.
class ScriptedDriver : public Driver {
 public:
  explicit ScriptedDriver(std::vector<Step> steps);
  // Nullptr with the parse error when the text is not a script.
  static std::unique_ptr<ScriptedDriver> FromText(std::string_view script, std::string& error);
  static std::unique_ptr<ScriptedDriver> FromFile(const std::string& path, std::string& error);

  using FailureHandler = std::function<void(const std::string& error)>;
  void SetFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }

  // How long (clock time) the script waits for its next step to become
  // possible while timers run, before it fails; a timer that never stops
  // would otherwise keep a test running for ever.
  void SetPatience(std::int64_t ms) { patienceMs_ = ms; }
  static constexpr std::int64_t kDefaultPatienceMs = 30 * 60 * 1000;

  bool Failed() const { return failed_; }
  const std::string& Error() const { return error_; }
  // All steps were taken.
  bool Finished() const { return pos_ >= steps_.size(); }
  std::size_t Position() const { return pos_; }
  std::size_t StepCount() const { return steps_.size(); }

  InputResult Input(Dialog& active, const InputContext& context) override;
  int AnswerMessageBox(const MessageBoxRequest& box) override;
  std::optional<std::string> AnswerFileDialog(const FileDialogRequest& request) override;

 private:
  // The step that answers a box (message box, file dialog) that has come,
  // after "when dialog" steps it satisfies; null when the script fails.
  const Step* StepForBox(const char* what, bool (*answers)(StepKind), const std::string& shown);
  void Fail(const std::string& why, const std::string& state);
  InputResult Waiting(Dialog& active, const InputContext& context, const std::string& what);
  bool OutOfPatience();
  bool MatchWhen(const std::vector<Dialog*>& candidates, const Step& step);

  std::vector<Step> steps_;
  std::size_t pos_ = 0;
  std::int64_t waitUntil_ = -1;
  std::int64_t patienceMs_ = kDefaultPatienceMs;
  std::size_t waitingFor_ = static_cast<std::size_t>(-1);  // the step waited for
  std::int64_t waitingSince_ = 0;
  std::set<std::pair<Handle, std::uint64_t>> matched_;
  bool failed_ = false;
  std::string error_;
  FailureHandler onFailure_;
};

}  // namespace ui
