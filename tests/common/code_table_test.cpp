/*
 * Checks the code table's row count and lookups, the bounds and spacing of the fixed name list,
 * and the type icon resource ids by index.
 */
#include "common/code_table.h"

#include <gtest/gtest.h>

#include "resources/type_icons.h"

namespace {

TEST(CodeTable, HasEightyFourRows) { EXPECT_EQ(CodeTableRowCount(), 84); }

TEST(CodeTable, LooksUpCodes) {
  // Each case gives a code, whether it is found, and the expected ByteB, ByteA and index; absent
  // codes stop after the presence check.
  struct Case {
    int code;
    bool present;
    int byteB, byteA, index;
  } cases[] = {
      {8, false, 0, 0, 0},   {28, false, 0, 0, 0}, {49, false, 0, 0, 0}, {89, false, 0, 0, 0},
      {50, true, 6, 0, 0},   {65, true, 6, 0, 15}, {5, true, 5, 2, 0},   {4, true, 6, 0, 3},
      {14, true, 1, 1, 0},   {16, true, 1, 1, 2},  {27, true, 6, 0, 7},  {67, true, 1, 1, 5},
      {71, true, 5, 2, 2},   {86, true, 5, 2, 4},  {88, true, 6, 0, 2},  {0, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const CodeTableEntry* e = FindCodeTableEntry(c.code);
    ASSERT_EQ(e != nullptr, c.present) << c.code;
    if (!e) continue;
    EXPECT_EQ(e->ByteB(), c.byteB) << c.code;
    EXPECT_EQ(e->ByteA(), c.byteA) << c.code;
    EXPECT_EQ(e->index, c.index) << c.code;
    // Every entry found must keep kindWord within its low 16 bits.
    EXPECT_EQ(e->kindWord >> 16, 0);
  }
}

// Indices 0 to 99 give entries and both 100 and -1 give null; consecutive entries lie 50 apart.
TEST(FixedNameList, EntriesInsideTheBlockOnly) {
  CFixedNameList list;
  EXPECT_NE(list.GetEntry(0), nullptr);
  EXPECT_NE(list.GetEntry(99), nullptr);
  EXPECT_EQ(list.GetEntry(100), nullptr);
  EXPECT_EQ(list.GetEntry(-1), nullptr);
  EXPECT_EQ(list.GetEntry(1) - list.GetEntry(0), 50);
}

TEST(TypeIcons, ResourceIdsByIndex) {
  EXPECT_EQ(TypeIconResourceId(0), 130);
  EXPECT_EQ(TypeIconResourceId(5), 181);
  EXPECT_EQ(TypeIconResourceId(101), 7091);
  EXPECT_EQ(TypeIconResourceId(145), 7084);
  EXPECT_EQ(TypeIconResourceId(154), 174);
  // Out-of-range indices, 155 and -3, give 130, the same id as index 0.
  EXPECT_EQ(TypeIconResourceId(155), 130);
  EXPECT_EQ(TypeIconResourceId(-3), 130);
}

}  // namespace
