// Uploads of every family over a pseudo-terminal against loggersim: Intel
// HEX lines answered with ACK or with 'A' lines, framed data blocks sent in
// pieces after the logger's 'W', SYN frames after ".BSC10W", escape-framed
// memory writes; what the logger took is read back from its saved state.
// Also the short texts: the clear command and the signal-quality question.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "comms/comms_test_support.h"
#include "family_road.h"
#include "loggersim/sim_logger_peer.h"
#include "loggersim/simulator.h"

namespace {

using e2e::Block;
using e2e::Bytes;
using e2e::FamilyRoad;
using e2e::RoadProtocol;
using e2e::WriteLine;

// Tagged records as an upload sends them, with bytes that need stuffing.
Bytes Records() {
  Bytes r = {0x09, 'S', 'I', 'T', 'E', ' ', '1', 0x04, 0x0D, 0x10, 0x16, 0x01, ' ', ' ', ' ', ' ', ' '};
  // Clock record: tag 0x01 and six bytes, so Records() returns 17 + 7 = 24 bytes.
  const Bytes clock = {0x01, 30, 15, 8, 13, 12, 126};
  r.insert(r.end(), clock.begin(), clock.end());
  return r;
}

// The records are appended after the frame start with a running sum; FinishSynFrame writes the
// length and sum and returns where the frame ends, so the copy stops there rather than at the
// buffer's end.
Bytes SynFrame(const Bytes& records) {
  std::vector<std::uint8_t> buffer;
  std::size_t position = BeginSynFrame(buffer);
  std::uint16_t sum = 0;
  CLoggerComms::AppendDleSum(buffer, records.data(), records.size(), position, sum);
  const std::size_t end =
      CLoggerComms::FinishSynFrame(buffer, position, static_cast<std::uint32_t>(records.size()), sum);
  return Bytes(buffer.begin(), buffer.begin() + static_cast<long>(end));
}

// A transaction of type 1: the word, the logger's character, the lines.
void LinesAfterWord(RoadProtocol& r, const char* word, char wait, const Bytes& data, std::uint16_t start,
                    int blockAck) {
  // The step describes the lines: the character the logger sends before them, the data and the
  // address they start at; the rows use start 90 for the clock and 0 for a block.
  CommsStepSpec step;
  step.transactionType = 1;
  step.waitCharacter = static_cast<std::uint8_t>(wait);
  step.data = data.data();
  step.dataLength = static_cast<std::int32_t>(data.size());
  step.startAddress = start;
  CommsTransaction t;
  t.data = reinterpret_cast<const std::uint8_t*>(word);
  t.length = static_cast<std::int32_t>(std::string(word).size());
  // blockAckMode is 1 for the clock row and 2 for the row run with "--ack-lines", where the logger
  // answers with 'A' lines instead of ACK.
  t.hexAckMode = 1;
  t.blockAckMode = blockAck;
  t.stepSpec = &step;
  t.stepTimeoutSeconds = 5;
  t.byteGapMs = 250;
  t.preDelayMs = 1500;
  t.gapChangeAfter = 1000;
  t.laterGapMs = 1500;
  r.StartTransaction(t);
}

using Send = void (*)(RoadProtocol&, const Bytes& data, std::uint32_t base);

// One upload family: `type`, `rate` and `mode` start the logger, `send` queues the upload, and
// `command`, `selector`, `address` and `written` form the single write line the logger must save.
struct Upload {
  const char* name;
  int type;
  std::uint32_t rate;
  int mode;
  Send send;
  Bytes data;
  // The write the logger keeps.
  char command;
  int selector;
  std::uint32_t address;
  Bytes written;
  // Where the data lands: the parameter block (0), the memory (1) or nowhere (-1).
  int lands;
  std::vector<std::string> simArgs;
};

// Rows print as their names (the test names carry them too).
void PrintTo(const Upload& row, std::ostream* os) {
  *os << row.name;
}

// Memory base given to the simulator; a write at kBase + 40 lands at offset 40 of the memory
// image.
constexpr std::uint32_t kBase = 0x60001000;

// The table is static, so the locals are read only on the first call, when the rows are built;
// later calls return the same rows.
const std::vector<Upload>& Uploads() {
  const Bytes block64 = Block(64, 17);
  const Bytes block135 = Block(135, 18);
  const Bytes records226 = Block(226, 19, {{0, 0x09}, {1, 0}});
  const Bytes clock7 = {0x80 | 5, 4, 3, 2, 1, 26, 0};
  const Bytes records = Records();
  // The framed families are expected to save the records plus one '_' fill byte: 24 bytes sent, 25
  // kept.
  Bytes withFill = records;
  withFill.push_back('_');
  static const std::vector<Upload> rows = {
      {"TenWordBlock",
       1,
       9600,
       0,
       [](RoadProtocol& r, const Bytes& d, std::uint32_t) {
         r.SendCommand10('W', '0', d.data(), static_cast<std::int32_t>(d.size()), 1, nullptr);
       },
       block64,
       'W',
       0,
       0,
       block64,
       0,
       {}},
      {"TwentyWordBlockWithEndLine",
       3,
       9600,
       0,
       [](RoadProtocol& r, const Bytes& d, std::uint32_t) {
         r.SendCommand20('W', '0', d.data(), static_cast<std::int32_t>(d.size()), nullptr);
       },
       block135,
       'W',
       0,
       0,
       block135,
       0,
       {}},
      {"TenWordDialOutRecords",
       51,
       9600,
       0,
       [](RoadProtocol& r, const Bytes& d, std::uint32_t) {
         r.SendCommand10('Z', '0', d.data(), static_cast<std::int32_t>(d.size()), 51, nullptr);
       },
       records226,
       'Z',
       0,
       0,
       records226,
       -1,
       {}},
      {"TenWordClockOnly",
       1,
       9600,
       0,
       [](RoadProtocol& r, const Bytes& d, std::uint32_t) { LinesAfterWord(r, ".ZAV10w", 'u', d, 90, 1); },
       clock7,
       'w',
       0,
       90,
       clock7,
       -1,
       {}},
      {"AcknowledgementLines",
       1,
       9600,
       0,
       [](RoadProtocol& r, const Bytes& d, std::uint32_t) { LinesAfterWord(r, ".ZAV10W", 'U', d, 0, 2); },
       block64,
       'W',
       0,
       0,
       block64,
       0,
       {"--ack-lines"}},
      {"MainFrameBlock",
       56,
       19200,
       1,
       [](RoadProtocol& r, const Bytes& d, std::uint32_t) {
         const Bytes b = commstest::EngineFramedBlock(d);
         r.SendBinaryCommand('W', b.data(), static_cast<std::int32_t>(b.size()), 0, 0, 0, nullptr, 50);
       },
       records,
       'W',
       0,
       0,
       withFill,
       -1,
       {}},
      {"Frame71Block",
       71,
       115200,
       1,
       [](RoadProtocol& r, const Bytes& d, std::uint32_t) {
         const Bytes b = commstest::EngineFramedBlock(d);
         r.SendBinaryCommand71('W', b.data(), static_cast<std::int32_t>(b.size()), 0, 0, nullptr, 50);
       },
       records,
       'W',
       0,
       0,
       withFill,
       -1,
       {}},
      {"FrameBAnsweredBlock",
       83,
       9600,
       1,
       [](RoadProtocol& r, const Bytes& d, std::uint32_t) {
         const Bytes b = commstest::EngineFramedBlock(d);
         r.SendBinaryCommandB('W', b.data(), static_cast<std::int32_t>(b.size()), 2, 0, 0, nullptr, 1);
       },
       records,
       'W',
       2,
       0,
       withFill,
       -1,
       {}},
      {"FrameBUnansweredBlock",
       75,
       9600,
       1,
       [](RoadProtocol& r, const Bytes& d, std::uint32_t) {
         const Bytes b = commstest::EngineFramedBlock(d);
         r.SendBinaryCommandB('W', b.data(), static_cast<std::int32_t>(b.size()), 0, 0, 0, nullptr, 0);
       },
       records,
       'W',
       0,
       0,
       withFill,
       -1,
       {}},
      {"FrameCBlock",
       58,
       9600,
       0,
       [](RoadProtocol& r, const Bytes& d, std::uint32_t) {
         const Bytes b = commstest::EngineFramedBlock(d);
         r.SendBinaryCommandC('W', b.data(), static_cast<std::int32_t>(b.size()), 1, 0, 0, nullptr, 1);
       },
       records,
       'W',
       1,
       0,
       withFill,
       -1,
       {}},
      {"Frame81Block",
       81,
       9600,
       1,
       [](RoadProtocol& r, const Bytes& d, std::uint32_t) {
         const Bytes b = commstest::EngineFramedBlock(d);
         r.SendBinaryCommand81('W', b.data(), static_cast<std::int32_t>(b.size()), 0, 0, 0, nullptr, 1);
       },
       records,
       'W',
       0,
       0,
       withFill,
       -1,
       {}},
      {"FrameDBlock",
       61,
       9600,
       1,
       [](RoadProtocol& r, const Bytes& d, std::uint32_t) {
         const Bytes b = commstest::EngineFramedBlock(d);
         r.SendBinaryCommandD('W', b.data(), static_cast<std::int32_t>(b.size()), 0, 0, 0, nullptr, 1);
       },
       records,
       'W',
       0,
       0,
       withFill,
       -1,
       {}},
      {"FiftyWordSynFrame",
       49,
       9600,
       1,
       [](RoadProtocol& r, const Bytes& d, std::uint32_t) {
         const Bytes f = SynFrame(d);
         r.SendCommand50('W', f.data(), static_cast<std::int32_t>(f.size()), nullptr, 1500);
       },
       records,
       'W',
       0,
       0,
       records,
       -1,
       {}},
      {"FortyWordSynFrame",
       53,
       9600,
       1,
       [](RoadProtocol& r, const Bytes& d, std::uint32_t) {
         const Bytes f = SynFrame(d);
         r.SendCommand40('W', f.data(), static_cast<std::int32_t>(f.size()), nullptr, 1500);
       },
       records,
       'W',
       0,
       0,
       records,
       -1,
       {}},
      {"EscapeFramedMemoryWrite",
       14,
       19200,
       1,
       [](RoadProtocol& r, const Bytes& d, std::uint32_t base) {
         // The memory-write family goes through StartMemoryRead with the '#' command and target
         // base + 40, which ExpectKept copies into the saved memory image.
         r.StartMemoryRead('#', d.data(), static_cast<std::int32_t>(d.size()), base + 40, 0, 1500);
       },
       block64,
       '#',
       0,
       kBase + 40,
       block64,
       1,
       {}},
      {"MainFrameQ",
       56,
       19200,
       1,
       [](RoadProtocol& r, const Bytes&, std::uint32_t) { ASSERT_EQ(r.SendCommandQ(56, 2), 0); },
       {},
       'Q',
       2,
       0,
       {},
       -1,
       {}},
      {"TenWordQ",
       1,
       9600,
       0,
       [](RoadProtocol& r, const Bytes&, std::uint32_t) { ASSERT_EQ(r.SendCommandQ(1, 0), 0); },
       {},
       'Q',
       0,
       0,
       {},
       -1,
       {}},
  };
  return rows;
}

std::string UploadName(const ::testing::TestParamInfo<Upload>& info) {
  return info.param.name;
}

class FamilyUpload : public ::testing::TestWithParam<Upload> {};

// A fault row naming an upload that is not in the table throws, so the test errors out instead of
// running with the wrong row.
const Upload& UploadNamed(std::string_view name) {
  for (const Upload& u : Uploads()) {
    if (name == u.name) return u;
  }
  throw std::logic_error("no such upload row");
}

// The logger started for the upload: its default block, a memory image.
bool StartSim(FamilyRoad& road, const Upload& u, const std::vector<std::string>& faults = {}) {
  // The row's own simulator arguments come first, then the fault's.
  std::vector<std::string> args = u.simArgs;
  args.insert(args.end(), faults.begin(), faults.end());
  return road.Start(u.type, u.rate, u.mode, loggersim::SimLoggerPeer::DefaultHeader(u.type), e2e::Memory(200),
                    kBase, args);
}

// The logger kept the first `kept` bytes of the write (all of them: -1),
// in its write list and where they land, and nothing else.
void ExpectKept(const FamilyRoad& road, const Upload& u, int kept) {
  // kept -1 means the whole expected write, e.g. TenWordLineRefused keeps 32 of the 64 block
  // bytes; with kept 0 no write line is expected and neither image changes.
  const std::size_t n = kept < 0 ? u.written.size() : static_cast<std::size_t>(kept);
  const Bytes part(u.written.begin(), u.written.begin() + static_cast<long>(n));
  std::vector<std::string> writes;
  if (kept != 0) writes.push_back(WriteLine(u.command, u.selector, u.address, part));
  EXPECT_EQ(road.SavedWrites(), writes);
  Bytes header = road.header();
  Bytes memory = road.memory();
  // Header rows patch the header at `address`; memory rows patch at `address - kBase`, so
  // EscapeFramedMemoryWrite patches offset 40.
  if (u.lands == 0) std::copy(part.begin(), part.end(), header.begin() + u.address);
  if (u.lands == 1) std::copy(part.begin(), part.end(), memory.begin() + (u.address - kBase));
  EXPECT_EQ(road.SavedHeader(), header);
  EXPECT_EQ(road.SavedMemory(), memory);
}

// Queue the upload, let Run drive it to the end, stop the logger (whose own errors must be none),
// then compare its saved state.
TEST_P(FamilyUpload, TheLoggerKeepsWhatWasWritten) {
  const Upload& u = GetParam();
  FamilyRoad road;
  ASSERT_TRUE(StartSim(road, u));
  u.send(road.road(), u.data, kBase);
  ASSERT_EQ(road.road().Run(), 0);
  ASSERT_EQ(road.Stop(), 0) << road.SimErrors();
  ExpectKept(road, u, -1);
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyUpload, ::testing::ValuesIn(Uploads()), UploadName);

// The data block of a 'W' frame goes out in pieces of at most 20 bytes, one
// a tick; the logger sees each piece as it comes.
TEST(FamilyUploadPieces, FramedBlockComesInPiecesOfAtMost20Bytes) {
  // The simulator runs in-process here so the peer's write list and largest piece can be read
  // directly after it stops.
  CurrentTempFolder folder;
  loggersim::SimLoggerPeer::Options options;
  options.typeCode = 83;
  loggersim::SimLoggerPeer peer(options);
  loggersim::SimulatorThread sim(peer, {});
  ASSERT_TRUE(sim.Opened()) << sim.error();
  {
    // Port 6 is mapped and opened as index 5, the same one-off mapping the link test uses.
    e2e::ScopedCom com(6, sim.SlavePath());
    RoadProtocol road(1);
    ASSERT_EQ(road.OpenPort(5, 9600, 0), 0);
    road.StartTimer(100);
    // Six records make 144 bytes before framing; the size check makes sure the block needs several
    // pieces.
    Bytes records;
    for (int i = 0; i < 6; ++i) {
      const Bytes r = Records();
      records.insert(records.end(), r.begin(), r.end());
    }
    const Bytes b = commstest::EngineFramedBlock(records);
    ASSERT_GT(b.size(), 100u);
    road.SendBinaryCommandB('W', b.data(), static_cast<std::int32_t>(b.size()), 2, 0, 0, nullptr, 1);
    EXPECT_EQ(road.Run(), 0);
    road.ClosePort();
  }
  sim.Stop();
  // An empty problem text means the peer saw nothing it objected to during the exchange.
  EXPECT_EQ(peer.Problem(), "");
  ASSERT_EQ(peer.writes().size(), 1u);
  EXPECT_EQ(peer.writes()[0].selector, 2);
  EXPECT_GT(peer.largestPiece(), 0u);
  EXPECT_LE(peer.largestPiece(), 20u);
}

// The clear command as a GSM logger answers it.
struct ClearCase {
  const char* name;
  const char* reply;
  int error;
};

// Rows print as their names (the test names carry them too).
void PrintTo(const ClearCase& row, std::ostream* os) {
  *os << row.name;
}

class ClearReply : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearReply, EndsWithTheReplysCode) {
  const ClearCase& c = GetParam();
  FamilyRoad road;
  // Type 82 on mode 2 with no header or memory; the reply text decides Run's code, e.g. "CLR 7"
  // ends with 1007 and "ERR" with 14.
  ASSERT_TRUE(road.Start(82, 9600, 2, {}, {}, 0, {"--clear-reply", c.reply}));
  road.road().SendClear();
  EXPECT_EQ(road.road().Run(), c.error);
  EXPECT_EQ(road.Stop(), 0) << road.SimErrors();
}

