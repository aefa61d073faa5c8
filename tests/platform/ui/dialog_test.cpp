/*
 * Tests for the dialog framework. A script of user steps (presses, keys, typed text, message-box
 * answers) drives modal runs of dialogs built from templates, and the tests check the end codes,
 * the order in which commands and notifications arrive, focus and Tab order, default-button
 * handling, nested modals, timers and child pages. TestDialog records every command and notify in
 * its log before the base class handles it, and runs optional per-test hooks, so tests compare
 * that log with the expected order. Data-exchange tests cover loading and saving values, number
 * formats, range messages, and the rule that an exchange holds back its own controls'
 * notifications.
 */
#include "platform/ui/dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "ui_test_support.h"

namespace {

using namespace ui;

// Radio buttons 13 and 14 form one group: 13 starts it with kGroup, and 15's kGroup starts the
// next group. OK carries kDefault, so Enter first targets button 1. No control is marked kTabStop,
// which the Tab test relies on.
const DialogTemplate kOptions{
    .id = 9001,
    .cx = 200,
    .cy = 120,
    .caption = "Options",
    .controls =
        {
            {10, Kind::Edit, "", 5, 5, 100, 14},
            {11, Kind::ComboBox, "", 5, 25, 100, 60},
            {12, Kind::CheckBox, "Cyclic", 5, 45, 60, 10},
            {13, Kind::RadioButton, "Daily", 5, 60, 40, 10, style::kGroup},
            {14, Kind::RadioButton, "Weekly", 50, 60, 40, 10},
            {15, Kind::Button, "Apply", 100, 80, 40, 14, style::kGroup},
            {16, Kind::Button, "More...", 100, 60, 40, 14},
            {1, Kind::Button, "OK", 100, 100, 40, 14, style::kDefault},
            {2, Kind::Button, "Cancel", 150, 100, 40, 14},
        },
};

// Used as the inner modal in the nested tests; button 20 ends both dialogs from inside the inner
// one.
const DialogTemplate kMore{
    .id = 9002,
    .cx = 100,
    .cy = 60,
    .caption = "More",
    .controls =
        {
            {20, Kind::Button, "End both", 5, 5, 40, 14},
            {1, Kind::Button, "OK", 5, 40, 40, 14},
            {2, Kind::Button, "Cancel", 50, 40, 40, 14},
        },
};

// A child, visible page with no caption, hosted inside another dialog; its single edit is 30.
const DialogTemplate kPage{
    .id = 9003,
    .cx = 90,
    .cy = 40,
    .style = style::kChild | style::kVisible,
    .controls = {{30, Kind::Edit, "", 5, 5, 60, 14}},
};

// A dialog whose handlers are set by each test.
class TestDialog : public Dialog {
 public:
  using Dialog::Dialog;
  // When set, its return value replaces the base OnInitDialog result, but the base still runs
  // first.
  std::function<bool()> onInit;
  // Called for both directions of UpdateData; dx.saving() tells which.
  std::function<void(DataExchange&)> onExchange;
  // Receives the id that was passed to SetTimer.
  std::function<void(std::uintptr_t)> onTimer;
  // One line per command or notify in arrival order, in the format that Cmd and Ntf build.
  std::vector<std::string> log;

