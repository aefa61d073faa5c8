/*
 * Checks GetExpectedDataBytes and GetExpectedDataBytesExt against the memory positions of a
 * 426-byte block. Set 0 uses 32-bit start, end and write positions from offset 136, and set 1 uses
 * 16-bit ones from offset 160. Normally the result is write minus start: 0x1234 - 0x1000 = 0x234,
 * and 0x0180 - 0x0100 = 0x80. Only when the set's cyclic bit (offset 28 or 29) and its wrapped bit
 * (offset 203 or 205) are both set is it the whole memory: 0x8FFF - 0x1000 + 1 = 0x8000, or 0xF00
 * for set 1. A blockFirst of 0 gives -1.
 */
#include "params/model/expected_data_bytes.h"

#include <gtest/gtest.h>

#include <string>

#include "params/model/block426_ext_view.h"
#include "params/model/block426_view.h"
#include "view_test_support.h"

namespace {

using namespace view_test;

struct ExpectedCase {
  const char* name;
  int recordSet;  // -1: the two-channel view
  bool cyclic;
  bool wrapped;
  int blockFirst;
  std::int64_t bytes;
};

// Set 0 (32-bit): start 0x1000, end 0x8FFF, write 0x1234. Set 1 (16-bit):
// start 0x0100, end 0x0FFF, write 0x0180.
const ExpectedCase kCases[] = {
    {"TwoChannel_ToTheWritePosition", -1, false, false, 1, 0x234},
    {"TwoChannel_CyclicWrapped_WholeMemory", -1, true, true, 1, 0x8000},
    {"TwoChannel_CyclicNotWrapped", -1, true, false, 1, 0x234},
    {"TwoChannel_WrappedNotCyclic", -1, false, true, 1, 0x234},
    {"TwoChannel_NoBlockFirst_NoCount", -1, true, true, 0, -1},
    {"Set0_ToTheWritePosition", 0, false, false, 1, 0x234},
    {"Set0_CyclicWrapped_WholeMemory", 0, true, true, 1, 0x8000},
    {"Set1_ToTheWritePosition", 1, false, false, 1, 0x80},
    {"Set1_CyclicWrapped_WholeMemory", 1, true, true, 1, 0xF00},
    {"Set1_NoBlockFirst_NoCount", 1, false, false, 0, -1},
};

class ExpectedBytes : public ViewTest, public ::testing::WithParamInterface<ExpectedCase> {};

TEST_P(ExpectedBytes, FromTheBlocksMemoryPositions) {
  const ExpectedCase& c = GetParam();
  Put(136, Le32(0x1000));
  Put(140, Le32(0x8FFF));
  Put(144, Le32(0x1234));
  Put(160, Le16(0x0100));
  Put(162, Le16(0x0FFF));
  Put(164, Le16(0x0180));
  // The two-channel view reads set 0's positions and flags, so its cases use set 0's offsets.
  const int set = c.recordSet < 0 ? 0 : c.recordSet;
  if (c.cyclic) area()[set == 1 ? 29 : 28] |= 0x80;
  if (c.wrapped) area()[set == 1 ? 205 : 203] |= 0x80;
  // The other set's flags are set too, so that a mix-up shows.
  area()[set == 1 ? 28 : 29] |= 0x80;
  area()[set == 1 ? 203 : 205] |= 0x80;
  // A negative set selects the two-channel view, which takes no record set argument.
  if (c.recordSet < 0) {
    const CBlock426View view(area());
    EXPECT_EQ(GetExpectedDataBytes(view, c.blockFirst), c.bytes);
  } else {
    const CBlock426ExtView view(area());
    EXPECT_EQ(GetExpectedDataBytesExt(view, c.recordSet, c.blockFirst), c.bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(ExpectedDataBytes, ExpectedBytes, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
