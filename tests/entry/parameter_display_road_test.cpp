// The parameter-display exports end to end through brelvinor-host: the
// dispatcher opens the type's sheet, the script works it, and the transcript
// and the site's files say what happened.
#include <gtest/gtest.h>
#include <utime.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "common/logger_type_table.h"
#include "common/parameter_image.h"
#include "common/system_settings.h"
#include "entry_test_support.h"
#include "host_run.h"
#include "params/model/block184_view.h"
#include "params/model/block224_view.h"
#include "params/model/block224_view71.h"
#include "params/model/block384_view.h"
#include "params/model/block426_ext_view.h"
#include "params/model/block426_view.h"
#include "params/model/block512_view.h"
#include "params/model/block74_view.h"
#include "params/model/prv_control_view.h"
#include "platform/files.h"
#include "store/location_folders.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/record_store.h"
#include "support/temp_folder.h"

namespace {

namespace files = platform::files;
namespace cb = container_bytes;
using entry_test::ListedWord;
using entry_test::ReadTranscript;
using entry_test::RunHost;
using nlohmann::json;

// Runs brelvinor-host as a child process against a temporary data folder and checks what its
// parameter-display exports did. The constructor seeds host data with two location keys and looks
// up their folders. WriteImage, or a test's own code, writes a ParameterImage to disk. Run hands
// the host a script and a transcript path and returns the transcript's JSON events. Road and
// StatusLinesAtEnd reduce those events to the dialog path and the status tree, and the tests also
// read the records that Save left in the logger's R__12_34.HHH file.
class DisplayRoad : public ::testing::Test {
 protected:
  // Both lookups must return 0: sheetFolder_ later locates the saved records, and siteFolder_
  // receives the header files of the last-known tests.
  DisplayRoad() {
    data_ = tmp_.Path("data");
    // The sheets' logger (1234 in the 74-byte block's id form) and the
    // location of the last-known export.
    entry_test::PrepareHostData(settings_, data_, {"__12_34", "0001002"});
    EXPECT_EQ(FindLocationFolder("__12", "_34", sheetFolder_), 0);
    EXPECT_EQ(FindLocationFolder("0001", "002", siteFolder_), 0);
  }
  // settings_ was handed to PrepareHostData and ends with the fixture, so the settings set through
  // SetSystemSettings go back to none before the next test runs.
  ~DisplayRoad() override { SetSystemSettings(nullptr); }

  // A working image whose 74-byte block belongs to logger 1234.
  std::string WriteImage(int firmware = 0x23) {
    ParameterImage image;
    // Clearing first leaves every byte apart from the logger number and firmware in the cleared
    // state, so each test starts from the same image.
    image.Clear();
    CBlock74View(image.blockArea).SetLoggerNumber("__12", "_34");
    // The firmware byte shows in the caption as a version: the default 0x23 yields " v2.3", just
    // as 0x31, 0x11 and 0x22 yield " v3.1", " v1.1" and " v2.2" in the header-file tests.
    image.blockArea[block74::kFirmware] = static_cast<std::uint8_t>(firmware);
    const std::string path = tmp_.Path("image.bin");
    // The whole ParameterImage is written raw, sizeof image bytes, to one fixed path, so a second
    // call in the same test replaces the first image.
    EXPECT_TRUE(files::WriteFileAtomic(path, &image, sizeof image));
    return path;
  }

  // Writes the script and runs the host with XDG_DATA_HOME pointed into the temp folder and the
  // given export command. It then copies the exit status into status and returns the transcript's
  // events; a nonzero exit fails the test and prints the host's output.
  std::vector<json> Run(const std::string& script, const std::string& command, int& status) {
    const std::string scriptPath = tmp_.Path("script.txt");
    EXPECT_TRUE(files::WriteFileAtomic(scriptPath, script));
    const std::string transcript = tmp_.Path("t.jsonl");
    // Deleting the old transcript keeps a second Run in one test, as in the header-file and
    // missing-key tests, from reading the first run's events if the host writes none.
    files::DeleteFile(transcript);
    const auto run = RunHost("XDG_DATA_HOME=" + tmp_.Path("xdg"),
                             "--data " + data_ + " --script " + scriptPath + " --transcript " + transcript + " " +
                                 command);
    status = run.status;
    EXPECT_EQ(run.status, 0) << run.out;
    return ReadTranscript(transcript);
  }