 protected:
  bool OnInitDialog() override {
    const bool result = Dialog::OnInitDialog();
    return onInit ? onInit() : result;
  }
  void DoDataExchange(DataExchange& dx) override {
    if (onExchange) onExchange(dx);
  }
  void OnTimer(std::uintptr_t id) override {
    if (onTimer) onTimer(id);
  }
  // The line is logged before the base handles it, so even a command that ends the dialog appears
  // in the log.
  bool OnCommand(int id, int code) override {
    log.push_back("command " + std::to_string(id) + " code " + std::to_string(code));
    return Dialog::OnCommand(id, code);
  }
  // Notifications are logged the same way, so picker events can be compared in order with
  // commands.
  bool OnNotify(const Notify& n, std::intptr_t& result) override {
    log.push_back("notify " + std::to_string(n.id) + " code " + std::to_string(n.code));
    return Dialog::OnNotify(n, result);
  }
};

// The fixture supplies Script, RecordedScript, Now, TimerCount, Snapshot and the template registry
// used below.
class DialogTest : public ui_test::UiTest {};

struct EndCase {
  const char* script;
  int code;
};

// Each case installs a fresh script and a fresh dialog. Button 15's handler ends with 77, and
// buttons 1 and 2 fall to the default OK and Cancel handling.
TEST_F(DialogTest, DoModal_ReturnsTheEndCode) {
  const EndCase cases[] = {
      {"press 1", IDOK},
      {"press 2", IDCANCEL},
      {"press 15", 77},
  };
  for (const auto& c : cases) {
    Script(c.script);
    TestDialog dialog(kOptions);
    dialog.MapClicked(15, [&] { dialog.EndDialog(77); });
    EXPECT_EQ(dialog.DoModal(), c.code) << c.script;
    // The window is gone once DoModal returns, and the script must have used up all its steps.
    EXPECT_FALSE(dialog.IsWindow()) << c.script;
    EXPECT_TRUE(script_->Finished());
  }
}

// No template exists for this id, so DoModal fails with -1 without waiting for any user step.
TEST_F(DialogTest, DoModal_UnknownTemplate_GivesMinus1) {
  Script("");
  Dialog dialog(123456);
  EXPECT_EQ(dialog.DoModal(), -1);
}

// Construction by id looks the template up in the registry. The script waits until dialog 9002 is
// on screen before it presses OK.
TEST_F(DialogTest, DoModal_RegisteredTemplateById) {
  RegisterTemplate(kMore);
  Script("when dialog 9002 is shown\npress 1");
  Dialog dialog(9002);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Removes the registration so it does not outlast this test.
  UnregisterTemplate(9002);
}

// Ending inside init gives the code back with an empty script, so no user step is needed.
TEST_F(DialogTest, EndDialogDuringInit_EndsWithoutInput) {
  Script("");
  TestDialog dialog(kOptions);
  dialog.onInit = [&] {
    dialog.EndDialog(5);
    return true;
  };
  EXPECT_EQ(dialog.DoModal(), 5);
}

// Button 16 has no handler and is only logged. Button 1 has no table entry, so the default OK
// handling ends the dialog with IDOK.
TEST_F(DialogTest, Commands_ReachTablesThenOkAndCancelDefaults) {
  Script("press 15\npress 16\npress 1");
  TestDialog dialog(kOptions);
  int applied = 0;
  dialog.MapClicked(15, [&] { ++applied; });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(applied, 1);
  std::vector<std::string> clicks;
  for (const auto& line : dialog.log) {
    // Keeps only code 0 lines, which are the button clicks (BN_CLICKED is logged as code 0), and
    // drops edit focus and change codes.
    if (line.ends_with(" code 0")) clicks.push_back(line);
  }
  EXPECT_EQ(clicks, (std::vector<std::string>{"command 15 code 0", "command 16 code 0", "command 1 code 0"}));
}

// The handler returns 9, which becomes SendMessage's result.
TEST_F(DialogTest, UserMessages_SentAndPosted_ReachTheTableWithTheirParameters) {
  Script("press 2");
  TestDialog dialog(kOptions);
  std::vector<std::string> seen;
  dialog.MapMessage(WM_USER + 1, [&](std::uintptr_t w, std::intptr_t l) {
    seen.push_back("user+1 " + std::to_string(w) + " " + std::to_string(l));
    return std::intptr_t{9};
  });
  dialog.onInit = [&] {
    // Posted during init, so it is handled later by the modal loop, after the sent message.
    dialog.PostMessage(WM_USER + 1, 2, 3);
    EXPECT_EQ(dialog.SendMessage(WM_USER + 1, 0, 1), 9);
    EXPECT_EQ(dialog.SendMessage(WM_USER + 7, 0, 1), 0);  // nobody handles it
    return true;
  };
  dialog.DoModal();
  // The sent one at once, the posted one from the loop.
  EXPECT_EQ(seen, (std::vector<std::string>{"user+1 0 1", "user+1 2 3"}));
}

// The edit gets focus and a change when text is set, then loses focus when the button is pressed,
// all before the button's own command.
TEST_F(DialogTest, PressingAButton_EditGetsKillFocusBeforeTheButtonsCommand) {
  Script("set edit 10 to \"42\"\npress 15\npress 2");
  TestDialog dialog(kOptions);
  dialog.DoModal();
  EXPECT_EQ(dialog.log, (std::vector<std::string>{
                            "command 10 code " + std::to_string(EN_SETFOCUS),
                            "command 10 code " + std::to_string(EN_CHANGE),
                            "command 10 code " + std::to_string(EN_KILLFOCUS),
                            "command 15 code 0",
                            "command 2 code 0",
                        }));
}

// One keyboard or mouse case, with the exact log and end code expected for it.
struct KeyCase {
  const char* name;
  const char* script;
  std::vector<std::string> log;  // every command the dialog heard
  int code;
};

// Builds a line in the format that TestDialog::OnCommand writes to its log.
std::string Cmd(int id, int code) {
  return "command " + std::to_string(id) + " code " + std::to_string(code);
}

// Each case shows which keys move the focus out of the edit, and so produce EN_KILLFOCUS, and
// which do not.
TEST_F(DialogTest, Keys_ReachTheDialogInThePlatformsOrder) {
  const std::string set = Cmd(10, EN_SETFOCUS), change = Cmd(10, EN_CHANGE), kill = Cmd(10, EN_KILLFOCUS);
  const KeyCase cases[] = {
      // A click moves the focus first: the edit's kill-focus comes before the command.
      {"click", "set edit 10 to \"42\"\npress 1", {set, change, kill, Cmd(1, BN_CLICKED)}, IDOK},
      // Enter sends the default button's command with the focus left in the edit.
      {"enter", "set edit 10 to \"42\"\npress enter", {set, change, Cmd(1, BN_CLICKED)}, IDOK},
      // Escape cancels; no kill-focus runs.
      {"escape", "set edit 10 to \"42\"\npress escape", {set, change, Cmd(2, BN_CLICKED)}, IDCANCEL},
      // Tab moves the focus on, so the edit hears it leave.
      {"tab",
       "set edit 10 to \"42\"\npress tab\npress escape",
       {set, change, kill, Cmd(11, CBN_SETFOCUS), Cmd(2, BN_CLICKED)},
       IDCANCEL},
  };
  for (const auto& c : cases) {
    Script(c.script);
    TestDialog dialog(kOptions);
    EXPECT_EQ(dialog.DoModal(), c.code) << c.name;
    EXPECT_EQ(dialog.log, c.log) << c.name;
  }
}

// Picker 7082 reports its events as notifications rather than commands, which gives an
// NM_KILLFOCUS path to compare with the edit tests.
const DialogTemplate kRecord{
    .id = 9006,
    .cx = 200,
    .cy = 80,
    .caption = "Record",
    .controls =
        {
            {7082, Kind::DateTime, "", 5, 5, 60, 14, style::kTimeFormat},
            {7083, Kind::Button, "Apply", 5, 25, 40, 14},
            {1, Kind::Button, "OK", 100, 60, 40, 14, style::kDefault},
            {2, Kind::Button, "Cancel", 150, 60, 40, 14},
        },
};

// Builds a line in the format that TestDialog::OnNotify writes to its log.
std::string Ntf(int id, int code) {
  return "notify " + std::to_string(id) + " code " + std::to_string(code);
}

// The time 00:15:00 gives an interval of 0*3600 + 15*60 + 0 = 900. Only the click and tab cases
// move the focus off the picker, so only they run the kill-focus handler. Escape and enter leave
// interval at -1.
TEST_F(DialogTest, PickerThatLosesTheFocus_IsHeardBeforeTheCommand_AndNotOnEscape) {
  const KeyCase cases[] = {
      {"click",
       "set time 7082 to 00:15:00\npress 7083\npress escape",
       {Ntf(7082, NM_SETFOCUS), Ntf(7082, DTN_DATETIMECHANGE), Ntf(7082, NM_KILLFOCUS), Cmd(7083, BN_CLICKED),
        Cmd(2, BN_CLICKED)},
       IDCANCEL},
      {"escape",
       "set time 7082 to 00:15:00\npress escape",
       {Ntf(7082, NM_SETFOCUS), Ntf(7082, DTN_DATETIMECHANGE), Cmd(2, BN_CLICKED)},
       IDCANCEL},
      {"enter",
       "set time 7082 to 00:15:00\npress enter",
       {Ntf(7082, NM_SETFOCUS), Ntf(7082, DTN_DATETIMECHANGE), Cmd(1, BN_CLICKED)},
       IDOK},
      {"tab",
       "set time 7082 to 00:15:00\npress tab\npress escape",
       {Ntf(7082, NM_SETFOCUS), Ntf(7082, DTN_DATETIMECHANGE), Ntf(7082, NM_KILLFOCUS), Cmd(2, BN_CLICKED)},
       IDCANCEL},
  };
  for (const auto& c : cases) {
    Script(c.script);
    TestDialog dialog(kRecord);
    // The page keeps the interval when the picker loses the focus.
    int interval = -1;
    dialog.MapNotify(7082, NM_KILLFOCUS, [&](const Notify&, std::intptr_t&) {
      SystemTime t;
      dialog.Item<DateTimePicker>(7082)->GetTime(t);
      // Seconds since midnight, taken from the picker's value at the moment it loses focus.
      interval = t.hour * 3600 + t.minute * 60 + t.second;
    });
    // Returning false replaces the base result; the test expects nothing focused until the script
    // sets the time.
    dialog.onInit = [&] { return false; };  // nothing has the focus at first
    EXPECT_EQ(dialog.DoModal(), c.code) << c.name;
    EXPECT_EQ(dialog.log, c.log) << c.name;
    const bool left = std::string(c.name) == "click" || std::string(c.name) == "tab";
    EXPECT_EQ(interval, left ? 900 : -1) << c.name;
  }
}

// Mapping IDOK replaces the default ending: the first Enter clicks OK, whose handler only moves
// the default to 15. Later Enters click 15, even with the focus in the combo. Once 16 has been
// pressed and holds the focus, Enter clicks the focused push button 16 instead. The final Escape
// ends with IDCANCEL, giving the clicks 1, 15, 15, 16, 16.
TEST_F(DialogTest, Enter_SendsTheDefaultButtonWhichTheDialogCanChange) {
  Script(
      "press enter\n"  // OK is the template's default; its handler makes Apply (15) the default
      "press enter\n"  // Apply
      "set edit 10 to \"x\"\n"
      "press tab\n"    // the combo
      "press enter\n"  // Apply again
      "press 16\n"     // More... takes the focus: Enter clicks the focused push button
      "press enter\n"
      "press escape\n");
  TestDialog dialog(kOptions);
  std::vector<int> clicks;
  dialog.MapClicked(IDOK, [&] {
    clicks.push_back(IDOK);
    dialog.SetDefID(15);
  });
  dialog.MapClicked(15, [&] { clicks.push_back(15); });
  dialog.MapClicked(16, [&] { clicks.push_back(16); });
  dialog.onInit = [&] {
    EXPECT_EQ(dialog.GetDefID(), IDOK);
    return true;
  };
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(clicks, (std::vector<int>{IDOK, 15, 15, 16, 16}));
}

// Create without DoModal builds the window so that styles can be read at once.
TEST_F(DialogTest, SetDefID_MovesTheDefaultStyle) {
  Script("");
  TestDialog dialog(kOptions);
  ASSERT_TRUE(dialog.Create());
  EXPECT_TRUE(dialog.GetDlgItem(IDOK)->HasStyle(style::kDefault));
  dialog.SetDefID(15);
  EXPECT_EQ(dialog.GetDefID(), 15);
  EXPECT_FALSE(dialog.GetDlgItem(IDOK)->HasStyle(style::kDefault));
  EXPECT_TRUE(dialog.GetDlgItem(15)->HasStyle(style::kDefault));
  const DialogSnapshot s = Snapshot(dialog);
  // After the move exactly one control, 15, reports itself as default.
  for (const auto& c : s.controls) EXPECT_EQ(c.isDefault, c.id == 15) << c.id;
}

// With OK disabled, the Enter step fails with a line-numbered error, no OK click reaches the
// dialog, and the run ends with IDCANCEL.
TEST_F(DialogTest, Enter_WithTheDefaultButtonDisabled_DoesNothingAndTheStepFails) {
  auto& script = Script("press enter", true);
  TestDialog dialog(kOptions);
  dialog.onInit = [&] {
    dialog.GetDlgItem(IDOK)->EnableWindow(false);
    return true;
  };
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_NE(script.Error().find("line 1: press enter: the default button 1 is disabled"), std::string::npos)
      << script.Error();
  for (const auto& line : dialog.log) EXPECT_NE(line, Cmd(IDOK, BN_CLICKED));
}

// The focus after each Tab, from the first control.
std::vector<int> TabRound(Dialog& dialog, int presses) {
  // Returns the focused control's id after each Tab, or 0 when nothing is focused, and expects
  // every UserTab to succeed.
  std::vector<int> ids;
  for (int i = 0; i < presses; ++i) {
    EXPECT_TRUE(dialog.UserTab());
    ids.push_back(Window::GetFocus() ? Window::GetFocus()->GetDlgCtrlID() : 0);
  }
  return ids;
}

// Starting from edit 10, eight Tabs cover every focusable control once and wrap back to 10. The
// radio group counts as one stop, on its checked button 14.
TEST_F(DialogTest, Tab_VisitsTheTabStopsInOrderAndWraps) {
  Script("");
  TestDialog dialog(kOptions);
  ASSERT_TRUE(dialog.Create());
  dialog.ShowWindow(SW_SHOW);
  dialog.GetDlgItem(10)->SetFocus();
  // A template that marks no tab stop: every control that takes the focus,
  // a radio group once (on its checked button).
  dialog.CheckRadioButton(13, 14, 14);
  EXPECT_EQ(TabRound(dialog, 8), (std::vector<int>{11, 12, 14, 15, 16, 1, 2, 10}));
  // Disabled and hidden controls are passed over.
  dialog.GetDlgItem(12)->EnableWindow(false);
  dialog.GetDlgItem(16)->ShowWindow(SW_HIDE);
  // With 12 disabled and 16 hidden, six Tabs complete the round.
  EXPECT_EQ(TabRound(dialog, 6), (std::vector<int>{11, 14, 15, 1, 2, 10}));
  // An edit reached by Tab has its whole text selected.
  dialog.SetDlgItemText(10, "abcdef");
  // The round ends on 10, so the edit was just entered by Tab and its selection spans all 6
  // characters, giving 0..6.
  EXPECT_EQ(TabRound(dialog, 6).back(), 10);
  int start = -1, end = -1;
  dialog.Item<Edit>(10)->GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 6);
}

