#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/upd_file_writer.h"
#include "comms/dialogs/firmware_check.h"
#include "loggersim/transceiver_peer.h"
#include "operations/chirp_calibration_dlg.h"
#include "operations/chirp_list_dlg.h"
#include "operations/chirp_list_instant_values_dlg.h"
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

constexpr std::uint32_t kRadio = 1234;
// The listening reads the port once a second; the first report comes after
// the transceiver's firmware reply was taken on its own (that reply empties
// the link's buffer, and with it anything that came in the same read).
constexpr std::int64_t kFirstGap = 2500;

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
  ui::InputResult Input(ui::Dialog& active, const ui::InputContext& context) override {
    if (dynamic_cast<CCalibrationOptionsDlg*>(&active) && optionRows.empty())
      optionRows = optest::ReadRows(active, CCalibrationOptionsDlg::kResultList);
    return ui::ScriptedDriver::Input(active, context);
  }
  int AnswerMessageBox(const ui::MessageBoxRequest& box) override {
    boxes.push_back(box);
    return ui::ScriptedDriver::AnswerMessageBox(box);
  }
  Rows optionRows;
  std::vector<ui::MessageBoxRequest> boxes;
};

class ChirpTest : public commstest::CommsDialogFixture {
 protected:
  ConnectionJob RadioJob(std::uint32_t action, std::uint32_t serial = kRadio) {
    ConnectionJob job = Job(7, 0, 73);
    job.baudRate = 115200;
    job.radioLogger = serial;
    job.actionCode = action;
    job.channelCount = 2;
    return job;
  }
  TransceiverPeer& Transceiver(std::vector<ChirpReport> reports, bool repeat = false,
                               std::vector<std::uint32_t> radios = {kRadio}) {
    TransceiverPeer::Options options;
    for (std::uint32_t r : radios) options.radios.push_back(TransceiverPeer::DefaultRadio(r));
    options.chirps = std::move(reports);
    options.repeatChirps = repeat;
    options.firmware[0] = 2;
    options.firmware[1] = 5;
    transceiver = std::make_unique<TransceiverPeer>(options);
    fake.SetPeer(transceiver.get());
    return *transceiver;
  }
  WatchingScript& Watch(std::string_view text) {
    std::vector<ui::Step> steps;
    std::string error;
    EXPECT_TRUE(ui::ParseScript(text, steps, error)) << error;
    auto driver = std::make_unique<WatchingScript>(std::move(steps));
    driver->SetFailureHandler([](const std::string& e) { ADD_FAILURE() << e; });
    WatchingScript& watching = *driver;
    script_ = driver.get();
    watchDriver_ = std::make_unique<ui::ScopedDriver>(std::move(driver));
    return watching;
  }
  // Commands the transceiver heard, in order.
  std::string Commands() const {
    std::string out;
    for (const auto& f : transceiver->Heard()) out += static_cast<char>(f.command);
    return out;
  }
  void PutUpdate(const std::string& name, int device, int variant, int major, int minor) {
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

  CurrentTempFolder cwd_;
  std::unique_ptr<TransceiverPeer> transceiver;
  std::unique_ptr<ui::ScopedDriver> watchDriver_;
  CLoggerSession session;
};

// --- the list ---------------------------------------------------------------------------------

struct IdCase {
  std::uint32_t serial;
  const char* id;
};

class RadioIds : public ::testing::TestWithParam<IdCase> {};

TEST_P(RadioIds, TheSerialIsWrittenOverTheTemplatesEnd) {
  EXPECT_EQ(CChirpListDlg::RadioId(GetParam().serial), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(Cases, RadioIds,
                         ::testing::Values(IdCase{1234, "582030000001234"}, IdCase{0, "582030000000000"},
                                           IdCase{9999999, "582030009999999"},
                                           IdCase{12345678, "582030012345678"},
                                           IdCase{16777215, "582030016777215"}),
                         [](const auto& i) { return test_names::Join("serial", i.param.serial); });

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
  Transceiver({Report(kRadio, kFirstGap, 600, 700, 2, 5), Report(7654321, 300, std::nullopt, std::nullopt)});
  ConnectionJob job = RadioJob(7);
  TestChirpList dlg(&job, &session, nullptr);
  Script("when dialog 7380 is shown\nwait 4 s\nchoose list item 7145 by index 0\npress 1\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(dlg.selectedSerial(), kRadio);
  EXPECT_EQ(dlg.selectedMajor(), 2);
  EXPECT_EQ(dlg.selectedMinor(), 5);
  EXPECT_EQ(dlg.rows, (Rows{{"", "", "00001234", "88%", "02.05"}, {"", "", "07654321", "88%", ""}}));
  EXPECT_TRUE(dlg.okEnabled);
  EXPECT_EQ(Commands().substr(0, 2), "BR") << "the version request, then the relay";
  EXPECT_EQ(std::vector<std::int32_t>(dlg.script().begin(), dlg.script().begin() + 4),
            (std::vector<std::int32_t>{36, 38, 37, 3}));
  EXPECT_EQ(dlg.GetWindowText(), "t1479");
}

TEST_F(ChirpTest, ASerialOfEightDigits_IsPickedWhole) {
  Transceiver({Report(12345678, kFirstGap, 1, 2)}, false, {12345678});
  ConnectionJob job = RadioJob(0);
  TestChirpList dlg(&job, &session, nullptr);
  Script("when dialog 7380 is shown\nwait 4 s\ndouble-click list item 7145 by index 0\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_EQ(dlg.selectedSerial(), 12345678u) << "not 2345678, another logger";
  EXPECT_EQ(dlg.selectedMajor(), 0);
}

TEST_F(ChirpTest, ASecondReport_UpdatesItsRowInPlace) {
  ChirpReport later = Report(kRadio, 300, 1, 2, 3, 1);
  later.signal = 0x40;
  Transceiver({Report(kRadio, kFirstGap, 1, 2), Report(55, 300, 1, 2), later}, false, {kRadio, 55});
  ConnectionJob job = RadioJob(1);
  TestChirpList dlg(&job, &session, nullptr);
  Script("when dialog 7380 is shown\nwait 5 s\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(script_->Finished()) << "a quiet end";
  EXPECT_EQ(dlg.rows, (Rows{{"", "", "00001234", "75%", "03.01"}, {"", "", "00000055", "88%", ""}}));
  EXPECT_FALSE(dlg.okEnabled) << "nothing picked";
  EXPECT_EQ(dlg.GetWindowText(), "t1087");
}

TEST_F(ChirpTest, ALoggerNotHeardForTenSeconds_LeavesTheList) {
  Transceiver({Report(kRadio, kFirstGap, 1, 2), Report(55, 20000, 1, 2)}, false, {kRadio, 55});
  ConnectionJob job = RadioJob(6);
  TestChirpList dlg(&job, &session, nullptr);
  // Heard 3 s after the start; the list's timer ticks at 5, 10 and 15 s.
  Script("when dialog 7380 is shown\nwait 4 s\nchoose list item 7145 by index 0\nwait 13 s\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(dlg.ticks, (std::vector<std::size_t>{1, 1, 0})) << "heard 7 s ago: kept; 12 s ago: gone";
  EXPECT_FALSE(dlg.okEnabled);
  EXPECT_EQ(dlg.GetWindowText(), "t1109");
}

TEST_F(ChirpTest, SilenceWithAnEmptyList_StartsAgainWithTheVersionRequest) {
  Transceiver({}, false, {});  // no logger answers 'R'
  ConnectionJob job = RadioJob(0);
  TestChirpList dlg(&job, &session, nullptr);
  Script("when dialog 7380 is shown\nwait 25 s\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(Commands(), "BRBR") << "one restart after more than 10 s of silence";
}

TEST_F(ChirpTest, TwoLocationsForOneRadioId_TheFirstNamesTheRow) {
  const std::string folder = cwd_.Path("data");
  ASSERT_TRUE(platform::files::CreateFolderPath(folder));
  text::CopyText(reinterpret_cast<char*>(settings.Bytes() + settings_pos::kDataFolder), settings_pos::kDataFolderSize,
                 folder);
  LastStoreVersion = CurrentStoreVersion = 0;
  for (const char* table : {"zonedb", "loggerdb"}) {
    CRecordStore store;
    store.Open(folder, table, false, false);
    ASSERT_EQ(store.Create(4, 3), 0);
  }
  StoreEnvironment env = CurrentStoreEnvironment();
  env.dataFolder = folder;
  auto put = [&](const std::string& key, const std::string& name, const std::string& mobile) {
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
    EXPECT_EQ(t.Write(r, key, name, 1), 0);
  };
  put("0001001", "North", "582030000001234");
  put("0001002", "South", "582030000001234");
  put("0001003", "Other", "582030000000055");
  Transceiver({Report(kRadio, kFirstGap, 1, 2), Report(77, 100, 1, 2)}, false, {kRadio, 77});
  ConnectionJob job = RadioJob(7);
  TestChirpList dlg(&job, &session, nullptr);
  Script("when dialog 7380 is shown\nwait 4 s\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(dlg.rows, (Rows{{"0001001", "North", "00001234", "88%", ""}, {"", "", "00000077", "88%", ""}}));
  LastStoreVersion = CurrentStoreVersion = 0;
}

// The transceiver reports firmware 02.05.
struct FirmwareCase {
  const char* name;
  std::vector<std::pair<std::string, std::pair<int, int>>> files;  // name, version (device 14, 1)
  std::string script;                                                // after the list is shown
  int end;
  std::vector<std::string> boxesContaining;                          // in order
};

class TransceiverFirmware : public ChirpTest, public ::testing::WithParamInterface<FirmwareCase> {};

TEST_P(TransceiverFirmware, AsTheFilesSay) {
  const FirmwareCase& c = GetParam();
  firmware_testing::SetLoaderFolder(cwd_.path());  // no loader there
  for (const auto& [file, version] : c.files) PutUpdate(file, 14, 1, version.first, version.second);
  PutUpdate("logger.upd", 15, 2, 9, 9);  // another device's file is not looked at
  Transceiver({});
  ConnectionJob job = RadioJob(0);
  TestChirpList dlg(&job, &session, nullptr);
  WatchingScript& watch = Watch("when dialog 7380 is shown\n" + c.script);
  EXPECT_EQ(dlg.DoModal(), c.end);
  EXPECT_TRUE(script_->Finished());
  std::vector<std::string> seen;
  for (const auto& box : watch.boxes) seen.push_back(box.text);
  ASSERT_EQ(seen.size(), c.boxesContaining.size());
  firmware_testing::SetLoaderFolder("");
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NE(seen[i].find(c.boxesContaining[i]), std::string::npos) << seen[i];
}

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
  PutUpdate("radio.upd", 15, 2, 3, 0);
  Transceiver({Report(kRadio, kFirstGap, 1, 2, 2, 5)});
  ConnectionJob job = RadioJob(7);
  TestChirpList dlg(&job, &session, nullptr);
  WatchingScript& watch = Watch(
      "answer message box containing \"t1399\" with ok\n"  // the transceiver: no file of its own
      "when dialog 7380 is shown\nwait 4 s\nchoose list item 7145 by index 0\npress 1\n"
      "answer message box containing \"t1499\" with cancel\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK) << "a pick ends with OK whatever the answer";
  EXPECT_EQ(dlg.selectedSerial(), kRadio);
  ASSERT_EQ(watch.boxes.size(), 2u);
  EXPECT_EQ(watch.boxes[1].caption, "t1390");
}

TEST_F(ChirpTest, APortThatWillNotOpen_EndsTheListAfterOneMessage) {
  fake.FailOpen(-5);
  ConnectionJob job = RadioJob(0);
  TestChirpList dlg(&job, &session, nullptr);
  Script("answer message box containing \"t552\" with ok\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(script_->Finished());
}

}  // namespace
