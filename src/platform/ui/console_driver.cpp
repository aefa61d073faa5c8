/*
 * Runs dialogs from typed lines. ConsoleDriver prints the active dialog's description, reads one
 * line from a LineSource, parses it with ParseStep and applies it with ApplyStep; message boxes
 * and file dialogs get their own read loops. A LineSource either reads a file descriptor with poll
 * and read or walks a string held in memory. The dirty_ flag, together with the dialog's handle
 * and show serial, decides when the dialog is printed again, so the output follows each change
 * without repeating. Help texts are built from the controls on view, each with an example taken
 * from one of them.
 */
#include "platform/ui/console_driver.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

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
    // Under a manual clock the time spent is counted as 0, so each poll waits the whole timeout
    // again.
    const std::int64_t start = platform::clock::Get().IsManual() ? 0 : platform::clock::TickMs();
    for (;;) {
      // Complete lines already buffered are handed out before anything more is read.
      if (auto line = TakeLine()) return line;
      // After end of input, a last line without a newline is returned once; after that only
      // nullopt.
      if (eof_) {
        if (buffer_.empty()) return std::nullopt;
        std::string rest;
        rest.swap(buffer_);
        return rest;
      }
      int wait = -1;
      if (timeoutMs >= 0) {
        const std::int64_t spent = platform::clock::Get().IsManual() ? 0 : platform::clock::TickMs() - start;
        // The time left is clamped to 0 .. 2^30 ms so it fits poll's int; a negative timeoutMs
        // keeps wait at -1, which blocks until input comes.
        wait = static_cast<int>(std::clamp<std::int64_t>(timeoutMs - spent, 0, 1 << 30));
      }
      pollfd p{fd_, POLLIN, 0};
      const int ready = ::poll(&p, 1, wait);
      // A timeout returns nullopt while AtEnd stays false, which lets callers tell it from the end
      // of input.
      if (ready == 0) return std::nullopt;
      // A failed poll, such as one interrupted by a signal, is retried.
      if (ready < 0) continue;
      char chunk[512];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      // A read of 0 bytes and a read error both count as the end of input.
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
    // Lines ending in CR LF lose the CR too.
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
  // The text is all there, so the timeout is unused; a last line without a newline is still
  // returned, and a final newline yields no empty line after it.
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

// A help line: what may be typed, then an example that works right there.
std::string HelpLine(std::string_view form, const std::string& example) {
  constexpr std::size_t kFormWidth = 58;
  std::string line = "  " + std::string(form);
  // Pads the form to column 58 so the examples line up, or adds one blank when the form is wider:
  // "  help (this list)" is 18 characters and gets 40 spaces.
  line += std::string(line.size() < kFormWidth ? kFormWidth - line.size() : 1, ' ');
  return line + "e.g. " + example + "\n";
}

constexpr const char* kHelpHeading = "what can be typed here:\n";

// The last lines of every prompt's help; what names what "show" shows again.
std::string ShowAndHelpLines(const char* what) {
  return HelpLine(std::string("show (the ") + what + " again)", "show") + HelpLine("help (this list)", "help");
}

// An item's text as a step names it, when a short plain one can; else none.
std::optional<std::string> ItemText(std::string text) {
  text = ::text::Trim(text);  // tree items come indented by depth
  // Long texts and texts with a quote or backslash give no example, so nothing inside the quotes
  // needs escaping.
  if (text.empty() || text.size() > 24 || text.find_first_of("\"\\") != std::string::npos) return std::nullopt;
  return "\"" + text + "\"";
}

// "by text ..." with the control's first item where it has a short one,
// else by its position (trees, which have none, by its data).
std::string FirstItemSelector(const ControlState& c) {
  std::optional<std::string> text;
  if (!c.items.empty()) text = ItemText(c.items.front());
  // A control with rows names its first cell, which takes the place of its first item.
  if (!c.rows.empty() && !c.rows.front().empty()) text = ItemText(c.rows.front().front());
  if (text) return "by text " + *text;
  if (c.kind != Kind::TreeView) return "by index 0";
  // Trees are picked by data: the first item's data, or 0 when there is none.
  return "by data " + std::to_string(c.itemData.empty() ? 0 : c.itemData.front());
}

// One kind of control step: its forms, the kinds of control it works on and
// an example built from the first control of those kinds that can be used.
struct ControlStepHelp {
  const char* form;
  std::vector<Kind> kinds;
  std::string (*example)(const ControlState& c);
};

const std::vector<ControlStepHelp>& ControlSteps() {
  // Built once on first use; the order here is the order of the help lines.
  static const std::vector<ControlStepHelp> steps = {
      {"set edit ID to \"text\"", {Kind::Edit},
       [](const ControlState& c) { return "set edit " + std::to_string(c.id) + " to \"text\""; }},
      {"select combo ID by text \"x\" | by data N | by index N", {Kind::ComboBox, Kind::ComboBoxEx},
       [](const ControlState& c) { return "select combo " + std::to_string(c.id) + " " + FirstItemSelector(c); }},
      {"check ID | uncheck ID", {Kind::CheckBox, Kind::RadioButton},
       [](const ControlState& c) {
         // A checked check box gets "uncheck" as its example; radio buttons always get "check".
         return std::string(c.kind == Kind::CheckBox && c.checked == BST_CHECKED ? "uncheck " : "check ") +
                std::to_string(c.id);
       }},
      {"choose list item ID by text \"x\" | by data N | by index N", {Kind::ListBox, Kind::ListView},
       [](const ControlState& c) { return "choose list item " + std::to_string(c.id) + " " + FirstItemSelector(c); }},
      {"double-click list item ID by ...", {Kind::ListBox, Kind::ListView},
       [](const ControlState& c) {
         return "double-click list item " + std::to_string(c.id) + " " + FirstItemSelector(c);
       }},
      {"check list item ID by ... | uncheck list item ID by ...", {Kind::ListView},
       [](const ControlState& c) { return "check list item " + std::to_string(c.id) + " by index 0"; }},
      {"choose tree item ID by text \"x\" | by data N", {Kind::TreeView},
       [](const ControlState& c) { return "choose tree item " + std::to_string(c.id) + " " + FirstItemSelector(c); }},
      {"expand tree item ID by ... | collapse tree item ID by ...", {Kind::TreeView},
       [](const ControlState& c) { return "expand tree item " + std::to_string(c.id) + " " + FirstItemSelector(c); }},
      {"select tab ID by text \"x\" | by data N | by index N", {Kind::Tab},
       [](const ControlState& c) { return "select tab " + std::to_string(c.id) + " " + FirstItemSelector(c); }},
      {"set date ID to YYYY-MM-DD [HH:MM:SS] | set time ID to HH:MM:SS", {Kind::DateTime},
       [](const ControlState& c) { return "set date " + std::to_string(c.id) + " to 2027-01-31"; }},
      {"step spin ID up | step spin ID down", {Kind::Spin},
       [](const ControlState& c) { return "step spin " + std::to_string(c.id) + " up"; }},
      {"click grid ID cell ROW COLUMN (from 0)", {Kind::Grid},
       [](const ControlState& c) { return "click grid " + std::to_string(c.id) + " cell 1 1"; }},
      {"press ID (a button; 1 is OK, 2 Cancel)", {Kind::Button},
       [](const ControlState& c) { return "press " + std::to_string(c.id); }},
  };
  return steps;
}

bool CanUse(const ControlState& c) {
  // Disabled and hidden controls and read-only edits are not used as examples.
  return c.enabled && c.visible && !(c.kind == Kind::Edit && c.readOnly);
}

// The steps the dialog takes now, each with an example on one of its own
// controls (the default button for "press"); those of kinds it lacks are left out.
std::string DialogHelp(const DialogSnapshot& dialog) {
  std::string out = kHelpHeading;
  for (const ControlStepHelp& step : ControlSteps()) {
    const ControlState* example = nullptr;
    for (const ControlState& c : dialog.controls) {
      if (!CanUse(c) || std::find(step.kinds.begin(), step.kinds.end(), c.kind) == step.kinds.end()) continue;
      // The first usable control of the step's kinds is the example, except that a default button
      // takes the place of an earlier non-default one.
      if (!example || (c.kind == Kind::Button && c.isDefault && !example->isDefault)) example = &c;
    }
    // Steps with no usable control of their kinds are left out of the list.
    if (example) out += HelpLine(step.form, step.example(*example));
  }
  out += HelpLine("press enter | press escape | press tab", "press tab");
  return out + ShowAndHelpLines("dialog");
}

// The first word of a box's text, for an example that checks it.
std::string FirstWord(const std::string& text) {
  std::string word;
  // Takes the first run of letters and digits: "Save changes?" gives "Save", and a text without
  // one gives an empty word.
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      word += c;
    } else if (!word.empty()) {
      break;
    }
  }
  return word;
}

