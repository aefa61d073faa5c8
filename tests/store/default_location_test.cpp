/*
 * Checks that CSystemSettings::GetDefaultLocation fills a location record and a comms image from
 * "defloctn.cfg" in its settings folder, and falls back to defaults when the file is absent or its
 * sum does not match. The file is a container of two records under the same tag: index 0 carries
 * the location bytes and index 1 the comms image. The fixture points the settings folder at a
 * fresh temporary folder, so each test starts with no file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/system_settings.h"
#include "common/common_test_util.h"
#include "common/container_bytes.h"
#include "store/location_record.h"
#include "store/store_settings.h"

namespace cb = container_bytes;

namespace {

// Both records in the file use this tag and are told apart by their index, 0 for the location and
// 1 for the comms image.
constexpr int kDefaultLocationTag = 'p';

class DefaultLocationTest : public ::testing::Test {
 protected:
  DefaultLocationTest() { settings_.SetSettingsFolder(dir_.path()); }
  common_test::TempFolder dir_;
  CSystemSettings settings_;
};

TEST_F(DefaultLocationTest, FileInTheSettingsFolderFillsTheObjectsRecordAndCommsImage) {
  // Different fill bytes for the two payloads make a swap between the record and the image show up
  // in the comparisons.
  cb::Bytes location(kLocationRecordSize, 0x21), comms(kCommsSettingsImageSize, 0x43);
  // Byte 0 gets its own value so the first byte is checked apart from the fill; the second test
  // shows it holds the logger type.
  location[0] = 49;
  // The declared length is the payload size plus 4.
  cb::Bytes records = cb::RawRecord(kDefaultLocationTag, 0, kLocationRecordSize + 4, location);
  const cb::Bytes second = cb::RawRecord(kDefaultLocationTag, 1, kCommsSettingsImageSize + 4, comms);
  records.insert(records.end(), second.begin(), second.end());
  cb::PutFile(dir_.Path("defloctn.cfg"), cb::Container(records));

  LocationRecord* record = nullptr;
  std::uint8_t* image = nullptr;
  settings_.GetDefaultLocation(&record, &image);
  ASSERT_NE(record, nullptr);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(cb::Bytes(record->bytes.begin(), record->bytes.end()), location);
  EXPECT_EQ(cb::Bytes(image, image + kCommsSettingsImageSize), comms);

  // A second call hands out the same buffers.
  LocationRecord* again = nullptr;
  // The image pointer may be null when only the record is wanted.
  settings_.GetDefaultLocation(&again, nullptr);
  // Equal pointers show the settings object keeps its buffers between calls.
  EXPECT_EQ(again, record);
}

TEST_F(DefaultLocationTest, MissingOrDamagedFileGivesTheDefaultsOfThisSettingsObject) {
  // No file exists yet, so the default record takes its logger type from this settings byte.
  settings_.Bytes()[settings_pos::kCurrentLoggerType] = 57;
  LocationRecord* record = nullptr;
  std::uint8_t* image = nullptr;
  settings_.GetDefaultLocation(&record, &image);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->bytes[0], 57);  // the new location's logger type
  EXPECT_EQ(cb::Bytes(image, image + kCommsSettingsImageSize), cb::Bytes(kCommsSettingsImageSize, 0));

  cb::Bytes file = cb::Container(
      cb::RawRecord(kDefaultLocationTag, 0, kLocationRecordSize + 4, cb::Bytes(kLocationRecordSize, 0x21)));
  // Flipping one bit inside the container makes the file fail its check, so the defaults are used
  // again.
  file[100] ^= 1;  // the sum no longer matches
  cb::PutFile(dir_.Path("defloctn.cfg"), file);
  settings_.GetDefaultLocation(&record, &image);
  LocationRecord fresh;
  // Defaults come from InitLocationRecord with an environment built from the same settings object.
  InitLocationRecord(fresh, StoreEnvironmentFrom(settings_));
  EXPECT_EQ(record->bytes, fresh.bytes);
}

}  // namespace
