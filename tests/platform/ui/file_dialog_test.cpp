/*
 * Tests the file dialogs: ParseFileFilter splitting filter text into label and pattern groups, and
 * scripted save and open dialogs started from buttons of a parent dialog. Networks runs a save
 * dialog from button 15 and an open dialog from button 16, appending each run's result, path and
 * name parts, so a test reads a whole script's run in press order. The fixture's folder is the
 * current folder, holding an existing list.txt and upd_files/V2_01.upd for the scripts to choose.
 * Answers to overwrite and missing-file questions come from message-box steps, and the transcript
 * test checks what each dialog records.
 */
#include "platform/ui/file_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "support/temp_folder.h"
#include "ui_test_support.h"

namespace {

using namespace ui;
using nlohmann::json;
namespace fs = std::filesystem;

// One filter case: a name for failure output, the raw filter text and the groups it must give.
struct FilterCase {
  const char* name;
  const char* filter;
  std::vector<FileFilter> groups;
};

TEST(FileFilterTest, FilterTexts_SplitIntoGroups) {
  // Groups come from bar-separated label and pattern pairs, with the closing "||" dropped; a label
  // with no pattern gets an empty one, so "A|*.a|B" gives A with *.a and B with an empty pattern,
  // and "" or "||" give no groups.
  const FilterCase cases[] = {
      {"firmware",
       "Latest Firmware Files (A1V2*.upd;B*.upd)|A1V2*.upd;B*.upd|All Firmware Files(*.upd)|*.upd||",
       {{"Latest Firmware Files (A1V2*.upd;B*.upd)", "A1V2*.upd;B*.upd"},
        {"All Firmware Files(*.upd)", "*.upd"}}},
      {"label only", "Text Files (*.txt)", {{"Text Files (*.txt)", ""}}},
      {"no end marks", "A|*.a|B", {{"A", "*.a"}, {"B", ""}}},
      {"empty", "", {}},
      {"only the end", "||", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseFileFilter(c.filter), c.groups) << c.name;
}

// Buttons 15 and 16 are the ones Networks maps; every script ends with press 2 to close the
// dialog.
const DialogTemplate kExport{
    .id = 9600,
    .cx = 150,
    .cy = 60,
    .caption = "Networks",
    .controls =
        {
            {15, Kind::Button, "Export", 5, 5, 40, 14},
            {16, Kind::Button, "Firmware", 50, 5, 40, 14},
            {1, Kind::Button, "OK", 50, 40, 40, 14},
            {2, Kind::Button, "Cancel", 100, 40, 40, 14},
        },
};

class FileDialogTest : public ui_test::UiTest {
 protected:
  // list.txt already exists so that saving as "list" brings up the replace question; V2_01.upd is
  // the firmware file the open scripts pick.
  FileDialogTest() {
    std::ofstream(folder / "list.txt") << "stored\n";
    fs::create_directory(folder / "upd_files");
    std::ofstream(folder / "upd_files/V2_01.upd") << "image\n";
  }

  // A dialog whose Export button runs the save dialog of the network list
  // and whose Firmware button runs the firmware open dialog.
  struct Networks : Dialog {
    explicit Networks(FileDialogTest& test) : Dialog(kExport) {
      // The lambda holds the fixture by reference; it runs only inside DoModal, while the test and
      // its folder still exist.
      MapClicked(15, [this, &test] {
        SaveFileDialog save("txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR,
                            "Text Files (*.txt)", this);
        save.SetTitle("Export");
        save.SetInitialFolder(test.folder.path());
        results.push_back(save.DoModal());
        paths.push_back(save.GetPathName());
        // The three name parts are joined with bars, so saving as export gives
        // "export.txt|txt|export".
        names.push_back(save.GetFileName() + "|" + save.GetFileExt() + "|" + save.GetFileTitle());
      });
      MapClicked(16, [this] {
        OpenFileDialog open("upd", "", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR,
                            "All Firmware Files(*.upd)|*.upd||", this);
        open.SetTitle("Select a Logger Firmware File");
        open.SetInitialFolder(".\\upd_files");
        results.push_back(open.DoModal());
        paths.push_back(open.GetPathName());
      });
    }
    std::vector<int> results;
    std::vector<std::string> paths;
    std::vector<std::string> names;
  };

  // As a member, folder exists before the constructor body runs, so the files made there land in
  // it.
  CurrentTempFolder folder;
};

// Trace: "list" gets the default extension, list.txt exists, the replace question is answered no,
// the dialog asks again, and "export" becomes export.txt; one press gives one IDOK, and the
// unchanged current folder checks OFN_NOCHANGEDIR.
TEST_F(FileDialogTest, Save_AsksBeforeReplacing_AddsTheExtension_AndLeavesTheCurrentFolder) {
  Script(R"(press 15
choose file "list"
answer message box containing "list.txt exists already" with no
choose file "export"
press 2
)");
  const fs::path before = fs::current_path();
  Networks dialog(*this);
  dialog.DoModal();
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_EQ(dialog.results, (std::vector<int>{IDOK}));
  EXPECT_EQ(dialog.paths, (std::vector<std::string>{folder / "export.txt"}));
  EXPECT_EQ(dialog.names, (std::vector<std::string>{"export.txt|txt|export"}));
}

// Answering yes ends the dialog with the existing file; the question's text is not matched here.
TEST_F(FileDialogTest, Save_ReplacingAnsweredYes_TakesTheExistingFile) {
  Script("press 15\nchoose file \"list.txt\"\nanswer message box with yes\npress 2\n");
  Networks dialog(*this);
  dialog.DoModal();
  EXPECT_EQ(dialog.paths, (std::vector<std::string>{folder / "list.txt"}));
}

// With OFN_FILEMUSTEXIST, the missing V9_99.upd brings a message and the dialog asks again; the
// second press is cancelled, which gives IDCANCEL and an empty path.
TEST_F(FileDialogTest, Open_RelativeFolderAndMissingFile_AskAgain_CancelGivesNoPath) {
  Script(R"(press 16
choose file "V9_99"
answer message box containing "V9_99.upd is not there" with ok
choose file "V2_01"
press 16
cancel file dialog
press 2
)");
  Networks dialog(*this);
  dialog.DoModal();
  EXPECT_EQ(dialog.results, (std::vector<int>{IDOK, IDCANCEL}));
  // The backslash folder is taken from the current folder; the path is whole.
  EXPECT_EQ(dialog.paths,
            (std::vector<std::string>{(fs::current_path() / "upd_files/V2_01.upd").string(), ""}));
}

// The chosen path is outside the initial folder, and its .csv extension stands instead of the
// default txt.
TEST_F(FileDialogTest, AbsoluteAnswer_IgnoresTheInitialFolder) {
  TempFolder elsewhere;
  Script("press 15\nchoose file \"" + (elsewhere / "out.csv") + "\"\npress 2\n");
  Networks dialog(*this);
  dialog.DoModal();
  // A name with an extension keeps it.
  EXPECT_EQ(dialog.paths, (std::vector<std::string>{elsewhere / "out.csv"}));
}

// The step after press 15 is press 2, which does not answer a file dialog, so the save dialog is
// cancelled and the error names that step and dumps the dialog: type, title, folder, filter groups
// with the empty pattern shown as [], and default extension.
TEST_F(FileDialogTest, FileDialogThatTheScriptDoesNotAnswer_FailsAndIsCancelled) {
  auto& script = Script("press 15\npress 2\n", true);
  Networks dialog(*this);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.results, (std::vector<int>{IDCANCEL}));
  EXPECT_NE(script.Error().find("a file dialog came, but the next step (line 2: press 2) does not answer it"),
            std::string::npos)
      << script.Error();
  EXPECT_NE(script.Error().find("file dialog (save) \"Export\"\n  folder: " + folder.path() +
                                "\n  filter: Text Files (*.txt) []\n  default extension: txt\n"),
            std::string::npos)
      << script.Error();
}

// Four events are kept: the save answered with list.txt, its replace question, the repeated save
// that was cancelled, and the open answered with V2_01; the open's backslash folder is recorded
// with a slash and its answer as a full path.
TEST_F(FileDialogTest, Transcript_HasEachAnswerWithTitleFilterAndFolder) {
  Script(R"(press 15
choose file "list"
answer message box with no
cancel file dialog
press 16
choose file "V2_01"
press 2
)");
  const std::string log = folder / "transcript.jsonl";
  auto transcript = std::make_unique<Transcript>();
  ASSERT_TRUE(transcript->Open(log, false));
  // InstallTranscript hands back the transcript it replaced, which is put back after the dialog so
  // later tests do not write into this file.
  auto previous = InstallTranscript(std::move(transcript));
  Networks dialog(*this);
  dialog.DoModal();
  InstallTranscript(std::move(previous));
  std::vector<json> events;
  std::ifstream in(log);
  // Events of other kinds, such as shown dialogs, are skipped; only file dialogs and message boxes
  // are compared.
  for (std::string line; std::getline(in, line);) {
    const json event = json::parse(line);
    if (event["event"] == "file_dialog" || event["event"] == "message_box") events.push_back(event);
  }
  ASSERT_EQ(events.size(), 4u);
  json first = {{"event", "file_dialog"},
                {"type", "save"},
                {"title", "Export"},
                {"filter", json::array({json::array({"Text Files (*.txt)", ""})})},
                {"folder", folder.path()},
                {"extension", "txt"},
                {"answer", folder / "list.txt"}};
  EXPECT_EQ(events[0], first);
  EXPECT_EQ(events[1]["event"], "message_box");
  EXPECT_EQ(events[2]["answer"], nullptr);  // cancelled
  EXPECT_EQ(events[3]["type"], "open");
  EXPECT_EQ(events[3]["title"], "Select a Logger Firmware File");
  EXPECT_EQ(events[3]["filter"], json::parse(R"json([["All Firmware Files(*.upd)","*.upd"]])json"));
  EXPECT_EQ(events[3]["folder"], "./upd_files");
  EXPECT_EQ(events[3]["answer"], (fs::current_path() / "upd_files/V2_01.upd").string());
}

}  // namespace
