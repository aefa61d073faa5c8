/*
 * Tests the logger link dialog's script of step codes. It checks which protocol codes
 * AddProtocolSteps lays down for a connection kind, logger type, action and firmware, and which
 * codes run when DoModal drives the dialog over a fake port to a simulated logger or modem. It
 * also checks what OnAbort shows for each error code. WatchedLinkDlg records each code as it runs
 * and each transaction result, and lets a test set the error code directly. Boot-loader cases also
 * check the update files offered, the file-dialog filters and the loader's arguments, through
 * LinkFixture's recorded events.
 */
#include "comms/dialogs/logger_link_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "comms/dialogs/firmware_check.h"
#include "comms/dialogs/link_dialog_test_support.h"
#include "loggersim/hayes_modem_peer.h"
#include "loggersim/sim_logger_peer.h"
#include "params/model/logger_session.h"
#include "store/channel_series_writer.h"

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
    // The code is read at position_ only after the base BeforeStep has returned, so it is whatever
    // stands in that slot when the step runs.
    const int r = CLoggerLinkDlg::BeforeStep();
    ran.push_back(script_[static_cast<std::size_t>(position_)]);
    return r;
  }
  int OnTransactionResult() override {
    // result_ is captured before the base handles it.
    results.push_back(result_);
    return CLoggerLinkDlg::OnTransactionResult();
  }
  // Lets abort tests start from a chosen code without running a transaction.
  void SetError(int code) { result_ = code; }
  // Protocol codes that ran, without the connection steps.
  Codes ProtocolRan() const {
    Codes out;
    // Codes 36 through 60 inclusive count as protocol codes, so connection codes such as 0 for a
    // dial are left out.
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
    // Only the protocol steps are built: AddProtocolSteps(0) starts at slot 0 and returns the slot
    // after its last code.
    ConnectionJob job = Job(kind, 0, type);
    job.actionCode = static_cast<std::uint8_t>(action);
    WatchedLinkDlg dlg(&job, &session_, nullptr);
    const int end = dlg.AddProtocolSteps(0);
    return Codes(dlg.script().begin(), dlg.script().begin() + end);
  }
  void SetFirmware(int major, int minor) {
    std::uint8_t* b = session_.BlockArea();
    // Each part is stored as two decimal digits, so firmware 3.18 becomes 0, 3, 1, 8 in bytes 286
    // to 289.
    b[286] = static_cast<std::uint8_t>(major / 10);
    b[287] = static_cast<std::uint8_t>(major % 10);
    b[288] = static_cast<std::uint8_t>(minor / 10);
    b[289] = static_cast<std::uint8_t>(minor % 10);
  }
  // The default script only waits for dialog 7038, and a script with steps left at the end fails
  // the test.
  int Run(WatchedLinkDlg& dlg, std::string_view script = "when dialog 7038 is shown\n") {
    Play(script);
    const int code = dlg.DoModal();
    EXPECT_TRUE(script_->Finished()) << "steps left in the script";
    return code;
  }

  CLoggerSession session_;
};

// Pads to ten codes with the filler 31: {36} becomes 36 followed by nine 31s, and a list already
// ten or longer is left as it is.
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
  // Firmware is set before the script is built, since some rows differ only in it, such as 3.17
  // against 3.19 with action 16.
  EXPECT_EQ(Steps(c.kind, c.type, c.action), Filled(c.codes));
}

// Judging by the row names, kind 1 is the cable and kind 0 the modem. Rows with action 16 have no
// leading 36.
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
        StepsCase{"Action14AfterPage2", 0, 60, 14, 3, 18, {36, 44, 51, 50, 51}},
        StepsCase{"Action14Type56", 0, 56, 14, 3, 18, {36, 51}},
        StepsCase{"Action2", 0, 56, 2, 3, 18, {36, 38}},
        StepsCase{"Action3", 0, 56, 3, 3, 18, {36, 39}},
        StepsCase{"Action10", 0, 63, 10, 3, 18, {36, 44, 51, 50, 47}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LinkDlgTest, ChannelCodeIsSeenAnywhereInTheScript) {
  ConnectionJob job = Job(0, 0, 60);
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  dlg.AddProtocolSteps(0);
  // Type 60 puts a channel-code step somewhere in its script and type 56 does not.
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
  // The job asks for type 255 while the simulated logger answers as 56, and the run must carry 56
  // into both the job and the session.
  fake.SetPeer(&logger);
  ConnectionJob job = Job(1, 0, 255);
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  EXPECT_EQ(dlg.result(), 0);
  // The boot-loader codes are gone once the logger answered.
  EXPECT_EQ(dlg.ProtocolRan(), (Codes{36, 36}));
  EXPECT_EQ(dlg.job().loggerType, 56);
  EXPECT_EQ(session_.GetTypeCode(), 56);
  // Two header answers match the two 36 steps that ran.
  EXPECT_EQ(logger.headerAnswers(), 2);
  const Bytes header = loggersim::SimLoggerPeer::DefaultHeader(56);
  ASSERT_GE(header.size(), 426u);
  // The first 64 bytes of the working image's block must equal the first 64 of the 426 bytes that
  // end the logger's header.
  EXPECT_TRUE(std::equal(session_.GetWorkingImage().blockArea, session_.GetWorkingImage().blockArea + 64,
                         header.end() - 426))
      << "the working image holds the logger's block";
  EXPECT_EQ(logger.Problem(), "");
}

