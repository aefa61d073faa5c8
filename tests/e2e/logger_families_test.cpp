// Every logger family over a pseudo-terminal against loggersim at the
// logger's own rate, on the real clock: identification, the parameter read
// and a memory read through the logger layer, and what the engine decoded
// compared with what the simulated logger was given.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/parameter_image.h"
#include "family_road.h"
#include "params/model/parameter_set.h"

namespace {

using e2e::Block;
using e2e::Bytes;
using e2e::FamilyRoad;
using e2e::Join;
using e2e::RoadProtocol;

// Chooses how ReadBack checks a parameter read. Parameters and KindHeader go through
// CParameterSet::ReadParameters and Block512 through ReadBlock512; both then need a result of 1
// and the row's type code. SohRecords skips the parameter set and unpacks the decoded file with
// SohData. KindHeader also makes Wanted expect only six bytes of the header.
enum class ParamCheck { Parameters, Block512, KindHeader, SohRecords };
// DataBlocks: the 505-byte blocks of a chunked read, each a head and its chunk.
enum class MemoryForm { Records, Blocks, DataBlocks, SohRecords };

using ReadHeader = void (*)(RoadProtocol&, int type, int mode);
using ReadMemory = void (*)(RoadProtocol&, int type, std::uint32_t address, std::uint32_t length);

// One row drives a whole case: StartSim hands the simulator its header, memory and arguments,
// StartRead picks the command, and Wanted and ReadBack build and fetch the bytes that must match.
// Families() fills the fields by position, so reordering them silently reassigns every row.
struct Family {
  const char* name;
  int type;
  std::uint32_t rate;
  // Passed to the simulator and to the header reader; HeaderCommand turns 1 into 1 and anything
  // else into 0.
  int mode;
  Bytes header;            // what the header command returns
  std::size_t preamble;    // its bytes before the parameter block
  std::size_t areaOffset;  // where the parameter read puts the block
  ParamCheck check;
  ReadHeader readHeader;
  ReadMemory readMemory;
  MemoryForm form;
  // Only for forms other than Blocks: Wanted puts this many leading bytes of the header before the
  // expected memory (TenWord 74, the whole header; FiftyWord 0).
  std::size_t head;  // header bytes the memory reply starts with
  // Added to readOffset to give the address sent, and given to the simulator as the start of its
  // memory.
  std::uint32_t base;
  // Size of the e2e::Memory image the simulator holds, and the length read when readLength is 0.
  std::size_t memorySize;
  std::uint32_t readOffset;  // of the range read, from the base
  // A value of 0 also tells Wanted that the reply is the "all data" form: lead-in 'U' and the
  // parameter block ahead of the memory.
  std::uint32_t readLength;  // 0: the whole memory
  std::vector<std::string> simArgs;
};

// Rows print as their names (the test names carry them too).
void PrintTo(const Family& row, std::ostream* os) {
  *os << row.name;
}

// The engine's own choice of header command for the type, as the link
// dialog makes it.
void HeaderCommand(RoadProtocol& r, int type, int mode) {
  ParameterImage image{};
  // The image is filled and then not read back: the test takes the block from CParameterSet later.
  // An ASSERT here returns only from this helper, so the test still goes on to Run.
  ASSERT_EQ(r.SendCommandH(type, &image, mode == 1 ? 1 : 0, 1500, 1), 0);
}

// An SOH frame with a one-letter request; the reply comes as SOH frames.
void SohRequest(RoadProtocol& r, const char* text) {
  // step and t are set up fresh for each request; the text is the whole request body, and its
  // length is taken without the terminating zero.
  CommsStepSpec step;
  step.transactionType = 11;
  CommsTransaction t;
  t.data = reinterpret_cast<const std::uint8_t*>(text);
  t.length = static_cast<std::int32_t>(std::strlen(text));
  t.stepSpec = &step;
  t.stepTimeoutSeconds = 5;
  r.StartTransaction(t);
}

// The SOH header request takes neither the type nor the mode.
void SohHeader(RoadProtocol& r, int, int) {
  SohRequest(r, "H");
}
// The SOH memory request takes no address or length, so its row reads from offset 0 with
// readLength 0, the whole memory.
void SohMemory(RoadProtocol& r, int, std::uint32_t, std::uint32_t) {
  SohRequest(r, "U");
}
// This helper and the next ones up to FortyAll ignore address and length and ask for everything,
// so each row that uses one has readOffset 0 and readLength 0.
void TenAll(RoadProtocol& r, int type, std::uint32_t, std::uint32_t) {
  r.SendCommand10('U', '0', nullptr, 0, type, nullptr);
}
void TwentyAll(RoadProtocol& r, int, std::uint32_t, std::uint32_t) {
  r.SendCommand20('U', '0', nullptr, 0, nullptr);
}
void PlainAll(RoadProtocol& r, int, std::uint32_t, std::uint32_t) {
  r.SendCommandPlain10('U', '0', nullptr, 0, 0, nullptr);
}
void FiftyAll(RoadProtocol& r, int, std::uint32_t, std::uint32_t) {
  r.SendCommand50('U', nullptr, 0, nullptr, 1500);
}
void FortyAll(RoadProtocol& r, int, std::uint32_t, std::uint32_t) {
  r.SendCommand40('c', nullptr, 0, nullptr, 1500);
}
// A ranged read ('w') with the address and length StartRead works out. Rows that use it have a
// non-zero readLength, so Wanted builds a 'w' lead-in.
void MainRange(RoadProtocol& r, int, std::uint32_t a, std::uint32_t n) {
  r.SendBinaryCommand('w', nullptr, 0, 0, a, n, nullptr, 50);
}
void MainAll(RoadProtocol& r, int, std::uint32_t, std::uint32_t) {
  r.SendBinaryCommand('U', nullptr, 0, 0, 0, 0, nullptr, 50);
}
void F71All(RoadProtocol& r, int, std::uint32_t, std::uint32_t) {
  r.SendBinaryCommand71('U', nullptr, 0, 0, 0, nullptr, 50);
}
// The last argument is 1 only for type 83. That is the only difference between the FrameBAnswered
// row (83) and the FrameBUnanswered row (75).
void BRange(RoadProtocol& r, int type, std::uint32_t a, std::uint32_t n) {
  r.SendBinaryCommandB('w', nullptr, 0, 0, a, n, nullptr, type == 83 ? 1 : 0);
}
void CRange(RoadProtocol& r, int, std::uint32_t a, std::uint32_t n) {
  r.SendBinaryCommandC('w', nullptr, 0, 0, a, n, nullptr, 0);
}
void F81Range(RoadProtocol& r, int, std::uint32_t a, std::uint32_t n) {
  r.SendBinaryCommand81('w', nullptr, 0, 0, a, n, nullptr, 0);
}
void DRange(RoadProtocol& r, int, std::uint32_t a, std::uint32_t n) {
  r.SendBinaryCommandD('w', nullptr, 0, 0, a, n, nullptr, 1);
}
// Escape-framed memory goes through the generic ReadMemory; the length is narrowed to a signed
// 32-bit count.
void EscRange(RoadProtocol& r, int type, std::uint32_t a, std::uint32_t n) {
  r.ReadMemory(type, a, static_cast<std::int32_t>(n), 0);
}

// The bytes that rows with preamble 12 put in front of their parameter block.
Bytes Preamble() {
  return Block(12, 99);
}

// Built once, on first use, and shared by the read tests, FamilyNamed and StartSim. For example,
// MainFrame reads 600 bytes at 0x10000 + 100 out of 2000, while LongBlocks128 asks for all 20000
// bytes.
const std::vector<Family>& Families() {
  static const std::vector<Family> rows = {
      {"TenWord",
       1,
       9600,
       0,
       Block(74, 1),
       0,
       0,
       ParamCheck::Parameters,
       HeaderCommand,
       TenAll,
       MemoryForm::Records,
       74,
       0x2000,
       256,
       0,
       0,
       {}},
      {"TwentyWord",
       3,
       9600,
       0,
       Block(184, 3),
       0,
       0,
       ParamCheck::Parameters,
       HeaderCommand,
       TwentyAll,
       MemoryForm::Records,
       184,
       0x2000,
       256,
       0,
       0,
       {}},
      {"PlainTenWord",
       57,
       9600,
       0,
       Block(74, 57),
       0,
       0,
       ParamCheck::Parameters,
       HeaderCommand,
       PlainAll,
       MemoryForm::Records,
       74,
       0x2000,
       128,
       0,
       0,
       {}},
      {"FiftyWord",
       49,
       9600,
       1,
       Block(224, 49),
       0,
       0,
       ParamCheck::Parameters,
       HeaderCommand,
       FiftyAll,
       MemoryForm::Records,
       0,
       0x2000,
       74,
       0,
       0,
       {}},
      // On a modem line the fifty family's lines are answered one by one.
      {"FiftyWordAnswered",
       49,
       9600,
       0,
       Block(224, 50),
       0,
       0,
       ParamCheck::Parameters,
       HeaderCommand,
       FiftyAll,
       MemoryForm::Records,
       0,
       0x2000,
       74,
       0,
       0,
       {"--acks", "1"}},
      {"FortyWord",
       53,
       9600,
       1,
       Block(224, 53),
       0,
       0,
       ParamCheck::Parameters,
       HeaderCommand,
       FortyAll,
       MemoryForm::Records,
       224,
       0x2000,
       256,
       0,
       0,
       {}},
      {"MainFrame",
       56,
       19200,
       1,
       Join(Preamble(), Block(426, 56, {{0, 1}, {274, '1'}})),
       12,
       0,
       ParamCheck::Parameters,
       HeaderCommand,
       MainRange,
       MemoryForm::Blocks,
       0,
       0x10000,
       2000,
       100,
       600,
       {}},
      {"LongBlocks128",
       56,
       115200,
       1,
       Join(Preamble(), Block(426, 7, {{0, 1}, {274, '1'}})),
       12,
       0,
       ParamCheck::Parameters,
       HeaderCommand,
       MainAll,
       MemoryForm::Blocks,
       0,
       0x10000,
       20000,
       0,
       0,
       {"--block-type", "128"}},
      {"LongBlocks64",
       12,
       115200,
       1,
       Join(Preamble(), Block(426, 12, {{0, 9}, {55, 2}})),
       12,
       0,
       ParamCheck::Parameters,
       HeaderCommand,
       MainRange,
       MemoryForm::Blocks,
       0,
       0x10000,
       8000,
       1000,
       5000,
       {"--block-type", "64", "--block-size", "1000"}},
      {"SohFrames",
       56,
       19200,
       1,
       Block(300, 11),
       0,
       0,
       ParamCheck::SohRecords,
       SohHeader,
       SohMemory,
       MemoryForm::SohRecords,
       0,
       0,
       500,
       0,
       0,
       {}},
      {"Frame71",
       71,
       115200,
       1,
       Join(Preamble(), Block(224, 71)),
       12,
       0,
       ParamCheck::Parameters,
       HeaderCommand,
       F71All,
       MemoryForm::Blocks,
       0,
       0x10000,
       600,
       0,
       0,
       {}},
      {"FrameBUnanswered",
       75,
       9600,
       1,
       Block(512, 75),
       0,
       0,
       ParamCheck::Block512,
       HeaderCommand,
       BRange,
       MemoryForm::Blocks,
       0,
       0x10000,
       2000,
       300,
       700,
       {}},
      {"FrameBAnswered",
       83,
       9600,
       1,
       Block(512, 83),
       0,
       0,
       ParamCheck::Block512,
       HeaderCommand,
       BRange,
       MemoryForm::Blocks,
       0,
       0x10000,
       2000,
       300,
       700,
       {}},
      {"FrameC",
       58,
       9600,
       0,
       Join(Preamble(), Block(400, 58)),
       12,
       0,
       ParamCheck::Parameters,
       HeaderCommand,
       CRange,
       MemoryForm::Blocks,
       0,
       0x10000,
       2000,
       40,
       500,
       {}},
      {"Frame81",
       81,
       9600,
       1,
       Join(Preamble(), Block(426, 81)),
       12,
       0,
       ParamCheck::Parameters,
       HeaderCommand,
       F81Range,
       MemoryForm::Blocks,
       0,
       0x10000,
       2000,
       40,
       500,
       {}},
      {"FrameD",
       61,
       9600,
       1,
       Join(Preamble(), Block(384, 61, {{0, 1}, {200, '1'}})),
       12,
       0,
       ParamCheck::Parameters,
       HeaderCommand,
       DRange,
       MemoryForm::Blocks,
       0,
       0x10000,
       2000,
       40,
       500,
       {}},
      {"EscapeFramed",
       14,
       19200,
       1,
       {0x8A, 5, 0x01, 0x0A, 0x1B, 0x0D},
       0,
       536,
       ParamCheck::KindHeader,
       HeaderCommand,
       EscRange,
       MemoryForm::DataBlocks,
       0,
       0x60001000,
       2000,
       100,
       1200,
       {}},
  };
  return rows;
}

// Each table's cases are named by their rows' names.
template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  // The row name becomes the suffix of the test name, so each name must be unique and contain only
  // letters, digits and underscores.
  return info.param.name;
}

