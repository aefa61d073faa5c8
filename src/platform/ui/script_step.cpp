/*
 * Parses one-line script steps into Step records and plays them against the active modal dialog as
 * a user would. ParseScript cuts the text into lines, ParseStep tokenizes each with Tokenize, and
 * ParseBody matches keywords case-insensitively through Parser, filling the Step's kind, id,
 * selector, text, time or answer. ApplyStep finds the named control through FindControl and
 * Usable, which reject missing, wrong-kind, hidden or disabled controls and controls on hidden or
 * disabled pages, then calls the control's User entry points. Failures come back as a readable
 * message in error rather than an exception. ApplyKey handles keys, while AnswerFits and
 * DialogMatches check message box answers and awaited dialogs.
 */
#include "platform/ui/script_step.h"

#include <functional>

#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "platform/ui/grid_ctrl.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/tab_control.h"
#include "platform/ui/transcript.h"
#include "platform/ui/tree_view.h"

namespace ui {

namespace {

using ::text::EqualsNoCase;

// A quoted token never matches a keyword, number or word, so "by" in quotes is only ever a text.
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into words and quoted texts ("\"" and "\\" escape inside
// quotes); '#' outside quotes ends the line.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c == '#') break;
    if (c == '"') {
      Token t;
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // An escaped n becomes a newline and any other escaped character stands for itself, so a
        // backslash before a quote keeps the quote. A backslash as the last character is copied as
        // is, and the text then ends unclosed.
        if (line[i] == '\\' && i + 1 < line.size()) {
          const char e = line[i + 1];
          t.text += e == 'n' ? '\n' : e;
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          t.text += line[i++];
        }
      }
      if (!closed) {
        error = "missing closing quote";
        return false;
      }
      out.push_back(std::move(t));
      continue;
    }
    Token t;
    // A bare word also ends at a quote or '#', so to"x" gives the word to followed by the quoted
    // text x.
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"' && line[i] != '#' &&
           line[i] != '\r' && line[i] != '\n') {
      t.text += line[i++];
    }
    out.push_back(std::move(t));
  }
  return true;
}

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}
  bool AtEnd() const { return pos_ >= tokens_.size(); }
  // Consumes the word when it is next.
  bool Accept(std::string_view word) {
    // Accept records no error; only the Expect, Number, Quoted, Word and End calls do.
    if (!AtEnd() && !tokens_[pos_].quoted && EqualsNoCase(tokens_[pos_].text, word)) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool Expect(std::string_view word) {
    if (Accept(word)) return true;
    Error("expected \"" + std::string(word) + "\"");
    return false;
  }
  bool Number(long long& out) {
    if (!AtEnd() && !tokens_[pos_].quoted && ::text::ParseInt(tokens_[pos_].text, out)) {
      ++pos_;
      return true;
    }
    Error("expected a number");
    return false;
  }
  bool Id(int& out) {
    long long v = 0;
    if (!Number(v)) return false;
    // The number must fit a 32-bit int, so 4294967296 fails here with "id out of range".
    if (v < INT32_MIN || v > INT32_MAX) {
      Error("id out of range");
      return false;
    }
    out = static_cast<int>(v);
    return true;
  }
  bool Quoted(std::string& out) {
    if (!AtEnd() && tokens_[pos_].quoted) {
      out = tokens_[pos_++].text;
      return true;
    }
    Error("expected a text in double quotes");
    return false;
  }
  bool Word(std::string& out) {
    if (!AtEnd() && !tokens_[pos_].quoted) {
      out = tokens_[pos_++].text;
      return true;
    }
    Error("expected a word");
    return false;
  }
  bool PeekQuoted() const { return !AtEnd() && tokens_[pos_].quoted; }
  bool End() {
    if (AtEnd()) return true;
    Error("unexpected \"" + tokens_[pos_].text + "\"");
    return false;
  }
  void Error(std::string message) {
    // The first error wins, so a later failure on the way out cannot hide the more specific
    // message.
    if (error_.empty()) error_ = std::move(message);
  }
  const std::string& error() const { return error_; }

 private:
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  std::string error_;
};

