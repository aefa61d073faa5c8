/*
 * Checks the two ways a 90-byte channel record is put into a valid state:
 * NormaliseTransducerRecord and SetTransducerDefaults. The kind byte at offset 10 picks the
 * layout. Kind 1 keeps its mode at 80 and its selector at 89. Kinds 3 and 4 keep the mode at 58,
 * the selector at 67 and a flag at 62. Every other kind keeps the mode at 62 and the selector at
 * 71. The records are filled with 0x5A, so comparing whole vectors proves that no unnamed byte
 * moved.
 */
#include "store/channel_record.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "store/store_fixture.h"

namespace fx = store_fixture;

namespace {

struct NormaliseCase {
  const char* what;
  std::uint8_t kind;
  std::int32_t mode;
  std::uint8_t selector;
  // Written only for kinds 3 and 4; normalisation sets it to 1 whenever it is not already 1.
  std::uint8_t zeroFlag;  // kinds 3 and 4
  // Whether the test expects the kind's whole mode block to be reset, not only the zero flag.
  bool reset;
};

class Normalise : public ::testing::TestWithParam<NormaliseCase> {};

// Fills every byte, so the test sees exactly which bytes the reset touches.
std::vector<std::uint8_t> Filled(const NormaliseCase& c) {
  // Every byte starts as 0x5A; only the kind, mode, selector and, for kinds 3 and 4, the zero flag
  // are placed.
  std::vector<std::uint8_t> r(90, 0x5A);
  r[10] = c.kind;
  if (c.kind == 1) {
    fx::PutI32(r, 80, c.mode);
    r[89] = c.selector;
  } else if (c.kind == 3 || c.kind == 4) {
    fx::PutI32(r, 58, c.mode);
    r[67] = c.selector;
    r[62] = c.zeroFlag;
  } else {
    fx::PutI32(r, 62, c.mode);
    r[71] = c.selector;
  }
  return r;
}

TEST_P(Normalise, ResetsExactlyTheKindsModeBlock) {
  const auto& c = GetParam();
  const auto before = Filled(c);
  auto after = before;
  NormaliseTransducerRecord(ChannelRecordSpan(after.data(), 90));
  auto expect = before;
  if (c.reset) {
    if (c.kind == 1) {
      // Kind 1 reset: bytes 78 and 84 to 89 are zeroed, then mode 1 is written at 80 to 83.
      for (std::size_t i : {78u, 84u, 85u, 86u, 87u, 88u, 89u}) expect[i] = 0;
      fx::PutI32(expect, 80, 1);
    } else if (c.kind == 3 || c.kind == 4) {
      // Kinds 3 and 4 reset: the bytes are zeroed, the float at 68 is cleared, the flag is set to
      // 1 and mode 1 is written at 58.
      for (std::size_t i : {56u, 63u, 64u, 65u, 66u, 67u}) expect[i] = 0;
      fx::PutF32(expect, 68, 0.0f);
      expect[62] = 1;
      fx::PutI32(expect, 58, 1);
    } else {
      // Other kinds: bytes 66 to 71 and byte 60 are zeroed, and mode 1 is written at 62 to 65.
      for (std::size_t i = 66; i <= 71; ++i) expect[i] = 0;
      expect[60] = 0;
      fx::PutI32(expect, 62, 1);
    }
  } else if ((c.kind == 3 || c.kind == 4) && c.zeroFlag != 1) {
    expect[62] = 1;
    fx::PutF32(expect, 68, 0.0f);
  }
  EXPECT_EQ(after, expect);
}

// In these rows mode 1 with selector 0, 2 or 4 is kept; mode 0 or 2, selector 5 or 9, and the
// unknown kind 9 all reset.
INSTANTIATE_TEST_SUITE_P(Kinds, Normalise,
                         ::testing::Values(NormaliseCase{"pipe_selector_5", 1, 1, 5, 0, true},
                                           NormaliseCase{"plain_valid", 0, 1, 4, 0, false},
                                           NormaliseCase{"plain_bad_mode", 2, 0, 0, 0, true},
                                           NormaliseCase{"plain_bad_selector", 5, 1, 5, 0, true},
                                           NormaliseCase{"pipe_valid", 1, 1, 0, 0, false},
                                           NormaliseCase{"pipe_bad_mode", 1, 2, 0, 0, true},
                                           NormaliseCase{"pressure_valid", 3, 1, 2, 1, false},
                                           NormaliseCase{"pressure_bad_zero_flag", 4, 1, 2, 0, false},
                                           NormaliseCase{"pressure_bad_selector", 4, 1, 9, 1, true},
                                           NormaliseCase{"unknown_kind", 9, 0, 0, 0, true}),
                         [](const auto& param) { return std::string(param.param.what); });

// The defaults of each kind, then normalisation: every byte that the
// defaults or the reset do not name keeps its fill.
TEST(ChannelRecord, SetTransducerDefaults) {
  struct Case {
    const char* name;
    int kind;
    std::uint8_t storedKind;
  };
  // Kinds above 6 and negative kinds are stored as 0; kinds 5 and 6 keep their number but take the
  // default branch.
  const Case cases[] = {
      {"kind 5 keeps its kind", 5, 5}, {"kind 6", 6, 6}, {"above 6 is stored as 0", 9, 0}, {"negative", -1, 0},
      {"0", 0, 0}, {"1", 1, 1}, {"2", 2, 2}, {"3", 3, 3}, {"4", 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> r(90, 0x5A);
    // Byte 0 starts at 0 and must end at 1 for every kind.
    r[0] = 0;
    SetTransducerDefaults(ChannelRecordSpan(r.data(), 90), c.kind);
    std::vector<std::uint8_t> e(90, 0x5A);
    e[0] = 1;
    e[10] = c.storedKind;
    switch (c.storedKind) {
      case 1:
        e[38] = 0;
        e[12] = 0;
        // Kind 1 defaults: 1.0 at 14, 18, 22, 26 and 34, 17.0 at 30, then the same block that a
        // kind 1 reset writes.
        for (std::size_t at : {14u, 18u, 22u, 26u, 34u}) fx::PutF32(e, at, 1.0f);
        fx::PutF32(e, 30, 17.0f);
        for (std::size_t i : {78u, 84u, 85u, 86u, 87u, 88u, 89u}) e[i] = 0;
        fx::PutI32(e, 80, 1);
        break;
      case 3:
      case 4:
        e[16] = 0;
        // Kinds 3 and 4 differ only in the float at 12: 1600 for kind 3 and 2000 for kind 4.
        fx::PutF32(e, 12, c.storedKind == 3 ? 1600.0f : 2000.0f);
        for (std::size_t i : {56u, 63u, 64u, 65u, 66u, 67u}) e[i] = 0;
        fx::PutF32(e, 68, 0.0f);
        e[62] = 1;
        fx::PutI32(e, 58, 1);
        break;
      default:
        // Kind 2 gets 0.1 at 12 and all the others 1.0, followed by the generic reset block, so
        // the defaults already satisfy normalisation.
        fx::PutF32(e, 12, c.storedKind == 2 ? 0.1f : 1.0f);
        fx::PutF32(e, 16, 0.0f);
        e[20] = 0;
        for (std::size_t i = 66; i <= 71; ++i) e[i] = 0;
        e[60] = 0;
        fx::PutI32(e, 62, 1);
        break;
    }
    EXPECT_EQ(r, e);
  }
}

}  // namespace