// Reads the decoded file as 130-byte records. Byte 1 of each record counts the data bytes that
// start at byte 2; a trailing record shorter than 130 bytes is dropped. For example, 260 bytes
// with counts 128 and 50 give 178 data bytes.
Bytes SohData(const Bytes& decoded) {
  Bytes data;
  for (std::size_t at = 0; at + 130 <= decoded.size(); at += 130) {
    data.insert(data.end(), decoded.begin() + static_cast<long>(at + 2),
                decoded.begin() + static_cast<long>(at + 2 + decoded[at + 1]));
  }
  return data;
}

enum class Read { Header, Memory };

// The memory read starts at base + readOffset and is readLength long, or memorySize when that is
// 0. For LongBlocks64 that is 5000 bytes at 0x10000 + 1000.
void StartRead(RoadProtocol& r, const Family& f, Read what) {
  if (what == Read::Header) {
    f.readHeader(r, f.type, f.mode);
  } else {
    f.readMemory(r, f.type, f.base + f.readOffset,
                 f.readLength > 0 ? f.readLength : static_cast<std::uint32_t>(f.memorySize));
  }
}

// What the read should give: the parameter block, or the memory read
// (after the part of the header its reply starts with).
Bytes Wanted(const Family& f, Read what) {
  if (what == Read::Header) {
    // For most rows this is the header after its preamble: MainFrame gives 438 − 12 = 426 bytes.
    // For KindHeader it is six bytes after preamble 0, which for EscapeFramed is its whole
    // six-byte header.
    const std::size_t size = f.check == ParamCheck::KindHeader ? 6 : f.header.size() - f.preamble;
    Bytes block(f.header.begin() + static_cast<long>(f.preamble),
                f.header.begin() + static_cast<long>(f.preamble + size));
    // The twenty-word types keep their stored id at 14 normalised by the
    // read: letters upper-case, anything but a letter or digit '_'.
    if ((f.type == 3 || f.type == 50) && block.size() >= 22) {
      for (std::size_t i = 14; i < 22; ++i) {
        const std::uint8_t c = block[i];
        const bool digit = c >= '0' && c <= '9';
        const bool upper = c >= 'A' && c <= 'Z';
        const bool lower = c >= 'a' && c <= 'z';
        // Digits and capitals stay as they are, lower-case letters lose 32 ('a' becomes 'A'), and
        // anything else becomes '_' ('-' gives '_').
        block[i] = digit || upper ? c : lower ? static_cast<std::uint8_t>(c - 32) : '_';
      }
    }
    return block;
  }
  // The same e2e::Memory(memorySize) that StartSim gave the simulator, so both sides of the
  // comparison come from one function.
  const Bytes memory = e2e::Memory(f.memorySize);
  const std::uint32_t length = f.readLength > 0 ? f.readLength : static_cast<std::uint32_t>(f.memorySize);
  // readOffset + length must stay within memorySize: MainFrame needs 100 + 600 ≤ 2000,
  // EscapeFramed 100 + 1200 ≤ 2000.
  const Bytes data(memory.begin() + f.readOffset, memory.begin() + f.readOffset + length);
  if (f.form != MemoryForm::Blocks) {
    return Join(Bytes(f.header.begin(), f.header.begin() + static_cast<long>(f.head)), data);
  }
  // A framed data reply: the lead-in naming the request, then for "all
  // data" ('U') the parameter block, then the memory.
  const bool all = f.readLength == 0;
  // Only for an "all" read: the header after its preamble, 426 bytes for LongBlocks128.
  const Bytes block = all ? Bytes(f.header.begin() + static_cast<long>(f.preamble), f.header.end()) : Bytes();
  // Counts the block and the data together: LongBlocks128 gives 426 + 20000 = 20426, while
  // MainFrame gives 0 + 600 at address 0x10000 + 100 = 0x10064.
  const std::uint32_t count = static_cast<std::uint32_t>(block.size() + data.size());
  const std::uint32_t address = f.base + f.readOffset;
  // The request letter and three zero bytes, then the address and the count, each as four bytes,
  // lowest byte first.
  const Bytes leadIn = {static_cast<std::uint8_t>(all ? 'U' : 'w'),
                        0,
                        0,
                        0,
                        static_cast<std::uint8_t>(address),
                        static_cast<std::uint8_t>(address >> 8),
                        static_cast<std::uint8_t>(address >> 16),
                        static_cast<std::uint8_t>(address >> 24),
                        static_cast<std::uint8_t>(count),
                        static_cast<std::uint8_t>(count >> 8),
                        static_cast<std::uint8_t>(count >> 16),
                        static_cast<std::uint8_t>(count >> 24)};
  return Join(Join(leadIn, block), data);
}

