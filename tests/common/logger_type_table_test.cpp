/*
 * Checks the logger type table and the lookups built on it: type codes to rows, baud rates to the
 * ten rate indexes, connection methods to kind and sub-mode pairs and their mask bits, and type
 * codes to images. PickBaudIndex ties these together. It sets the kind bit for a connection and
 * moves the wanted rate index to one the type's row allows. The tests then read the row's allowed
 * masks with that same bit.
 */
#include "common/logger_type_table.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

TEST(LoggerTypeTable, CodesAreUniqueAndRowZeroIsUnknown) {
  std::set<int> codes;
  // Row 0 is included, so the unknown row's code 255 must also differ from every real type code.
  for (int i = 0; i < kLoggerTypeCount; ++i) codes.insert(LoggerTypeRow(i).typeCode);
  EXPECT_EQ(codes.size(), static_cast<size_t>(kLoggerTypeCount));
  EXPECT_EQ(LoggerTypeRow(0).typeCode, 255);
}

TEST(LoggerTypeTable, FindLoggerType_UnknownCodesGiveRowZero) {
  // Zero, an unused code, the unknown row's own 255, a negative value and an over-large value all
  // land on row 0.
  for (int code : {0, 200, 255, -1, 300}) {
    const LoggerTypeEntry& row = FindLoggerType(code);
    EXPECT_EQ(row.typeCode, 255) << code;
    EXPECT_EQ(row.nameText, 722);
    EXPECT_EQ(row.channels, 2);
  }
}

TEST(LoggerTypeTable, FindLoggerType_KnownRows) {
  struct Case {
    int code, nameText, channels, family;
    unsigned kinds;
  } cases[] = {
      {49, 15, 2, 0, 0x27}, {73, 779, 2, 30, 0x100}, {10, 750, 16, 7, 0x63},
      {58, 45, 8, 8, 0x2b}, {168, 778, 16, 29, 0x80}, {12, 752, 4, 19, 0xb3},
      // The rows' own counts; a connection job counts 2, 4 and 4 channels for
      // these types, and only the callers that name the row read these.
      {11, 751, 1, 0, 0x27}, {79, 44, 2, 12, 0x2f}, {83, 719, 2, 22, 0x33},
  };
  for (const Case& c : cases) {
    const LoggerTypeEntry& row = FindLoggerType(c.code);
    EXPECT_EQ(row.typeCode, c.code);
    EXPECT_EQ(row.nameText, c.nameText) << c.code;
    EXPECT_EQ(row.channels, c.channels) << c.code;
    EXPECT_EQ(row.iconFamily, c.family) << c.code;
    EXPECT_EQ(row.connectionKinds, c.kinds) << c.code;
  }
}

TEST(LoggerTypeTable, BaudRatesAndIndexes) {
  // A rate with no index, such as 1234, maps to index 4, the 9600 entry that the PickBaudIndex
  // cases fall back to.
  EXPECT_EQ(BaudRateToIndex(1234), 4);
  EXPECT_EQ(BaudRateToIndex(300), 0);
  EXPECT_EQ(BaudRateToIndex(230400), 9);
  EXPECT_EQ(BaudIndexToRate(0), 300);
  EXPECT_EQ(BaudIndexToRate(8), 115200);
  // Indexes outside 0 to 9 give the index-0 rate of 300 rather than failing.
  EXPECT_EQ(BaudIndexToRate(10), 300);
  EXPECT_EQ(BaudIndexToRate(-1), 300);
}

