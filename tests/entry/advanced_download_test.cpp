#include "entry/advanced_download.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "common/permission_table.h"
#include "entry/download_dialogs.h"
#include "entry/exports.h"
#include "loggersim/transceiver_peer.h"
#include "params/model/logger_session.h"
#include "platform/files.h"

namespace {

using loggersim::TransceiverPeer;
namespace files = platform::files;

constexpr std::uint32_t kRadio = 1234567;

// What a stand-in link dialog was given.
struct LinkSeen {
  int type;
  std::uint32_t action;
  bool path;
  bool operator==(const LinkSeen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LinkSeen& l) {
  return os << "{type " << l.type << ", action " << l.action << ", path " << l.path << "}";
}

class AdvancedDownloadTest : public commstest::CommsDialogFixture {
 protected:
  AdvancedDownloadTest() {
    // Setting every byte of the offered-types area to 1 makes every logger type available to the
    // options dialog.
    std::memset(settings.Bytes() + settings_pos::kOfferedTypes, 1, settings_pos::kOfferedTypesSize);
    words.Put(578, "t578 %s");
    words.Put(1309, "t1309 %s");
    words.Put(1310, "t1310 %s");
    // The default job is a type-12 logger with action 0; single tests and parameter cases override
    // both.
    job = Job(1, 0, 12);
    job.actionCode = 0;
    AdvancedDownloadServices s;
    s.runLoggerLink = [this](ConnectionJob& j, CLoggerSession& sess, bool wantPath) {
      links.push_back({j.loggerType, j.actionCode, wantPath});
      linkLines.push_back({j.baudRate, j.baudIndex});
      LinkOutcome o;
      o.ok = linkOk;
      o.lineSpeed = 9600;
      if (wantPath) o.decodedPath = "coma0200.tmp";
      if (linkOk) sess.SetType(reportedType, 0, 0);
      return o;
    };
    s.checkFirmware = [this](ConnectionJob&, CLoggerSession&) {
      ran.push_back("firmware");
      return 0;
    };
    // Keeps a copy of the job the data step got, and the contents of the file at path if it
    // exists. It returns stored, which becomes the loop's result word: stored 1 gives result 1 in
    // Action1_Type1_StoredGivesOne.
    s.runDownloadedData = [this](ui::ImageList*, COfficeNameTable*, ConnectionJob& j, CLoggerSession&,
                                 const std::string& path) {
      ran.push_back("data " + path);
      dataJob = j;
      if (files::Exists(path)) files::ReadWholeFile(path, dataFile);
      return stored;
    };
    s.runSignalStrengthData = [this](char*, ui::ImageList*, COfficeNameTable*, ConnectionJob&,
                                     const std::string& path) { ran.push_back("signal data " + path); };
    // Always chooses kRadio and reports chirpOk. With chirpOk false the radio roads stop right
    // after the chirp list.
    s.runChirpList = [this](ConnectionJob&, CLoggerSession&, std::uint32_t& chosen) {
      ran.push_back("chirp list");
      chosen = kRadio;
      return chirpOk;
    };
    s.selectRecording = [this](ConnectionJob&) {
      ran.push_back("recording choice");
      return recordingOk;
    };
    s.modemNetworkTest = [this](ConnectionJob&, CLoggerSession&) { ran.push_back("modem test"); };
    s.readingsTest = [this](ConnectionJob&, CLoggerSession&) { ran.push_back("readings test"); };
    s.zeroTransducer = [this](ConnectionJob&, CLoggerSession&, int channel) {
      ran.push_back("zero " + std::to_string(channel));
    };
    s.chirpZeroTransducer = [this](ConnectionJob& j, CLoggerSession&, int channel) {
      ran.push_back("radio zero " + std::to_string(channel) + " action " + std::to_string(j.actionCode));
    };
    s.instantValues = [this](ConnectionJob& j) { ran.push_back("instant " + std::to_string(j.actionCode)); };
    s.calibration = [this](ConnectionJob& j, CLoggerSession&) { ran.push_back("calibration " + std::to_string(j.actionCode)); };
    s.channelValueQuery = [this](ConnectionJob&) { ran.push_back("check"); };
    s.calibrationEntry = [this](ConnectionJob&) {
      ran.push_back("entry");
      return entryResult;
    };
    // The four ints are written back to back, so "display 12 1111 job" means type 12, all four
    // values 1, and a non-null job pointer.
    s.displayParameters = [this](ParameterImage*, int type, ui::ImageList*, int a, int b, int up, int ls,
                                 ConnectionJob* j) {
      ran.push_back("display " + std::to_string(type) + " " + std::to_string(a) + std::to_string(b) +
                    std::to_string(up) + std::to_string(ls) + (j ? " job" : ""));
      return 1;
    };
    s.showSessionParameters = [this](ui::ImageList*, ConnectionJob& j) {
      ran.push_back("new parameters " + std::to_string(j.loggerType));
    };
    s.runGprsTest = [this](const ConnectionJob&) { ran.push_back("gprs test"); };
    SetAdvancedDownloadServices(std::move(s));
  }
  ~AdvancedDownloadTest() override {
    SetAdvancedDownloadServices(DefaultAdvancedDownloadServices());
    SetCallPermissions(nullptr);
  }

