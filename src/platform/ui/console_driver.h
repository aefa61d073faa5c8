#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/ui/driver.h"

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
// controls with id, kind, text, state and items) or the message box, and
// reads steps of the script language. At the end of input the dialog is
// cancelled and boxes are escaped.
class ConsoleDriver : public Driver {
 public:
  ConsoleDriver(std::unique_ptr<LineSource> in, std::ostream& out);

  InputResult Input(Dialog& active, const InputContext& context) override;
  int AnswerMessageBox(const MessageBoxRequest& box) override;
  void DialogShown(Dialog& dialog) override;

 private:
  std::unique_ptr<LineSource> in_;
  std::ostream& out_;
  Handle shownHandle_ = kNoWindow;
  std::uint64_t shownSerial_ = 0;
  bool dirty_ = true;
};

}  // namespace ui