// "by data N" / "by item data N" / "by text "x"" / "by index N".
bool ParseSelector(Parser& p, Step& step, bool allowIndex) {
  if (!p.Expect("by")) return false;
  if (p.Accept("item")) {
    if (!p.Expect("data")) return false;
    step.by = SelectBy::Data;
    return p.Number(step.number);
  }
  if (p.Accept("data")) {
    step.by = SelectBy::Data;
    return p.Number(step.number);
  }
  if (p.Accept("text")) {
    step.by = SelectBy::Text;
    return p.Quoted(step.text);
  }
  // Tree steps pass allowIndex false, so "by index" is rejected there with the shorter message.
  if (allowIndex && p.Accept("index")) {
    step.by = SelectBy::Index;
    return p.Number(step.number);
  }
  p.Error(allowIndex ? "expected \"data\", \"text\" or \"index\"" : "expected \"data\" or \"text\"");
  return false;
}

// The fields are stored even when the check fails. The range check allows 2024-02-31, since the
// day only has to be 1 to 31; the caller rejects such a date with IsValidSystemTime.
bool ParseDate(std::string_view s, SystemTime& t) {
  const auto parts = ::text::Split(s, '-');
  long long y = 0, m = 0, d = 0;
  if (parts.size() != 3 || !::text::ParseInt(parts[0], y) || !::text::ParseInt(parts[1], m) ||
      !::text::ParseInt(parts[2], d)) {
    return false;
  }
  t.year = static_cast<int>(y);
  t.month = static_cast<int>(m);
  t.day = static_cast<int>(d);
  return y >= 1601 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= 31;
}

// Seconds are optional and default to 0: "9:05" gives 09:05:00, while "24:00" and "9:60" fail.
bool ParseTime(std::string_view s, SystemTime& t) {
  const auto parts = ::text::Split(s, ':');
  long long h = 0, mi = 0, se = 0;
  if (parts.size() < 2 || parts.size() > 3 || !::text::ParseInt(parts[0], h) ||
      !::text::ParseInt(parts[1], mi) || (parts.size() == 3 && !::text::ParseInt(parts[2], se))) {
    return false;
  }
  t.hour = static_cast<int>(h);
  t.minute = static_cast<int>(mi);
  t.second = static_cast<int>(se);
  return h >= 0 && h <= 23 && mi >= 0 && mi <= 59 && se >= 0 && se <= 59;
}

