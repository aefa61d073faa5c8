/*
 * Turns dialog events into indented, width-limited lines on an output stream. Each public Account
 * method builds one line of description and hands it to Write with a depth taken from ModalDepth.
 * Dialog headings and dialog ends go at the dialog's own depth, and pages, steps and answers go
 * one level deeper. Write splits and indents the text, and WrapLine keeps each line within kWidth.
 */
#include "platform/ui/account.h"

#include "platform/text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/script_step.h"
#include "platform/ui/transcript.h"

namespace ui {

namespace {

constexpr std::string_view kIndent = "  ";

// How deep the innermost running modal dialog lies (0 for the outermost).
int ModalDepth() {
  return static_cast<int>(ModalStack().size()) - 1;
}

// A dialog's end code as a word where it is a button's, else as a number.
std::string CodeText(int code) {
  // AnswerName gives "none" for a code that belongs to no button, and such a code is then shown as
  // a number: 42 becomes "code 42".
  const std::string_view name = AnswerName(code);
  return name == "none" ? "code " + std::to_string(code) : std::string(name);
}

}  // namespace

std::string WrapLine(std::string_view line, std::size_t width) {
  // indent is the count of leading spaces; a line of spaces only counts as 0.
  const std::size_t indent = line.find_first_not_of(' ') == std::string_view::npos ? 0 : line.find_first_not_of(' ');
  const std::string more(indent + 2, ' ');
  // A width that leaves no room after the indentation cannot be kept.
  if (line.size() <= width || width <= more.size() + 1) return std::string(line);
  std::string out;
  std::string_view rest = line;
  bool first = true;
  while (!rest.empty()) {
    // Continuation lines lose room to their extra indentation.
    const std::size_t room = first ? width : width - more.size();
    if (rest.size() <= room) {
      out += (first ? "" : "\n" + more) + std::string(rest);
      break;
    }
    // rfind from room finds the last space at or before position room, so the piece before it
    // never exceeds room: width 10 turns "aaaa bbbb cccc" into "aaaa bbbb" and "  cccc".
    std::size_t cut = rest.rfind(' ', room);
    // No space, or only one inside the first line's own indentation, means a hard cut at room.
    if (cut == std::string_view::npos || cut <= (first ? indent : 0)) cut = room;
    out += (first ? "" : "\n" + more) + std::string(rest.substr(0, cut));
    // The spaces at the cut are dropped so each continuation starts with its word.
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    first = false;
  }
  return out;
}

void Account::Write(int depth, std::string_view text) {
  std::string prefix;
  // Two spaces per depth; a depth below 1 adds none.
  for (int i = 0; i < depth; ++i) prefix += kIndent;
  for (const std::string& line : ::text::Split(text, '\n')) {
    // Empty lines are dropped, so a text ending in a newline adds no blank line.
    if (line.empty()) continue;
    out_ << WrapLine(prefix + line, kWidth) << "\n";
  }
  out_ << std::flush;
}

void Account::DialogShown(const DialogSnapshot& dialog) {
  Write(ModalDepth(), DescribeHeading("dialog", dialog.templateId, dialog.caption));
}

void Account::PageShown(const DialogSnapshot& page) {
  std::string line = DescribeHeading("page", page.templateId, page.caption);
  // Wizard steps carry no caption; their first text says what they are (a
  // page told while its dialog opens is not on view yet).
  if (page.caption.empty()) {
    const ControlState* first = nullptr;
    for (const ControlState& c : page.controls) {
      if (c.kind != Kind::Static || ::text::Trim(c.text).empty()) continue;
      // The first non-blank static text wins, but the first visible one replaces an invisible one
      // found earlier.
      if (!first || (c.visible && !first->visible)) first = &c;
    }
    line = "page " + std::to_string(page.templateId);
    if (first) line += ", showing \"" + ::text::Trim(first->text) + "\"";
  }
  // Pages are written one level under the dialog that holds them.
  Write(ModalDepth() + 1, line);
}

void Account::DialogEnded(const DialogSnapshot& dialog, int code) {
  Write(ModalDepth(), "end of " + DescribeHeading("dialog", dialog.templateId, dialog.caption) + ": " +
                          CodeText(code));
}

void Account::StepTaken(const ui::Step& step, ui::Dialog& active) {
  std::string line = "> " + ::text::Trim(step.source);
  const bool clicks = step.kind == StepKind::Press || step.kind == StepKind::Check || step.kind == StepKind::Uncheck;
  // Only press, check and uncheck steps look up their control, and only a control that is found
  // and has text adds its words.
  if (const Window* control = clicks ? FindControl(active, step.id) : nullptr) {
    if (const std::string text = control->GetWindowText(); !text.empty()) line += " (\"" + text + "\")";
  }
  Write(ModalDepth() + 1, line);
}

void Account::MessageBoxAnswered(const MessageBoxRequest& box, int answer) {
  Write(ModalDepth() + 1, DescribeMessageBox(box) + "  answered " + std::string(AnswerName(answer)));
}

void Account::FileDialogAnswered(const FileDialogRequest& request, const std::string* answer) {
  const std::string shown = DescribeFileDialog(request);
  // Only the first line of the file dialog's description is kept; the answer goes on its own line,
  // which Write indents like the rest, plus two more spaces.
  Write(ModalDepth() + 1, shown.substr(0, shown.find('\n')) + "\n  answered " +
                              (answer ? "\"" + *answer + "\"" : std::string("cancel")));
}

}  // namespace ui
