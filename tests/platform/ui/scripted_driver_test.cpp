/*
 * Tests the scripted driver, which plays a text script of user steps against modal dialogs,
 * message boxes, pages and spin, list and tree controls on the manual clock. The test dialogs map
 * commands and notifications to strings in a picks or seen list, so each test compares what the
 * program heard with what the script did. Script installs the script before DoModal; the steps run
 * when a dialog waits for input. On a failure, the driver cancels dialogs, escapes boxes and
 * records an error that names the line and step and dumps the dialog or box. The last two tests
 * call ParseStep and FromText directly, with no dialog.
 */
#include "platform/ui/scripted_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/tab_control.h"
#include "platform/ui/tree_view.h"
#include "ui_test_support.h"

namespace {

using namespace ui;

// One control of each kind the steps can drive. Button 16 is disabled for the error cases, button
// 18 asks a question, and ids 1 and 2 are OK and Cancel.
const DialogTemplate kSite{
    .id = 9200,
    .cx = 250,
    .cy = 150,
    .caption = "Site",
    .controls =
        {
            {10, Kind::Edit, "", 5, 5, 100, 14},
            {11, Kind::ComboBox, "", 5, 25, 100, 60},
            {12, Kind::CheckBox, "Autocall", 5, 45, 60, 10},
            {13, Kind::ListView, "", 110, 5, 130, 40, style::kSingleSelection},
            {14, Kind::TreeView, "", 110, 50, 130, 40},
            {15, Kind::Tab, "", 110, 95, 130, 20},
            {16, Kind::Button, "Disabled", 5, 60, 40, 14, style::kDisabled},
            {17, Kind::DateTime, "", 5, 80, 60, 14},
            {18, Kind::Button, "Ask", 5, 100, 40, 14},
            {1, Kind::Button, "OK", 150, 130, 40, 14},
            {2, Kind::Button, "Cancel", 200, 130, 40, 14},
        },
};

const DialogTemplate kConfirm{
    .id = 9201,
    .cx = 100,
    .cy = 40,
    .caption = "Confirm",
    .controls = {{1, Kind::Button, "OK", 5, 20, 40, 14}, {2, Kind::Button, "Cancel", 50, 20, 40, 14}},
};

// Fills its controls with items whose data and text the steps select by, and records each
// notification as a string in picks.
class SiteDialog : public Dialog {
 public:
  SiteDialog() : Dialog(kSite) {}
  std::vector<std::string> picks;
  // The MessageBox result from button 18; it stays 0 when onAsk is set.
  int askAnswer = 0;
  std::function<void()> onAsk;  // replaces the question when set

