/*
 * Drives CLoggerSession and CParameterSet through ReadParameters and the other block readers,
 * using download files written by the decoded_download helpers, then checks the shared block area
 * byte by byte. Each ReadCase builds a patterned block and writes it as hex records or block
 * records. It is then read as a given type, and the block must appear at its offset with year
 * bytes rewritten, a stored id normalised, and the id split into parts 0 and 2. The fixture fills
 * the area with kOldByte, so any byte written outside the block shows up. A failing read must
 * leave the area and id strings as they were, while still recording the requested type as invalid.
 */
#include "params/model/parameter_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "comms/logger_comms.h"
#include "decoded_download.h"
#include "params/model/logger_session.h"

namespace {

namespace dd = decoded_download;

// Filler for the whole block area: any byte still holding it after a read was not written by that
// read.
constexpr std::uint8_t kOldByte = 0x5A;

enum class Form { Hex, Blocks, BlocksNoHeader };
enum class Id { Number, Stored, Text };

// One successful read: the type to read as, the download's form, where the block lands and how
// large it is, and the id parts the session should then report.
struct ReadCase {
  const char* name;
  int type;
  Form form;
  int offset;  // where the block lands in the block area
  int size;
  std::vector<int> years;  // block-area offsets of year bytes
  Id id;
  int idOffset;  // block-area offset
  const char* part1;
  const char* part2;
};

// A block with a pattern, 124 in every year byte and the id in its form.
std::vector<std::uint8_t> MakeBlock(const ReadCase& c) {
  // The i * 7 + 3 pattern makes neighbouring bytes differ, so a block shifted by one byte would
  // fail the comparison.
  std::vector<std::uint8_t> block(static_cast<std::size_t>(c.size));
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7 + 3);
  // Year and id offsets are area offsets, so the block's own offset is subtracted to index the
  // block. For type 75 the year at 555 is block byte 43.
  for (int y : c.years) block[static_cast<std::size_t>(y - c.offset)] = 124;
  std::uint8_t* id = block.data() + (c.idOffset - c.offset);
  switch (c.id) {
    case Id::Number:
      id[0] = 0xD2;  // 1234 with the cyclic bit
      id[1] = 0x84;
      break;
    case Id::Stored:
      std::memcpy(id, "_ab-1xyz", 8);
      break;
    case Id::Text:
      std::memcpy(id, "_abc1xyz", 8);
      break;
  }
  // Keep type 66's variant nibble away from 7.
  if (c.offset == 0 && c.size > 54) block[54] = 0x00;
  return block;
}

// Hex form wraps the bare block. The block forms put it in block records: Blocks with a 12-byte
// 0xEE header in front, BlocksNoHeader without one. Passing endRecord false leaves out the closing
// record, which the bad-download cases rely on.
std::vector<std::uint8_t> MakeDownload(const ReadCase& c, const std::vector<std::uint8_t>& block,
                                       bool endRecord = true) {
  if (c.form == Form::Hex) return dd::HexRecords(block, endRecord);
  std::vector<std::uint8_t> payload;
  if (c.form == Form::Blocks) payload.assign(12, 0xEE);  // the reply's header
  payload.insert(payload.end(), block.begin(), block.end());
  return dd::BlockRecords(payload, endRecord);
}

class ReadParametersTest : public ::testing::Test {
 protected:
  ReadParametersTest() : comms_(60) {
    path_ = dd::TempPath("params_decoded");
    // The area starts full of kOldByte, so a read that writes nothing can be told apart from one
    // that writes zeros.
    std::memset(session_.BlockArea(), kOldByte, kBlockAreaSize);
  }
  ~ReadParametersTest() override { std::remove(path_.c_str()); }

  std::vector<std::uint8_t> Area(int offset, int count) const {
    return {session_.BlockArea() + offset, session_.BlockArea() + offset + count};
  }
  bool AreaIs(std::uint8_t value) const {
    for (std::size_t i = 0; i < kBlockAreaSize; ++i) {
      if (session_.BlockArea()[i] != value) return false;
    }
    return true;
  }

  CLoggerComms comms_;
  CLoggerSession session_;
  std::string path_;
};

