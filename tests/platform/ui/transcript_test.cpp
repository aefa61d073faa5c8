/*
 * Tests the transcript, which writes one JSON object per line to a file as a scripted run goes. A
 * dialog event lists each control's state when a dialog is shown, message_box holds the box and
 * its answer, page lists a page put into a dialog, dialog_end gives the result code, and result
 * lines are written directly. The fixture gives each test its own temp file, installs a Transcript
 * next to the script, and reads the lines back after putting the previous transcript back in
 * place. JsonString, the string escaper, is tested on its own at the end.
 */
#include "platform/ui/transcript.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/tree_view.h"
#include "ui_test_support.h"

namespace {

using namespace ui;
using nlohmann::json;

const DialogTemplate kDownload{
    .id = 9300,
    .cx = 200,
    .cy = 100,
    .caption = "Download",
    .controls =
        {
            {10, Kind::Edit, "", 5, 5, 100, 14},
            {11, Kind::ComboBox, "", 5, 25, 100, 60},
            {12, Kind::CheckBox, "Autocall", 5, 45, 60, 10},
            {13, Kind::Button, "Hidden", 5, 60, 40, 14, style::kHidden},
            {14, Kind::ListView, "", 110, 5, 80, 40},
            {1, Kind::Button, "OK", 100, 80, 40, 14},
            {2, Kind::Button, "Cancel", 150, 80, 40, 14},
        },
};

class TranscriptTest : public ui_test::UiTest {
 protected:
  // The process id and the test name in the file name keep separate runs and tests from sharing a
  // file.
  TranscriptTest()
      : path_(std::filesystem::temp_directory_path() /
              ("ui-transcript-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl")) {}
  // The file is removed after each test, whether or not the test read it.
  ~TranscriptTest() override { std::filesystem::remove(path_); }

  // Installs the script with a transcript into the test's file.
  void ScriptWithTranscript(std::string_view text) {
    Script(text);
    auto transcript = std::make_unique<Transcript>();
    ASSERT_TRUE(transcript->Open(path_.string(), false));
    // The transcript that was installed before is kept so that Lines can put it back.
    previous_ = InstallTranscript(std::move(transcript));
  }

  // Every line parsed as JSON (the file is closed first).
  std::vector<json> Lines() {
    // Moves previous_ out, so Lines is meant to be called once per test.
    InstallTranscript(std::move(previous_));
    std::vector<json> out;
    std::ifstream in(path_);
    std::string line;
    while (std::getline(in, line)) {
      out.push_back(json::parse(line));  // throws, failing the test, on a bad line
    }
    return out;
  }

