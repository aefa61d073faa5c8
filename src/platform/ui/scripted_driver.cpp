/*
 * Plays a parsed list of steps against the dialogs the program shows, with one cursor `pos_` that
 * `Input`, `AnswerMessageBox` and `AnswerFileDialog` all advance. `Input` runs on the active
 * dialog. It takes matching "when dialog" steps, sleeps out "wait" steps and applies at most one
 * control step per call, and it hands off to `Waiting` when the next step cannot be taken there.
 * Message boxes and file dialogs go through `StepForBox`, which first takes the "when dialog"
 * steps they satisfy anywhere on the modal stack. Every failure passes through `Fail`, which
 * records only the first. After that, dialogs are cancelled and boxes escaped.
 */
#include "platform/ui/scripted_driver.h"

#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "platform/text.h"
#include "platform/ui/account.h"
#include "platform/ui/dialog.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/transcript.h"

namespace ui {

ScriptedDriver::ScriptedDriver(std::vector<Step> steps) : steps_(std::move(steps)) {}

// Parse errors reach the caller through `error` as the parser wrote them; a null driver is the
// only sign of failure.
std::unique_ptr<ScriptedDriver> ScriptedDriver::FromText(std::string_view script, std::string& error) {
  std::vector<Step> steps;
  if (!ParseScript(script, steps, error)) return nullptr;
  return std::make_unique<ScriptedDriver>(std::move(steps));
}

std::unique_ptr<ScriptedDriver> ScriptedDriver::FromFile(const std::string& path, std::string& error) {
  // The file is read whole in binary, so its line endings reach the parser unchanged. A parse
  // error gets the path in front, so it reads as "path: error".
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the script " + path;
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto driver = FromText(text.str(), error);
  if (!driver) error = path + ": " + error;
  return driver;
}

void ScriptedDriver::Fail(const std::string& why, const std::string& state) {
  // Only the first failure counts: later calls return here, so `error_` keeps the first reason and
  // the handler hears it at most once.
  if (failed_) return;
  failed_ = true;
  error_ = "script failed: " + why + "\n" + state;
  if (onFailure_) onFailure_(error_);
}

bool ScriptedDriver::MatchWhen(const std::vector<Dialog*>& candidates, const Step& step) {
  for (Dialog* d : candidates) {
    // The key pairs the window handle with its show serial, so one showing of a dialog satisfies
    // at most one "when dialog" step. Two steps in a row that name the same dialog need it shown
    // again (a new serial) or a second candidate that also matches.
    const auto key = std::make_pair(d->GetSafeHwnd(), d->ShowSerial());
    if (DialogMatches(*d, step) && !matched_.count(key)) {
      matched_.insert(key);
      return true;
    }
  }
  return false;
}

bool ScriptedDriver::OutOfPatience() {
  const std::int64_t now = platform::clock::TickMs();
  // The timer restarts whenever the step waited for changes, so patience is measured per step. For
  // example, waiting at step 4 from tick 1000 with the default 30 minutes runs out once the clock
  // passes 1,801,000.
  if (waitingFor_ != pos_) {
    waitingFor_ = pos_;
    waitingSince_ = now;
  }
  return now - waitingSince_ > patienceMs_;
}

InputResult ScriptedDriver::Waiting(Dialog& active, const InputContext& context, const std::string& what) {
  // Until the context is idle nothing is decided, since messages still being handled may yet make
  // the step possible.
  if (!context.idle) return InputResult::Nothing;
  const std::string step =
      pos_ < steps_.size() ? "the next step (" + DescribeStep(steps_[pos_]) + ")" : "the script";
  // Timers may yet change things (a progress dialog ends by itself), for a while.
  if (context.nextTimerDue >= 0) {
    if (!OutOfPatience()) return InputResult::Nothing;
    Fail("dialog " + std::to_string(active.GetTemplateId()) + " still waits for input after " +
             std::to_string(patienceMs_ / 1000) + " s, and " + step + " " + what,
         DescribeText(Snapshot(active)));
    return InputResult::Acted;
  }
  // With no timer pending nothing can change by itself, so the script fails at once. Returning
  // `Acted` lets the next call, now failed, cancel the dialog.
  Fail("dialog " + std::to_string(active.GetTemplateId()) + " waits for input, but " + step + " " + what,
       DescribeText(Snapshot(active)));
  return InputResult::Acted;
}

InputResult ScriptedDriver::Input(Dialog& active, const InputContext& context) {
  if (failed_) {
    // After a failure the dialog is ended with `IDCANCEL`, but only once the context is idle.
    if (!context.idle) return InputResult::Nothing;
    active.EndDialog(IDCANCEL);
    return InputResult::Acted;
  }
  // Nobody clicks a dialog that is not on the screen yet.
  if (!active.IsWindowVisible()) return InputResult::Nothing;
  // Steps that need no action on the dialog (a matched "when dialog", a finished wait, show, help)
  // are taken in the same call. The loop returns at the first step that acts or must wait.
  while (pos_ < steps_.size()) {
    const Step& step = steps_[pos_];
    switch (step.kind) {
      case StepKind::WhenDialog:
        if (MatchWhen(DialogAndPages(active), step)) {
          ++pos_;
          continue;
        }
        return Waiting(active, context, "waits for another dialog");
      case StepKind::Answer:
        // Answer and file steps are taken only when their box comes. Reaching one here means the
        // dialog asked for input first.
        return Waiting(active, context, "answers a message box that has not come");
      case StepKind::ChooseFile:
      case StepKind::CancelFile:
        return Waiting(active, context, "answers a file dialog that has not come");
      case StepKind::Wait: {
        const std::int64_t now = platform::clock::TickMs();
        // -1 means no wait is running, and the first call fixes the deadline. For example, "wait
        // 500 ms" first seen at tick 2000 ends at 2500. The reset to -1 lets the next wait step
        // start its own deadline.
        if (waitUntil_ < 0) waitUntil_ = now + step.waitMs;
        if (now >= waitUntil_) {
          waitUntil_ = -1;
          ++pos_;
          continue;
        }
        if (!context.idle) return InputResult::Nothing;
        std::int64_t until = waitUntil_;
        // The sleep stops at the next timer if that comes sooner. For example, with the deadline
        // 2500, a timer due at 2100 and now 2000, it sleeps 100 ms and returns, so the timer runs
        // before the wait goes on.
        if (context.nextTimerDue >= 0 && context.nextTimerDue < until) until = context.nextTimerDue;
        if (until > now) platform::clock::Sleep(until - now);
        return InputResult::Acted;
      }
      case StepKind::Show:
      case StepKind::Help:
        ++pos_;
        continue;
      default: {
        std::string error;
        // The step counts as taken before it runs: what it sets off (a
        // message box, a nested dialog) belongs to the steps after it, and
        // comes after it in the account.
        ++pos_;
        if (Account* account = CurrentAccount()) account->StepTaken(step, active);
        if (!ApplyStep(step, active, error)) {
          Fail(DescribeStep(step) + ": " + error, DescribeText(Snapshot(active)));
        }
        return InputResult::Acted;
      }
    }
  }
  return Waiting(active, context, "has no step left");
}

const Step* ScriptedDriver::StepForBox(const char* what, bool (*answers)(StepKind),
                                       const std::string& shown) {
  // "when dialog" steps for a dialog that shows a box before it waits for input.
  std::vector<Dialog*> candidates;
  // The box may come from a dialog before it ever waited for input, so `Input` has not yet taken
  // its "when dialog" step. Each dialog on the modal stack and its pages are therefore candidates.
  for (Dialog* d : ModalStack()) {
    for (Dialog* p : DialogAndPages(*d)) candidates.push_back(p);
  }
  while (pos_ < steps_.size() && steps_[pos_].kind == StepKind::WhenDialog &&
         MatchWhen(candidates, steps_[pos_])) {
    ++pos_;
  }
  if (pos_ >= steps_.size()) {
    Fail(std::string("a ") + what + " came after the last step", shown);
    return nullptr;
  }
  const Step& step = steps_[pos_];
  if (!answers(step.kind)) {
    Fail(
        std::string("a ") + what + " came, but the next step (" + DescribeStep(step) + ") does not answer it",
        shown);
    return nullptr;
  }
  // The step is returned without moving `pos_`; the caller advances only once the step fits, so a
  // failed fit leaves `pos_` on it.
  return &step;
}

int ScriptedDriver::AnswerMessageBox(const MessageBoxRequest& box) {
  // Once failed, every box gets `EscapeAnswer` for its type, and no step is consulted.
  if (failed_) return EscapeAnswer(box.type);
  const std::string shown = DescribeMessageBox(box);
  const Step* step = StepForBox(
      "message box", [](StepKind k) { return k == StepKind::Answer; }, shown);
  if (!step) return EscapeAnswer(box.type);
  std::string error;
  if (!AnswerFits(*step, box, error)) {
    Fail(DescribeStep(*step) + ": " + error, shown);
    return EscapeAnswer(box.type);
  }
  ++pos_;
  return step->answer;
}

// A choose or cancel step is taken as soon as it is found; cancelling gives the same empty result
// as a failure.
std::optional<std::string> ScriptedDriver::AnswerFileDialog(const FileDialogRequest& request) {
  if (failed_) return std::nullopt;
  const Step* step = StepForBox(
      "file dialog", [](StepKind k) { return k == StepKind::ChooseFile || k == StepKind::CancelFile; },
      DescribeFileDialog(request));
  if (!step) return std::nullopt;
  ++pos_;
  if (step->kind == StepKind::CancelFile) return std::nullopt;
  return step->text;
}

}  // namespace ui
