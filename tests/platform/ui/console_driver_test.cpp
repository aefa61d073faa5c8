#include "platform/ui/console_driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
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
  EXPECT_EQ(answer, IDNO);
  const std::string text = out.str();
  const std::string box = "message box \"Ask\" (question, yesno)\n  Overwrite the stored site?\n";
  // Shown when it comes and again for "show".
  const auto first = text.find(box);
  ASSERT_NE(first, std::string::npos) << text;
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
  EXPECT_EQ(chosen, (std::vector<std::string>{folder / "networks.txt", folder / "other list.txt", "cancelled",
                                              "cancelled"}));
  const std::string text = out.str();
  EXPECT_NE(text.find("no file dialog waits for a file"), std::string::npos) << text;
  EXPECT_NE(text.find("file dialog (save) \"Export\"\n  folder: " + folder.path() +
                      "\n  filter: Text Files (*.txt) [*.txt]\n  default extension: txt\nfile> "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("type a file name or path"), std::string::npos) << text;
  EXPECT_NE(text.find("a file dialog waits for a file first"), std::string::npos) << text;
  EXPECT_NE(text.find("(end of input: the file dialog is cancelled)"), std::string::npos) << text;
}

TEST_F(ConsoleDriverTest, EndOfInput_CancelsTheDialogAndEscapesBoxes) {
  Dialog dialog(kAsk);
  int answer = 0;
  dialog.MapClicked(11, [&] { answer = MessageBox(&dialog, "Retry?", "Ask", MB_RETRYCANCEL); });
  EXPECT_EQ(Run(dialog, "press 11\n"), IDCANCEL);
  EXPECT_EQ(answer, IDCANCEL);
}

TEST_F(ConsoleDriverTest, FdSource_ReadsLinesAndTimesOut) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  auto source = MakeFdLineSource(fds[0]);
  const std::string text = "press 1\r\npartial";
  ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  EXPECT_EQ(source->ReadLine(0), "press 1");
  EXPECT_EQ(source->ReadLine(0), std::nullopt);  // no line end yet
  ::close(fds[1]);
  EXPECT_EQ(source->ReadLine(-1), "partial");
  EXPECT_TRUE(source->AtEnd());
  ::close(fds[0]);
}

}  // namespace
