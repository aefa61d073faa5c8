/*
 * Checks the ConsoleDriver, which runs dialogs from typed text. It writes each dialog, message box
 * or file dialog with its controls and a prompt, then reads one step per line from a line source.
 * Each step is carried out or explained as refused, and help lists examples built from the
 * dialog's own controls. Run installs a driver over a text source for one DoModal and collects its
 * output in out; the last test reads from a pipe through an fd source.
 */
#include "platform/ui/console_driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/tab_control.h"
#include "platform/ui/tree_view.h"
#include "support/temp_folder.h"
#include "ui_test_support.h"

namespace {

using namespace ui;

const DialogTemplate kAsk{
    .id = 9400,
    .cx = 150,
    .cy = 60,
    .caption = "Ask",
    .controls =
        {
            {10, Kind::Edit, "start", 5, 5, 100, 14},
            {11, Kind::Button, "Question", 5, 25, 40, 14},
            {1, Kind::Button, "OK", 50, 40, 40, 14},
            {2, Kind::Button, "Cancel", 100, 40, 40, 14},
        },
};

class ConsoleDriverTest : public ui_test::UiTest {
 protected:
  // Runs the dialog with the console reading the given input.
  int Run(Dialog& dialog, std::string input) {
    // The ScopedDriver lasts only for this DoModal, and the driver writes into the fixture's out,
    // which each test searches afterwards.
    ScopedDriver driver(std::make_unique<ConsoleDriver>(MakeTextLineSource(std::move(input)), out));
    return dialog.DoModal();
  }
  std::ostringstream out;
};

TEST_F(ConsoleDriverTest, ShowsTheDialog_ReadsSteps_ReportsBadOnes) {
  Dialog dialog(kAsk);
  std::string typed;
  dialog.MapClicked(1, [&] {
    typed = dialog.GetDlgItemText(10);
    dialog.EndDialog(IDOK);
  });
  // fly is no step and control 9 does not exist. Each is reported and reading goes on, so the
  // dialog still ends with IDOK from press 1.
  EXPECT_EQ(Run(dialog, "set edit 10 to \"typed\"\nfly\npress 9\npress 1\n"), IDOK);
  EXPECT_EQ(typed, "typed");
  const std::string text = out.str();
  // The first control takes the focus, and the console says where it is.
  EXPECT_NE(text.find("dialog 9400 \"Ask\"\n  10 edit \"start\" focused\n"), std::string::npos) << text;
  EXPECT_NE(text.find("10 edit \"typed\""), std::string::npos) << text;
  EXPECT_NE(text.find("unknown step"), std::string::npos) << text;
  EXPECT_NE(text.find("no control 9"), std::string::npos) << text;
}

TEST_F(ConsoleDriverTest, MessageBox_IsShownAndAnsweredByAWord) {
  Dialog dialog(kAsk);
  int answer = 0;
  dialog.MapClicked(11, [&] { answer = MessageBox(&dialog, "Really?", "Ask", MB_YESNO | MB_ICONQUESTION); });
  // maybe is not a button word, so the box explains and waits. yes answers it, and press 2 then
  // cancels the dialog.
  Run(dialog, "press 11\nmaybe\nyes\npress 2\n");
  EXPECT_EQ(answer, IDYES);
  EXPECT_NE(out.str().find("message box \"Ask\" (question, yesno)\n  Really?\n"), std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("answer with one of the box's buttons"), std::string::npos);
}

TEST_F(ConsoleDriverTest, MessageBox_TakesShowHelpAndTheScriptsAnswerStep) {
  Dialog dialog(kAsk);
  int answer = 0;
  dialog.MapClicked(11, [&] {
    answer = MessageBox(&dialog, "Overwrite the stored site?", "Ask", MB_YESNO | MB_ICONQUESTION);
  });
  Run(dialog,
      "press 11\n"
      "show\n"
      "help\n"
      "answer message box containing \"delete\" with yes\n"  // the text does not fit: asked again
      "answer message box with retry\n"                      // no such button
      "press 1\n"                                            // the box waits first
      "answer message box containing \"STORED\" with no\n"
      "press 2\n");
  // The box's text contains stored in lower case, so the step with STORED matches regardless of
  // case and answers no.
  EXPECT_EQ(answer, IDNO);
  const std::string text = out.str();
  const std::string box = "message box \"Ask\" (question, yesno)\n  Overwrite the stored site?\n";
  // Shown when it comes and again for "show".
  const auto first = text.find(box);
  ASSERT_NE(first, std::string::npos) << text;
  // Searching again from one past the first match finds the copy written for show.
  EXPECT_NE(text.find(box, first + 1), std::string::npos) << text;
  EXPECT_NE(text.find("answer message box containing \"text\" with WORD"), std::string::npos) << text;
  EXPECT_NE(text.find("the message box's text does not contain \"delete\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("the message box has no retry button\n"), std::string::npos) << text;
  EXPECT_NE(text.find("a message box waits for its answer first"), std::string::npos) << text;
}

TEST_F(ConsoleDriverTest, FileDialog_TakesATypedPathOrTheSteps) {
  TempFolder folder;
  Dialog dialog(kAsk);
  std::vector<std::string> chosen;
  dialog.MapClicked(11, [&] {
    SaveFileDialog save("txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Text Files (*.txt)|*.txt||",
                        &dialog);
    save.SetTitle("Export");
    save.SetInitialFolder(folder.path());
    chosen.push_back(save.DoModal() == IDOK ? save.GetPathName() : "cancelled");
  });
  Run(dialog,
      "choose file \"x\"\n"  // no file dialog yet
      "press 11\n"
      "help\n"
      "press 1\n"
      "networks\n"
      "press 11\n"
      "choose file \"other list\"\n"
      "press 11\n"
      "cancel file dialog\n"
      "press 11\n");  // the end of input cancels
  // The typed networks and the chosen other list each get the folder and the default extension
  // txt. The explicit cancel and the end of input both come back as cancelled.
  EXPECT_EQ(chosen, (std::vector<std::string>{folder / "networks.txt", folder / "other list.txt", "cancelled",
                                              "cancelled"}));
  const std::string text = out.str();
  EXPECT_NE(text.find("no file dialog waits for a file"), std::string::npos) << text;
  // The description gives the folder, the filter as its label with the patterns in brackets, and
  // the default extension, then the file> prompt.
  EXPECT_NE(text.find("file dialog (save) \"Export\"\n  folder: " + folder.path() +
                      "\n  filter: Text Files (*.txt) [*.txt]\n  default extension: txt\nfile> "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("type a file name or path"), std::string::npos) << text;
  EXPECT_NE(text.find("a file dialog waits for a file first"), std::string::npos) << text;
  EXPECT_NE(text.find("(end of input: the file dialog is cancelled)"), std::string::npos) << text;
}

// A dialog with a control of most kinds, items in those that have them.
const DialogTemplate kKinds{
    .id = 9401,
    .cx = 250,
    .cy = 150,
    .caption = "Kinds",
    .controls =
        {
            {10, Kind::Edit, "", 5, 5, 100, 14},
            {20, Kind::Edit, "fixed", 5, 5, 100, 14, style::kReadOnly},
            {11, Kind::ComboBox, "", 5, 25, 100, 60},
            {12, Kind::CheckBox, "Autocall", 5, 45, 60, 10},
            {13, Kind::ListBox, "", 110, 5, 130, 40},
            {14, Kind::TreeView, "", 110, 50, 130, 40},
            {15, Kind::Tab, "", 110, 95, 130, 20},
            {16, Kind::Button, "Disabled", 5, 60, 40, 14, style::kDisabled},
            {17, Kind::DateTime, "", 5, 80, 60, 14},
            {1, Kind::Button, "OK", 150, 130, 40, 14, style::kDefault},
            {2, Kind::Button, "Cancel", 200, 130, 40, 14},
        },
};

class KindsDialog : public Dialog {
 public:
  KindsDialog() : Dialog(kKinds) {}

 protected:
  // Items are added after the base OnInitDialog, so the help and its examples can name them by
  // text or index.
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    Item<ComboBox>(11)->AddString("Modem");
    Item<ListBox>(13)->AddString("Site \"north\"");  // no plain text to name it by
    auto* tree = Item<TreeView>(14);
    const TreeItem root = tree->InsertItem("Pages");
    tree->InsertItem("General", -1, -1, root);
    tree->Expand(root, TVE_EXPAND);
    Item<TabControl>(15)->InsertItem(0, "Radio", 6);
    return true;
  }
};

// The "e.g." examples of a help text, in order.
std::vector<std::string> Examples(const std::string& help) {
  // Takes the rest of each line after "e.g." and a blank, in the order the help writes them.
  std::vector<std::string> examples;
  for (const std::string& line : ::text::Split(help, '\n'))
    if (const auto at = line.find("e.g. "); at != std::string::npos) examples.push_back(line.substr(at + 5));
  return examples;
}

TEST_F(ConsoleDriverTest, HelpAtTheDialogsPrompt_ListsItsStepsWithExamplesOnItsOwnControls) {
  KindsDialog dialog;
  Run(dialog, "help\n");
  const std::string text = out.str();
  // Help is cut from its heading on, so the dialog's own description before it is not searched.
  const std::string help = text.substr(text.find("what can be typed here:\n"));
  EXPECT_EQ(Examples(help), (std::vector<std::string>{
                                "set edit 10 to \"text\"",  // not the read-only edit
                                "select combo 11 by text \"Modem\"",
                                "check 12",
                                "choose list item 13 by index 0",
                                "double-click list item 13 by index 0",
                                "choose tree item 14 by text \"Pages\"",
                                "expand tree item 14 by text \"Pages\"",
                                "select tab 15 by text \"Radio\"",
                                "set date 17 to 2027-01-31",
                                "press 1",  // the default button
                                "press tab",
                                "show",
                                "help",
                            }))
      << help;
  // Each line gives the step's forms before its example.
  EXPECT_NE(help.find("  select combo ID by text \"x\" | by data N | by index N"), std::string::npos) << help;
  EXPECT_EQ(help.find("grid"), std::string::npos) << help;  // a kind the dialog lacks

  // Every example works there, typed as it stands.
  KindsDialog again;
  std::string script;
  // rfind at position 0 only tests for a leading press, so press 1 and press tab are left out. A
  // single press 1 is added at the end to close the dialog with IDOK.
  for (const std::string& example : Examples(help))
    if (example.rfind("press", 0) != 0) script += example + "\n";
  Script(script + "press 1\n");
  EXPECT_EQ(again.DoModal(), IDOK);
}

TEST_F(ConsoleDriverTest, HelpAtABoxOrFileDialog_ListsItsAnswersWithExamplesThatWork) {
  TempFolder folder;
  Dialog dialog(kAsk);
  int answer = 0;
  std::string chosen;
  dialog.MapClicked(11, [&] {
    answer = MessageBox(&dialog, "Replace the stored site?", "Ask", MB_RETRYCANCEL | MB_ICONWARNING);
    // The file dialog opens only after the box is answered, so the second help belongs to the file
    // dialog.
    SaveFileDialog save("csv", "", OFN_HIDEREADONLY, "Values (*.csv)|*.csv||", &dialog);
    save.SetInitialFolder(folder.path());
    if (save.DoModal() == IDOK) chosen = save.GetPathName();
  });
  Run(dialog,
      "press 11\n"
      "help\n"
      "answer message box containing \"Replace\" with retry\n"  // the box's example
      "help\n"
      "choose file \"data.csv\"\n"  // the file dialog's example
      "press 2\n");
  EXPECT_EQ(answer, IDRETRY);
  EXPECT_EQ(chosen, folder / "data.csv");
  const std::string text = out.str();
  const std::size_t first = text.find("what can be typed here:\n");
  ASSERT_NE(first, std::string::npos) << text;
  // The box's help ends where the answer> prompt follows it.
  const std::string boxHelp = text.substr(first, text.find("answer> ", first) - first);
  // The first example is a bare button word. The full step uses the box's own text and its first
  // button, retry.
  EXPECT_EQ(Examples(boxHelp), (std::vector<std::string>{"retry", "answer message box containing \"Replace\" with retry",
                                                         "show", "help"}))
      << boxHelp;
  EXPECT_NE(boxHelp.find("a button word: retry, cancel"), std::string::npos) << boxHelp;
  // rfind takes the last help, the one written at the file dialog's prompt.
  const std::string fileHelp = text.substr(text.rfind("what can be typed here:\n"));
  // The first example is a name with the default extension csv, and the script then chooses that
  // name.
  EXPECT_EQ(Examples(fileHelp).front(), "data.csv") << fileHelp;
  EXPECT_NE(fileHelp.find("choose file \"name\""), std::string::npos) << fileHelp;
  EXPECT_NE(fileHelp.find("e.g. choose file \"data.csv\""), std::string::npos) << fileHelp;
  EXPECT_NE(fileHelp.find("e.g. cancel file dialog"), std::string::npos) << fileHelp;
}

TEST_F(ConsoleDriverTest, EndOfInput_CancelsTheDialogAndEscapesBoxes) {
  Dialog dialog(kAsk);
  int answer = 0;
  dialog.MapClicked(11, [&] { answer = MessageBox(&dialog, "Retry?", "Ask", MB_RETRYCANCEL); });
  // With only one line of input, first the box and then the dialog meet the end of input, and both
  // end with IDCANCEL.
  EXPECT_EQ(Run(dialog, "press 11\n"), IDCANCEL);
  EXPECT_EQ(answer, IDCANCEL);
}

TEST_F(ConsoleDriverTest, FdSource_ReadsLinesAndTimesOut) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  auto source = MakeFdLineSource(fds[0]);
  // One full line ending in CR LF, then a tail with no line end.
  const std::string text = "press 1\r\npartial";
  ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  // A zero wait returns the complete line without its CR LF.
  EXPECT_EQ(source->ReadLine(0), "press 1");
  EXPECT_EQ(source->ReadLine(0), std::nullopt);  // no line end yet
  ::close(fds[1]);
  // Once the writing end is closed, the unterminated tail comes back as the last line and the
  // source is at its end.
  EXPECT_EQ(source->ReadLine(-1), "partial");
  EXPECT_TRUE(source->AtEnd());
  ::close(fds[0]);
}

}  // namespace