INSTANTIATE_TEST_SUITE_P(Texts, ClearReply,
                         ::testing::Values(ClearCase{"Confirmed", "CLR CONF", 0},
                                           ClearCase{"Numbered", "CLR 7", 1007},
                                           ClearCase{"Refused", "ERR", 14}),
                         [](const ::testing::TestParamInfo<ClearCase>& row) { return row.param.name; });

TEST(SignalQuality, TheReplyLandsInTheDecodedFile) {
  FamilyRoad road;
  // The logger answers the signal question with "17,3", which must appear in the decoded file as
  // "+CSQ: 17,3".
  ASSERT_TRUE(road.Start(82, 9600, 2, {}, {}, 0, {"--csq", "17,3"}));
  road.road().RequestSignalStrength(0);
  ASSERT_EQ(road.road().Run(), 0);
  const Bytes decoded = e2e::ReadAll(road.road().CloseDecodedFile());
  EXPECT_NE(std::string(decoded.begin(), decoded.end()).find("+CSQ: 17,3"), std::string::npos);
  EXPECT_EQ(road.Stop(), 0) << road.SimErrors();
}

// Faults the logger answers uploads with: each ends with the engine's code,
// and the logger keeps only what it took.
struct UploadFault {
  const char* name;
  const char* upload;
  std::vector<std::string> fault;
  int error;
  int kept;  // bytes of the write the logger kept; -1 all
};

