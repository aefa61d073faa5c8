/*
 * Checks the Account, which writes a readable record of a run: the dialogs opened and ended, the
 * steps taken in them, message boxes with their text and answer, file dialogs with the chosen
 * path, and the pages shown. A ScopedAccount routes the record into the fixture's string stream
 * while a scripted dialog runs, and the whole text is then compared. Further tests check wrapping
 * within Account::kWidth and how pages are named.
 */
#include "platform/ui/account.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "support/temp_folder.h"
#include "ui_test_support.h"

namespace {

using namespace ui;

const DialogTemplate kOuter{
    .id = 9600,
    .cx = 150,
    .cy = 60,
    .caption = "Outer",
    .controls =
        {
            {10, Kind::Edit, "", 5, 5, 100, 14},
            {11, Kind::Button, "Inner...", 5, 25, 40, 14},
            {12, Kind::Button, "Ask", 50, 25, 40, 14},
            {13, Kind::Button, "Save as...", 95, 25, 40, 14},
            {1, Kind::Button, "OK", 50, 40, 40, 14},
            {2, Kind::Button, "Cancel", 100, 40, 40, 14},
        },
};

const DialogTemplate kInner{
    .id = 9601,
    .cx = 100,
    .cy = 40,
    .caption = "Inner",
    .controls = {{1, Kind::Button, "OK", 5, 20, 40, 14}, {2, Kind::Button, "Cancel", 50, 20, 40, 14}},
};

// The account installed for a test, the one before put back after it.
class ScopedAccount {
 public:
  // InstallAccount hands back the account it replaces. Keeping it here and installing it again in
  // the destructor restores the previous account when the test's scope ends.
  explicit ScopedAccount(std::ostream& out) : previous_(InstallAccount(std::make_unique<Account>(out))) {}
  ~ScopedAccount() { InstallAccount(std::move(previous_)); }

