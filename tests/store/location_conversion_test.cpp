/*
 * Tests ConvertLocationRecord, which moves a location record from the layout of an older store
 * version (codes 100 to 300) into the current one, filling fields the source lacks from
 * InitLocationRecord defaults. BuildOld writes a distinct value into every field a layout has, so
 * a field that lands at the wrong offset or is dropped shows up. The parameterised test compares
 * every current field against either the source value or the default. Narrower tests pin single
 * rules such as unit kinds, connection kinds and moved texts. The last suite writes whole older
 * stores to disk and checks that CLocationTable reads and iterates them the same way, and refuses
 * writes to them.
 */
#include "store/location_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "store/location_table.h"
#include "store/store_fixture.h"
#include "store/store_test_support.h"
#include "store/store_version.h"
#include "support/temp_folder.h"
#include "support/test_names.h"

namespace fx = store_fixture;

namespace {

// Where each field sits in the records of the older store versions (0: the
// version does not have it).
struct OldLayout {
  // The version code handed to the converter and checked against LastStoreVersion.
  std::int32_t code;
  // The version written into the store header by fx::Write.
  float version;
  std::size_t size;
  std::size_t dataNumber;
  std::size_t subMode;
  std::size_t markChanges;  // the time follows 2 bytes later
  // True when the value at 70 is stored as an int32; the converter always produces a float there.
  bool intAt70;
  // Offset of the float that lands at 74. When it is 0 the current record gets 1.0 there.
  std::size_t floatAt74;
  int channels;
  std::size_t channelRecords;
  std::size_t channelTypes;
  std::size_t channelBytes252;  // four arrays of 10 bytes in a row from here, the first three when < 210
  std::size_t serialNumber;
  std::size_t secondNumber;
  std::size_t channelTexts;
  std::size_t int5856;
};

// The offsets grow from version to version. Only code 300 already matches the current offsets for
// the channel records (348), type records (1788) and channel texts (10340).
const OldLayout kLayouts[] = {
    {100, 1.0f, 844, 74, 105, 0, true, 0, 7, 214, 0, 0, 0, 0, 0, 0},
    {120, 1.2f, 1810, 74, 105, 106, true, 0, 10, 210, 1110, 200, 0, 0, 0, 0},
    {200, 2.0f, 1820, 74, 105, 106, true, 0, 10, 210, 1110, 200, 0, 0, 0, 0},
    {210, 2.1f, 1840, 74, 105, 106, true, 0, 10, 240, 1140, 200, 0, 0, 0, 0},
    {220, 2.2f, 3180, 74, 105, 106, true, 0, 10, 240, 1140, 200, 3140, 0, 0, 0},
    {230, 2.3f, 6144, 78, 109, 110, false, 74, 10, 244, 1144, 204, 3144, 0, 0, 3436},
    {240, 2.4f, 6536, 78, 109, 110, false, 74, 10, 276, 1176, 204, 3536, 244, 0, 3828},
    {250, 2.5f, 6946, 78, 109, 110, false, 74, 10, 276, 1176, 204, 3536, 244, 6536, 3828},
    {300, 3.0f, 10996, 78, 109, 110, false, 74, 16, 348, 1788, 252, 5564, 316, 10340, 5856},
};

using store_test::TestEnvironment;

// Gives a distinct 7-bit value per channel and byte. For example k=1 and i=2 give 15.
std::uint8_t ChannelByte(int k, std::size_t i) {
  return static_cast<std::uint8_t>((k * 13 + static_cast<int>(i)) & 0x7F);
}

// A source record of the layout with a distinct value in every field it has.
std::vector<std::uint8_t> BuildOld(const OldLayout& l) {
  // The buffer starts zeroed, so any field the layout lacks reads as zero.
  std::vector<std::uint8_t> b(l.size, 0);
  b[0] = 12;
  fx::PutText(b, 1, "0001002");
  fx::PutText(b, 9, "Old site");
  b[60] = 3;
  b[61] = 5;
  fx::PutI32(b, 62, 1234);
  fx::PutI32(b, 66, 5678);
  if (l.intAt70)
    fx::PutI32(b, 70, 5);
  else
    fx::PutF32(b, 70, 5.0f);
  if (l.floatAt74) fx::PutF32(b, l.floatAt74, 2.5f);
  fx::PutText(b, l.dataNumber, "0123456789");
  // A sub-mode of 0 leaves the connection kind at 61 unchanged; only sub-mode 1 with kind 0 is
  // rewritten.
  b[l.subMode] = 0;
  if (l.markChanges) {
    b[l.markChanges] = 1;
    fx::PutI32(b, l.markChanges + 2, 1000000);
  }
  for (int k = 0; k < l.channels; ++k) {
    const std::size_t c = l.channelRecords + 90 * static_cast<std::size_t>(k);
    for (std::size_t i = 0; i < 90; ++i) b[c + i] = ChannelByte(k, i);
    b[c + 10] = 5;  // a kind whose mode block stays valid
    // The values at c+10, c+62 and c+71 are the ones the check loop expects in place of
    // ChannelByte.
    fx::PutI32(b, c + 62, 1);
    b[c + 71] = 0;
    if (l.channelTypes) {
      const std::size_t t = l.channelTypes + 32 * static_cast<std::size_t>(k);
      fx::PutText(b, t, "Type " + std::to_string(k));
      fx::PutI16(b, t + 30, 16);
    }
    if (l.channelTexts) {
      const std::size_t x = l.channelTexts + 41 * static_cast<std::size_t>(k);
      fx::PutText(b, x, "Channel " + std::to_string(k));
      b[x + 40] = 'X';
    }
  }
  if (l.code == 300) {  // the current layout spaces the arrays 16 bytes apart
    std::memset(&b[252], 7, 10);
    for (std::size_t at : {268u, 284u, 300u}) std::memset(&b[at], 9, 10);
  } else if (l.channelBytes252) {
    std::memset(&b[l.channelBytes252], 7, 10);
    // From version 210 on, the next three 10-byte arrays are filled as well; before that only the
    // first one is.
    if (l.code >= 210) std::memset(&b[l.channelBytes252 + 10], 9, 30);
  }
  if (l.serialNumber) fx::PutText(b, l.serialNumber, "SN" + std::to_string(l.code));
  if (l.secondNumber) fx::PutText(b, l.secondNumber, "0987");
  if (l.int5856) {
    fx::PutI32(b, l.int5856, 111);
    fx::PutI32(b, l.int5856 + 4, 222);
  }
  return b;
}

class ConvertEveryVersion : public ::testing::TestWithParam<OldLayout> {
 protected:
  // A fixed clock makes the default time predictable; the test expects 1700006400 at 112 when the
  // source has no time.
  platform::clock::ScopedClock clock{std::make_unique<platform::clock::ManualClock>(1700000000)};
};

TEST_P(ConvertEveryVersion, FieldsLandInTheCurrentLayoutAndMissingOnesTakeDefaults) {
  const OldLayout& l = GetParam();
  const StoreEnvironment env = TestEnvironment();
  LocationRecord fresh;
  InitLocationRecord(fresh, env);
  // These default bytes are the expected values for every field the source version does not carry.
  const std::vector<std::uint8_t> d(fresh.bytes.begin(), fresh.bytes.end());

  LocationRecord out;
  ConvertLocationRecord(BuildOld(l), l.code, out, env);
  const std::vector<std::uint8_t> b(out.bytes.begin(), out.bytes.end());
  auto text = [&](std::size_t at) { return std::string(reinterpret_cast<const char*>(&b[at])); };

  EXPECT_EQ(b[0], 12);
  EXPECT_EQ(text(1), "0001002");
  EXPECT_EQ(text(9), "Old site");
  EXPECT_EQ(b[60], 3);
  EXPECT_EQ(b[61], 5);
  EXPECT_EQ(fx::I32At(b, 62), 1234);
  EXPECT_EQ(fx::I32At(b, 66), 5678);
  // The value at 70 is always a float in the output; the int 5 from older versions becomes 5.0f.
  EXPECT_EQ(fx::F32At(b, 70), 5.0f);
  EXPECT_EQ(fx::F32At(b, 74), l.floatAt74 ? 2.5f : 1.0f);
  EXPECT_EQ(text(78), "0123456789");
  EXPECT_EQ(b[109], 0);
  EXPECT_EQ(b[110], l.markChanges ? 1 : 0);
  EXPECT_EQ(fx::I32At(b, 112), l.markChanges ? 1000000 : 1700006400);

  // The current layout has 16 channel records of 90 bytes from 348 and 16 type records of 32 bytes
  // from 1788.
  for (int k = 0; k < 16; ++k) {
    const auto ku = static_cast<std::size_t>(k);
    const std::size_t c = 348 + 90 * ku;
    const std::size_t t = 1788 + 32 * ku;
    if (k < l.channels) {
      for (std::size_t i = 0; i < 90; ++i) {
        std::uint8_t want = ChannelByte(k, i);
        if (i == 10) want = 5;
        // The int32 1 written at 62 reads as byte 1 followed by three zero bytes.
        if (i >= 62 && i < 66) want = i == 62 ? 1 : 0;
        if (i == 71) want = 0;
        ASSERT_EQ(b[c + i], want) << "channel " << k << " byte " << i;
      }
    } else {
      // Channels the source lacked keep their default bytes, except the four bytes at 62, which
      // are zeroed for channel 10 and up, or channel 7 and up for version 100.
      const bool zeroMode = k >= 10 || (l.code == 100 && k >= 7);
      for (std::size_t i = 0; i < 90; ++i) {
        const std::uint8_t want = (zeroMode && i >= 62 && i < 66) ? 0 : d[c + i];
        ASSERT_EQ(b[c + i], want) << "channel " << k << " byte " << i;
      }
    }
    if (l.channelTypes && k < l.channels) {
      EXPECT_EQ(text(t), "Type " + std::to_string(k));
      EXPECT_EQ(fx::I16At(b, t + 30), 16);
    } else {
      // Type texts the source lacks become "Flow" for channel 0 and "Level" for the others. Their
      // unit kind is 1 for channel 0 and 2 otherwise.
      EXPECT_EQ(text(t), k == 0 ? "Flow" : "Level");
      // Version 100 records get the unit kind their transducer kind implies.
      EXPECT_EQ(fx::I16At(b, t + 30), (l.code == 100 && k < 7) ? 2 : (k == 0 ? 1 : 2));
    }
    if (l.channelTexts && k < l.channels)
      EXPECT_EQ(text(10340 + 41 * ku), "Channel " + std::to_string(k));
    else
      EXPECT_EQ(text(10340 + 41 * ku), "");
    // The last byte of each 41-byte text is always zero in the output, even though BuildOld wrote
    // 'X' there.
    EXPECT_EQ(b[10340 + 41 * ku + 40], 0);
    // The four arrays start at 252, 268, 284 and 300, 16 bytes apart. Older layouts carry only
    // entries 0 to 9, which are checked here; entries 10 to 15 exist only in the current layout.
    if (k < 10) {
      EXPECT_EQ(b[252 + ku], l.channelBytes252 ? 7 : 0);
      EXPECT_EQ(b[268 + ku], l.code >= 210 ? 9 : 1);
      EXPECT_EQ(b[284 + ku], l.code >= 210 ? 9 : 1);
      EXPECT_EQ(b[300 + ku], l.code >= 210 ? 9 : 1);
    } else {
      EXPECT_EQ(b[268 + ku], 0);
      EXPECT_EQ(b[300 + ku], l.code == 300 ? 0 : 1);  // version 300 carries its own
    }
  }
  EXPECT_EQ(text(5564), l.serialNumber ? "SN" + std::to_string(l.code) : "");
  EXPECT_EQ(text(316), l.secondNumber ? "0987" : "");
  EXPECT_EQ(fx::I32At(b, 5856), l.int5856 ? 111 : 0);
  EXPECT_EQ(fx::I32At(b, 5860), l.int5856 ? 222 : 0);
  // Versions before 220 get "SETTINGS-TEXT" at 5584; from 220 on it stays empty.
  EXPECT_EQ(text(5584), l.code >= 220 ? "" : "SETTINGS-TEXT");
  // Beyond the older layouts: the default location.
  EXPECT_TRUE(std::equal(b.begin() + 10996, b.end(), d.begin() + 10996));
}

INSTANTIATE_TEST_SUITE_P(Versions, ConvertEveryVersion, ::testing::ValuesIn(kLayouts),
                         [](const auto& param) { return std::to_string(param.param.code); });

struct UnitKindCase {
  std::uint8_t kind;
  std::int16_t unitKind;
};

class Version100UnitKind : public ::testing::TestWithParam<UnitKindCase> {};

TEST_P(Version100UnitKind, FollowsTheTransducerKind) {
  std::vector<std::uint8_t> src(844, 0);
  // This is the kind byte of channel 2 in the version-100 layout, whose channels start at 214.
  // 1818 + 64 is that channel's unit kind in its current type record. Kinds 2, 3 and 4 give 1;
  // kinds 0, 1 and 6 give 2.
  src[214 + 90 * 2 + 10] = GetParam().kind;
  LocationRecord out;
  ConvertLocationRecord(src, 100, out, TestEnvironment());
  const std::vector<std::uint8_t> b(out.bytes.begin(), out.bytes.end());
  EXPECT_EQ(fx::I16At(b, 1818 + 32 * 2), GetParam().unitKind);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Version100UnitKind,
                         ::testing::Values(UnitKindCase{3, 1}, UnitKindCase{2, 1}, UnitKindCase{4, 1},
                                           UnitKindCase{1, 2}, UnitKindCase{0, 2}, UnitKindCase{6, 2}),
                         [](const auto& i) { return test_names::Join("kind", i.param.kind); });

struct MethodCase {
  std::int32_t code;
  std::uint8_t kind, subMode, expectKind;
};

class ConnectionKindOf230 : public ::testing::TestWithParam<MethodCase> {};

// For versions 230, 220 and 100, kind 0 with sub-mode 1 becomes kind 2, while sub-mode 2 or kind 3
// leave it alone. The sub-mode byte at 109 always comes out 0.
TEST_P(ConnectionKindOf230, SubModeOneOfKindZeroBecomesKindTwo) {
  const auto& p = GetParam();
  const OldLayout* l = nullptr;
  // The layout is found by its code; every code in the cases below is in kLayouts.
  for (const auto& x : kLayouts)
    if (x.code == p.code) l = &x;
  std::vector<std::uint8_t> src(l->size, 0);
  src[61] = p.kind;
  src[l->subMode] = p.subMode;
  LocationRecord out;
  ConvertLocationRecord(src, p.code, out, TestEnvironment());
  EXPECT_EQ(out.bytes[61], p.expectKind);
  EXPECT_EQ(out.bytes[109], 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectionKindOf230,
                         ::testing::Values(MethodCase{230, 0, 1, 2}, MethodCase{230, 0, 2, 0},
                                           MethodCase{230, 3, 1, 3}, MethodCase{100, 0, 1, 2},
                                           MethodCase{220, 0, 1, 2}),
                         [](const auto& i) {
                           return test_names::Join("version", i.param.code, "kind", i.param.kind, "submode",
                                                   i.param.subMode);
                         });

TEST(ConvertLocation, Version220ValueAt70BecomesFloat) {
  std::vector<std::uint8_t> src(3180, 0);
  fx::PutI32(src, 70, 5);
  LocationRecord out;
  ConvertLocationRecord(src, 220, out, TestEnvironment());
  const std::vector<std::uint8_t> b(out.bytes.begin(), out.bytes.end());
  EXPECT_EQ(fx::F32At(b, 70), 5.0f);
}

// Channels 0 to 2 get kinds 2, 3 and 4. Byte 16 survives only for the kind-2 channel and is
// cleared for kinds 3 and 4.
TEST(ConvertLocation, Version220PressureKindsLoseByte16) {
  std::vector<std::uint8_t> src(3180, 0);
  for (std::size_t k = 0; k < 3; ++k) {
    src[240 + 90 * k + 10] = static_cast<std::uint8_t>(2 + k);  // kinds 2, 3, 4
    src[240 + 90 * k + 16] = 0x77;
  }
  LocationRecord out;
  ConvertLocationRecord(src, 220, out, TestEnvironment());
  EXPECT_EQ(out.bytes[348 + 16], 0x77);
  EXPECT_EQ(out.bytes[348 + 90 + 16], 0);
  EXPECT_EQ(out.bytes[348 + 180 + 16], 0);
}

TEST(ConvertLocation, Version250TenthChannelTextMoves) {
  std::vector<std::uint8_t> src(6946, 0);
  // Version 250 keeps its texts at 6536, and 369 is 9 × 41, the tenth text. It must reappear at
  // the same slot from 10340, and the eleventh slot stays empty.
  fx::PutText(src, 6536 + 369, "Tenth");
  LocationRecord out;
  ConvertLocationRecord(src, 250, out, TestEnvironment());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out.bytes[10340 + 369])), "Tenth");
  EXPECT_EQ(out.bytes[10340 + 410], 0);
}