// Later tests reuse entries by index: 0 is the 74-byte hex case, 4 the type-50 stored id, 8 the
// 384-byte blocks, 10 the 426-byte type 63, 12 the 536-byte type 12 and 14 the 512-byte type 83.
const ReadCase kReadCases[] = {
    {"74 type 1", 1, Form::Hex, 0, 74, {9, 43, 57}, Id::Number, 0, "__12", "_34"},
    {"74 type 57", 57, Form::Hex, 0, 74, {9, 43, 57}, Id::Number, 0, "__12", "_34"},
    {"74 type 48", 48, Form::Hex, 0, 74, {9, 43, 57}, Id::Number, 0, "__12", "_34"},
    {"74 type 145", 145, Form::Hex, 0, 74, {9, 43, 57}, Id::Number, 0, "__12", "_34"},
    {"184 type 50", 50, Form::Hex, 0, 184, {94, 11, 5}, Id::Stored, 14, "AB_1", "XYZ"},
    {"224 type 49", 49, Form::Hex, 0, 224, {17, 11, 5}, Id::Number, 18, "__12", "_34"},
    {"224 type 53", 53, Form::Hex, 0, 224, {17, 11, 5}, Id::Text, 74, "ABC1", "XYZ"},
    {"224 type 71", 71, Form::Blocks, 0, 224, {21, 33, 39}, Id::Text, 2, "ABC1", "XYZ"},
    {"384 type 61", 61, Form::Blocks, 0, 384, {43, 13, 7}, Id::Text, 44, "ABC1", "XYZ"},
    {"400 type 58", 58, Form::Blocks, 0, 400, {43, 13, 7}, Id::Text, 44, "ABC1", "XYZ"},
    {"426 type 63", 63, Form::Blocks, 0, 426, {51, 13, 19, 7}, Id::Text, 38, "ABC1", "XYZ"},
    {"426 type 66", 66, Form::Blocks, 0, 426, {51, 13, 19, 7}, Id::Text, 38, "ABC1", "XYZ"},
    {"426+110 type 12", 12, Form::Blocks, 0, 536, {51, 13, 19, 7}, Id::Text, 38, "ABC1", "XYZ"},
    {"426+110 type 84", 84, Form::Blocks, 0, 536, {51, 13, 19, 7}, Id::Text, 38, "ABC1", "XYZ"},
    {"512 type 83", 83, Form::BlocksNoHeader, 0, 512, {57, 359}, Id::Text, 2, "ABC1", "XYZ"},
    {"second block type 75", 75, Form::Blocks, 512, 252, {555, 543}, Id::Text, 514, "ABC1",
     "XYZ"},
};

TEST_F(ReadParametersTest, ReadsTheTypesBlockAtItsOffset) {
  for (const ReadCase& c : kReadCases) {
    // The area and ids are reset for each case, so one case's result cannot make the next one
    // pass.
    std::memset(session_.BlockArea(), kOldByte, kBlockAreaSize);
    session_.SetIdStrings("OLD1", nullptr, "OLD", nullptr);
    const std::vector<std::uint8_t> block = MakeBlock(c);
    dd::WriteFile(path_, MakeDownload(c, block));

    ASSERT_EQ(session_.ReadParameters(&comms_, c.type, 1, path_.c_str(), 0), 1) << c.name;
    EXPECT_EQ(session_.GetTypeCode(), c.type) << c.name;
    EXPECT_EQ(session_.IsValid(), 1) << c.name;

    std::vector<std::uint8_t> expected = block;
    // The reader rewrites each year byte: the 124 placed by MakeBlock is expected back as 24.
    for (int y : c.years) expected[static_cast<std::size_t>(y - c.offset)] = 24;
    // A stored id is normalised where it stands.
    if (c.id == Id::Stored) std::memcpy(expected.data() + (c.idOffset - c.offset), "_AB_1XYZ", 8);
    EXPECT_EQ(Area(c.offset, c.size), expected) << c.name;
    // Nothing around the block moved.
    if (c.offset > 0) {
      EXPECT_EQ(Area(c.offset - 1, 1)[0], kOldByte) << c.name;
    }
    EXPECT_EQ(Area(c.offset + c.size, 1)[0], kOldByte) << c.name;

    ASSERT_NE(session_.GetIdString(0), nullptr) << c.name;
    ASSERT_NE(session_.GetIdString(2), nullptr) << c.name;
    EXPECT_STREQ(session_.GetIdString(0), c.part1) << c.name;
    EXPECT_STREQ(session_.GetIdString(2), c.part2) << c.name;
    // Part 1 was set to null beforehand, and the read leaves it null.
    EXPECT_EQ(session_.GetIdString(1), nullptr) << c.name;
  }
}