  // "dialog 7007", "box <text>", "result 1", ...
  static std::vector<std::string> Road(const std::vector<json>& events) {
    std::vector<std::string> road;
    // Only dialog openings, message boxes and the final result are kept, and dialog_end and other
    // events are dropped, so a road such as {"dialog 7007", "result 1"} ignores everything the
    // script did inside the sheet.
    for (const json& e : events) {
      if (e["event"] == "dialog") road.push_back("dialog " + std::to_string(e["template"].get<int>()));
      if (e["event"] == "message_box") road.push_back("box " + e["text"].get<std::string>());
      if (e["event"] == "result") road.push_back("result " + std::to_string(e["value"].get<int>()));
    }
    return road;
  }
  // The status tree (7029) as the user saw it when the sheet closed.
  static std::vector<std::string> StatusLinesAtEnd(const std::vector<json>& events) {
    std::vector<std::string> lines;
    for (const json& e : events) {
      // Each dialog_end overwrites the lines taken so far, so the last sheet to close wins; with
      // no dialog_end, or no control 7029, the list stays empty.
      if (e["event"] != "dialog_end") continue;
      for (const json& control : e["controls"])
        if (control["id"] == 7029) lines = control["items"].get<std::vector<std::string>>();
    }
    return lines;
  }
  // Returns a pointer into dialog, valid only while that event object lives, or nullptr when no
  // control has the id.
  static const json* Control(const json& dialog, int id) {
    for (const json& c : dialog["controls"])
      if (c["id"] == id) return &c;
    return nullptr;
  }

  // Temporary folder holding the image, script, transcript and host data.
  CurrentTempFolder tmp_;
  // Host data folder, passed as --data.
  std::string data_;
  // Folder of logger 1234's location, which holds R__12_34.HHH after Save.
  std::string sheetFolder_;
  // Folder of location key 0001002, where the last-known tests put their header files.
  std::string siteFolder_;
  CSystemSettings settings_;
};

// One edit case: the combo data chosen on the recording page, the record id Save must write, and
// the expected payload bytes 10 to 12.
struct EditRoadCase {
  const char* name;
  int type;
  int rateData;
  int record;
  std::vector<int> bytes10To12;
};

class EditRoad : public DisplayRoad, public ::testing::WithParamInterface<EditRoadCase> {};

// Opens the type's sheet, picks the rate by combo data, presses 7003 to save and 2 to close;
// exactly one 74-byte record must be written, holding the case's bytes.
TEST_P(EditRoad, EditSaveCancel_WritesTheTypesRecord) {
  const EditRoadCase& c = GetParam();
  const std::string image = WriteImage();
  int status = 0;
  const auto events = Run("when dialog 7007 is shown\n"
                          "choose tree item 7255 by text \"" + ListedWord(1091) + "\"\n"
                          "select combo 7083 by data " + std::to_string(c.rateData) + "\n"
                          "press 7003\n"
                          "press 2\n",
                          "BrelvinorDisplayParams --type " + std::to_string(c.type) + " --image " + image +
                              " --option-a 1 --upload 0 --load-save 1",
                          status);
  // Closing with button 2 after a save still ends with result 1.
  EXPECT_EQ(Road(events), (std::vector<std::string>{"dialog 7007", "result 1"}));
  const auto records = cb::Records(sheetFolder_ + "/R__12_34.HHH");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, c.record);
  ASSERT_EQ(records[0].payload.size(), 74u);
  EXPECT_EQ((std::vector<int>{records[0].payload[10], records[0].payload[11], records[0].payload[12]}),
            c.bytes10To12);
  // The title carries the firmware with the status page asked for.
  EXPECT_NE(events.front()["caption"].get<std::string>().find(" v2.3"), std::string::npos);
}

