/*
 * Tests how a store environment is derived from the system settings and how location records are
 * filled from it. Fields move from raw settings offsets into record offsets, channel type names
 * come from the word table, and a default location file can overwrite the record and the comms
 * image. A missing or damaged file leaves the defaults in place. An old record is converted with
 * the default file supplying its tail. CurrentStoreEnvironment prefers an installed environment
 * over the one derived from settings. Container forges the default file from its layout, so the
 * reader is tested against bytes it did not write.
 */
#include "store/store_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/system_settings.h"
#include "common/word_table.h"
#include "platform/text.h"
#include "store/location_conversion.h"
#include "store/location_record.h"
#include "store/store_fixture.h"
#include "support/temp_folder.h"
#include "wordfile/word_file_builder.h"

namespace fx = store_fixture;

namespace {

// A tagged-record container written from its layout: byte sum, the
// identification record, then the records.
std::vector<std::uint8_t> Container(
    const std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>>& records) {
  // Twelve-byte prefix: byte sum at 0, fixed bytes at 4 and 6, total size at 8; the identification
  // text follows.
  std::vector<std::uint8_t> f(12, 0);
  f[4] = 0x81;
  f[6] = 31;
  const std::string ident = "MARKAL FOR WINDOWS V1.0";
  f.insert(f.end(), ident.begin(), ident.end());
  for (const auto& [id, payload] : records) {
    // Each record is 'p', its id and a 16-bit length that counts this 4-byte record head plus the
    // payload.
    const auto length = static_cast<std::uint16_t>(payload.size() + 4);
    f.push_back('p');
    f.push_back(id);
    f.push_back(static_cast<std::uint8_t>(length));
    f.push_back(static_cast<std::uint8_t>(length >> 8));
    f.insert(f.end(), payload.begin(), payload.end());
  }
  // The size goes in before the sum because the sum covers byte 4 onward, which includes the size
  // but not the sum itself.
  fx::PutI32(f, 8, static_cast<std::int32_t>(f.size()));
  std::uint32_t sum = 0;
  for (std::size_t i = 4; i < f.size(); ++i) sum += f[i];
  fx::PutI32(f, 0, static_cast<std::int32_t>(sum));
  return f;
}

TEST(StoreSettings, EnvironmentTakesTheSettingsFields) {
  CSystemSettings settings;
  std::uint8_t* b = settings.Bytes();
  // Raw offsets into the settings image; the checks below find the same values at other offsets in
  // the record.
  std::memcpy(b + settings_pos::kDataFolder, "C:\\Data", 8);
  b[settings_pos::kUnitsOption] = 2;
  b[151] = 6;
  b[settings_pos::kCurrentLoggerType] = 49;
  std::memcpy(b + 15097, "TWENTY-BYTE-SETTING!", 20);
  b[25207] = 'Q';
  b[25208] = 'R';
  b[24320] = 6;
  settings.SetIdPartLengths(5, 2);
  settings.SetSettingsFolder("/etc/suite");
  const StoreEnvironment env = StoreEnvironmentFrom(settings);
  EXPECT_EQ(env.idPart1Length, 5);
  EXPECT_EQ(env.idPart2Length, 2);
  EXPECT_EQ(env.settingsFolder, "/etc/suite");
  // Units option 2, set above, comes out as a scale of 4.0.
  EXPECT_EQ(env.unitsScale, 4.0f);
  EXPECT_EQ(env.numberTailDigits, 6);
  EXPECT_EQ(env.zoneDbName, "zonedb");
  EXPECT_EQ(env.loggerDbName, "loggerdb");
  LocationRecord r;
  InitLocationRecord(r, env);
  EXPECT_EQ(r.bytes[0], 49);
  EXPECT_EQ(r.bytes[60], 6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r.bytes[5584]), 20), "TWENTY-BYTE-SETTING!");
  EXPECT_EQ(r.bytes[12322], 'Q');
  EXPECT_EQ(r.bytes[12323], 'R');
  // The logger-type table picks the baud index: type 73 over kind 7 only runs at index 8.
  r.bytes[0] = 73;
  r.bytes[60] = 9;
  r.bytes[61] = 7;
  CompleteLocationRecord(r, env);
  // Per the comment above, baud index 9 is not allowed for type 73 over kind 7, so
  // CompleteLocationRecord replaces it with 8.
  EXPECT_EQ(r.bytes[60], 8);
}

TEST(StoreSettings, ChannelTypeNamesOfNewLocationsComeFromTheWordTable) {
  TempFolder dir;
  std::vector<std::uint8_t> file;
  std::string error;
  // Word 60 becomes the name of the first channel type and word 61 the name of every other type.
  ASSERT_TRUE(wordfile::BuildWordFile({{60, "Pressure"}, {61, "Flow"}}, 0, 100, file, error)) << error;
  fx::WriteFile(dir / "gnrlword.eng", file);
  CWordTable words(dir.path().c_str());
  words.Load({{"gnrlword", 0, 100}});
  CSystemSettings settings;
  LocationRecord r;
  InitLocationRecord(r, StoreEnvironmentFrom(settings, &words));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r.bytes[1788])), "Pressure");
  // Names are 32-byte slots from 1788: slot 15 starts at 1788 + 480 = 2268.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r.bytes[1788 + 32 * 15])), "Flow");
}