  // The options dialog 7042 is always scripted first, and steps follow it. With withJob false the
  // loop gets a null job and must build its own. The final check fails the test if the loop ended
  // before every scripted step was used.
  std::intptr_t Run(const std::string& steps, char* key = nullptr, bool withJob = true) {
    recorded_ = &RecordedScript("when dialog 7042 is shown\n" + steps);
    const std::intptr_t r = RunAdvancedDownload(nullptr, nullptr, &session, withJob ? &job : nullptr, key, 1);
    EXPECT_TRUE(script_->Finished()) << "steps left in the script";
    return r;
  }

  ui_test::RecordingScript* recorded_ = nullptr;
  CurrentTempFolder cwd_;
  ConnectionJob job{};
  ConnectionJob dataJob{};
  CLoggerSession session;
  std::vector<LinkSeen> links;
  std::vector<std::pair<std::uint32_t, int>> linkLines;  // baud rate and index the link was given
  std::vector<std::string> ran;
  std::string dataFile;
  bool linkOk = true;
  int reportedType = 12;
  int stored = 0;
  bool chirpOk = true;
  bool recordingOk = true;
  int entryResult = 1;
};

// --- the loop: action, type, outcomes ----------------------------------------------------

constexpr const char* kAgainAndCancel = "when dialog 7042 is shown\npress 2\n";

// incoming is the action code put in the job before the loop starts, and actionAfter is the one
// expected in it afterwards. result is the loop's return value; links and ran are the expected
// calls in order.
struct LoopCase {
  const char* name;
  int type;
  std::uint32_t incoming;
  std::string steps;  // after the options dialog first shows
  bool linkOk;
  int stored;
  std::intptr_t result;
  std::vector<LinkSeen> links;
  std::vector<std::string> ran;
  std::uint32_t actionAfter;
};

class LoopRoad : public AdvancedDownloadTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopRoad, EndsOrGoesOn_ResultWord_Job) {
  const LoopCase& c = GetParam();
  job = Job(1, 0, c.type);
  job.actionCode = c.incoming;
  linkOk = c.linkOk;
  stored = c.stored;
  EXPECT_EQ(Run(c.steps), c.result);
  EXPECT_EQ(links, c.links);
  EXPECT_EQ(ran, c.ran);
  EXPECT_EQ(job.actionCode, c.actionAfter);
}

// The identification link the type-12 roads make first: type 255 with action 17 and no path. Some
// actions (6, 8 and 13) identify with action 0 instead, and type-1 loggers are not identified at
// all.
const LinkSeen kIdentify{255, 17, false};
// The lambda turns each case's name into the test name. Cases whose action lets the loop go on
// must end with kAgainAndCancel, or the options dialog would wait for steps the script does not
// have.
INSTANTIATE_TEST_SUITE_P(
    AdvancedDownload, LoopRoad,
    ::testing::Values(
        // The cases the loop is known by first.
        LoopCase{"CancelAtOnce", 12, 0, "press 2\n", true, 0, 0, {}, {}, 0},
        LoopCase{"Action4_Type12_NoIdentification", 12, 0, std::string("check 7147\npress 1\n") + kAgainAndCancel,
                 true, 0, 0, {}, {"new parameters 12"}, 4},
        LoopCase{"Action7_Type12_LinksWithCode17_Keeps7", 12, 0,
                 std::string("select tab 7163 by data 1\ncheck 7158\npress 1\n") + kAgainAndCancel, true, 0, 0,
                 {kIdentify}, {"calibration 7"}, 7},
        // Further roads.
        LoopCase{"Action6_Type12_IdentifiesAsAParameterRead", 12, 0,
                 std::string("select tab 7163 by data 1\ncheck 7159\npress 1\n") + kAgainAndCancel, true, 0, 0,
                 {{255, 0, false}}, {"instant 6"}, 6},
        LoopCase{"Action0_Type12_ReadsChecksShowsAndEnds", 12, 0, "press 1\n", true, 0, 0,
                 {kIdentify, {12, 0, false}}, {"firmware", "display 12 1111 job"}, 0},
        LoopCase{"Action0_IdentificationCancelled_OptionsAgain", 12, 0, std::string("press 1\n") + kAgainAndCancel,
                 false, 0, 0, {kIdentify}, {}, 0},
        LoopCase{"Action0_Type1_LinkCancelled_GoesOn", 1, 0, std::string("press 1\n") + kAgainAndCancel, false, 0,
                 0, {{1, 0, false}}, {}, 0},
        LoopCase{"Action1_Type1_StoredGivesOne", 1, 1, "press 1\n", true, 1, 1, {{1, 1, true}},
                 {"data coma0200.tmp"}, 1},
        LoopCase{"Action2_Type12_NotStoredGivesZero", 12, 2, "press 1\n", true, 0, 0,
                 {kIdentify, {12, 2, true}}, {"data coma0200.tmp"}, 2},
        LoopCase{"Action13_EntryGivesOne_GoesOn", 12, 13,
                 std::string("select tab 7163 by data 1\npress 1\n") + kAgainAndCancel, true, 0, 0,
                 {{255, 0, false}}, {"entry"}, 13},
        LoopCase{"Action15_GprsTest_GoesOn", 12, 15,
                 std::string("select tab 7163 by data 1\npress 1\n") + kAgainAndCancel, true, 0, 0, {kIdentify},
                 {"gprs test"}, 15},
        LoopCase{"Action10_Type12_SignalData_Ends", 12, 10, "select tab 7163 by data 2\npress 1\n", true, 0, 0,
                 {kIdentify, {12, 10, true}}, {"signal data coma0200.tmp"}, 10},
        LoopCase{"Action8_Type12_ZeroAnyChannel", 12, 8,
                 std::string("select tab 7163 by data 1\npress 1\n") + kAgainAndCancel, true, 0, 0,
                 {{255, 0, false}}, {"zero -1"}, 8}),
    [](const ::testing::TestParamInfo<LoopCase>& p) { return std::string(p.param.name); });

// Cancelling at once still clears the job's FTP fields: host and password are emptied, the port
// goes back to 21 and passive to 0. The logger type stays 12.
TEST_F(AdvancedDownloadTest, CancelAtOnce_HostJobKeepsAllButItsFtpFields) {
  text::CopyText(job.ftpHost, "ftp.example.org");
  text::CopyText(job.ftpPassword, "secret");
  job.ftpPort = 2121;
  job.ftpPassive = 1;
  EXPECT_EQ(Run("press 2\n"), 0);
  EXPECT_EQ(job.ftpHost[0], 0);
  EXPECT_EQ(job.ftpPassword[0], 0);
  EXPECT_EQ(job.ftpPort, 21u);
  EXPECT_EQ(job.ftpPassive, 0u);
  EXPECT_EQ(job.loggerType, 12);
}

// With no job given, the loop builds one from the settings' current logger type. Here that is 1,
// so the single link sees type 1 with action 0.
TEST_F(AdvancedDownloadTest, NoJob_ADefaultJobCarriesTheLoop) {
  settings.Bytes()[settings_pos::kCurrentLoggerType] = 1;
  EXPECT_EQ(Run("press 1\n", nullptr, false), 0);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].type, 1);
  EXPECT_EQ(links[0].action, 0u);
}

