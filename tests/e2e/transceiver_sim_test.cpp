// loggersim's USB radio transceiver on its own: its command line, what it
// answers, the faults it plays and the writes it reports.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "loggersim/radio_frames.h"
#include "loggersim/transceiver_options.h"
#include "loggersim/transceiver_peer.h"
#include "loggersim_process.h"
#include "support/temp_folder.h"

namespace {

using loggersim::TransceiverCommandLine;
using loggersim::TransceiverPeer;
using loggersim::radio::Bytes;
using loggersim::radio::Frame;

// Address of the single radio that MakePeer builds; ReadRequest sends to it unless given another
// address.
constexpr std::uint32_t kRadio = 4242;

// What the peer sent, each Send kept apart with its delay.
class Recorder : public platform::serial::PeerOutput {
 public:
  // Each call's bytes are stored as their own entry, so tests can count Send calls and look at the
  // bytes of one send. The delay goes to the same index in delays.
  void Send(std::span<const std::uint8_t> bytes, std::int64_t delayMs) override {
    sends.emplace_back(bytes.begin(), bytes.end());
    delays.push_back(delayMs);
  }
  // Feeds every send, in order, into one FrameReader, so a frame split across two sends still
  // parses as one. When rejected is given, it receives the reader's count of frame starts it
  // skipped.
  std::vector<Frame> Frames(int* rejected = nullptr) const {
    loggersim::radio::FrameReader reader;
    for (const Bytes& b : sends) reader.Feed(b);
    std::vector<Frame> out;
    Frame f;
    while (reader.Next(f)) out.push_back(f);
    if (rejected) *rejected = reader.rejected();
    return out;
  }
  // sends and delays run in parallel: entry i of each comes from the i-th Send.
  std::vector<Bytes> sends;
  std::vector<std::int64_t> delays;
};

// Read data is the kind byte, then a 24-bit start, then a 24-bit length, in a command '1' frame.
// For example, ReadRequest(2, 10, 500) carries 7 data bytes.
Bytes ReadRequest(int kind, std::uint32_t start, std::uint32_t length, std::uint32_t address = kRadio) {
  Bytes d{static_cast<std::uint8_t>(kind)};
  loggersim::radio::Put24(d, start);
  loggersim::radio::Put24(d, length);
  return loggersim::radio::BuildFrame(address, '1', d);
}

// Write data is the kind, a 24-bit offset, one count byte, then the bytes. The count is cast to
// one byte, so more than 255 bytes would not fit.
Bytes WriteRequest(int kind, std::uint32_t offset, const Bytes& bytes) {
  Bytes d{static_cast<std::uint8_t>(kind)};
  loggersim::radio::Put24(d, offset);
  d.push_back(static_cast<std::uint8_t>(bytes.size()));
  d.insert(d.end(), bytes.begin(), bytes.end());
  return loggersim::radio::BuildFrame(kRadio, '2', d);
}

// The Faults default to none and requestsToDone to -1. A test passes 1 when the peer should report
// Done after one request.
TransceiverPeer MakePeer(TransceiverPeer::Faults faults = {}, int requestsToDone = -1) {
  TransceiverPeer::Options o;
  o.radios.push_back(TransceiverPeer::DefaultRadio(kRadio));
  o.faults = faults;
  o.requestsToDone = requestsToDone;
  return TransceiverPeer(o);
}

TEST(TransceiverSim, ARead_IsAnsweredInFramesOfAtMost245Bytes) {
  TransceiverPeer peer = MakePeer();
  Recorder out;
  const Bytes request = ReadRequest(2, 10, 500);
  // The request comes in two pieces, as a port may write it.
  peer.OnBytes(std::span<const std::uint8_t>(request.data(), 5), out);
  EXPECT_TRUE(out.sends.empty());
  peer.OnBytes(std::span<const std::uint8_t>(request.data() + 5, request.size() - 5), out);
  const auto frames = out.Frames();
  // 500 bytes at most 245 per frame gives 245 + 245 + 10, which is three frames.
  ASSERT_EQ(frames.size(), 3u);
  const Bytes& setup = *peer.Memory(kRadio, 2);
  std::uint32_t at = 10;
  for (const Frame& f : frames) {
    EXPECT_EQ(f.address, kRadio);
    EXPECT_EQ(f.command, '1');
    ASSERT_GE(f.data.size(), 5u);
    EXPECT_EQ(f.data[0], 2);
    EXPECT_EQ(loggersim::radio::Get24(&f.data[1]), at);
    const std::size_t n = f.data[4];
    EXPECT_LE(n, 245u);
    // Each reply carries kind, start and count in its first 5 data bytes, then that many bytes
    // copied from the radio's kind-2 memory.
    EXPECT_EQ(Bytes(f.data.begin() + 5, f.data.end()), Bytes(setup.begin() + at, setup.begin() + at + n));
    at += static_cast<std::uint32_t>(n);
  }
  // The last frame ends at start 10 plus 500 bytes.
  EXPECT_EQ(at, 510u);
  EXPECT_EQ(out.delays.front(), 20) << "the first frame after a short while, the rest right behind it";
  EXPECT_EQ(peer.requests(), 1);
}

TEST(TransceiverSim, AWrite_IsAppliedAcknowledgedAndReported) {
  TransceiverPeer peer = MakePeer({}, 1);
  Recorder out;
  const Bytes write = WriteRequest(2, 104, {'_', 'A', 'B'});
  peer.OnBytes(write, out);
  const auto frames = out.Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command, '2');
  // The acknowledgement echoes kind 2, offset 104 as three bytes, and the count 3. It carries none
  // of the written bytes.
  EXPECT_EQ(frames[0].data, (Bytes{2, 0, 0, 104, 3})) << "L = 10: kind, offset, count";
  // Byte 1 of the sent frame holds the frame's length field.
  EXPECT_EQ(out.sends[0][1], 10);
  EXPECT_EQ(Bytes(peer.Memory(kRadio, 2)->begin() + 104, peer.Memory(kRadio, 2)->begin() + 107),
            (Bytes{'_', 'A', 'B'}));
  // The report gives the address as seven digits and the bytes in hex: '_', 'A' and 'B' are 5F, 41
  // and 42.
  EXPECT_EQ(peer.Report(), "write 0004242 kind 2 offset 104: 5F 41 42\n");
  EXPECT_TRUE(peer.Done());
}

