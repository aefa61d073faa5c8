#include "platform/ui/console_driver.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "platform/clock.h"
#include "platform/text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/script_step.h"

namespace ui {

namespace {

class FdLineSource final : public LineSource {
 public:
  explicit FdLineSource(int fd) : fd_(fd) {}

  std::optional<std::string> ReadLine(std::int64_t timeoutMs) override {
    const std::int64_t start = platform::clock::Get().IsManual() ? 0 : platform::clock::TickMs();
    for (;;) {
      if (auto line = TakeLine()) return line;
      if (eof_) {
        if (buffer_.empty()) return std::nullopt;
        std::string rest;
        rest.swap(buffer_);
        return rest;
      }
      int wait = -1;
      if (timeoutMs >= 0) {
        const std::int64_t spent = platform::clock::Get().IsManual() ? 0 : platform::clock::TickMs() - start;
        wait = static_cast<int>(std::clamp<std::int64_t>(timeoutMs - spent, 0, 1 << 30));
      }
      pollfd p{fd_, POLLIN, 0};
      const int ready = ::poll(&p, 1, wait);
      if (ready == 0) return std::nullopt;
      if (ready < 0) continue;
      char chunk[512];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n <= 0) {
        eof_ = true;
      } else {
        buffer_.append(chunk, static_cast<std::size_t>(n));
      }
    }
  }
  bool AtEnd() const override { return eof_ && buffer_.empty(); }

 private:
  std::optional<std::string> TakeLine() {
    const auto nl = buffer_.find('\n');
    if (nl == std::string::npos) return std::nullopt;
    std::string line = buffer_.substr(0, nl);
    buffer_.erase(0, nl + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  int fd_;
  std::string buffer_;
  bool eof_ = false;
};

class TextLineSource final : public LineSource {
 public:
  explicit TextLineSource(std::string text) : text_(std::move(text)) {}
  std::optional<std::string> ReadLine(std::int64_t) override {
    if (pos_ >= text_.size()) return std::nullopt;
    auto nl = text_.find('\n', pos_);
    if (nl == std::string::npos) nl = text_.size();
    std::string line = text_.substr(pos_, nl - pos_);
    pos_ = nl + 1;
    return line;
  }
  bool AtEnd() const override { return pos_ >= text_.size(); }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

constexpr const char* kHelp =
    "steps: set edit ID to \"text\" | select combo ID by data N|text \"x\"|index N |\n"
    "       check ID | uncheck ID | choose list item ID by ... | choose tree item ID by ... |\n"
    "       double-click list item ID by ... | select tab ID by ... | set date ID to YYYY-MM-DD |\n"
    "       set time ID to HH:MM:SS | press ID (1 = OK, 2 = Cancel) | show | help\n";

}  // namespace

std::unique_ptr<LineSource> MakeFdLineSource(int fd) {
  return std::make_unique<FdLineSource>(fd);
}

std::unique_ptr<LineSource> MakeTextLineSource(std::string text) {
  return std::make_unique<TextLineSource>(std::move(text));
}

ConsoleDriver::ConsoleDriver(std::unique_ptr<LineSource> in, std::ostream& out)
    : in_(std::move(in)), out_(out) {}

void ConsoleDriver::DialogShown(Dialog&) {
  dirty_ = true;
}

InputResult ConsoleDriver::Input(Dialog& active, const InputContext& context) {
  // Input is read only while the dialog is idle: a pump must not block.
  if (!context.idle || !active.IsWindowVisible()) return InputResult::Nothing;
  if (dirty_ || shownHandle_ != active.GetSafeHwnd() || shownSerial_ != active.ShowSerial()) {
    out_ << DescribeText(Snapshot(active)) << "> " << std::flush;
    shownHandle_ = active.GetSafeHwnd();
    shownSerial_ = active.ShowSerial();
    dirty_ = false;
  }
  std::int64_t timeout = -1;
  if (context.nextTimerDue >= 0)
    timeout = std::max<std::int64_t>(0, context.nextTimerDue - platform::clock::TickMs());
  const auto line = in_->ReadLine(timeout);
  if (!line) {
    if (!in_->AtEnd()) return InputResult::Nothing;
    out_ << "\n(end of input: the dialog is cancelled)\n";
    active.EndDialog(IDCANCEL);
    return InputResult::Acted;
  }
  const StepParse parsed = ParseStep(*line);
  if (!parsed.error.empty()) {
    out_ << parsed.error << "\n> " << std::flush;
    return InputResult::Acted;
  }
  if (!parsed.step) {
    out_ << "> " << std::flush;
    return InputResult::Acted;
  }
  const Step& step = *parsed.step;
  switch (step.kind) {
    case StepKind::Show:
      dirty_ = true;
      break;
    case StepKind::Help:
      out_ << kHelp << "> " << std::flush;
      break;
    case StepKind::WhenDialog:
    case StepKind::Answer:
    case StepKind::Wait:
      out_ << "(that step belongs in scripts)\n> " << std::flush;
      break;
    default: {
      std::string error;
      if (ApplyStep(step, active, error)) {
        dirty_ = true;
      } else {
        out_ << error << "\n> " << std::flush;
      }
    }
  }
  return InputResult::Acted;
}

int ConsoleDriver::AnswerMessageBox(const MessageBoxRequest& box) {
  out_ << DescribeMessageBox(box);
  for (;;) {
    out_ << "answer> " << std::flush;
    const auto line = in_->ReadLine(-1);
    if (!line) {
      out_ << "\n(end of input: the box is closed)\n";
      return EscapeAnswer(box.type);
    }
    std::string word = ::text::Trim(*line);
    int answer = ParseAnswerWord(word);
    if (!answer) {
      const StepParse parsed = ParseStep(word);
      if (parsed.step && parsed.step->kind == StepKind::Answer) answer = parsed.step->answer;
    }
    if (answer && IsAnswerOf(box.type, answer)) {
      dirty_ = true;
      return answer;
    }
    out_ << "answer with one of the box's buttons\n";
  }
}

}  // namespace ui