TEST(ConvertLocation, Version300KeepsItsBytesAndTakesTheRestFromTheDefaultFile) {
  std::vector<std::uint8_t> src(10996);
  // The i*31+7 pattern makes any shift in the copy show. The next lines make the first channel
  // record and every text terminator already look converted, so a byte-for-byte equal copy is the
  // expected result.
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i * 31 + 7);
  src[348 + 10] = 5;  // first channel record already normal
  fx::PutI32(src, 348 + 62, 1);
  src[348 + 71] = 0;
  for (std::size_t k = 0; k < 16; ++k) src[10340 + 41 * k + 40] = 0;
  StoreEnvironment env = TestEnvironment();
  std::string pathSeen;
  env.settingsFolder = "/settings";
  // The bytes past the source length come through this reader, which is called with the settings
  // folder joined to "defloctn.cfg". Here it fills them with 0x42, leaving the last 20 bytes
  // untouched.
  env.readDefaultLocation = [&](const std::string& path, std::span<std::uint8_t> record,
                                std::span<std::uint8_t>) {
    pathSeen = path;
    std::memset(record.data() + 10996, 0x42, record.size() - 10996 - 20);
  };
  LocationRecord out;
  ConvertLocationRecord(src, 300, out, env);
  EXPECT_EQ(pathSeen, "/settings/defloctn.cfg");
  EXPECT_TRUE(std::equal(src.begin(), src.end(), out.bytes.begin()));
  EXPECT_EQ(out.bytes[10996], 0x42);
  EXPECT_EQ(out.bytes[12400], 0x42);
}

