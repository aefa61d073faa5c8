/*
 * Exercises CLoggerProtocol against simulated peers on a fake serial port: time-outs by connection
 * mode, logger identification and baud search, chunked memory reads into a decoded file, a whole
 * modem session, and the per-mode connection limit. Each test opens an engine through
 * ProtocolFixture::Open with a mode, a peer and a line rate, starts one operation, and drives it
 * to its end with comms->Run(). It then checks what the engine recorded (doneCount, doneError,
 * events, pumps) against what the fake port saw: written bytes, timed writes and each line-setting
 * change. The engine is reset between table rows so every row starts from a fresh Open.
 */
#include "comms/logger_protocol.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

#include "comms/protocol_test_support.h"
#include "loggersim/hayes_modem_peer.h"
#include "loggersim/sim_logger_peer.h"
#include "support/test_names.h"

namespace {

using commstest::Bytes;
using commstest::FnPeer;
using commstest::ProtocolFixture;
using commstest::TestProtocol;
using loggersim::SimLoggerPeer;
namespace files = platform::files;

// --- time-outs by connection mode -------------------------------------------------------------

TEST(LoggerProtocolTimeouts, ByConnectionMode) {
  // One row per connection mode with its four expected time-outs; the AT time-out is 8 in every
  // row, mode 17 gives 40 for the rest, and modes 0, 1 and 3 give 5 except a long time-out of 10.
  struct Case {
    int mode;
    int at, command, upload, longer;
  } cases[] = {{8, 8, 10, 10, 10}, {17, 8, 40, 40, 40}, {1, 8, 5, 5, 10}, {0, 8, 5, 5, 10}, {3, 8, 5, 5, 10}};
  // Each expectation streams the mode so a failing row names itself.
  for (const auto& c : cases) {
    CLoggerProtocol p(c.mode);
    EXPECT_EQ(p.atTimeout(), c.at) << c.mode;
    EXPECT_EQ(p.commandTimeout(), c.command) << c.mode;
    EXPECT_EQ(p.uploadTimeout(), c.upload) << c.mode;
    EXPECT_EQ(p.longTimeout(), c.longer) << c.mode;
  }
}

// --- identification -----------------------------------------------------------------------------

class IdentificationTest : public ProtocolFixture {};

// A silent peer in mode 0 at 9600 gets a single identification frame; the search then ends once
// with error 3 and 255 as the type.
TEST_F(IdentificationTest, Mode0At9600_TriesType56Only) {
  FnPeer silent;
  Open(0, &silent, 9600);
  comms->StartIdentification();
  comms->Run();
  EXPECT_EQ(comms->GetIdentifiedType(), 255);
  EXPECT_EQ(comms->doneCount, 1);
  EXPECT_EQ(comms->doneError, 3);
  // The frame must start the written text, and searching again from offset 10, just past the
  // ten-character frame, must find no second copy.
  const std::string wire = fake.WrittenText();
  EXPECT_EQ(wire.find("....ZAVBSC"), 0u);
  EXPECT_EQ(wire.find("ZAVBSC", 10), std::string::npos) << "one frame only";
  // No ".ZAV10" attempt at 9600 in mode 0; the 19200 test below shows it is tried there.
  EXPECT_EQ(wire.find("ZAV10"), std::string::npos);
  EXPECT_FALSE(comms->identificationPending());
}

// At 19200 mode 0 tries the frame, then ".ZAV10H", then "ZAV20H" in that order, all at the rate
// the open set.
TEST_F(IdentificationTest, Mode0At19200_Tries56Then1Then3WithoutChangingTheLine) {
  FnPeer silent;
  Open(0, &silent, 19200);
  comms->StartIdentification();
  comms->Run();
  const std::string wire = fake.WrittenText();
  const auto frame = wire.find("....ZAVBSC");
  const auto ten = wire.find(".ZAV10H");
  const auto twenty = wire.find("ZAV20H");
  ASSERT_NE(frame, std::string::npos);
  ASSERT_NE(ten, std::string::npos);
  ASSERT_NE(twenty, std::string::npos);
  EXPECT_LT(frame, ten);
  EXPECT_LT(ten, twenty);
  // Lines() records every line-setting change, so a size of 1 means no attempt changed the rate.
  EXPECT_EQ(fake.Lines().size(), 1u) << "only the open set the line";
  EXPECT_EQ(comms->GetIdentifiedType(), 255);
  EXPECT_EQ(comms->doneCount, 1);
}

TEST_F(IdentificationTest, Mode1SilentLine_ProbesThenTriesEveryRateOfItsRow) {
  FnPeer silent;
  Open(1, &silent, 9600);
  comms->StartIdentification();
  comms->Run();
  std::vector<std::uint32_t> rates;
  // Collects the baud rate of every recorded line change, the open's included.
  for (const auto& change : fake.Lines()) rates.push_back(change.line.baudRate);
  // The open, the probe's 9600, then one line per attempt.
  const std::vector<std::uint32_t> expected = {9600, 9600, 19200, 19200, 9600, 9600, 19200, 1200, 115200};
  EXPECT_EQ(rates, expected);
  // rfind with start position 0 can only match at offset 0, so this is a prefix test for the
  // probe.
  EXPECT_EQ(fake.WrittenText().rfind("AAAAAAAA\r", 0), 0u) << "the probe goes first, in CR mode";
  EXPECT_EQ(comms->GetIdentifiedType(), 255);
  EXPECT_EQ(comms->doneCount, 1);
}

// The peer answers the probe with 'A' only at 9600, so mode 1 takes its answered-probe path; the
// rates show five attempts after the open and the probe, one of them at 19200.
TEST_F(IdentificationTest, Mode1AnsweredProbe_Tries66_14_14_49_53) {
  FnPeer peer;
  peer.onBytes = [&](const Bytes& w, platform::serial::PeerOutput& out) {
    if (std::string(w.begin(), w.end()).find('A') != std::string::npos && fake.Line().baudRate == 9600 &&
        peer.heard.size() <= 9) {
      out.SendText("A", 10);
    }
  };
  Open(1, &peer, 9600);
  comms->StartIdentification();
  comms->Run();
  EXPECT_TRUE(comms->probeAnswered());
  std::vector<std::uint32_t> rates;
  for (const auto& change : fake.Lines()) rates.push_back(change.line.baudRate);
  const std::vector<std::uint32_t> expected = {9600, 9600, 9600, 9600, 19200, 9600, 9600};
  EXPECT_EQ(rates, expected);
  const std::string wire = fake.WrittenText();
  const auto frame = wire.find("....ZAVBSC");
  // These attempts use a lowercase 'h', unlike the uppercase ".ZAV10H" of the silent-line search.
  const auto fifty = wire.find(".ZAV50h");
  const auto forty = wire.find(".ZAV40h");
  ASSERT_NE(frame, std::string::npos);
  ASSERT_NE(fifty, std::string::npos);
  ASSERT_NE(forty, std::string::npos);
  EXPECT_LT(frame, fifty);
  EXPECT_LT(fifty, forty);
  EXPECT_EQ(comms->GetIdentifiedType(), 255);
}

// One identification row: the connection mode, the rate the line is opened at, the type the
// simulated logger reports, the rate it listens at (0 leaves the simulator's own), and the type
// expected back.
struct IdentifyCase {
  int mode;
  std::uint32_t lineRate;
  int loggerType;
  std::uint32_t loggerRate;
  int expected;
};

class IdentifyAgainstLogger : public ProtocolFixture, public ::testing::WithParamInterface<IdentifyCase> {};

// Every row must end with error 0 and the expected type, and the simulated logger must report no
// protocol problem.
TEST_P(IdentifyAgainstLogger, FindsTheType) {
  const auto& c = GetParam();
  SimLoggerPeer::Options o;
  o.typeCode = c.loggerType;
  o.baudRate = c.loggerRate;
  SimLoggerPeer logger(o);
  Open(c.mode, &logger, c.lineRate);
  comms->StartIdentification();
  comms->Run();
  EXPECT_EQ(logger.Problem(), "");
  EXPECT_EQ(comms->GetIdentifiedType(), c.expected);
  EXPECT_EQ(comms->doneCount, 1);
  EXPECT_EQ(comms->doneError, 0);
  // The type comes from a single header reply; a second answer would mean the header was asked for
  // again.
  EXPECT_EQ(logger.headerAnswers(), 1);
}

// Gives each row a readable test name; "hears" and the logger rate are added only when the row
// sets one. Example: {1, 9600, 14, 19200} joins "mode", 1, "line", 9600, "type", 14, then "hears",
// 19200.
std::string IdentifyName(const IdentifyCase& c) {
  std::string name = test_names::Join("mode", c.mode, "line", c.lineRate, "type", c.loggerType);
  return c.loggerRate ? test_names::Join(name, "hears", c.loggerRate) : name;
}

// Types 1 and 3 are found in mode 0 only from a 19200 line, matching the attempts seen above; the
// mode 1 rows put the logger at another rate than the line, so the search has to move the line to
// find it.
INSTANTIATE_TEST_SUITE_P(Types, IdentifyAgainstLogger,
                         ::testing::Values(IdentifyCase{0, 9600, 56, 0, 56}, IdentifyCase{0, 9600, 84, 0, 84},
                                           IdentifyCase{0, 9600, 65, 0, 65}, IdentifyCase{0, 9600, 66, 0, 66},
                                           IdentifyCase{0, 9600, 11, 0, 11}, IdentifyCase{0, 9600, 13, 0, 13},
                                           IdentifyCase{0, 19200, 1, 0, 1}, IdentifyCase{0, 19200, 3, 0, 3},
                                           IdentifyCase{8, 9600, 1, 0, 1}, IdentifyCase{17, 9600, 72, 0, 72},
                                           IdentifyCase{1, 9600, 56, 19200, 56},
                                           IdentifyCase{1, 9600, 14, 19200, 14},
                                           IdentifyCase{1, 9600, 15, 19200, 15},
                                           IdentifyCase{1, 1200, 3, 9600, 3}),
                         [](const auto& i) { return IdentifyName(i.param); });

// The header reply of a main-family logger, with and without the 110-byte
// extension of the 426+110 types, or longer still: only the first 12 + 426
// bytes decide.
TEST_F(IdentificationTest, HeaderReplyLongerThanTheBlock_StillIdentifies) {
  // The extra bytes are appended past each type's default header, from a single byte up to 300.
  struct Case {
    int type;
    std::size_t extra;
  } cases[] = {{56, 0}, {56, 110}, {84, 110}, {13, 110}, {72, 300}, {65, 1}};
  for (const auto& c : cases) {
    SimLoggerPeer::Options o;
    o.typeCode = c.type;
    o.header = SimLoggerPeer::DefaultHeader(c.type);
    // Appends extra copies of 0x6E, so a reader that looked past the first 12 + 426 bytes would
    // see different data.
    o.header.insert(o.header.end(), c.extra, 0x6E);
    SimLoggerPeer logger(o);
    Open(0, &logger, 9600);
    comms->StartIdentification();
    comms->Run();
    EXPECT_EQ(comms->doneError, 0) << c.type << "+" << c.extra;
    EXPECT_EQ(comms->GetIdentifiedType(), c.type) << c.type << "+" << c.extra;
    // Drops the engine so the next row's Open starts a new one.
    comms.reset();
  }
}

// DetermineLoggerType on a zeroed 426-byte block with the listed offsets set. Example: byte 0 = 9
// gives 84 when byte 1 is 23, 56 when byte 274 is '2', 12 when byte 55 is 2, and 65 otherwise; an
// unknown byte 0 such as 99 gives 0.
TEST(DetermineLoggerType, ByTheBlocksOwnBytes) {
  struct Case {
    std::vector<std::pair<int, std::uint8_t>> bytes;
    int expected;
  } cases[] = {
      {{{0, 1}}, 56},          {{{0, 2}, {274, '3'}}, 65},   {{{0, 4}}, 67},
      {{{0, 5}}, 66},          {{{0, 10}, {54, 0x27}}, 11},  {{{0, 9}, {1, 23}}, 84},
      {{{0, 9}, {274, '2'}}, 56}, {{{0, 9}, {55, 2}}, 12},   {{{0, 9}}, 65},
      {{{0, 12}, {55, 4}}, 13}, {{{0, 12}}, 68},             {{{0, 13}}, 72},
      {{{0, 99}}, 0},
  };
  for (const auto& c : cases) {
    // Zero-initialised, so every offset not listed in the row reads 0.
    std::uint8_t block[426] = {};
    for (auto [at, v] : c.bytes) block[at] = v;
    CLoggerProtocol p(0);
    EXPECT_EQ(p.DetermineLoggerType(block), c.expected) << int(block[0]);
  }
}

// An attempt whose temporary file cannot be opened ends the search: no
// other line rate opens it. The end is reported once, with error 18 and no
// type; nothing but the probe goes on the line. Any other failure keeps
// the attempts going (the silent line above).
TEST_F(IdentificationTest, TemporaryFileThatCannotBeOpened_EndsTheAttemptsWithError18) {
  // Same check in mode 0 and mode 1; only mode 1 sends a probe first.
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    FnPeer silent;
    Open(mode, &silent, 19200);
    // Line changes from before this point belong to the open and are left out of the comparison
    // below.
    const std::size_t linesBefore = fake.Lines().size();
    // Denies the next 1000 file opens, more than one attempt's retries, so each open the search
    // tries fails; Reset afterwards keeps later tests unaffected.
    files::testing::FailNextOpens(1000, files::OpenError::Denied);
    const std::int64_t start = Clock().TickMs();
    comms->StartIdentification();
    comms->Run();
    files::testing::Reset();
    EXPECT_EQ(comms->doneCount, 1);
    EXPECT_EQ(comms->doneError, 18);
    EXPECT_EQ(comms->GetIdentifiedType(), 255);
    EXPECT_FALSE(comms->identificationPending());
    // Mode 1 writes only the probe and mode 0 writes nothing: no identification request is sent
    // once the file cannot be opened.
    EXPECT_EQ(fake.WrittenText(), mode == 1 ? "AAAAAAAA\r" : "");
    // One open waited out (60 tries, 500 ms apart), not one per line rate.
    EXPECT_LT(Clock().TickMs() - start, 2 * 29500);
    std::vector<std::uint32_t> rates;
    for (std::size_t i = linesBefore; i < fake.Lines().size(); ++i)
      rates.push_back(fake.Lines()[i].line.baudRate);
    // The probe's rate, then the first attempt's.
    const std::vector<std::uint32_t> expected =
        mode == 1 ? std::vector<std::uint32_t>{9600, 19200} : std::vector<std::uint32_t>{};
    EXPECT_EQ(rates, expected);
  }
}