TEST_F(LinkDlgTest, SilentLoggerBehindModem_RedialsAt2400And300ThenGivesUp) {
  FnPeer nobody;
  // The modem peer fronts a peer that never answers, so nothing the dialog sends draws a reply
  // from a logger.
  loggersim::HayesModemPeer modem(&nobody);
  fake.SetPeer(&modem);
  ConnectionJob job = Job(0, 0, 255);
  // Starting from 9600, only the presence of 2400 among the port's line settings and a final 300
  // are checked.
  job.baudRate = 9600;
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  EXPECT_EQ(Run(dlg, "when dialog 7038 is shown\nanswer message box containing \"t566\" with ok\n"),
            ui::IDCANCEL);
  EXPECT_EQ(dlg.result(), 3);
  // Code 0 entries in ran count the dials: three in all.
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
  // 318 splits into major 3 and minor 18, so the session's block agrees with the simulated
  // logger's before the run.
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
  // Only the action 16 row skips this check, and it runs no 36 step.
  if (c.action != 16) {
    // The working image holds the block as the logger sent it.
    const Bytes header = logger.header();
    // The block is compared from byte 12 of the logger's header, for 426 bytes.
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
        RoadCase{"Type68Action14Firmware318", 68, 14, 318, {}, {36, 44, 51, 50, 51}, {0, 2, 0}},
        // Type 63 has no larger settings layouts: 44 stays.
        RoadCase{"Type63", 63, 0, 318, {{0, 20}}, {36, 44}, {}}),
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
    // Each settings byte is i*7 truncated to a byte, so the bytes are not all the same.
    for (std::size_t i = 0; i < c.size; ++i) o.settings[i] = static_cast<std::uint8_t>(i * 7);
    loggersim::SimLoggerPeer logger(o);
    fake.SetPeer(&logger);
    ConnectionJob job = Job(1, 0, 13);
    WatchedLinkDlg dlg(&job, &session_, nullptr);
    EXPECT_EQ(Run(dlg), ui::IDOK) << c.code;
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(dlg.ProtocolRan(), (Codes{36, c.code, 51, 50}));
    // The script must hold no 44 at all, showing that the larger code took 44's slot rather than
    // being added beside it.
    EXPECT_EQ(std::count(dlg.script().begin(), dlg.script().end(), 44), 0) << "44 was replaced in place";
  }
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
  // The modem peer wraps the logger and replaces it as the port's peer, matching the modem kind 0
  // of the job.
  loggersim::HayesModemPeer modem(&logger);
  fake.SetPeer(&modem);
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  EXPECT_EQ(dlg.ProtocolRan(), (Codes{36, 37, 40}));
  EXPECT_EQ(logger.headerAnswers(), 1);
  EXPECT_EQ(logger.readsSeen(), 0) << "no data command for type 57";
  std::uint8_t groups[2] = {};
  const CChannelSeriesWriter writer;
  // The enabled groups are read from the session's block for two groups, the same way the writer
  // reads them.
  writer.GetEnabledChannels(57, BlockSpan(session_.BlockArea(), kBlockAreaSize), groups, 2, 0);
  for (int g = 0; g < 2; ++g) {
    // Copies are named coma0201.tmp and coma0202.tmp, and each must exist exactly when its group
    // is enabled.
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
  // Type 59 stops after 36 with kReaderFailed and the t999 box, and the port saw no write at all.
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
  // Memory runs to the end of page 0x1F7 at 256 bytes a page, 0x1F8*256 = 129024 bytes in all,
  // every one 0xFF except those copied from idPage.
  o.memory.assign(0x1F7 * 256 + 256, 0xFF);
  std::copy(idPage.begin(), idPage.end(), o.memory.begin() + 0x1F7 * 256);
  return o;
}

