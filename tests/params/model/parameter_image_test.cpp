/*
 * Checks the raw parameter image and the family placement table. A whole-struct copy must keep the
 * word stored after the block area, and TypedParameterImage::Clear must reset type, validity and
 * bytes together. FindBlockPlacement must give each family's block offsets, sizes and record ids,
 * or null for types it does not know.
 */
#include "common/parameter_image.h"

#include <gtest/gtest.h>

#include <cstring>

#include "params/model/block_placement.h"

namespace {

TEST(ParameterImage, CopiedWhole_KeepsTheWordAfterTheBlockArea) {
  ParameterImage a;
  a.Clear();
  // A counting pattern fills the block area, so the memcmp after the copy would catch a byte lost
  // from either the block area or the word behind it.
  for (std::size_t i = 0; i < kBlockAreaSize; ++i) a.blockArea[i] = static_cast<std::uint8_t>(i);
  a.SetWord(0xA55A);
  EXPECT_EQ(a.word[0], 0x5A);
  EXPECT_EQ(a.word[1], 0xA5);
  ParameterImage b = a;
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  EXPECT_EQ(b.GetWord(), 0xA55A);
}

TEST(TypedParameterImage, StartsAtType1InvalidAndZeroed) {
  TypedParameterImage image;
  image.bytes.blockArea[5] = 1;
  image.valid = 1;
  // Type, validity and a block byte are all set away from their starting values first, so Clear
  // has something to reset in each.
  image.type = &FindLoggerType(61);
  image.Clear();
  EXPECT_EQ(image.type->typeCode, 1);
  EXPECT_EQ(image.valid, 0);
  EXPECT_EQ(image.bytes.blockArea[5], 0);
}

TEST(BlockPlacement, FamiliesKeepTheirBlocksAndRecordIds) {
  struct Case {
    int type;
    int count;
    BlockPlacement blocks[3];
  };
  // Each case lists offset, size and record id per block. A record id need not equal the type:
  // type 50 uses record 3 and type 62 uses record 61.
  const Case cases[] = {
      {1, 1, {{0, 74, 1}}},
      {146, 1, {{0, 74, 1}}},
      {57, 1, {{0, 74, 57}}},
      {48, 1, {{0, 74, 48}}},
      {50, 1, {{0, 184, 3}}},
      {49, 1, {{0, 224, 49}}},
      {71, 1, {{0, 224, 71}}},
      {8, 1, {{0, 224, 8}}},
      {62, 1, {{0, 384, 61}}},
      {58, 1, {{0, 400, 58}}},
      {59, 1, {{0, 3201, 59}}},
      {63, 1, {{0, 426, 56}}},
      {15, 2, {{0, 426, 56}, {426, 110, 254}}},
      {82, 3, {{0, 426, 56}, {426, 110, 254}, {536, 768, 80}}},
      {75, 2, {{0, 512, 74}, {512, 252, 75}}},
      {77, 2, {{0, 512, 76}, {512, 252, 77}}},
      {83, 1, {{0, 512, 78}}},
  };
  for (const Case& c : cases) {
    const FamilyPlacement* p = FindBlockPlacement(c.type);
    ASSERT_NE(p, nullptr) << c.type;
    ASSERT_EQ(p->blockCount, c.count) << c.type;
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(p->blocks[i].offset, c.blocks[i].offset) << c.type;
      EXPECT_EQ(p->blocks[i].size, c.blocks[i].size) << c.type;
      EXPECT_EQ(p->blocks[i].recordId, c.blocks[i].recordId) << c.type;
      // Every block must end inside the block area. For type 82 the last block ends at 536 + 768 =
      // 1304.
      EXPECT_LE(p->blocks[i].offset + p->blocks[i].size, kBlockAreaSize);
    }
  }
  // Types without a placement give null rather than a default family.
  for (int type : {0, 255, 160, 64}) EXPECT_EQ(FindBlockPlacement(type), nullptr) << type;
}

}  // namespace