// Only 42, 43 and 2 are marked, and 2 is disabled. Static 40 and unmarked edit 41 are not stops,
// so marking limits the round to the marked controls.
const DialogTemplate kMarked{
    .id = 9005,
    .cx = 200,
    .cy = 80,
    .caption = "Marked",
    .controls =
        {
            {40, Kind::Static, "Name:", 5, 5, 40, 8},
            {41, Kind::Edit, "", 50, 5, 60, 14},  // no tab stop
            {42, Kind::ComboBox, "", 50, 25, 60, 60, style::kTabStop},
            {43, Kind::Button, "Go", 5, 60, 40, 14, style::kTabStop},
            {2, Kind::Button, "Cancel", 50, 60, 40, 14, style::kTabStop | style::kDisabled},
        },
};

// Tabs go from combo 42 to Go (43, not logged), then into the shown page's edit 30, then back to
// 42, passing over disabled Cancel.
TEST_F(DialogTest, FirstFocus_GoesToTheFirstTabStop_AndTabEntersShownPages) {
  Script("press tab\npress tab\npress tab\npress escape");
  TestDialog dialog(kMarked);
  TestDialog page(kPage, &dialog);
  std::vector<int> focus;
  // The page is created during init, and its success becomes the init result.
  dialog.onInit = [&] { return page.Create(); };
  page.MapCommand(30, EN_SETFOCUS, [&] { focus.push_back(30); });
  dialog.MapCommand(42, CBN_SETFOCUS, [&] { focus.push_back(42); });
  // Escape cancels even with the Cancel button disabled, as on the platform.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The combo first (the edit is no tab stop); Go, the page's edit, the combo again.
  EXPECT_EQ(focus, (std::vector<int>{42, 30, 42}));
}