// Cancelling 100 ms into the search ends it once with error 5, before the second attempt's
// ".ZAV10H" is ever written.
TEST_F(IdentificationTest, CancelStopsTheSequence) {
  FnPeer silent;
  Open(0, &silent, 19200);
  comms->StartIdentification();
  Clock().Advance(100);
  comms->SetCancelFlag(1);
  comms->Run();
  EXPECT_EQ(comms->doneCount, 1);
  EXPECT_EQ(comms->doneError, 5);
  EXPECT_EQ(fake.WrittenText().find(".ZAV10H"), std::string::npos);
}

// The peer echoes 'Z' to a lone '.' only at 1200 baud, so the baud search must stop at that rate
// and keep it.
TEST_F(IdentificationTest, BaudSearch_StopsAtTheRateWhereTheLoggerAnswersTheDot) {
  FnPeer peer;
  peer.onBytes = [&](const Bytes& w, platform::serial::PeerOutput& out) {
    if (w == Bytes{'.'} && fake.Line().baudRate == 1200) out.SendText("Z", 10);
  };
  Open(1, &peer, 9600);
  comms->StartBaudSearch();
  comms->Run();
  EXPECT_EQ(comms->doneError, 0);
  EXPECT_EQ(comms->baudRate(), 1200u);
  EXPECT_FALSE(comms->baudSearchPending());
  // One dot per rate tried, so 1200 is the third rate the search tries from this line.
  EXPECT_EQ(fake.WrittenText(), "...");
}