// What the family's reader takes out of the decoded file; nothing when it
// refuses the file (too short, no end, another type).
std::optional<Bytes> ReadBack(RoadProtocol& r, const Family& f, Read what) {
  // The expected bytes are built first only to size what is taken back, so a reply that differs in
  // length shows up as a mismatch or a reader failure.
  const Bytes wanted = Wanted(f, what);
  if (what == Read::Header) {
    CParameterSet set;
    int result = 0;
    switch (f.check) {
      case ParamCheck::Parameters:
      case ParamCheck::KindHeader:
        result = set.ReadParameters(&r, f.type, 1, nullptr, 0);
        break;
      case ParamCheck::Block512:
        result = set.ReadBlock512(&r, f.type, 1, nullptr);
        break;
      case ParamCheck::SohRecords:
        // SOH parameter reads return the unpacked data directly, with no result or type-code
        // check.
        return SohData(e2e::ReadAll(r.CloseDecodedFile()));
    }
    // A read is accepted only when it returns 1 and the set reports the row's own type; otherwise
    // the result is nullopt, which never equals the wanted bytes.
    if (result != 1 || set.GetTypeCode() != f.type) return std::nullopt;
    // The block sits at areaOffset within the set's block area: 0 for most rows, 536 for
    // EscapeFramed.
    return Bytes(set.BlockArea() + f.areaOffset, set.BlockArea() + f.areaOffset + wanted.size());
  }
  Bytes got(wanted.size());
  switch (f.form) {
    case MemoryForm::Records:
      // These decoded readers return 0 on success, unlike ReadParameters, which returns 1. Any
      // other value gives nullopt.
      if (r.ReadDecodedRecords(got.data(), got.size(), 1) != 0) return std::nullopt;
      return got;
    case MemoryForm::Blocks:
      if (r.ReadDecodedBlocks(got.data(), got.size(), 1) != 0) return std::nullopt;
      return got;
    case MemoryForm::DataBlocks:
      if (r.ReadDecodedData(got.data(), got.size()) != 0) return std::nullopt;
      return got;
    case MemoryForm::SohRecords:
      return SohData(e2e::ReadAll(r.CloseDecodedFile()));
  }
  // Reached only for a MemoryForm value outside the four cases above.
  return std::nullopt;
}