// The first press of 15 with "abc" fails the kill-focus check; the box is answered and the focus
// returns to the edit, so that click never reaches 15's handler. The second press, with "12", gets
// through.
TEST_F(DialogTest, KillFocusCheckThatRefusesAndRefocuses_LosesTheClick) {
  Script(
      "set edit 10 to \"abc\"\n"
      "press 15\n"
      "answer message box containing \"number\" with ok\n"
      "set edit 10 to \"12\"\n"
      "press 15\n"
      "press 2\n");
  TestDialog dialog(kOptions);
  int applied = 0;
  dialog.MapClicked(15, [&] { ++applied; });
  dialog.MapCommand(10, EN_KILLFOCUS, [&] {
    bool ok = false;
    dialog.GetDlgItemInt(10, &ok);
    if (!ok) {
      MessageBox(&dialog, "Enter a number.", "Error", MB_OK | MB_ICONERROR);
      dialog.GetDlgItem(10)->SetFocus();
    }
  });
  dialog.DoModal();
  EXPECT_EQ(applied, 1);  // only the second press, after a good entry
}

// The inner handler ends the outer dialog with 5 while the inner one is still running. The outer
// dialog stays a live window with its controls until the inner loop returns, then its own loop
// ends with 5. The inner dialog is matched by caption, the outer by id.
TEST_F(DialogTest, NestedModal_EndDialogOfTheOuterInsideTheInner_OnlyMarksIt) {
  Script(
      "when dialog 9001 is shown\n"
      "press 16\n"
      "when dialog \"More\" is shown\n"
      "press 20\n");
  TestDialog outer(kOptions);
  TestDialog inner(kMore);
  int innerResult = 0;
  bool outerAliveAfterMark = false;
  outer.MapClicked(16, [&] { innerResult = inner.DoModal(); });
  inner.MapClicked(20, [&] {
    outer.EndDialog(5);
    // Checked right after the outer EndDialog, to show that the call only marks the outer dialog
    // and does not destroy it yet.
    outerAliveAfterMark = outer.IsWindow() && outer.GetDlgItem(10) != nullptr;
    inner.EndDialog(IDOK);
  });
  EXPECT_EQ(outer.DoModal(), 5);
  EXPECT_EQ(innerResult, IDOK);
  EXPECT_TRUE(outerAliveAfterMark);
  EXPECT_TRUE(script_->Finished());
}

