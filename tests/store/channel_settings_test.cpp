/*
 * Checks CChannelSettings, which holds a 90-byte channel record both as current and as saved,
 * together with a 296-byte transducer block and a 32-byte type entry that are copied from the
 * given pointers or left zero when these are null. SetSensorType changes the current record to
 * another kind by applying that kind's defaults while keeping the calibration, and returning to
 * the saved kind brings the saved bytes back. SetChannelRecord replaces both current and saved
 * record.
 */
#include "store/channel_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "store/store_fixture.h"

namespace fx = store_fixture;

namespace {

// A record of the kind with every byte filled, a calibration of its own and
// a valid mode block, so normalisation leaves it as it is.
std::vector<std::uint8_t> Record(std::uint8_t kind) {
  // Every untouched byte is 0x33, so any byte a default or normalisation changes shows up in the
  // comparisons.
  std::vector<std::uint8_t> r(90, 0x33);
  r[10] = kind;
  fx::PutF32(r, 2, 2.5f);
  fx::PutF32(r, 6, -0.5f);
  if (kind == 3 || kind == 4) {
    fx::PutI32(r, 58, 1);
    r[62] = 1;
    r[67] = 2;
  } else {
    fx::PutI32(r, 62, 1);
    r[71] = 3;
  }
  return r;
}

// Copies a record into a vector so it can be compared with the buffers built by Record.
std::vector<std::uint8_t> Bytes(const CChannelSettings::Record& r) {
  return {r.begin(), r.end()};
}

TEST(ChannelSettings, SetSensorType_TwoToThreeAndBackRestoresTheRecordExactly) {
  auto given = Record(2);
  CChannelSettings settings(ChannelRecordSpan(given.data(), 90), nullptr, nullptr);
  // Switching to kind 3 sets the float at byte 12 to 1600, as the image tests also show for level
  // channels.
  settings.SetSensorType(3);
  EXPECT_EQ(settings.current()[10], 3);
  EXPECT_EQ(fx::F32At(Bytes(settings.current()), 12), 1600.0f);
  // Kind 2 is the saved kind, so switching back restores every byte instead of applying defaults
  // again.
  settings.SetSensorType(2);
  EXPECT_EQ(Bytes(settings.current()), given);
  EXPECT_EQ(Bytes(settings.saved()), given);
}

TEST(ChannelSettings, SetSensorType_NewKindTakesItsDefaultsAndKeepsTheCalibration) {
  auto given = Record(2);
  CChannelSettings settings(ChannelRecordSpan(given.data(), 90), nullptr, nullptr);
  settings.SetSensorType(1);
  auto expected = given;
  // The expected record is the given one with kind 1's defaults applied to a copy; the comparison
  // requires SetSensorType to produce exactly that.
  SetTransducerDefaults(ChannelRecordSpan(expected.data(), 90), 1);
  EXPECT_EQ(Bytes(settings.current()), expected);
  EXPECT_EQ(fx::F32At(Bytes(settings.current()), 2), 2.5f);
  EXPECT_EQ(fx::F32At(Bytes(settings.current()), 6), -0.5f);
  settings.SetSensorType(1);  // the same kind changes nothing
  EXPECT_EQ(Bytes(settings.current()), expected);
  EXPECT_EQ(Bytes(settings.saved()), given);
}

TEST(ChannelSettings, Construction_NormalisesTheGivenRecordAndCopiesOrZeros) {
  auto given = Record(1);  // mode 80 is not 1: normalised
  std::array<std::uint8_t, 296> transducer;
  transducer.fill(0x44);
  std::array<std::uint8_t, 32> entry;
  entry.fill(0x55);
  CChannelSettings settings(ChannelRecordSpan(given.data(), 90), transducer.data(), entry.data());
  // The constructor rewrote the caller's buffer: bytes 80 to 83 now hold 1.
  EXPECT_EQ(fx::I32At(given, 80), 1);  // in place
  EXPECT_EQ(Bytes(settings.current()), given);
  EXPECT_EQ(Bytes(settings.saved()), given);
  EXPECT_EQ(settings.transducer(), transducer);
  EXPECT_EQ(settings.typeEntry(), entry);

  CChannelSettings bare(ChannelRecordSpan(given.data(), 90), nullptr, nullptr);
  // Null pointers give all-zero transducer and type entry arrays.
  EXPECT_EQ(bare.transducer(), (std::array<std::uint8_t, 296>{}));
  EXPECT_EQ(bare.typeEntry(), (std::array<std::uint8_t, 32>{}));
}

TEST(ChannelSettings, SetChannelRecord_MakesItCurrentAndSaved) {
  auto first = Record(2);
  CChannelSettings settings(ChannelRecordSpan(first.data(), 90), nullptr, nullptr);
  auto second = Record(4);
  // After this the saved record is the second one, so leaving kind 4 and returning restores the
  // second record, not the first.
  settings.SetChannelRecord(ChannelRecordSpan(second.data(), 90));
  EXPECT_EQ(Bytes(settings.saved()), second);
  settings.SetSensorType(2);
  settings.SetSensorType(4);
  EXPECT_EQ(Bytes(settings.current()), second);
}

}  // namespace
