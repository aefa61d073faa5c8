#pragma once

#include <functional>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_types.h"

// The step language that the scripted and console drivers share (one step a
// line; docs/script-steps.md is the reference).
namespace ui {

class Dialog;
class Window;
struct MessageBoxRequest;

enum class StepKind {
  WhenDialog,   // when dialog 7042 is shown | when dialog "Caption" is shown
  SetEdit,      // set edit 7133 to "text"
  SelectCombo,  // select combo 7137 by data 14 | by text "x" | by index 2
  Check,        // check 7150
  Uncheck,      // uncheck 7150
  ChooseList,   // choose list item 7164 by text "x" | by data 3 | by index 0
  ChooseTree,   // choose tree item 7255 by text "x" | by data 3
  SelectTab,    // select tab 7163 by text "x" | by data 1 | by index 0
  SetDateTime,  // set date 7200 to 2026-12-13 | set time 7201 to 14:30:00
  Press,        // press 1
  PressKey,     // press enter | press escape | press tab
  StepSpin,     // step spin 7150 up | down
  CheckItem,    // check list item 7014 by text "x" (its check box)
  UncheckItem,  // uncheck list item 7014 by index 0
  Expand,       // expand tree item 7255 by text "x"
  Collapse,     // collapse tree item 7255 by data 3
  ClickCell,    // click grid 7359 cell 3 2
  ChooseFile,   // choose file "name.txt" (a file dialog)
  CancelFile,   // cancel file dialog
  Answer,       // answer message box containing "x" with yes
  Wait,         // wait 500 ms | wait 3 s
  Show,         // show (console: print the dialog again)
  Help,         // help (console)
};

enum class SelectBy { Data, Text, Index };
enum class Key { Enter, Escape, Tab };

struct Step {
  StepKind kind = StepKind::Show;
  int line = 0;        // line number in the script (1-based)
  std::string source;  // the line as written
  int id = 0;          // control or template id
  std::string text;    // caption, edit text, item text, message-box text
  SelectBy by = SelectBy::Index;
  long long number = 0;  // item data or index; +1 or -1 for a spin step
  Key key = Key::Enter;
  bool doubleClick = false;
  bool hasDate = false;
  bool hasTime = false;
  SystemTime time{};
  int answer = 0;  // IDOK, IDCANCEL, IDYES, IDNO, IDRETRY
  std::int64_t waitMs = 0;
  int row = 0;  // grid cell
  int column = 0;
};

struct StepParse {
  std::optional<Step> step;  // none for a blank or comment line
  std::string error;         // set when the line is not a step
};

// Parses one line. Blank lines and lines starting with '#' give no step; a
// '#' outside quotes starts a comment.
StepParse ParseStep(std::string_view line, int lineNumber = 0);
// Parses a whole script; on the first bad line returns false with the error.
bool ParseScript(std::string_view script, std::vector<Step>& steps, std::string& error);
// The answer word of a message box ("yes", "ok", ...) as IDYES, IDOK...; 0 if none.
int ParseAnswerWord(std::string_view word);

// Finds a control of the dialog by id: its own controls and those of its
// visible pages; a visible one wins over a hidden one.
Window* FindControl(Dialog& dialog, int id);
// The same among the controls that fit.
Window* FindControl(Dialog& dialog, int id, const std::function<bool(const Window&)>& fits);
// Whether a dialog (the active one or one of its visible pages) is the one
// the step names.
bool DialogMatches(const Dialog& dialog, const Step& step);
// The dialogs a "when dialog" step may name: the dialog and its visible pages.
std::vector<Dialog*> DialogAndPages(Dialog& dialog);

// Applies a control or key step (set, select, check, uncheck, choose, press,
// step, expand, collapse) to the active dialog as the user would. Returns
// false with the reason when the user could not do it (no such control,
// hidden, disabled or on a hidden or disabled page, no such item).
bool ApplyStep(const Step& step, Dialog& active, std::string& error);

// Whether an answer step fits the message box: its text contains the step's
// words (case-insensitive) and the box has the step's button. False with the
// reason otherwise.
bool AnswerFits(const Step& step, const MessageBoxRequest& box, std::string& error);

// A step as text, for messages.
std::string DescribeStep(const Step& step);

}  // namespace ui