TEST_F(ReadParametersTest, StoredId_IsNormalisedInTheBlock) {
  // This is the 184-byte type-50 case, whose id is stored at 14 as _ab-1xyz.
  const ReadCase& c = kReadCases[4];
  dd::WriteFile(path_, MakeDownload(c, MakeBlock(c)));
  ASSERT_EQ(session_.ReadParameters(&comms_, 50, 1, path_.c_str(), 0), 1);
  EXPECT_EQ(std::memcmp(session_.BlockArea() + 14, "_AB_1XYZ", 8), 0);
}

TEST_F(ReadParametersTest, BadDownload_LeavesImageAndIdsUnchanged) {
  struct Case {
    const char* name;
    int type;
    int fullRead;
    std::vector<std::uint8_t> download;
  };
  const ReadCase& hex74 = kReadCases[0];
  const ReadCase& blocks384 = kReadCases[8];
  const ReadCase& block512 = kReadCases[14];
  std::vector<std::uint8_t> shortBlock = MakeBlock(hex74);
  // 60 bytes fall short of the 74-byte block.
  shortBlock.resize(60);
  std::vector<std::uint8_t> short384 = MakeBlock(blocks384);
  short384.resize(383);
  // Each case fails for one reason: too few bytes, no end record, a size that does not fit the
  // requested type, or no data at all.
  const Case cases[] = {
      {"short records", 1, 1, MakeDownload(hex74, shortBlock)},
      {"records without end record", 1, 1, MakeDownload(hex74, MakeBlock(hex74), false)},
      {"74 bytes read as type 3", 3, 1, MakeDownload(hex74, MakeBlock(hex74))},
      {"short blocks", 61, 1, MakeDownload(blocks384, short384)},
      {"blocks without end record", 61, 1, MakeDownload(blocks384, MakeBlock(blocks384), false)},
      {"384 bytes read as type 11", 11, 1, MakeDownload(blocks384, MakeBlock(blocks384))},
      {"384 bytes read as type 79", 79, 1, MakeDownload(block512, short384)},
      {"empty file", 53, 1, {}},
  };
  for (const Case& c : cases) {
    std::memset(session_.BlockArea(), kOldByte, kBlockAreaSize);
    session_.SetIdStrings("OLD1", nullptr, "OLD", nullptr);
    // Valid type 2 is set first, so the test sees the failed read replace it with the requested
    // type marked invalid.
    session_.SetType(2, 1, 0);
    dd::WriteFile(path_, c.download);
    EXPECT_EQ(session_.ReadParameters(&comms_, c.type, c.fullRead, path_.c_str(), 0), 0) << c.name;
    EXPECT_TRUE(AreaIs(kOldByte)) << c.name;
    EXPECT_EQ(session_.GetTypeCode(), c.type) << c.name;
    EXPECT_EQ(session_.IsValid(), 0) << c.name;
    EXPECT_STREQ(session_.GetIdString(0), "OLD1") << c.name;
    EXPECT_STREQ(session_.GetIdString(2), "OLD") << c.name;
  }
}

TEST_F(ReadParametersTest, MissingFileOrEngine_Fails) {
  // With the file removed, and again with a null comms engine, the read fails without touching the
  // area.
  std::remove(path_.c_str());
  EXPECT_EQ(session_.ReadParameters(&comms_, 1, 1, path_.c_str(), 0), 0);
  EXPECT_EQ(session_.ReadParameters(nullptr, 1, 1, path_.c_str(), 0), 0);
  EXPECT_TRUE(AreaIs(kOldByte));
}

// Unlike a bad download, a type with no block placement keeps the earlier type and its validity.
TEST_F(ReadParametersTest, TypeWithoutBlock_ReturnsZeroAndKeepsType) {
  session_.SetType(2, 1, 0);
  for (int type : {73, 200, 0}) {
    EXPECT_EQ(session_.ReadParameters(&comms_, type, 1, path_.c_str(), 0), 0) << type;
    EXPECT_EQ(session_.GetTypeCode(), 2) << type;
    EXPECT_EQ(session_.IsValid(), 1) << type;
  }
}