 protected:
  bool OnInitDialog() override {
    // The base initialisation runs before the controls are filled.
    Dialog::OnInitDialog();
    auto* combo = Item<ComboBox>(11);
    // Item data 0 and 14 let a step select by data. "Modem", at index 1, carries 14, which the
    // error dump shows as [1] "Modem" data 14.
    combo->SetItemData(combo->AddString("Direct"), 0);
    combo->SetItemData(combo->AddString("Modem"), 14);
    auto* list = Item<ListView>(13);
    list->InsertColumn(0, "Name");
    list->InsertColumn(1, "Id");
    for (int i = 0; i < 3; ++i) {
      const int row = list->InsertItem(i, "site " + std::to_string(i));
      list->SetItemText(row, 1, std::to_string(100 + i));
      // Row i gets data 100 + i, so "by data 102" means the third row.
      list->SetItemData(row, 100 + i);
    }
    auto* tree = Item<TreeView>(14);
    const TreeItem root = tree->InsertItem("Pages");
    // Data 0 and 1 tell the two children apart in the "tree" picks.
    tree->SetItemData(tree->InsertItem("General", -1, -1, root), 0);
    tree->SetItemData(tree->InsertItem("Record", -1, -1, root), 1);
    // The root is expanded so its children can be chosen; the MoreDialog errors show that choosing
    // inside a collapsed item fails.
    tree->Expand(root, TVE_EXPAND);
    auto* tab = Item<TabControl>(15);
    // The last arguments 5 and 6 come back as n.data, so selecting "Radio" records "tab 6".
    tab->InsertItem(0, "Modem", 5);
    tab->InsertItem(1, "Radio", 6);
    MapClicked(18, [this] {
      // When onAsk is set, it runs instead of the box, and askAnswer stays 0.
      if (onAsk) return onAsk();
      askAnswer = MessageBox(this, "Overwrite the stored site?", "Site", MB_YESNOCANCEL | MB_ICONQUESTION);
    });
    // Reads the combo text after the change, so each select step records the item it picked.
    MapCommand(11, CBN_SELCHANGE, [this] { picks.push_back("combo " + GetDlgItemText(11)); });
    MapNotify(13, NM_DBLCLK, [this](const Notify& n, std::intptr_t&) {
      picks.push_back("list dbl " + std::to_string(n.data));
    });
    MapNotify(14, TVN_SELCHANGED,
              [this](const Notify& n, std::intptr_t&) { picks.push_back("tree " + std::to_string(n.data)); });
    MapNotify(15, TCN_SELCHANGE,
              [this](const Notify& n, std::intptr_t&) { picks.push_back("tab " + std::to_string(n.data)); });
    MapNotify(17, DTN_DATETIMECHANGE, [this](const Notify& n, std::intptr_t&) {
      // Records year, month, day and hour. The hour is printed without padding, so a time of 08:30
      // records 8.
      picks.push_back("date " + std::to_string(n.time.year) + "-" + std::to_string(n.time.month) + "-" +
                      std::to_string(n.time.day) + " " + std::to_string(n.time.hour));
    });
    return true;
  }
};

class ScriptedDriverTest : public ui_test::UiTest {};

TEST_F(ScriptedDriverTest, EveryControlStep_ActsAsTheUser) {
  // Covers comment lines, an escaped quote inside a text, a trailing comment, and every control
  // step with selection by item data, text and index.
  Script(R"(# a comment line
when dialog 9200 is shown
set edit 10 to "Hill \"top\" reservoir"   # trailing comment
select combo 11 by item data 14
select combo 11 by text "Direct"
select combo 11 by index 1
check 12
double-click list item 13 by data 102
choose list item 13 by text "site 0"
choose tree item 14 by text "Record"
choose tree item 14 by data 0
select tab 15 by text "Radio"
set date 17 to 2026-12-13 08:30:00
press 1
)");
  SiteDialog dialog;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // Finished means every step of the script was used.
  EXPECT_TRUE(script_->Finished());
  // Set-edit and check add no picks. Both "combo Direct" and index 1 fire a change. "choose list
  // item" adds nothing, because only NM_DBLCLK is mapped on the list.
  EXPECT_EQ(dialog.picks,
            (std::vector<std::string>{"combo Modem", "combo Direct", "combo Modem", "list dbl 102", "tree 1",
                                      "tree 0", "tab 6", "date 2026-12-13 8"}));
}

TEST_F(ScriptedDriverTest, StepSideEffects_AreVisibleInTheControls) {
  // Pressing 2 reaches the test's own Cancel handler below, which reads the controls before it
  // ends the dialog.
  Script("set edit 10 to \"x\"\ncheck 12\nchoose list item 13 by index 2\npress 2");
  SiteDialog dialog;
  std::string text;
  int checked = 0;
  int selected = -1;
  // Mapped before DoModal, so the handler is in place when the script presses 2.
  dialog.MapClicked(2, [&] {
    text = dialog.GetDlgItemText(10);
    checked = dialog.IsDlgButtonChecked(12);
    selected = dialog.Item<ListView>(13)->GetFirstSelected();
    dialog.EndDialog(IDCANCEL);
  });
  dialog.DoModal();
  EXPECT_EQ(text, "x");
  EXPECT_EQ(checked, 1);
  // Index 2 is the third row of the single-selection list.
  EXPECT_EQ(selected, 2);
}

struct AnswerCase {
  const char* step;
  int answer;
};

TEST_F(ScriptedDriverTest, MessageBoxAnswers_ReachTheProgram) {
  // Three forms of the answer step: a contains match that ignores case ("overwrite" matches
  // "Overwrite"), the long form with "the next ... whose text contains", and a form with no text
  // check.
  const AnswerCase cases[] = {
      {"answer message box containing \"overwrite\" with yes", IDYES},
      {"answer the next message box whose text contains \"stored site\" with no", IDNO},
      {"answer message box with cancel", IDCANCEL},
  };
  for (const auto& c : cases) {
    // Each case raises the box with 18, answers it, then presses Cancel to end the dialog.
    Script(std::string("press 18\n") + c.step + "\npress 2\n");
    SiteDialog dialog;
    dialog.DoModal();
    EXPECT_EQ(dialog.askAnswer, c.answer) << c.step;
  }
}

TEST_F(ScriptedDriverTest, WhenDialog_ByCaption_WaitsThroughNestedDialogs) {
  // Caption matching also ignores case: "confirm" finds the "Confirm" dialog.
  Script(R"(when dialog "Site" is shown
press 18
answer message box with yes
when dialog "confirm" is shown
press 1
when dialog 9200 is shown
press 1
)");
  SiteDialog dialog;
  Dialog confirm(kConfirm);
  int confirmResult = 0;
  // The ask shows a box and then a nested modal dialog. The script must answer the box, act in
  // Confirm, and wait until 9200 waits again before its final press.
  dialog.onAsk = [&] {
    MessageBox(&dialog, "Overwrite?", "Site", MB_YESNO);
    confirmResult = confirm.DoModal();
  };
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(confirmResult, IDOK);
}

TEST_F(ScriptedDriverTest, MessageBoxDuringInit_WhenStepIsTakenFirst) {
  // The box comes from OnInitDialog, before the dialog waits for input; the when step is still
  // taken first, and the answer after it.
  Script("when dialog 9201 is shown\nanswer message box containing \"first\" with ok\npress 1");
  class Greeting : public Dialog {
   public:
    Greeting() : Dialog(kConfirm) {}
    bool OnInitDialog() override {
      MessageBox(this, "The first run.", "Hello", MB_OK | MB_ICONINFORMATION);
      return true;
    }
  } dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(script_->Finished());
}

TEST_F(ScriptedDriverTest, Wait_LetsTheManualClockRunAndTimersFire) {
  // "wait 2500 ms" moves the manual clock while the dialog is open, so the 1000 ms timer on
  // another window ticks at 1000 and 2000 only.
  Script("wait 2500 ms\npress 2");
  SiteDialog dialog;
  int ticks = 0;
  const auto start = Now();
  class Ticker : public Window {
   public:
    int* ticks = nullptr;
    void OnTimer(std::uintptr_t) override { ++*ticks; }
  } ticker;
  ticker.ticks = &ticks;
  ASSERT_TRUE(ticker.CreateEx(Kind::Window, nullptr, 0, "", Rect{}, 0));
  ticker.SetTimer(1, 1000);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The wait advances the clock by exactly the given time.
  EXPECT_EQ(Now() - start, 2500);
  EXPECT_EQ(ticks, 2);
}

struct ErrorCase {
  const char* script;
  const char* says;  // part of the error
};

TEST_F(ScriptedDriverTest, ScriptErrors_NameTheStepAndShowTheDialog) {
  // Each case fails either on its first line or while the box raised by "press 18" is shown. The
  // first case fails because the dialog waits for input with no step left.
  const ErrorCase cases[] = {
      {"set edit 10 to \"a\"", "dialog 9200 waits for input, but the script has no step left"},
      {"press 16", "line 1: press 16: control 16 is disabled"},
      {"press 99", "line 1: press 99: no control 99"},
      {"select combo 11 by item data 3", "combo 11 has no item with item data 3"},
      {"set edit 11 to \"x\"", "control 11 is a combo, not an edit"},
      {"when dialog 7777 is shown", "line 1: when dialog 7777 is shown) waits for another dialog"},
      {"answer message box with ok", "answers a message box that has not come"},
      {"press 18\npress 1", "a message box came, but the next step (line 2: press 1) does not answer it"},
      {"press 18\nanswer message box containing \"delete\" with yes", "does not contain \"delete\""},
      {"press 18\nanswer message box with retry", "has no retry button"},
      {"uncheck 13", "control 13 is a list_view, not a check box"},
  };
  for (const auto& c : cases) {
    auto& script = Script(c.script, true);
    SiteDialog dialog;
    // After a failure every dialog is cancelled and every box escaped.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.script;
    ASSERT_TRUE(script.Failed()) << c.script;
    EXPECT_NE(script.Error().find(c.says), std::string::npos) << script.Error();
    // Scripts that begin with "press 18" fail while the question box is up. Their error describes
    // the box, and askAnswer shows the box was escaped with IDCANCEL. The other scripts fail while
    // the dialog itself is shown.
    const bool showsBox = std::string(c.script).find("press 18") == 0;
    if (showsBox) {
      EXPECT_NE(script.Error().find("message box \"Site\" (question, yesnocancel)"), std::string::npos)
          << script.Error();
      EXPECT_EQ(dialog.askAnswer, IDCANCEL);
    } else {
      // The dump has a header line with the template id and caption, one line per control with its
      // id, kind and text, and combo items with their index and data.
      EXPECT_NE(script.Error().find("dialog 9200 \"Site\"\n"), std::string::npos) << script.Error();
      EXPECT_NE(script.Error().find("  11 combo \"\""), std::string::npos) << script.Error();
      EXPECT_NE(script.Error().find("[1] \"Modem\" data 14"), std::string::npos) << script.Error();
    }
  }
}

TEST_F(ScriptedDriverTest, TimerThatNeverStops_EndsTheWaitAfterThePatience) {
  // The dialog 7777 never comes, and the ticking timer keeps the loop busy. SetPatience bounds the
  // wait at 60 s of clock time.
  auto& script = Script("when dialog 7777 is shown", true);
  script.SetPatience(60 * 1000);
  SiteDialog dialog;
  const auto start = Now();
  class Clockface : public Window {
    void OnTimer(std::uintptr_t) override {}
  } clockface;
  ASSERT_TRUE(clockface.CreateEx(Kind::Window, nullptr, 0, "", Rect{}, 0));
  clockface.SetTimer(1, 1000);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_NE(
      script.Error().find("dialog 9200 still waits for input after 60 s, and the next step (line 1: when "
                          "dialog 7777 is shown) waits for another dialog"),
      std::string::npos)
      << script.Error();
  // The end can land a little after 60 s; the check allows up to 62 s.
  EXPECT_GE(Now() - start, 60 * 1000);
  EXPECT_LE(Now() - start, 62 * 1000);
}

TEST_F(ScriptedDriverTest, FailureHandler_HearsTheErrorOnce) {
  std::vector<std::string> heard;
  auto& script = Script("press 99", true);
  // The handler is called once for the one failure and gets the same text that Error returns.
  script.SetFailureHandler([&](const std::string& e) { heard.push_back(e); });
  SiteDialog dialog;
  dialog.DoModal();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], script.Error());
}