// Even when cancelled at once, type 14 is left as 13 and type 15 as 12, in both the job and the
// session.
TEST_F(AdvancedDownloadTest, Types14And15_AreAskedForAsTheirBaseTypes) {
  for (int type : {14, 15}) {
    job = Job(1, 0, type);
    EXPECT_EQ(Run("press 2\n"), 0);
    EXPECT_EQ(job.loggerType, type == 14 ? 13 : 12);
    EXPECT_EQ(session.GetTypeCode(), type == 14 ? 13 : 12);
  }
}

// When port 0's name holds "USB VOSKET radio", the logger found by identification is linked as
// type 14. Its second link gets 115200 baud with baud index 8.
TEST_F(AdvancedDownloadTest, VosketPort_IdentifiedLoggerBecomesType14At115200) {
  settings.SetPortNames({"USB VOSKET radio", "COM2", "COM3"});
  settings.Bytes()[settings_pos::kLastPortOther] = 0;
  job.portIndex = 0;
  EXPECT_EQ(Run("press 1\n"), 0);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0], kIdentify);
  EXPECT_EQ(links[1], (LinkSeen{14, 0, false}));
  EXPECT_EQ(linkLines[1], (std::pair<std::uint32_t, int>{115200, 8}));
}

// The key receives zone then location, cut to fit the buffer. The long pair ends as
// "ZONE123456LOCAT". The extra 'x' bytes past kLocationKeyBufferSize must stay, which shows
// nothing was written past the end.
TEST_F(AdvancedDownloadTest, KeyBuffer_GetsTheChosenLocation_BoundedByItsSize) {
  struct Case {
    const char* zone;
    const char* location;
    const char* key;
  } cases[] = {{"0002", "005", "0002005"}, {"ZONE123456", "LOCATION99", "ZONE123456LOCAT"}};
  for (const Case& c : cases) {
    char key[kLocationKeyBufferSize + 4];
    std::memset(key, 'x', sizeof key);
    text::CopyText(key, kLocationKeyBufferSize, "0001001");
    session.SetIdStrings(c.zone, "Z", c.location, "L");
    job = Job(1, 0, 12);
    job.actionCode = 4;
    EXPECT_EQ(Run(std::string("press 1\n") + kAgainAndCancel, key), 0);
    EXPECT_STREQ(key, c.key);
    EXPECT_EQ(key[kLocationKeyBufferSize], 'x') << "nothing written past the buffer";
  }
}