// --- chunked memory reads ----------------------------------------------------------------------

class MemoryReadTest : public ProtocolFixture {
 protected:
  // Byte i is (i * 7 + i / 256) & 0xFF; i * 7 alone repeats every 256 bytes, so the i / 256 term
  // makes each page differ. Example: i = 256 gives 1793 & 0xFF = 0x01, not 0x00.
  static Bytes Memory(std::size_t n) {
    Bytes m(n);
    for (std::size_t i = 0; i < n; ++i) m[i] = static_cast<std::uint8_t>((i * 7 + i / 256) & 0xFF);
    return m;
  }
  // Opens a mode 1 line at 19200 to a fresh simulated logger and counts each message pump, logging
  // it in events before or after the engine has ended.
  void Start(const SimLoggerPeer::Options& o) {
    logger = std::make_unique<SimLoggerPeer>(o);
    Open(1, logger.get(), 19200);
    comms->pumpMessages = [this] {
      ++pumps;
      comms->events.push_back(comms->ended() ? "pump after end" : "pump");
    };
  }
  // The decoded file a read leaves: one block per reply, the simulated
  // logger's head (the chunk's address and a status byte) and the chunk.
  static Bytes HeadedBlocks(std::uint32_t address, const Bytes& data) {
    // Builds one block per 500-byte chunk: the chunk address as four little-endian bytes, a zero
    // status byte, then the chunk. Example: 1662 bytes at 0x43F000 give blocks at 0x43F000,
    // 0x43F1F4, 0x43F3E8 and 0x43F5DC, the last holding 162 bytes, 1682 bytes in all.
    Bytes file;
    for (std::size_t at = 0; at < data.size(); at += 500) {
      const std::uint32_t a = address + static_cast<std::uint32_t>(at);
      file.insert(file.end(), {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a >> 8),
                               static_cast<std::uint8_t>(a >> 16), static_cast<std::uint8_t>(a >> 24), 0});
      const std::size_t n = std::min<std::size_t>(500, data.size() - at);
      file.insert(file.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
    }
    return file;
  }
  // What the decoded-file readers give back.
  Bytes ReadBack(std::size_t n) {
    // ReadDecodedData must return 0, which the reply-shape rows below show it only does when every
    // asked byte is found.
    Bytes back(n);
    EXPECT_EQ(comms->ReadDecodedData(back.data(), n), 0);
    return back;
  }
  // Owned by the fixture so the peer outlives the engine that Open attached it to.
  std::unique_ptr<SimLoggerPeer> logger;
  int pumps = 0;
};