// A frame with only OK and Cancel; its pages are created inside it by InitDialog.
const DialogTemplate kPages{
    .id = 9210,
    .cx = 200,
    .cy = 120,
    .caption = "Pages",
    .controls = {{1, Kind::Button, "OK", 100, 100, 40, 14}, {2, Kind::Button, "Cancel", 150, 100, 40, 14}},
};
// A child page shown at creation, with edit 30.
const DialogTemplate kShownPage{
    .id = 9211,
    .cx = 90,
    .cy = 40,
    .style = style::kChild | style::kVisible,
    .controls = {{30, Kind::Edit, "", 5, 5, 60, 14}},
};
// Without kVisible this page stays hidden. It also has edit 30, and checkbox 31 exists only here.
const DialogTemplate kHiddenPage{
    .id = 9212,
    .cx = 90,
    .cy = 40,
    .style = style::kChild,
    .controls = {{30, Kind::Edit, "", 5, 5, 60, 14}, {31, Kind::CheckBox, "Only here", 5, 25, 60, 10}},
};

// A dialog whose initialisation each test gives.
class InitDialog : public Dialog {
 public:
  using Dialog::Dialog;
  // When set, it replaces the base initialisation, and its result becomes OnInitDialog's result.
  std::function<bool()> init;

 protected:
  bool OnInitDialog() override { return init ? init() : Dialog::OnInitDialog(); }
};