bool ParseBody(Parser& p, Step& step) {
  if (p.Accept("when")) {
    step.kind = StepKind::WhenDialog;
    if (!p.Expect("dialog")) return false;
    // The dialog is named either by its quoted title or by its numeric id; "is shown" may follow
    // but is not required.
    if (p.PeekQuoted()) {
      p.Quoted(step.text);
    } else if (!p.Id(step.id)) {
      return false;
    }
    if (p.Accept("is")) return p.Expect("shown") && p.End();
    return p.End();
  }
  if (p.Accept("set")) {
    if (p.Accept("edit")) {
      step.kind = StepKind::SetEdit;
      if (!p.Id(step.id)) return false;
      // "to" is optional here and in "set date" and "set time".
      p.Accept("to");
      return p.Quoted(step.text) && p.End();
    }
    const bool date = p.Accept("date");
    const bool time = !date && p.Accept("time");
    if (!date && !time) {
      p.Error("expected \"edit\", \"date\" or \"time\"");
      return false;
    }
    step.kind = StepKind::SetDateTime;
    if (!p.Id(step.id)) return false;
    p.Accept("to");
    std::string first;
    if (!p.Word(first)) return false;
    if (date) {
      if (!ParseDate(first, step.time)) {
        p.Error("expected a date as YYYY-MM-DD");
        return false;
      }
      // 31 February: the picker would refuse it.
      if (!IsValidSystemTime(SystemTime{step.time.year, step.time.month, step.time.day})) {
        p.Error(first + " is not a calendar date");
        return false;
      }
      step.hasDate = true;
      std::string clock;
      // A date may be followed by a time, as in "set date 12 to 2024-03-01 14:30"; without one
      // only the date is set.
      if (!p.AtEnd()) {
        if (!p.Word(clock) || !ParseTime(clock, step.time)) {
          p.Error("expected a time as HH:MM:SS");
          return false;
        }
        step.hasTime = true;
      }
    } else {
      if (!ParseTime(first, step.time)) {
        p.Error("expected a time as HH:MM:SS");
        return false;
      }
      step.hasTime = true;
    }
    return p.End();
  }
  if (p.Accept("select")) {
    if (p.Accept("combo")) {
      step.kind = StepKind::SelectCombo;
    } else if (p.Accept("tab")) {
      step.kind = StepKind::SelectTab;
    } else {
      p.Error("expected \"combo\" or \"tab\"");
      return false;
    }
    return p.Id(step.id) && ParseSelector(p, step, true) && p.End();
  }
  // "check list item" toggles a list view row, while plain "check N" works a check box.
  const bool check = p.Accept("check");
  if (check || p.Accept("uncheck")) {
    if (p.Accept("list")) {
      step.kind = check ? StepKind::CheckItem : StepKind::UncheckItem;
      return p.Expect("item") && p.Id(step.id) && ParseSelector(p, step, true) && p.End();
    }
    step.kind = check ? StepKind::Check : StepKind::Uncheck;
    return p.Id(step.id) && p.End();
  }
  const bool expand = p.Accept("expand");
  if (expand || p.Accept("collapse")) {
    step.kind = expand ? StepKind::Expand : StepKind::Collapse;
    return p.Expect("tree") && p.Expect("item") && p.Id(step.id) && ParseSelector(p, step, false) && p.End();
  }
  if (p.Accept("step")) {
    step.kind = StepKind::StepSpin;
    if (!p.Expect("spin") || !p.Id(step.id)) return false;
    if (p.Accept("up")) {
      step.number = 1;
    } else if (p.Accept("down")) {
      step.number = -1;
    } else {
      p.Error("expected \"up\" or \"down\"");
      return false;
    }
    return p.End();
  }
  if (p.Accept("click")) {
    step.kind = StepKind::ClickCell;
    return p.Expect("grid") && p.Id(step.id) && p.Expect("cell") && p.Id(step.row) && p.Id(step.column) &&
           p.End();
  }
  if (p.Accept("cancel")) {
    step.kind = StepKind::CancelFile;
    return p.Expect("file") && p.Expect("dialog") && p.End();
  }
  const bool dbl = p.Accept("double-click");
  // "choose" is tried only when "double-click" was not seen, so "double-click file" fails with
  // "expected list or tree".
  const bool choose = !dbl && p.Accept("choose");
  if (choose && p.Accept("file")) {
    step.kind = StepKind::ChooseFile;
    return p.Quoted(step.text) && p.End();
  }
  if (dbl || choose) {
    step.doubleClick = dbl;
    bool tree = false;
    if (p.Accept("tree")) {
      tree = true;
      step.kind = StepKind::ChooseTree;
    } else if (p.Accept("list")) {
      step.kind = StepKind::ChooseList;
    } else {
      p.Error("expected \"list\" or \"tree\"");
      return false;
    }
    if (!p.Expect("item")) return false;
    // Trees take no index selector, but lists do.
    return p.Id(step.id) && ParseSelector(p, step, !tree) && p.End();
  }
  if (p.Accept("press")) {
    step.kind = StepKind::PressKey;
    // press enter, escape or tab is a key; anything else must be a button id, as in "press 1".
    if (p.Accept("enter")) {
      step.key = Key::Enter;
    } else if (p.Accept("escape")) {
      step.key = Key::Escape;
    } else if (p.Accept("tab")) {
      step.key = Key::Tab;
    } else {
      step.kind = StepKind::Press;
      return p.Id(step.id) && p.End();
    }
    return p.End();
  }
  if (p.Accept("answer")) {
    step.kind = StepKind::Answer;
    // "the", "next" and the text filter are optional, so "answer message box with yes" matches any
    // box.
    p.Accept("the");
    p.Accept("next");
    if (!p.Expect("message") || !p.Expect("box")) return false;
    if (p.Accept("containing")) {
      if (!p.Quoted(step.text)) return false;
    } else if (p.Accept("whose")) {
      if (!p.Expect("text") || !p.Expect("contains") || !p.Quoted(step.text)) return false;
    }
    if (!p.Expect("with")) return false;
    std::string word;
    if (!p.Word(word)) return false;
    step.answer = ParseAnswerWord(word);
    if (!step.answer) {
      p.Error("expected yes, no, ok, cancel or retry");
      return false;
    }
    return p.End();
  }
  if (p.Accept("wait")) {
    step.kind = StepKind::Wait;
    long long n = 0;
    if (!p.Number(n)) return false;
    if (n < 0) {
      p.Error("a wait cannot be negative");
      return false;
    }
    // Example: "wait 2 s" gives 2000 ms, while "wait 2" and "wait 2 ms" both give 2 ms.
    if (p.Accept("s")) {
      n *= 1000;
    } else {
      p.Accept("ms");
    }
    step.waitMs = n;
    return p.End();
  }
  if (p.Accept("show")) {
    step.kind = StepKind::Show;
    return p.End();
  }
  if (p.Accept("help")) {
    step.kind = StepKind::Help;
    return p.End();
  }
  // Reached when the first word starts no known step; ParseStep reports this message.
  p.Error("unknown step");
  return false;
}