void PrintTo(const UploadFault& row, std::ostream* os) {
  *os << row.name;
}

// `error` is Run's expected code and `kept` how much of the row's write the logger saved; the same
// upload can fail at different points, e.g. a refusal after one line keeps 32 bytes, while silence
// from the start keeps none.
const std::vector<UploadFault>& UploadFaults() {
  static const std::vector<UploadFault> rows = {
      {"TenWordLineRefused", "TenWordBlock", {"--nak", "2"}, 3, 32},
      {"TenWordLineRefusedOnce", "TenWordBlock", {"--nak", "2", "--fault-once"}, 0, -1},
      {"TenWordSilent", "TenWordBlock", {"--silent-after", "1"}, 3, 32},
      {"AcknowledgementLineRefused", "AcknowledgementLines", {"--nak", "2"}, 3, 32},
      {"MainFrameBlockRefused", "MainFrameBlock", {"--nak", "1"}, 13, 0},
      {"Frame71BlockUnanswered", "Frame71Block", {"--silent-after", "0"}, 3, 0},
      // The flagged families do not wait for the logger after the block:
      // a refused block ends as a success.
      {"FrameBBlockRefused", "FrameBAnsweredBlock", {"--nak", "1"}, 0, 0},
      {"FiftyWordFrameRefused", "FiftyWordSynFrame", {"--nak", "1"}, 13, 0},
      // 'S' or 'V' in place of the 'U' that asks for the data: a wrong reply.
      {"TenWordRefusedWithStatus", "TenWordBlock", {"--refuse-upload", "S"}, 9, 0},
      {"TenWordRefusedWithVersion", "TenWordBlock", {"--refuse-upload", "V"}, 9, 0},
      {"TwentyWordRefusedWithStatus", "TwentyWordBlockWithEndLine", {"--refuse-upload", "S"}, 9, 0},
      {"FiftyWordRefusedWithVersion", "FiftyWordSynFrame", {"--refuse-upload", "V"}, 9, 0},
      // The clock's 'u' is no 'U': the refusal leaves it alone.
      {"ClockOnlyNotRefused", "TenWordClockOnly", {"--refuse-upload", "S"}, 0, -1},
      // Silent from the start: not even the 'U' comes.
      {"TenWordSilentFromTheStart", "TenWordBlock", {"--silent-after", "0"}, 3, 0},
      {"TenWordDialOutLineRefused", "TenWordDialOutRecords", {"--nak", "1"}, 3, 0},
  };
  return rows;
}

class FamilyUploadFault : public ::testing::TestWithParam<UploadFault> {};

// Even when the upload fails, the simulator must stop with no errors of its own; only Run carries
// the fault's code.
TEST_P(FamilyUploadFault, EndsWithItsCode_TheLoggerKeepsWhatItTook) {
  const UploadFault& row = GetParam();
  const Upload& u = UploadNamed(row.upload);
  FamilyRoad road;
  ASSERT_TRUE(StartSim(road, u, row.fault));
  u.send(road.road(), u.data, kBase);
  EXPECT_EQ(road.road().Run(), row.error);
  ASSERT_EQ(road.Stop(), 0) << road.SimErrors();
  ExpectKept(road, u, row.kept);
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyUploadFault, ::testing::ValuesIn(UploadFaults()),
                         [](const ::testing::TestParamInfo<UploadFault>& row) { return row.param.name; });

}  // namespace