// Each case's name becomes the test suffix, as in
// Host/EditRoad.EditSaveCancel_WritesTheTypesRecord/Type57.
INSTANTIATE_TEST_SUITE_P(
    Host, EditRoad,
    // Type 57: one interval for the logger, 0 h 1 min 0 s at bytes 12, 11, 10.
    // Type 48: rate 20 per second, 1000 / 20 in word 10 and the rate flag in byte 12.
    ::testing::Values(EditRoadCase{"Type57", 57, 60, 57, {0, 1, 0}}, EditRoadCase{"Type48", 48, 20, 48, {50, 0, 0x80}}),
    [](const ::testing::TestParamInfo<EditRoadCase>& p) { return std::string(p.param.name); });

// The sheets of the four-channel 426-byte loggers: a name typed on the
// General page is saved in record 56, and the Status page decodes the block.
struct Block426RoadCase {
  const char* name;
  int type;
  // Record ids in the order Save writes them; types 12 and 60 add 254 after 56.
  std::vector<int> records;
  // When true, the expected status tree gains the ListedWord(354) section.
  bool secondSet;
};

class Block426Road : public DisplayRoad, public ::testing::WithParamInterface<Block426RoadCase> {};

TEST_P(Block426Road, EditSaveAndStatusLines) {
  const Block426RoadCase& c = GetParam();
  ParameterImage image;
  image.Clear();
  // SetDefaults stamps logger 1234 along with the block's defaults, so the saved record lands in
  // the same R__12_34.HHH as in the other tests.
  CBlock426ExtView(image.blockArea).SetDefaults("__12", "_34");
  const std::uint8_t digits[] = {0, 2, 3, 5};
  // The four firmware digits 0, 2, 3, 5 appear in the title as "v2.35".
  std::memcpy(image.blockArea + block426::kFirmwareDigits, digits, sizeof digits);
  const std::string path = tmp_.Path("image.bin");
  ASSERT_TRUE(files::WriteFileAtomic(path, &image, sizeof image));
  int status = 0;
  const auto events = Run("when dialog 7007 is shown\n"
                          "set edit 7016 to \"PUMP HOUSE\"\n"
                          "choose tree item 7255 by text \"" + ListedWord(162) + "\"\n"
                          "press 7003\n"
                          "press 2\n",
                          "BrelvinorDisplayParams --type " + std::to_string(c.type) + " --image " + path +
                              " --option-a 1 --upload 0 --load-save 1",
                          status);
  ASSERT_FALSE(events.empty());
  // The expected caption is the type's name from the logger type table followed by " - v2.35"; the
  // status tree's root line must equal it too.
  const std::string title = ListedWord(FindLoggerType(c.type).nameText) + " - v2.35";
  EXPECT_EQ(events.front()["caption"], title);
  const auto records = cb::Records(sheetFolder_ + "/R__12_34.HHH");
  std::vector<int> ids;
  for (const auto& record : records) ids.push_back(record.id);
  EXPECT_EQ(ids, c.records);
  ASSERT_FALSE(records.empty());
  ASSERT_EQ(records[0].payload.size(), static_cast<std::size_t>(block426::kSize));
  // The 16-byte name field is space padded: "PUMP HOUSE" is 10 characters, so six spaces follow
  // it.
  EXPECT_EQ(std::string(records[0].payload.begin() + block426::kName,
                        records[0].payload.begin() + block426::kName + 16),
            "PUMP HOUSE      ");
  const std::vector<std::string> lines = StatusLinesAtEnd(events);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), title);
  // The root is expanded: the identity section and one section per record set.
  std::vector<std::string> sections = {title, "  " + ListedWord(355), "  " + ListedWord(353)};
  if (c.secondSet) sections.push_back("  " + ListedWord(354));
  EXPECT_EQ(lines, sections);
}