// The first of `count` items the step's selector names; -1 when none does.
template <typename DataOf, typename TextOf>
int IndexOf(int count, const Step& step, DataOf dataOf, TextOf textOf) {
  // Data and text selectors return the first match in item order; an index is range-checked after
  // the loop, and a negative one gives -1.
  for (int i = 0; i < count; ++i) {
    if (step.by == SelectBy::Data && dataOf(i) == step.number) return i;
    if (step.by == SelectBy::Text && textOf(i) == step.text) return i;
  }
  if (step.by == SelectBy::Index && step.number >= 0 && step.number < count)
    return static_cast<int>(step.number);
  return -1;
}

int IndexOf(const std::vector<ListItem>& items, const Step& step) {
  return IndexOf(
      static_cast<int>(items.size()), step, [&](int i) { return items[i].data; },
      [&](int i) -> const std::string& { return items[i].text; });
}

std::string SelectorText(const Step& step) {
  switch (step.by) {
    case SelectBy::Data:
      return "item data " + std::to_string(step.number);
    case SelectBy::Text:
      return "text \"" + step.text + "\"";
    case SelectBy::Index:
      return "index " + std::to_string(step.number);
  }
  return {};
}

// The error of a choice the control cannot make; false, for the step to return.
bool NothingToChoose(const char* control, const char* item, const Step& step, std::string& error) {
  // Example: "combo 12 has no item with text "Blue"".
  error = std::string(control) + " " + std::to_string(step.id) + " has no " + item + " with " + SelectorText(step);
  return false;
}

// The pages between a control and the active dialog, innermost first.
std::vector<const Dialog*> PagesAbove(const Window& control, const Dialog& active) {
  std::vector<const Dialog*> pages;
  // The walk stops at the active dialog or at the first window that is not a child, so only pages
  // inside the dialog count.
  for (const Window* w = control.GetParent(); w && w != &active && w->IsChild(); w = w->GetParent()) {
    if (const auto* page = dynamic_cast<const Dialog*>(w)) pages.push_back(page);
  }
  return pages;
}