struct PageErrorCase {
  const char* step;
  // When true, init disables the shown page, for the "disabled" case.
  bool disableShownPage;
  const char* says;
};

TEST_F(ScriptedDriverTest, ControlsOnHiddenOrDisabledPages_CannotBeUsed_TheStepNamesThePage) {
  const PageErrorCase cases[] = {
      {"check 31", false, "line 1: check 31: control 31 is on page 9212, which is hidden"},
      {"set edit 30 to \"x\"", true,
       "line 1: set edit 30 to \"x\": control 30 is on page 9211, which is disabled"},
  };
  for (const auto& c : cases) {
    auto& script = Script(c.step, true);
    InitDialog frame(kPages);
    Dialog onShown(kShownPage, &frame);
    // Both pages are children of the frame and are created in its init.
    Dialog onHidden(kHiddenPage, &frame);
    frame.init = [&] {
      // The && skips onHidden.Create when onShown fails, and init then returns false.
      const bool made = onShown.Create() && onHidden.Create();
      if (c.disableShownPage) onShown.EnableWindow(false);
      return made;
    };
    EXPECT_EQ(frame.DoModal(), IDCANCEL) << c.step;
    EXPECT_NE(script.Error().find(c.says), std::string::npos) << script.Error();
  }
  // With both pages shown, the same id on the shown page is the one used.
  Script("set edit 30 to \"typed\"\npress 1");
  std::string typed;
  InitDialog frame(kPages);
  Dialog onShown(kShownPage, &frame);
  Dialog onHidden(kHiddenPage, &frame);
  frame.init = [&] { return onShown.Create() && onHidden.Create(); };
  frame.MapClicked(1, [&] {
    // The hidden page's edit 30 stays empty, so "typed/" shows that only the shown page received
    // the text.
    typed = onShown.GetDlgItemText(30) + "/" + onHidden.GetDlgItemText(30);
    frame.EndDialog(IDOK);
  });
  EXPECT_EQ(frame.DoModal(), IDOK);
  EXPECT_EQ(typed, "typed/");
}