// Press 16 opens the inner dialog, the first press 2 cancels it, and the second cancels the outer
// dialog.
TEST_F(DialogTest, NestedModal_DisablesTheOwnerWhileItRuns) {
  Script("press 16\npress 2\npress 2");
  TestDialog outer(kOptions);
  TestDialog inner(kMore, &outer);
  bool ownerEnabledDuring = true;
  inner.onInit = [&] {
    // Read during the inner init, while the inner modal loop has its owner disabled.
    ownerEnabledDuring = outer.IsWindowEnabled();
    return true;
  };
  outer.MapClicked(16, [&] { inner.DoModal(); });
  outer.DoModal();
  EXPECT_FALSE(ownerEnabledDuring);
}

// The timer ticks every 1000 ms and the third tick ends the dialog, so the test clock advances
// exactly 3 * 1000 = 3000.
TEST_F(DialogTest, EndDialogFromATimerHandler_EndsAfterTheClockRanToTheTicks) {
  Script("");
  TestDialog dialog(kOptions);
  int ticks = 0;
  const auto start = Now();
  dialog.onInit = [&] {
    // SetTimer returns the requested id, 3.
    EXPECT_EQ(dialog.SetTimer(3, 1000), 3u);
    return true;
  };
  dialog.onTimer = [&](std::uintptr_t id) {
    EXPECT_EQ(id, 3u);
    if (++ticks == 3) dialog.EndDialog(42);
  };
  EXPECT_EQ(dialog.DoModal(), 42);
  EXPECT_EQ(Now() - start, 3000);
  EXPECT_EQ(TimerCount(), 0);  // the dialog's timers died with it
}

// The script reaches edit 30 inside the child page as if it belonged to the dialog.
TEST_F(DialogTest, Page_ControlsAreReachedByTheScript) {
  Script("set edit 30 to \"on the page\"\npress 1");
  TestDialog dialog(kOptions);
  Dialog page(kPage, &dialog);
  dialog.onInit = [&] { return page.Create(); };
  dialog.DoModal();
  EXPECT_FALSE(page.IsWindow());  // destroyed with its owner
  // The template id is still known after the window is destroyed.
  EXPECT_EQ(page.GetTemplateId(), 9003);
}

// The owner was never created, so the page has no parent window and Create fails.
TEST_F(DialogTest, Page_WithoutALivingParent_IsNotCreated) {
  Script("");
  TestDialog owner(kOptions);
  Dialog page(kPage, &owner);
  EXPECT_FALSE(page.Create());
  EXPECT_FALSE(page.IsWindow());
}

// Created hidden, since it has no kVisible, and shares edit id 30 with kPage.
const DialogTemplate kSecondPage{
    .id = 9004,
    .cx = 90,
    .cy = 40,
    .style = style::kChild,
    .controls = {{30, Kind::Edit, "", 5, 5, 60, 14}},
};

// Only the shown page matches a "when dialog" step, so each "set edit 30" reaches the page on
// screen at that moment. Button 16 swaps which page is visible.
TEST_F(DialogTest, WhenDialog_MatchesThePageShownInsideTheDialog) {
  // A wizard-like frame: "More..." swaps the first page for the second.
  Script(
      "when dialog 9003 is shown\n"
      "set edit 30 to \"first\"\n"
      "press 16\n"
      "when dialog 9004 is shown\n"
      "set edit 30 to \"second\"\n"
      "press 1\n");
  TestDialog frame(kOptions);
  Dialog first(kPage, &frame);
  Dialog second(kSecondPage, &frame);
  frame.onInit = [&] { return first.Create() && second.Create(); };
  frame.MapClicked(16, [&] {
    first.ShowWindow(SW_HIDE);
    second.ShowWindow(SW_SHOW);
  });
  std::string texts;
  frame.MapClicked(1, [&] {
    // Reads both pages before ending, to show that each step wrote to its own page's edit.
    texts = first.GetDlgItemText(30) + "/" + second.GetDlgItemText(30);
    frame.EndDialog(IDOK);
  });
  EXPECT_EQ(frame.DoModal(), IDOK);
  EXPECT_EQ(texts, "first/second");
}