// Types 12 and 60 save records 56 and 254 and show a second record set; types 63 and 69 save only
// record 56.
INSTANTIATE_TEST_SUITE_P(Host, Block426Road,
                         ::testing::Values(Block426RoadCase{"Type12", 12, {56, 254}, true},
                                           Block426RoadCase{"Type60", 60, {56, 254}, true},
                                           Block426RoadCase{"Type63", 63, {56}, false},
                                           Block426RoadCase{"Type69", 69, {56}, false}),
                         [](const ::testing::TestParamInfo<Block426RoadCase>& p) { return std::string(p.param.name); });

// The sheets of types 10/61/62 and 71: an edit saved into the type's
// record, and the Status page's sections as the sheet closed.
struct Block384And71RoadCase {
  const char* name;
  int type;
  int record;
  // Payload size of that record, which differs between the 384-byte block and type 71's 224-byte
  // block.
  std::size_t size;
};

class Block384And71Road : public DisplayRoad, public ::testing::WithParamInterface<Block384And71RoadCase> {};

TEST_P(Block384And71Road, EditSaveAndStatusSections) {
  const Block384And71RoadCase& c = GetParam();
  // Type 71 uses the 224-byte type-71 block and edits the sample rate; every other case uses the
  // 384-byte block and edits the name.
  const bool is71 = c.type == 71;
  ParameterImage image;
  image.Clear();
  const std::uint8_t digits[] = {0, 2, 3, 5};
  if (is71) {
    CBlock224View71(image.blockArea).SetDefaults("__12", "_34");
    std::memcpy(image.blockArea + block224_71::kFirmwareDigits, digits, sizeof digits);
  } else {
    CBlock384View(image.blockArea).SetDefaults("__12", "_34");
    // The 384-byte block keeps its firmware digits at offset 220, which gives the same " - v2.35"
    // title.
    std::memcpy(image.blockArea + 220, digits, sizeof digits);
    image.blockArea[257] = 2;  // two configured channels
    image.blockArea[289] = 0;
  }
  const std::string path = tmp_.Path("image.bin");
  ASSERT_TRUE(files::WriteFileAtomic(path, &image, sizeof image));
  // Type 71 has no name: its edit is the sample rate on the recording set-up.
  const std::string edit = is71 ? "choose tree item 7255 by text \"" + ListedWord(1091) + "\"\nselect combo 7083 by data 5\n"
                                : "set edit 7016 to \"PUMP HOUSE\"\n";
  int status = 0;
  const auto events = Run("when dialog 7007 is shown\n" + edit + "choose tree item 7255 by text \"" + ListedWord(162) +
                              "\"\npress 7003\npress 2\n",
                          "BrelvinorDisplayParams --type " + std::to_string(c.type) + " --image " + path +
                              " --option-a 1 --upload 1 --load-save 1",
                          status);
  EXPECT_EQ(Road(events), (std::vector<std::string>{"dialog 7007", "result 1"}));
  ASSERT_FALSE(events.empty());
  const std::string title = ListedWord(FindLoggerType(c.type).nameText) + " - v2.35";
  EXPECT_EQ(events.front()["caption"], title);
  const auto records = cb::Records(sheetFolder_ + "/R__12_34.HHH");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, c.record);
  ASSERT_EQ(records[0].payload.size(), c.size);
  if (is71) {
    // The combo data 5 chosen in the script is stored as the sample-rate byte.
    EXPECT_EQ(records[0].payload[block224_71::kSampleRate], 5);
  } else {
    EXPECT_EQ(std::string(records[0].payload.begin() + block384::kName, records[0].payload.begin() + block384::kName + 16),
              "PUMP HOUSE      ");
  }
  const std::vector<std::string> lines = StatusLinesAtEnd(events);
  // With byte 257 set to 2, the expected tree ends in two ListedWord(386) lines numbered 01 and
  // 02; type 71 shows only the identity section and one record set.
  const std::vector<std::string> sections =
      is71 ? std::vector<std::string>{title, "  " + ListedWord(355), "  " + ListedWord(353)}
           : std::vector<std::string>{title, "  " + ListedWord(355), "  " + ListedWord(187), "  " + ListedWord(179),
                                      "  " + ListedWord(386) + " 01", "  " + ListedWord(386) + " 02"};
  EXPECT_EQ(lines, sections);
}