// A page whose checkbox has the same id, 30, as the frame's static label.
const DialogTemplate kLabelledPage{
    .id = 9213,
    .cx = 90,
    .cy = 40,
    .style = style::kChild | style::kVisible,
    .controls = {{30, Kind::CheckBox, "Same id as the label", 5, 5, 60, 10}},
};

TEST_F(ScriptedDriverTest, LabelAndPageControlShareAnId_TheStepTakesTheOneItCanWork) {
  // The label cannot be checked, so "check 30" acts on the page's checkbox.
  Script("check 30\npress 1");
  const DialogTemplate withLabel{
      .id = 9214,
      .cx = 200,
      .cy = 120,
      .caption = "Label",
      .controls = {{30, Kind::Static, "Label", 5, 100, 40, 8},
                   {1, Kind::Button, "OK", 100, 100, 40, 14},
                   {2, Kind::Button, "Cancel", 150, 100, 40, 14}},
  };
  InitDialog frame(withLabel);
  Dialog page(kLabelledPage, &frame);
  frame.init = [&] { return page.Create(); };
  int checked = -1;
  frame.MapClicked(1, [&] {
    checked = page.IsDlgButtonChecked(30);
    frame.EndDialog(IDOK);
  });
  EXPECT_EQ(frame.DoModal(), IDOK);
  EXPECT_EQ(checked, BST_CHECKED);
}