// With fullRead 0, type 12 reads only the first 426 bytes. The 110-byte extension and the id
// strings keep their old values, yet the read still reports success.
TEST_F(ReadParametersTest, ExtendedWithoutFullRead_TouchesOnlyThe426Block) {
  const ReadCase& c = kReadCases[12];
  const std::vector<std::uint8_t> block = MakeBlock(c);
  dd::WriteFile(path_, MakeDownload(c, block));
  session_.SetIdStrings("OLD1", nullptr, "OLD", nullptr);
  ASSERT_EQ(session_.ReadParameters(&comms_, 12, 0, path_.c_str(), 0), 1);
  EXPECT_EQ(Area(0, 426), std::vector<std::uint8_t>(block.begin(), block.begin() + 426));
  EXPECT_EQ(Area(426, 110), std::vector<std::uint8_t>(110, kOldByte));
  EXPECT_STREQ(session_.GetIdString(0), "OLD1");
  EXPECT_EQ(session_.IsValid(), 1);
}

TEST_F(ReadParametersTest, ExtendedFullRead_ClearsTheExtensionWhenShort) {
  const ReadCase& c = kReadCases[12];
  std::vector<std::uint8_t> block = MakeBlock(c);
  // 450 bytes give 24 extension bytes. The remaining 86 of the 110 are zeroed, and byte 536 past
  // the extension keeps kOldByte.
  block.resize(450);  // 426 bytes and only 24 of the extension
  dd::WriteFile(path_, MakeDownload(c, block));
  ASSERT_EQ(session_.ReadParameters(&comms_, 12, 1, path_.c_str(), 0), 1);
  EXPECT_EQ(Area(426, 24), std::vector<std::uint8_t>(block.begin() + 426, block.end()));
  EXPECT_EQ(Area(450, 86), std::vector<std::uint8_t>(86, 0));
  EXPECT_EQ(Area(536, 1)[0], kOldByte);
}

// The variant nibble of byte 54 settles whether a 426-byte logger is type 11 or 66.
TEST_F(ReadParametersTest, Variant_SwitchesBetween11And66) {
  struct Case {
    int readAs;
    std::uint8_t byte54;
    int expected;
  };
  // A low nibble of 7 gives type 11 and a nibble of 5 gives 66, whichever type was requested: 0x17
  // read as 66 ends as 11, and 0x05 read as 11 ends as 66.
  const Case cases[] = {{66, 0x17, 11}, {11, 0x05, 66}, {66, 0x05, 66}, {11, 0x07, 11}};
  ReadCase c = kReadCases[10];
  for (const Case& v : cases) {
    std::vector<std::uint8_t> block = MakeBlock(c);
    block[54] = v.byte54;
    dd::WriteFile(path_, MakeDownload(c, block));
    ASSERT_EQ(session_.ReadParameters(&comms_, v.readAs, 1, path_.c_str(), 0), 1);
    EXPECT_EQ(session_.GetTypeCode(), v.expected) << v.readAs << " " << int(v.byte54);
  }
  // The parameter set alone settles only 66 -> 11; the session settles both.
  CParameterSet set;
  std::vector<std::uint8_t> block = MakeBlock(c);
  block[54] = 0x05;
  dd::WriteFile(path_, MakeDownload(c, block));
  // Read through CParameterSet alone, nibble 5 keeps type 11.
  ASSERT_EQ(set.ReadParameters(&comms_, 11, 1, path_.c_str(), 0), 1);
  EXPECT_EQ(set.GetTypeCode(), 11);
}

