// The record-frame and framed-block upload sessions: the records they build
// from the working image, their step lists, and whole runs against the
// simulated logger on a fake port.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "common/stamp_conversions.h"
#include "common/year_bytes.h"
#include "loggersim/sim_logger_peer.h"
#include "params/model/logger_session.h"
#include "platform/clock.h"
#include "support/test_names.h"
#include "transfer/framed_block_upload_session_dlg.h"
#include "transfer/record_frame_upload_session_dlg.h"

namespace {

using commstest::CommsDialogFixture;
using Bytes = std::vector<std::uint8_t>;
using Family49 = CRecordFrameUploadSessionDlg::Family;
using Family71 = CType71UploadSessionDlg::Family;
namespace clk = platform::clock;

// A block of distinct bytes: byte i holds (i * 7 + 3) & 0xFF.
void FillDistinct(std::uint8_t* block, std::size_t n) {
  // Byte i gets (i * 7 + 3) cut to eight bits, so i = 1 gives 10 and i = 37 gives 262 & 0xFF = 6.
  // Since 7 and 256 share no factor, any 256 consecutive bytes all differ, and a record taken from
  // a wrong offset shows up as a mismatch. The pattern repeats every 256 bytes.
  for (std::size_t i = 0; i < n; ++i) block[i] = static_cast<std::uint8_t>(i * 7 + 3);
}

// Builds an expected record: the code byte followed by count bytes copied from block[from]. For
// example, Span(2, block, 18, 2) is {2, block[18], block[19]}. Nothing is bounds-checked, so from
// + count must stay inside the block.
Bytes Span(std::uint8_t code, const std::uint8_t* block, int from, int count) {
  Bytes b{code};
  b.insert(b.end(), block + from, block + from + count);
  return b;
}

// Takes the first byte of each record, which is its code. Every record must therefore hold at
// least that one byte.
std::vector<int> Codes(const std::vector<command_records::Record>& records) {
  std::vector<int> codes;
  for (const auto& r : records) codes.push_back(r[0]);
  return codes;
}

// Sums the record sizes. This total is the payload length a FrameCase expects, for example 157 for
// the six Type49 parameter records: 3 + 17 + 129 + 3 + 3 + 2.
std::size_t Count(const std::vector<command_records::Record>& records) {
  std::size_t n = 0;
  for (const auto& r : records) n += r.size();
  return n;
}

// Concatenates the records in order, which is the byte sequence the run tests compare against a
// single logger write.
Bytes Joined(const std::vector<command_records::Record>& records) {
  Bytes out;
  for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

// A fixed clock stamp passed in place of the current time, so the clock record is predictable. It
// appears verbatim after code 1 in the expected records.
const std::uint8_t kClock[6] = {20, 30, 22, 28, 2, 26};

// --- record frames -------------------------------------------------------------------------------

struct FrameCase {
  const char* name;
  Family49 family;
  UploadChoice49 choice;
  // Passed to FrameRecords as the production flag. In the cases, turning it on adds record 49 for
  // Type49 or record 48 for Type53, when the other conditions allow.
  int production;
  // Written into block offsets 20 and 73 before the build. The cases pair offset 73 = 0x20 with
  // record 49 present, and 0x1F with it absent.
  std::uint8_t byte20, byte73;
  std::vector<int> codes;
  // Total bytes of all records. With everything chosen for Type49 it is 157 + 7 (clock) + 1 + 1 +
  // 2 (record 49) + 3 (record 3) = 171.
  std::size_t count;
};

// Each row gives the family, the five flags of UploadChoice49, the production flag, the two
// overridden bytes, the expected record codes in order and their total size. An empty code list
// means no records are built at all.
const FrameCase kFrames[] = {
    {"Type49EveryRowWithProduction", Family49::Type49, {1, 1, 1, 1, 1}, 1, 0x85, 0x20,
     {2, 9, 13, 8, 31, 33, 1, 12, 10, 49, 3}, 171},
    {"Type53EveryRowWithProduction", Family49::Type53, {1, 1, 1, 1, 1}, 1, 0x85, 0x20,
     {18, 9, 13, 8, 31, 33, 48, 1, 12, 10, 3}, 185},
    {"Type49ParametersOnly", Family49::Type49, {1, 0, 0, 0, 0}, 0, 0x05, 0x20, {2, 9, 13, 8, 31, 33}, 157},
    {"Type53ParametersOnly", Family49::Type53, {1, 0, 0, 0, 0}, 0, 0x05, 0x20, {18, 9, 13, 8, 31, 33}, 163},
    {"Type49NoHostFlagNoRecord49", Family49::Type49, {0, 0, 0, 1, 1}, 0, 0x85, 0x20, {1}, 7},
    {"Type49ModelBelow20NoRecord49", Family49::Type49, {0, 0, 0, 0, 1}, 1, 0x85, 0x1F, {}, 0},
    {"Type53ProductionAlone", Family49::Type53, {0, 0, 0, 0, 1}, 1, 0x85, 0x00, {48}, 10},
    {"Rate3CNoRecord3", Family49::Type49, {1, 0, 0, 0, 0}, 0, 0x3C, 0x20, {2, 9, 13, 8, 31, 33}, 157},
};

// Parameterised over kFrames. test_names::ByName names each instance after its case's name field.
class RecordFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(RecordFrame, RecordsInTheFamilysOrderAndTheirCount) {
  const FrameCase& c = GetParam();
  std::uint8_t block[224];
  FillDistinct(block, sizeof block);
  block[20] = c.byte20;
  block[73] = c.byte73;
  // kClock replaces the live clock, so the clock record, when chosen, is the same on every run.
  const auto records = CRecordFrameUploadSessionDlg::FrameRecords(c.family, c.choice, c.production, block, kClock);
  EXPECT_EQ(Codes(records), c.codes);
  EXPECT_EQ(Count(records), c.count);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordFrame, ::testing::ValuesIn(kFrames), test_names::ByName{});

TEST(RecordFrameRecords, CarryTheBlockBytes) {
  std::uint8_t block[224];
  FillDistinct(block, sizeof block);
  block[20] = 0x85;
  block[73] = 0x40;
  // The 16-byte name field at 38 holds "Inlet", a zero, and then filler. The expected name record
  // below shows that the text stops at the zero and the rest is padded with spaces to 16.
  std::memcpy(block + 38, "Inlet\0zzzzzzzzzz", 16);
  const UploadChoice49 all{1, 1, 1, 1, 1};
  const auto r49 = CRecordFrameUploadSessionDlg::FrameRecords(Family49::Type49, all, 1, block, kClock);
  const auto r53 = CRecordFrameUploadSessionDlg::FrameRecords(Family49::Type53, all, 1, block, kClock);
  // Code 9, then the five letters, then 11 spaces: 17 bytes in all.
  const Bytes name{9, 'I', 'n', 'l', 'e', 't', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  // Type49 takes its identity record 2 from offsets 18-19 and its production record 49 from offset
  // 58. Record 31 here is {1, 0}, because offset 20 holds 0x85. Record 3 carries offset 20's byte
  // followed by a 0.
  const std::vector<Bytes> want49 = {
      Span(2, block, 18, 2), name, Span(13, block, 96, 128), Span(8, block, 36, 2), {31, 1, 0},
      Span(33, block, 21, 1), {1, 20, 30, 22, 28, 2, 26}, {12}, {10}, Span(49, block, 58, 1), {3, 0x85, 0}};
  // Type53 swaps record 2 for record 18 (eight bytes from 74). It puts record 48 (nine bytes from
  // 22) before the clock and sends no record 49.
  const std::vector<Bytes> want53 = {
      Span(18, block, 74, 8), name, Span(13, block, 96, 128), Span(8, block, 36, 2), {31, 1, 0},
      Span(33, block, 21, 1), Span(48, block, 22, 9), {1, 20, 30, 22, 28, 2, 26}, {12}, {10}, {3, 0x85, 0}};
  EXPECT_EQ(r49, want49);
  EXPECT_EQ(r53, want53);
  // Index 4 is record 31. The three values of offset 20 give three different forms of it: 0x85
  // gives {1, 0}, 0x3C gives {0, 1}, and 0x12 is copied as {0x12, 0}.
  block[20] = 0x3C;
  EXPECT_EQ(CRecordFrameUploadSessionDlg::FrameRecords(Family49::Type49, all, 1, block, kClock)[4], (Bytes{31, 0, 1}));
  block[20] = 0x12;
  EXPECT_EQ(CRecordFrameUploadSessionDlg::FrameRecords(Family49::Type49, all, 1, block, kClock)[4],
            (Bytes{31, 0x12, 0}));
}

// --- framed blocks: 11, 66 and 71 ----------------------------------------------------------------

std::vector<int> GroupCodes(const std::vector<CFramedBlockUploadSessionDlg::Group>& groups, std::vector<int>* texts) {
  std::vector<int> codes;
  for (const auto& g : groups) {
    if (texts && g.text) texts->push_back(g.text);
    for (const auto& r : g.records) codes.push_back(r[0]);
  }
  return codes;
}

struct GroupCase {
  const char* name;
  Family71 family;
  // Kept apart from the family because one family covers several job types. Type66 runs under
  // Family71::Type11 but with job type 66.
  int jobType;
  int firmware;  // four digits at block 286-289
  UploadChoice11 choice;
  int production;
  std::vector<int> codes;
  std::vector<int> texts;
};

// Comparing rows: firmware 110 sends record 0x23 and 109 does not, and job type 66 drops record
// 0x79. Texts come out as 1269 for the identity group, 1268 for the group with 0x43 and 0x01, and
// 1263 for the recording group. The 0x49-0x70 tail of Type11 follows the 1263 group without adding
// a text.
const GroupCase kGroups[] = {
    {"Type11IdentityOnly", Family71::Type11, 11, 110, {1, 0, 0, 0, 0, 0}, 0,
     {0x09, 0x0D, 0x12, 0x49, 0x4A, 0x49, 0x4A, 0x6D, 0x6F, 0x6F, 0x70, 0x70}, {1269}},
    {"Type11RecordingFirmware110", Family71::Type11, 11, 110, {0, 0, 1, 1, 0, 0}, 0,
     {0x79, 0x40, 0x40, 0x10, 0x11, 0x1F, 0x23, 0x1C}, {1263}},
    {"Type11RecordingBelow110NoCyclic", Family71::Type11, 11, 109, {0, 0, 1, 1, 0, 0}, 0,
     {0x79, 0x40, 0x40, 0x10, 0x11, 0x1F, 0x1C}, {1263}},
    {"Type66NeverSends79", Family71::Type11, 66, 200, {0, 0, 1, 1, 0, 0}, 0,
     {0x40, 0x40, 0x10, 0x11, 0x1F, 0x23, 0x1C}, {1263}},
    {"Type11EverythingWithProduction", Family71::Type11, 11, 110, {1, 1, 1, 1, 1, 1}, 1,
     {0x09, 0x0D, 0x12, 0x43, 0x01, 0x79, 0x40, 0x40, 0x10, 0x11, 0x1F, 0x23, 0x1C, 0x49, 0x4A, 0x49, 0x4A, 0x6D,
      0x6F, 0x6F, 0x70, 0x70},
     {1269, 1268, 1263}},
    {"Type71Everything", Family71::Type71, 71, 0, {1, 1, 1, 1, 1, 1}, 1,
     {0x09, 0x0D, 0x12, 0x43, 0x01, 0x10, 0x11, 0x1F, 0x23, 0x1C}, {1269, 1268, 1263}},
    {"Type71ClockOnly", Family71::Type71, 71, 0, {0, 0, 0, 0, 1, 0}, 0, {0x01}, {1268}},
};

class FramedGroups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(FramedGroups, RecordsAndTextsInOrder) {
  const GroupCase& c = GetParam();
  // Writes the firmware as four decimal digits in offsets 286-289. For example, 110 becomes 0, 1,
  // 1, 0 and 109 becomes 0, 1, 0, 9.
  std::uint8_t block[426];
  FillDistinct(block, sizeof block);
  block[286] = 0;
  block[287] = static_cast<std::uint8_t>(c.firmware / 100);
  block[288] = static_cast<std::uint8_t>(c.firmware / 10 % 10);
  block[289] = static_cast<std::uint8_t>(c.firmware % 10);
  std::vector<int> texts;
  const auto groups =
      CType71UploadSessionDlg::RecordGroups(c.family, c.jobType, c.choice, c.production, block, kClock);
  EXPECT_EQ(GroupCodes(groups, &texts), c.codes);
  EXPECT_EQ(texts, c.texts);
}

INSTANTIATE_TEST_SUITE_P(Cases, FramedGroups, ::testing::ValuesIn(kGroups), test_names::ByName{});

// A 224-byte block is enough here, because Type71 reads lower offsets than Type11's 426-byte
// layout.
TEST(FramedRecords, Type71TakesItsOwnOffsets) {
  std::uint8_t block[224];
  FillDistinct(block, sizeof block);
  // With offset 42 set to 0x80, the expected 0x23 record below carries 1.
  block[42] = 0x80;
  block[71] = 26;  // production year byte
  std::vector<command_records::Record> records;
  for (const auto& g : CType71UploadSessionDlg::RecordGroups(Family71::Type71, 71, {1, 0, 1, 1, 0, 0}, 1, block,
                                                             kClock))
    records.insert(records.end(), g.records.begin(), g.records.end());
  // The production record has eight bytes from 61, then offsets 10, 11, 69 and 70, then the year
  // from offset 71 already converted: 26 goes out as 126.
  Bytes production = Span(0x43, block, 61, 8);
  production.insert(production.end(), {block[10], block[11], block[69], block[70], 126});
  const std::vector<Bytes> want = {Span(0x09, block, 80, 16), Span(0x0D, block, 96, 128), Span(0x12, block, 2, 8),
                                   production, Span(0x10, block, 28, 6), Span(0x11, block, 34, 6),
                                   {0x1F, block[40], block[41], 0}, {0x23, 1}, {0x1C}};
  ASSERT_EQ(records.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    // The stamp records 0x10 and 0x11 have a code plus six bytes. The first six bytes must match
    // exactly. The last byte is the block's year byte after YearByteForLogger.
    if (want[i][0] == 0x10 || want[i][0] == 0x11) {
      // Stamp years go out in the years-since-1900 form.
      EXPECT_EQ(Bytes(records[i].begin(), records[i].begin() + 6), Bytes(want[i].begin(), want[i].begin() + 6));
      EXPECT_EQ(records[i][6], common::YearByteForLogger(want[i][6]));
      continue;
    }
    EXPECT_EQ(records[i], want[i]) << i;
  }
  // RecordGroups writes the converted year back into the block it was given, so the working image
  // changes as a side effect.
  EXPECT_EQ(block[71], 126) << "the converted year stays in the working image";
}

TEST(FramedRecords, Type11ChannelRecords) {
  std::uint8_t block[426];
  FillDistinct(block, sizeof block);
  block[30] = 0x05;
  block[31] = 0x25;
  block[56] = 0x80;
  block[58] = 0x00;
  std::vector<command_records::Record> records;
  for (const auto& g :
       CType71UploadSessionDlg::RecordGroups(Family71::Type11, 11, {1, 0, 1, 1, 0, 0}, 0, block, kClock))
    records.insert(records.end(), g.records.begin(), g.records.end());
  // 0x09 0x0D 0x12, 0x79, 0x40 x2, ...
  EXPECT_EQ(records[3], (Bytes{0x79, block[75]}));
  // Both 0x40 records carry offset 31's 0x25 unchanged, with channel numbers 1 and 2.
  EXPECT_EQ(records[4], (Bytes{0x40, 1, 0x25}));
  EXPECT_EQ(records[5], (Bytes{0x40, 2, 0x25})) << "bit 5 as stored when the source bit is clear";
  // The tail is checked by counting from the end, because how many recording records come before
  // it depends on the firmware digits, which hold pattern bytes here. The nine tail records are 49
  // 4A 49 4A 6D 6F 6F 70 70.
  const std::size_t n = records.size();
  EXPECT_EQ(records[n - 9], (Bytes{0x49, 1, block[394], block[395], block[396], block[397]}));
  EXPECT_EQ(records[n - 8], (Bytes{0x4A, 1, 0, block[104], block[105]}));
  EXPECT_EQ(records[n - 5], (Bytes{0x6D, block[410], block[411]}));
  EXPECT_EQ(records[n - 4], (Bytes{0x6F, 1, 0, block[112], block[113]}));
  // The two 0x70 records take three consecutive bytes each, 194-196 and 197-199, tagged 0 and 1.
  EXPECT_EQ(records[n - 2], (Bytes{0x70, 0, block[194], block[195], block[196]}));
  EXPECT_EQ(records[n - 1], (Bytes{0x70, 1, block[197], block[198], block[199]}));
}

// --- framed blocks: 10, 61 and 62 ----------------------------------------------------------------

struct StepCase {
  const char* name;
  int jobType;
  UploadChoice10 choice;
  // The step numbers Steps returns for the choice, in order. The type 62 run test below shows its
  // two steps as two separate writes.
  std::vector<std::int32_t> steps;
};

// The second flag alone gives step 37 (restart). The sixth flag gives 38, and type 62 adds 41
// after it while type 61 does not. Type 10 with rows 0, 2, 3 and 4 gives 38, 40 and 41.
const StepCase kSteps[] = {
    {"Type61ClockOnly", 61, {0, 0, 0, 0, 0, 1, 0}, {38}},
    {"Type62ClockOnly", 62, {0, 0, 0, 0, 0, 1, 0}, {38, 41}},
    {"Type10RowsZeroAndTwo", 10, {1, 0, 1, 1, 1, 0, 0}, {38, 40, 41}},
    {"Type10RestartOnly", 10, {0, 1, 0, 0, 0, 0, 0}, {37}},
    {"Type62Everything", 62, {1, 1, 1, 1, 1, 1, 0}, {37, 38, 40, 41}},
};

class Type10Steps : public ::testing::TestWithParam<StepCase> {};

TEST_P(Type10Steps, FollowTheChoice) {
  const StepCase& c = GetParam();
  EXPECT_EQ(CType10UploadSessionDlg::Steps(c.choice, c.jobType), c.steps);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type10Steps, ::testing::ValuesIn(kSteps), test_names::ByName{});

TEST(FramedRecords, Type10ParameterGroups) {
  std::uint8_t block[384];
  FillDistinct(block, sizeof block);
  // Offset 34 is cleared here, and the 0x23 record then carries 0.
  block[34] = 0x00;
  std::vector<int> texts;
  auto groups = CType10UploadSessionDlg::ParameterGroups({1, 0, 1, 0, 0, 1, 1}, 1, block, kClock);
  EXPECT_EQ(GroupCodes(groups, &texts),
            (std::vector<int>{0x09, 0x0D, 0x12, 0x42, 0x42, 0x43, 0x01, 0x10, 0x11, 0x1F, 0x23, 0x1C, 0x65, 0x65}));
  EXPECT_EQ(texts, (std::vector<int>{1269, 1268, 1263}));
  std::vector<command_records::Record> r;
  for (const auto& g : groups) r.insert(r.end(), g.records.begin(), g.records.end());
  // Type10 takes its name from 52 and its id text from 44, unlike Type71's offsets 80 and 2.
  EXPECT_EQ(r[0], Span(0x09, block, 52, 16));
  EXPECT_EQ(r[2], Span(0x12, block, 44, 8));
  // Each 0x42 record is the channel index, a 0, and one byte from 216 + index.
  EXPECT_EQ(r[3], (Bytes{0x42, 0, 0, block[216]}));
  EXPECT_EQ(r[4], (Bytes{0x42, 1, 0, block[217]}));
  // Type10's sample-rate record has three block bytes, 14-16, where Type71 sends two bytes and a
  // 0.
  EXPECT_EQ(r[9], (Bytes{0x1F, block[14], block[15], block[16]}));
  EXPECT_EQ(r[10], (Bytes{0x23, 0}));
  // The enable words with the rest of the record zero.
  Bytes e0(18, 0), e1(18, 0);
  e0[0] = e1[0] = 0x65;
  e1[1] = 1;
  e0[3] = e1[3] = 8;
  e0[4] = block[258];
  e0[5] = block[259];
  e1[4] = block[290];
  e1[5] = block[291];
  EXPECT_EQ(r[12], e0);
  EXPECT_EQ(r[13], e1);
}

// --- whole sessions on the fake line ---------------------------------------------------------------

class UploadRun : public CommsDialogFixture {
 protected:
  UploadRun() { settings.SetHostFlag(1); }

  // Only the type code is set. Every other simulator option keeps its default.
  loggersim::SimLoggerPeer::Options Logger(int type) {
    loggersim::SimLoggerPeer::Options o;
    o.typeCode = type;
    return o;
  }
  // True when the stamp is the logger clock of some second from before to
  // after (year modulo 100 or since 1900).
  static bool ClockBetween(const std::uint8_t* stamp, std::int64_t before, std::int64_t after, bool modulo100) {
    for (std::int64_t t = before; t <= after; ++t) {
      TimeStamp s;
      StampConversions::SecondsToStamp(t, s);
      std::uint8_t b[6];
      s.ToBytes(b);
      if (!modulo100 && b[5] < 50) b[5] = static_cast<std::uint8_t>(b[5] + 100);
      if (std::equal(b, b + 6, stamp)) return true;
    }
    return false;
  }

  // Owns the working image whose blockArea each run test fills. The dialogs take it by reference.
  CLoggerSession session_;
};

TEST_F(UploadRun, Type49SendsOneFrameWhoseRecordsTheLoggerTakes) {
  loggersim::SimLoggerPeer logger(Logger(49));
  fake.SetPeer(&logger);
  std::uint8_t* block = session_.GetWorkingImage().blockArea;
  FillDistinct(block, 224);
  block[20] = 0x85;
  block[73] = 0x20;
  // Ends the 16-byte name field early, so the run exercises the space padding.
  block[38 + 16 - 1] = 0;  // a name shorter than 16
  const UploadChoice49 choice{1, 1, 1, 1, 1};
  ConnectionJob job = Job(1, 0, 49);
  CType49UploadSessionDlg dlg(&choice, 0, &job, nullptr, session_);
  const std::int64_t before = clk::NowUtc();
  ASSERT_EQ(Run(dlg), ui::IDOK) << logger.Problem();
  const std::int64_t after = clk::NowUtc();
  ASSERT_EQ(logger.writes().size(), 1u);
  const Bytes& got = logger.writes()[0].bytes;
  EXPECT_EQ(logger.writes()[0].command, 'W');
  ASSERT_EQ(got.size(), 171u);
  // The clock record sits after the parameter records (157 bytes).
  EXPECT_EQ(got[157], 1);
  EXPECT_TRUE(ClockBetween(got.data() + 158, before, after, true));
  // Rebuilds the expected records with the stamp the logger actually received. That way the whole
  // 171-byte write can be compared without knowing the send time.
  const auto want = CRecordFrameUploadSessionDlg::FrameRecords(Family49::Type49, choice, 1, block, got.data() + 158);
  EXPECT_EQ(got, Joined(want));
  EXPECT_EQ(logger.Problem(), "");
}

TEST_F(UploadRun, Type53FrameWithDleBytesIsStuffedAndTaken) {
  loggersim::SimLoggerPeer logger(Logger(53));
  fake.SetPeer(&logger);
  std::uint8_t* block = session_.GetWorkingImage().blockArea;
  // Every comment byte is one the frame must stuff.
  FillDistinct(block, 224);
  // Sets all 128 comment bytes to 0x10.
  std::memset(block + 96, 0x10, 128);
  const UploadChoice49 choice{1, 0, 0, 0, 0};
  ConnectionJob job = Job(1, 0, 53);
  CType53UploadSessionDlg dlg(&choice, 0, &job, nullptr, session_);
  ASSERT_EQ(Run(dlg), ui::IDOK) << logger.Problem();
  ASSERT_EQ(logger.writes().size(), 1u);
  // The logger sees the 163 payload bytes unstuffed. kClock is harmless here because this choice
  // sends no clock record.
  EXPECT_EQ(logger.writes()[0].bytes,
            Joined(CRecordFrameUploadSessionDlg::FrameRecords(Family49::Type53, choice, 0, block, kClock)));
  // The payload alone is 163 bytes, so growing past 256 can only come from stuffing the 0x10 bytes
  // in the frame.
  EXPECT_GT(dlg.frame().size(), 256u) << "the stuffed frame outgrows 256 bytes";
}

TEST_F(UploadRun, Type71RestartAndRecords) {
  loggersim::SimLoggerPeer logger(Logger(71));
  fake.SetPeer(&logger);
  std::uint8_t* block = session_.GetWorkingImage().blockArea;
  FillDistinct(block, 224);
  const UploadChoice11 choice{1, 1, 1, 1, 0, 0};
  ConnectionJob job = Job(1, 0, 71);
  CType71UploadSessionDlg dlg(&choice, 0, &job, nullptr, session_);
  std::uint8_t copy[224];
  // The expected records are built from a copy taken before Run, because the session converts the
  // year byte inside the working image.
  std::memcpy(copy, block, sizeof copy);
  ASSERT_EQ(Run(dlg), ui::IDOK) << logger.Problem();
  // The restart flag gives a 'Q' write first. The records then follow in one 'W' write.
  ASSERT_EQ(logger.writes().size(), 2u);
  EXPECT_EQ(logger.writes()[0].command, 'Q');
  EXPECT_EQ(logger.writes()[1].command, 'W');
  std::vector<command_records::Record> want;
  for (const auto& g : CType71UploadSessionDlg::RecordGroups(Family71::Type71, 71, choice, 0, copy, kClock))
    want.insert(want.end(), g.records.begin(), g.records.end());
  Bytes bytes = Joined(want);
  // The 'W' payload ends with one '_' after the joined records.
  bytes.push_back('_');
  EXPECT_EQ(logger.writes()[1].bytes, bytes);
}

TEST_F(UploadRun, Type71RestartOnlySendsOneQ) {
  loggersim::SimLoggerPeer logger(Logger(71));
  fake.SetPeer(&logger);
  const UploadChoice11 choice{0, 1, 0, 0, 0, 0};
  ConnectionJob job = Job(1, 0, 71);
  CType71UploadSessionDlg dlg(&choice, 0, &job, nullptr, session_);
  ASSERT_EQ(Run(dlg), ui::IDOK) << logger.Problem();
  ASSERT_EQ(logger.writes().size(), 1u);
  // With only restart chosen, no 'W' record write follows the 'Q'.
  EXPECT_EQ(logger.writes()[0].command, 'Q');
}

TEST_F(UploadRun, Type11ClockBlock) {
  loggersim::SimLoggerPeer logger(Logger(11));
  fake.SetPeer(&logger);
  FillDistinct(session_.GetWorkingImage().blockArea, 426);
  const UploadChoice11 choice{0, 0, 0, 0, 1, 0};
  ConnectionJob job = Job(1, 0, 11);
  CType11UploadSessionDlg dlg(&choice, 0, &job, nullptr, session_);
  const std::int64_t before = clk::NowUtc();
  ASSERT_EQ(Run(dlg), ui::IDOK) << logger.Problem();
  const std::int64_t after = clk::NowUtc();
  ASSERT_EQ(logger.writes().size(), 1u);
  const Bytes& got = logger.writes()[0].bytes;
  // 8 bytes: code 0x01, the six-byte stamp with its year in the since-1900 form, and a closing
  // '_'.
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[0], 0x01);
  EXPECT_TRUE(ClockBetween(got.data() + 1, before, after, false));
  EXPECT_EQ(got[7], '_');
}

TEST_F(UploadRun, Type62ClockOnlySendsTheClockAndTheClockTimeRecord) {
  loggersim::SimLoggerPeer logger(Logger(62));
  fake.SetPeer(&logger);
  FillDistinct(session_.GetWorkingImage().blockArea, 384);
  const UploadChoice10 choice{0, 0, 0, 0, 0, 1, 0};
  ConnectionJob job = Job(1, 0, 62);
  CType10UploadSessionDlg dlg(&choice, 0, &job, nullptr, session_);
  ASSERT_EQ(Run(dlg), ui::IDOK) << logger.Problem();
  ASSERT_EQ(logger.writes().size(), 2u);
  // The first write is the 8-byte clock block.
  EXPECT_EQ(logger.writes()[0].bytes.size(), 8u);
  const Bytes& d = logger.writes()[1].bytes;
  ASSERT_EQ(d.size(), 20u) << "the clock-time record and ten '_'";
  EXPECT_EQ(d[0], 0x64);
  // Bytes 1-9 of the clock-time record are not checked, only its code and the ten trailing '_'
  // bytes.
  EXPECT_EQ(Bytes(d.begin() + 10, d.end()), Bytes(10, '_'));
}

}  // namespace