TEST_F(LinkDlgTest, BootLoaderOnly_FindsFilesForTheHardwareAndStartsTheLoader) {
  std::vector<std::uint8_t> idPage(256, 0x00);
  // Bytes 236 and 237 of the identity page are set to the two id words the matching update section
  // carries.
  idPage[236] = 0x34;
  idPage[237] = 0x02;
  loggersim::SimLoggerPeer peer(BootLoader(idPage));
  fake.SetPeer(&peer);
  updtest::Section match = Firmware(9, 23, 3, 20);
  match.idWord1 = 0x34;
  match.idWord2 = 0x02;
  // Besides the match, one file has an older minor version, one has a different first id word, and
  // a third name holds the same matching section.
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
  // The script answers the t1432 box and picks the latest matching file; the dialog still ends
  // with IDCANCEL and kLoaderRan.
  EXPECT_EQ(Run(dlg, "when dialog 7038 is shown\n"
                     "answer message box containing \"t1432\" with ok\n"
                     "choose file \"PRESSAV3_20.upd\"\n"),
            ui::IDCANCEL);
  EXPECT_EQ(dlg.result(), CLoggerLinkDlg::kLoaderRan);
  EXPECT_EQ(dlg.ProtocolRan(), (Codes{36, 53, 54, 60}));
  // Only the identity page is dumped here, unlike the blank-page case, which goes on to pages 000
  // and FFF.
  EXPECT_EQ(peer.dumpedPages(), (std::vector<std::string>{"1F7"}));
  EXPECT_EQ(peer.dotProbes(), 2);
  // On the wire after the unanswered block request: two probes, then the identity page's command.
  const std::string wire = fake.WrittenText();
  EXPECT_NE(wire.find(".\r.\r..1F7PDAPF\r"), std::string::npos) << wire;
  const auto runs = LoaderRuns();
  // The loader runs once with -Q, -C3 and the chosen file's path.
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].size(), 3u);
  EXPECT_EQ(runs[0][0], "-Q");
  EXPECT_EQ(runs[0][1], "-C3");
  EXPECT_EQ(platform::files::FileNameOf(runs[0][2]), "PRESSAV3_20.upd");
  const auto files = Events("file_dialog");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].Has("\"title\":\"Select a Logger Firmware File\"")) << files[0].line;
  // Three filters in order: the latest matching name, the family prefix, and all .upd files.
  EXPECT_TRUE(files[0].Has("[\"Latest Firmware Files (PRESSAV3_20*.upd)\",\"PRESSAV3_20*.upd\"],"
                           "[\"Firmware Files (PRESSA*.upd)\",\"PRESSA*.upd\"],"
                           "[\"All Firmware Files(*.upd)\",\"*.upd\"]"))
      << files[0].line;
}

TEST_F(LinkDlgTest, BootLoaderWithBlankIdPage_GoesOnToThePageZeroMatch) {
  // With a blank identity page, the run goes on to codes 55 and 59 and dumps pages 000 and FFF
  // after 1F7.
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
  // Cancelling the file dialog starts no loader, and with no fitting file only the all-files
  // filter is offered.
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
  // A null text plays an empty script, and then no box may be shown.
  Play(c.text ? std::string("answer message box containing \"") + c.text + "\" with ok\n" : std::string());
  dlg.SetError(c.error);
  // Codes 50, 51 and 55 to 57 return -1 after one box, 59 returns -1 without a box, and 3 and 9
  // return 0 without a box.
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
  // Five bytes from offset 536 of the block are set before the abort; the caption is only checked
  // to start with "FW-" and the icon to be an error.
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
  // Port index 5 reaches the loader as -C6.
  job.portIndex = 5;
  WatchedLinkDlg dlg(&job, &session_, nullptr);
  Play("answer message box containing \"t1432\" with ok\nchoose file \"PRESSAV3_20.upd\"\n");
  dlg.SetError(58);
  EXPECT_EQ(dlg.OnAbort(), -1);
  ASSERT_EQ(LoaderRuns().size(), 1u);
  EXPECT_EQ(LoaderRuns()[0][1], "-C6");
}

}  // namespace
