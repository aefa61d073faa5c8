/*
 * Chooses the driver, transcript and account on first use from the environment, keeps them in the
 * shared UI state, and lets code replace them. It also turns dialogs and message boxes into
 * snapshots and text. Snapshot walks a dialog's children and folds the controls of visible pages
 * into one list, which DescribeText renders, writing a page heading whenever the page id changes.
 * Each Record function passes its event to the transcript first and then to the account, whichever
 * of the two exists. Every Current accessor runs ChooseFromEnvironment first; the environmentRead
 * flag limits that to one reading until testing::ForgetDriver clears it.
 */
#include "platform/ui/driver.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "platform/text.h"
#include "platform/ui/account.h"
#include "platform/ui/console_driver.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/transcript.h"
#include "platform/ui/ui_state.h"

namespace ui {

using detail::GetState;

namespace {

// The controls of a dialog or page; page is the template id they are marked with.
void Collect(const Window& parent, int page, DialogSnapshot& out) {
  // Children are visited in the order Children() gives them, so pages enter out.pages in the same
  // order their controls are appended, which is the order DescribeText relies on when it finds
  // headings.
  for (const Window* child : parent.Children()) {
    if (child->GetKind() == Kind::Dialog) {
      // A page's controls count as the dialog's while the page is shown.
      if (child->IsWindowVisible()) {
        // A child of kind Dialog that is not a Dialog object gets id 0, so its controls are marked
        // like the dialog's own.
        const auto* dialog = dynamic_cast<const Dialog*>(child);
        const int id = dialog ? dialog->GetTemplateId() : 0;
        out.pages.push_back(PageState{id, child->GetWindowText()});
        // Nested pages mark their controls with the innermost page's id; a hidden page is skipped
        // together with everything inside it.
        Collect(*child, id, out);
      }
      continue;
    }
    // Skipping a Kind::Window child also skips every window inside it.
    if (child->GetKind() == Kind::Window) continue;  // hidden helper windows
    ControlState c;
    child->Describe(c);
    c.page = page;
    out.controls.push_back(std::move(c));
  }
}

// Any value other than BST_CHECKED and BST_INDETERMINATE, BST_UNCHECKED included, reads as
// "unchecked".
std::string CheckWord(int checked) {
  switch (checked) {
    case BST_CHECKED:
      return "checked";
    case BST_INDETERMINATE:
      return "indeterminate";
    default:
      return "unchecked";
  }
}

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

// A grid's rows, one line each: every cell's text with its image, colour and
// data where set; '*' marks the focus cell's row and '>' the focus cell.
std::string DescribeGridRows(const ControlState& c) {
  std::string out;
  for (std::size_t r = 0; r < c.cells.size(); ++r) {
    std::string line;
    for (std::size_t col = 0; col < c.cells[r].size(); ++col) {
      const GridCellState& cell = c.cells[r][col];
      // The focus needs both indexes to match: with focusRow 1 and focusColumn 2, row 1 starts "
      // *[1] " and only its third cell is prefixed with '>'.
      const bool focus = static_cast<int>(r) == c.focusRow && static_cast<int>(col) == c.focusColumn;
      std::string text = (focus ? ">" : "") + Quoted(cell.text);
      // A negative image, a zero colour and zero data are all left out, so a cell whose real
      // colour or data is 0 prints the same as one with none set.
      if (cell.image >= 0) text += " image " + std::to_string(cell.image);
      if (cell.colour != 0) text += " colour " + std::to_string(cell.colour);
      if (cell.data != 0) text += " data " + std::to_string(cell.data);
      line += (col ? " | " : "") + text;
    }
    out += std::string(static_cast<int>(r) == c.focusRow ? "    *" : "     ") + "[" + std::to_string(r) + "] " +
           line + "\n";
  }
  return out;
}

// A script failure in a process that was set up from the environment: the
// host's exit status says so.
void FailProcess(const std::string& error) {
  // Both streams are flushed by hand because std::_Exit skips the normal flushing and atexit
  // handlers.
  std::fprintf(stderr, "%s\n", error.c_str());
  std::fflush(stderr);
  std::fflush(stdout);
  std::_Exit(kScriptFailedExit);
}

void ChooseFromEnvironment() {
  auto& state = GetState();
  // The flag is set before anything is tried, so a transcript that failed to open is not tried
  // again on the next call.
  if (state.environmentRead) return;
  state.environmentRead = true;
  // Each of the transcript, account and driver is taken from the environment only when nothing has
  // been installed in its place.
  if (!state.transcript) {
    if (const char* path = std::getenv("BRELVINOR_TRANSCRIPT"); path && *path) {
      auto transcript = std::make_unique<Transcript>();
      // The host truncates the file before the call and adds the result after it.
      if (transcript->Open(path, true)) {
        state.transcript = std::move(transcript);
      } else {
        // A transcript that cannot be opened is reported on stderr and the process carries on
        // without one.
        std::fprintf(stderr, "cannot write the transcript %s\n", path);
      }
    }
  }
  if (!state.account) {
    // Standard output is the host's: the account's lines fall between its own.
    if (const char* on = std::getenv("BRELVINOR_ACCOUNT"); on && std::string_view(on) == "1")
      state.account = std::make_unique<Account>(std::cout);
  }
  if (state.driver) return;
  if (const char* path = std::getenv("BRELVINOR_SCRIPT"); path && *path) {
    std::string error;
    auto driver = ScriptedDriver::FromFile(path, error);
    // FailProcess never returns, so the driver is not used when FromFile failed.
    if (!driver) FailProcess(error);
    driver->SetFailureHandler(FailProcess);
    // Steps that were never taken usually mean the road ended early; say so
    // when the library is unloaded.
    struct LeftoverReport {
      ScriptedDriver* driver = nullptr;
      ~LeftoverReport() {
        // Nothing is printed when another driver has replaced this one, or the script failed or
        // finished; with 10 steps and position 7 the line reads "3 of 10 steps were not taken".
        if (driver && GetState().driver.get() == driver && !driver->Failed() && !driver->Finished()) {
          std::fprintf(stderr, "script: %zu of %zu steps were not taken\n",
                       driver->StepCount() - driver->Position(), driver->StepCount());
        }
      }
    };
    // The static is constructed once; if the environment is read again after ForgetDriver, only
    // its pointer moves to the new driver.
    static LeftoverReport report;
    report.driver = driver.get();
    state.driver = std::move(driver);
    return;
  }
  // Without a script the user is asked on the console, reading standard input and writing standard
  // output.
  state.driver = std::make_unique<ConsoleDriver>(MakeFdLineSource(STDIN_FILENO), std::cout);
}

}  // namespace

DialogSnapshot Snapshot(const Dialog& dialog) {
  DialogSnapshot s;
  s.templateId = dialog.GetTemplateId();
  s.caption = dialog.GetWindowText();
  // A page's own controls lie on it.
  Collect(dialog, dialog.IsChild() ? dialog.GetTemplateId() : 0, s);
  return s;
}

std::vector<std::string_view> ItemStateNames(std::uint32_t marks) {
  std::vector<std::string_view> names;
  if (marks & item_state::kChecked) names.push_back("checked");
  if (marks & item_state::kBold) names.push_back("bold");
  if (marks & item_state::kExpanded) names.push_back("expanded");
  if (marks & item_state::kDropHighlighted) names.push_back("drop_highlighted");
  return names;
}

std::string DescribeHeading(std::string_view what, int templateId, const std::string& caption) {
  return std::string(what) + " " + std::to_string(templateId) + " " + Quoted(caption);
}

std::string DescribeText(const DialogSnapshot& snapshot) {
  std::string out = DescribeHeading("dialog", snapshot.templateId, snapshot.caption) + "\n";
  // Starting at 0 means controls of the dialog itself met before any page get no heading; every
  // later change of page id writes the heading of each page entry with that id.
  int page = 0;
  for (const auto& c : snapshot.controls) {
    if (c.page != page) {
      page = c.page;
      for (const auto& p : snapshot.pages) {
        if (p.templateId == page) out += "  " + DescribeHeading("page", page, p.caption) + "\n";
      }
    }
    out += "  " + std::to_string(c.id) + " " + std::string(KindName(c.kind)) + " " + Quoted(c.text);
    if (c.hasCheck) out += " " + CheckWord(c.checked);
    if (!c.enabled) out += " disabled";
    if (!c.visible) out += " hidden";
    if (c.readOnly) out += " read-only";
    if (c.isDefault) out += " default";
    if (c.focused) out += " focused";
    if (c.hasPosition) {
      out += " position " + std::to_string(c.position) + " of " + std::to_string(c.lower) + ".." +
             std::to_string(c.upper);
    }
    std::string extra = c.detail;
    if (!c.columns.empty()) {
      std::string heads;
      for (const auto& h : c.columns) heads += (heads.empty() ? "" : " | ") + h;
      extra += (extra.empty() ? "" : "; ") + ("columns: " + heads);
    }
    if (!extra.empty()) out += " (" + extra + ")";
    out += "\n";
    if (c.kind == Kind::Grid) {
      out += DescribeGridRows(c);
      continue;
    }
    // A list view lists its rows with cells joined by " | ", every other control its items; the
    // selected index is marked with '*'.
    const std::size_t count = c.kind == Kind::ListView ? c.rows.size() : c.items.size();
    for (std::size_t i = 0; i < count; ++i) {
      std::string text;
      if (c.kind == Kind::ListView) {
        for (const auto& cell : c.rows[i]) text += (text.empty() ? "" : " | ") + cell;
      } else {
        text = c.items[i];
      }
      out += std::string(static_cast<int>(i) == c.selected ? "    *" : "     ") + "[" + std::to_string(i) +
             "] " + Quoted(text);
      // itemData and itemStates may be shorter than the list; only indexes they cover are printed,
      // and a state of 0 prints nothing.
      if (i < c.itemData.size()) out += " data " + std::to_string(c.itemData[i]);
      if (i < c.itemStates.size() && c.itemStates[i]) {
        std::string marks;
        for (auto name : ItemStateNames(c.itemStates[i]))
          marks += (marks.empty() ? "" : ", ") + std::string(name);
        out += " (" + marks + ")";
      }
      out += "\n";
    }
  }
  return out;
}

std::string DescribeMessageBox(const MessageBoxRequest& box) {
  std::string out = "message box " + Quoted(box.caption) + " (" + std::string(IconName(box.type)) + ", " +
                    std::string(ButtonsName(box.type)) + ")\n";
  // Every line of the text under the heading, so none passes for a prompt.
  for (const std::string& line : ::text::Split(box.text, '\n')) out += "  " + line + "\n";
  return out;
}

std::optional<std::string> Driver::AnswerFileDialog(const FileDialogRequest&) {
  return std::nullopt;
}

Driver& CurrentDriver() {
  ChooseFromEnvironment();
  auto& state = GetState();
  // A driver can still be missing here, for example after InstallDriver(nullptr), which also stops
  // the environment being read; the console driver is then made.
  if (!state.driver) {
    state.driver = std::make_unique<ConsoleDriver>(MakeFdLineSource(STDIN_FILENO), std::cout);
  }
  return *state.driver;
}

std::unique_ptr<Driver> InstallDriver(std::unique_ptr<Driver> driver) {
  auto& state = GetState();
  // A driver installed in code wins over the environment.
  state.environmentRead = true;
  std::unique_ptr<Driver> previous = std::move(state.driver);
  state.driver = std::move(driver);
  return previous;
}

Transcript* CurrentTranscript() {
  ChooseFromEnvironment();
  return GetState().transcript.get();
}

// Unlike InstallDriver this leaves the environment flag alone, so a later first use may still read
// the driver and account from the environment.
std::unique_ptr<Transcript> InstallTranscript(std::unique_ptr<Transcript> transcript) {
  auto& state = GetState();
  std::unique_ptr<Transcript> previous = std::move(state.transcript);
  state.transcript = std::move(transcript);
  return previous;
}

Account* CurrentAccount() {
  ChooseFromEnvironment();
  return GetState().account.get();
}

std::unique_ptr<Account> InstallAccount(std::unique_ptr<Account> account) {
  auto& state = GetState();
  std::unique_ptr<Account> previous = std::move(state.account);
  state.account = std::move(account);
  return previous;
}

bool Recording() {
  // Asking both accessors may read the environment as a side effect.
  return CurrentTranscript() || CurrentAccount();
}

void RecordDialog(const DialogSnapshot& dialog) {
  if (Transcript* transcript = CurrentTranscript()) transcript->WriteDialog(dialog);
  if (Account* account = CurrentAccount()) account->DialogShown(dialog);
}

void RecordPage(const DialogSnapshot& page, int dialogTemplate) {
  if (Transcript* transcript = CurrentTranscript()) transcript->WritePage(page, dialogTemplate);
  if (Account* account = CurrentAccount()) account->PageShown(page);
}

void RecordDialogEnd(const DialogSnapshot& dialog, int code) {
  if (Transcript* transcript = CurrentTranscript()) transcript->WriteDialogEnd(dialog, code);
  if (Account* account = CurrentAccount()) account->DialogEnded(dialog, code);
}

void RecordMessageBox(const MessageBoxRequest& box, int answer) {
  if (Transcript* transcript = CurrentTranscript()) transcript->WriteMessageBox(box, answer);
  if (Account* account = CurrentAccount()) account->MessageBoxAnswered(box, answer);
}

void RecordFileDialog(const FileDialogRequest& request, const std::string* answer) {
  if (Transcript* transcript = CurrentTranscript()) transcript->WriteFileDialog(request, answer);
  if (Account* account = CurrentAccount()) account->FileDialogAnswered(request, answer);
}

namespace testing {

// Resets everything ChooseFromEnvironment sets, so the next Current call reads the environment
// again.
void ForgetDriver() {
  auto& state = GetState();
  state.driver.reset();
  state.transcript.reset();
  state.account.reset();
  state.environmentRead = false;
}

}  // namespace testing

// driver_ is declared first, so it takes the raw pointer before InstallDriver moves the object
// away; a null transcript removes the current one for the object's life.
ScopedDriver::ScopedDriver(std::unique_ptr<Driver> driver, std::unique_ptr<Transcript> transcript)
    : driver_(driver.get()),
      previous_(InstallDriver(std::move(driver))),
      previousTranscript_(InstallTranscript(std::move(transcript))) {}

ScopedDriver::~ScopedDriver() {
  // The driver and transcript this object installed come back from the Install calls and are
  // destroyed here.
  InstallDriver(std::move(previous_));
  InstallTranscript(std::move(previousTranscript_));
}

}  // namespace ui
