/*
 * Checks how CChannelSettingsSet builds per-channel settings from a downloaded image block and
 * then overlays channels stored for a location. The fixture creates an empty record store in a
 * temporary folder and can write one location record under kKey. Location gives each stored
 * channel a marker byte, its own calibration, a "Stored" type entry and a 0x55 transducer slot.
 * Prepare binds the input classes and fills the set with a calibration and transducer bytes of its
 * own, so each test can see which parts a load replaced and which it kept.
 */
#include "store/channel_settings_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/page_test_support.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/record_store.h"
#include "store/store_environment.h"
#include "store/store_fixture.h"
#include "store/store_version.h"
#include "support/temp_folder.h"

namespace fx = store_fixture;

namespace {

// Offset of the channel kind byte inside a channel record; the image tests read the same byte as
// r[10].
constexpr std::size_t kKind = 10;
constexpr std::size_t kMarker = 44;  // a byte no default or normalisation touches
// Written at kMarker in every stored channel, so Took can tell whether a channel's record came
// from the location.
constexpr std::uint8_t kStoredMark = 0x77;
// Stored whole, but handed to the loaders as the two parts "AB_1" and "XYZ".
constexpr char kKey[] = "AB_1XYZ";

class ChannelSettingsSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both version globals start and end each test at zero, so no test inherits another's version.
    LastStoreVersion = CurrentStoreVersion = 0;
    env_.dataFolder = dir_.path();
    SetStoreEnvironment(env_);
    CRecordStore store;
    store.Open(dir_.path(), "loggerdb", false, false);
    // The store must be created before any location table can be opened in it; a non-zero result
    // aborts the test.
    ASSERT_EQ(store.Create(4, 3), 0);
  }
  void TearDown() override {
    ClearStoreEnvironment();
    LastStoreVersion = CurrentStoreVersion = 0;
  }

  // A location whose channel k has the given kind, the marker, a calibration
  // of its own, a named type entry and a transducer slot full of 0x55.
  LocationRecord Location(const std::vector<std::uint8_t>& kinds) {
    LocationRecord r;
    InitLocationRecord(r, env_);
    LocationView view(r);
    view.SetKey(kKey);
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      std::uint8_t* channel = view.Channel(static_cast<int>(k)).data();
      channel[kKind] = kinds[k];
      channel[kMarker] = kStoredMark;
      // Calibration floats at bytes 2 and 6 differ from Prepare's 2.5 / 0.5, so the tests can see
      // which calibration survives a load.
      bytes::PutF32(channel + 2, 9.0f);
      bytes::PutF32(channel + 6, -9.0f);
      text::CopyText(reinterpret_cast<char*>(view.ChannelType(static_cast<int>(k)).data()), 30, "Stored");
      // The whole slot is 0x55, yet the taken-channel checks expect byte 80 to be 0, so a load
      // copies only some of these bytes.
      std::memset(view.TransducerSlot(static_cast<int>(k)).data(), 0x55, kTransducerBlockSize);
    }
    return r;
  }
  void Store(const LocationRecord& r) {
    CLocationTable table(env_);
    table.Open(dir_.path(), false);
    ASSERT_EQ(table.Write(r, kKey, "site", 1), 0);
  }

  // Every channel in use with the given classes and a calibration of 2.5 / 0.5.
  void Prepare(const std::vector<std::uint8_t>& classes) {
    // Binding the classes puts every channel in use, because each one gets a calibration and
    // transducer bytes below.
    set_.BindPointers(classes.data(), static_cast<int>(classes.size()));
    for (int k = 0; k < CChannelSettingsSet::kChannels; ++k) {
      bytes::PutF32(set_.records[k] + 2, 2.5f);
      bytes::PutF32(set_.records[k] + 6, 0.5f);
      // 0x11 differs from the stored 0x55, so an untaken channel shows the download's transducer
      // bytes.
      std::memset(set_.transducers[k], 0x11, CChannelSettingsSet::kTransducerSize);
    }
  }
  bool Took(int k) const { return set_.records[k][kMarker] == kStoredMark; }

  // Concatenates, channel by channel, the record, type entry, transducer bytes and input class, so
  // one comparison covers the whole state.
  std::vector<std::uint8_t> Snapshot() const {
    std::vector<std::uint8_t> out;
    for (int k = 0; k < CChannelSettingsSet::kChannels; ++k) {
      out.insert(out.end(), set_.records[k], set_.records[k] + CChannelSettingsSet::kRecordSize);
      out.insert(out.end(), set_.typeEntries[k], set_.typeEntries[k] + CChannelSettingsSet::kTypeEntrySize);
      out.insert(out.end(), set_.transducers[k], set_.transducers[k] + CChannelSettingsSet::kTransducerSize);
      out.push_back(set_.InputClass(k));
    }
    return out;
  }

  TempFolder dir_;
  StoreEnvironment env_;
  CChannelSettingsSet set_;
};

