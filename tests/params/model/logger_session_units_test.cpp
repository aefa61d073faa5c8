#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "comms/logger_comms.h"
#include "decoded_download.h"
#include "params/model/logger_session.h"
#include "params/model/parameter_files.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/text.h"
#include "session_store_fixture.h"
#include "store/channel_record.h"
#include "store/channel_settings_set.h"

// The session's channel values: unit records that follow the channels'
// unit kinds, transducer scaling of raw values, and the logger's totaliser
// calibration copied into the channel records.

namespace dd = decoded_download;
using Bytes = std::vector<std::uint8_t>;

namespace {

void PutF(std::uint8_t* at, float v) {
  std::memcpy(at, &v, 4);
}
float GetF(const std::uint8_t* at) {
  float v;
  std::memcpy(&v, at, 4);
  return v;
}

class SessionUnits : public SessionStoreFixture {
 protected:
  SessionUnits() {
    text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kSiteFolder),
                   settings_pos::kSiteFolderSize, data_.path());
    EXPECT_TRUE(platform::files::WriteFileAtomic(data_.Path("units.ltr"), "m 1 1\nl/s 3,6 2 1\n"));
    EXPECT_TRUE(platform::files::WriteFileAtomic(data_.Path("units.usg"), "US_gal/s 0.2642 2\n"));
  }

  // A type-1 block: channel 0 a pulse input (bit 6 of byte 71 clear) with
  // the factor 20 / 10, channel 1 a plain input.
  void PlaceType1(CLoggerSession& s) {
    std::uint8_t* a = s.BlockArea();
    std::memset(a, 0, kBlockAreaSize);
    a[2] = a[3] = 1;
    bytes::PutU16(a + 16, 20);
    bytes::PutU16(a + 18, 10);
    bytes::PutU16(a + 20, 1);
    bytes::PutU16(a + 22, 1);
    a[71] = 0x80;
  }
};

TEST_F(SessionUnits, UnitRecordsFollowTheChannelsUnitKinds) {
  CLoggerSession s;  // made with these settings
  EXPECT_EQ(s.GetUnitFilePath(), data_.Path("units.ltr"));
  EXPECT_EQ(text::FieldText(s.GetUnitRecord(0)->name), "");
  PlaceType1(s);
  s.SetType(1, 1, 0);
  // Pulse channels count flow (unit kind 2), the others pressure (1).
  EXPECT_EQ(text::FieldText(s.GetUnitRecord(0)->name), "l/s");
  EXPECT_EQ(text::FieldText(s.GetUnitRecord(1)->name), "m");
  EXPECT_EQ(text::FieldText(s.GetUnitRecord(2)->name), "");
  const float scale = s.GetUnitRecord(0)->scale;
  const float offset = s.GetUnitRecord(0)->offset;
  EXPECT_FLOAT_EQ(scale, 3.6f);
  EXPECT_FLOAT_EQ(offset, 1.0f);

  // A changed unit kind is taken at the next SetType, valid or not.
  bytes::PutU16(s.GetChannelSettings().typeEntries[1] + channel_type_entry::kUnitKind, 2);
  s.SetType(1, 0, 0);
  EXPECT_EQ(text::FieldText(s.GetUnitRecord(1)->name), "l/s");

  // The host's volume unit picks the file when the session is made.
  settings_.Bytes()[settings_pos::kUnitsOption] = 1;
  CLoggerSession us;
  EXPECT_EQ(us.GetUnitFilePath(), data_.Path("units.usg"));
  PlaceType1(us);
  us.SetType(1, 1, 0);
  EXPECT_EQ(text::FieldText(us.GetUnitRecord(0)->name), "US gal/s");
}