// Defaults that UpdateData(false) loads: kind 20 selects "Twenty" at index 1, and period 1 checks
// the second radio, 14. kindIndex is only written when saving.
struct Values {
  std::string name = "north";
  int count = 7;
  double factor = 1.5;
  int cyclic = 1;
  int period = 1;
  std::intptr_t kind = 20;
  int kindIndex = -1;
};

// Text limits the name to 8 characters. Radio maps the group starting at 13 to a zero-based index.
// ComboData matches by item data, and ComboIndex runs only when saving.
void Exchange(DataExchange& dx, Values& v) {
  dx.Text(10, v.name, 8);
  dx.Check(12, v.cyclic);
  dx.Radio(13, v.period);
  dx.ComboData(11, v.kind);
  if (dx.saving()) dx.ComboIndex(11, v.kindIndex);
}

// Typing stops at 8 characters, so "southern district" keeps "southern". Checking 13 saves period
// 0, and "Thirty" saves data 30 at index 2. Pressing OK runs the saving exchange.
TEST_F(DialogTest, DataExchange_LoadsAndSavesEveryKind) {
  Script(
      "set edit 10 to \"southern district\"\n"
      "uncheck 12\n"
      "check 13\n"
      "select combo 11 by text \"Thirty\"\n"
      "press 1\n");
  TestDialog dialog(kOptions);
  Values v;
  bool loaded = false;
  dialog.onExchange = [&](DataExchange& dx) { Exchange(dx, v); };
  dialog.onInit = [&] {
    auto* combo = dialog.Item<ComboBox>(11);
    // The list holds data 10, 20 and 30 at indexes 0, 1 and 2.
    for (int data : {10, 20, 30}) {
      combo->SetItemData(combo->AddString(data == 10 ? "Ten" : data == 20 ? "Twenty" : "Thirty"), data);
    }
    dialog.UpdateData(false);
    loaded = dialog.GetDlgItemText(10) == "north" && dialog.IsDlgButtonChecked(12) == 1 &&
             dialog.IsDlgButtonChecked(14) == 1 && combo->GetCurSel() == 1;
    return true;
  };
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(v.name, "southern");  // the typing stopped at the limit of 8
  EXPECT_EQ(v.cyclic, 0);
  EXPECT_EQ(v.period, 0);
  EXPECT_EQ(v.kind, 30);
  EXPECT_EQ(v.kindIndex, 2);
}

// "12x" is refused with a message and the dialog stays open. The second OK, with "-12", is
// accepted and ends it.
TEST_F(DialogTest, DataExchange_BadNumber_TellsTheUserAndKeepsTheDialogOpen) {
  Script(
      "set edit 10 to \"12x\"\n"
      "press 1\n"
      "answer message box containing \"integer\" with ok\n"
      "set edit 10 to \"-12\"\n"
      "press 1\n");
  TestDialog dialog(kOptions);
  int value = 3;
  dialog.onExchange = [&](DataExchange& dx) { dx.Text(10, value); };
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(value, -12);
}

// One typed text, the bounds kind, and the message expected, or null when the value is taken.
struct WholeCase {
  const char* typed;
  bool isSigned;     // the signed field's bounds are -10..32767, the unsigned one's 0..65535
  const char* told;  // the box's text; none when the number is taken
  long long value;
};

// Unsigned fields refuse any sign, including "+5", and empty text with the positive-integer
// message. Signed fields accept "+32767". Digit strings beyond any integer width still get the
// range message, and surrounding spaces are accepted.
TEST_F(DialogTest, DataExchange_WholeNumbersWithBounds_RefusedWithThePlatformsMessages) {
  const WholeCase cases[] = {
      {"21", false, nullptr, 21},
      {" 65535 ", false, nullptr, 65535},
      {"0", false, nullptr, 0},
      {"65536", false, "Please enter an integer between 0 and 65535.", 0},
      {"99999999999", false, "Please enter an integer between 0 and 65535.", 0},
      {"99999999999999999999", false, "Please enter an integer between 0 and 65535.", 0},
      {"-1", false, "Please enter a positive integer.", 0},
      {"+5", false, "Please enter a positive integer.", 0},
      {"port", false, "Please enter a positive integer.", 0},
      {"", false, "Please enter a positive integer.", 0},
      {"-10", true, nullptr, -10},
      {"+32767", true, nullptr, 32767},
      {"-11", true, "Please enter an integer between -10 and 32767.", 0},
      {"40000", true, "Please enter an integer between -10 and 32767.", 0},
      {"-99999999999999999999", true, "Please enter an integer between -10 and 32767.", 0},
      {"abc", true, "Please enter an integer.", 0},
      {"12x", true, "Please enter an integer.", 0},
      {"-", true, "Please enter an integer.", 0},
  };
  for (const auto& c : cases) {
    // After a refusal the script answers the box and cancels, so refused cases end with IDCANCEL.
    // RecordedScript keeps each box and the state right after it.
    ui_test::RecordingScript& user = RecordedScript(std::string("set edit 10 to \"") + c.typed + "\"\npress 1\n" +
                                                    (c.told ? "answer message box with ok\npress 2\n" : ""));
    TestDialog dialog(kOptions);
    unsigned port = 7;
    int level = 7;
    dialog.onExchange = [&](DataExchange& dx) {
      if (c.isSigned)
        dx.Text(10, level, -10, 32767);
      else
        dx.Text(10, port, 0, 65535);
    };
    EXPECT_EQ(dialog.DoModal(), c.told ? IDCANCEL : IDOK) << c.typed;
    // A refused text leaves the value.
    EXPECT_EQ(c.isSigned ? level : static_cast<long long>(port), c.told ? 7 : c.value) << c.typed;
    if (!c.told) continue;
    ASSERT_EQ(user.boxes.size(), 1u) << c.typed;
    EXPECT_EQ(user.boxes[0].text, c.told);
    // The dialog stays open with the focus back on the edit.
    ASSERT_EQ(user.afterBoxes.size(), 1u) << c.typed;
    EXPECT_EQ(user.afterBoxes[0].dialog, kOptions.id) << c.typed;
    EXPECT_EQ(user.afterBoxes[0].focus, 10) << c.typed;
  }
  // A caller's own range text is shown as it stands.
  Script(
      "set edit 10 to \"300\"\npress 1\nanswer message box containing \"Give a value between 1 and 255.\" with "
      "ok\npress 2\n");
  TestDialog dialog(kOptions);
  unsigned byte = 1;
  // The caller's text replaces the built-in range message unchanged.
  dialog.onExchange = [&](DataExchange& dx) { dx.Text(10, byte, 1, 255, "Give a value between 1 and 255."); };
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // Loading writes the number.
  unsigned shown = 4000000000u;
  Dialog plain(kOptions);
  ASSERT_TRUE(plain.Create());
  DataExchange load(plain, false);
  load.Text(10, shown);
  EXPECT_EQ(plain.GetDlgItemText(10), "4000000000");
}