// For type 49, action 2 returns 0 and sets the result from 7 to 0 without making any link.
TEST_F(AdvancedDownloadTest, Action2OnType49_DoesNothingAndEnds) {
  job = Job(1, 0, 49);
  job.actionCode = 2;
  int result = 7;
  EXPECT_EQ(DownloadDataAction(nullptr, nullptr, job, session, result), 0);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(links.empty());
}

// For types 14 and 15, both network tests show one error box each, captioned t1110 and containing
// t580, and neither links nor runs a service. The signal test returns 1.
TEST_F(AdvancedDownloadTest, NetworkTestsRefuseTypes14And15) {
  for (int type : {14, 15}) {
    recorded_ = &RecordedScript("answer message box containing \"t580\" with ok\n"
                                "answer message box containing \"t580\" with ok\n");
    job = Job(1, 0, type);
    EXPECT_EQ(SignalStrengthAction(nullptr, nullptr, job, session, nullptr), 1);
    ReadingsMonitorAction(job, session);
    ASSERT_EQ(recorded_->boxes.size(), 2u);
    EXPECT_EQ(recorded_->boxes[0].caption, "t1110");
    EXPECT_EQ(recorded_->boxes[0].type & ui::MB_ICONMASK, ui::MB_ICONERROR);
  }
  EXPECT_TRUE(links.empty());
  EXPECT_TRUE(ran.empty());
}

// --- radio loggers through the transceiver ------------------------------------------------

class RadioLoopTest : public AdvancedDownloadTest {
 protected:
  // The radio's data get end pairs, and its setup byte 4 is set so the data need no conversion.
  // The peer is then attached to the fake port, and the job is a type-73 logger at 115200 baud.
  RadioLoopTest() : radio(TransceiverPeer::DefaultRadio(kRadio)) {
    TransceiverPeer::PutEndPairsInData(radio);
    radio.memory[2][4] = 0x11;  // no curve channel: the data stay as read
    TransceiverPeer::Options options;
    options.radios.push_back(radio);
    transceiver = std::make_unique<TransceiverPeer>(options);
    fake.SetPeer(transceiver.get());
    job = Job(1, 0, 73);
    job.baudRate = 115200;
    // Whatever connection kind the dialog settles on, port 2 is its usual one.
    for (std::size_t at : {settings_pos::kLastPortOther, settings_pos::kLastPortKind0, settings_pos::kLastPortKind2,
                           settings_pos::kLastPortKind4, settings_pos::kLastPortKind5, settings_pos::kLastPortKind7})
      settings.Bytes()[at] = 2;
  }
  std::string Expected() const {
    return std::string(radio.memory.at(3).begin(), radio.memory.at(3).begin() + 4096);
  }

