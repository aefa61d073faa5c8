/*
 * Checks the pointer form of the logger type table. FindLoggerType returns the address of a row,
 * so each lookup is compared with LoggerTypeRow by identity. Unknown codes and out-of-range row
 * numbers both land on row 0.
 */
#include "common/logger_type.h"

#include <gtest/gtest.h>

namespace {

TEST(LoggerTypeTable, FindLoggerType_UnknownCode_GivesRowZero) {
  for (int code : {0, 200, 255}) {
    const LoggerTypeEntry* row = FindLoggerType(code);
    // The test checks for the same pointer, not just equal fields, so callers may compare rows by
    // address.
    EXPECT_EQ(row, LoggerTypeRow(0)) << code;
    EXPECT_EQ(row->typeCode, 255);
    EXPECT_EQ(row->nameText, 722);
    EXPECT_EQ(row->channels, 2);
  }
}

TEST(LoggerTypeTable, FindLoggerType_KnownCodes_GiveTheirRows) {
  struct Case {
    int code;
    int row;
    int nameText;
    int channels;
    int kinds;
  };
  const Case cases[] = {
      {49, 1, 15, 2, 0x27},  {73, 5, 779, 2, 0x100}, {4, 9, 19, 1, 0x21},
      {1, 12, 22, 2, 0x2f},  {48, 14, 24, 1, 0x21},  {57, 15, 41, 2, 0x21},
      {61, 30, 587, 16, 0x2f}, {3, 32, 27, 7, 0x2f}, {84, 45, 769, 4, 0xb3},
      {146, 48, 29, 2, 0x21}, {168, 67, 778, 16, 0x80},
  };
  for (const Case& c : cases) {
    const LoggerTypeEntry* row = FindLoggerType(c.code);
    EXPECT_EQ(row, LoggerTypeRow(c.row)) << c.code;
    EXPECT_EQ(row->typeCode, c.code);
    EXPECT_EQ(row->nameText, c.nameText) << c.code;
    EXPECT_EQ(row->channels, c.channels) << c.code;
    EXPECT_EQ(row->connectionKinds, c.kinds) << c.code;
  }
}

TEST(LoggerTypeTable, BaudMasks_OfType73_AllowOnlyIndex8) {
  const LoggerTypeEntry* row = FindLoggerType(73);
  for (int i = 0; i < 10; ++i) {
    // Type 73 allows only index 8 and defaults only to index 8, both with the 0x100 bit.
    EXPECT_EQ(row->allowed[i], i == 8 ? 0x100 : 0) << i;
    EXPECT_EQ(row->defaults[i], i == 8 ? 0x100 : 0) << i;
  }
}

TEST(LoggerTypeTable, LoggerTypeRow_OutsideTable_GivesRowZero) {
  EXPECT_EQ(LoggerTypeRow(-1), LoggerTypeRow(0));
  EXPECT_EQ(LoggerTypeRow(kLoggerTypeRowCount), LoggerTypeRow(0));
  // The last row holds code 168, so kLoggerTypeRowCount - 1 is the highest valid row number.
  EXPECT_EQ(LoggerTypeRow(kLoggerTypeRowCount - 1)->typeCode, 168);
}

}  // namespace