TEST_F(ChannelSettingsSetTest, LoadFromLocation_TakesStoredChannelsWhoseKindFitsTheClass) {
  struct Case {
    std::uint8_t inputClass, storedKind;
    bool taken;
  };
  // Each case is one channel with its class and stored kind; the pattern matches the full table
  // further down: class 1 takes kinds 0 and 1, class 2 only kind 3, classes 0 and 3 kinds 2 to 6,
  // and class 4 nothing.
  const Case cases[] = {
      {1, 0, true}, {1, 1, true}, {1, 3, false}, {2, 3, true}, {2, 2, false}, {0, 3, true},
      {3, 3, true}, {0, 6, true}, {0, 1, false}, {3, 2, true}, {4, 3, false}, {0, 7, false},
  };
  std::vector<std::uint8_t> classes, kinds;
  for (const Case& c : cases) {
    classes.push_back(c.inputClass);
    kinds.push_back(c.storedKind);
  }
  Store(Location(kinds));
  Prepare(classes);
  // With no record given, the location is looked up in the table by its two key parts.
  set_.LoadFromLocation("AB_1", "XYZ", nullptr);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const int ch = static_cast<int>(k);
    SCOPED_TRACE("class " + std::to_string(cases[k].inputClass) + " kind " +
                 std::to_string(cases[k].storedKind));
    EXPECT_EQ(Took(ch), cases[k].taken);
    // The stored type entry arrives only with a taken channel.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(set_.typeEntries[ch])) == "Stored", cases[k].taken);
    if (cases[k].taken) {
      EXPECT_EQ(set_.records[ch][kKind], cases[k].storedKind);
      // The stored transducer bytes only where the location keeps them.
      EXPECT_EQ(set_.transducers[ch][0], 0x55);
      EXPECT_EQ(set_.transducers[ch][79], 0x55);
      // Byte 80 reads 0 even though both the stored slot and Prepare filled it, so a taken channel
      // has no copy of it.
      EXPECT_EQ(set_.transducers[ch][80], 0);
      EXPECT_EQ(set_.transducers[ch][295], 0x55);
    } else {
      EXPECT_EQ(set_.transducers[ch][0], 0x11);
    }
    // The download's calibration stays, taken or not.
    EXPECT_EQ(bytes::F32(set_.records[ch] + 2), 2.5f);
    EXPECT_EQ(bytes::F32(set_.records[ch] + 6), 0.5f);
  }
}

TEST_F(ChannelSettingsSetTest, LoadFromLocation_GivenRecordNeedsNoTable) {
  // The record is handed in directly and never written to the table.
  const LocationRecord given = Location({3, 3});
  // Class 0 takes kind 3 and class 1 does not, matching the case table above.
  Prepare({0, 1});
  set_.LoadFromLocation(nullptr, nullptr, &given);
  EXPECT_TRUE(Took(0));
  EXPECT_FALSE(Took(1));
}