// Edit 20 upper-cases its input; OnInitDialog pairs spin 22 with edit 21 as its buddy.
const DialogTemplate kMore{
    .id = 9220,
    .cx = 250,
    .cy = 150,
    .caption = "More steps",
    .controls =
        {
            {20, Kind::Edit, "", 5, 5, 100, 14, style::kUpperCase},
            {21, Kind::Edit, "", 5, 25, 40, 14},
            {22, Kind::Spin, "", 45, 25, 10, 14},
            {23, Kind::ListView, "", 110, 5, 130, 40},
            {24, Kind::TreeView, "", 110, 50, 130, 40},
            {1, Kind::Button, "OK", 150, 130, 40, 14},
            {2, Kind::Button, "Cancel", 200, 130, 40, 14},
        },
};

class MoreDialog : public Dialog {
 public:
  MoreDialog() : Dialog(kMore) {}
  std::vector<std::string> seen;

 protected:
  bool OnInitDialog() override {
    auto* spin = Item<SpinButton>(22);
    // The range is 1 to 32, starting at 4. The buddy lets typed text set the position, as "spin
    // from 9" shows.
    spin->SetRange32(1, 32);
    spin->SetBuddy(GetDlgItem(21));
    spin->SetPos32(4);
    auto* list = Item<ListView>(23);
    // Check boxes in the rows let the check and uncheck list item steps tick them.
    list->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    list->InsertColumn(0, "Option");
    for (int i = 0; i < 3; ++i) list->SetItemData(list->InsertItem(i, "option " + std::to_string(i)), i + 1);
    auto* tree = Item<TreeView>(24);
    const TreeItem logger = tree->InsertItem("Logger");
    // The tree is left collapsed; Logger carries data 10 and Record carries 11.
    tree->SetItemData(logger, 10);
    tree->SetItemData(tree->InsertItem("Record", -1, -1, logger), 11);
    // The identity filter: blanks become underscores; it must never see a small letter.
    MapCommand(20, EN_CHANGE, [this] {
      const std::string text = GetDlgItemText(20);
      seen.push_back(text);
      std::string filtered = text;
      for (char& ch : filtered) {
        if (ch == ' ') ch = '_';
      }
      // The text is written back only when it changed. The second EN_CHANGE finds no blank and
      // writes nothing, which ends the echo.
      if (filtered != text) SetDlgItemText(20, filtered);
    });
    MapNotify(22, UDN_DELTAPOS, [this](const Notify& n, std::intptr_t&) {
      // n.pos is the position before the step, and n.delta is the step.
      seen.push_back("spin from " + std::to_string(n.pos) + " by " + std::to_string(n.delta));
    });
    // As the upload dialog does: the click is handled once the tick has changed.
    MapNotify(23, NM_CLICK, [this](const Notify&, std::intptr_t&) { PostMessage(WM_USER + 1); });
    MapMessage(WM_USER + 1, [this](std::uintptr_t, std::intptr_t) {
      auto* options = Item<ListView>(23);
      std::string ticks;
      // One mark per row: "x" for ticked, "-" for not.
      for (int i = 0; i < options->GetItemCount(); ++i) ticks += options->GetCheck(i) ? "x" : "-";
      seen.push_back("ticks " + ticks);
      return std::intptr_t{0};
    });
    MapNotify(24, TVN_ITEMEXPANDED, [this](const Notify& n, std::intptr_t&) {
      seen.push_back("tree " + std::to_string(n.data) +
                     (n.action == TVE_EXPAND ? " expanded" : " collapsed"));
    });
    return true;
  }
};

