/*
 * Tests the radio (chirp) dialogs against a simulated USB transceiver that relays timed status
 * reports from radio loggers. Covered are the list of loggers heard and the pick from it, the
 * transceiver and logger firmware checks against update files, two-point calibration and zeroing
 * written into the radio's memory, instant values with their widening averaging window, the
 * loggersim report-file parser, and the combined operations that run a pick and then a calibration
 * or a listening. The fixture owns the transceiver peer and may install a watching scripted user.
 * Transceiver must be called before a dialog opens the port, and Watch replaces the plain Script
 * driver for the test that calls it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/upd_file_writer.h"
#include "comms_dialogs/firmware_check.h"
#include "loggersim/transceiver_peer.h"
#include "operations/chirp_calibration_dlg.h"
#include "operations/chirp_list_dlg.h"
#include "comms_dialogs/usb_tranceiver_comms_dialog.h"
#include "operations/chirp_list_instant_values_dlg.h"
#include "operations/instant_values_dlg.h"
#include "operations/radio_operations.h"
#include "operations/operations_test_support.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "store/location_table.h"
#include "store/location_record.h"
#include "store/record_store.h"
#include "store/store_version.h"
#include "support/temp_folder.h"
#include "support/test_names.h"

namespace {

using loggersim::ChirpReport;
using loggersim::TransceiverPeer;
using optest::Rows;
using Bytes = std::vector<std::uint8_t>;

// The radio serial used by default both in the reports and in the transceiver's radio list.
constexpr std::uint32_t kRadio = 1234;
// The listening reads the port once a second; the first report comes after
// the transceiver's firmware reply was taken on its own (that reply empties
// the link's buffer, and with it anything that came in the same read).
constexpr std::int64_t kFirstGap = 2500;

// A report from `address` arriving gapMs after the previous one, carrying the first and second
// channel values if present. The firmware fields are set only when major is zero or more, so the
// default of -1 means the report carries no firmware.
ChirpReport Report(std::uint32_t address, std::int64_t gapMs, std::optional<std::uint16_t> first,
                   std::optional<std::uint16_t> second, int major = -1, int minor = 0) {
  ChirpReport r;
  r.address = address;
  r.gapMs = gapMs;
  r.first = first;
  r.second = second;
  if (major >= 0) {
    r.firmware = true;
    r.firmwareMajor = static_cast<std::uint8_t>(major);
    r.firmwareMinor = static_cast<std::uint8_t>(minor);
  }
  return r;
}

// A scripted user that also sees what each options dialog listed.
class WatchingScript : public ui::ScriptedDriver {
 public:
  using ui::ScriptedDriver::ScriptedDriver;
  // Reads the result list of the first CCalibrationOptionsDlg it is given input for, and only
  // while optionRows is still empty, so a later options dialog does not overwrite it.
  ui::InputResult Input(ui::Dialog& active, const ui::InputContext& context) override {
    if (dynamic_cast<CCalibrationOptionsDlg*>(&active) && optionRows.empty())
      optionRows = optest::ReadRows(active, CCalibrationOptionsDlg::kResultList);
    return ui::ScriptedDriver::Input(active, context);
  }
  int AnswerMessageBox(const ui::MessageBoxRequest& box) override {
    // Every message box is kept before the scripted answer is given, so tests can check captions
    // and text as well as their order.
    boxes.push_back(box);
    return ui::ScriptedDriver::AnswerMessageBox(box);
  }
  Rows optionRows;
  std::vector<ui::MessageBoxRequest> boxes;
};

class ChirpTest : public commstest::CommsDialogFixture {
 protected:
  ConnectionJob RadioJob(std::uint32_t action, std::uint32_t serial = kRadio) {
    // Job(7, 0, 73) with the radio serial, action code and two channels; the baud rate shows up
    // later in the port line "Comm 3 - 115200".
    ConnectionJob job = Job(7, 0, 73);
    job.baudRate = 115200;
    job.radioLogger = serial;
    job.actionCode = action;
    job.channelCount = 2;
    return job;
  }
  TransceiverPeer& Transceiver(std::vector<ChirpReport> reports, bool repeat = false,
                               std::vector<std::uint32_t> radios = {kRadio}) {
    // Each listed serial gets a default radio, and the transceiver reports firmware 2.5.
    // repeatChirps replays the reports for tests whose run outlasts them.
    TransceiverPeer::Options options;
    for (std::uint32_t r : radios) options.radios.push_back(TransceiverPeer::DefaultRadio(r));
    options.chirps = std::move(reports);
    options.repeatChirps = repeat;
    options.firmware[0] = 2;
    options.firmware[1] = 5;
    // Replacing the unique_ptr frees the previous peer, so the fake link is pointed at the new one
    // on the next line.
    transceiver = std::make_unique<TransceiverPeer>(options);
    fake.SetPeer(transceiver.get());
    return *transceiver;
  }
  WatchingScript& Watch(std::string_view text) {
    std::vector<ui::Step> steps;
    std::string error;
    // A script that fails to parse is reported as a test failure, but the driver is still built
    // from whatever steps were parsed.
    EXPECT_TRUE(ui::ParseScript(text, steps, error)) << error;
    auto driver = std::make_unique<WatchingScript>(std::move(steps));
    driver->SetFailureHandler([](const std::string& e) { ADD_FAILURE() << e; });
    WatchingScript& watching = *driver;
    // script_ is set to the raw pointer before ownership moves into the ScopedDriver, so
    // Finished() checks and the returned reference stay valid for as long as watchDriver_ lives.
    script_ = driver.get();
    watchDriver_ = std::make_unique<ui::ScopedDriver>(std::move(driver));
    return watching;
  }
  // Commands the transceiver heard, in order.
  std::string Commands() const {
    std::string out;
    // Each frame's command byte taken as a character, so a list pass shows up as "BR".
    for (const auto& f : transceiver->Heard()) out += static_cast<char>(f.command);
    return out;
  }
  void PutUpdate(const std::string& name, int device, int variant, int major, int minor) {
    // Writes an update file for one device and variant, at major.minor, holding one data record
    // and an end record. WriteFileAtomic must succeed or the test stops.
    platform::files::CreateFolder("upd_files");
    updtest::Section s;
    s.device = static_cast<std::uint8_t>(device);
    s.variant = static_cast<std::uint8_t>(variant);
    s.major = static_cast<std::uint8_t>(major);
    s.minor = static_cast<std::uint8_t>(minor);
    s.records = {updtest::Data(0, {1, 2, 3}), updtest::End()};
    const Bytes bytes = updtest::FileBytes({s});
    ASSERT_TRUE(platform::files::WriteFileAtomic("upd_files/" + name, bytes.data(), bytes.size()));
  }

  // The settings' data folder, made with empty zone and location tables.
  std::string EmptyDataFolder() {
    const std::string folder = cwd_.Path("data");
    EXPECT_TRUE(platform::files::CreateFolderPath(folder));
    // The folder path goes into the settings bytes at kDataFolder, truncated to kDataFolderSize,
    // so the dialogs look for their tables there.
    text::CopyText(reinterpret_cast<char*>(settings.Bytes() + settings_pos::kDataFolder),
                   settings_pos::kDataFolderSize, folder);
    // The store versions are globals, and they are zeroed before the tables are created; the tests
    // that call this zero them again at the end.
    LastStoreVersion = CurrentStoreVersion = 0;
    for (const char* table : {"zonedb", "loggerdb"}) {
      CRecordStore store;
      store.Open(folder, table, false, false);
      // Create(4, 3) must return 0 for both zonedb and loggerdb, which leaves two empty tables.
      EXPECT_EQ(store.Create(4, 3), 0);
    }
    return folder;
  }
  // A radio logger's location.
  void PutLocation(const std::string& folder, const std::string& key, const std::string& name,
                   const std::string& mobile) {
    // The location's mobile number is the radio id the list matches against, and its logger type
    // is 73, the same as the radio job.
    StoreEnvironment env = CurrentStoreEnvironment();
    env.dataFolder = folder;
    LocationRecord r;
    InitLocationRecord(r, env);
    LocationView v(r);
    v.SetKey(key);
    v.SetName(name);
    v.SetDataNumber("0123");
    v.SetMobileNumber(mobile);
    v.SetLoggerType(73);
    CLocationTable t(env);
    t.Open(folder, false);
    // Write must return 0; a second write with the same mobile and a different key lands in a
    // record of its own.
    EXPECT_EQ(t.Write(r, key, name, 1), 0);
  }

  CurrentTempFolder cwd_;
  std::unique_ptr<TransceiverPeer> transceiver;
  std::unique_ptr<ui::ScopedDriver> watchDriver_;
  CLoggerSession session;
};

// --- the list ---------------------------------------------------------------------------------

struct IdCase {
  // A radio serial and the fifteen-character id RadioId is expected to make of it.
  std::uint32_t serial;
  const char* id;
};

class RadioIds : public ::testing::TestWithParam<IdCase> {};

// The serial is zero-padded to seven digits over the end of the id; an eight-digit serial such as
// 12345678 covers one more character of the template.
TEST_P(RadioIds, TheSerialIsWrittenOverTheTemplatesEnd) {
  EXPECT_EQ(CChirpListDlg::RadioId(GetParam().serial), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(Cases, RadioIds,
                         ::testing::Values(IdCase{1234, "582030000001234"}, IdCase{0, "582030000000000"},
                                           IdCase{9999999, "582030009999999"},
                                           IdCase{12345678, "582030012345678"},
                                           IdCase{16777215, "582030016777215"}),
                         [](const auto& i) { return test_names::Join("serial", i.param.serial); });

// Records the list rows and whether OK is enabled at every timer tick and on OK or Cancel, so
// tests can see the list as it stood when the dialog closed.
class TestChirpList : public CChirpListDlg {
 public:
  using CChirpListDlg::CChirpListDlg;
  Rows rows;
  bool okEnabled = false;
  void Note() {
    rows = optest::ReadRows(*this, kList);
    if (ui::Window* ok = GetDlgItem(ui::IDOK)) okEnabled = ok->IsWindowEnabled();
  }

 protected:
  void OnTimer(std::uintptr_t id) override {
    CChirpListDlg::OnTimer(id);
    Note();
    // ticks gets the row count after each tick of the base timer, which is how aging out of the
    // list is observed.
    ticks.push_back(rows.size());
  }
  void OnOK() override {
    Note();
    CChirpListDlg::OnOK();
  }
  void OnCancel() override {
    Note();
    CChirpListDlg::OnCancel();
  }

 public:
  std::vector<std::size_t> ticks;
};

TEST_F(ChirpTest, ListsTheLoggersHeard_ThePickGivesItsSerial) {
  // The second logger sends no values and no firmware, so its row has an empty firmware column;
  // both rows show 88% under the default signal.
  Transceiver({Report(kRadio, kFirstGap, 600, 700, 2, 5), Report(7654321, 300, std::nullopt, std::nullopt)});
  ConnectionJob job = RadioJob(7);
  TestChirpList dlg(&job, &session, nullptr);
  Script("when dialog 7380 is shown\nwait 4 s\nchoose list item 7145 by index 0\npress 1\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(dlg.selectedSerial(), kRadio);
  EXPECT_EQ(dlg.selectedMajor(), 2);
  EXPECT_EQ(dlg.selectedMinor(), 5);
  // Columns: location key, location name, serial padded to eight digits, signal strength, firmware
  // as major.minor in two digits each.
  EXPECT_EQ(dlg.rows, (Rows{{"", "", "00001234", "88%", "02.05"}, {"", "", "07654321", "88%", ""}}));
  EXPECT_TRUE(dlg.okEnabled);
  // The transceiver version request 'B' comes before the relay 'R'.
  EXPECT_EQ(Commands().substr(0, 2), "BR") << "the version request, then the relay";
  // The first four step codes of a list pass are 36, 38, 37 and 3, with 38 coming before 37.
  EXPECT_EQ(std::vector<std::int32_t>(dlg.script().begin(), dlg.script().begin() + 4),
            (std::vector<std::int32_t>{36, 38, 37, 3}));
  // The window caption depends on the job's action code; action 7 gives "t1479".
  EXPECT_EQ(dlg.GetWindowText(), "t1479");
}

TEST_F(ChirpTest, ASerialOfEightDigits_IsPickedWhole) {
  Transceiver({Report(12345678, kFirstGap, 1, 2)}, false, {12345678});
  ConnectionJob job = RadioJob(0);
  TestChirpList dlg(&job, &session, nullptr);
  Script("when dialog 7380 is shown\nwait 4 s\ndouble-click list item 7145 by index 0\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  // Double-clicking the row picks the whole serial; the report had no firmware, so selectedMajor()
  // is 0.
  EXPECT_EQ(dlg.selectedSerial(), 12345678u) << "not 2345678, another logger";
  EXPECT_EQ(dlg.selectedMajor(), 0);
}

TEST_F(ChirpTest, ASecondReport_UpdatesItsRowInPlace) {
  // A later report from kRadio with signal 0x40 and firmware 3.1 replaces the figures in its
  // existing row, and the row keeps its place ahead of logger 55.
  ChirpReport later = Report(kRadio, 300, 1, 2, 3, 1);
  later.signal = 0x40;
  Transceiver({Report(kRadio, kFirstGap, 1, 2), Report(55, 300, 1, 2), later}, false, {kRadio, 55});
  ConnectionJob job = RadioJob(1);
  TestChirpList dlg(&job, &session, nullptr);
  Script("when dialog 7380 is shown\nwait 5 s\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(script_->Finished()) << "a quiet end";
  // The updated row shows 75% and 03.01; logger 55 keeps the default 88%.
  EXPECT_EQ(dlg.rows, (Rows{{"", "", "00001234", "75%", "03.01"}, {"", "", "00000055", "88%", ""}}));
  EXPECT_FALSE(dlg.okEnabled) << "nothing picked";
  EXPECT_EQ(dlg.GetWindowText(), "t1087");
}

TEST_F(ChirpTest, ALoggerNotHeardForTenSeconds_LeavesTheList) {
  // Logger 55's report comes 20 s after the first, so it is never shown during this run.
  Transceiver({Report(kRadio, kFirstGap, 1, 2), Report(55, 20000, 1, 2)}, false, {kRadio, 55});
  ConnectionJob job = RadioJob(6);
  TestChirpList dlg(&job, &session, nullptr);
  // Heard 3 s after the start; the list's timer ticks at 5, 10 and 15 s.
  Script("when dialog 7380 is shown\nwait 4 s\nchoose list item 7145 by index 0\nwait 13 s\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  // A row that has been picked still leaves the list when it ages out, and OK is disabled once it
  // has gone.
  EXPECT_EQ(dlg.ticks, (std::vector<std::size_t>{1, 1, 0})) << "heard 7 s ago: kept; 12 s ago: gone";
  EXPECT_FALSE(dlg.okEnabled);
  EXPECT_EQ(dlg.GetWindowText(), "t1109");
}

TEST_F(ChirpTest, SilenceWithAnEmptyList_StartsAgainWithTheVersionRequest) {
  // With no radios to relay, the transceiver sends no reports and the list stays empty.
  Transceiver({}, false, {});  // no logger answers 'R'
  ConnectionJob job = RadioJob(0);
  TestChirpList dlg(&job, &session, nullptr);
  Script("when dialog 7380 is shown\nwait 25 s\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  // After more than 10 s of silence with nothing listed, the list sends 'B' and 'R' again; the 25
  // s wait allows exactly one restart.
  EXPECT_EQ(Commands(), "BRBR") << "one restart after more than 10 s of silence";
}

TEST_F(ChirpTest, TwoLocationsForOneRadioId_TheFirstNamesTheRow) {
  const std::string folder = EmptyDataFolder();
  // Two locations carry the same radio id: the row shows the one with the lower key, "0001001",
  // "North".
  PutLocation(folder, "0001001", "North", "582030000001234");
  PutLocation(folder, "0001002", "South", "582030000001234");
  // This location's mobile id ends in 55, while the second logger heard is 77, so the 77 row gets
  // no location.
  PutLocation(folder, "0001003", "Other", "582030000000055");
  Transceiver({Report(kRadio, kFirstGap, 1, 2), Report(77, 100, 1, 2)}, false, {kRadio, 77});
  ConnectionJob job = RadioJob(7);
  TestChirpList dlg(&job, &session, nullptr);
  Script("when dialog 7380 is shown\nwait 4 s\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(dlg.rows, (Rows{{"0001001", "North", "00001234", "88%", ""}, {"", "", "00000077", "88%", ""}}));
  // The store version globals are reset so the next test does not see this table's version.
  LastStoreVersion = CurrentStoreVersion = 0;
}

// A location table whose data file is longer than the format makes one
// cannot be listed: the user is told so before the loggers heard are shown
// without their locations.
TEST_F(ChirpTest, ADamagedLocationTable_IsReportedBeforeTheList) {
  const std::string folder = EmptyDataFolder();
  PutLocation(folder, "0001001", "North", "582030000001234");
  // The data file is grown to 200 MiB, larger than the format allows.
  std::filesystem::resize_file(folder + "/loggerdb.000", 200u << 20);
  Transceiver({Report(kRadio, kFirstGap, 1, 2)});
  ConnectionJob job = RadioJob(7);
  TestChirpList dlg(&job, &session, nullptr);
  // The message containing "t1240" comes before dialog 7380, and the row is then shown without its
  // location.
  Script("answer message box containing \"t1240\" with ok\nwhen dialog 7380 is shown\nwait 4 s\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(dlg.rows, (Rows{{"", "", "00001234", "88%", ""}}));
  LastStoreVersion = CurrentStoreVersion = 0;
}

// The transceiver reports firmware 02.05.
struct FirmwareCase {
  // Test name, update files for the transceiver (device 14, variant 1), script steps after the
  // list appears, the dialog's end code, and the text each message box must contain.
  const char* name;
  std::vector<std::pair<std::string, std::pair<int, int>>> files;  // name, version (device 14, 1)
  std::string script;                                                // after the list is shown
  int end;
  std::vector<std::string> boxesContaining;                          // in order
};

class TransceiverFirmware : public ChirpTest, public ::testing::WithParamInterface<FirmwareCase> {};

TEST_P(TransceiverFirmware, AsTheFilesSay) {
  const FirmwareCase& c = GetParam();
  // The loader folder points at the empty temp folder, so a yes to updating finds no loader; it is
  // reset before the per-box comparisons.
  firmware_testing::SetLoaderFolder(cwd_.path());  // no loader there
  for (const auto& [file, version] : c.files) PutUpdate(file, 14, 1, version.first, version.second);
  // A file for device 15, variant 2 at 9.9 must be ignored by the transceiver check.
  PutUpdate("logger.upd", 15, 2, 9, 9);  // another device's file is not looked at
  Transceiver({});
  ConnectionJob job = RadioJob(0);
  TestChirpList dlg(&job, &session, nullptr);
  WatchingScript& watch = Watch("when dialog 7380 is shown\n" + c.script);
  EXPECT_EQ(dlg.DoModal(), c.end);
  EXPECT_TRUE(script_->Finished());
  std::vector<std::string> seen;
  for (const auto& box : watch.boxes) seen.push_back(box.text);
  // The box count must match exactly, so a stray extra message fails the case even when the
  // expected texts all appear.
  ASSERT_EQ(seen.size(), c.boxesContaining.size());
  firmware_testing::SetLoaderFolder("");
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NE(seen[i].find(c.boxesContaining[i]), std::string::npos) << seen[i];
}

// Files at the same or an older version show nothing. Only older files give "t1486", no file gives
// "t1399", a newer file asks "t1499", and a file whose name contains FORCEUPDATE in capitals asks
// "t1485" with OK and Cancel. Yes with no loader goes on to "t1484" and "t1395".
INSTANTIATE_TEST_SUITE_P(
    Cases, TransceiverFirmware,
    ::testing::Values(
        FirmwareCase{"SameAndOlder_NothingShown", {{"a.upd", {2, 5}}, {"b.upd", {2, 3}}}, "wait 3 s\npress 2\n",
                     ui::IDCANCEL, {}},
        FirmwareCase{"OnlyOlder_TheOlderMessage",
                     {{"b.upd", {2, 3}}},
                     "answer message box containing \"t1486\" with ok\npress 2\n",
                     ui::IDCANCEL,
                     {"t1486\n\nt1402"}},
        FirmwareCase{"NoFileForTheDevice_TheNoFilesMessage",
                     {},
                     "answer message box containing \"t1399\" with ok\npress 2\n",
                     ui::IDCANCEL,
                     {"t1399\n\nt1400"}},
        FirmwareCase{"Newer_NoKeepsListening",
                     {{"c.upd", {2, 7}}},
                     "answer message box containing \"t1499\" with no\nwait 3 s\npress 2\n",
                     ui::IDCANCEL,
                     {"t1500 v02.05\nt1501 v02.07\n\nt1497\nt1498\n\nt1393\n\nt1499"}},
        FirmwareCase{"Newer_CancelClosesTheList",
                     {{"c.upd", {2, 7}}},
                     "answer message box containing \"t1499\" with cancel\n",
                     ui::IDCANCEL,
                     {"t1499"}},
        FirmwareCase{"ForcedInCapitals_OkAndCancelWithTheForcedLine",
                     {{"x_FORCEUPDATE.upd", {2, 6}}, {"c.upd", {2, 7}}},
                     "answer message box containing \"t1485\" with cancel\n",
                     ui::IDCANCEL,
                     {"t1501 v02.07"}},
        FirmwareCase{"Newer_YesThenOk_LoaderMissing",
                     {{"c.upd", {2, 7}}},
                     "answer message box containing \"t1499\" with yes\n"
                     "answer message box containing \"t1484\" with ok\n"
                     "answer message box containing \"t1395\" with ok\nwait 2 s\npress 2\n",
                     ui::IDCANCEL,
                     {"t1499", "t1484", "t1395"}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(ChirpTest, ThePickedLoggersFirmware_IsCheckedAndThePickStands) {
  // An update file for device 15 at 3.0 checks the picked logger's firmware of 2.5; the
  // transceiver has no file of its own, so "t1399" comes first.
  PutUpdate("radio.upd", 15, 2, 3, 0);
  Transceiver({Report(kRadio, kFirstGap, 1, 2, 2, 5)});
  ConnectionJob job = RadioJob(7);
  TestChirpList dlg(&job, &session, nullptr);
  WatchingScript& watch = Watch(
      "answer message box containing \"t1399\" with ok\n"  // the transceiver: no file of its own
      "when dialog 7380 is shown\nwait 4 s\nchoose list item 7145 by index 0\npress 1\n"
      "answer message box containing \"t1499\" with cancel\n");
  // The logger check's box has the caption "t1390", and cancelling it leaves the pick and the IDOK
  // result in place.
  EXPECT_EQ(dlg.DoModal(), ui::IDOK) << "a pick ends with OK whatever the answer";
  EXPECT_EQ(dlg.selectedSerial(), kRadio);
  ASSERT_EQ(watch.boxes.size(), 2u);
  EXPECT_EQ(watch.boxes[1].caption, "t1390");
}

TEST_F(ChirpTest, APortThatWillNotOpen_EndsTheListAfterOneMessage) {
  // Opening the port fails with -5, so the message containing "t552" is the only one shown, and
  // the list dialog never appears before the end with IDCANCEL.
  fake.FailOpen(-5);
  ConnectionJob job = RadioJob(0);
  TestChirpList dlg(&job, &session, nullptr);
  Script("answer message box containing \"t552\" with ok\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(script_->Finished());
}

}  // namespace

// --- calibration and zeroing -------------------------------------------------------------------

namespace {

// Snapshots both lists, the caption, and the serial and port lines before each protocol step. On
// cancel it keeps the results and whether the stage button was visible.
class TestCalibration : public CChirpCalibrationDlg {
 public:
  using CChirpCalibrationDlg::CChirpCalibrationDlg;
  Rows readings;
  Rows results;
  int RunProtocolStep() override {
    readings = optest::ReadRows(*this, kReadingList);
    results = optest::ReadRows(*this, kResultList);
    caption = GetWindowText();
    serialLine = GetDlgItemText(kSerialLine);
    portLine = GetDlgItemText(kPortLine);
    return CChirpCalibrationDlg::RunProtocolStep();
  }
  std::string caption;
  std::string serialLine;
  std::string portLine;
  Rows resultsAtCancel;
  bool buttonShownAtCancel = true;

 protected:
  void OnCancel() override {
    resultsAtCancel = optest::ReadRows(*this, kResultList);
    if (ui::Window* b = GetDlgItem(kStageButton)) buttonShownAtCancel = b->IsWindowVisible();
    CChirpCalibrationDlg::OnCancel();
  }
};

// Snapshots the reading and result lists before each protocol step, so the tests see the last
// state before the dialog ended.
class TestZero : public CChirpZeroTransducerDlg {
 public:
  using CChirpZeroTransducerDlg::CChirpZeroTransducerDlg;
  Rows readings;
  Rows results;
  int RunProtocolStep() override {
    readings = optest::ReadRows(*this, kReadingList);
    results = optest::ReadRows(*this, kResultList);
    return CChirpZeroTransducerDlg::RunProtocolStep();
  }
};

// Reports from kRadio one second apart, with the first after 1.5 s. For channel 1 the first value
// is fixed at 7 and the given values go in the second.
std::vector<ChirpReport> Readings(int channel, std::vector<std::uint16_t> values) {
  std::vector<ChirpReport> out;
  for (std::uint16_t v : values) {
    out.push_back(channel == 0 ? Report(kRadio, 1000, v, std::nullopt) : Report(kRadio, 1000, 7, v));
  }
  if (!out.empty()) out.front().gapMs = 1500;
  return out;
}

// The writes the transceiver applied: "kind offset: hex".
std::vector<std::string> WritesOf(const TransceiverPeer& t) {
  std::vector<std::string> out;
  // Each write is formatted as "kind offset: bytes in hex", for example "1 273: 0F 2C".
  for (const auto& w : t.Writes())
    out.push_back(text::Format("%d %u: %s", w.kind, w.offset, bytes::ToHex(bytes::Span(w.bytes.data(), w.bytes.size())).c_str()));
  return out;
}

}  // namespace

// 600 is heard twice before the first press at 4 s. The third report waits 6 s, so 500 arrives
// only after that press and is fixed by the second press at 12 s.
TEST_F(ChirpTest, Calibration_FirstSixHundredThenFiveHundred_StoresTheRecord) {
  std::vector<ChirpReport> reports = Readings(0, {600, 600, 500, 500});
  reports[2].gapMs = 6000;  // the second reading comes after the first press
  TransceiverPeer& t = Transceiver(reports);
  ConnectionJob job = RadioJob(7);
  TestCalibration dlg("t1110", &job, 0, nullptr);
  WatchingScript& watch = Watch(
      "when dialog 7383 is shown\nwait 4 s\npress 7178\nwait 8 s\npress 7178\nwhen dialog 7047 is shown\npress 1\n"
      "answer message box containing \"t1154\" with yes\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_TRUE(script_->Finished());
  // The difference is shown as 500 - 600 = -100, signed rather than wrapped to 65436.
  EXPECT_EQ(watch.optionRows, (Rows{{"600", "500", "-100"}})) << "the difference signed, not 65436";
  ASSERT_FALSE(dlg.results.empty());
  // Results list the newest first: the finished pair and difference on top, and the low point
  // alone at the bottom.
  EXPECT_EQ(dlg.results.front(), (std::vector<std::string>{"600", "500", "-100"}));
  EXPECT_EQ(dlg.results.back(), (std::vector<std::string>{"600", "", ""}));
  EXPECT_EQ(dlg.readings, (Rows{{"500"}}));
  const std::vector<std::string> writes = WritesOf(t);
  ASSERT_GE(writes.size(), 2u);
  EXPECT_EQ(writes.front(), "1 273: 0F 2C") << "the report mode before the listening";
  // The channel 0 record is written at 269. The low point 600 appears as 58 02 and the high point
  // 500 as F4 01, each with the low byte first.
  EXPECT_EQ(writes.back(), "2 269: 01 58 02 00 C0 7F 44 F4 01");
  EXPECT_EQ(dlg.caption, "t1110");
  // The serial line pads 1234 to seven digits, and the port line shows port 3 at the job's 115200
  // baud.
  EXPECT_EQ(dlg.serialLine, "0001234");
  EXPECT_EQ(dlg.portLine, "Comm 3 - 115200");
}

TEST_F(ChirpTest, Calibration_ChannelOneRecordLiesAtItsOwnAddress) {
  std::vector<ChirpReport> reports = Readings(1, {100, 100, 900, 900});
  reports[2].gapMs = 6000;
  TransceiverPeer& t = Transceiver(reports);
  ConnectionJob job = RadioJob(7);
  TestCalibration dlg("t1110", &job, 1, nullptr);
  Watch("when dialog 7383 is shown\nwait 4 s\npress 7178\nwait 8 s\npress 7178\nwhen dialog 7047 is shown\npress 1\n"
        "answer message box containing \"t1154\" with yes\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  ASSERT_FALSE(WritesOf(t).empty());
  // The channel 1 record lies 128 bytes further on, at 397, holding 100 as 64 00 and 900 as 84 03.
  EXPECT_EQ(WritesOf(t).back(), "2 397: 01 64 00 00 C0 7F 44 84 03");
}

// The reports to send, the channel being calibrated, and how many 'R' relays the transceiver
// should hear in 10 s.
struct ReportRunCase {
  const char* name;
  std::vector<ChirpReport> reports;
  int channel;
  int relays;  // 'R' heard
};

class CalibrationReports : public ChirpTest, public ::testing::WithParamInterface<ReportRunCase> {};

TEST_P(CalibrationReports, CountTowardsTheRerun) {
  const ReportRunCase& c = GetParam();
  Transceiver(c.reports, false, {kRadio, 99});
  ConnectionJob job = RadioJob(7);
  TestCalibration dlg("t1110", &job, c.channel, nullptr);
  // Shorter than the silence after which the watchdog starts again.
  Script("when dialog 7383 is shown\nwait 10 s\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(script_->Finished()) << "a quiet cancel";
  int relays = 0;
  for (char command : Commands()) relays += command == 'R';
  EXPECT_EQ(relays, c.relays) << Commands();
}

std::vector<ChirpReport> Many(int n, std::optional<std::uint16_t> first, std::optional<std::uint16_t> second,
                              std::uint32_t address = kRadio) {
  // n identical reports 500 ms apart, with the first after 1.5 s; the address can be set to test
  // reports from another logger.
  std::vector<ChirpReport> out(static_cast<std::size_t>(n), Report(address, 500, first, second));
  out.front().gapMs = 1500;
  return out;
}

// Twelve reports give no rerun and a thirteenth gives one; reports from logger 99 are not counted.
// A channel 1 calibration counts reports that carry only the first value, and a report without
// values reruns at once: two of them give three relays.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalibrationReports,
    ::testing::Values(ReportRunCase{"TwelveReports_NoRerun", Many(12, 5, 6), 0, 1},
                      ReportRunCase{"ThirteenReports_OneRerun", Many(13, 5, 6), 0, 2},
                      ReportRunCase{"ThirteenFromAnotherLogger_NotCounted", Many(13, 5, 6, 99), 0, 1},
                      ReportRunCase{"OnlyTheFirstValueForChannelOne_CountsWithoutARerun", Many(3, 5, std::nullopt), 1, 1},
                      ReportRunCase{"AReportWithoutValues_RerunsAtOnce", Many(2, std::nullopt, std::nullopt), 0, 3}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(ChirpTest, Calibration_RecalibrateEmptiesTheListsAndHidesTheButton) {
  Transceiver(Readings(0, {600, 600, 500, 500}));
  ConnectionJob job = RadioJob(7);
  TestCalibration dlg("t1110", &job, 0, nullptr);
  // Checking 7182 in dialog 7047 and answering "t1155" yes goes back to dialog 7383 with empty
  // lists, where Cancel ends the dialog.
  Watch("when dialog 7383 is shown\nwait 3 s\npress 7178\nwait 2 s\npress 7178\nwhen dialog 7047 is shown\n"
        "check 7182\npress 1\nanswer message box containing \"t1155\" with yes\nwhen dialog 7383 is shown\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  // After a recalibration, stage() is -1, the results are empty and the stage button is hidden by
  // the time of the cancel.
  EXPECT_EQ(dlg.stage(), -1);
  EXPECT_TRUE(dlg.resultsAtCancel.empty());
  EXPECT_FALSE(dlg.buttonShownAtCancel);
}

TEST_F(ChirpTest, Zeroing_TheLiveReadingIsFixedAndWrittenAsTheZero) {
  // The press at 4 s fixes 510, the third reading; the 530 that comes later does not change the
  // value written.
  TransceiverPeer& t = Transceiver(Readings(1, {512, 515, 510, 530}));
  ConnectionJob job = RadioJob(8);
  TestZero dlg(&job, &session, 1, nullptr);
  WatchingScript& watch = Watch("when dialog 7383 is shown\nwait 4 s\npress 7178\nwhen dialog 7047 is shown\npress 1\n"
                                "answer message box containing \"t1137\" with yes\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(dlg.readings, (Rows{{"510"}}));
  // Results list the newest first: 510, 515, 512.
  EXPECT_EQ(dlg.results, (Rows{{"510"}, {"515"}, {"512"}}));
  EXPECT_EQ(watch.optionRows, (Rows{{"510"}}));
  ASSERT_FALSE(WritesOf(t).empty());
  // 510 is FE 01 with the low byte first, at 270 + 128 = 398 for channel 1.
  EXPECT_EQ(WritesOf(t).back(), "2 398: FE 01") << "510 at 270 + 128";
  // Action 8 gives the caption "t1111".
  EXPECT_EQ(dlg.GetWindowText(), "t1111");
}

TEST_F(ChirpTest, Zeroing_CancelAsksThenEndsQuietly) {
  TransceiverPeer& t = Transceiver(Readings(0, {512, 515}));
  ConnectionJob job = RadioJob(8);
  TestZero dlg(&job, &session, 0, nullptr);
  Watch("when dialog 7383 is shown\nwait 3 s\npress 7178\nwhen dialog 7047 is shown\npress 2\n"
        "answer message box containing \"t1131\" with yes\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(script_->Finished());
  // Cancelling from dialog 7047 and answering "t1131" yes writes nothing beyond the report mode
  // set before the listening.
  for (const std::string& w : WritesOf(t)) EXPECT_EQ(w.rfind("1 273:", 0), 0u) << "only the report mode: " << w;
}

// --- instant values ----------------------------------------------------------------------------

class InstantValuesTest : public ChirpTest {
 protected:
  // Fills the session's block from the default radio's memory pages, with setup from page 2,
  // status from page 1 at offset 256 and identity from page 6 at offset 4. It then sets the
  // session to type 73 so the dialog sees this radio's channels.
  InstantValuesTest() : radio(TransceiverPeer::DefaultRadio(kRadio)) {
    const Bytes& setup = radio.memory[2];
    const Bytes& status = radio.memory[1];
    const Bytes& identity = radio.memory[6];
    CUSBTranceiverCommsDialog::FillRadioBlock(setup.data(), status.data() + 256, identity.data() + 4,
                                              session.BlockArea());
    session.SetType(73, 1, 0);
    session.SetWorkingImage(session.Image());
  }
  // Runs the instant values dialog on the given reports for the given wait, then cancels it;
  // returns the rows as they stood at the cancel.
  Rows Run(std::vector<ChirpReport> reports, const std::string& wait) {
    Transceiver(std::move(reports));
    ConnectionJob job = RadioJob(6);
    struct Watched : CChirpListInstantValuesDlg {
      using CChirpListInstantValuesDlg::CChirpListInstantValuesDlg;
      Rows rows;
      void OnCancel() override {
        rows = optest::ReadRows(*this, kList);
        CChirpListInstantValuesDlg::OnCancel();
      }
    };
    // The dialog gets the radio's setup page and its status page starting at byte 256, the same
    // sources the fixture constructor used to fill the block.
    Watched dlg(&job, radio.memory[2].data(), radio.memory[1].data() + 256, &session, nullptr);
    Script("when dialog 7382 is shown\nwait " + wait + "\npress 2\n");
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
    EXPECT_TRUE(script_->Finished());
    return dlg.rows;
  }
  TransceiverPeer::Radio radio;
};


bool Full(const std::string& cell) {
  // A cell counts as full when its averaging window is full: it is non-empty and has no leading
  // '*'.
  return !cell.empty() && cell[0] != '*';
}
std::string Figure(const std::string& cell) {
  // Everything from the first '[' on, or empty when the cell has none.
  const std::size_t at = cell.find('[');
  return at == std::string::npos ? std::string() : cell.substr(at);
}

// The default radio logger's first channel counts, its second runs through a
// scale curve.
TEST_F(InstantValuesTest, FiveReadingsAfterTheFirst_FillTheWindow) {
  std::vector<ChirpReport> reports;
  for (int i = 0; i < 6; ++i)
    reports.push_back(Report(kRadio, i == 0 ? 1500 : 1000, static_cast<std::uint16_t>(100 + 10 * i), 1100));
  const Rows rows = Run(reports, "9 s");
  // The first report only sets the base for the rates, so six reports give five rows.
  ASSERT_EQ(rows.size(), 5u) << "the first report shows nothing";
  ASSERT_EQ(rows[0].size(), 3u);
  EXPECT_TRUE(Full(rows[0][1])) << rows[0][1];
  // Only the newest row, after five readings, has a full window; the older rows are still marked.
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_FALSE(Full(rows[i][1])) << rows[i][1];
  // 110 - 100 over one second gives [10].
  EXPECT_EQ(Figure(rows[0][1]), "[10]") << "ten counts in a second";
  EXPECT_EQ(Figure(rows[0][2]), "[10]") << "the second channel through its scale curve";
  EXPECT_EQ(rows[0][0].size(), 8u) << "the time of day";
}

TEST_F(InstantValuesTest, AReportInTheSameSecond_AddsNoRow) {
  // The third report comes 100 ms after the second, within the same second, and adds no row.
  std::vector<ChirpReport> reports = {Report(kRadio, 1500, 100, 1100), Report(kRadio, 1000, 100, 1100),
                                      Report(kRadio, 100, 100, 1100)};
  const Rows rows = Run(reports, "5 s");
  EXPECT_EQ(rows.size(), 1u);
}

TEST_F(InstantValuesTest, OnlyTheSecondChannel_GoesIntoTheFirstValueColumn) {
  std::vector<ChirpReport> reports = {Report(kRadio, 1500, 100, 1100), Report(kRadio, 1000, std::nullopt, 2100)};
  const Rows rows = Run(reports, "5 s");
  ASSERT_EQ(rows.size(), 1u);
  // With no first value, the second channel's 2100 goes through the scale curve to [110] in column
  // 1, and column 2 stays empty.
  EXPECT_EQ(Figure(rows[0][1]), "[110]") << "2100 on the curve";
  EXPECT_EQ(rows[0][2], "");
}

struct WindowCase {
  const char* name;
  std::vector<float> values;
  std::vector<bool> full;
};

class RadioWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(RadioWindow, WidensWhileTheValuesStaySmall) {
  ConnectionJob job{};
  // Every pointer the constructor takes is null here, and AddToWindow is the only method called.
  CChirpListInstantValuesDlg dlg(&job, nullptr, nullptr, nullptr, nullptr);
  std::vector<bool> full;
  for (float v : GetParam().values) {
    double average = 0;
    // AddToWindow(0, v, average) returns whether channel 0's window is full after adding v.
    full.push_back(dlg.AddToWindow(0, v, average));
  }
  EXPECT_EQ(full, GetParam().full);
}

std::vector<bool> FullAt(std::size_t n, std::vector<std::size_t> at) {
  // A vector of n false entries with true at the given indices.
  std::vector<bool> out(n, false);
  for (std::size_t i : at) out[i] = true;
  return out;
}

// At 100 the window is full from the fifth value (index 4). At 1 it widens to fifteen and then
// thirty values, full from index 29, and -6 widens the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, RadioWindow,
    ::testing::Values(WindowCase{"LargeValues_FullFromTheFifth", std::vector<float>(7, 100.0f), FullAt(7, {4, 5, 6})},
                      WindowCase{"SmallValues_WidenToFifteenThenThirty", std::vector<float>(31, 1.0f), FullAt(31, {29, 30})},
                      WindowCase{"NegativeRates_WidenLikeSmallOnes", std::vector<float>(31, -6.0f), FullAt(31, {29, 30})}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(InstantValuesTest, ACounterBelowItsLastReading_GivesANegativeFigure) {
  // The counter drops from 65530 to 5 within one second.
  std::vector<ChirpReport> reports = {Report(kRadio, 1500, 65530, 1100), Report(kRadio, 1000, 5, 1100)};
  const Rows rows = Run(reports, "5 s");
  ASSERT_EQ(rows.size(), 1u);
  // 5 - 65530 = -65525 is shown as it is, and the cell is marked with '*'.
  EXPECT_EQ(Figure(rows[0][1]), "[-65525]");
  EXPECT_EQ(rows[0][1][0], '*');
  EXPECT_NE(rows[0][1].find("-"), std::string::npos);
}

// --- loggersim's report file ---------------------------------------------------------------------

TEST(ChirpReportFile, LinesBecomeReportsAndTheirFrameData) {
  // Fields are address, gap, signal, firmware, first and second, with '-' for an absent value;
  // blank lines are skipped and '#' starts a comment.
  std::vector<ChirpReport> reports;
  std::string why;
  ASSERT_TRUE(loggersim::ParseChirpReports("# address gap signal firmware first second\n"
                                           "1234 2500 96 2.5 600 -\n\n"
                                           "16777215 0 0 - - 65535  # the last\n",
                                           reports, why))
      << why;
  ASSERT_EQ(reports.size(), 2u);
  // The first data byte differs between reports that carry firmware and a first value and the one
  // that carries only a second value, and the firmware 2.5 and the value 600 follow it.
  EXPECT_EQ(loggersim::ChirpReportData(reports[0]), (Bytes{0x28, 2, 5, 0x02, 0x58, 96}));
  EXPECT_EQ(loggersim::ChirpReportData(reports[1]), (Bytes{0x04, 0xFF, 0xFF, 0}));
  EXPECT_EQ(reports[1].address, 16777215u);
  // The frame data built for the first report is read back by the link's own parser: firmware
  // present, channel 1 at 600, no channel 2.
  const auto parsed = CUSBTranceiverLink::ParseStatusReport(1234, loggersim::ChirpReportData(reports[0]).data(), 6);
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(parsed->firmwarePresent);
  EXPECT_EQ(parsed->channel1, 600);
  EXPECT_FALSE(parsed->channel2Present);
}

TEST(ChirpReportFile, ABadLineIsNamed) {
  // Rejected lines: a field missing, an address one past 16777215, firmware without a dot, and a
  // value of 70000.
  for (const char* text : {"1234 2500 96 2.5 600\n", "16777216 0 0 - - -\n", "1 0 0 2 - -\n", "1 0 0 - 70000 -\n"}) {
    std::vector<ChirpReport> reports;
    std::string why;
    EXPECT_FALSE(loggersim::ParseChirpReports(std::string("\n") + text, reports, why)) << text;
    EXPECT_EQ(why.rfind("report line 2:", 0), 0u) << why;
  }
}

// --- the operations' roads ---------------------------------------------------------------------

TEST_F(ChirpTest, RadioCalibrationRoad_PickReadCalibrateAndStore) {
  // Repeated reports from kRadio carry 7 and 600, so the readings do not run out during the pick
  // and both stages of the calibration.
  TransceiverPeer& t = Transceiver({Report(kRadio, kFirstGap, 7, 600)}, true);
  // The job starts with radio serial 0; the pick from the list fills it in.
  ConnectionJob job = RadioJob(7, 0);
  WatchingScript& watch = Watch(
      "when dialog 7380 is shown\nwait 4 s\nchoose list item 7145 by index 0\npress 1\n"
      "when dialog 7383 is shown\nwait 3 s\npress 7178\nwait 2 s\npress 7178\nwhen dialog 7047 is shown\npress 1\n"
      "answer message box containing \"t1154\" with yes\n");
  RunRadioCalibration(job, session);
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(job.radioLogger, kRadio) << "the pick went into the job";
  EXPECT_EQ(job.actionCode, 7u);
  // The same 600 is fixed twice, so the difference is 0.
  EXPECT_EQ(watch.optionRows, (Rows{{"600", "600", "0"}}));
  ASSERT_FALSE(WritesOf(t).empty());
  // The calibration went to the second channel, the last analogue one, whose record is at 397.
  EXPECT_EQ(WritesOf(t).back(), "2 397: 01 58 02 00 C0 7F 44 58 02") << "the last analogue channel, the second";
}

TEST_F(ChirpTest, RadioInstantValuesRoad_PickReadAndListen) {
  // The reports repeat, so the listening stage still has reports after the pick.
  Transceiver({Report(kRadio, kFirstGap, 7, 1100)}, true);
  ConnectionJob job = RadioJob(6, 0);
  Watch("when dialog 7380 is shown\nwait 4 s\nchoose list item 7145 by index 0\npress 1\n"
        "when dialog 7382 is shown\nwait 4 s\npress 2\n");
  // Runs the list first, then the instant values dialog for the logger picked; the job keeps
  // serial and action code 6.
  RunInstantValuesOperation(&job, &session);
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(job.radioLogger, kRadio);
  EXPECT_EQ(job.actionCode, 6u);
}