// The words of a box's buttons, for people.
std::string ButtonWords(std::uint32_t type) {
  std::string out;
  // Answers are tried in the fixed order IDOK, IDYES, IDNO, IDRETRY, IDCANCEL and kept where
  // IsAnswerOf allows them for the box type.
  for (int answer : {IDOK, IDYES, IDNO, IDRETRY, IDCANCEL}) {
    if (IsAnswerOf(type, answer)) out += (out.empty() ? "" : ", ") + std::string(AnswerName(answer));
  }
  return out;
}

std::string BoxHelp(const MessageBoxRequest& box) {
  const std::string word = ButtonWords(box.type);
  // The word before the first comma, or the whole list when there is only one button.
  const std::string first = word.substr(0, word.find(','));
  // With no word in the box's text, the example leaves out the containing part.
  const std::string checked = FirstWord(box.text);
  return kHelpHeading + HelpLine("a button word: " + word, first) +
         HelpLine("answer message box containing \"text\" with WORD",
                  "answer message box " + (checked.empty() ? "" : "containing \"" + checked + "\" ") + "with " +
                      first) +
         ShowAndHelpLines("box");
}

std::string FileHelp(const FileDialogRequest& request) {
  std::string name = request.fileName;
  // Without a suggested file name the example is "data", with the default extension when there is
  // one: "data.txt" for txt.
  if (name.empty()) name = request.defaultExtension.empty() ? "data" : "data." + request.defaultExtension;
  return kHelpHeading + HelpLine("type a file name or path (relative to the folder shown)", name) +
         HelpLine("choose file \"name\"", "choose file \"" + name + "\"") +
         HelpLine("cancel file dialog", "cancel file dialog") + ShowAndHelpLines("file dialog");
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
  // The dialog is printed again when something marked it, when a different dialog became active,
  // or when the same one was shown anew.
  if (dirty_ || shownHandle_ != active.GetSafeHwnd() || shownSerial_ != active.ShowSerial()) {
    out_ << DescribeText(Snapshot(active)) << "> " << std::flush;
    shownHandle_ = active.GetSafeHwnd();
    shownSerial_ = active.ShowSerial();
    dirty_ = false;
  }
  // -1 waits without limit; with a timer pending the read waits only until it is due (0 when
  // overdue), so a pending timer still fires while nothing is typed.
  std::int64_t timeout = -1;
  if (context.nextTimerDue >= 0)
    timeout = std::max<std::int64_t>(0, context.nextTimerDue - platform::clock::TickMs());
  const auto line = in_->ReadLine(timeout);
  if (!line) {
    // nullopt without end of input is a timeout, and nothing was done this time.
    if (!in_->AtEnd()) return InputResult::Nothing;
    out_ << "\n(end of input: the dialog is cancelled)\n";
    // At end of input the dialog is ended with IDCANCEL, and the call counts as having acted.
    active.EndDialog(IDCANCEL);
    return InputResult::Acted;
  }
  const StepParse parsed = ParseStep(*line);
  if (!parsed.error.empty()) {
    out_ << parsed.error << "\n> " << std::flush;
    return InputResult::Acted;
  }
  // A line that gives neither a step nor an error just shows the prompt again.
  if (!parsed.step) {
    out_ << "> " << std::flush;
    return InputResult::Acted;
  }
  const Step& step = *parsed.step;
  switch (step.kind) {
    case StepKind::Show:
      // Marks the dialog to be printed on the next call instead of printing it here.
      dirty_ = true;
      break;
    case StepKind::Help:
      out_ << DialogHelp(Snapshot(active)) << "> " << std::flush;
      break;
    // Script-only steps and answers meant for boxes or file dialogs are refused here, because only
    // the dialog itself reads input in this loop.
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
      // A step that worked marks the dialog to be printed again with its new state; a failed one
      // prints only the error.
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
                                                    const std::string& help) {
  for (;;) {
    out_ << prompt << std::flush;
    const auto read = in_->ReadLine(-1);
    // ended is set only when ReadLine returns nullopt, which without a timeout means end of input.
    if (!read) return BoxInput{true, std::nullopt, {}};
    BoxInput input{false, std::nullopt, ::text::Trim(*read)};
    // Blank lines only repeat the prompt.
    if (input.line.empty()) continue;
    // A line that is no step is a plain answer: a button word or a path.
    input.step = ParseStep(input.line).step;
    // show and help are handled inside the loop, so callers see only real answers.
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
    const BoxInput input = ReadBoxInput("answer> ", shown, BoxHelp(box));
    if (input.ended) {
      out_ << "\n(end of input: the box is closed)\n";
      // End of input closes the box with EscapeAnswer for its type.
      return EscapeAnswer(box.type);
    }
    int answer = 0;
    if (!input.step) {
      // A plain line is read as a button word; a 0 from ParseAnswerWord fails the check below.
      answer = ParseAnswerWord(input.line);
    } else if (input.step->kind == StepKind::Answer) {
      // The text is checked as a script would check it.
      std::string error;
      // A mismatch prints the error and asks again without accepting the answer.
      if (!AnswerFits(*input.step, box, error)) {
        out_ << error << "\n";
        continue;
      }
      answer = input.step->answer;
    } else {
      out_ << "a message box waits for its answer first (help lists what can be typed)\n";
      continue;
    }
    // An answer must be one of this box's buttons: a yes on an OK-only box is refused and the
    // button words are listed.
    if (answer && IsAnswerOf(box.type, answer)) {
      // The dialog under the box is printed again once the box is gone.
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
    const BoxInput input = ReadBoxInput("file> ", shown, FileHelp(request));
    if (input.ended) {
      out_ << "\n(end of input: the file dialog is cancelled)\n";
      return std::nullopt;
    }
    // Every input from here on, even a refused step, marks the dialog for printing again.
    dirty_ = true;
    // Any line that gives no step is taken as the path, as typed but trimmed.
    if (!input.step) return input.line;  // a plain path
    if (input.step->kind == StepKind::ChooseFile) return input.step->text;
    // Both an explicit cancel and end of input give nullopt.
    if (input.step->kind == StepKind::CancelFile) return std::nullopt;
    out_ << "a file dialog waits for a file first (help lists what can be typed)\n";
  }
}

}  // namespace ui