// Types 10 and 61 both save record 61 at block384::kSize; type 71 saves record 71 at
// block224_71::kSize.
INSTANTIATE_TEST_SUITE_P(Host, Block384And71Road,
                         ::testing::Values(Block384And71RoadCase{"Type10", 10, 61, block384::kSize},
                                           Block384And71RoadCase{"Type61", 61, 61, block384::kSize},
                                           Block384And71RoadCase{"Type71", 71, 71, block224_71::kSize}),
                         [](const ::testing::TestParamInfo<Block384And71RoadCase>& p) {
                           return std::string(p.param.name);
                         });

struct FlowRoadCase {
  const char* name;
  int type;
  std::vector<int> records;  // written by Save, in order
};

class FlowControlRoad : public DisplayRoad, public ::testing::WithParamInterface<FlowRoadCase> {};

// The flow-control and PRV sheets open from the export and Save writes their
// records under the shown logger.
TEST_P(FlowControlRoad, OpensTheSheetAndSavesItsRecords) {
  const FlowRoadCase& c = GetParam();
  ParameterImage image;
  image.Clear();
  // Types 81 and 84 only get logger 1234 stamped, through both the PRV control view and the 426
  // extended view of the same block area; the other types take the 512-byte block's defaults.
  if (c.type == 81 || c.type == 84) {
    CPRVControlView(image.blockArea).SetLoggerId("__12", "_34");
    CBlock426ExtView(image.blockArea).SetLoggerId("__12", "_34");
  } else {
    // The defaults hold factors the calibration page accepts on Save.
    CBlock512View(image.blockArea).SetDefaults("__12", "_34");
  }
  const std::string path = tmp_.Path("image.bin");
  ASSERT_TRUE(files::WriteFileAtomic(path, &image, sizeof image));
  int status = 0;
  // There is no edit: the script only saves and closes, so the records come from the block as
  // written.
  const auto events = Run("when dialog 7007 is shown\npress 7003\npress 2\n",
                          "BrelvinorDisplayParams --type " + std::to_string(c.type) + " --image " + path +
                              " --option-a 1 --upload 1 --load-save 1",
                          status);
  EXPECT_EQ(Road(events), (std::vector<std::string>{"dialog 7007", "result 1"}));
  std::vector<int> ids;
  for (const auto& record : cb::Records(sheetFolder_ + "/R__12_34.HHH")) ids.push_back(record.id);
  // Ids are compared in file order, so the order in which Save writes them matters.
  EXPECT_EQ(ids, c.records);
}

// Types 75 and 77 write their own id and then the one below it; types 79 and 83 share record 78;
// types 81 and 84 write 80, 56 and 254.
INSTANTIATE_TEST_SUITE_P(
    Host, FlowControlRoad,
    ::testing::Values(FlowRoadCase{"Type75", 75, {75, 74}}, FlowRoadCase{"Type77", 77, {77, 76}},
                      FlowRoadCase{"Type79", 79, {78}}, FlowRoadCase{"Type83", 83, {78}},
                      FlowRoadCase{"Type81", 81, {80, 56, 254}}, FlowRoadCase{"Type84", 84, {80, 56, 254}}),
    [](const ::testing::TestParamInfo<FlowRoadCase>& p) { return std::string(p.param.name); });

// Type 144's sheet hides buttons 1, 7002 and 7003, shows only 2, and still ends with result 1.
TEST_F(DisplayRoad, Type144_ShowsNoButtonButCancel) {
  const std::string image = WriteImage();
  int status = 0;
  const auto events = Run("when dialog 7007 is shown\npress 2\n",
                          "BrelvinorDisplayParams --type 144 --image " + image +
                              " --option-a 1 --upload 1 --load-save 1",
                          status);
  ASSERT_FALSE(events.empty());
  for (int id : {1, 7002, 7003}) {
    // Checked on the first event, which is the dialog as it was shown.
    const json* control = Control(events.front(), id);
    // A missing control stops the test and names its id.
    ASSERT_NE(control, nullptr) << id;
    EXPECT_FALSE((*control)["visible"].get<bool>()) << id;
  }
  EXPECT_TRUE((*Control(events.front(), 2))["visible"].get<bool>());
  EXPECT_EQ(events.back()["value"], 1);
}

