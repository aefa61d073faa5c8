/*
 * Exercises CLoggerSession through fresh sessions. The tests cover default comms settings,
 * working-image copies, type selection and channel rebuilding, channel-logged queries, logger ids,
 * extra channel bases, extra pages, spare settings and CopyFrom. Most tests poke bytes into
 * BlockArea or the working image before calling SetType, because SetType reads those bytes when it
 * settles the type and rebuilds the channel settings. Downloads are written as files with
 * decoded_download and read back through CLoggerComms.
 */
#include "params/model/logger_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "comms/logger_comms.h"
#include "decoded_download.h"
#include "store/channel_settings_set.h"

namespace {

namespace dd = decoded_download;

// Adding i * 13 per byte, truncated to 8 bits, keeps neighbouring bytes different, so a shifted or
// partial copy fails the comparison.
void Fill(std::uint8_t* p, std::size_t n, std::uint8_t seed) {
  for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(seed + i * 13);
}

// A new session has type code 1, no valid parameters, default comms bytes, no spare settings and
// no pages. Unit records 0 to 15 exist with scale 1 and offset 0; indexes outside that range give
// nullptr.
TEST(LoggerSession, StartsWithDefaultCommsSettingsAndNoPages) {
  CLoggerSession session;
  EXPECT_EQ(session.GetTypeCode(), 1);
  EXPECT_EQ(session.IsValid(), 0);
  const std::uint8_t* b = session.GetCommsSettings().bytes;
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[59], 0);
  // Call times {0, k + 1, 4}: all disabled.
  EXPECT_EQ(b[175], 0);
  // Call-time entries are three bytes each from byte 175, so the 24th entry (k = 23) holds 24 in
  // its second byte.
  EXPECT_EQ(b[176], 1);
  EXPECT_EQ(b[177], 4);
  EXPECT_EQ(b[175 + 3 * 23 + 1], 24);
  // Every window ends at hour 1.
  EXPECT_EQ(b[247 + 5], 1);
  EXPECT_EQ(b[247 + 6 * 96 + 5], 1);
  for (int i : {829, 830, 831, 912, 913, 1604}) EXPECT_EQ(b[i], 255) << i;
  EXPECT_EQ(b[1602], 1);
  EXPECT_EQ(b[1603], 1);
  EXPECT_EQ(b[1605], 0);
  EXPECT_EQ(session.GetSpareSettings(), nullptr);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(session.GetPage(p), nullptr);
  for (int c = 0; c < 16; ++c) {
    ASSERT_NE(session.GetUnitRecord(c), nullptr);
    const float scale = session.GetUnitRecord(c)->scale;  // packed: copy, never bind
    const float offset = session.GetUnitRecord(c)->offset;
    EXPECT_EQ(scale, 1.0f);
    EXPECT_EQ(offset, 0.0f);
  }
  EXPECT_EQ(session.GetUnitRecord(16), nullptr);
  EXPECT_EQ(session.GetUnitRecord(-1), nullptr);
}

// Copying a whole ParameterImage in and back must match byte for byte, word included.
TEST(LoggerSession, WorkingImage_CopiedInAndBackKeepsEveryByte) {
  CLoggerSession session;
  ParameterImage image;
  Fill(image.blockArea, kBlockAreaSize, 3);
  image.SetWord(0xBEEF);
  session.SetWorkingImage(&image, sizeof image, 1);
  ParameterImage back;
  back.Clear();
  std::memcpy(&back, &session.GetWorkingImage(), sizeof back);
  EXPECT_EQ(std::memcmp(&back, &image, sizeof image), 0);
  EXPECT_EQ(back.GetWord(), 0xBEEF);
}

// The word is taken little-endian from spare[0] and spare[1], giving 0x1234; spare[2] is not part
// of it.
TEST(LoggerSession, WorkingImage_FromTypedImageTakesTwoSpareBytesAsTheWord) {
  CLoggerSession session;
  Fill(session.BlockArea(), kBlockAreaSize, 9);
  session.Image().bytes.spare[0] = 0x34;
  session.Image().bytes.spare[1] = 0x12;
  session.Image().bytes.spare[2] = 0x77;
  session.SetWorkingImage(session.Image());
  EXPECT_EQ(std::memcmp(session.GetWorkingImage().blockArea, session.BlockArea(), kBlockAreaSize), 0);
  EXPECT_EQ(session.GetWorkingImage().GetWord(), 0x1234);
  // The raw form copies the same 7926 bytes out of the typed image.
  session.GetWorkingImage().Clear();
  // A raw copy of 7926 bytes reaches the same two spare bytes, so the word again reads 0x1234.
  session.SetWorkingImage(session.BlockArea(), 7926, session.GetTypeCode());
  EXPECT_EQ(session.GetWorkingImage().GetWord(), 0x1234);
}

