#include "platform/ui/console_driver.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "platform/clock.h"
#include "platform/text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/script_step.h"
#include "platform/ui/transcript.h"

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
    "       double-click list item ID by ... | check list item ID by ... | uncheck list item ID by ... |\n"
    "       expand tree item ID by ... | collapse tree item ID by ... | select tab ID by ... |\n"
    "       set date ID to YYYY-MM-DD | set time ID to HH:MM:SS | step spin ID up|down |\n"
    "       click grid ID cell ROW COL |\n"
    "       press ID (1 = OK, 2 = Cancel) | press enter | press escape | press tab | show | help\n";

constexpr const char* kBoxHelp =
    "answer with a button word (ok, cancel, yes, no, retry), or\n"
    "       answer message box containing \"text\" with WORD (checks the text first) | show | help\n";

constexpr const char* kFileHelp =
    "type a file name or path (relative to the folder shown), or\n"
    "       choose file \"name\" | cancel file dialog | show | help\n";

// The words of a box's buttons, for people.
std::string ButtonWords(std::uint32_t type) {
  std::string out;
  for (int answer : {IDOK, IDYES, IDNO, IDRETRY, IDCANCEL}) {
    if (IsAnswerOf(type, answer)) out += (out.empty() ? "" : ", ") + std::string(AnswerName(answer));
  }
  return out;
}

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
    case StepKind::Wait:
      out_ << "(that step belongs in scripts)\n> " << std::flush;
      break;
    case StepKind::Answer:
      out_ << "no message box waits for an answer\n> " << std::flush;
      break;
    case StepKind::ChooseFile:
    case StepKind::CancelFile:
      out_ << "no file dialog waits for a file\n> " << std::flush;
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

ConsoleDriver::BoxInput ConsoleDriver::ReadBoxInput(const char* prompt, const std::string& shown,
                                                    const char* help) {
  for (;;) {
    out_ << prompt << std::flush;
    const auto read = in_->ReadLine(-1);
    if (!read) return BoxInput{true, std::nullopt, {}};
    BoxInput input{false, std::nullopt, ::text::Trim(*read)};
    if (input.line.empty()) continue;
    // A line that is no step is a plain answer: a button word or a path.
    input.step = ParseStep(input.line).step;
    if (input.step && input.step->kind == StepKind::Show) {
      out_ << shown;
    } else if (input.step && input.step->kind == StepKind::Help) {
      out_ << help;
    } else {
      return input;
    }
  }
}

int ConsoleDriver::AnswerMessageBox(const MessageBoxRequest& box) {
  const std::string shown = DescribeMessageBox(box);
  out_ << shown;
  for (;;) {
    const BoxInput input = ReadBoxInput("answer> ", shown, kBoxHelp);
    if (input.ended) {
      out_ << "\n(end of input: the box is closed)\n";
      return EscapeAnswer(box.type);
    }
    int answer = 0;
    if (!input.step) {
      answer = ParseAnswerWord(input.line);
    } else if (input.step->kind == StepKind::Answer) {
      // The text is checked as a script would check it.
      std::string error;
      if (!AnswerFits(*input.step, box, error)) {
        out_ << error << "\n";
        continue;
      }
      answer = input.step->answer;
    } else {
      out_ << "a message box waits for its answer first (help lists what can be typed)\n";
      continue;
    }
    if (answer && IsAnswerOf(box.type, answer)) {
      dirty_ = true;
      return answer;
    }
    out_ << "answer with one of the box's buttons: " << ButtonWords(box.type) << "\n";
  }
}

std::optional<std::string> ConsoleDriver::AnswerFileDialog(const FileDialogRequest& request) {
  const std::string shown = DescribeFileDialog(request);
  out_ << shown;
  for (;;) {
    const BoxInput input = ReadBoxInput("file> ", shown, kFileHelp);
    if (input.ended) {
      out_ << "\n(end of input: the file dialog is cancelled)\n";
      return std::nullopt;
    }
    dirty_ = true;
    if (!input.step) return input.line;  // a plain path
    if (input.step->kind == StepKind::ChooseFile) return input.step->text;
    if (input.step->kind == StepKind::CancelFile) return std::nullopt;
    out_ << "a file dialog waits for a file first (help lists what can be typed)\n";
  }
}

}  // namespace ui