const Family& FamilyNamed(std::string_view name) {
  for (const Family& f : Families()) {
    if (name == f.name) return f;
  }
  // Fault rows name their family by text, so a name with no row in the table throws here and that
  // case fails instead of running against some other family.
  throw std::logic_error("no such family row");
}

// The fault arguments go after the row's own simulator arguments, for example "--block-type 64
// --block-size 1000 --silent-after 2".
bool StartSim(FamilyRoad& road, const Family& f, const std::vector<std::string>& faults = {}) {
  std::vector<std::string> args = f.simArgs;
  args.insert(args.end(), faults.begin(), faults.end());
  return road.Start(f.type, f.rate, f.mode, f.header, e2e::Memory(f.memorySize), f.base, args);
}

class FamilyRead : public ::testing::TestWithParam<Family> {};

TEST_P(FamilyRead, ParameterRead_TheBlockTheLoggerHolds) {
  const Family& f = GetParam();
  FamilyRoad road;
  ASSERT_TRUE(StartSim(road, f));
  StartRead(road.road(), f, Read::Header);
  // Run returns the engine's code; 0 is what a clean read must give, and the fault rows expect
  // other codes.
  ASSERT_EQ(road.road().Run(), 0);
  // Comparing an optional with Bytes fails when ReadBack gave nullopt and otherwise compares the
  // bytes.
  EXPECT_EQ(ReadBack(road.road(), f, Read::Header), Wanted(f, Read::Header));
  EXPECT_EQ(road.Stop(), 0) << road.SimErrors();
}

