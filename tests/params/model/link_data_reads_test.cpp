/*
 * Tests how ComputeRecentRange and CLinkDataReads turn a ConnectionJob into a logger data read.
 * ComputeRecentRange reads a block laid out at its family's offsets. It rewrites an hours request
 * (action 2, code 38) into a memory range (action 3, code 39), or into a read of all data (action
 * 1, code 37). The DataReads fixture then runs StartDataRead against fake peers and compares the
 * bytes written with each family's command, with the Intel HEX upload that follows the 'w' word,
 * or with the first request of a type 14 or 15 memory read.
 */
#include "params/model/link_data_reads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "comms/command_words.h"
#include "comms/protocol_test_support.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/files.h"

namespace {

using commstest::B;
using commstest::Bytes;
using commstest::FnPeer;
using commstest::S;

// Zeroing the whole job first means any field a case does not set reads as 0.
ConnectionJob MakeJob(int type, std::uint32_t action) {
  ConnectionJob job;
  std::memset(&job, 0, sizeof job);
  job.connectionKind = 1;
  job.loggerType = static_cast<std::uint8_t>(type);
  job.actionCode = action;
  return job;
}

// --- the recent-hours range ---------------------------------------------------------

enum class Layout { A, B, C, D };

// The inputs of one recent-hours case, then the job fields and code expected once
// ComputeRecentRange has run.
struct RangeCase {
  const char* name;
  int type;
  std::uint32_t hours;
  int interval;  // seconds
  int channels;  // the first n enabled
  std::uint32_t first;
  std::uint32_t last;
  std::uint32_t write;
  std::uint16_t wrapWord;  // bit 15 wrapped, bits 0-14 the count
  bool cyclic;
  std::uint32_t lagBehind;  // channel 1 logged and reading this many bytes behind the write address
  std::uint32_t readAhead;  // channel 1 logged and reading this many bytes ahead of it
  bool recordHeader;        // types 14, 15: bit 1 of block byte 4404
  // Expected.
  std::uint32_t start;
  std::uint32_t length;
  std::uint32_t action;
  std::uint8_t code;
};

// Types 11 and 66 map to A; 10, 61 and 62 to C; 58 to D; every other type, 12, 14, 15 and 56 among
// them, to B.
Layout LayoutOf(int type) {
  if (type == 11 || type == 66) return Layout::A;
  if (type == 10 || type == 61 || type == 62) return Layout::C;
  if (type == 58) return Layout::D;
  return Layout::B;
}

// Lays the case out in a block at the offsets of its family, from the range
// rules: interval {s, m, h}, enable bits, memory positions, wrap state, the
// read address of channel 1.
void LayOut(const RangeCase& c, std::uint8_t* b) {
  // A and B share offsets: interval at 20, first, last and write addresses at 136, 140 and 144,
  // cyclic bit at 28, wrap word at 202. C and D use 14, 22, 26, 30, 34 and 36.
  const Layout layout = LayoutOf(c.type);
  const bool ab = layout == Layout::A || layout == Layout::B;
  const std::size_t interval = ab ? 20 : 14;
  // 900 s is stored as {0, 15, 0}, and 2 s as {2, 0, 0}.
  b[interval] = static_cast<std::uint8_t>(c.interval % 60);
  b[interval + 1] = static_cast<std::uint8_t>(c.interval / 60 % 60);
  b[interval + 2] = static_cast<std::uint8_t>(c.interval / 3600);
  // Layout C packs eight enable bits to a byte, with 32 bytes between groups of eight. A, B and D
  // use bit 7 of a per-channel entry.
  for (int j = 0; j < c.channels; ++j) {
    switch (layout) {
      case Layout::A:
      case Layout::B: b[56 + 2 * j] |= 0x80; break;
      case Layout::C: b[258 + 32 * (j / 8)] |= static_cast<std::uint8_t>(1 << (j % 8)); break;
      case Layout::D: b[257 + 18 * j] |= 0x80; break;
    }
  }
  bytes::PutU32(b + (ab ? 144 : 30), c.write);
  bytes::PutU32(b + (ab ? 136 : 22), c.first);
  bytes::PutU32(b + (ab ? 140 : 26), c.last);
  bytes::PutU16(b + (ab ? 202 : 36), c.wrapWord);
  if (c.cyclic) b[ab ? 28 : 34] |= 0x80;
  // The channel 1 read address is set only for a lag or a lead. A lag puts it that many bytes
  // below the write address, a lead that many above.
  if (c.lagBehind || c.readAhead) {
    b[30] |= 0x80;
    bytes::PutU32(b + 178, c.lagBehind ? c.write - c.lagBehind : c.write + c.readAhead);
  }
  if (c.recordHeader) b[4404] |= 0x02;
}

// M = 0x8000 at 0x1000; the write address at 0x5000.
const RangeCase kRangeCases[] = {
    {"TenHoursAt15Minutes_TwoChannels_160Bytes", 66, 10, 900, 2, 0x1000, 0x8FFF, 0x5000, 0, false, 0, 0, false,
     0x5000 - 160, 160, 3, 39},
    {"MoreHoursThanWritten_FromTheMemoryStart", 66, 2000, 900, 2, 0x1000, 0x8FFF, 0x5000, 0, false, 0, 0, false,
     0x1000, 0x4000, 3, 39},
    {"MoreHoursThanTheWrappedMemory_LessTheSkip", 66, 5000, 900, 2, 0x1000, 0x8FFF, 0x5000, 0x8001, true, 0, 0,
     false, 0x5004, 0x8000 - 4, 3, 39},
    {"WrappedFlagWithoutCyclicMemory_OnlyWhatWasWritten", 11, 2000, 900, 2, 0x1000, 0x8FFF, 0x5000, 0x8001, false, 0,
     0, false, 0x1000, 0x4000, 3, 39},
    {"ChannelLagsBehind_EndMovesBackWholeRecords", 66, 10, 900, 2, 0x1000, 0x8FFF, 0x5000, 0, false, 10, 0, false,
     0x5000 - 12 - 160, 160, 3, 39},
    {"ReadAddressAheadWrapCountLeft_NothingAvailable", 12, 10, 900, 2, 0x1000, 0x8FFF, 0x5000, 0x8002, true, 0, 4,
     false, 0x5000, 0, 3, 39},
    {"ReadAddressAheadLastWrap_WhatWasWritten", 12, 2000, 900, 2, 0x1000, 0x8FFF, 0x5000, 0x8001, true, 0, 4, false,
     0x1000, 0x4000, 3, 39},
    {"ReadAddressLessThanARecordAhead_NoEffect", 12, 10, 900, 2, 0x1000, 0x8FFF, 0x5000, 0x8002, true, 0, 3, false,
     0x5000 - 160, 160, 3, 39},
    {"TwoSecondInterval_SkipIsFiveRecords", 61, 100, 2, 2, 0x100, 0x10FF, 0x800, 0x8001, true, 0, 0, false,
     0x800 + 20, 0x1000 - 20, 3, 39},
    {"VariantCWrappedCountZero_OnlyWhatWasWritten", 10, 100, 2, 2, 0x100, 0x10FF, 0x800, 0x8000, true, 0, 0, false,
     0x100, 0x700, 3, 39},
    {"VariantD_PairsOfFourAndTwoBytes", 58, 1, 60, 3, 0x100, 0x20FF, 0x100 + 1000, 0, false, 0, 0, false,
     0x100 + 1000 - 600, 600, 3, 39},
    // 819 records of 10 bytes end 2 bytes short of the write address going
    // round: the start moves a record on.
    {"VariantDWrapped_WholeMemoryWhateverTheCount", 58, 1000, 60, 3, 0x100, 0x20FF, 0x100 + 1000, 0x8000, true, 0, 0,
     false, 0x100 + 1000 + 2 + 10, 8190 - 10, 3, 39},
    {"Type14_RangeWithinMemory", 14, 10, 900, 2, 0x1000, 0x1FFF, 0x1100, 0, false, 0, 0, false, 0x1100 - 160, 160, 3,
     39},
    {"Type15_RecordHeaderAddsFourBytes", 15, 10, 900, 2, 0x1000, 0x1FFF, 0x1200, 0, false, 0, 0, true, 0x1200 - 320,
     320, 3, 39},
    {"Type14_RangePastTheMemoryEnd_ReadsAll", 14, 10, 900, 2, 0x1000, 0x1FFF, 0x1040, 0x8001, true, 0, 0, false, 77,
     88, 1, 37},
    {"NoHours_VariantA_SkipsBeyondTheEnd", 66, 0, 900, 2, 0x1000, 0x8FFF, 0x5000, 0, false, 0, 0, false, 0x5004, 0,
     3, 39},
    {"NoHours_VariantB_NoSkip", 56, 0, 900, 2, 0x1000, 0x8FFF, 0x5000, 0, false, 0, 0, false, 0x5000, 0, 3, 39},
    {"ZeroInterval_EmptyRange", 66, 10, 0, 2, 0x1000, 0x8FFF, 0x5000, 0, false, 0, 0, false, 0x5000, 0, 3, 39},
    {"NoChannel_EmptyRange", 61, 10, 900, 0, 0x1000, 0x8FFF, 0x5000, 0, false, 0, 0, false, 0x5000, 0, 3, 39},
};

class RecentRange : public ::testing::TestWithParam<RangeCase> {};

// In the first row, 10 hours at 900 s is 40 records of 4 bytes for two channels, so 160 bytes end
// at the write address 0x5000. A wrapped cyclic memory gives at most its 0x8000 bytes less one
// 4-byte record skipped after the write address, hence 0x5004. A lag of 10 bytes moves the end
// back 12, three whole records, while a lead of 3 bytes changes nothing. Type 15 with bit 1 of
// byte 4404 set uses 8-byte records, so 40 records are 320 bytes.
TEST_P(RecentRange, GivesTheRange) {
  const RangeCase& c = GetParam();
  CLoggerSession session;
  LayOut(c, session.BlockArea());
  ConnectionJob job = MakeJob(c.type, 2);
  job.hourCount = c.hours;
  // The type 14 row that falls back to reading all data expects these two values untouched.
  job.memoryAddress = 77;
  job.memoryLength = 88;
  std::uint8_t code = 38;
  ComputeRecentRange(job, session, code);
  EXPECT_EQ(job.memoryAddress, c.start);
  EXPECT_EQ(job.memoryLength, c.length);
  EXPECT_EQ(job.actionCode, c.action);
  EXPECT_EQ(code, c.code);
}

INSTANTIATE_TEST_SUITE_P(LinkDataReads, RecentRange, ::testing::ValuesIn(kRangeCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Type 1 has no range rule, so the action, the address and the code stay as given.
TEST(LinkDataReads, RecentRange_TypeWithoutARange_LeavesTheJob) {
  CLoggerSession session;
  ConnectionJob job = MakeJob(1, 2);
  job.memoryAddress = 5;
  std::uint8_t code = 38;
  ComputeRecentRange(job, session, code);
  EXPECT_EQ(job.actionCode, 2u);
  EXPECT_EQ(job.memoryAddress, 5u);
  EXPECT_EQ(code, 38);
}

// --- the data commands on the wire ------------------------------------------------------

Bytes Frame(std::initializer_list<std::uint8_t> head, std::uint32_t start = 0, std::uint32_t length = 0,
            bool withRange = false) {
  // The range follows the head as two little-endian 32-bit words, start then length, before
  // BuildCommandFrame wraps the body.
  Bytes body(head);
  if (withRange) {
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<std::uint8_t>(start >> (8 * i)));
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  }
  return BuildCommandFrame(body);
}

// The data of the first Intel HEX line sent after a word, as hex digits.
std::string UploadedData(const std::string& wire) {
  // An Intel HEX line holds ':', two hex digits of byte count, four of address and two of record
  // type, so its data starts 9 characters after the colon. A missing or short line gives an empty
  // string.
  const std::size_t colon = wire.find(':');
  if (colon == std::string::npos || colon + 9 > wire.size()) return {};
  const int count = std::stoi(wire.substr(colon + 1, 2), nullptr, 16);
  return wire.substr(colon + 9, static_cast<std::size_t>(2 * count));
}

// The peer never answers, so each exchange ends at the time-out and only what was sent is checked.
class DataReads : public commstest::ProtocolFixture {
 protected:
  void SetUp() override { Open(0, &silent_); }
  // Starts the read and runs the exchange until the silent logger's time-out.
  int Start(ConnectionJob& job, std::uint8_t& code) {
    fake.ClearWritten();
    CLinkDataReads reads(*comms, job, session_);
    const int result = reads.StartDataRead(code);
    // A result of -1 means nothing was started, so Run is skipped.
    if (result == 0) comms->Run();
    return result;
  }
  FnPeer silent_;
  CLoggerSession session_;
};

struct CommandCase {
  const char* name;
  int type;
  std::uint32_t action;
  std::uint8_t hoursIndex;
  std::uint8_t operationFlag;
  std::uint8_t connectionKind;
  Bytes wire;
};

constexpr std::uint32_t kStart = 0x00123456;
constexpr std::uint32_t kLength = 0x00002000;

// Action 1 sends 'U' (or 'c' for type 53), and action 2 sends 'Y' with the hours index as a digit.
// Action 3 sends 'w' followed by the range in the framed families. Other actions, and the hours or
// range of some families, send the header word 'H'. Byte 2 of a frame carries the operation flag,
// and type 58 changes its first byte with the connection kind.
const CommandCase kCommands[] = {
    {"Type1_All", 1, 1, 0, 0, 1, B(".ZAV10U")},
    {"Type2_Hours", 2, 2, 3, 0, 1, B(".ZAV10Y3")},
    {"Type5_OtherAction_Header", 5, 0, 0, 0, 1, B(".ZAV10H")},
    {"Type48_Hours", 48, 2, 9, 0, 1, B(".ZAV10Y9")},
    {"Type3_Hours", 3, 2, 4, 0, 1, B("ZAV20Y4")},
    {"Type50_All", 50, 1, 0, 0, 1, B("ZAV20U")},
    {"Type10_All_FamilyD", 10, 1, 0, 0, 1, Frame({0x02, 'U', 0, 0, 0})},
    {"Type62_Range_FamilyD", 62, 3, 0, 0, 1, Frame({0x02, 'w', 0, 0, 0}, kStart, kLength, true)},
    {"Type66_All", 66, 1, 0, 0, 1, Frame({0x02, 'U', 0, 0, 0})},
    {"Type11_Range", 11, 3, 0, 0, 1, Frame({0x02, 'w', 0, 0, 0}, kStart, kLength, true)},
    {"Type12_All_OperationFlag", 12, 1, 0, 1, 1, Frame({0x02, 'U', 1, 0, 0})},
    {"Type84_Range_OperationFlag", 84, 3, 0, 2, 1, Frame({0x02, 'w', 2, 0, 0}, kStart, kLength, true)},
    {"Type60_OtherAction_Header", 60, 7, 0, 1, 1, Frame({0x02, 'H', 1})},
    {"Type58_Range_Modem_Acknowledged", 58, 3, 0, 0, 0, Frame({0x02, 'w', 0, 0x00, 0x01}, kStart, kLength, true)},
    {"Type58_Range_Direct", 58, 3, 0, 0, 1, Frame({0x00, 'w', 0, 0x00, 0x01}, kStart, kLength, true)},
    {"Type49_All", 49, 1, 0, 0, 1, B(".ZAV10U")},
    {"Type49_Range_Header", 49, 3, 0, 0, 1, B(".ZAV50H")},
    {"Type53_All", 53, 1, 0, 0, 1, B(".ZAV40c")},
    {"Type53_Hours_Header", 53, 2, 5, 0, 1, B(".ZAV40H")},
    {"Type71_All", 71, 1, 0, 0, 1, Frame({0x02, 'U', 0, 0, 0})},
    {"Type71_Range_Header", 71, 3, 0, 0, 1, Frame({0x02, 'H', 0})},
    {"Type144_All", 144, 1, 0, 0, 1, B(".ZAV10U")},
    {"Type146_Hours_Header", 146, 2, 1, 0, 1, B(".ZAV10H")},
};

class DataCommands : public DataReads, public ::testing::WithParamInterface<CommandCase> {};

// The code stays 37 for every row, including the hours rows.
TEST_P(DataCommands, SendsTheFamilysCommand) {
  const CommandCase& c = GetParam();
  ConnectionJob job = MakeJob(c.type, c.action);
  job.hoursIndex = c.hoursIndex;
  job.operationFlag = c.operationFlag;
  job.connectionKind = c.connectionKind;
  job.memoryAddress = kStart;
  job.memoryLength = kLength;
  std::uint8_t code = 37;
  EXPECT_EQ(Start(job, code), 0);
  EXPECT_EQ(fake.Written(), c.wire) << S(fake.Written());
  EXPECT_EQ(code, 37);
}

INSTANTIATE_TEST_SUITE_P(LinkDataReads, DataCommands, ::testing::ValuesIn(kCommands),
                         [](const auto& p) { return std::string(p.param.name); });

// These types return -1 before writing anything; type 0 and the unknown 200 do the same.
TEST_F(DataReads, TypesWithoutADataCommand_SendNothing) {
  for (int type : {7, 8, 9, 57, 59, 75, 77, 0, 200}) {
    ConnectionJob job = MakeJob(type, 1);
    std::uint8_t code = 37;
    EXPECT_EQ(Start(job, code), -1) << type;
    EXPECT_TRUE(fake.Written().empty()) << type;
  }
}

// The 'w' word of the word families: the logger answers 'u' and then
// receives the arguments as an Intel HEX line.
struct WordRange {
  const char* name;
  int type;
  const char* word;
  std::uint32_t address;
  std::uint32_t length;
  const char* uploaded;
};

class WordRanges : public DataReads, public ::testing::WithParamInterface<WordRange> {};

// The peer gathers everything it hears and answers 'u' only once the whole word has arrived; the
// upload is the first Intel HEX line after it.
TEST_P(WordRanges, UploadTheArgumentsAfterTheLoggersU) {
  const WordRange& c = GetParam();
  FnPeer logger;
  std::string heard;
  logger.onBytes = [&](const Bytes& w, platform::serial::PeerOutput& out) {
    heard.append(w.begin(), w.end());
    if (heard == c.word) out.SendText("u", 20);
  };
  Open(0, &logger);
  ConnectionJob job = MakeJob(c.type, 3);
  job.memoryAddress = c.address;
  job.memoryLength = c.length;
  std::uint8_t code = 39;
  EXPECT_EQ(Start(job, code), 0);
  const std::string wire = S(fake.Written());
  ASSERT_EQ(wire.substr(0, std::string(c.word).size()), c.word);
  EXPECT_EQ(UploadedData(wire), c.uploaded) << wire;
}

// The ten family sends address and length as two little-endian 16-bit values: 0x1234 and 0x0050
// give 34 12 50 00. The twenty family sends only the start, as four bytes: 0x00012345 gives 45 23
// 01 00.
INSTANTIATE_TEST_SUITE_P(
    LinkDataReads, WordRanges,
    ::testing::Values(WordRange{"TenFamily_Two16BitValues", 1, ".ZAV10w", 0x1234, 0x0050, "34125000"},
                      WordRange{"TwentyFamily_TheStartOnly", 3, "ZAV20w", 0x00012345, 0x0100, "45230100"}),
    [](const auto& p) { return std::string(p.param.name); });

// An unknown name aborts the run rather than testing the wrong row.
const RangeCase& RangeRow(std::string_view name) {
  for (const RangeCase& c : kRangeCases)
    if (name == c.name) return c;
  std::abort();
}

// The 10-hour row becomes action 3 and code 39, and its range (0x5000 − 160, 160 bytes) goes out
// in a 'w' frame.
TEST_F(DataReads, RecentHours_ComputesTheRangeAndSendsW) {
  const RangeCase& c = RangeRow("TenHoursAt15Minutes_TwoChannels_160Bytes");
  LayOut(c, session_.BlockArea());
  ConnectionJob job = MakeJob(c.type, 2);
  job.hourCount = c.hours;
  std::uint8_t code = 38;
  EXPECT_EQ(Start(job, code), 0);
  EXPECT_EQ(code, 39);
  EXPECT_EQ(job.actionCode, 3u);
  EXPECT_EQ(fake.Written(), Frame({0x02, 'w', 0, 0, 0}, 0x5000 - 160, 160, true));
}

// --- types 14 and 15: logger memory ----------------------------------------------------------

// The first request of an escape-framed read: four LF, the command, the
// address and the chunk size (none of them a byte that needs escaping here).
Bytes MemoryRequestHead(std::uint32_t address, std::uint16_t chunk) {
  // The address and the chunk size are little-endian, in four bytes and two.
  Bytes r = {0x0A, 0x0A, 0x0A, 0x0A, '"'};
  for (int i = 0; i < 4; ++i) r.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
  r.push_back(static_cast<std::uint8_t>(chunk));
  r.push_back(static_cast<std::uint8_t>(chunk >> 8));
  return r;
}

struct MemoryCase {
  const char* name;
  std::uint32_t action;
  std::uint16_t wrapWord;
  std::uint32_t recordStart;   // block 4256
  std::uint32_t recordLength;  // block 4260
  std::uint32_t recordWrite;   // block 4264
  int result;
  std::uint32_t address;
  std::uint16_t chunk;
};

// Unwrapped, the chunk is write − start: 0x60001120 − 0x60001000 = 0x120. With a wrap count of 3,
// the recorded length 0x300 is read 500 bytes at a time. Bit 15 with a count of 0 reads as
// unwrapped. Action 3 takes the job's own range. A write address at or behind the start gives -1.
const MemoryCase kMemoryCases[] = {
    {"All_NotWrapped_StartToWrite", 1, 0, 0x60001000, 0x9999, 0x60001120, 0, 0x60001000, 0x120},
    {"All_Wrapped_TheRecordedLength", 1, 0x0003, 0x60001000, 0x300, 0x60001120, 0, 0x60001000, 500},
    {"All_WrappedFlagAloneIsNoWrap", 1, 0x8000, 0x60001000, 0x300, 0x60001120, 0, 0x60001000, 0x120},
    {"Range_TheJobsRange", 3, 0, 0x60001000, 0x300, 0x60001120, 0, 0x00112233, 0x40},
    {"All_NothingRecorded", 1, 0, 0x60001000, 0x300, 0x60001000, -1, 0, 0},
    {"All_WriteBehindStart_NothingRecorded", 1, 0, 0x60001000, 0x300, 0x60000F00, -1, 0, 0},
};

class MemoryReads : public DataReads, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(MemoryReads, ReadTheAreaOrDropTheDecodedFile) {
  const MemoryCase& c = GetParam();
  std::uint8_t* b = session_.BlockArea();
  bytes::PutU16(b + 202, c.wrapWord);
  bytes::PutU32(b + 4256, c.recordStart);
  bytes::PutU32(b + 4260, c.recordLength);
  bytes::PutU32(b + 4264, c.recordWrite);
  // The stale decoded file lets the failing rows show that it has been removed.
  platform::files::WriteFileAtomic(comms->decodedPath(), "old data");
  ConnectionJob job = MakeJob(15, c.action);
  job.memoryAddress = 0x00112233;
  job.memoryLength = 0x40;
  std::uint8_t code = 37;
  EXPECT_EQ(Start(job, code), c.result);
  if (c.result == 0) {
    const Bytes head = MemoryRequestHead(c.address, c.chunk);
    const Bytes wire = fake.Written();
    ASSERT_GE(wire.size(), head.size());
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + static_cast<long>(head.size())), head);
  } else {
    EXPECT_TRUE(fake.Written().empty());
    EXPECT_FALSE(platform::files::Exists(comms->decodedPath()));
  }
}