TEST_F(SessionUnits, RawValuesAndValuesInUnits) {
  CLoggerSession s;
  PlaceType1(s);
  // Not valid: raw values pass unchanged.
  s.SetType(1, 0, 0);
  EXPECT_DOUBLE_EQ(s.GetRawChannelValue(0, 10), 10.0);
  EXPECT_DOUBLE_EQ(s.GetChannelValueInUnits(0, 10), 10.0);

  s.SetType(1, 1, 0);
  // Kind 0, scale 1, calibration factor 2: 10 / 2.
  EXPECT_DOUBLE_EQ(s.GetRawChannelValue(0, 10), 5.0);
  EXPECT_NEAR(s.GetChannelValueInUnits(0, 10), 5.0 * 3.6 + 1.0, 1e-5);
  EXPECT_NEAR(s.ApplyUnitScaling(0, 2.0), 2.0 * 3.6 + 1.0, 1e-5);
  EXPECT_DOUBLE_EQ(s.ApplyUnitScaling(16, 2.0), 2.0);
  EXPECT_DOUBLE_EQ(s.GetRawChannelValue(-1, 2.0), 2.0);
}

class TotaliserCalibration : public SessionUnits {
 protected:
  // A four-channel 426+110 working image with the calibration words and
  // extension floats of each channel placed by hand.
  void PlaceWorking(CLoggerSession& s, bool totalisers) {
    std::uint8_t* a = s.GetWorkingImage().blockArea;
    std::memset(a, 0, kBlockAreaSize);
    const std::uint8_t sensors[4] = {0x01, 0x06, 0x05, 0x05};
    std::memcpy(a + 282, sensors, 4);
    a[426] = totalisers ? 1 : 0;
    a[535] = 0x08;  // channel 3 a level input of class 3
    const std::int16_t offsets[4] = {-3, 250, 0, 0};
    const std::uint16_t scales[4] = {25, 1500, 7, 9};
    for (int i = 0; i < 4; ++i) {
      bytes::PutU16(a + 104 + 2 * i, scales[i]);
      bytes::PutI16(a + 112 + 2 * i, offsets[i]);
      PutF(a + 503 + 4 * i, 10.0f + i);
      PutF(a + 519 + 4 * i, -1.0f - i);
    }
  }
  std::uint8_t* Record(CLoggerSession& s, int channel) {
    return s.GetChannelSettings().RecordStorage(channel);
  }
  void SetRecordKinds(CLoggerSession& s, std::uint8_t kind) {
    for (int i = 0; i < 4; ++i) {
      std::uint8_t* r = Record(s, i);
      std::memset(r, 0, 90);
      r[channel_record::kTransducerKind] = kind;
    }
  }
};

TEST_F(TotaliserCalibration, WithTotalisersEveryKindTakesTheFloats) {
  CLoggerSession s;
  PlaceWorking(s, true);
  SetRecordKinds(s, 6);
  s.ApplyAllTotaliserCalibrations(12);
  struct Want {
    std::uint8_t kind;
    std::size_t scaleAt;
    std::size_t offsetAt;
  };
  // Calibration kinds 1, 0, 2 and 3 from the sensor nibbles and level bit.
  const Want want[4] = {{0, 12, 16}, {2, 12, 16}, {3, 12, 68}, {2, 12, 16}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::uint8_t* r = Record(s, i);
    EXPECT_EQ(r[channel_record::kTransducerKind], want[i].kind);
    EXPECT_EQ(GetF(r + want[i].scaleAt), 10.0f + i);
    EXPECT_EQ(GetF(r + want[i].offsetAt), -1.0f - i);
  }
  EXPECT_EQ(Record(s, 2)[channel_record::kPressureZeroFlag], 1);
}

