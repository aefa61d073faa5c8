#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/ui/driver.h"
#include "platform/ui/script_step.h"

namespace ui {

// Where the console driver reads its lines.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // A whole line without its end; none on time-out or at the end of input.
  // timeoutMs < 0 waits without limit.
  virtual std::optional<std::string> ReadLine(std::int64_t timeoutMs) = 0;
  virtual bool AtEnd() const = 0;
};

// Lines from a file descriptor (the terminal), with time-outs so that timers
// keep running while the user thinks.
std::unique_ptr<LineSource> MakeFdLineSource(int fd);
// Lines from a text (tests).
std::unique_ptr<LineSource> MakeTextLineSource(std::string text);

// The user at a terminal: shows the dialog that waits for input (caption,
// controls with id, kind, text, state and items), the message box or the
// file dialog, and reads steps of the script language ("show" everywhere;
// "help" lists what can be typed at that prompt, with an example each). At the end of input the dialog is cancelled, boxes are
// escaped and file dialogs cancelled.
class ConsoleDriver : public Driver {
 public:
  ConsoleDriver(std::unique_ptr<LineSource> in, std::ostream& out);

  InputResult Input(Dialog& active, const InputContext& context) override;
  int AnswerMessageBox(const MessageBoxRequest& box) override;
  std::optional<std::string> AnswerFileDialog(const FileDialogRequest& request) override;
  void DialogShown(Dialog& dialog) override;

 private:
  // A line typed while a box (message box, file dialog) waits: "show" and
  // "help" are answered here; what comes back is a step, or a plain line.
  struct BoxInput {
    bool ended = false;  // the end of input
    std::optional<Step> step;
    std::string line;
  };
  BoxInput ReadBoxInput(const char* prompt, const std::string& shown, const std::string& help);

  std::unique_ptr<LineSource> in_;
  std::ostream& out_;
  Handle shownHandle_ = kNoWindow;
  std::uint64_t shownSerial_ = 0;
  bool dirty_ = true;
};

}  // namespace ui