struct RealCase {
  double value;
  // Formatting as with %.15g.
  const char* asDouble;  // 15 significant digits
  // Six significant digits, so 123456789.123 becomes 1.23457e+08.
  const char* asFloat;   // 6
};

TEST_F(DialogTest, DataExchange_DoublesKeep15DigitsAndFloats6) {
  const RealCase cases[] = {
      {123456789.123, "123456789.123", "1.23457e+08"},
      {0.1, "0.1", "0.1"},
      {1.0 / 3.0, "0.333333333333333", "0.333333"},
      {-2.5, "-2.5", "-2.5"},
      {1e-7, "1e-07", "1e-07"},
  };
  Script("");
  Dialog dialog(kOptions);
  ASSERT_TRUE(dialog.Create());
  for (const auto& c : cases) {
    double d = c.value;
    float f = static_cast<float>(c.value);
    {
      DataExchange load(dialog, false);
      load.Text(10, d);
      load.Text(12, f);
    }
    EXPECT_EQ(dialog.GetDlgItemText(10), c.asDouble);
    EXPECT_EQ(dialog.GetDlgItemText(12), c.asFloat);
    // The round trip through the edit keeps the double's digits.
    double back = 0;
    DataExchange save(dialog, true);
    save.Text(10, back);
    // Reformatting the saved double with %.15g gives back the text that was loaded.
    EXPECT_EQ(::text::Format("%.15g", back), c.asDouble);
  }
  // A value with nine integer digits and three decimals survives load then save exactly.
  double exact = 123456789.123;
  {
    DataExchange load(dialog, false);
    load.Text(10, exact);
  }
  double back = 0;
  DataExchange save(dialog, true);
  save.Text(10, back);
  EXPECT_EQ(back, 123456789.123);
}

// Data 99 matches no item, so loading clears the selection, and saving with nothing selected
// writes -1.
TEST_F(DialogTest, ComboData_ValueNotInTheList_SelectsNothing_AndSavesMinus1) {
  Script("");
  TestDialog dialog(kOptions);
  ASSERT_TRUE(dialog.Create());
  auto* combo = dialog.Item<ComboBox>(11);
  combo->SetItemData(combo->AddString("Ten"), 10);
  std::intptr_t data = 99;
  {
    DataExchange load(dialog, false);
    load.ComboData(11, data);
  }
  EXPECT_EQ(combo->GetCurSel(), -1);
  DataExchange save(dialog, true);
  save.ComboData(11, data);
  EXPECT_EQ(data, -1);
}

// Checking one button in 13..14 unchecks the other.
TEST_F(DialogTest, RadioHelpers_CheckOneOfARange) {
  Script("");
  TestDialog dialog(kOptions);
  ASSERT_TRUE(dialog.Create());
  dialog.CheckRadioButton(13, 14, 14);
  EXPECT_EQ(dialog.GetCheckedRadioButton(13, 14), 14);
  dialog.CheckRadioButton(13, 14, 13);
  EXPECT_EQ(dialog.GetCheckedRadioButton(13, 14), 13);
  EXPECT_EQ(dialog.IsDlgButtonChecked(14), 0);
}

// --- the exchange holds back its own controls' notifications ------------------------------

const DialogTemplate kEntry{
    .id = 9004,
    .cx = 200,
    .cy = 120,
    .caption = "Entry",
    .controls =
        {
            {10, Kind::Edit, "", 5, 5, 100, 14},
            {11, Kind::Edit, "", 5, 25, 100, 14},
            {16, Kind::ListView, "", 5, 45, 100, 40},
            {15, Kind::Button, "Apply", 110, 5, 40, 14},
            {1, Kind::Button, "OK", 100, 100, 40, 14, style::kDefault},
            {2, Kind::Button, "Cancel", 150, 100, 40, 14},
        },
};