// box is the expected message text; caption is checked against the box's caption.
struct UnknownTypeCase {
  const char* name;
  int type;
  std::string box;
  // An empty caption means the expected caption is the type's name from the type table.
  std::string caption;
};

class DispatchRoad : public DisplayRoad, public ::testing::WithParamInterface<UnknownTypeCase> {};

// For a type without a sheet, the host shows one box and returns 0, so the transcript holds
// exactly those two events.
TEST_P(DispatchRoad, TypesWithoutASheetSayWhichAndGiveZero) {
  const UnknownTypeCase& c = GetParam();
  const std::string image = WriteImage();
  int status = 0;
  // Only the type and the image are passed, with none of the option flags the sheet tests use.
  const auto events = Run("answer message box with ok\n",
                          "BrelvinorDisplayParams --type " + std::to_string(c.type) + " --image " + image, status);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["text"], c.box);
  // An unknown type's box is captioned with its name from the type table.
  EXPECT_EQ(events[0]["caption"], c.caption.empty() ? ListedWord(FindLoggerType(c.type).nameText) : c.caption);
  EXPECT_EQ(events[1]["value"], 0);
}

// Types 0, 7 and 255 all give the ListedWord(1222) box captioned with their table name.
INSTANTIATE_TEST_SUITE_P(
    Host, DispatchRoad,
    ::testing::Values(UnknownTypeCase{"Type0Unknown", 0, ListedWord(1222), ""},
                      UnknownTypeCase{"Type7Unknown", 7, ListedWord(1222), ""},
                      UnknownTypeCase{"Type255Unknown", 255, ListedWord(1222), ""}),
    [](const ::testing::TestParamInfo<UnknownTypeCase>& p) { return std::string(p.param.name); });

// --- the data-header exports -------------------------------------------------------------

// A data-header file holding a type-1 block with the given firmware byte.
cb::Bytes HeaderFile(int firmware) {
  // A 74-byte zeroed block with only the firmware byte set.
  cb::Bytes block(74, 0);
  block[block74::kFirmware] = static_cast<std::uint8_t>(firmware);
  // The block is wrapped as a single record in a container; its firmware byte sets the caption's
  // version, so 0x31 shows as " v3.1".
  return cb::Container(cb::RawRecord(1, 1, 78, block));
}

TEST_F(DisplayRoad, DataHeaderFile_GoodShowsTheSheetDamagedShowsText551) {
  cb::PutFile(tmp_.Path("good.hdr"), HeaderFile(0x31));
  cb::Bytes damaged = HeaderFile(0x31);
  // Inverting every bit of byte 40 of the file makes the host reject it with the ListedWord(551)
  // box captioned "Error" and result 0.
  damaged[40] ^= 0xFF;
  cb::PutFile(tmp_.Path("damaged.hdr"), damaged);
  int status = 0;
  auto events = Run("when dialog 7007 is shown\npress 2\n",
                    "BrelvinorDisplayParamsFromDataHeaderFile --file " + tmp_.Path("good.hdr"), status);
  EXPECT_EQ(Road(events), (std::vector<std::string>{"dialog 7007", "result 1"}));
  EXPECT_NE(events.front()["caption"].get<std::string>().find(" v3.1"), std::string::npos);
  // Reuses the fixture's script and transcript paths; Run deletes the old transcript first.
  events = Run("answer message box with ok\n",
               "BrelvinorDisplayParamsFromDataHeaderFile --file " + tmp_.Path("damaged.hdr"), status);
  EXPECT_EQ(Road(events), (std::vector<std::string>{"box " + ListedWord(551), "result 0"}));
  EXPECT_EQ(events.front()["caption"], "Error");
}

