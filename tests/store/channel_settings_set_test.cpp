#include "store/channel_settings_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

constexpr std::size_t kKind = 10;
constexpr std::size_t kMarker = 44;  // a byte no default or normalisation touches
constexpr std::uint8_t kStoredMark = 0x77;
constexpr char kKey[] = "AB_1XYZ";

class ChannelSettingsSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LastStoreVersion = CurrentStoreVersion = 0;
    env_.dataFolder = dir_.path();
    SetStoreEnvironment(env_);
    CRecordStore store;
    store.Open(dir_.path(), "loggerdb", false, false);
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
      bytes::PutF32(channel + 2, 9.0f);
      bytes::PutF32(channel + 6, -9.0f);
      text::CopyText(reinterpret_cast<char*>(view.ChannelType(static_cast<int>(k)).data()), 30, "Stored");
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
    set_.InitFromImage(1, CChannelSettingsSet::kChannels, nullptr, 0, nullptr);
    set_.BindPointers(classes.data(), static_cast<int>(classes.size()));
    for (int k = 0; k < CChannelSettingsSet::kChannels; ++k) {
      bytes::PutF32(set_.records[k] + 2, 2.5f);
      bytes::PutF32(set_.records[k] + 6, 0.5f);
      std::memset(set_.transducers[k], 0x11, CChannelSettingsSet::kTransducerSize);
    }
  }
  bool Took(int k) const { return set_.records[k][kMarker] == kStoredMark; }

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
  set_.LoadFromLocation("AB_1", "XYZ", nullptr);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const int ch = static_cast<int>(k);
    SCOPED_TRACE("class " + std::to_string(cases[k].inputClass) + " kind " +
                 std::to_string(cases[k].storedKind));
    EXPECT_EQ(Took(ch), cases[k].taken);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(set_.typeEntries[ch])) == "Stored", cases[k].taken);
    if (cases[k].taken) {
      EXPECT_EQ(set_.records[ch][kKind], cases[k].storedKind);
      // The stored transducer bytes only where the location keeps them.
      EXPECT_EQ(set_.transducers[ch][0], 0x55);
      EXPECT_EQ(set_.transducers[ch][79], 0x55);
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
  const LocationRecord given = Location({3, 3});
  Prepare({0, 1});
  set_.LoadFromLocation(nullptr, nullptr, &given);
  EXPECT_TRUE(Took(0));
  EXPECT_FALSE(Took(1));
}

TEST_F(ChannelSettingsSetTest, LocationNotStored_ChangesNothing) {
  Store(Location({2, 2, 2}));
  Prepare({0, 0, 0});
  const std::vector<std::uint8_t> before = Snapshot();
  set_.LoadFromLocation("AB_1", "XYQ", nullptr);
  set_.LoadUsedFromLocation("AB_1", "XYQ");
  set_.LoadFromLocation(nullptr, "XYZ", nullptr);
  set_.LoadUsedFromLocation("AB_1", nullptr);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ChannelSettingsSetTest, LoadUsedFromLocation_TakesChannelsInUseAndTheirClasses) {
  Store(Location({3, 1, 0, 6}));
  set_.InitFromImage(1, 3, nullptr, 0, nullptr);
  const std::uint8_t classes[] = {2, 0, 0, 2};
  set_.BindPointers(classes, 4);
  set_.InitFromImage(1, 3, nullptr, 0, nullptr);  // channel 3 not in use again
  bytes::PutF32(set_.records[0] + 2, 2.5f);
  set_.LoadUsedFromLocation("AB_1", "XYZ");
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(Took(k)) << k;
  EXPECT_EQ(set_.InputClass(0), 0);  // kinds 2-6: class 0
  EXPECT_EQ(set_.InputClass(1), 1);
  EXPECT_EQ(set_.InputClass(2), 1);
  EXPECT_EQ(set_.InputClass(3), 2);  // not in use: untouched
  EXPECT_NE(set_.RecordStorage(3)[kMarker], kStoredMark);
  EXPECT_EQ(bytes::F32(set_.records[0] + 2), 2.5f);
}

}  // namespace