TEST(LoggerTypeTable, PickBaudIndex) {
  struct Case {
    int index, type, kind, sub, expected;
    unsigned bit;
  } cases[] = {
      {4, 49, 1, 0, 4, 0x01},    // allowed 0x21 holds 0x01
      {9, 73, 7, 0, 8, 0x100},   // only index 8 allows 0x100
      {3, 160, 1, 0, 3, 0x01},   // no default holds the bit: unchanged
      {1, 1, 0, 0, 0, 0x02},     // 1200 not allowed for 0x02: last default holding it is 0
      {4, 1, 0, 0, 4, 0x02},     // 9600 allowed
      {6, 1, 0, 1, 4, 0x08},     // sub-mode: bit 0x08, falls back to 9600
      {9, 999, 1, 0, 4, 0x01},   // unknown type uses row 0
  };
  for (const Case& c : cases) {
    // Starting from 0 shows that PickBaudIndex writes the bit in every case, including the case
    // that leaves the index unchanged.
    std::uint16_t bit = 0;
    EXPECT_EQ(PickBaudIndex(c.index, bit, c.type, c.kind, c.sub), c.expected)
        << "type " << c.type << " index " << c.index;
    EXPECT_EQ(bit, c.bit);
  }
}

TEST(LoggerTypeTable, BaudListsFollowTheKindBit) {
  auto allowedRates = [](int type, int kind, int sub) {
    std::uint16_t bit = 0;
    // The index passed does not matter here; the call is made only to learn the bit for this kind
    // and sub-mode.
    PickBaudIndex(0, bit, type, kind, sub);
    std::vector<int> rates;
    // Ten indexes, 0 to 9, the same range checked by the rate tests above.
    for (int i = 0; i < 10; ++i)
      if (FindLoggerType(type).allowed[i] & bit) rates.push_back(BaudIndexToRate(i));
    return rates;
  };
  // Sub-mode 1 of kind 0 uses another bit (0x08 in the cases above), so the same type allows six
  // rates instead of three.
  EXPECT_EQ(allowedRates(1, 0, 0), (std::vector<int>{300, 2400, 9600}));
  EXPECT_EQ(allowedRates(1, 0, 1), (std::vector<int>{300, 1200, 2400, 4800, 9600, 19200}));
}

TEST(LoggerTypeTable, ConnectionMethodsJoinAndSplit) {
  for (int code = 0; code <= 9; ++code) {
    int kind = -1, sub = -1;
    SplitConnectionMethod(code, kind, sub);
    if (code == 0) {
      EXPECT_EQ(kind, 1);
      EXPECT_EQ(sub, 0);
    }
    // For every method from 0 to 9, splitting and then joining must give the code back, and the
    // bit from the pair must match that method's row.
    EXPECT_EQ(JoinConnectionMethod(kind, sub), code);
    EXPECT_EQ(ConnectionKindBit(kind, sub), ConnectionMethodRow(code).kindBit);
  }
  int kind = 0, sub = 9;
  // An unknown method code overwrites both outputs with the code-0 pair, kind 1 and sub 0, instead
  // of leaving the old values.
  SplitConnectionMethod(12, kind, sub);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(sub, 0);
  // A pair that no method uses joins to code 0, and kind 9 yields the 0x01 bit of kind 1.
  EXPECT_EQ(JoinConnectionMethod(8, 0), 0);
  EXPECT_EQ(ConnectionKindBit(9, 0), 0x01);
}

TEST(LoggerTypeTable, ImagesAndPredicates) {
  EXPECT_EQ(LoggerTypeImageIndex(255), 67);
  EXPECT_EQ(LoggerTypeImageIndex(200), 67);  // unknown -> row 0
  EXPECT_EQ(LoggerTypeImageIndex(49), 5);
  EXPECT_EQ(LoggerTypeImageIndex(68), 134);
  EXPECT_EQ(LoggerTypeImageIndex(73), 23);
  EXPECT_EQ(IconFamilyImageIndex(31), 0);
  // 255 is in the list, so the unknown row also counts as set by download.
  for (int t : {12, 13, 14, 15, 56, 60, 65, 68, 255}) EXPECT_TRUE(IsTypeSetByDownload(t)) << t;
  EXPECT_FALSE(IsTypeSetByDownload(49));
  // Only types 14 and 15 replace the rate with their own arguments; type 12 passes the 9600
  // through.
  EXPECT_EQ(GprsTestRateArgument(14, 9600), 9998);
  EXPECT_EQ(GprsTestRateArgument(15, 9600), 9999);
  EXPECT_EQ(GprsTestRateArgument(12, 9600), 9600);
}

}  // namespace