TEST_P(FamilyRead, MemoryRead_TheMemoryTheLoggerHolds) {
  const Family& f = GetParam();
  FamilyRoad road;
  ASSERT_TRUE(StartSim(road, f));
  StartRead(road.road(), f, Read::Memory);
  ASSERT_EQ(road.road().Run(), 0);
  EXPECT_EQ(ReadBack(road.road(), f, Read::Memory), Wanted(f, Read::Memory));
  EXPECT_EQ(road.Stop(), 0) << road.SimErrors();
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyRead, ::testing::ValuesIn(Families()), RowName<Family>);

// An Intel HEX reply answered with acknowledgement lines (mode 2): the
// engine takes each next line at the address it acknowledged, and the data
// come whole and in order.
TEST(FamilyReadAnsweredByLines, TenWordHeaderComesWhole) {
  const Family& f = FamilyNamed("TenWord");
  FamilyRoad road;
  ASSERT_TRUE(StartSim(road, f));
  // The transaction is built by hand, not through SendCommandH. It sends the word bytes as given,
  // with line acknowledgement mode 2 and the timing values set here; the reply is then checked by
  // the same reader and Wanted as the plain TenWord row.
  CommsStepSpec step;
  step.transactionType = 0;
  const std::string word = ".ZAV10H";
  CommsTransaction t;
  t.data = reinterpret_cast<const std::uint8_t*>(word.data());
  t.length = static_cast<std::int32_t>(word.size());
  t.hexAckMode = 2;
  t.blockAckMode = 1;
  t.stepSpec = &step;
  t.stepTimeoutSeconds = 5;
  t.byteGapMs = 250;
  t.preDelayMs = 1500;
  t.gapChangeAfter = 1000;
  t.laterGapMs = 1500;
  road.road().StartTransaction(t);
  ASSERT_EQ(road.road().Run(), 0);
  EXPECT_EQ(ReadBack(road.road(), f, Read::Header), Wanted(f, Read::Header));
  EXPECT_EQ(road.Stop(), 0) << road.SimErrors();
}