TEST_F(ChannelSettingsSetTest, LocationNotStored_ChangesNothing) {
  // Kind 2 fits class 0, so a successful lookup would change these channels; only a failed lookup
  // leaves the snapshot equal.
  Store(Location({2, 2, 2}));
  Prepare({0, 0, 0});
  const std::vector<std::uint8_t> before = Snapshot();
  // "XYQ" names no stored location; the two calls after it leave out one key part each.
  set_.LoadFromLocation("AB_1", "XYQ", nullptr);
  set_.LoadUsedFromLocation("AB_1", "XYQ");
  set_.LoadFromLocation(nullptr, "XYZ", nullptr);
  set_.LoadUsedFromLocation("AB_1", nullptr);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ChannelSettingsSetTest, LoadUsedFromLocation_TakesChannelsInUseAndTheirClasses) {
  Store(Location({3, 1, 0, 6}));
  std::vector<std::uint8_t> block(7924, 0);
  block[258] = 0x07;  // a 384-byte block recording channels 1-3
  // This first call runs before any classes are bound.
  set_.InitFromImage(10, 3, block, 0, {});
  const std::uint8_t classes[] = {2, 0, 0, 2};
  set_.BindPointers(classes, 4);
  // Running the image again after binding leaves channel 3 out of use, because the block records
  // only channels 1 to 3.
  set_.InitFromImage(10, 3, block, 0, {});  // channel 3 not in use again
  // Channel 0's calibration is set just before the load to show that the load keeps it.
  bytes::PutF32(set_.records[0] + 2, 2.5f);
  // Unlike LoadFromLocation, this takes the stored record for every channel in use and sets the
  // class from the stored kind: kind 3 gives class 0, kinds 1 and 0 give class 1.
  set_.LoadUsedFromLocation("AB_1", "XYZ");
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(Took(k)) << k;
  EXPECT_EQ(set_.InputClass(0), 0);  // kinds 2-6: class 0
  EXPECT_EQ(set_.InputClass(1), 1);
  EXPECT_EQ(set_.InputClass(2), 1);
  EXPECT_EQ(set_.InputClass(3), 2);  // not in use: untouched
  // A channel out of use has a null records entry, so its bytes are read through RecordStorage.
  EXPECT_NE(set_.RecordStorage(3)[kMarker], kStoredMark);
  EXPECT_EQ(bytes::F32(set_.records[0] + 2), 2.5f);
}

// Every class against every stored kind, 16 channels at a time.
TEST_F(ChannelSettingsSetTest, LoadFromLocation_ClassAgainstStoredKind) {
  // Rows: class 0-4; columns: stored kind 0-7.
  const char* const taken[] = {
      "00111110",
      "11000000",
      "00010000",
      "00111110",
      "00000000",
  };
  // Channel k stores kind k, so channel index and kind index coincide in the check below.
  Store(Location({0, 1, 2, 3, 4, 5, 6, 7}));
  for (std::uint8_t inputClass = 0; inputClass <= 4; ++inputClass) {
    SCOPED_TRACE("class " + std::to_string(inputClass));
    Prepare(std::vector<std::uint8_t>(16, inputClass));
    // Clearing the first 90 bytes also clears the marker, so Took is true only for a channel the
    // load replaced.
    for (int k = 0; k < CChannelSettingsSet::kChannels; ++k) std::memset(set_.records[k], 0, 90);
    set_.LoadFromLocation("AB_1", "XYZ", nullptr);
    for (int kind = 0; kind <= 7; ++kind) EXPECT_EQ(Took(kind), taken[inputClass][kind] == '1') << "kind " << kind;
  }
}

// The values one channel should have after InitFromImage; the float comments give each float's
// byte offset in the record.
struct ChannelExpect {
  bool inUse;
  std::uint8_t inputClass;
  std::uint8_t kind;
  float scale;        // float 12
  float calibration;  // float 2
  float offset;       // float 6
  // Read as a 16-bit word at byte 30 of the type entry.
  std::uint16_t unitKind;
  const char* name;
};

struct ImageCase {
  const char* name;
  int type;
  int count;
  // Pairs of a byte offset and the value written there in an otherwise zero 7924-byte block.
  std::vector<std::pair<std::size_t, std::uint8_t>> pokes;
  std::vector<ChannelExpect> channels;  // channels past these are not in use
};