struct LastKnownCase {
  const char* name;
  long mTime;  // 0: no 'M' file
  long aTime;  // 0: no 'A' file
  const char* shown;  // firmware text in the title, or null for the no-file box
};

// The M file holds firmware 0x11 (" v1.1") and the A file 0x22 (" v2.2"). The newer modification
// time wins, equal times show A, a lone file is shown, and no file at all gives the box. For
// NewerM, 2000000 > 1000000, so " v1.1" is shown.
const LastKnownCase kLastKnown[] = {
    {"NewerM", 2000000, 1000000, " v1.1"},
    {"EqualTimesShowA", 1000000, 1000000, " v2.2"},
    {"OlderM", 1000000, 2000000, " v2.2"},
    {"OnlyA", 0, 1000000, " v2.2"},
    {"OnlyM", 1000000, 0, " v1.1"},
    {"Neither", 0, 0, nullptr},
};

class LastKnownRoad : public DisplayRoad, public ::testing::WithParamInterface<LastKnownCase> {};

TEST_P(LastKnownRoad, TakesTheNewerHeaderFile) {
  const LastKnownCase& c = GetParam();
  ASSERT_TRUE(files::CreateFolderPath(siteFolder_));
  // Writes a header file into the site folder, then sets its access and modification times to
  // when, so the host's choice rests only on the case's numbers.
  const auto put = [&](const char* name, int firmware, long when) {
    const std::string path = siteFolder_ + "/" + name;
    cb::PutFile(path, HeaderFile(firmware));
    utimbuf times{when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
  };
  if (c.mTime) put("M0001001.01H", 0x11, c.mTime);
  if (c.aTime) put("A0001001.01H", 0x22, c.aTime);
  int status = 0;
  // A dialog is expected only when the case names a version; otherwise the script answers the
  // no-file box.
  const auto events = Run(c.shown ? "when dialog 7007 is shown\npress 2\n" : "answer message box with ok\n",
                          "BrelvinorDisplayLastKnownParams --key 0001002", status);
  if (c.shown) {
    EXPECT_EQ(Road(events), (std::vector<std::string>{"dialog 7007", "result 1"}));
    EXPECT_NE(events.front()["caption"].get<std::string>().find(c.shown), std::string::npos);
  } else {
    // The box text starts with the key as passed, followed by " : " and ListedWord(551).
    EXPECT_EQ(Road(events), (std::vector<std::string>{"box 0001002 : " + ListedWord(551), "result 0"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Host, LastKnownRoad, ::testing::ValuesIn(kLastKnown),
                         [](const ::testing::TestParamInfo<LastKnownCase>& p) { return std::string(p.param.name); });

TEST_F(DisplayRoad, LastKnown_MissingFolderOrUnsafeKeyGiveTheNoFileBoxLiterally) {
  // "0009002" has no location folder and "../..%s" is not a plain key; both must give the box with
  // the key text as typed, the %s left as it is.
  for (const std::string key : {"0009002", "../..%s"}) {
    SCOPED_TRACE(key);
    int status = 0;
    const auto events = Run("answer message box with ok\n", "BrelvinorDisplayLastKnownParams --key " + key, status);
    EXPECT_EQ(Road(events), (std::vector<std::string>{"box " + key + " : " + ListedWord(551), "result 0"}));
  }
  // The lookup for key 0009002 must not have created R0009___ in the data folder.
  EXPECT_FALSE(files::Exists(data_ + "/R0009___"));
}

}  // namespace

// --- the sheets of the 184-, 224- and 426-byte loggers -------------------------------------

struct OtherSheetCase {
  const char* name;
  int type;
  int record;
  // Payload size of the saved record.
  int size;
  // Offset of the name field; the test compares the nine bytes of "Road name" found there.
  int nameOffset;
};

class OtherSheetRoad : public DisplayRoad, public ::testing::WithParamInterface<OtherSheetCase> {
 protected:
  // The type's block stamped with logger 1234's id; its location stored.
  std::string WriteBlockImage(int type, std::string& folder) {
    ParameterImage image;
    image.Clear();
    std::uint8_t* b = image.blockArea;
    std::string zone, location;
    // Types 3 and 50 use the 184-byte block, 49 the 224-byte pair block, 53 the 224-byte block,
    // and any other type the 426-byte block; each branch reads back the zone and location it
    // stamped.
    if (type == 3 || type == 50) {
      CBlock184View view(b);
      view.SetDefaults("__12", "_34");
      view.GetLoggerId(zone, location);
    } else if (type == 49) {
      CBlock224PairView view(b);
      view.SetDefaults("__12", "_34");
      view.GetLoggerId(zone, location);
    } else if (type == 53) {
      CBlock224View view(b);
      view.SetDefaults("__12", "_34");
      view.GetLoggerId(zone, location);
    } else {
      CBlock426View view(b);
      view.SetDefaults("__12", "_34");
      view.GetLoggerId(zone, location);
      b[270] = 1;  // logging, so no warning box
    }
    // Stores a location record under zone + location so that FindLocationFolder finds a folder for
    // this logger; folder is filled by that lookup and then becomes the path of its .HHH records
    // file.
    CLocationTable table;
    table.Open(data_, false);
    LocationRecord r;
    InitLocationRecord(r);
    LocationView(r).SetKey(zone + location);
    table.Write(r, zone + location, "site", 1);
    table.Close();
    EXPECT_EQ(FindLocationFolder(zone, location, folder), 0);
    folder += "/R" + zone + location + ".HHH";
    const std::string path = tmp_.Path("image.bin");
    EXPECT_TRUE(files::WriteFileAtomic(path, &image, sizeof image));
    return path;
  }
};

// Here Save (7003) comes before the Status heading is chosen, and 2 closes the sheet; only the
// final result is checked on the road.
TEST_P(OtherSheetRoad, OpensItsSheetReachesItsStatusPageAndSavesAnEditedName) {
  const OtherSheetCase& c = GetParam();
  std::string siteFile;
  const std::string image = WriteBlockImage(c.type, siteFile);
  int status = 0;
  const auto events = Run("when dialog 7007 is shown\n"
                          "set edit 7016 to \"Road name\"\n"
                          "press 7003\n"
                          "choose tree item 7255 by text \"" + ListedWord(162) + "\"\n"
                          "press 2\n",
                          "BrelvinorDisplayParams --type " + std::to_string(c.type) + " --image " + image +
                              " --option-a 1 --upload 0 --load-save 1",
                          status);
  EXPECT_EQ(Road(events).back(), "result 1");
  const auto records = cb::Records(siteFile);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, c.record);
  ASSERT_EQ(records[0].payload.size(), static_cast<std::size_t>(c.size));
  EXPECT_EQ(std::string(records[0].payload.begin() + c.nameOffset, records[0].payload.begin() + c.nameOffset + 9),
            "Road name");
  // Choosing the Status heading of the tree shows the status page.
  bool statusShown = false;
  // The status page counts as shown when any event carries template 7006.
  for (const json& e : events)
    if (e.contains("template") && e["template"] == 7006) statusShown = true;
  EXPECT_TRUE(statusShown);
}

// Types 3 and 50 save record 3 (184 bytes, name at 96); types 49 and 53 save their own id (224
// bytes, name at 38); types 11, 66 and 73 save record 56 (426 bytes, name at 120).
INSTANTIATE_TEST_SUITE_P(
    Host, OtherSheetRoad,
    ::testing::Values(OtherSheetCase{"Type3", 3, 3, 184, 96}, OtherSheetCase{"Type50", 50, 3, 184, 96},
                      OtherSheetCase{"Type49", 49, 49, 224, 38}, OtherSheetCase{"Type53", 53, 53, 224, 38},
                      OtherSheetCase{"Type11", 11, 56, 426, 120}, OtherSheetCase{"Type66", 66, 56, 426, 120},
                      OtherSheetCase{"Type73", 73, 56, 426, 120}),
    [](const ::testing::TestParamInfo<OtherSheetCase>& p) { return std::string(p.param.name); });