// A hidden or disabled page keeps the user's clicks from its controls, as
// the platform would.
bool BlockedByPage(const Window& control, const Dialog& active, const Step& step, std::string& error) {
  for (const Dialog* page : PagesAbove(control, active)) {
    // A hidden page is named before a disabled one, and the innermost blocking page is the one
    // reported.
    const char* why = !page->HasStyle(style::kVisible) ? "hidden"
                      : !page->IsWindowEnabled()       ? "disabled"
                                                       : nullptr;
    if (why) {
      error = "control " + std::to_string(step.id) + " is on page " + std::to_string(page->GetTemplateId()) +
              ", which is " + why;
      return true;
    }
  }
  return false;
}

// Finds the control for the step as a T and checks it can take user input: it exists, has the
// right type, sits on no hidden or disabled page, and is itself visible and enabled, in that
// order. It returns nullptr with the first failing reason in error.
template <class T>
T* Usable(Dialog& active, const Step& step, std::string_view what, std::string& error) {
  Window* w = FindControl(active, step.id);
  if (w && !dynamic_cast<T*>(w)) {
    // A dialog's label and a control on one of its pages may share an id:
    // the step means the one it can work.
    if (Window* other = FindControl(active, step.id, [](const Window& c) { return dynamic_cast<const T*>(&c); }))
      w = other;
  }
  if (!w) {
    error = "no control " + std::to_string(step.id);
    return nullptr;
  }
  auto* typed = dynamic_cast<T*>(w);
  if (!typed) {
    error = "control " + std::to_string(step.id) + " is a " + std::string(KindName(w->GetKind())) + ", not " +
            std::string(what);
    return nullptr;
  }
  if (BlockedByPage(*w, active, step, error)) return nullptr;
  if (!w->IsWindowVisible()) {
    error = "control " + std::to_string(step.id) + " is hidden";
    return nullptr;
  }
  if (!w->IsWindowEnabled()) {
    error = "control " + std::to_string(step.id) + " is disabled";
    return nullptr;
  }
  return typed;
}

int RowOf(const ListView& list, const Step& step) {
  return IndexOf(
      list.GetItemCount(), step, [&](int i) { return list.GetItemData(i); },
      [&](int i) { return list.GetItemText(i, 0); });
}

// The tree item the step names, among those on view; 0 with the reason when none.
TreeItem TreeItemOf(const TreeView& tree, const Step& step, std::string& error) {
  // The first item matching the selector decides: if it sits under a collapsed item the step
  // fails, even when a later item would match and be on view.
  for (TreeItem item : tree.AllItems()) {
    const TreeNode* node = tree.Node(item);
    if ((step.by == SelectBy::Data && node->data == step.number) ||
        (step.by == SelectBy::Text && node->text == step.text)) {
      if (tree.IsItemVisible(item)) return item;
      error = "the item of tree " + std::to_string(step.id) + " with " + SelectorText(step) +
              " is inside a collapsed item";
      return 0;
    }
  }
  NothingToChoose("tree", "item", step, error);
  return 0;
}

bool ApplyKey(const Step& step, Dialog& active, std::string& error) {
  switch (step.key) {
    case Key::Enter:
      if (!active.UserEnter()) {
        // With no default id set, the message names IDOK.
        error = "the default button " + std::to_string(active.GetDefID() ? active.GetDefID() : IDOK) +
                " is disabled";
        return false;
      }
      return true;
    case Key::Escape:
      // Escape always succeeds.
      active.UserEscape();
      return true;
    case Key::Tab:
      if (!active.UserTab()) {
        error = "no control of dialog " + std::to_string(active.GetTemplateId()) + " takes the focus";
        return false;
      }
      return true;
  }
  return false;
}

}  // namespace