INSTANTIATE_TEST_SUITE_P(LinkDataReads, MemoryReads, ::testing::ValuesIn(kMemoryCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DataReads, Type14RecentRangePastTheEnd_ReadsAllData) {
  std::uint8_t* b = session_.BlockArea();
  const RangeCase& c = RangeRow("Type14_RangePastTheMemoryEnd_ReadsAll");
  LayOut(c, b);
  // The range runs past the end of memory, so the read falls back to all data. It therefore starts
  // at the recorded start and reads, with wrap count 1, 500 bytes at a time.
  bytes::PutU32(b + 4256, 0x60002000);
  bytes::PutU32(b + 4260, 0x0200);
  ConnectionJob job = MakeJob(c.type, 2);
  job.hourCount = c.hours;
  std::uint8_t code = 38;
  EXPECT_EQ(Start(job, code), 0);
  EXPECT_EQ(code, 37);
  EXPECT_EQ(job.actionCode, 1u);
  const Bytes head = MemoryRequestHead(0x60002000, 500);  // wrapped: the recorded length, 500 at a time
  const Bytes wire = fake.Written();
  ASSERT_GE(wire.size(), head.size());
  EXPECT_EQ(Bytes(wire.begin(), wire.begin() + static_cast<long>(head.size())), head);
}

}  // namespace
