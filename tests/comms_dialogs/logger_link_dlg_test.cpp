#include "comms_dialogs/logger_link_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "comms_dialogs/firmware_check.h"
#include "comms_dialogs/link_dialog_test_support.h"
#include "loggersim/hayes_modem_peer.h"
#include "loggersim/sim_logger_peer.h"
#include "params/model/logger_session.h"
#include "store/channel_series_writer.h"
#include "support/test_names.h"
#include "support/unwritable_folder.h"

namespace {

using Codes = std::vector<std::int32_t>;
using Argv = std::vector<std::string>;
using commstest::Bytes;
using commstest::FnPeer;

// The link dialog with the codes it ran recorded, and its error code at hand.
class WatchedLinkDlg : public CLoggerLinkDlg {
 public:
  using CLoggerLinkDlg::CLoggerLinkDlg;
  int BeforeStep() override {
    const int r = CLoggerLinkDlg::BeforeStep();
    ran.push_back(script_[static_cast<std::size_t>(position_)]);
    return r;
  }
  int OnTransactionResult() override {
    results.push_back(result_);
    return CLoggerLinkDlg::OnTransactionResult();
  }
  void SetError(int code) { result_ = code; }
  // Protocol codes that ran, without the connection steps.
  Codes ProtocolRan() const {
    Codes out;
    for (std::int32_t c : ran)
      if (c >= 36 && c <= 60) out.push_back(c);
    return out;
  }
  Codes ran;
  Codes results;
};

class LinkDlgTest : public linktest::LinkFixture {
 protected:
  Codes Steps(int kind, int type, int action) {
    ConnectionJob job = Job(kind, 0, type);
    job.actionCode = static_cast<std::uint8_t>(action);
    WatchedLinkDlg dlg(&job, &session_, nullptr);
    const int end = dlg.AddProtocolSteps(0);
    return Codes(dlg.script().begin(), dlg.script().begin() + end);
  }
  void SetFirmware(int major, int minor) {
    std::uint8_t* b = session_.BlockArea();
    b[286] = static_cast<std::uint8_t>(major / 10);
    b[287] = static_cast<std::uint8_t>(major % 10);
    b[288] = static_cast<std::uint8_t>(minor / 10);
    b[289] = static_cast<std::uint8_t>(minor % 10);
  }
  int Run(WatchedLinkDlg& dlg, std::string_view script = "when dialog 7038 is shown\n") {
    Play(script);
    const int code = dlg.DoModal();
    EXPECT_TRUE(script_->Finished()) << "steps left in the script";
    return code;
  }