int ParseAnswerWord(std::string_view word) {
  if (EqualsNoCase(word, "ok")) return IDOK;
  if (EqualsNoCase(word, "cancel")) return IDCANCEL;
  if (EqualsNoCase(word, "yes")) return IDYES;
  if (EqualsNoCase(word, "no")) return IDNO;
  if (EqualsNoCase(word, "retry")) return IDRETRY;
  // 0 means the word names no answer; ParseBody treats it as an error.
  return 0;
}

StepParse ParseStep(std::string_view line, int lineNumber) {
  StepParse result;
  std::vector<Token> tokens;
  // A blank or comment-only line returns neither a step nor an error, and ParseScript skips it.
  if (!Tokenize(line, tokens, result.error)) return result;
  if (tokens.empty()) return result;
  Parser p(std::move(tokens));
  Step step;
  step.line = lineNumber;
  step.source = ::text::Trim(line);
  if (!ParseBody(p, step)) {
    // "not a step" is used only when the body failed without recording an error.
    result.error = p.error().empty() ? "not a step" : p.error();
    return result;
  }
  result.step = std::move(step);
  return result;
}

bool ParseScript(std::string_view script, std::vector<Step>& steps, std::string& error) {
  int number = 0;
  std::size_t start = 0;
  // The <= takes the text after the last newline as a line too, so an empty script is one blank
  // line. Every line counts toward the numbering, blanks included.
  while (start <= script.size()) {
    std::size_t end = script.find('\n', start);
    if (end == std::string_view::npos) end = script.size();
    ++number;
    StepParse parsed = ParseStep(script.substr(start, end - start), number);
    if (!parsed.error.empty()) {
      error = "line " + std::to_string(number) + ": " + parsed.error + ": " +
              ::text::Trim(script.substr(start, end - start));
      return false;
    }
    if (parsed.step) steps.push_back(std::move(*parsed.step));
    start = end + 1;
  }
  return true;
}

std::vector<Dialog*> DialogAndPages(Dialog& dialog) {
  std::vector<Dialog*> out{&dialog};
  // Breadth-first: only pages that are visible are added, and their own pages are searched in
  // turn.
  for (std::size_t i = 0; i < out.size(); ++i) {
    for (Window* child : out[i]->Children()) {
      if (auto* page = dynamic_cast<Dialog*>(child); page && page->IsWindowVisible()) out.push_back(page);
    }
  }
  return out;
}

Window* FindControl(Dialog& dialog, int id) {
  return FindControl(dialog, id, [](const Window&) { return true; });
}

Window* FindControl(Dialog& dialog, int id, const std::function<bool(const Window&)>& fits) {
  // A control on view wins; then a hidden one on shown pages; then one on a hidden page.
  Window* best = nullptr;
  // Rank 0 (a visible control) returns at once; rank 1 is a hidden control on shown pages and rank
  // 2 one on a hidden page. A start of 3 lets any candidate beat none, and ties keep the first
  // found.
  int bestRank = 3;
  std::vector<Window*> level{&dialog};
  for (std::size_t i = 0; i < level.size(); ++i) {
    for (Window* child : level[i]->Children()) {
      // Nested dialogs are searched as pages and never returned as controls; plain windows are
      // skipped too.
      if (child->GetKind() == Kind::Dialog) {
        level.push_back(child);
        continue;
      }
      if (child->GetDlgCtrlID() != id || child->GetKind() == Kind::Window || !fits(*child)) continue;
      if (child->IsWindowVisible()) return child;
      int rank = 1;
      for (const Dialog* page : PagesAbove(*child, dialog)) {
        if (!page->HasStyle(style::kVisible)) rank = 2;
      }
      if (rank < bestRank) {
        best = child;
        bestRank = rank;
      }
    }
  }
  return best;
}

bool AnswerFits(const Step& step, const MessageBoxRequest& box, std::string& error) {
  // The text test is case-insensitive containment, and an empty step text accepts any box.
  if (!step.text.empty() && ::text::ToLower(box.text).find(::text::ToLower(step.text)) == std::string::npos) {
    error = "the message box's text does not contain \"" + step.text + "\"";
    return false;
  }
  if (!IsAnswerOf(box.type, step.answer)) {
    error = "the message box has no " + std::string(AnswerName(step.answer)) + " button";
    return false;
  }
  return true;
}