// Splits what the engine wrote into escape-framed requests: command and fields.
std::vector<Bytes> Requests(const Bytes& wire) {
  // A 0x0A byte starts a request and drops any partial one, so the four leading 0x0A bytes
  // collapse into one start; 0x0D ends it.
  std::vector<Bytes> out;
  Bytes current;
  bool in = false;
  for (std::size_t i = 0; i < wire.size(); ++i) {
    const std::uint8_t b = wire[i];
    if (b == 0x0A) {
      in = true;
      current.clear();
    } else if (b == 0x0D && in) {
      out.push_back(current);
      in = false;
    } else if (in) {
      // A 0x1B escapes the next byte, which is sent complemented. Example: 0x1B 0xF5 decodes to
      // 0x0A, 0x1B 0xF2 to 0x0D and 0x1B 0xE4 to 0x1B.
      current.push_back(b == 0x1B && i + 1 < wire.size() ? static_cast<std::uint8_t>(~wire[++i]) : b);
    }
  }
  return out;
}

// ReadMemoryBlock1 on type 14 splits 1662 bytes into 500, 500, 500 and 162, pumps messages once
// and only then reports done.
TEST_F(MemoryReadTest, Read1662Bytes_FourRequestsOf500_500_500_162AndOnePumpAtTheEnd) {
  SimLoggerPeer::Options o;
  o.typeCode = 14;
  o.baseAddress = 0x43F000;
  o.memory = Memory(1662);
  Start(o);
  const std::int64_t start = Clock().TickMs();
  comms->ReadMemoryBlock1(14);
  comms->Run();
  EXPECT_EQ(comms->doneError, 0);
  EXPECT_EQ(comms->doneCount, 1);
  EXPECT_EQ(pumps, 1);
  EXPECT_EQ(comms->events, (std::vector<std::string>{"pump", "done"}));
  // The 13-byte frame and one segment for each of the three further chunks.
  EXPECT_EQ(comms->progressResets, (std::vector<std::int32_t>{16}));

  const auto requests = Requests(fake.Written());
  ASSERT_EQ(requests.size(), 4u);
  const std::uint32_t sizes[] = {500, 500, 500, 162};
  for (std::size_t i = 0; i < 4; ++i) {
    const Bytes& r = requests[i];
    // A decoded request is '"', a four-byte little-endian address, a two-byte little-endian size
    // and a check byte.
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0], '"');
    const std::uint32_t address = r[1] | (r[2] << 8) | (r[3] << 16) | (static_cast<std::uint32_t>(r[4]) << 24);
    EXPECT_EQ(address, 0x43F000u + 500u * i);
    EXPECT_EQ(static_cast<std::uint32_t>(r[5] | (r[6] << 8)), sizes[i]);
    std::uint8_t sum = 0;
    // The check byte makes the eight decoded bytes sum to 0 mod 256. Example: 0x22 + 0xF0 + 0x43 +
    // 0x08 + 0xA3 = 0x200.
    for (auto b : r) sum = static_cast<std::uint8_t>(sum + b);
    EXPECT_EQ(sum, 0) << "escape check";
  }
  // The first request waits out its pre-delay; the others follow at once.
  ASSERT_FALSE(fake.Writes().empty());
  // Compares the first write's tick with the start to show the pre-delay of at least 1500 ms.
  EXPECT_GE(fake.Writes().front().tickMs - start, 1500);
  EXPECT_EQ(commstest::ReadFileBytes(comms->decodedPath()), HeadedBlocks(0x43F000, o.memory));
  // Counts only data bytes: the five-byte heads of the four blocks are not included.
  EXPECT_EQ(comms->CountDecodedBytes(), 1662u);
  EXPECT_EQ(ReadBack(1662), o.memory);
}