// The first three cases set Problem, and the last three are dropped without a word. In every case
// nothing is sent and nothing is written.
TEST(TransceiverSim, RequestsItCannotTake_AreProblemsOrGoUnanswered) {
  struct Case {
    const char* name;
    Bytes request;
    bool problem;
  } cases[] = {
      {"WriteOutsideTheMemory", WriteRequest(6, 31, {1, 2}), true},
      {"WriteCountNotItsBytes", loggersim::radio::BuildFrame(kRadio, '2', Bytes{2, 0, 0, 0, 5, 1}), true},
      {"ReadOfAShortRequest", loggersim::radio::BuildFrame(kRadio, '1', Bytes{2, 0, 0, 0}), true},
      {"ReadForAnotherLogger", ReadRequest(2, 0, 10, kRadio + 1), false},
      {"ReadOfAnUnknownKind", ReadRequest(9, 0, 10), false},
      {"WrongCheck", loggersim::radio::BuildFrame(kRadio, '1', Bytes{2, 0, 0, 0, 0, 0, 10}, true), false},
  };
  for (const Case& c : cases) {
    TransceiverPeer peer = MakePeer();
    Recorder out;
    peer.OnBytes(c.request, out);
    EXPECT_TRUE(out.sends.empty()) << c.name;
    EXPECT_EQ(!peer.Problem().empty(), c.problem) << c.name << ": " << peer.Problem();
    EXPECT_TRUE(peer.Writes().empty()) << c.name;
  }
}