// A 100-byte source fills bytes 0 to 99 only, and byte 100 keeps the zero from Clear. A null
// source or a negative size leaves the image as it was.
TEST(LoggerSession, WorkingImage_ShortSourceCopiesOnlyWhatItHas) {
  CLoggerSession session;
  session.GetWorkingImage().Clear();
  std::vector<std::uint8_t> source(100, 0xAB);
  session.SetWorkingImage(source.data(), static_cast<int>(source.size()), 1);
  EXPECT_EQ(session.GetWorkingImage().blockArea[99], 0xAB);
  EXPECT_EQ(session.GetWorkingImage().blockArea[100], 0);
  session.SetWorkingImage(nullptr, 7926, 1);
  session.SetWorkingImage(source.data(), -1, 1);
  EXPECT_EQ(session.GetWorkingImage().blockArea[100], 0);
}

// With valid blocks the session settles types 11 and 66 from the variant
// nibble of byte 54; without, the type is taken as given.
TEST(LoggerSession, SetType_ProbesTheVariantOf11And66) {
  struct Case {
    int type;
    int valid;
    std::uint8_t byte54;
    int expected;
  };
  // By these cases, a low nibble of 5 or 0 in byte 54 gives 66 and 7 gives 11. Without valid
  // blocks the given type stands, and type 61 is never probed.
  const Case cases[] = {
      {11, 1, 0x05, 66}, {11, 1, 0x17, 11}, {66, 1, 0x17, 11}, {66, 1, 0x07, 11},
      {66, 1, 0x70, 66}, {11, 0, 0x05, 11}, {66, 0, 0x07, 66}, {61, 1, 0x07, 61},
  };
  for (const Case& c : cases) {
    CLoggerSession session;
    session.BlockArea()[54] = c.byte54;
    session.SetType(c.type, c.valid, 0);
    EXPECT_EQ(session.GetTypeCode(), c.expected) << c.type << " " << int(c.byte54);
    EXPECT_EQ(session.IsValid(), c.valid);
    // The type row must be the very table entry that FindLoggerType returns for the settled code.
    EXPECT_EQ(session.GetTypeRow(), &FindLoggerType(c.expected));
  }
}

// Setting the listed bytes to 0xFF marks every channel as recorded. A valid SetType must then
// build records for exactly the type's channel count, and an invalid one builds none.
TEST(LoggerSession, SetType_Valid_RebuildsTheTypesChannels) {
  struct Case {
    int type;
    int channels;
    std::vector<std::size_t> recordAll;  // block bytes whose bits record every channel
  };
  const Case cases[] = {
      {1, 2, {2, 3}},      {48, 1, {2}},  {61, 16, {258, 290}}, {12, 4, {56, 58, 60, 62}},
      {3, 7, {22, 23, 24, 25, 26, 27, 28}},
  };
  for (const Case& c : cases) {
    CLoggerSession session;
    for (std::size_t at : c.recordAll) session.BlockArea()[at] = 0xFF;
    session.SetType(c.type, 1, 0);
    CChannelSettingsSet& set = session.GetChannelSettings();
    for (int k = 0; k < 16; ++k) {
      EXPECT_EQ(set.records[k] != nullptr, k < c.channels) << c.type << " channel " << k;
    }
  }
  CLoggerSession session;
  session.SetType(1, 0, 0);
  EXPECT_EQ(session.GetChannelSettings().records[0], nullptr);
}