// Requests as they go on the wire, and the data read back: the eight
// bytes at 0x43F000, and an address whose bytes look like line ends.
TEST_F(MemoryReadTest, Requests_OnTheWireAndTheDataReadBack) {
  // Each row gives the exact bytes written for one read. In the second row the address bytes 00 0A
  // 0D 1B are escaped, and the check byte 0x6C is summed over the decoded bytes, not the escaped
  // ones.
  struct Case {
    std::uint32_t address;
    std::size_t size;
    Bytes wire;
  } cases[] = {
      {0x43F000, 8, {0x0A, 0x0A, 0x0A, 0x0A, 0x22, 0x00, 0xF0, 0x43, 0x00, 0x08, 0x00, 0xA3, 0x0D}},
      {0x1B0D0A00,
       64,
       {0x0A, 0x0A, 0x0A, 0x0A, '"', 0x00, 0x1B, 0xF5, 0x1B, 0xF2, 0x1B, 0xE4, 64, 0, 0x6C, 0x0D}},
  };
  for (const Case& c : cases) {
    SimLoggerPeer::Options o;
    o.typeCode = 14;
    o.baseAddress = c.address;
    o.memory = Memory(c.size);
    Start(o);
    // Reads c.size bytes at c.address from a type-14 logger; the last argument is 0 in every call
    // here.
    comms->ReadMemory(14, c.address, static_cast<std::int32_t>(c.size), 0);
    comms->Run();
    EXPECT_EQ(comms->doneError, 0);
    EXPECT_EQ(fake.Written(), c.wire);
    EXPECT_EQ(commstest::ReadFileBytes(comms->decodedPath()), HeadedBlocks(c.address, o.memory));
    EXPECT_EQ(ReadBack(c.size), o.memory);
    comms.reset();
  }
}