// Identification finds the family and the type, trying the others first
// where its order says so, at the rate the logger alone hears.
struct Identified {
  // found is the type identification must report. It can differ from the type the simulator starts
  // with: MainFrame65 starts as 56 and its header bytes make it 65.
  const char* name;
  int type;
  // The only rate the simulated logger answers at; after identification the engine's baudRate must
  // equal it.
  std::uint32_t rate;
  int mode;
  Bytes header;
  int found;
};

// Rows print as their names (the test names carry them too).
void PrintTo(const Identified& row, std::ostream* os) {
  *os << row.name;
}

const std::vector<Identified>& IdentifiedRows() {
  static const std::vector<Identified> rows = {
      {"MainFrame56", 56, 9600, 0, Join(Preamble(), Block(426, 5, {{0, 1}, {274, '1'}})), 56},
      {"MainFrame65", 56, 9600, 0, Join(Preamble(), Block(426, 5, {{0, 2}, {274, '3'}})), 65},
      {"MainFrame84", 84, 9600, 0, Join(Preamble(), Block(426, 5, {{0, 9}, {1, 23}})), 84},
      {"FrameD61", 61, 9600, 0, Join(Preamble(), Block(384, 6, {{0, 1}, {200, '1'}})), 61},
      {"FrameD10", 10, 9600, 0, Join(Preamble(), Block(384, 6, {{0, 9}})), 10},
      {"AutoBaud66", 66, 9600, 1, Join(Preamble(), Block(426, 8, {{0, 5}, {54, 0x15}})), 66},
      {"Escape15", 15, 19200, 1, {0x8A, 6, 0x01, 0x0A, 0x1B, 0x0D}, 15},
      {"TenWordAfterFrames", 1, 19200, 0, Block(74, 9), 1},
      {"TwentyWordAfterFramesAndTen", 3, 19200, 0, Block(184, 9), 3},
  };
  return rows;
}

class FamilyIdentify : public ::testing::TestWithParam<Identified> {};

TEST_P(FamilyIdentify, FindsTheType) {
  const Identified& row = GetParam();
  FamilyRoad road;
  // Identification needs only the header, so the simulator gets no memory and base 0.
  ASSERT_TRUE(road.Start(row.type, row.rate, row.mode, row.header, {}, 0));
  RoadProtocol& r = road.road();
  r.StartIdentification();
  // Identification is given its own argument to Run, where the reads use the default.
  ASSERT_EQ(r.Run(120), 0);
  EXPECT_EQ(r.GetIdentifiedType(), row.found);
  EXPECT_EQ(r.baudRate(), row.rate);
  EXPECT_EQ(road.Stop(), 0) << road.SimErrors();
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyIdentify, ::testing::ValuesIn(IdentifiedRows()), RowName<Identified>);

// Faults injected by the logger: each ends with the engine's code, and a
// read that did not come whole is not taken as complete by its reader.
struct FaultRow {
  const char* name;
  const char* family;
  Read what;
  // Simulator arguments appended after the family's own, naming the fault and where it applies.
  std::vector<std::string> fault;
  // The code Run must return: 0 where the engine recovers or the reply still decodes.
  int error;
  // Whether ReadBack must equal Wanted despite the fault: true for the "Once" and garbage rows,
  // false wherever the data are cut short or refused.
  bool complete;
};