TEST(LoggerSession, IsChannelLogged_AnswersFromTheDownloadedBlock) {
  struct Case {
    const char* name;
    int type, valid;
    std::vector<std::pair<std::size_t, std::uint8_t>> pokes;
    int channel, logged;
  };
  // Bit 0x80 of the first listed byte marks channel 0. A set bit for a channel past the type row's
  // count still gives 0. Without valid parameters, every channel inside the row counts as logged,
  // and -1 or 16 always give 0.
  const Case cases[] = {
      {"past the type row's channels", 1, 1, {{2, 1}, {3, 1}, {4, 1}}, 2, 0},
      {"no valid parameters: every channel of the row", 1, 0, {}, 1, 1},
      {"recorded", 1, 1, {{3, 1}}, 1, 1},
      {"not recorded", 1, 1, {{3, 1}}, 0, 0},
      {"426+110 channel 1", 12, 1, {{56, 0x80}}, 0, 1},
      {"426+110 channel 2 not recorded", 12, 1, {{56, 0x80}}, 1, 0},
      {"426+110 past its four channels", 12, 1, {{56, 0xA0}}, 4, 0},
      {"type 63: two channels in its row", 63, 1, {{58, 0x80}}, 1, 1},
      {"type 63: channel 3 is past its row", 63, 1, {{60, 0x80}}, 2, 0},
      {"channel -1", 1, 0, {}, -1, 0},
      {"channel 16", 61, 0, {}, 16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLoggerSession session;
    for (const auto& [at, v] : c.pokes) session.BlockArea()[at] = v;
    session.SetType(c.type, c.valid, 0);
    EXPECT_EQ(session.IsChannelLogged(c.channel), c.logged);
  }
}

// An unknown type becomes code 255 and takes row 0 of the type table.
TEST(LoggerSession, SetType_UnknownType_TakesTheUnknownRow) {
  CLoggerSession session;
  session.SetType(200, 0, 0);
  EXPECT_EQ(session.GetTypeCode(), 255);
  EXPECT_EQ(session.GetTypeRow(), &LoggerTypeRow(0));
}

TEST(LoggerSession, GetLoggerId_ReadsTheTypesIdField) {
  struct Case {
    int type;
    int offset;
    std::vector<std::uint8_t> id;
    bool inWorkingImage;
    const char* part1;
    const char* part2;
  };
  // Where the id field starts depends on the type, and for types 48 and 57 it lies in the working
  // image. Text ids skip their first byte: the next four become part 1 and the last three part 2,
  // upper-cased, with '.' turned to '_'. Types 144, 146 and 7 give empty parts, overwriting
  // "stale".
  const Case cases[] = {
      {1, 0, {0xD2, 0x84}, false, "__12", "_34"},
      {5, 0, {0xD2, 0x04}, false, "__12", "_34"},
      {48, 0, {0xD2, 0x04}, true, "__12", "_34"},
      {57, 0, {0xD2, 0x84}, true, "__12", "_34"},
      {3, 14, {'_', 'z', '9', '.', '1', 'a', 'b', 'c'}, false, "Z9_1", "ABC"},
      {49, 18, {0xD2, 0x84}, false, "__12", "_34"},
      {53, 74, {'_', 'A', 'B', 'C', '1', 'X', 'Y', 'Z'}, false, "ABC1", "XYZ"},
      {62, 44, {'_', 'A', 'B', 'C', '1', 'X', 'Y', 'Z'}, false, "ABC1", "XYZ"},
      {73, 38, {'_', 'A', 'B', 'C', '1', 'X', 'Y', 'Z'}, false, "ABC1", "XYZ"},
      {84, 38, {'_', 'A', 'B', 'C', '1', 'X', 'Y', 'Z'}, false, "ABC1", "XYZ"},
      {71, 2, {'_', 'A', 'B', 'C', '1', 'X', 'Y', 'Z'}, false, "ABC1", "XYZ"},
      {77, 2, {'_', 'A', 'B', 'C', '1', 'X', 'Y', 'Z'}, false, "ABC1", "XYZ"},
      {144, 0, {0xD2, 0x84}, false, "", ""},
      {146, 0, {0xD2, 0x84}, false, "", ""},
      {7, 0, {'_', 'A', 'B', 'C', '1', 'X', 'Y', 'Z'}, false, "", ""},
  };
  for (const Case& c : cases) {
    CLoggerSession session;
    // Clearing the working image keeps its id field at zero unless a case writes it.
    session.GetWorkingImage().Clear();
    std::uint8_t* area = c.inWorkingImage ? session.GetWorkingImage().blockArea : session.BlockArea();
    std::memcpy(area + c.offset, c.id.data(), c.id.size());
    session.SetType(c.type, 0, 0);
    std::string part1 = "stale", part2 = "stale";
    session.GetLoggerId(part1, part2);
    EXPECT_EQ(part1, c.part1) << c.type;
    EXPECT_EQ(part2, c.part2) << c.type;
  }
}

// Base 4 is given only for types 14 and 15 with bit 0x02 of byte 4404 set. With that base, index 3
// on type 15 is 10, four more than the 6 of a type without one.
TEST(LoggerSession, ExtraChannelBase_OnlyForTypes14And15WithTheBit) {
  CLoggerSession session;
  EXPECT_EQ(session.GetExtraChannelBase(14), 0);
  session.BlockArea()[4404] = 0x02;
  EXPECT_EQ(session.GetExtraChannelBase(14), 4);
  EXPECT_EQ(session.GetExtraChannelBase(15), 4);
  EXPECT_EQ(session.GetExtraChannelBase(12), 0);
  EXPECT_EQ(session.GetExtraChannelIndex(15, 3), 10);
  EXPECT_EQ(session.GetExtraChannelIndex(1, 3), 6);
}

// ResetExtraPages makes three 256-byte pages, 768 bytes in all, filled with 0xFF. ReadPage2 stores
// a full 256-byte download as page index 1.
TEST(LoggerSession, Pages_ResetFillsAll768BytesAndAFailedReadFreesThePage) {
  CLoggerSession session;
  session.ResetExtraPages();
  for (int p = 0; p < 3; ++p) {
    ASSERT_NE(session.GetPage(p), nullptr);
    for (std::uint8_t b : *session.GetPage(p)) ASSERT_EQ(b, 0xFF);
  }
  const std::string path = dd::TempPath("params_page");
  std::vector<std::uint8_t> page(256);
  Fill(page.data(), page.size(), 1);
  dd::WriteFile(path, dd::BlockRecords(page, true));
  CLoggerComms comms(60);
  EXPECT_EQ(session.ReadPage2(&comms, path.c_str()), 256);
  ASSERT_NE(session.GetPage(1), nullptr);
  EXPECT_EQ(std::memcmp(session.GetPage(1)->data(), page.data(), 256), 0);

  // A 200-byte download makes ReadPage1 return 0 and frees page index 0. ReadPage3 with null comms
  // also returns 0 and frees page index 2.
  page.resize(200);
  dd::WriteFile(path, dd::BlockRecords(page, true));
  EXPECT_EQ(session.ReadPage1(&comms, path.c_str()), 0);
  EXPECT_EQ(session.GetPage(0), nullptr);
  EXPECT_EQ(session.ReadPage3(nullptr, path.c_str()), 0);
  EXPECT_EQ(session.GetPage(2), nullptr);
  session.FreePage2();
  EXPECT_EQ(session.GetPage(1), nullptr);
  std::remove(path.c_str());
}

// With no spare settings held, RestoreSpareSettings leaves the comms settings as they are.
TEST(LoggerSession, SpareSettings_RestoreOnlyWhenPresent) {
  CLoggerSession session;
  session.GetCommsSettings().bytes[100] = 9;
  session.RestoreSpareSettings();
  EXPECT_EQ(session.GetCommsSettings().bytes[100], 9);
  session.FreeSpareSettings();
  EXPECT_EQ(session.GetSpareSettings(), nullptr);
}

// CopyFrom carries over the type code, block bytes, id strings, channel records and unit records.
TEST(LoggerSession, CopyFrom_TakesImageIdsChannelsAndUnits) {
  CLoggerSession from;
  from.BlockArea()[10] = 77;
  from.SetIdStrings("Z1", nullptr, "L1", nullptr);
  from.SetType(61, 1, 0);
  from.GetChannelSettings().RecordStorage(3)[12] = 5;
  std::memcpy(from.GetUnitRecord(2)->name, "l/s", 4);
  from.GetUnitRecord(2)->scale = 3.5f;
  CLoggerSession to;
  to.CopyFrom(from);
  EXPECT_EQ(to.GetTypeCode(), 61);
  EXPECT_EQ(to.BlockArea()[10], 77);
  EXPECT_STREQ(to.GetIdString(0), "Z1");
  EXPECT_EQ(to.GetChannelSettings().RecordStorage(3)[12], 5);
  EXPECT_STREQ(to.GetUnitRecord(2)->name, "l/s");
  const float scale = to.GetUnitRecord(2)->scale;  // packed: copy, never bind
  EXPECT_EQ(scale, 3.5f);
}

}  // namespace