// The logger answers only two reads, so the third times out with error 3 and no pump, and the file
// keeps the first two 500-byte blocks.
TEST_F(MemoryReadTest, LoggerStopsMidRead_StepTimeOutNoPumpEarlierChunksKept) {
  SimLoggerPeer::Options o;
  o.typeCode = 14;
  o.memory = Memory(1400);
  o.readsAnswered = 2;
  Start(o);
  comms->ReadMemory(14, 0, 1400, 0);
  comms->Run();
  EXPECT_EQ(comms->doneCount, 1);
  EXPECT_EQ(comms->doneError, 3);
  EXPECT_EQ(pumps, 0);
  EXPECT_EQ(logger->readsSeen(), 3);
  EXPECT_EQ(commstest::ReadFileBytes(comms->decodedPath()),
            HeadedBlocks(0, Bytes(o.memory.begin(), o.memory.begin() + 1000)));
}

// Three surplus bytes in the first reply fail the check with error 2, and the engine sends no
// second request.
TEST_F(MemoryReadTest, ReplyLongerThanAsked_CheckFailureAndNoFurtherRequest) {
  SimLoggerPeer::Options o;
  o.typeCode = 14;
  o.memory = Memory(1000);
  o.extraReplyBytes = 3;
  Start(o);
  comms->ReadMemory(14, 0, 1000, 0);
  comms->Run();
  EXPECT_EQ(comms->doneCount, 1);
  EXPECT_EQ(comms->doneError, 2);
  EXPECT_EQ(pumps, 0);
  EXPECT_EQ(logger->readsSeen(), 1);
}

// Replies built here chunk by chunk, each the head and the chunk unless a
// row says otherwise; a row names what the read ends with and whether the
// decoded-file reader then finds the bytes asked for.
struct ReplyShapeCase {
  // Row name, also used as the test name.
  const char* name;
  std::int32_t size;
  // Data of the reply to the n-th request (head included), from the chunk asked.
  std::function<Bytes(int n, const Bytes& head, const Bytes& chunk)> reply;
  // Expected doneError, number of requests answered, and whether ReadDecodedData finds all c.size
  // bytes.
  int error;
  int requests;
  bool readable;
};

class MemoryReplyShapes : public MemoryReadTest, public ::testing::WithParamInterface<ReplyShapeCase> {};

TEST_P(MemoryReplyShapes, EachReplyFillsItsOwnBlock) {
  const ReplyShapeCase& c = GetParam();
  // The buffer reaches 600 bytes past the read, so the chunk taken for a request always lies
  // inside it.
  const Bytes memory = Memory(static_cast<std::size_t>(c.size) + 600);
  FnPeer peer;
  int requests = 0;
  // On each write, parses every request heard so far and answers only the newest unanswered one,
  // with its head rebuilt from the request's address bytes and the chunk taken from memory at
  // address minus 0x43F000.
  peer.onBytes = [&](const Bytes&, platform::serial::PeerOutput& out) {
    const auto all = Requests(peer.heard);
    if (static_cast<int>(all.size()) <= requests) return;
    const Bytes& r = all[static_cast<std::size_t>(requests)];
    const std::uint32_t address = r[1] | (r[2] << 8) | (r[3] << 16) | (static_cast<std::uint32_t>(r[4]) << 24);
    const std::size_t asked = r[5] | (r[6] << 8);
    const Bytes head = {r[1], r[2], r[3], r[4], 0};
    const auto from = memory.begin() + static_cast<long>(address - 0x43F000);
    const Bytes chunk(from, from + static_cast<long>(asked));
    FnPeer::Send(out, commstest::LoggerEscReply('"', c.reply(requests, head, chunk)), 20);
    ++requests;
  };
  Open(1, &peer, 19200);
  comms->ReadMemory(14, 0x43F000, c.size, 0);
  comms->Run();
  EXPECT_EQ(comms->doneError, c.error);
  EXPECT_EQ(requests, c.requests);
  Bytes back(static_cast<std::size_t>(c.size));
  // ReadDecodedData returns 0 when the asked bytes are found and 255 when they are not.
  EXPECT_EQ(comms->ReadDecodedData(back.data(), back.size()), c.readable ? 0 : 255);
  if (c.readable) {
    EXPECT_EQ(back, Bytes(memory.begin(), memory.begin() + c.size));
  }
}