bool DialogMatches(const Dialog& dialog, const Step& step) {
  // An empty text means the dialog is named by its template id; otherwise its title must equal the
  // text, ignoring case.
  if (step.text.empty()) return dialog.GetTemplateId() == step.id;
  return ::text::EqualsNoCase(dialog.GetWindowText(), step.text);
}

bool ApplyStep(const Step& step, Dialog& active, std::string& error) {
  switch (step.kind) {
    case StepKind::SetEdit: {
      auto* edit = Usable<Edit>(active, step, "an edit", error);
      if (!edit) return false;
      if (edit->IsReadOnly()) {
        error = "edit " + std::to_string(step.id) + " is read-only";
        return false;
      }
      edit->UserType(step.text);
      return true;
    }
    case StepKind::SelectCombo: {
      auto* combo = Usable<ComboBox>(active, step, "a combo box", error);
      if (!combo) return false;
      const int index = IndexOf(combo->Items(), step);
      if (index < 0) return NothingToChoose("combo", "item", step, error);
      combo->UserSelect(index);
      return true;
    }
    case StepKind::Check:
    case StepKind::Uncheck: {
      auto* button = Usable<Button>(active, step, "a check box", error);
      if (!button) return false;
      const bool want = step.kind == StepKind::Check;
      if (button->GetKind() == Kind::RadioButton) {
        if (!want) {
          error = "radio button " + std::to_string(step.id) + " cannot be unchecked; check another one";
          return false;
        }
      } else if (button->GetKind() != Kind::CheckBox) {
        error = "control " + std::to_string(step.id) + " is a " + std::string(KindName(button->GetKind())) +
                ", not a check box";
        return false;
      }
      // The box is clicked only when its state differs, so checking a checked box does nothing; a
      // radio button can only be checked this way.
      if ((button->GetCheck() == BST_CHECKED) != want) button->UserClick();
      return true;
    }
    case StepKind::ChooseList: {
      Window* w = FindControl(active, step.id);
      // A list view row takes a click, while a list box takes a selection; both accept a
      // double-click.
      if (w && w->GetKind() == Kind::ListView) {
        auto* list = Usable<ListView>(active, step, "a list", error);
        if (!list) return false;
        const int index = RowOf(*list, step);
        if (index < 0) return NothingToChoose("list", "item", step, error);
        if (step.doubleClick) {
          list->UserDoubleClick(index);
        } else {
          list->UserClick(index);
        }
        return true;
      }
      auto* list = Usable<ListBox>(active, step, "a list", error);
      if (!list) return false;
      const int index = IndexOf(list->Items(), step);
      if (index < 0) return NothingToChoose("list", "item", step, error);
      if (step.doubleClick) {
        list->UserDoubleClick(index);
      } else {
        list->UserSelect(index);
      }
      return true;
    }
    case StepKind::ChooseTree: {
      auto* tree = Usable<TreeView>(active, step, "a tree", error);
      if (!tree) return false;
      const TreeItem found = TreeItemOf(*tree, step, error);
      if (!found) return false;
      if (step.doubleClick) {
        tree->UserDoubleClick(found);
      } else {
        tree->UserSelect(found);
      }
      return true;
    }
    case StepKind::SelectTab: {
      auto* tab = Usable<TabControl>(active, step, "a tab control", error);
      if (!tab) return false;
      const int index = IndexOf(
          tab->GetItemCount(), step, [&](int i) { return tab->GetItemData(i); },
          [&](int i) { return tab->GetItemText(i); });
      if (index < 0) return NothingToChoose("tab control", "tab", step, error);
      tab->UserSelect(index);
      return true;
    }
    case StepKind::SetDateTime: {
      auto* picker = Usable<DateTimePicker>(active, step, "a date-time picker", error);
      if (!picker) return false;
      SystemTime t;
      // The picker's current value fills what the step leaves out, so "set time" keeps the date
      // shown.
      picker->GetTime(t);
      if (step.hasDate) {
        t.year = step.time.year;
        t.month = step.time.month;
        t.day = step.time.day;
      }
      if (step.hasTime) {
        t.hour = step.time.hour;
        t.minute = step.time.minute;
        t.second = step.time.second;
      }
      if (!picker->UserSetTime(t)) {
        error = "date-time picker " + std::to_string(step.id) + " refused the value";
        return false;
      }
      return true;
    }
    case StepKind::Press: {
      Window* w = FindControl(active, step.id);
      std::string blocked;
      // A button of that id on a hidden page is none of the dialog's.
      if (w && BlockedByPage(*w, active, step, blocked) && !w->IsWindowVisible()) w = nullptr;
      // OK and Cancel still work without a button, as a WM_COMMAND sent straight to the dialog.
      if (!w && (step.id == IDOK || step.id == IDCANCEL)) {
        // The dialog gets the command without a button.
        active.SendMessage(WM_COMMAND, MakeCommandParam(step.id, BN_CLICKED), 0);
        return true;
      }
      auto* button = Usable<Button>(active, step, "a button", error);
      if (!button) return false;
      if (button->GetKind() == Kind::GroupBox) {
        error = "control " + std::to_string(step.id) + " is a group box";
        return false;
      }
      button->UserClick();
      return true;
    }
    case StepKind::PressKey:
      return ApplyKey(step, active, error);
    case StepKind::StepSpin: {
      auto* spin = Usable<SpinButton>(active, step, "a spin button", error);
      if (!spin) return false;
      // ParseBody stores 1 for up and -1 for down.
      if (step.number > 0) {
        spin->UserUp();
      } else {
        spin->UserDown();
      }
      return true;
    }
    case StepKind::CheckItem:
    case StepKind::UncheckItem: {
      auto* list = Usable<ListView>(active, step, "a list view", error);
      if (!list) return false;
      if (!(list->GetExtendedStyle() & LVS_EX_CHECKBOXES)) {
        error = "list " + std::to_string(step.id) + " has no check boxes";
        return false;
      }
      const int index = RowOf(*list, step);
      if (index < 0) return NothingToChoose("list", "item", step, error);
      // A row is toggled only when its check differs from the one wanted.
      if (list->GetCheck(index) != (step.kind == StepKind::CheckItem)) list->UserToggleCheck(index);
      return true;
    }
    case StepKind::ClickCell: {
      auto* grid = Usable<GridCtrl>(active, step, "a grid", error);
      if (!grid) return false;
      if (!grid->IsValid(step.row, step.column)) {
        error = "grid " + std::to_string(step.id) + " has no cell " + std::to_string(step.row) + " " +
                std::to_string(step.column);
        return false;
      }
      grid->UserClickCell(step.row, step.column);
      return true;
    }
    case StepKind::Expand:
    case StepKind::Collapse: {
      auto* tree = Usable<TreeView>(active, step, "a tree", error);
      if (!tree) return false;
      const TreeItem item = TreeItemOf(*tree, step, error);
      if (!item) return false;
      // An item without children cannot be expanded or collapsed, so the step fails instead.
      if (!tree->ItemHasChildren(item)) {
        error =
            "the item of tree " + std::to_string(step.id) + " with " + SelectorText(step) + " holds no items";
        return false;
      }
      tree->UserExpand(item, step.kind == StepKind::Expand);
      return true;
    }
    default:
      // Steps such as wait, answer or when dialog are not handled here and fail with this message.
      error = "not a control step";
      return false;
  }
}

std::string DescribeStep(const Step& step) {
  std::string s = step.source.empty() ? std::string("(step)") : step.source;
  if (step.line > 0) s = "line " + std::to_string(step.line) + ": " + s;
  return s;
}

}  // namespace ui