TEST_F(ScriptedDriverTest, NewerSteps_ActAsTheUser) {
  // Trace of the script: "ab c" becomes "AB C" and then "AB_C". The spin goes from the typed 9 to
  // 10, then 9, then 8. The rows go -x-, -xx, --x, and the last check finds row 2 already ticked.
  // Logger is expanded, Record is chosen, and Logger is collapsed again.
  Script(R"(set edit 20 to "ab c"
set edit 21 to "9"
step spin 22 up
step spin 22 down
step spin 22 down
check list item 23 by text "option 1"
check list item 23 by data 3
uncheck list item 23 by index 1
check list item 23 by index 2
expand tree item 24 by text "Logger"
choose tree item 24 by data 11
collapse tree item 24 by data 10
press 1
)");
  MoreDialog dialog;
  std::string ids;
  int spinAt = 0;
  std::intptr_t selected = 0;
  dialog.MapClicked(1, [&] {
    ids = dialog.GetDlgItemText(20);
    spinAt = dialog.Item<SpinButton>(22)->GetPos32();
    auto* tree = dialog.Item<TreeView>(24);
    selected = tree->GetItemData(tree->GetSelectedItem());
    dialog.EndDialog(IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(ids, "AB_C");
  // The spin ends at 8 after the sequence 9, 10, 9, 8.
  EXPECT_EQ(spinAt, 8);
  EXPECT_EQ(selected, 10);  // collapsing the item above the selection selected it
  EXPECT_EQ(dialog.seen, (std::vector<std::string>{
                             "AB C",
                             "AB_C",  // upper case before the filter
                             "spin from 9 by 1",
                             "spin from 10 by -1",
                             "spin from 9 by -1",  // the typed 9 counts
                             // a box already ticked is not clicked again
                             "ticks -x-",
                             "ticks -xx",
                             "ticks --x",
                             "tree 10 expanded",
                             "tree 10 collapsed",
                         }));
}

TEST_F(ScriptedDriverTest, NewerSteps_FailWhereTheUserCouldNot) {
  // Record is inside Logger, which MoreDialog leaves collapsed. After the expand, Record has no
  // items of its own to collapse. List 23 is not a spin button, and no file dialog is open.
  const ErrorCase cases[] = {
      {"choose tree item 24 by text \"Record\"",
       "the item of tree 24 with text \"Record\" is inside a collapsed item"},
      {"expand tree item 24 by data 99", "tree 24 has no item with item data 99"},
      {"expand tree item 24 by data 10\ncollapse tree item 24 by data 11",
       "with item data 11 holds no items"},
      {"check list item 23 by text \"option 9\"", "list 23 has no item with text \"option 9\""},
      {"step spin 23 up", "control 23 is a list_view, not a spin button"},
      {"choose file \"x.txt\"", "answers a file dialog that has not come"},
  };
  for (const auto& c : cases) {
    auto& script = Script(c.script, true);
    MoreDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.script;
    EXPECT_NE(script.Error().find(c.says), std::string::npos) << script.Error();
  }
}

struct ParseCase {
  const char* line;
  StepKind kind;
  int id;
};

TEST(ScriptStepTest, Lines_ParseToSteps) {
  // Keywords ignore case. "to", "is shown" and the "item" in "by item data" are optional. Steps
  // that name no control parse with id 0, and double-click is a ChooseList step with a flag.
  const ParseCase cases[] = {
      {"when dialog 7042 is shown", StepKind::WhenDialog, 7042},
      {"WHEN DIALOG 7042", StepKind::WhenDialog, 7042},
      {"set edit 7133 \"0123\"", StepKind::SetEdit, 7133},
      {"select combo 7137 by data 14", StepKind::SelectCombo, 7137},
      {"check 7150", StepKind::Check, 7150},
      {"uncheck 7150", StepKind::Uncheck, 7150},
      {"choose list item 7164 by index 0", StepKind::ChooseList, 7164},
      {"double-click list item 7190 by item data 4", StepKind::ChooseList, 7190},
      {"choose tree item 7255 by text \"General\"", StepKind::ChooseTree, 7255},
      {"select tab 7163 by index 1", StepKind::SelectTab, 7163},
      {"set time 7201 to 14:30", StepKind::SetDateTime, 7201},
      {"press 2", StepKind::Press, 2},
      {"answer message box with ok", StepKind::Answer, 0},
      {"wait 3 s", StepKind::Wait, 0},
      {"press enter", StepKind::PressKey, 0},
      {"Press Escape", StepKind::PressKey, 0},
      {"press tab", StepKind::PressKey, 0},
      {"step spin 7151 up", StepKind::StepSpin, 7151},
      {"step spin 7151 down", StepKind::StepSpin, 7151},
      {"check list item 7014 by text \"Clock\"", StepKind::CheckItem, 7014},
      {"uncheck list item 7014 by index 2", StepKind::UncheckItem, 7014},
      {"expand tree item 7255 by text \"Logger\"", StepKind::Expand, 7255},
      {"collapse tree item 7255 by data 4", StepKind::Collapse, 7255},
      {"choose file \"firmware.upd\"", StepKind::ChooseFile, 0},
      {"cancel file dialog", StepKind::CancelFile, 0},
  };
  for (const auto& c : cases) {
    // The second argument is the line number used in any error.
    const StepParse p = ParseStep(c.line, 1);
    ASSERT_TRUE(p.step) << c.line << ": " << p.error;
    EXPECT_EQ(p.step->kind, c.kind) << c.line;
    EXPECT_EQ(p.step->id, c.id) << c.line;
  }
  // The wait is stored in milliseconds: 3 s becomes 3000.
  EXPECT_EQ(ParseStep("wait 3 s").step->waitMs, 3000);
  EXPECT_EQ(ParseStep("press escape").step->key, Key::Escape);
  EXPECT_EQ(ParseStep("press tab").step->key, Key::Tab);
  // "down" is stored as -1 in number.
  EXPECT_EQ(ParseStep("step spin 5 down").step->number, -1);
  EXPECT_EQ(ParseStep("choose file \"a b.txt\"").step->text, "a b.txt");
  EXPECT_EQ(ParseStep("set date 5 to 2024-02-29").step->time.day, 29);
  EXPECT_TRUE(ParseStep("double-click list item 7190 by item data 4").step->doubleClick);
  // A line with only a comment gives neither a step nor an error, so it is skipped without
  // failing.
  EXPECT_FALSE(ParseStep("   # only a comment").step);
  EXPECT_TRUE(ParseStep("   # only a comment").error.empty());
}

TEST(ScriptStepTest, BadLines_GiveTheLineNumberAndReason) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"press 1\nfly away", "line 2: unknown step: fly away"},
      {"set edit 5 to \"open", "line 1: missing closing quote"},
      {"select combo 5 by colour 3", "line 1: expected \"data\", \"text\" or \"index\""},
      {"choose tree item 5 by index 3", "line 1: expected \"data\" or \"text\""},
      {"answer message box with maybe", "line 1: expected yes, no, ok, cancel or retry"},
      {"press one", "line 1: expected a number"},
      {"set date 5 to 2026-13-01", "line 1: expected a date as YYYY-MM-DD"},
      {"press 1 2", "line 1: unexpected \"2\""},
      {"set date 5 to 2026-02-31", "line 1: 2026-02-31 is not a calendar date"},
      {"set date 5 to 2026-02-29 10:00", "line 1: 2026-02-29 is not a calendar date"},
      {"step spin 5 sideways", "line 1: expected \"up\" or \"down\""},
      {"step 5 up", "line 1: expected \"spin\""},
      {"choose file name.txt", "line 1: expected a text in double quotes"},
      {"cancel file", "line 1: expected \"dialog\""},
      {"expand tree item 5 by index 1", "line 1: expected \"data\" or \"text\""},
      {"check list 5", "line 1: expected \"item\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(ScriptedDriver::FromText(c.script, error), nullptr) << c.script;
    // rfind(c.error, 0) == 0 checks that the error begins with the expected text.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

}  // namespace