  std::filesystem::path path_;
  std::unique_ptr<Transcript> previous_;
};

TEST_F(TranscriptTest, DialogMessageBoxAndEnd_AreJsonLinesWithTheFixedFields) {
  ScriptWithTranscript(
      "set edit 10 to \"Caf\xc3\xa9 \\\"A\\\"\"\n"
      "check 12\n"
      "press 1\n"
      "answer message box containing \"store\" with no\n");
  Dialog dialog(kDownload);
  // Only a "no" answer ends the dialog.
  dialog.MapClicked(1, [&] {
    if (MessageBox(&dialog, "Overwrite the store?\nIt exists.", "Download", MB_YESNO | MB_ICONWARNING) ==
        IDNO) {
      dialog.EndDialog(IDOK);
    }
  });
  const int code = dialog.DoModal();
  ASSERT_EQ(code, IDOK);
  const auto lines = Lines();
  // Exactly three lines: the dialog shown, the box and the end; the edit, check and press steps
  // add none.
  ASSERT_EQ(lines.size(), 3u);

  const json& shown = lines[0];
  EXPECT_EQ(shown["event"], "dialog");
  EXPECT_EQ(shown["template"], 9300);
  EXPECT_EQ(shown["caption"], "Download");
  // One entry per template control, in template order, so index 2 is checkbox 12 and index 3 is
  // the hidden button 13.
  ASSERT_EQ(shown["controls"].size(), kDownload.controls.size());
  const json& edit = shown["controls"][0];
  EXPECT_EQ(edit["id"], 10);
  EXPECT_EQ(edit["kind"], "edit");
  EXPECT_EQ(edit["text"], "");
  EXPECT_EQ(edit["enabled"], true);
  EXPECT_EQ(edit["visible"], true);
  // Every control has every field.
  for (const json& c : shown["controls"]) {
    for (const char* field : {"id", "kind", "text", "enabled", "visible", "checked", "items", "selected"}) {
      EXPECT_TRUE(c.contains(field)) << c.dump() << " lacks " << field;
    }
  }
  // Fields that do not apply to a control still appear, with neutral values: false, an empty
  // array, or -1.
  EXPECT_EQ(edit["checked"], false);
  EXPECT_EQ(edit["items"], json::array());
  EXPECT_EQ(edit["selected"], -1);
  EXPECT_EQ(shown["controls"][2]["checked"], false);
  EXPECT_EQ(shown["controls"][3]["visible"], false);
  EXPECT_TRUE(shown["controls"][1]["items"].is_array());
  EXPECT_EQ(shown["controls"][1]["selected"], -1);

  const json& box = lines[1];
  EXPECT_EQ(box["event"], "message_box");
  EXPECT_EQ(box["text"], "Overwrite the store?\nIt exists.");
  EXPECT_EQ(box["caption"], "Download");
  EXPECT_EQ(box["icon"], "warning");
  EXPECT_EQ(box["buttons"], "yesno");
  EXPECT_EQ(box["answer"], "no");

  const json& end = lines[2];
  EXPECT_EQ(end["event"], "dialog_end");
  EXPECT_EQ(end["template"], 9300);
  EXPECT_EQ(end["code"], IDOK);
  // dialog_end holds the state after the steps, with the script's escaped quotes read as plain
  // quotes.
  EXPECT_EQ(end["controls"][0]["text"], "Caf\xc3\xa9 \"A\"");
  EXPECT_EQ(end["controls"][2]["checked"], true);
}

TEST_F(TranscriptTest, ListViewItems_AreRowsOfCells) {
  ScriptWithTranscript("press 2");
  class Rows : public Dialog {
   public:
    Rows() : Dialog(kDownload) {}
    bool OnInitDialog() override {
      auto* list = Item<ListView>(14);
      list->InsertColumn(0, "Name");
      list->InsertColumn(1, "Value");
      list->SetItemText(list->InsertItem(0, "Type"), 1, "44");
      return true;
    }
  } rows;
  rows.DoModal();
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["code"], IDCANCEL);
  // controls[4] is list 14; each row is an array of its cell texts.
  EXPECT_EQ(lines[0]["controls"][4]["items"], json::parse(R"([["Type","44"]])"));
}

const DialogTemplate kStates{
    .id = 9310,
    .cx = 250,
    .cy = 150,
    .caption = "States",
    .controls =
        {
            {40, Kind::Edit, "", 5, 5, 60, 14, style::kReadOnly},
            {41, Kind::CheckBox, "Mixed", 5, 25, 60, 10},
            {42, Kind::ListView, "", 70, 5, 100, 40},
            {43, Kind::TreeView, "", 70, 50, 100, 40},
            {44, Kind::Progress, "", 5, 95, 100, 10},
            {45, Kind::Spin, "", 110, 95, 10, 14},
            {46, Kind::Edit, "", 5, 40, 60, 14},
            {1, Kind::Button, "OK", 150, 130, 40, 14, style::kDefault},
            {2, Kind::Button, "Cancel", 200, 130, 40, 14},
        },
};

class StatesDialog : public Dialog {
 public:
  StatesDialog() : Dialog(kStates) {}

 protected:
  bool OnInitDialog() override {
    // The indeterminate state is set on checkbox 41 to show it separately from "checked".
    Item<Button>(41)->SetCheck(BST_INDETERMINATE);
    auto* list = Item<ListView>(42);
    list->SetExtendedStyle(LVS_EX_CHECKBOXES);
    list->InsertColumn(0, "Option");
    list->InsertColumn(1, "Value");
    list->SetItemData(list->InsertItem(0, "Clock"), 4);
    list->SetItemData(list->InsertItem(1, "Alarms"), -2);
    // Ticks row 1, "Alarms", which shows up as ["checked"] in item_states.
    list->SetCheck(1);
    auto* tree = Item<TreeView>(43);
    const TreeItem logger = tree->InsertItem("Logger");
    tree->SetItemState(logger, TVIS_BOLD, TVIS_BOLD);
    const TreeItem general = tree->InsertItem("General", -1, -1, logger);
    tree->SetItemData(general, 7);
    const TreeItem record = tree->InsertItem("Record", -1, -1, logger);
    tree->InsertItem("Channel 1", -1, -1, record);  // inside a collapsed item
    tree->Expand(logger, TVE_EXPAND);
    // The drop target is reported as "drop_highlighted" on Record.
    tree->SelectDropTarget(record);
    auto* bar = Item<ProgressBar>(44);
    bar->SetRange32(0, 400);
    bar->SetPos(150);
    auto* spin = Item<SpinButton>(45);
    spin->SetRange32(1, 32);
    spin->SetPos32(12);
    GetDlgItem(46)->SetFocus();
    return false;  // the focus was set here
  }
};