 private:
  std::unique_ptr<Account> previous_;
};

class AccountTest : public ui_test::UiTest {
 protected:
  std::ostringstream out;
};

TEST_F(AccountTest, TellsDialogsStepsBoxesAndFileDialogs_NestedUnderTheirDialog) {
  TempFolder folder;
  Dialog outer(kOuter);
  // The inner dialog gets the outer one as its parent, which is why its record is indented under
  // the outer dialog's.
  outer.MapClicked(11, [&] { Dialog(kInner, &outer).DoModal(); });
  outer.MapClicked(12, [&] {
    MessageBox(&outer, "Replace the stored site?\nIt is kept otherwise.", "Outer", MB_YESNO | MB_ICONQUESTION);
  });
  outer.MapClicked(13, [&] {
    SaveFileDialog save("txt", "", OFN_HIDEREADONLY, "Text Files (*.txt)|*.txt||", &outer);
    save.SetTitle("Export");
    save.SetInitialFolder(folder.path());
    save.DoModal();
  });
  // The steps run in order. The second when line waits for the inner dialog, whose press 1 ends it
  // with ok before press 12 acts on the outer dialog again.
  Script(R"(when dialog 9600 is shown
set edit 10 to "abc"
press 11
when dialog 9601 is shown
press 1
press 12
answer message box containing "replace" with yes
press 13
choose file "out"
press 2
)");
  // Installed after the script is set and before DoModal, so the record starts with the outer
  // dialog opening.
  ScopedAccount account(out);
  EXPECT_EQ(outer.DoModal(), IDCANCEL);
  // Each nesting level adds two spaces, and steps start with > and name the button's caption. The
  // file dialog's answer is the temporary folder plus the typed out, with the default extension
  // txt added.
  EXPECT_EQ(out.str(),
            "dialog 9600 \"Outer\"\n"
            "  > set edit 10 to \"abc\"\n"
            "  > press 11 (\"Inner...\")\n"
            "  dialog 9601 \"Inner\"\n"
            "    > press 1 (\"OK\")\n"
            "  end of dialog 9601 \"Inner\": ok\n"
            "  > press 12 (\"Ask\")\n"
            "  message box \"Outer\" (question, yesno)\n"
            "    Replace the stored site?\n"
            "    It is kept otherwise.\n"
            "    answered yes\n"
            "  > press 13 (\"Save as...\")\n"
            "  file dialog (save) \"Export\"\n"
            "    answered \"" + folder / "out.txt" + "\"\n"
            "  > press 2 (\"Cancel\")\n"
            "end of dialog 9600 \"Outer\": cancel\n");
}

TEST_F(AccountTest, LongTexts_AreWrappedWithinTheWidth) {
  Dialog outer(kOuter);
  std::string text;
  for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
  // A 300-character word cannot fit on any line, so it must be broken rather than overflow.
  text += std::string(300, 'x');  // one word wider than a line
  outer.MapClicked(12, [&] { MessageBox(&outer, text, "Outer", MB_OK); });
  Script("press 12\nanswer message box with ok\npress 2\n");
  ScopedAccount account(out);
  outer.DoModal();
  std::string joined;
  for (const std::string& line : ::text::Split(out.str(), '\n')) {
    EXPECT_LE(line.size(), Account::kWidth) << line;
    joined += ::text::Trim(line);
  }
  // Blanks are removed on both sides because wrapping turns them into line breaks and indentation.
  std::erase(joined, ' ');
  std::string unspaced = text;
  std::erase(unspaced, ' ');
  // Nothing is lost: every character comes, in order, only broken into lines.
  EXPECT_NE(joined.find(unspaced), std::string::npos) << out.str();
}

// A page without a caption is named by its first static text that is on view and not blank. In
// page 7056 the blank and the hidden Other step are both skipped, so Connecting names the page.
TEST_F(AccountTest, Pages_ByCaption_OrWithoutOneByTheFirstTextOnView) {
  auto statics = [](std::vector<std::pair<std::string, bool>> texts) {
    std::vector<ControlState> controls;
    for (const auto& [text, visible] : texts) {
      ControlState c;
      c.kind = Kind::Static;
      c.text = text;
      c.visible = visible;
      controls.push_back(c);
    }
    return controls;
  };
  Account account(out);
  account.PageShown(DialogSnapshot{9, "General", statics({{"Name", true}}), {}});
  account.PageShown(DialogSnapshot{7056, "", statics({{" ", true}, {"Other step", false}, {"Connecting", true}}), {}});
  // Only a hidden text is here, yet the record still names the page by it.
  account.PageShown(DialogSnapshot{7053, "", statics({{"Logger type", false}}), {}});  // not on view yet
  // With no statics at all, only the id is written.
  account.PageShown(DialogSnapshot{7054, "", {}, {}});
  EXPECT_EQ(out.str(),
            "page 9 \"General\"\n"
            "page 7056, showing \"Connecting\"\n"
            "page 7053, showing \"Logger type\"\n"
            "page 7054\n");
}

struct WrapCase {
  const char* line;
  std::size_t width;
  const char* wrapped;
};

// A continuation line is indented two spaces more than the line it comes from. A word longer than
// the room is cut: abcdefgh fills 8, then two spaces leave room for ijklmn, and op follows.
TEST(WrapLine, BreaksAtSpacesKeepingTheIndentation) {
  const WrapCase cases[] = {
      {"short", 10, "short"},
      {"exactly10!", 10, "exactly10!"},
      {"one two three four", 10, "one two\n  three\n  four"},
      {"  indented line of words", 12, "  indented\n    line of\n    words"},
      {"abcdefghijklmnop", 8, "abcdefgh\n  ijklmn\n  op"},
      {"a b", 2, "a b"},  // no room after the indentation: left as it is
  };
  for (const WrapCase& c : cases) EXPECT_EQ(WrapLine(c.line, c.width), c.wrapped) << c.line;
}

}  // namespace