TEST_F(ChannelSettingsSetTest, InitFromImage_ChannelsCarryTheBlocksClassesScalesAndDefaults) {
  // The type entry names come from words 60 and 61: in every case below, kind 0 channels are named
  // "Flow" with unit kind 2, and kinds 2 and 3 "Pressure" with unit kind 1.
  page_test::ScopedWords words;
  words.Set(60, "Pressure");
  words.Set(61, "Flow");
  // Type 8 and type 53 scales show the word at 36 divided by ten: 250 gives 25.0 and 0x2710
  // (10000) gives 1000.0.
  const ImageCase cases[] = {
      {"426+110: pulse, level, level-in-metres and a statistics channel",
       56,
       4,
       {{56, 0x80}, {58, 0x20}, {60, 0x80}, {282, 1}, {283, 5}, {284, 5}, {426, 1}, {535, 0x02},
        {72, 10}, {74, 4}, {76, 6}, {78, 3}, {80, 9}, {82, 0}},
       {{true, 1, 0, 1.0f, 2.5f, 0.0f, 2, "Flow"},
        {true, 3, 2, 0.1f, 2.0f, 0.0f, 1, "Pressure"},
        {true, 2, 3, 1600.0f, 9.0f, 0.0f, 1, "Pressure"},
        {false, 1, 0, 1.0f, 0.0f, 0.0f, 2, "Flow"}}},
      {"184: pulse and plain inputs with their offsets",
       3,
       7,
       {{22, 0x11}, {23, 0x01}, {40, 9}, {42, 3}, {44, 8}, {46, 2}, {68, 0xFC}, {69, 0xFF}, {70, 5}},
       {{true, 1, 0, 1.0f, 3.0f, -4.0f, 2, "Flow"}, {true, 0, 2, 0.1f, 4.0f, 5.0f, 1, "Pressure"}}},
      {"type 9: channel 1 is a level of reference 1600", 9, 1, {{34, 1}, {36, 1}},
       {{true, 0, 3, 1600.0f, 1.0f, 0.0f, 1, "Pressure"}}},
      {"type 8: pulse scale from the word at 36", 8, 1, {{36, 250}},
       {{true, 1, 0, 25.0f, 900.0f, 0.0f, 2, "Flow"}}},
      {"type 53: the same", 53, 1, {{36, 0x10}, {37, 0x27}, {20, 15}},
       {{true, 1, 0, 1000.0f, 900.0f, 0.0f, 2, "Flow"}}},
      {"type 49 'R': two channels", 49, 1, {{56, 'R'}, {88, 34}, {36, 20}, {20, 0x8A}},
       {{true, 1, 0, 2.0f, 10.0f, 0.0f, 2, "Flow"}, {true, 0, 2, 0.1f, 10.0f, 0.0f, 1, "Pressure"}}},
      {"type 49 otherwise: one", 49, 2, {{56, 'I'}, {36, 20}},
       {{true, 0, 2, 0.1f, 0.0f, 0.0f, 1, "Pressure"}}},
  };
  // One set_ serves every case, so each InitFromImage must leave channels past the case's list out
  // of use.
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> block(7924, 0);
    for (const auto& [at, v] : c.pokes) block[at] = v;
    set_.InitFromImage(c.type, c.count, block, 0, {});
    for (int k = 0; k < CChannelSettingsSet::kChannels; ++k) {
      SCOPED_TRACE("channel " + std::to_string(k + 1));
      if (k >= static_cast<int>(c.channels.size())) {
        EXPECT_EQ(set_.records[k], nullptr);
        continue;
      }
      const ChannelExpect& e = c.channels[static_cast<std::size_t>(k)];
      EXPECT_EQ(set_.records[k] != nullptr, e.inUse);
      // Read even for a channel out of use: the first case's fourth channel still has a record
      // with its class and defaults.
      const std::uint8_t* r = set_.RecordStorage(k);
      EXPECT_EQ(set_.InputClass(k), e.inputClass);
      EXPECT_EQ(r[0], 1);
      EXPECT_EQ(r[10], e.kind);
      EXPECT_FLOAT_EQ(bytes::F32(r + 12), e.scale);
      EXPECT_FLOAT_EQ(bytes::F32(r + 2), e.calibration);
      EXPECT_FLOAT_EQ(bytes::F32(r + 6), e.offset);
      EXPECT_EQ(bytes::U16(set_.typeEntries[k] + 30), e.unitKind);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(set_.typeEntries[k])), e.name);
      // A download alone leaves the transducer bytes zero.
      EXPECT_EQ(set_.transducers[k][0], 0);
    }
  }
}

TEST_F(ChannelSettingsSetTest, InitFromImage_ThenLoadFromLocationKeepsTheDownloadsCalibration) {
  Store(Location({2, 2}));
  std::vector<std::uint8_t> block(7924, 0);
  block[22] = block[23] = 1;  // two plain inputs
  // The same bytes as the type 3 case above, which yield calibrations of 3.0 and 4.0.
  block[40] = 9, block[42] = 3, block[44] = 8, block[46] = 2;
  set_.InitFromImage(3, 7, block, 0, {});
  // Both stored channels are kind 2, which fits the class-0 plain inputs, so they are taken while
  // the calibration from the image stays.
  set_.LoadFromLocation("AB_1", "XYZ", nullptr);
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(Took(k)) << k;
    EXPECT_EQ(set_.records[k][10], 2);
  }
  EXPECT_EQ(bytes::F32(set_.records[0] + 2), 3.0f);
  EXPECT_EQ(bytes::F32(set_.records[1] + 2), 4.0f);
}

}  // namespace