TEST_F(TranscriptTest, ControlStates_ReadOnlyDefaultFocusItemsAndPositions) {
  ScriptWithTranscript("press 2");
  StatesDialog dialog;
  dialog.DoModal();
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  std::map<int, json> byId;
  for (const json& c : lines[0]["controls"]) byId[c["id"].get<int>()] = c;
  for (const auto& [id, c] : byId) {
    // The fields added for states appear on every control, in the same way as the basic fields.
    for (const char* field : {"read_only", "default", "focused", "indeterminate", "page", "data",
                              "item_states", "columns", "position", "range"}) {
      EXPECT_TRUE(c.contains(field)) << c.dump() << " lacks " << field;
    }
  }
  EXPECT_EQ(byId[40]["read_only"], true);
  EXPECT_EQ(byId[46]["read_only"], false);
  EXPECT_EQ(byId[46]["focused"], true);
  EXPECT_EQ(byId[40]["focused"], false);
  EXPECT_EQ(byId[1]["default"], true);
  EXPECT_EQ(byId[2]["default"], false);
  // An indeterminate box is not "checked"; it has its own state.
  EXPECT_EQ(byId[41]["checked"], false);
  EXPECT_EQ(byId[41]["indeterminate"], true);
  EXPECT_EQ(byId[42]["columns"], json::parse(R"(["Option","Value"])"));
  // Rows with no second cell text give "" for that column.
  EXPECT_EQ(byId[42]["items"], json::parse(R"([["Clock",""],["Alarms",""]])"));
  EXPECT_EQ(byId[42]["data"], json::parse("[4,-2]"));
  EXPECT_EQ(byId[42]["item_states"], json::parse(R"([[],["checked"]])"));
  // Collapsed children are not listed.
  EXPECT_EQ(byId[43]["items"], json::parse(R"(["Logger","  General","  Record"])"));
  // Tree items without data report 0.
  EXPECT_EQ(byId[43]["data"], json::parse("[0,7,0]"));
  // Logger is bold and expanded; Record, which stays collapsed, is only drop-highlighted.
  EXPECT_EQ(byId[43]["item_states"], json::parse(R"([["bold","expanded"],[],["drop_highlighted"]])"));
  EXPECT_EQ(byId[44]["position"], 150);
  EXPECT_EQ(byId[44]["range"], json::parse("[0,400]"));
  EXPECT_EQ(byId[45]["position"], 12);
  EXPECT_EQ(byId[45]["range"], json::parse("[1,32]"));
  // A control with no range gives an empty array, and a control on no page gives page 0.
  EXPECT_EQ(byId[40]["range"], json::array());
  EXPECT_EQ(byId[40]["page"], 0);
  EXPECT_EQ(lines[0]["pages"], json::array());
}

// A toy wizard: a frame with Previous, Next (the default) and Cancel, and
// one page per step put into the frame; it can run some steps by itself
// when it opens.
const DialogTemplate kFrame{
    .id = 9320,
    .cx = 200,
    .cy = 120,
    .caption = "Wizard",
    .controls =
        {
            {7193, Kind::Button, "< Previous", 40, 100, 40, 14},
            {1, Kind::Button, "Next >", 90, 100, 40, 14, style::kDefault},
            {2, Kind::Button, "Cancel", 140, 100, 40, 14},
        },
};

// Three pages in wizard order. The Identity page upper-cases its input, and the last page holds
// only a label.
const DialogTemplate kStepPages[] = {
    {.id = 9321,
     .cx = 150,
     .cy = 60,
     .caption = "Type",
     .style = style::kChild,
     .controls = {{40, Kind::Edit, "", 5, 5, 60, 14}}},
    {.id = 9322,
     .cx = 150,
     .cy = 60,
     .caption = "Identity",
     .style = style::kChild,
     .controls = {{40, Kind::Edit, "", 5, 5, 60, 14, style::kUpperCase}}},
    {.id = 9323,
     .cx = 150,
     .cy = 60,
     .caption = "Finished",
     .style = style::kChild,
     .controls = {{41, Kind::Static, "Done.", 5, 5, 60, 8}}},
};