// During the loading exchange, the edit's change and the list's selection change reach neither the
// handlers nor even the logging overrides. A WM_COMMAND with no control handle, as a menu sends
// it, does get through.
TEST_F(DialogTest, Exchange_HoldsBackItsControlsNotifications_ACommandWithoutAControlAndLaterWritesAreHeard) {
  Script("");
  TestDialog dialog(kEntry);
  ASSERT_TRUE(dialog.Create());
  auto* list = dialog.Item<ListView>(16);
  list->InsertColumn(0, "Site");
  list->InsertItem(0, "north");
  std::vector<std::string> changes;
  dialog.MapCommand(10, EN_CHANGE, [&] { changes.push_back(dialog.GetDlgItemText(10)); });
  std::string name = "north";
  dialog.onExchange = [&](DataExchange& dx) {
    dx.Text(10, name);
    if (!dx.saving()) list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // As a menu or an accelerator sends it.
    dialog.SendMessage(WM_COMMAND, MakeCommandParam(15, BN_CLICKED), 0);
  };
  // Clears entries from Create so that only the exchange's traffic is compared.
  dialog.log.clear();
  EXPECT_TRUE(dialog.UpdateData(false));
  EXPECT_EQ(dialog.GetDlgItemText(10), "north");
  EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 0);
  // Neither the edit's change nor the list's reached the dialog, not even
  // its own OnCommand and OnNotify; the command without a control did.
  EXPECT_EQ(dialog.log, (std::vector<std::string>{Cmd(15, BN_CLICKED)}));
  EXPECT_TRUE(changes.empty());

  // A program write outside an exchange is heard as before.
  dialog.SetDlgItemText(10, "south");
  // The same kind of write made after the exchange is heard again.
  EXPECT_EQ(changes, (std::vector<std::string>{"south"}));
}

// Enter clicks OK with edit 11 focused. The refused "abc" moves the focus to 10, and 11's
// kill-focus from that move is held back, so left stays 0 and count keeps 3.
TEST_F(DialogTest, Exchange_RefusedNumber_ItsFocusMoveReachesNoKillFocusHandler) {
  // Enter leaves the focus in edit 11; the refusal moves it to edit 10.
  Script(
      "set edit 10 to \"abc\"\n"
      "set edit 11 to \"5\"\n"
      "press enter\n"
      "answer message box containing \"integer\" with ok\n"
      "press 2\n");
  TestDialog dialog(kEntry);
  int count = 3;
  int left = 0;
  int focusAfterRefusal = 0;
  dialog.onExchange = [&](DataExchange& dx) { dx.Text(10, count); };
  dialog.MapCommand(11, EN_KILLFOCUS, [&] { ++left; });
  dialog.MapCommand(1, BN_CLICKED, [&] {
    // A refused save returns false and leaves the dialog running, and the script then cancels it.
    if (!dialog.UpdateData(true)) {
      focusAfterRefusal = Window::GetFocus() ? Window::GetFocus()->GetDlgCtrlID() : 0;
      return;
    }
    dialog.EndDialog(IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(focusAfterRefusal, 10);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(count, 3);
}

// Which dialog's exchange runs inside the other's, so both nesting orders are covered.
struct NestedCase {
  const char* name;
  bool pageInsideFrame;  // the page's exchange runs inside the frame's, or the other way
};

// The inner UpdateData runs inside the outer's exchange. After it returns, the outer still
// suppresses its own edit's change for "after", so nothing is heard. Once both have ended, writes
// to either dialog are heard again.
TEST_F(DialogTest, NestedExchangesOfTwoDialogs_EachGetsItsLockBack) {
  for (const NestedCase& c : {NestedCase{"page inside frame", true}, NestedCase{"frame inside page", false}}) {
    Script("");
    TestDialog frame(kOptions);
    ASSERT_TRUE(frame.Create());
    TestDialog page(kPage, &frame);
    ASSERT_TRUE(page.Create());
    std::vector<std::string> heard;
    frame.MapCommand(10, EN_CHANGE, [&] { heard.push_back("frame " + frame.GetDlgItemText(10)); });
    page.MapCommand(30, EN_CHANGE, [&] { heard.push_back("page " + page.GetDlgItemText(30)); });
    TestDialog& outer = c.pageInsideFrame ? frame : page;
    TestDialog& inner = c.pageInsideFrame ? page : frame;
    const int outerEdit = c.pageInsideFrame ? 10 : 30;
    const int innerEdit = c.pageInsideFrame ? 30 : 10;
    std::string before = "before";
    std::string after = "after";
    std::string innerText = "inner";
    inner.onExchange = [&](DataExchange& dx) { dx.Text(innerEdit, innerText); };
    outer.onExchange = [&](DataExchange& dx) {
      dx.Text(outerEdit, before);
      inner.UpdateData(false);
      // The inner exchange has ended: the outer one holds its lock again.
      dx.Text(outerEdit, after);
    };
    outer.UpdateData(false);
    EXPECT_EQ(outer.GetDlgItemText(outerEdit), "after") << c.name;
    EXPECT_EQ(inner.GetDlgItemText(innerEdit), "inner") << c.name;
    EXPECT_EQ(heard, std::vector<std::string>{}) << c.name;
    // Both exchanges are over: each dialog hears its controls again.
    frame.SetDlgItemText(10, "one");
    page.SetDlgItemText(30, "two");
    EXPECT_EQ(heard, (std::vector<std::string>{"frame one", "page two"})) << c.name;
  }
}

}  // namespace