TEST_F(TotaliserCalibration, WithoutTotalisersTheWords) {
  CLoggerSession s;
  PlaceWorking(s, false);
  SetRecordKinds(s, 2);
  std::uint8_t* a = s.GetWorkingImage().blockArea;
  a[284] = 0x02;  // channel 2: class 0 too
  Record(s, 2)[channel_record::kTransducerKind] = 4;
  s.ApplyAllTotaliserCalibrations(65);
  // Kind 1: record kind 0 with the words in tenths.
  EXPECT_EQ(Record(s, 0)[channel_record::kTransducerKind], 0);
  EXPECT_FLOAT_EQ(GetF(Record(s, 0) + 12), 2.5f);
  EXPECT_FLOAT_EQ(GetF(Record(s, 0) + 16), -0.3f);
  // Kind 0 on a record of kind 2: thousandths.
  EXPECT_EQ(Record(s, 1)[channel_record::kTransducerKind], 2);
  EXPECT_FLOAT_EQ(GetF(Record(s, 1) + 12), 1.5f);
  EXPECT_FLOAT_EQ(GetF(Record(s, 1) + 16), 0.25f);
  // Kind 0 on a record of another kind: left alone.
  EXPECT_EQ(Record(s, 2)[channel_record::kTransducerKind], 4);
  EXPECT_EQ(GetF(Record(s, 2) + 12), 0.0f);

  // A zero scale word reads as 1.
  bytes::PutU16(a + 104, 0);
  s.ApplyTotaliserCalibration(65, 0);
  EXPECT_FLOAT_EQ(GetF(Record(s, 0) + 12), 1.0f);

  // Other types and channels change nothing.
  SetRecordKinds(s, 6);
  for (int type : {11, 56, 60, 63, 66, 81, 82})
    for (int channel = 0; channel < 4; ++channel) s.ApplyTotaliserCalibration(type, channel);
  s.ApplyTotaliserCalibration(12, 4);
  s.ApplyTotaliserCalibration(12, -1);
  s.ApplyAllTotaliserCalibrations(60);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Record(s, i)[channel_record::kTransducerKind], 6) << i;
}

TEST_F(TotaliserCalibration, SetTypeCopiesWhenAskedAndTheSettingsAgree) {
  struct Case {
    const char* name;
    int apply;
    std::uint8_t setting;
    bool copied;
  };
  const Case cases[] = {
      {"asked and set", 1, 1, true},
      {"not asked", 0, 1, false},
      {"not set in the settings", 1, 0, false},
  };
  for (const Case& c : cases) {
    settings_.Bytes()[settings_pos::kApplyTotaliserCalibration] = c.setting;
    CLoggerSession s;
    PlaceWorking(s, true);
    std::memcpy(s.BlockArea(), s.GetWorkingImage().blockArea, 536);
    s.SetType(12, 1, c.apply);
    const std::uint8_t* r = Record(s, 0);
    EXPECT_EQ(GetF(r + 12) == 10.0f && GetF(r + 16) == -1.0f, c.copied) << c.name;
  }
}

TEST_F(SessionUnits, SpareSettingsFromTheLastKnownFile) {
  ASSERT_TRUE(platform::files::CreateFolderPath(folder_ + "/R0001___/R0001002"));
  CommsSettingsImage saved;
  saved.SetDefaults();
  text::CopyText(reinterpret_cast<char*>(saved.bytes + 59), 29, "0800 123");
  ASSERT_TRUE(SaveLastKnownParameters(&saved, "0001002", 12, nullptr));
  CLoggerSession s;
  s.LoadSpareSettings("0001002", 12);
  ASSERT_NE(s.GetSpareSettings(), nullptr);
  EXPECT_EQ(text::FieldText(s.GetSpareSettings()->bytes + 59, 29), "0800 123");
  EXPECT_EQ(text::FieldText(s.GetCommsSettings().bytes + 59, 29), "");
  s.RestoreSpareSettings();
  EXPECT_EQ(text::FieldText(s.GetCommsSettings().bytes + 59, 29), "0800 123");
  // An id without a file: the defaults.
  s.LoadSpareSettings("0009009", 12);
  CommsSettingsImage defaults;
  defaults.SetDefaults();
  EXPECT_EQ(std::memcmp(s.GetSpareSettings()->bytes, defaults.bytes, sizeof defaults.bytes), 0);
}

TEST_F(SessionUnits, ApplyPage1_MeterUnitsIntoTheWorkingImage) {
  CLoggerSession s;
  s.SetType(12, 0, 0);
  std::uint8_t* a = s.GetWorkingImage().blockArea;
  a[54] = 0x10;    // the logger keeps its meter units
  s.ApplyPage1();  // no page: nothing
  EXPECT_EQ(a[412], 0);
  Bytes page(256, 0);
  page[252] = 5;
  page[253] = 6;
  page[254] = 7;
  page[255] = 8;
  dd::WriteFile(path_, dd::BlockRecords(page, true));
  ASSERT_EQ(s.ReadPage1(&comms_, path_.c_str()), 256);
  s.ApplyPage1();
  EXPECT_EQ(Bytes(a + 412, a + 416), Bytes({5, 6, 7, 8}));
}

}  // namespace