  TransceiverPeer::Radio radio;
  std::unique_ptr<TransceiverPeer> transceiver;
};

TEST_F(RadioLoopTest, Action1_DataBecomeANewDecodedFile_ForTheDataDialog) {
  // A longer file of an earlier session is replaced, not overwritten in part.
  ASSERT_TRUE(files::WriteFileAtomic("coma0200.tmp", std::string(9000, 'z')));
  job.actionCode = 1;
  stored = 1;
  EXPECT_EQ(Run("press 1\nwhen dialog 7381 is shown\n"), 1);
  EXPECT_EQ(ran, (std::vector<std::string>{"chirp list", "data coma0200.tmp"}));
  EXPECT_EQ(dataFile, Expected());
  EXPECT_EQ(dataJob.radioLogger, kRadio);
  EXPECT_TRUE(links.empty());
  EXPECT_EQ(session.GetTypeCode(), 73);
}

// A folder with the file's name makes the file impossible to create. The loop then returns 0,
// never runs the data step, and names the file in FileErrors.txt.
TEST_F(RadioLoopTest, Action1_FileThatCannotBeMade_IsLoggedAndNeverHandedOn) {
  ASSERT_TRUE(files::CreateFolderPath("coma0200.tmp"));
  job.actionCode = 1;
  stored = 1;
  EXPECT_EQ(Run("press 1\nwhen dialog 7381 is shown\n"), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"chirp list"}));
  std::string log;
  ASSERT_TRUE(files::ReadWholeFile("FileErrors.txt", log));
  EXPECT_NE(log.find("coma0200.tmp"), std::string::npos) << log;
}

// Action 0 shows the parameters as type 73. With the chirp list cancelled, the loop stops and
// dialog 7381 is never scripted.
TEST_F(RadioLoopTest, Action0_ReadsAndShows_ChirpCancelStops) {
  job.actionCode = 0;
  EXPECT_EQ(Run("press 1\nwhen dialog 7381 is shown\n"), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"chirp list", "display 73 1111 job"}));

  ran.clear();
  chirpOk = false;
  EXPECT_EQ(Run("press 1\n"), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"chirp list"}));
}

// This radio comes from the fixture, with setup byte 4 set to 0x11. The zeroing is refused with a
// single warning box, and no zero service runs.
TEST_F(RadioLoopTest, Action8_RadioLoggerWithoutAnalogueChannel_SaysSo) {
  job.actionCode = 8;
  EXPECT_EQ(Run("select tab 7163 by data 1\npress 1\nwhen dialog 7381 is shown\n"
                "answer message box containing \"t1124\" with ok\n" +
                std::string(kAgainAndCancel)),
            0);
  ASSERT_EQ(recorded_->boxes.size(), 1u);
  EXPECT_EQ(recorded_->boxes[0].caption, "t1146");
  EXPECT_EQ(recorded_->boxes[0].type & ui::MB_ICONMASK, ui::MB_ICONWARNING);
  EXPECT_EQ(ran, (std::vector<std::string>{"chirp list"}));
  EXPECT_EQ(session.GetTypeCode(), 73);
}

TEST_F(RadioLoopTest, Action8_ZeroesTheLastAnalogueChannel) {
  radio = TransceiverPeer::DefaultRadio(kRadio);
  TransceiverPeer::Options options;
  options.radios.push_back(radio);
  transceiver = std::make_unique<TransceiverPeer>(options);
  fake.SetPeer(transceiver.get());
  job.actionCode = 8;
  EXPECT_EQ(Run("select tab 7163 by data 1\npress 1\nwhen dialog 7381 is shown\n" + std::string(kAgainAndCancel)),
            0);
  EXPECT_TRUE(recorded_->boxes.empty());
  EXPECT_EQ(ran, (std::vector<std::string>{"chirp list", "radio zero 1 action 7"}));
}

}  // namespace