// Returns a followed by b.
Bytes Cat(const Bytes& a, const Bytes& b) {
  Bytes out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Reads, MemoryReplyShapes,
    ::testing::Values(
        ReplyShapeCase{"HeadAndEightBytes", 8, [](int, const Bytes& h, const Bytes& c) { return Cat(h, c); }, 0, 1,
                       true},
        ReplyShapeCase{"HeadAndChunksOf500_500_162", 1162,
                       [](int, const Bytes& h, const Bytes& c) { return Cat(h, c); }, 0, 3, true},
        // Good on the line; the reader then finds only 3 of the 8 bytes.
        ReplyShapeCase{"ChunkWithoutItsHead", 8, [](int, const Bytes&, const Bytes& c) { return c; }, 0, 1, false},
        ReplyShapeCase{"ShorterThanAHead", 8, [](int, const Bytes& h, const Bytes&) { return Bytes(h.begin(), h.begin() + 4); },
                       2, 1, false},
        ReplyShapeCase{"LongerThanABlock", 500,
                       [](int, const Bytes& h, const Bytes& c) { return Cat(Cat(h, c), Bytes{0x5A}); }, 2, 1, true},
        // A short block with another after it would shift the rest of the file.
        ReplyShapeCase{"ShortFirstChunkOfTwo", 600,
                       [](int n, const Bytes& h, const Bytes& c) {
                         // The first reply carries 400 of 500 bytes, so error 2 ends the read
                         // after one request.
                         return n == 0 ? Cat(h, Bytes(c.begin(), c.begin() + 400)) : Cat(h, c);
                       },
                       2, 1, false},
        ReplyShapeCase{"LastChunkLongerThanAsked", 600,
                       [](int n, const Bytes& h, const Bytes& c) { return n == 0 ? Cat(h, c) : Cat(Cat(h, c), Bytes(50, 1)); },
                       0, 2, true},
        ReplyShapeCase{"LastChunkShorterThanAsked", 600,
                       [](int n, const Bytes& h, const Bytes& c) {
                         // A short last chunk still ends the read with error 0, but the reader
                         // cannot find all 600 bytes; an overlong last chunk leaves them readable.
                         return n == 0 ? Cat(h, c) : Cat(h, Bytes(c.begin(), c.begin() + 60));
                       },
                       0, 2, false}),
    [](const ::testing::TestParamInfo<ReplyShapeCase>& p) { return std::string(p.param.name); });

// For type 56 ReadMemory returns 0, puts nothing on the line and leaves the engine ended.
TEST_F(MemoryReadTest, OtherTypes_SendNothing) {
  FnPeer silent;
  Open(1, &silent, 19200);
  EXPECT_EQ(comms->ReadMemory(56, 0, 100, 0), 0);
  EXPECT_TRUE(fake.Written().empty());
  EXPECT_TRUE(comms->ended());
}

// Unlike the memory read above, which pumps once before done, SendCommandQ reports done with no
// pump.
TEST_F(MemoryReadTest, OtherTransactions_AreReportedWithoutPumping) {
  FnPeer silent;
  Open(0, &silent, 9600);
  int pumped = 0;
  comms->pumpMessages = [&] { ++pumped; };
  comms->SendCommandQ(56, 0);
  comms->Run();
  EXPECT_EQ(comms->doneCount, 1);
  EXPECT_EQ(pumped, 0);
}

}  // namespace

namespace {

// A type-1 answer at 1200 or 19200 baud in mode 1 tells the older models
// apart by the answer's bytes.
TEST_F(IdentificationTest, Mode1Type1AtFastRate_AnswerBytesGiveType4Or5) {
  // Builds a 74-byte header of 0x33 with a little-endian marker at offsets 64–65 and a flags byte
  // at 71. Marker 4096 gives type 4 with flags 0x40 and 5 with 0x00; marker 4095 stays type 1.
  struct Case {
    std::uint16_t marker;
    std::uint8_t flags;
    int expected;
  } cases[] = {{4096, 0x40, 4}, {4096, 0x00, 5}, {4095, 0x40, 1}};
  for (const auto& c : cases) {
    SimLoggerPeer::Options o;
    o.typeCode = 1;
    o.baudRate = 19200;
    o.header.assign(74, 0x33);
    o.header[64] = static_cast<std::uint8_t>(c.marker);
    o.header[65] = static_cast<std::uint8_t>(c.marker >> 8);
    o.header[71] = c.flags;
    SimLoggerPeer logger(o);
    Open(1, &logger, 9600);
    comms->StartIdentification();
    comms->Run();
    EXPECT_EQ(comms->doneError, 0);
    EXPECT_EQ(comms->GetIdentifiedType(), c.expected) << c.marker << " " << int(c.flags);
    comms.reset();
  }
}

}  // namespace