// Rows print as their names (the test names carry them too).
void PrintTo(const FaultRow& row, std::ostream* os) {
  *os << row.name;
}

const std::vector<FaultRow>& FaultRows() {
  static const std::vector<FaultRow> rows = {
      // Intel HEX lines answered one by one.
      {"TenWordWrongCheck", "TenWord", Read::Header, {"--bad-check", "2"}, 2, false},
      {"TenWordWrongCheckOnce", "TenWord", Read::Header, {"--bad-check", "2", "--fault-once"}, 0, true},
      {"TenWordWrongAddress", "TenWord", Read::Header, {"--wrong-number", "2"}, 4, false},
      {"TenWordSilent", "TenWord", Read::Header, {"--silent-after", "2"}, 3, false},
      {"TenWordGarbage", "TenWord", Read::Header, {"--garbage", "2"}, 0, true},
      {"TenWordShorter", "TenWord", Read::Memory, {"--short", "10"}, 0, false},
      {"TwentyWordWrongAddress", "TwentyWord", Read::Header, {"--wrong-number", "3"}, 4, false},
      {"PlainTenWordSilent", "PlainTenWord", Read::Header, {"--silent-after", "1"}, 3, false},
      // Intel HEX lines sent without waiting, decoded at the end line.
      {"FortyWordWrongCheck", "FortyWord", Read::Header, {"--bad-check", "3"}, 4, false},
      {"FortyWordSilent", "FortyWord", Read::Header, {"--silent-after", "3"}, 3, false},
      {"FortyWordGarbage", "FortyWord", Read::Header, {"--garbage", "3"}, 0, true},
      {"FiftyWordWrongCheck", "FiftyWord", Read::Memory, {"--bad-check", "2"}, 4, false},
      // SYN blocks answered one by one.
      {"MainFrameWrongCheck", "MainFrame", Read::Memory, {"--bad-check", "3"}, 2, false},
      {"MainFrameWrongCheckOnce", "MainFrame", Read::Memory, {"--bad-check", "3", "--fault-once"}, 0, true},
      {"MainFrameWrongNumber", "MainFrame", Read::Memory, {"--wrong-number", "3"}, 4, false},
      {"MainFrameWrongNumberOnce",
       "MainFrame",
       Read::Memory,
       {"--wrong-number", "3", "--fault-once"},
       0,
       true},
      {"MainFrameSilent", "MainFrame", Read::Memory, {"--silent-after", "3"}, 3, false},
      {"MainFrameGarbage", "MainFrame", Read::Memory, {"--garbage", "3"}, 0, true},
      {"MainFrameShorter", "MainFrame", Read::Memory, {"--short", "10"}, 0, false},
      {"MainFrameLonger", "MainFrame", Read::Memory, {"--extra", "10"}, 0, false},
      {"Frame71WrongCheck", "Frame71", Read::Header, {"--bad-check", "2"}, 2, false},
      {"Frame81Silent", "Frame81", Read::Header, {"--silent-after", "1"}, 3, false},
      {"FrameDWrongNumber", "FrameD", Read::Memory, {"--wrong-number", "3"}, 4, false},
      // SYN blocks of the flagged families sent without waiting.
      {"FrameBWrongCheck", "FrameBUnanswered", Read::Header, {"--bad-check", "3"}, 4, false},
      // The second block of a series is lost without a code: the third is
      // taken whatever its number, and a good block clears the error.
      {"FrameBWrongCheckSecond", "FrameBUnanswered", Read::Header, {"--bad-check", "2"}, 0, false},
      {"FrameBWrongNumber", "FrameBUnanswered", Read::Header, {"--wrong-number", "3"}, 4, false},
      {"FrameBSilent", "FrameBUnanswered", Read::Header, {"--silent-after", "2"}, 3, false},
      {"FrameCWrongCheck", "FrameC", Read::Memory, {"--bad-check", "3"}, 4, false},
      // Long blocks.
      {"LongBlocks128WrongCheck", "LongBlocks128", Read::Memory, {"--bad-check", "2"}, 2, false},
      {"LongBlocks128WrongNumber", "LongBlocks128", Read::Memory, {"--wrong-number", "3"}, 4, false},
      {"LongBlocks64Silent", "LongBlocks64", Read::Memory, {"--silent-after", "2"}, 3, false},
      // SOH frames.
      {"SohFramesWrongCheck", "SohFrames", Read::Memory, {"--bad-check", "2"}, 2, false},
      {"SohFramesSilent", "SohFrames", Read::Memory, {"--silent-after", "2"}, 3, false},
      {"SohFramesGarbage", "SohFrames", Read::Memory, {"--garbage", "2"}, 0, true},
      // Escape-framed replies.
      {"EscapeFramedWrongCheck", "EscapeFramed", Read::Memory, {"--bad-check", "2"}, 2, false},
      {"EscapeFramedSilent", "EscapeFramed", Read::Memory, {"--silent-after", "1"}, 3, false},
      {"EscapeFramedShorter", "EscapeFramed", Read::Memory, {"--short", "10"}, 2, false},
      {"EscapeFramedGarbage", "EscapeFramed", Read::Memory, {"--garbage", "2"}, 0, true},
  };
  return rows;
}