TEST(TransceiverSim, WakeAndFirmwareRequests) {
  TransceiverPeer peer = MakePeer();
  Recorder out;
  // A request to address 0 is still answered, and the reply comes from kRadio.
  peer.OnBytes(loggersim::radio::BuildFrame(0, 'R', Bytes{0x91, 0xD3, 0x00, 0x8B, 0x00}), out);
  peer.OnBytes(loggersim::radio::BuildFrame(0, 'B', Bytes{}), out);
  const auto frames = out.Frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].command, 0x8B);
  EXPECT_EQ(frames[0].address, kRadio);
  EXPECT_EQ(frames[0].data[0], 0x3D);
  EXPECT_EQ(frames[1].command, 0x85);
  EXPECT_EQ(frames[1].data, (Bytes{1, 0}));
  // requests() counts only reads and writes, so these two answers leave it at 0.
  EXPECT_EQ(peer.requests(), 0) << "neither is a read or a write";
}

// A 512-byte read gives three frames, 245 + 245 + 22, and each fault here acts on one of them by
// index.
TEST(TransceiverSim, Faults_ChangeTheReadReplyFramesTheyName) {
  struct Case {
    const char* name;
    TransceiverPeer::Faults faults;
    std::size_t good;   // good frames read back
    int rejected;       // frames the parser passed over
    std::size_t sends;  // Send calls
  } cases[] = {
      {"None", {}, 3, 0, 3},
      {"Drop", {.dropChunk = 1}, 2, 0, 2},
      // The kind byte (02) inside the bad frame is tried as a start too.
      {"BadCheck", {.badCheck = 2}, 2, 2, 3},
      {"Split", {.splitFrame = 0}, 3, 0, 4},
      {"Foreign", {.foreignReply = 1}, 4, 0, 4},
      {"Noise", {.noise = true}, 3, 0, 6},
  };
  for (const Case& c : cases) {
    TransceiverPeer peer = MakePeer(c.faults);
    Recorder out;
    peer.OnBytes(ReadRequest(2, 0, 512), out);
    int rejected = 0;
    const auto frames = out.Frames(&rejected);
    EXPECT_EQ(frames.size(), c.good) << c.name;
    EXPECT_EQ(rejected, c.rejected) << c.name;
    EXPECT_EQ(out.sends.size(), c.sends) << c.name;
    // A fault that is off holds a negative index, since 0 names the first frame. The None case
    // would fail on frames[1] otherwise.
    if (c.faults.foreignReply >= 0) {
      EXPECT_EQ(frames[1].address, kRadio + 1) << c.name;
    }
    if (c.faults.splitFrame >= 0) {
      // The split frame's second piece comes 40 ms after its first.
      EXPECT_EQ(out.delays[1], 40) << c.name;
    }
  }
}

// Only the first read (one frame) and the first write (one acknowledgement) are answered. The peer
// ignores the third and fourth requests, so only one write is kept.
TEST(TransceiverSim, SilentAfterN_AnswersNReadsAndWrites) {
  TransceiverPeer::Faults faults;
  faults.silentAfter = 2;
  TransceiverPeer peer = MakePeer(faults);
  Recorder out;
  peer.OnBytes(ReadRequest(6, 4, 12), out);
  peer.OnBytes(WriteRequest(6, 16, {1}), out);
  peer.OnBytes(ReadRequest(6, 4, 12), out);
  peer.OnBytes(WriteRequest(6, 0, {1}), out);
  EXPECT_EQ(out.Frames().size(), 2u);
  EXPECT_EQ(peer.Writes().size(), 1u);
}

TEST(TransceiverSim, EndPairsInTheData) {
  auto radio = TransceiverPeer::DefaultRadio(kRadio);
  TransceiverPeer::PutEndPairsInData(radio);
  // at() throws if the radio has no kind-3 memory.
  const Bytes& d = radio.memory.at(3);
  EXPECT_EQ((Bytes{d[100], d[101], d[102]}), (Bytes{3, 3, 3}));
  EXPECT_EQ(radio.memory.at(2)[28], 1) << "the setup area is in use";
}

// --- the command line ---------------------------------------------------------------------