TEST(ConvertLocation, UnknownVersionGivesDefaultLocationAndCurrentLeavesRecord) {
  const StoreEnvironment env = TestEnvironment();
  LocationRecord fresh;
  InitLocationRecord(fresh, env);
  LocationRecord out;
  out.bytes.fill(0x11);
  // Code 275 is not a known version, so the output becomes the default location.
  ConvertLocationRecord(std::vector<std::uint8_t>(12476, 0x33), 275, out, env);
  EXPECT_EQ(out.bytes, fresh.bytes);
  out.bytes.fill(0x11);
  // Code 310 is the current version, so the converter leaves the output untouched and the 0x11
  // fill remains.
  ConvertLocationRecord(std::vector<std::uint8_t>(12476, 0x33), 310, out, env);
  EXPECT_EQ(out.bytes[0], 0x11);
}

// The whole road: a store of each older version, built byte by byte, read
// through the location table by key and by iteration.
class OldStoreThroughTable : public ::testing::TestWithParam<OldLayout> {
 protected:
  // Both version globals are set by opening a store, so they are cleared before and after each
  // case to keep cases independent.
  void SetUp() override { LastStoreVersion = CurrentStoreVersion = 0; }
  void TearDown() override { LastStoreVersion = CurrentStoreVersion = 0; }
  platform::clock::ScopedClock clock{std::make_unique<platform::clock::ManualClock>(1700000000)};
};