class FamilyFault : public ::testing::TestWithParam<FaultRow> {};

TEST_P(FamilyFault, EndsWithItsCode_NothingPartialTakenAsComplete) {
  const FaultRow& row = GetParam();
  const Family& f = FamilyNamed(row.family);
  FamilyRoad road;
  ASSERT_TRUE(StartSim(road, f, row.fault));
  StartRead(road.road(), f, row.what);
  // EXPECT rather than ASSERT, so the readback is still checked after a wrong code.
  EXPECT_EQ(road.road().Run(), row.error);
  const std::optional<Bytes> got = ReadBack(road.road(), f, row.what);
  // A nullopt from a refused read counts as not complete, the same as bytes that differ.
  EXPECT_EQ(got == Wanted(f, row.what), row.complete);
  EXPECT_EQ(road.Stop(), 0) << road.SimErrors();
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyFault, ::testing::ValuesIn(FaultRows()), RowName<FaultRow>);

// The communication settings ('G') of the families that have them, as the
// logger was given them.
struct SettingsRow {
  const char* name;
  int type;
  int mode;
  void (*send)(RoadProtocol&);
  // Picks the reader after the run: ReadDecodedRecords when true, ReadDecodedBlocks otherwise.
  bool lines;  // Intel HEX lines, else SYN blocks
  std::size_t size;
};

void PrintTo(const SettingsRow& row, std::ostream* os) {
  *os << row.name;
}

const std::vector<SettingsRow>& SettingsRows() {
  static const std::vector<SettingsRow> rows = {
      {"TenWord", 51, 0, [](RoadProtocol& r) { r.SendCommand10('G', '0', nullptr, 0, 51, nullptr); }, true,
       238},
      {"TwentyWord", 50, 0, [](RoadProtocol& r) { r.SendCommand20('G', '0', nullptr, 0, nullptr); }, true,
       238},
      {"MainFrame", 63, 1,
       [](RoadProtocol& r) { r.SendBinaryCommand('G', nullptr, 0, 0, 0, 0, nullptr, 50); }, false, 200},
      {"FrameD", 62, 1, [](RoadProtocol& r) { r.SendBinaryCommandD('G', nullptr, 0, 0, 0, 0, nullptr, 1); },
       false, 200},
      {"FrameB", 83, 1, [](RoadProtocol& r) { r.SendBinaryCommandB('G', nullptr, 0, 0, 0, 0, nullptr, 1); },
       false, 200},
  };
  return rows;
}

class FamilySettings : public ::testing::TestWithParam<SettingsRow> {};

TEST_P(FamilySettings, TheSettingsTheLoggerHolds) {
  const SettingsRow& row = GetParam();
  TempFolder files;
  // The settings image written to a file and handed to the simulator with --settings; it must come
  // back byte for byte.
  const Bytes settings = Block(row.size, 40 + row.type);
  e2e::WriteAll(files.Path("settings.bin"), settings);
  FamilyRoad road;
  // No header or memory is given; the simulator holds only the settings file.
  ASSERT_TRUE(road.Start(row.type, 9600, row.mode, {}, {}, 0, {"--settings", files.Path("settings.bin")}));
  row.send(road.road());
  ASSERT_EQ(road.road().Run(), 0);
  Bytes got(settings.size());
  const int read = row.lines ? road.road().ReadDecodedRecords(got.data(), got.size(), 1)
                             : road.road().ReadDecodedBlocks(got.data(), got.size(), 1);
  // Both readers return 0 on success; anything else fails the case before the bytes are compared.
  EXPECT_EQ(read, 0);
  EXPECT_EQ(got, settings);
  EXPECT_EQ(road.Stop(), 0) << road.SimErrors();
}

INSTANTIATE_TEST_SUITE_P(Families, FamilySettings, ::testing::ValuesIn(SettingsRows()),
                         RowName<SettingsRow>);

}  // namespace