TEST_F(ReadParametersTest, Block512AndPrvControlBlock) {
  std::vector<std::uint8_t> prv(768);
  for (std::size_t i = 0; i < prv.size(); ++i) prv[i] = static_cast<std::uint8_t>(i);
  prv[31] = 199;  // year byte at 567
  std::memcpy(prv.data() + 2, "_PRV1234", 8);
  dd::WriteFile(path_, dd::BlockRecords(prv, true));
  // Type 83 has no control block, so the read fails and writes nothing. Type 84 places the 768
  // bytes at 536 and takes the id from block offset 2.
  EXPECT_EQ(session_.ReadPRVControlBlock(&comms_, 83, 1, path_.c_str()), 0);
  EXPECT_TRUE(AreaIs(kOldByte));
  ASSERT_EQ(session_.ReadPRVControlBlock(&comms_, 84, 1, path_.c_str()), 1);
  // The reader turns the year byte 199 at block offset 31 into 99, so the expected block is
  // patched to match.
  prv[31] = 99;
  EXPECT_EQ(Area(536, 768), prv);
  EXPECT_EQ(Area(535, 1)[0], kOldByte);
  EXPECT_STREQ(session_.GetIdString(0), "PRV1");
  EXPECT_STREQ(session_.GetIdString(2), "234");
  EXPECT_EQ(session_.GetTypeCode(), 84);

  // Exact reads refuse a reply that is longer than the block.
  prv.push_back(0);
  dd::WriteFile(path_, dd::BlockRecords(prv, true));
  // The refused control-block read still records 82 as the type, marked invalid.
  EXPECT_EQ(session_.ReadPRVControlBlock(&comms_, 82, 1, path_.c_str()), 0);
  EXPECT_EQ(session_.IsValid(), 0);
  EXPECT_EQ(session_.GetTypeCode(), 82);
  // ReadBlock512 refuses the same 769-byte reply.
  EXPECT_EQ(session_.ReadBlock512(&comms_, 61, 1, path_.c_str()), 0);
}

// Types 14 and 15 send only a kind header here; it always comes from the
// engine's own decoded file, and the header in the image then settles the type.
TEST_F(ReadParametersTest, KindHeader_SettlesTypes14And15) {
  struct Case {
    int readAs;
    std::uint8_t kind;
    std::uint8_t flags;
    int expected;
  };
  // Every read returns 0. Kind 138 moves 14 to 15 or 15 to 14 according to the flags, and leaves
  // the type invalid. A header that is not kind 138 (flags 0x86, or kind byte 10) keeps the
  // earlier valid type 2.
  const Case cases[] = {
      {14, 138, 0x06, 15}, {15, 138, 0x05, 14}, {14, 138, 0x01, 14}, {15, 138, 0x86, 2},
      {14, 10, 0x06, 2},
  };
  // A header in the named file is not read: the engine has no decoded file yet.
  dd::WriteFile(path_, dd::BlockRecords({138, 0x06, 1, 2, 0, 0}, true));
  for (const Case& c : cases) {
    session_.SetType(2, 1, 0);
    // The header sits at area 536, the start of the control block's place.
    session_.BlockArea()[536] = c.kind;
    session_.BlockArea()[537] = c.flags;
    EXPECT_EQ(session_.ReadParameters(&comms_, c.readAs, 1, path_.c_str(), 0), 0);
    EXPECT_EQ(session_.GetTypeCode(), c.expected) << int(c.flags);
    EXPECT_EQ(session_.IsValid(), c.expected == 2 ? 1 : 0) << int(c.flags);
    EXPECT_EQ(session_.BlockArea()[536], c.kind);
  }
}

TEST_F(ReadParametersTest, ReadKindHeader_TakesTheFirstSixBytes) {
  const std::vector<std::uint8_t> head = {138, 0x06, 1, 2, 3, 4, 5, 6};
  dd::WriteFile(path_, head);
  ASSERT_EQ(session_.ReadKindHeader(&comms_, 15, path_.c_str()), 1);
  EXPECT_EQ(Area(536, 6), std::vector<std::uint8_t>(head.begin(), head.begin() + 6));
  EXPECT_EQ(Area(542, 1)[0], kOldByte);
  EXPECT_EQ(session_.IsKind138(), 1);
  // A three-byte file is too short for the six-byte header, so the read fails and writes nothing.
  dd::WriteFile(path_, {1, 2, 3});
  std::memset(session_.BlockArea(), kOldByte, kBlockAreaSize);
  EXPECT_EQ(session_.ReadKindHeader(&comms_, 15, path_.c_str()), 0);
  EXPECT_TRUE(AreaIs(kOldByte));
}