  CLoggerSession session_;
};

Codes Filled(Codes c) {
  while (c.size() < 10) c.push_back(31);
  return c;
}

// --- the protocol steps by type, action and connection kind ---------------------------------

struct StepsCase {
  const char* name;
  int kind;
  int type;
  int action;
  int major, minor;  // firmware in the session's block
  Codes codes;       // before the filler
};

class ProtocolSteps : public LinkDlgTest, public ::testing::WithParamInterface<StepsCase> {};

TEST_P(ProtocolSteps, ByTypeActionAndKind) {
  const StepsCase& c = GetParam();
  SetFirmware(c.major, c.minor);
  EXPECT_EQ(Steps(c.kind, c.type, c.action), Filled(c.codes));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProtocolSteps,
    ::testing::Values(
        StepsCase{"IdentifyOnly", 1, 56, 17, 3, 18, {36}},
        StepsCase{"CableAddsBootLoaderSteps", 1, 56, 0, 3, 18, {36, 53, 54, 60, 55, 59}},
        StepsCase{"ModemHasNoBootLoaderSteps", 0, 56, 0, 3, 18, {36}},
        StepsCase{"Type60Pages", 0, 60, 0, 3, 18, {36, 44, 51, 50}},
        StepsCase{"Type14ExtendedReadsAndData", 1, 14, 1, 0, 0, {36, 53, 54, 60, 55, 59, 41, 56, 57, 58, 37}},
        StepsCase{"Type75AllDataBothGroups", 0, 75, 1, 0, 0, {36, 37, 40}},
        StepsCase{"Type75ExtraBlockOtherwise", 0, 75, 0, 0, 0, {36, 41}},
        StepsCase{"Type82", 0, 82, 0, 0, 0, {36, 41, 44}},
        StepsCase{"Type84Calibration", 0, 84, 13, 3, 18, {36, 41, 44, 51, 50, 49}},
        StepsCase{"Type57CalibrationText", 0, 57, 13, 3, 18, {36, 48}},
        StepsCase{"Action16Type60Firmware317", 0, 60, 16, 3, 17, {51, 49}},
        StepsCase{"Action16Type60Firmware319", 0, 60, 16, 3, 19, {51, 50}},
        StepsCase{"Action16TypeWithoutPage", 0, 57, 16, 3, 19, {48}},
        // Action 14 reads page 0 again unless the read just before was page 0, then page 1.
        StepsCase{"Action14Type12", 0, 12, 14, 3, 18, {36, 44, 51, 50, 51, 52}},
        StepsCase{"Action14Type13", 0, 13, 14, 3, 18, {36, 44, 51, 50, 51, 52}},
        StepsCase{"Action14Type56", 0, 56, 14, 3, 18, {36, 51, 52}},
        StepsCase{"Action14Type56OverCable", 1, 56, 14, 3, 18, {36, 53, 54, 60, 55, 59, 51, 52}},
        StepsCase{"Action14Type60", 0, 60, 14, 3, 18, {36, 44, 51, 50, 51, 52}},
        StepsCase{"Action14Type65", 0, 65, 14, 3, 18, {36, 44, 51, 50, 51, 52}},
        StepsCase{"Action14Type68", 0, 68, 14, 3, 18, {36, 44, 51, 50, 51, 52}},
        StepsCase{"Action14Type63ReadsNoPageForIt", 0, 63, 14, 3, 18, {36, 44, 51, 50}},
        StepsCase{"Action14Type84ReadsNoPageForIt", 0, 84, 14, 3, 18, {36, 41, 44, 51, 50}},
        StepsCase{"Action2", 0, 56, 2, 3, 18, {36, 38}},
        StepsCase{"Action3", 0, 56, 3, 3, 18, {36, 39}},
        StepsCase{"Action10", 0, 63, 10, 3, 18, {36, 44, 51, 50, 47}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LinkDlgTest, ChannelCodeIsSeenAnywhereInTheScript) {
  ConnectionJob job = Job(0, 0, 60);
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  dlg.AddProtocolSteps(0);
  EXPECT_TRUE(dlg.UsesChannelCode());
  ConnectionJob plain = Job(0, 0, 56);
  WatchedLinkDlg other(&plain, &session_, nullptr);
  other.AddProtocolSteps(0);
  EXPECT_FALSE(other.UsesChannelCode());
}

// --- roads over the fake port ---------------------------------------------------------------------

TEST_F(LinkDlgTest, Type255OverCable_IdentifiesRebuildsAndReadsTheBlockAgain) {
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 56;
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  ConnectionJob job = Job(1, 0, 255);
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  EXPECT_EQ(dlg.result(), 0);
  // The boot-loader codes are gone once the logger answered.
  EXPECT_EQ(dlg.ProtocolRan(), (Codes{36, 36}));
  EXPECT_EQ(dlg.job().loggerType, 56);
  EXPECT_EQ(session_.GetTypeCode(), 56);
  EXPECT_EQ(logger.headerAnswers(), 2);
  const Bytes header = loggersim::SimLoggerPeer::DefaultHeader(56);
  ASSERT_GE(header.size(), 426u);
  EXPECT_TRUE(std::equal(session_.GetWorkingImage().blockArea, session_.GetWorkingImage().blockArea + 64,
                         header.end() - 426))
      << "the working image holds the logger's block";
  EXPECT_EQ(logger.Problem(), "");
}

TEST_F(LinkDlgTest, SilentLoggerBehindModem_RedialsAt2400And300ThenGivesUp) {
  FnPeer nobody;
  loggersim::HayesModemPeer modem(&nobody);
  fake.SetPeer(&modem);
  ConnectionJob job = Job(0, 0, 255);
  job.baudRate = 9600;
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  EXPECT_EQ(Run(dlg, "when dialog 7038 is shown\nanswer message box containing \"t566\" with ok\n"),
            ui::IDCANCEL);
  EXPECT_EQ(dlg.result(), 3);
  EXPECT_EQ(std::count(dlg.ran.begin(), dlg.ran.end(), 0), 3) << "three dials";
  EXPECT_EQ(dlg.job().baudRate, 300u);
  std::vector<std::uint32_t> rates;
  for (const auto& l : fake.Lines()) rates.push_back(l.line.baudRate);
  EXPECT_NE(std::find(rates.begin(), rates.end(), 2400u), rates.end());
  EXPECT_EQ(rates.back(), 300u);
  const auto boxes = Events("message_box");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].Has("\"text\":\"t566\""));
}

// The engine's temporary files go to the current folder, the data folder.
// When it cannot be written no line rate opens them: the search for the
// logger's type ends at the first attempt that fails so, with error 18, as
// it ended after the last. A folder the user may not write costs the one
// open that is waited out; a read-only medium is given up at once. The box
// tells error 18's text.
struct UnwritableCase {
  const char* what;
  UnwritableFolder::Kind kind;
  std::int64_t leastWaitMs;
  std::int64_t mostWaitMs;
};

class LinkIntoUnwritableFolder : public LinkDlgTest, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(LinkIntoUnwritableFolder, IdentificationEndsAtTheFirstAttemptThatCannotOpenItsFile) {
  TempFolder data;
  UnwritableFolder unwritable(data.path(), GetParam().kind);
  ScopedCurrentFolder current(data.path());  // within the mount, when one was made
  SCOPED_TRACE("made by " + unwritable.how());
  ConnectionJob job = Job(1, 0, 255);
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  const std::int64_t start = Clock().TickMs();
  EXPECT_EQ(Run(dlg, "when dialog 7038 is shown\nanswer message box containing \"t768\" with ok\n"),
            ui::IDCANCEL);
  const std::int64_t waited = Clock().TickMs() - start;
  EXPECT_EQ(dlg.result(), 18);
  EXPECT_GE(waited, GetParam().leastWaitMs);
  EXPECT_LE(waited, GetParam().mostWaitMs);
  std::vector<std::uint32_t> rates;
  for (const auto& l : fake.Lines()) rates.push_back(l.line.baudRate);
  EXPECT_EQ(std::count(rates.begin(), rates.end(), 115200u), 0) << "the last line rate was never tried";
  EXPECT_EQ(Events("message_box").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Folders, LinkIntoUnwritableFolder,
                         ::testing::Values(UnwritableCase{"folder the user may not write",
                                                          UnwritableFolder::Kind::Denied, 29500, 40000},
                                           UnwritableCase{"read-only medium",
                                                          UnwritableFolder::Kind::ReadOnlyMedium, 0, 10000}),
                         [](const auto& i) { return test_names::Join(i.param.what); });

// Runs of the dialog over a cable against the simulated logger: which codes
// ran, which pages the logger was asked for, and what the session holds.
struct RoadCase {
  const char* name;
  int type;
  int action;
  int firmware;  // digits of the logger's block; also in the session before the run
  std::vector<std::pair<int, std::uint8_t>> blockBytes;
  Codes ran;
  std::vector<int> pageReads;
  // A command the dialog sends, as it goes on the wire, or one it must not send.
  const char* sent = nullptr;
  const char* notSent = nullptr;
};

class LinkRoads : public LinkDlgTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(LinkRoads, CodesAndReads) {
  const RoadCase& c = GetParam();
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = c.type;
  o.firmware = c.firmware;
  o.blockBytes = c.blockBytes;
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  SetFirmware(c.firmware / 100, c.firmware % 100);
  ConnectionJob job = Job(1, 0, c.type);
  job.actionCode = static_cast<std::uint8_t>(c.action);
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  EXPECT_EQ(dlg.result(), 0);
  EXPECT_EQ(dlg.ProtocolRan(), c.ran);
  EXPECT_EQ(logger.pageReads(), c.pageReads);
  EXPECT_EQ(logger.Problem(), "");
  EXPECT_EQ(dlg.job().loggerType, c.type);
  const std::string wire = fake.WrittenText();
  if (c.sent) {
    EXPECT_NE(wire.find(c.sent), std::string::npos) << wire;
  }
  if (c.notSent) {
    EXPECT_EQ(wire.find(c.notSent), std::string::npos) << wire;
  }
  if (c.action != 16) {
    // The working image holds the block as the logger sent it.
    const Bytes header = logger.header();
    EXPECT_TRUE(std::equal(header.begin() + 12, header.begin() + 12 + 426, session_.GetWorkingImage().blockArea));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkRoads,
    ::testing::Values(
        RoadCase{"Type68Firmware317DropsPages", 68, 0, 317, {}, {36, 44}, {}},
        RoadCase{"Type68Firmware318ReadsPages", 68, 0, 318, {}, {36, 44, 51, 50}, {0, 2}},
        // Type 68 asks for its calibration page with 48, which firmware 3.19 reads as page 1.
        RoadCase{"Type68Action16Firmware319", 68, 16, 319, {}, {51, 52}, {0, 1}},
        // Action 14 drops its page reads on older firmware; the page-2 read stays.
        RoadCase{"Type68Action14Firmware317", 68, 14, 317, {}, {36, 44, 50}, {2}},
        RoadCase{"Type68Action14Firmware318", 68, 14, 318, {}, {36, 44, 51, 50, 51, 52}, {0, 2, 0, 1}},
        // Type 63 has no larger settings layouts: 44 stays.
        RoadCase{"Type63", 63, 0, 318, {{0, 20}}, {36, 44}, {}},
        // Signal strength and the text page reads are exchanges whose replies nothing
        // reads: the block read first stays the working image.
        RoadCase{"Type68SignalStrength", 68, 10, 318, {}, {36, 44, 51, 50, 47}, {0, 2}, "...SIGSTRENGTH\r"},
        RoadCase{"Type56HasNoSignalText", 56, 10, 318, {}, {36, 47}, {}, nullptr, "SIGSTRENGTH"},
        RoadCase{"Type68TextPage1", 68, 13, 317, {}, {36, 44, 51, 50, 48}, {0, 2}, "...001PDAE0\r"},
        RoadCase{"Type65TextPage2", 65, 13, 317, {}, {36, 44, 51, 50, 49}, {0, 2}, "...002PDAE0\r"}),
    [](const auto& p) { return std::string(p.param.name); });

// The settings capability of a type-13 block picks the larger layouts.
TEST_F(LinkDlgTest, Type13CapabilityAsksForTheLargerSettingsLayouts) {
  struct Case {
    std::uint8_t bits;
    std::int32_t code;
    std::size_t size;
  } cases[] = {{0x02, 45, 456}, {0x12, 46, 768}};
  for (const Case& c : cases) {
    loggersim::SimLoggerPeer::Options o;
    o.typeCode = 13;
    o.firmware = 318;
    o.blockBytes = {{55, c.bits}};
    o.settings.assign(c.size, 0);
    for (std::size_t i = 0; i < c.size; ++i) o.settings[i] = static_cast<std::uint8_t>(i * 7);
    loggersim::SimLoggerPeer logger(o);
    fake.SetPeer(&logger);
    ConnectionJob job = Job(1, 0, 13);
    WatchedLinkDlg dlg(&job, &session_, nullptr);
    EXPECT_EQ(Run(dlg), ui::IDOK) << c.code;
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(dlg.ProtocolRan(), (Codes{36, c.code, 51, 50}));
    EXPECT_EQ(std::count(dlg.script().begin(), dlg.script().end(), 44), 0) << "44 was replaced in place";
  }
}

// A logger left to answer the settings letters as its type does: the block's
// capability picks the letter, the logger answers with that letter's layout,
// and the read maps it (the first call time comes from the layout's own place).
struct SettingsLayoutCase {
  const char* name;
  int type;
  int commsBits;  // block byte 55; -1: as the logger's type has it
  std::int32_t code;
  char letter;
  std::size_t callTimes;  // where the layout keeps its call times
};

class SettingsLayouts : public LinkDlgTest, public ::testing::WithParamInterface<SettingsLayoutCase> {};

TEST_P(SettingsLayouts, TheReplyOfTheAskedLayoutIsRead) {
  const SettingsLayoutCase& c = GetParam();
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = c.type;
  if (c.commsBits >= 0) o.blockBytes = {{55, static_cast<std::uint8_t>(c.commsBits)}};
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  ConnectionJob job = Job(1, 0, c.type);
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  EXPECT_EQ(dlg.result(), 0);
  // Firmware 0.00 drops the page reads.
  EXPECT_EQ(dlg.ProtocolRan(), (Codes{36, c.code}));
  const Bytes reply = loggersim::SimLoggerPeer::DefaultSettings(c.type, c.letter);
  const std::uint8_t* image = session_.GetCommsSettings().bytes;
  EXPECT_EQ(image[175], reply[c.callTimes + 2]) << "minute of the first call time";
  EXPECT_EQ(image[176], reply[c.callTimes + 3]) << "hour of the first call time";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsLayouts,
    ::testing::Values(SettingsLayoutCase{"Type12AsMade", 12, -1, 45, 'e', 264},
                      SettingsLayoutCase{"Type12Level3", 12, 0x12, 46, 'f', 264},
                      SettingsLayoutCase{"Type12WithoutCapability", 12, 0x00, 44, 'G', 8},
                      SettingsLayoutCase{"Type68AsMade", 68, -1, 44, 'G', 8},
                      SettingsLayoutCase{"Type68Capability2", 68, 0x06, 45, 'e', 264}),
    [](const auto& p) { return std::string(p.param.name); });

// Type 84's extra block is its 768-byte control block, asked for with 'h' and
// kept after the parameter block; a reply of another size is a failed read.
struct ControlBlockCase {
  const char* name;
  std::size_t size;
  bool read;
};

class Type84ControlBlock : public LinkDlgTest, public ::testing::WithParamInterface<ControlBlockCase> {};

TEST_P(Type84ControlBlock, LandsAfterTheParameterBlock) {
  const ControlBlockCase& c = GetParam();
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 84;
  o.firmware = 318;
  o.controlBlock.resize(c.size);
  for (std::size_t i = 0; i < c.size; ++i) o.controlBlock[i] = static_cast<std::uint8_t>(i % 97);
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  SetFirmware(3, 18);
  ConnectionJob job = Job(1, 0, 84);
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  if (c.read) {
    EXPECT_EQ(Run(dlg), ui::IDOK);
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(dlg.ProtocolRan(), (Codes{36, 41, 44, 51, 50}));
    EXPECT_EQ(logger.pageReads(), (std::vector<int>{0, 2}));
  } else {
    EXPECT_EQ(Run(dlg, "when dialog 7038 is shown\nanswer message box containing \"t999\" with ok\n"),
              ui::IDCANCEL);
    EXPECT_EQ(dlg.result(), CLoggerLinkDlg::kReaderFailed);
    EXPECT_EQ(dlg.ProtocolRan(), (Codes{36, 41}));
  }
  EXPECT_EQ(logger.headerAnswers(), 1) << "'h' is not the header command";
  EXPECT_EQ(logger.Problem(), "");
  const std::uint8_t* area = session_.GetWorkingImage().blockArea;
  const Bytes header = logger.header();
  EXPECT_TRUE(std::equal(header.begin() + 12, header.begin() + 12 + 426, area)) << "the parameter block stays";
  if (c.read) {
    EXPECT_TRUE(std::equal(o.controlBlock.begin(), o.controlBlock.end(), area + 536));
  } else {
    EXPECT_TRUE(std::all_of(area + 536, area + 536 + 768, [](std::uint8_t b) { return b == 0; }))
        << "nothing of a short reply is kept";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Type84ControlBlock,
                         ::testing::Values(ControlBlockCase{"Whole", 768, true},
                                           ControlBlockCase{"CutShort", 700, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Types 75 and 77 read their 512-byte block a second time as the extra block
// only when the block's option bit 224 says so; otherwise nothing is sent and
// the job's action becomes 0.
struct Block512Case {
  const char* name;
  int type;
  bool optionBit;
};

class Type75ExtraBlock : public LinkDlgTest, public ::testing::WithParamInterface<Block512Case> {};

TEST_P(Type75ExtraBlock, ReadsTheBlockAgainWhenTheOptionSaysSo) {
  const Block512Case& c = GetParam();
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = c.type;
  o.header.resize(512);
  for (std::size_t i = 0; i < 512; ++i) o.header[i] = static_cast<std::uint8_t>(i % 89);
  o.header[224] = c.optionBit ? 0x01 : 0x00;
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  ConnectionJob job = Job(1, 0, c.type);
  job.actionCode = 5;
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  EXPECT_EQ(dlg.result(), 0);
  EXPECT_EQ(dlg.ProtocolRan(), (Codes{36, 41}));
  EXPECT_EQ(logger.headerAnswers(), c.optionBit ? 2 : 1);
  EXPECT_EQ(dlg.job().actionCode, c.optionBit ? 5 : 0);
  EXPECT_EQ(logger.Problem(), "");
  EXPECT_EQ(session_.GetTypeCode(), c.type);
  EXPECT_TRUE(std::equal(o.header.begin(), o.header.end(), session_.BlockArea())) << "the block as read";
  // Only the extra block's read makes it the working image.
  const std::uint8_t* working = session_.GetWorkingImage().blockArea;
  EXPECT_EQ(std::equal(o.header.begin(), o.header.end(), working), c.optionBit);
}

INSTANTIATE_TEST_SUITE_P(Table, Type75ExtraBlock,
                         ::testing::Values(Block512Case{"Type75WithOption", 75, true},
                                           Block512Case{"Type77WithOption", 77, true},
                                           Block512Case{"Type75WithoutOption", 75, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Types 14 and 15 read three more stretches of their memory after the kind
// header (41, 56, 57) and the live values (58); each lands at its own place
// in the session's block.
TEST_F(LinkDlgTest, Type14ExtendedReads_LandInTheSessionsBlock) {
  auto stretch = [](std::size_t size, int seed) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>((i * 7 + static_cast<std::size_t>(seed)) % 251);
    return b;
  };
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 14;
  const Bytes tail = stretch(1662, 1);
  const Bytes record(2048, 0);
  const Bytes status(234, 0);
  o.areas = {{0x43F000, tail}, {0x43F800, record}, {0x60000000, status}};
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  ConnectionJob job = Job(1, 0, 14);
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  EXPECT_EQ(dlg.result(), 0);
  EXPECT_EQ(dlg.ProtocolRan(), (Codes{36, 41, 56, 57, 58}));
  EXPECT_EQ(logger.headerAnswers(), 1);
  EXPECT_EQ(logger.Problem(), "");
  EXPECT_EQ(dlg.job().loggerType, 14);
  const std::uint8_t* area = session_.GetWorkingImage().blockArea;
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), area + 542)) << "the tail after the kind header";
  EXPECT_EQ(area[426], 1) << "the record read marks the block as extended";
  EXPECT_TRUE(std::equal(record.begin(), record.end(), area + 2204)) << "the record stretch";
  EXPECT_TRUE(std::equal(status.begin(), status.end(), area + 4252)) << "the status stretch";
}

// Type 57 reads its data with the block: codes 37 and 40 send nothing, and
// the decoded file is kept as numbered copy 1 and 2 for the enabled groups.
TEST_F(LinkDlgTest, Type57AllData_CopiesTheDecodedFileForEachEnabledGroup) {
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 57;
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  ConnectionJob job = Job(0, 0, 57);
  job.actionCode = 1;
  loggersim::HayesModemPeer modem(&logger);
  fake.SetPeer(&modem);
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  EXPECT_EQ(dlg.ProtocolRan(), (Codes{36, 37, 40}));
  EXPECT_EQ(logger.headerAnswers(), 1);
  EXPECT_EQ(logger.readsSeen(), 0) << "no data command for type 57";
  std::uint8_t groups[2] = {};
  const CChannelSeriesWriter writer;
  writer.GetEnabledChannels(57, BlockSpan(session_.BlockArea(), kBlockAreaSize), groups, 2, 0);
  for (int g = 0; g < 2; ++g) {
    const std::string copy = text::Format("coma%02d%02d.tmp", 2, g + 1);
    EXPECT_EQ(platform::files::Exists(copy), groups[g] == 1) << copy;
  }
}

TEST_F(LinkDlgTest, TypeWithoutBlockCommand_EndsWithTheReaderError) {
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 59;
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  ConnectionJob job = Job(1, 0, 59);
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  EXPECT_EQ(Run(dlg, "when dialog 7038 is shown\nanswer message box containing \"t999\" with ok\n"),
            ui::IDCANCEL);
  EXPECT_EQ(dlg.result(), CLoggerLinkDlg::kReaderFailed);
  EXPECT_EQ(dlg.ProtocolRan(), (Codes{36}));
  EXPECT_TRUE(fake.Written().empty()) << "nothing was sent";
}

// A logger of which only the boot loader runs; its identity page 0x1F7
// holds the given bytes, every other page reads 0xFF.
loggersim::SimLoggerPeer::Options BootLoader(const std::vector<std::uint8_t>& idPage) {
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 56;
  o.bootLoader = true;
  o.memory.assign(0x1F7 * 256 + 256, 0xFF);
  std::copy(idPage.begin(), idPage.end(), o.memory.begin() + 0x1F7 * 256);
  return o;
}

TEST_F(LinkDlgTest, BootLoaderOnly_FindsFilesForTheHardwareAndStartsTheLoader) {
  std::vector<std::uint8_t> idPage(256, 0x00);
  idPage[236] = 0x34;
  idPage[237] = 0x02;
  loggersim::SimLoggerPeer peer(BootLoader(idPage));
  fake.SetPeer(&peer);
  updtest::Section match = Firmware(9, 23, 3, 20);
  match.idWord1 = 0x34;
  match.idWord2 = 0x02;
  updtest::Section older = match;
  older.minor = 19;
  updtest::Section other = match;
  other.idWord1 = 0x35;
  PutUpdate("PRESSAV3_20.upd", {match});
  PutUpdate("PRESSAV3_19.upd", {older});
  PutUpdate("PRESSA_NY)V4_00.upd", {match});
  PutUpdate("FLOWBBV1_00.upd", {other});
  ConnectionJob job = Job(1, 0, 56);
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  EXPECT_EQ(Run(dlg, "when dialog 7038 is shown\n"
                     "answer message box containing \"t1432\" with ok\n"
                     "choose file \"PRESSAV3_20.upd\"\n"),
            ui::IDCANCEL);
  EXPECT_EQ(dlg.result(), CLoggerLinkDlg::kLoaderRan);
  EXPECT_EQ(dlg.ProtocolRan(), (Codes{36, 53, 54, 60}));
  EXPECT_EQ(peer.dumpedPages(), (std::vector<std::string>{"1F7"}));
  EXPECT_EQ(peer.dotProbes(), 2);
  // On the wire after the unanswered block request: two probes, then the identity page's command.
  const std::string wire = fake.WrittenText();
  EXPECT_NE(wire.find(".\r.\r..1F7PDAPF\r"), std::string::npos) << wire;
  const auto runs = LoaderRuns();
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].size(), 3u);
  EXPECT_EQ(runs[0][0], "-Q");
  EXPECT_EQ(runs[0][1], "-C3");
  EXPECT_EQ(platform::files::FileNameOf(runs[0][2]), "PRESSAV3_20.upd");
  const auto files = Events("file_dialog");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].Has("\"title\":\"Select a Logger Firmware File\"")) << files[0].line;
  EXPECT_TRUE(files[0].Has("[\"Latest Firmware Files (PRESSAV3_20*.upd)\",\"PRESSAV3_20*.upd\"],"
                           "[\"Firmware Files (PRESSA*.upd)\",\"PRESSA*.upd\"],"
                           "[\"All Firmware Files(*.upd)\",\"*.upd\"]"))
      << files[0].line;
}

TEST_F(LinkDlgTest, BootLoaderWithBlankIdPage_GoesOnToThePageZeroMatch) {
  loggersim::SimLoggerPeer peer(BootLoader(std::vector<std::uint8_t>(256, 0xFF)));
  fake.SetPeer(&peer);
  ConnectionJob job = Job(1, 0, 56);
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  // No update file fits: the dialog still lets the user pick one.
  EXPECT_EQ(Run(dlg, "when dialog 7038 is shown\n"
                     "answer message box containing \"t1432\" with ok\n"
                     "cancel file dialog\n"),
            ui::IDCANCEL);
  EXPECT_EQ(dlg.ProtocolRan(), (Codes{36, 53, 54, 60, 55, 59}));
  EXPECT_EQ(peer.dumpedPages(), (std::vector<std::string>{"1F7", "000", "FFF"}));
  EXPECT_TRUE(LoaderRuns().empty());
  const auto files = Events("file_dialog");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].Has("\"filter\":[[\"All Firmware Files(*.upd)\",\"*.upd\"]]")) << files[0].line;
}