namespace {

// The whole road on the fake port: dial, identify, read, hang up; each row
// breaks it at another place and names the code the road stops with.
class RoadOnFakePort : public ProtocolFixture {};

// Each row names the code each stage's Run returns; -1 marks a stage the row never reaches because
// the dial failed.
TEST_F(RoadOnFakePort, DialIdentifyReadHangUp_AndWhereItBreaks) {
  struct Case {
    const char* name;
    std::string dialResult;
    int readsAnswered;
    int extraBytes;
    int dialError, identifyError, readError;
  } cases[] = {
      {"whole road", "CONNECT", -1, 0, 0, 0, 0},
      {"no carrier", "NO CARRIER", -1, 0, 10, -1, -1},
      {"modem never answers the dial", "", -1, 0, 16, -1, -1},
      {"logger stops mid-read", "CONNECT", 1, 0, 0, 0, 3},
      {"reply longer than asked", "CONNECT", -1, 2, 0, 0, 2},
  };
  // Data pattern i ^ 0x5A, so each byte differs from its index.
  Bytes memory(1100);
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i ^ 0x5A);
  for (const auto& c : cases) {
    SimLoggerPeer::Options lo;
    lo.typeCode = 15;
    lo.baudRate = 19200;
    lo.baseAddress = 0x60000000;
    lo.memory = memory;
    lo.readsAnswered = c.readsAnswered;
    lo.extraReplyBytes = c.extraBytes;
    SimLoggerPeer logger(lo);
    loggersim::HayesModemPeer::Options mo;
    mo.dialResult = c.dialResult;
    loggersim::HayesModemPeer modem(&logger, mo);
    Open(1, &modem, 9600);

    // Stages run in order and each Run must finish before the next stage starts: reset, echo off,
    // dial, identify, read, escape, hang up.
    comms->ModemReset();
    ASSERT_EQ(comms->Run(), 0) << c.name;
    comms->SendATE0();
    ASSERT_EQ(comms->Run(), 0) << c.name;
    comms->ModemDial("5551234", "", 0, 0, 0, 5, 0);
    EXPECT_EQ(comms->Run(), c.dialError) << c.name;
    if (c.dialError == 0) {
      comms->StartIdentification();
      EXPECT_EQ(comms->Run(), c.identifyError) << c.name;
      EXPECT_EQ(comms->GetIdentifiedType(), 15) << c.name;
      comms->ReadMemory(15, 0x60000000, 1100, 0);
      EXPECT_EQ(comms->Run(), c.readError) << c.name;
      // The data is compared only when the read succeeded.
      if (c.readError == 0) {
        Bytes back(memory.size());
        EXPECT_EQ(comms->ReadDecodedData(back.data(), back.size()), 0) << c.name;
        EXPECT_EQ(back, memory) << c.name;
      }
      // Escape and hang-up run even after a failed read and must both succeed, leaving the modem
      // simulator done.
      comms->SendEscapeSequence(0);
      EXPECT_EQ(comms->Run(), 0) << c.name;
      comms->ModemHangUp();
      EXPECT_EQ(comms->Run(), 0) << c.name;
      EXPECT_TRUE(modem.Done()) << c.name;
    }
    // Checked for every row, failed dials included.
    EXPECT_EQ(logger.Problem(), "") << c.name;
    comms.reset();
  }
}

}  // namespace

namespace {

class ConnectionLimitTest : public ProtocolFixture {};

// An hour in every mode but the local line, which gets a day. A raw receive
// or a text stream then moves on as at its own time-out; any other step ends
// with 17.
TEST_F(ConnectionLimitTest, EndlessReceive_MovesOnAtTheModesLimit_OtherStepsEndWith17) {
  struct Case {
    const char* name;
    int mode;
    int type;  // transaction type, with a time-out longer than the hour
    bool endsAtTheHour;
    int error;
  } cases[] = {
      {"raw receive, mode 0", 0, 22, true, 0},
      {"text stream, mode 0", 0, 21, true, 0},
      {"wait for a character, mode 0", 0, 24, true, 17},
      {"raw receive, mode 1", 1, 22, false, 0},
  };
  for (const auto& c : cases) {
    FnPeer silent;
    Open(c.mode, &silent);
    // A transaction of the row's type whose time-out, 100000, is longer than the hour; a silent
    // peer never sends the 'y' waited for.
    auto x = commstest::MakeTx(c.type, "", 100000);
    x->stepSpec.waitCharacter = 'y';
    comms->StartTransaction(x->t);
    // Runs to 36100, just past 36000, the value comms->ticks shows when the hour limit ends a
    // step.
    comms->Run(36100);
    // Mode 1 is still running: its limit is a day, so only the mode 0 rows end here.
    EXPECT_EQ(comms->ended(), c.endsAtTheHour) << c.name << ": a day is not over after an hour";
    if (c.endsAtTheHour) {
      EXPECT_EQ(comms->doneError, c.error) << c.name;
      // The end must fall within 5 of 36000, at the limit and not at the transaction's own
      // time-out.
      EXPECT_NEAR(comms->ticks, 36000, 5) << c.name;
    }
    comms.reset();
  }
}

}  // namespace