TEST(KindHeader, DecodesKindAndSubKind) {
  struct Case {
    std::uint8_t kindByte;
    std::uint8_t flags;
    std::uint16_t kind;
    std::uint8_t sub;
    int is138;
  };
  // The kind is the kind byte plus the top two flag bits moved up by eight: 0x86 gives 138 + 512 =
  // 650, 0x46 gives 394, and 0xC1 with kind 10 gives 778. The low bits give the sub-kind. Here
  // IsKind138 holds only for kind 138 with sub-kind 5 or 6.
  const Case cases[] = {
      {138, 0x06, 138, 6, 1}, {138, 0x05, 138, 5, 1}, {138, 0x04, 138, 4, 0},
      {138, 0x86, 650, 6, 0}, {138, 0x46, 394, 6, 0}, {10, 0xC1, 778, 1, 0},
  };
  for (const Case& c : cases) {
    CParameterSet set;
    set.BlockArea()[536] = c.kindByte;
    set.BlockArea()[537] = c.flags;
    // Bytes 538 and 539 come back unchanged through b2 and b3.
    set.BlockArea()[538] = 7;
    set.BlockArea()[539] = 9;
    std::uint16_t kind = 0;
    std::uint8_t sub = 0, b2 = 0, b3 = 0;
    set.GetKindHeader(&kind, &sub, &b2, &b3);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(sub, c.sub);
    EXPECT_EQ(b2, 7);
    EXPECT_EQ(b3, 9);
    EXPECT_EQ(set.IsKind138(), c.is138) << int(c.flags);
  }
}

TEST(ParameterSet, StartsAtType1WithoutValidBlocks) {
  CParameterSet set;
  EXPECT_EQ(set.GetTypeCode(), 1);
  EXPECT_EQ(set.IsValid(), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(set.GetIdString(i), nullptr);
  for (std::size_t i = 0; i < kBlockAreaSize; ++i) ASSERT_EQ(set.BlockArea()[i], 0);
}

TEST(ParameterSet, SetIdStrings_ReplacesAllFour) {
  CParameterSet set;
  set.SetIdStrings("Z1", "Zone", "L1", "Location");
  EXPECT_STREQ(set.GetIdString(1), "Zone");
  set.SetIdStrings("Z2", nullptr, "L2", nullptr);
  EXPECT_STREQ(set.GetIdString(0), "Z2");
  EXPECT_EQ(set.GetIdString(1), nullptr);
  EXPECT_STREQ(set.GetIdString(2), "L2");
  EXPECT_EQ(set.GetIdString(3), nullptr);
  // Its own texts may be handed back in.
  set.SetIdStrings(set.GetIdString(2), nullptr, set.GetIdString(0), nullptr);
  EXPECT_STREQ(set.GetIdString(0), "L2");
  EXPECT_STREQ(set.GetIdString(2), "Z2");
  // Indexes outside 0 to 3 give null.
  EXPECT_EQ(set.GetIdString(4), nullptr);
  EXPECT_EQ(set.GetIdString(-1), nullptr);
}

TEST(ParameterSet, CopyFrom_CopiesImageTypeAndIdParts) {
  CParameterSet from;
  from.SetType(61, 1, 0);
  from.BlockArea()[100] = 42;
  // A spare byte is set so the copy is seen to cover the whole image, not only the block area.
  from.Image().bytes.spare[3] = 7;
  from.SetIdStrings("Z1", "Zone", "L1", nullptr);
  CParameterSet to;
  to.SetIdStrings("Z0", "Other", "L0", "Text");
  to.CopyFrom(from);
  EXPECT_EQ(to.GetTypeCode(), 61);
  EXPECT_EQ(to.IsValid(), 1);
  EXPECT_EQ(to.BlockArea()[100], 42);
  EXPECT_EQ(to.Image().bytes.spare[3], 7);
  EXPECT_STREQ(to.GetIdString(0), "Z1");
  EXPECT_STREQ(to.GetIdString(2), "L1");
  // Only parts 0 and 2 are copied. The target keeps its own parts 1 and 3, even though the source
  // has a part 1.
  EXPECT_STREQ(to.GetIdString(1), "Other");
  EXPECT_STREQ(to.GetIdString(3), "Text");
}

}  // namespace