TEST(StoreSettings, DefaultLocationFileFillsRecordAndCommsImage) {
  TempFolder dir;
  // Record id 0 replaces the whole location record and id 1 replaces the comms image; distinct
  // fill bytes show which went where.
  std::vector<std::uint8_t> location(12476, 0x21), comms(1876, 0x43);
  fx::WriteFile(dir / "defloctn.cfg", Container({{0, location}, {1, comms}}));
  StoreEnvironment env;
  env.settingsFolder = dir.path();
  env.readDefaultLocation = ReadDefaultLocationFile;
  LocationRecord r;
  std::array<std::uint8_t, 1876> image{};
  LoadDefaultLocation(r, image, env);
  EXPECT_EQ(std::vector<std::uint8_t>(r.bytes.begin(), r.bytes.end()), location);
  EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.end()), comms);
}

TEST(StoreSettings, DamagedOrMissingDefaultLocationFileLeavesTheDefaults) {
  TempFolder dir;
  StoreEnvironment env;
  env.settingsFolder = dir.path();
  env.readDefaultLocation = ReadDefaultLocationFile;
  LocationRecord expect;
  InitLocationRecord(expect, env);
  std::array<std::uint8_t, 1876> image{};
  LocationRecord r;
  // No file was written yet, so the record must equal what InitLocationRecord gives.
  LoadDefaultLocation(r, image, env);
  EXPECT_EQ(r.bytes, expect.bytes);
  auto file = Container({{0, std::vector<std::uint8_t>(12476, 0x21)}});
  // Changing one payload bit changes the byte sum, so the file is refused and the defaults stay.
  file[100] ^= 1;  // the sum no longer matches
  fx::WriteFile(dir / "defloctn.cfg", file);
  LoadDefaultLocation(r, image, env);
  EXPECT_EQ(r.bytes, expect.bytes);
}

TEST(StoreSettings, Version300RecordTakesItsTailFromTheDefaultFile) {
  TempFolder dir;
  std::vector<std::uint8_t> location(12476, 0);
  LocationRecord fresh;
  StoreEnvironment env;
  InitLocationRecord(fresh, env);
  // The default file starts from a fresh record so that only the tail fields set below differ.
  std::copy(fresh.bytes.begin(), fresh.bytes.end(), location.begin());
  fx::PutI32(location, 12404, 99);
  fx::PutText(location, 12418, "0712345678");
  fx::WriteFile(dir / "defloctn.cfg", Container({{0, location}}));
  env.settingsFolder = dir.path();
  env.readDefaultLocation = ReadDefaultLocationFile;
  std::vector<std::uint8_t> old(10996, 0);
  fx::PutText(old, 1, "0001002");
  LocationRecord out;
  // From version 300 the tail at 12404 and 12418 comes from the default file, while the key at
  // byte 1 comes from the old record.
  ConvertLocationRecord(old, 300, out, env);
  const std::vector<std::uint8_t> b(out.bytes.begin(), out.bytes.end());
  EXPECT_EQ(fx::I32At(b, 12404), 99);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[12418])), "0712345678");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[1])), "0001002");
}

TEST(StoreSettings, CurrentEnvironmentFollowsTheCallsSettingsUnlessOneIsInstalled) {
  CSystemSettings settings;
  settings.SetIdPartLengths(6, 1);
  SetSystemSettings(&settings);
  // With nothing installed, the environment follows the settings just set.
  EXPECT_EQ(CurrentStoreEnvironment().idPart1Length, 6);
  StoreEnvironment mine;
  mine.idPart1Length = 2;
  SetStoreEnvironment(mine);
  EXPECT_EQ(CurrentStoreEnvironment().idPart1Length, 2);
  ClearStoreEnvironment();
  SetSystemSettings(nullptr);
  // Once both are gone, the environment falls back to its built-in idPart1Length of 4.
  EXPECT_EQ(CurrentStoreEnvironment().idPart1Length, 4);
}

// A caller may pass the folder of one call beside the environment of
// another (a default argument): the folder must still read.
TEST(StoreEnvironment, FolderFromAnEarlierCall_StillReadsAfterTheNext) {
  CSystemSettings settings;
  // The folder is long enough that its text is kept on the heap, not inside the string object.
  const std::string folder = "/data/" + std::string(60, 'f');
  text::CopyText(reinterpret_cast<char*>(settings.Bytes() + settings_pos::kDataFolder),
                 settings_pos::kDataFolderSize, folder);
  SetSystemSettings(&settings);
  ClearStoreEnvironment();
  // This view outlives the call that produced it; the second call must not free or move the text
  // it points at.
  const std::string_view first = CurrentStoreEnvironment().dataFolder;
  const StoreEnvironment& again = CurrentStoreEnvironment();
  EXPECT_EQ(first, folder);
  EXPECT_EQ(again.dataFolder, folder);
  SetSystemSettings(nullptr);
}

}  // namespace