// --- what an abort shows --------------------------------------------------------------------------

struct AbortCase {
  const char* name;
  int error;
  int result;
  const char* text;  // the box's text, or null for none
};

class AbortTexts : public LinkDlgTest, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(AbortTexts, ByErrorCode) {
  const AbortCase& c = GetParam();
  ConnectionJob job = Job(1, 0, 15);
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  Play(c.text ? std::string("answer message box containing \"") + c.text + "\" with ok\n" : std::string());
  dlg.SetError(c.error);
  EXPECT_EQ(dlg.OnAbort(), c.result);
  const auto boxes = Events("message_box");
  if (c.text) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].Has(std::string("\"text\":\"") + c.text + "\"")) << boxes[0].line;
  } else {
    EXPECT_TRUE(boxes.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, AbortTexts,
                         ::testing::Values(AbortCase{"Reader50", 50, -1, "t999"},
                                           AbortCase{"Code51", 51, -1, "t1000"},
                                           AbortCase{"Code55", 55, -1, "t1001"},
                                           AbortCase{"Code56", 56, -1, "t1002"},
                                           AbortCase{"Code57", 57, -1, "t1003"},
                                           AbortCase{"LoaderRan59", 59, -1, nullptr},
                                           AbortCase{"CommsError", 3, 0, nullptr},
                                           AbortCase{"UnexpectedCharacters", 9, 0, nullptr}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LinkDlgTest, Abort60_NamesTheKindInTheCaption) {
  ConnectionJob job = Job(1, 0, 15);
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  std::uint8_t* kind = session_.BlockArea() + 536;
  kind[0] = 137;
  kind[1] = 0;
  kind[2] = 7;
  kind[3] = 2;
  kind[4] = 5;
  Play("answer message box containing \"t1524\" with ok\n");
  dlg.SetError(60);
  EXPECT_EQ(dlg.OnAbort(), -1);
  const auto boxes = Events("message_box");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].Has("\"caption\":\"FW-")) << boxes[0].line;
  EXPECT_TRUE(boxes[0].Has("\"icon\":\"error\""));
}

TEST_F(LinkDlgTest, Abort58_OpensTheFileChoiceWithoutAPresetFile) {
  PutUpdate("PRESSAV3_20.upd", {Firmware(9, 23, 3, 20)});
  ConnectionJob job = Job(1, 0, 56);
  job.portIndex = 5;
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  Play("answer message box containing \"t1432\" with ok\nchoose file \"PRESSAV3_20.upd\"\n");
  dlg.SetError(58);
  EXPECT_EQ(dlg.OnAbort(), -1);
  ASSERT_EQ(LoaderRuns().size(), 1u);
  EXPECT_EQ(LoaderRuns()[0][1], "-C6");
}

}  // namespace
