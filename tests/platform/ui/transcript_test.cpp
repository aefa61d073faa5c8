#include "platform/ui/transcript.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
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
  TranscriptTest()
      : path_(std::filesystem::temp_directory_path() /
              ("ui-transcript-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl")) {}
  ~TranscriptTest() override { std::filesystem::remove(path_); }

  // Installs the script with a transcript into the test's file.
  void ScriptWithTranscript(std::string_view text) {
    Script(text);
    auto transcript = std::make_unique<Transcript>();
    ASSERT_TRUE(transcript->Open(path_.string(), false));
    previous_ = InstallTranscript(std::move(transcript));
  }

  // Every line parsed as JSON (the file is closed first).
  std::vector<json> Lines() {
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
  dialog.MapClicked(1, [&] {
    if (MessageBox(&dialog, "Overwrite the store?\nIt exists.", "Download", MB_YESNO | MB_ICONWARNING) ==
        IDNO) {
      dialog.EndDialog(IDOK);
    }
  });
  const int code = dialog.DoModal();
  ASSERT_EQ(code, IDOK);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);

  const json& shown = lines[0];
  EXPECT_EQ(shown["event"], "dialog");
  EXPECT_EQ(shown["template"], 9300);
  EXPECT_EQ(shown["caption"], "Download");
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
  EXPECT_EQ(lines[0]["controls"][4]["items"], json::parse(R"([["Type","44"]])"));
}

TEST_F(TranscriptTest, ResultLine_CarriesTheExportAndItsValue) {
  ScriptWithTranscript("");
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