int TakeAll(TransceiverCommandLine& line, std::vector<std::string> args, std::string& why) {
  // Builds a real argv with the program name at index 0. Take returns how many arguments it
  // consumed at i, 0 for an option that is not its own, or a negative value when it refuses. The
  // first value that is not positive is returned as it is. When every argument is taken, and also
  // for an empty list, the result is 1.
  std::vector<char*> argv{const_cast<char*>("loggersim")};
  for (std::string& a : args) argv.push_back(a.data());
  for (int i = 1; i < static_cast<int>(argv.size());) {
    const int took = line.Take(static_cast<int>(argv.size()), argv.data(), i, why);
    if (took <= 0) return took;
    i += took;
  }
  return 1;
}

// 16777215 is the largest 24-bit address and 16777216 the first one refused. --radio-memory needs
// an earlier --radio, kind 2 and a path. Chunk sizes run from 1 to 245, matching the reply frame
// limit.
TEST(TransceiverSim, CommandLine_GoodAndBadOptions) {
  struct Case {
    std::vector<std::string> args;
    int result;  // 1 all taken, 0 one not its own, -1 refused
  } cases[] = {
      {{"--transceiver", "--radio", "16777215", "--radio-requests", "4", "--radio-chunk", "1"}, 1},
      {{"--radio-noise", "--radio-etx", "--radio-drop", "0", "--radio-silent-after", "3"}, 1},
      {{"--radio", "16777216"}, -1},
      {{"--radio", "-1"}, -1},
      {{"--radio"}, -1},
      {{"--radio-memory", "2", "file"}, -1},
      {{"--radio", "5", "--radio-memory", "4", "file"}, -1},
      {{"--radio", "5", "--radio-memory", "2"}, -1},
      {{"--radio-chunk", "0"}, -1},
      {{"--radio-chunk", "246"}, -1},
      {{"--radio-drop", "x"}, -1},
      {{"--logger", "56"}, 0},
  };
  for (const Case& c : cases) {
    TransceiverCommandLine line;
    std::string why;
    EXPECT_EQ(TakeAll(line, c.args, why), c.result) << c.args.front() << " " << why;
    // Every refusal must explain itself in why.
    if (c.result < 0) {
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(TransceiverSim, CommandLine_MemoryFromAFileForTheLastRadio) {
  TempFolder folder;
  const std::string path = folder.path() + "/setup.bin";
  const Bytes setup(512, 0x5A);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(setup.data()), 512);
  TransceiverCommandLine line;
  std::string why;
  ASSERT_EQ(
      TakeAll(line, {"--transceiver", "--radio", "7", "--radio", "8", "--radio-memory", "2", path}, why), 1);
  EXPECT_TRUE(line.requested());
  auto peer = line.Make(why);
  ASSERT_TRUE(peer) << why;
  EXPECT_EQ(*peer->Memory(8, 2), setup);
  EXPECT_EQ(*peer->Memory(7, 2), TransceiverPeer::DefaultRadio(7).memory.at(2));

  TransceiverCommandLine missing;
  // Take does not open the file, so a missing one is accepted here. It only makes Make fail with a
  // message that names the file.
  ASSERT_EQ(TakeAll(missing, {"--radio", "7", "--radio-memory", "2", folder.path() + "/none.bin"}, why), 1);
  EXPECT_FALSE(missing.Make(why));
  EXPECT_NE(why.find("none.bin"), std::string::npos);

  TransceiverCommandLine plain;
  ASSERT_EQ(TakeAll(plain, {"--transceiver"}, why), 1);
  auto one = plain.Make(why);
  ASSERT_TRUE(one);
  // With no --radio given, Make builds one radio at address 1.
  EXPECT_NE(one->Memory(1, 6), nullptr) << "one logger at address 1";
}

TEST(TransceiverSim, Process_ABadOptionIsAUsageError) {
  e2e::LoggersimProcess sim;
  // 99999999 is beyond the 24-bit range. Start fails and the process exits with status 64, with
  // the usage message on its error output.
  EXPECT_FALSE(sim.Start({"--transceiver", "--radio", "99999999"}));
  EXPECT_EQ(sim.Wait(), 64);
  EXPECT_NE(sim.Errors().find("--radio needs an address"), std::string::npos) << sim.Errors();
  EXPECT_NE(sim.Errors().find("(loggersim --help explains every option)"), std::string::npos) << sim.Errors();
}

}  // namespace