namespace {

// The loop starts with a real dialog or operation in every slot, and so do
// the data dialog's ways up and the calibration entry's table.
TEST(AdvancedDownloadDefaults, EverySlotIsSet) {
  // This test has no fixture, so it installs the defaults itself before reading them back.
  SetAdvancedDownloadServices(DefaultAdvancedDownloadServices());
  const AdvancedDownloadServices& s = GetAdvancedDownloadServices();
  EXPECT_TRUE(s.runLoggerLink);
  EXPECT_TRUE(s.checkFirmware);
  EXPECT_TRUE(s.runDownloadedData);
  EXPECT_TRUE(s.runSignalStrengthData);
  EXPECT_TRUE(s.runChirpList);
  EXPECT_TRUE(s.selectRecording);
  EXPECT_TRUE(s.modemNetworkTest);
  EXPECT_TRUE(s.readingsTest);
  EXPECT_TRUE(s.zeroTransducer);
  EXPECT_TRUE(s.chirpZeroTransducer);
  EXPECT_TRUE(s.instantValues);
  EXPECT_TRUE(s.calibration);
  EXPECT_TRUE(s.channelValueQuery);
  EXPECT_TRUE(s.calibrationEntry);
  EXPECT_TRUE(s.displayParameters);
  EXPECT_TRUE(s.showSessionParameters);
  EXPECT_TRUE(s.runGprsTest);
  // The data dialog's and the calibration entry's service tables are checked as their default
  // builders return them.
  const DownloadedDataServices data = DefaultDownloadedDataServices();
  EXPECT_TRUE(data.showParameters);
  EXPECT_TRUE(data.uploadPendingExports);
  const CalibrationEntryServices entry = EntryCalibrationServices();
  EXPECT_TRUE(entry.runLink);
  EXPECT_TRUE(entry.writeBytes);
  EXPECT_TRUE(entry.type12Upload);
  EXPECT_TRUE(entry.parameterWrite);
  EXPECT_TRUE(entry.recordWrite);
}

}  // namespace

// The recording download of a type with two recordings asks which one with
// the built dialog; its choice travels in the job to the link and the data.
namespace {

// selector is put in the job's operationFlag before the run, and selectorAfter is the value
// expected both there and in the job the data step received.
struct RecordingRoadCase {
  const char* name;
  std::uint8_t selector;
  std::string choice;  // steps on the recording dialog, and after it
  std::vector<LinkSeen> links;
  std::vector<std::string> ran;
  std::uint8_t selectorAfter;
};
class RecordingRoad : public AdvancedDownloadTest, public ::testing::WithParamInterface<RecordingRoadCase> {};

TEST_P(RecordingRoad, TheChoiceReachesTheDownload) {
  const RecordingRoadCase& c = GetParam();
  AdvancedDownloadServices s = GetAdvancedDownloadServices();
  s.selectRecording = DefaultAdvancedDownloadServices().selectRecording;
  SetAdvancedDownloadServices(std::move(s));
  job = Job(1, 0, 12);
  job.actionCode = 1;
  job.operationFlag = c.selector;
  Run(std::string("press 1\nwhen dialog 7099 is shown\n") + c.choice);
  EXPECT_EQ(links, c.links);
  EXPECT_EQ(ran, c.ran);
  EXPECT_EQ(job.operationFlag, c.selectorAfter);
  // The data job exists only if the data step ran, so a cancelled choice skips this check.
  if (!c.ran.empty()) {
    EXPECT_EQ(dataJob.operationFlag, c.selectorAfter);
  }
}

// Checking 7165 chooses the secondary recording (flag 1) and 7163 the main one (flag 0). Pressing
// 2 cancels back to the options, leaving the flag at 0 and no data step run.
INSTANTIATE_TEST_SUITE_P(
    AdvancedDownload, RecordingRoad,
    ::testing::Values(
        RecordingRoadCase{"SecondaryChosen", 0, "check 7165\npress 1\n", {kIdentify, {12, 1, true}},
                          {"data coma0200.tmp"}, 1},
        RecordingRoadCase{"MainChosen", 1, "check 7163\npress 1\n", {kIdentify, {12, 1, true}},
                          {"data coma0200.tmp"}, 0},
        // The loop clears the job's choice after the options, so the dialog
        // opens on the main recording whatever the job held before.
        RecordingRoadCase{"OpensOnTheMainRecording", 2, "press 1\n", {kIdentify, {12, 1, true}},
                          {"data coma0200.tmp"}, 0},
        RecordingRoadCase{"CancelledBackToTheOptions", 1,
                          std::string("check 7165\npress 2\n") + kAgainAndCancel, {kIdentify}, {}, 0}),
    [](const ::testing::TestParamInfo<RecordingRoadCase>& p) { return std::string(p.param.name); });

}  // namespace