TEST_P(OldStoreThroughTable, ReadAndIterationConvertLikeTheConverter) {
  const OldLayout& l = GetParam();
  const StoreEnvironment env = TestEnvironment();
  TempFolder dir;
  const auto old = BuildOld(l);
  // The store holds one record under key "0001002", and its header carries the old version number.
  fx::Write({dir.path(), "loggerdb", l.version, 0, 0, {{"0001002", "Old site", old}}});
  LocationRecord expect;
  ConvertLocationRecord(old, l.code, expect, env);

  CLocationTable table(env);
  table.Open(dir.path(), false);
  LocationRecord byKey;
  // The expected results are: Read gives 0, ReadFirst gives 1, and ReadNext gives 255 because only
  // one record exists. LastStoreVersion reports the source version and CurrentStoreVersion reports
  // 310.
  ASSERT_EQ(table.Read("0001002", byKey), 0);
  EXPECT_EQ(LastStoreVersion, l.code);
  EXPECT_EQ(CurrentStoreVersion, 310);
  EXPECT_EQ(byKey.bytes, expect.bytes);
  LocationRecord listed;
  ASSERT_EQ(table.ReadFirst(listed), 1);
  EXPECT_EQ(listed.bytes, expect.bytes);
  EXPECT_EQ(table.ReadNext(listed), 255);
  // An older store takes no writes; it is converted by the data-folder transfer.
  EXPECT_EQ(table.Write(expect, "0001003", "New", 1), 255);
  table.Close();
}

INSTANTIATE_TEST_SUITE_P(Versions, OldStoreThroughTable, ::testing::ValuesIn(kLayouts),
                         [](const auto& param) { return std::to_string(param.param.code); });

}  // namespace