class ToyWizard : public Dialog {
 public:
  explicit ToyWizard(int openTo) : Dialog(kFrame), openTo_(openTo) {}

 protected:
  bool OnInitDialog() override {
    MapClicked(7193, [this] {
      if (step_ > 0) ShowStep(step_ - 1);
    });
    ShowStep(0);
    while (step_ < openTo_) ShowStep(step_ + 1);
    return true;
  }
  // Next and Enter.
  void OnOK() override {
    // On the last page, Next and Enter do nothing.
    if (step_ + 1 < 3) ShowStep(step_ + 1);
  }

 private:
  // The old page is destroyed and handed to DeleteLater rather than deleted here. The new page is
  // then created as a child of the frame and shown.
  void ShowStep(int step) {
    if (page_) {
      page_->DestroyWindow();
      DeleteLater(std::move(page_));
    }
    step_ = step;
    page_ = std::make_unique<Dialog>(kStepPages[step], this);
    page_->Create();
    page_->ShowWindow(SW_SHOW);
  }
  int openTo_;
  // -1 until the ShowStep(0) call in init.
  int step_ = -1;
  // Owns the one page that is shown at a time.
  std::unique_ptr<Dialog> page_;
};

TEST_F(TranscriptTest, WizardRun_ListsItsPagesInOrder) {
  // Trace: after 9322, Enter goes to 9323 "Finished". Previous goes back to 9322, and Enter with
  // the focus on Previous goes to 9321. The edit is typed and Enter goes to 9322, then Escape
  // cancels.
  ScriptWithTranscript(R"(when dialog 9322 is shown
set edit 40 to "ab c"
press enter
when dialog "Finished" is shown
press 7193
press enter
set edit 40 to "x"
press enter
press escape
)");
  ToyWizard wizard(1);  // opens by itself through the first step to the second
  EXPECT_EQ(wizard.DoModal(), IDCANCEL);
  const auto lines = Lines();
  std::vector<std::string> road;
  for (const json& line : lines) {
    road.push_back(line["event"].get<std::string>() + " " + std::to_string(line["template"].get<int>()));
    if (line["event"] == "page") {
      EXPECT_EQ(line["dialog"], 9320) << line.dump();
    }
  }
  // Enter is Next while the focus is in a page; with the focus left on
  // Previous after its click, Enter presses Previous, as on the platform.
  EXPECT_EQ(road, (std::vector<std::string>{"dialog 9320", "page 9321", "page 9322", "page 9323", "page 9322",
                                            "page 9321", "page 9322", "dialog_end 9320"}));
  // The dialog shows the page it opened on; each page event its own controls.
  EXPECT_EQ(lines[0]["pages"], json::parse(R"([{"template":9322,"caption":"Identity"}])"));
  // The dialog event also lists the shown page's edit, last, tagged with its page.
  EXPECT_EQ(lines[0]["controls"].back()["page"], 9322);
  EXPECT_EQ(lines[2]["caption"], "Identity");
  ASSERT_EQ(lines[2]["controls"].size(), 1u);
  EXPECT_EQ(lines[2]["controls"][0]["page"], 9322);
  // Each page event lists that page's own controls; the Finished page has only its label.
  EXPECT_EQ(lines[3]["controls"][0]["text"], "Done.");
}

TEST_F(TranscriptTest, ResultLine_CarriesTheExportAndItsValue) {
  ScriptWithTranscript("");
  // WriteResult takes an int or a string; each call writes one result line with the export name
  // and its value.
  CurrentTranscript()->WriteResult("BrelvinorWizardDownload", -1);
  CurrentTranscript()->WriteResult("BrelvinorDLLGetVersion", "4.84.1");
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], json::parse(R"({"event":"result","export":"BrelvinorWizardDownload","value":-1})"));
  EXPECT_EQ(lines[1]["value"], "4.84.1");
}

struct EscapeCase {
  std::string text;
  std::string json;
};

TEST(JsonStringTest, TextsBecomeValidJson) {
  const EscapeCase cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"tab\tline\r\n", "\"tab\\tline\\r\\n\""},
      {std::string("nul\x01", 4), "\"nul\\u0001\""},
      {"\xc2\xb0"
       "C",
       "\"\xc2\xb0"
       "C\""},  // UTF-8 passes through
      {"\xb0"
       "C",
       "\"\\u00b0C\""},  // a Latin-1 byte is escaped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonString(c.text), c.json);
    EXPECT_NO_THROW(json::parse(JsonString(c.text)));
  }
}

}  // namespace
