/*
 * Tests for the parameter-file functions, run against real files in a temporary store. One group
 * covers the site parameter file (SaveParameterBlock, LoadParameterBlock). Another covers the
 * last-known files (SaveLastKnownParameters, LoadLastKnownParameters), then the item count, the
 * logger-id form check and ReadDataHeaderFile. ParameterFiles stores a location record for key
 * "0001002" before each test, so zone "0001" and location "002" resolve to the folder
 * R0001___/R0001002. The tests build expected files with container_bytes (Container around
 * RawRecord entries) and read written files back with cb::Records. Payloads are compared byte for
 * byte against Pattern blocks or KnownImage.
 */
#include "params/model/parameter_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "common/record_file.h"
#include "params/model/block184_view.h"
#include "params/model/block384_view.h"
#include "params/model/block426_ext_view.h"
#include "params/model/block74_view.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "session_store_fixture.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "view_test_support.h"

// The site parameter file, the last-known files and the data-header files,
// written and read through the record layout alone: the tests build the
// expected bytes from the table of records and walk the files by hand.

namespace cb = container_bytes;
namespace files = platform::files;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Byte i is (i * 7 + seed) mod 256, so seed 1 gives 1, 8, 15, ... Because 7 is odd, a block
// repeats only every 256 bytes, and blocks made with different seeds differ at byte 0. That lets a
// mismatch show which block landed where.
Bytes Pattern(std::size_t size, unsigned seed) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + seed);
  return b;
}

// Concatenates the parts in order, so several raw records can become one container in file order.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The records of a file after its identification record, in file order.
std::vector<cb::Rec> Records(const std::string& path) {
  return cb::Records(path);
}

class ParameterFiles : public SessionStoreFixture {
 protected:
  // The location must be in the table before any save or load, because an unknown zone makes both
  // calls refuse (see UnknownSiteOrUnsafeIds).
  ParameterFiles() {
    StoreLocation("0001002");
    siteFolder_ = folder_ + "/R0001___/R0001002";
    siteFile_ = siteFolder_ + "/R0001002.HHH";
  }

  // ASSERT_EQ in this void helper aborts only the helper. The constructor goes on, but the test is
  // still marked failed.
  void StoreLocation(const std::string& key) {
    LocationRecord r;
    InitLocationRecord(r);
    LocationView(r).SetKey(key);
    CLocationTable table;
    table.Open(folder_, false);
    ASSERT_EQ(table.Write(r, key, "site", 1), 0);
  }

  std::string siteFolder_;
  std::string siteFile_;
};

// --- the site parameter file -------------------------------------------------------

TEST_F(ParameterFiles, SaveParameterBlock_WritesOneBlockRecordAndReplacesIt) {
  const Bytes block = Pattern(426, 1);
  // A successful save returns 1 and writes a record with tag 1, whose id is the last argument and
  // whose payload is the block as given.
  EXPECT_EQ(SaveParameterBlock("0001", "002", block.data(), block.size(), 56), 1);
  auto records = Records(siteFile_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].tag, 1);
  EXPECT_EQ(records[0].id, 56);
  EXPECT_EQ(records[0].payload, block);

  // A second block under its own id, then the first replaced.
  const Bytes extension = Pattern(110, 2);
  EXPECT_EQ(SaveParameterBlock("0001", "002", extension.data(), extension.size(), 254), 1);
  const Bytes again = Pattern(426, 3);
  // Saving id 56 again replaces its record where it stands. The record count stays 2, and 56 keeps
  // its place before 254.
  EXPECT_EQ(SaveParameterBlock("0001", "002", again.data(), again.size(), 56), 1);
  records = Records(siteFile_);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].payload, again);
  EXPECT_EQ(records[1].id, 254);

  // The buffer is prefilled with 0xEE, so an unwritten byte would show. A successful load returns
  // 0.
  Bytes read(426, 0xEE);
  EXPECT_EQ(LoadParameterBlock("0001", "002", read.data(), read.size(), 56), 0);
  EXPECT_EQ(read, again);
}

TEST_F(ParameterFiles, UnknownSiteOrUnsafeIds_NothingWritten) {
  const Bytes block = Pattern(74, 1);
  Bytes read(74, 0xEE);
  struct Case {
    const char* zone;
    const char* location;
  };
  // The cases are a zone with no location record, "..", a location containing a slash, and a null
  // zone. Save returns 0 and load returns -2 for each of them.
  const Case cases[] = {{"0009", "002"}, {"..", "002"}, {"0001", "0/2"}, {nullptr, "002"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SaveParameterBlock(c.zone, c.location, block.data(), block.size(), 1), 0);
    EXPECT_EQ(LoadParameterBlock(c.zone, c.location, read.data(), read.size(), 1), -2);
  }
  // No case may touch the buffer or create a folder for the unknown zone.
  EXPECT_EQ(read, Bytes(74, 0xEE));
  EXPECT_FALSE(files::Exists(folder_ + "/R0009___"));
}

TEST_F(ParameterFiles, LoadParameterBlock_RefusesDamagedFilesAndOtherSizes) {
  const Bytes block = Pattern(74, 9);
  // RawRecord's third argument is the payload size plus 4 in every well-formed record here (4 + 74
  // = 78).
  const Bytes good = cb::Container(cb::RawRecord(1, 1, 4 + 74, block));
  struct Case {
    const char* name;
    Bytes file;
  };
  // Flipping the low bit of byte 0 damages what the case list calls the checksum. Byte 4 is what
  // it calls the identification.
  Bytes badSum = good;
  badSum[0] ^= 1;
  Bytes badIdent = good;
  badIdent[4] = 0x80;
  Bytes cut(good.begin(), good.end() - 10);
  // Load returns -1 for every case, including a record one byte shorter or longer than the buffer,
  // or one with the right size but another id or tag. The buffer stays at 0xEE each time.
  const Case cases[] = {
      {"no file", {}},
      {"wrong checksum", badSum},
      {"wrong identification", badIdent},
      {"cut", cut},
      {"shorter record", cb::Container(cb::RawRecord(1, 1, 4 + 73, Bytes(block.begin(), block.end() - 1)))},
      {"longer record", cb::Container(cb::RawRecord(1, 1, 4 + 75, Pattern(75, 9)))},
      {"another id", cb::Container(cb::RawRecord(1, 2, 4 + 74, block))},
      {"another tag", cb::Container(cb::RawRecord(2, 1, 4 + 74, block))},
  };
  ASSERT_TRUE(files::CreateFolderPath(siteFolder_));
  for (const Case& c : cases) {
    // Deleting the file first lets the "no file" case find nothing, whatever the previous case
    // wrote.
    files::DeleteFile(siteFile_);
    if (!c.file.empty()) cb::PutFile(siteFile_, c.file);
    Bytes read(74, 0xEE);
    EXPECT_EQ(LoadParameterBlock("0001", "002", read.data(), read.size(), 1), -1) << c.name;
    EXPECT_EQ(read, Bytes(74, 0xEE)) << c.name;
  }
  cb::PutFile(siteFile_, good);
  Bytes read(74, 0xEE);
  EXPECT_EQ(LoadParameterBlock("0001", "002", read.data(), read.size(), 1), 0);
  EXPECT_EQ(read, block);
}

TEST_F(ParameterFiles, SaveParameterBlock_AFailedWriteIsReported) {
  // Something that is no record file stands where the file goes.
  ASSERT_TRUE(files::CreateFolderPath(siteFolder_));
  const std::string junk = "not a record file";
  ASSERT_TRUE(files::WriteFileAtomic(siteFile_, junk));
  const Bytes block = Pattern(74, 1);
  // Save returns 0 when the existing file is not a record file. It leaves that file's bytes
  // unchanged and adds a line naming the file to FileErrors.txt in the data folder.
  EXPECT_EQ(SaveParameterBlock("0001", "002", block.data(), block.size(), 1), 0);
  std::string kept;
  ASSERT_TRUE(files::ReadWholeFile(siteFile_, kept));
  EXPECT_EQ(kept, junk);
  std::string log;
  ASSERT_TRUE(files::ReadWholeFile(data_.Path("FileErrors.txt"), log));
  EXPECT_NE(log.find("R0001002.HHH"), std::string::npos) << log;
}

// --- last-known files --------------------------------------------------------------

// An image whose every byte is known, with dial numbers and call times set.
CommsSettingsImage KnownImage() {
  // Every byte starts as i * 11 + 5, so each region of the image holds distinct, checkable values.
  CommsSettingsImage image;
  for (std::size_t i = 0; i < CommsSettingsImage::kSize; ++i)
    image.bytes[i] = static_cast<std::uint8_t>(i * 11 + 5);
  // Four 29-byte number fields start at 59, 88, 117 and 146. The first number has 28 characters,
  // the longest that fits with its terminator.
  const char* numbers[4] = {"0123456789012345678901234567", "", "+44 1234", "9"};
  for (std::size_t i = 0; i < 4; ++i)
    text::CopyText(reinterpret_cast<char*>(image.bytes + 59 + 29 * i), 29, numbers[i]);
  // The call table at 175 has 24 entries of three bytes each (minute, hour, destination), ending
  // at 247.
  for (std::size_t k = 0; k < 24; ++k) {
    image.bytes[175 + 3 * k] = static_cast<std::uint8_t>(k);       // minute
    image.bytes[176 + 3 * k] = static_cast<std::uint8_t>(k % 24);  // hour
    image.bytes[177 + 3 * k] = static_cast<std::uint8_t>(k % 5);   // destination 0-3, 4 disabled
  }
  return image;
}

class LastKnown : public ParameterFiles {
 protected:
  LastKnown() {
    rdo_ = siteFolder_ + "/R0001002.rdo";
    // The folder is made up front, since saving into a missing folder fails (see the 0077001
    // case).
    EXPECT_TRUE(files::CreateFolderPath(siteFolder_));
  }
  std::string rdo_;
};

TEST_F(LastKnown, Save_WritesTheEightSettingsRecordsInOrder) {
  const CommsSettingsImage image = KnownImage();
  ASSERT_TRUE(SaveLastKnownParameters(&image, "0001002", 12, nullptr));
  const auto records = Records(rdo_);
  // Records 1 and 2 are rebuilt from the image; the other six are plain copies. Example: record
  // 255 copies bytes 0 to 8 and 254 copies bytes 9 to 58, so together they carry the first 59
  // bytes. Record 6 ends at 1156 + 720 = 1876, the image length the load tests compare.
  const int ids[8] = {1, 2, 3, 255, 4, 254, 5, 6};
  const std::size_t sizes[8] = {128, 96, 6, 9, 576, 50, 324, 720};
  const std::size_t from[8] = {0, 0, 247, 0, 253, 9, 832, 1156};
  ASSERT_EQ(records.size(), 8u);
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE("record " + std::to_string(ids[k]));
    EXPECT_EQ(records[k].tag, 80);
    EXPECT_EQ(records[k].id, ids[k]);
    ASSERT_EQ(records[k].payload.size(), sizes[k]);
    if (k >= 2) {
      EXPECT_EQ(records[k].payload, Bytes(image.bytes + from[k], image.bytes + from[k] + sizes[k]));
    }
  }
  // "ATD", the number, CR, zeros.
  Bytes dial(128, 0);
  // Each slot is 32 bytes: "ATD", the number and CR, padded with zeros. The 28-character number
  // fills its slot exactly (3 + 28 + 1).
  const std::string strings[4] = {"ATD0123456789012345678901234567\r", "ATD\r", "ATD+44 1234\r", "ATD9\r"};
  for (std::size_t i = 0; i < 4; ++i) std::memcpy(dial.data() + 32 * i, strings[i].data(), strings[i].size());
  EXPECT_EQ(records[0].payload, dial);
  // {destination + 1 as 16 bits, minute, hour}.
  Bytes calls;
  for (std::size_t k = 0; k < 24; ++k) {
    // Each 4-byte entry is destination + 1 as a little-endian 16-bit word, then minute and hour.
    // Example: k = 4 has destination 4 (disabled) and stores code 5.
    const unsigned code = k % 5 + 1;
    calls.insert(calls.end(), {static_cast<std::uint8_t>(code), 0, static_cast<std::uint8_t>(k),
                               static_cast<std::uint8_t>(k % 24)});
  }
  EXPECT_EQ(records[1].payload, calls);

  // The file holds passwords: readable by its owner only.
  struct stat st {};
  // Only the owner may read or write the .rdo file. With a null block pointer, no .HHH file is
  // made.
  ASSERT_EQ(::stat(rdo_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(files::Exists(siteFile_));
}

TEST_F(LastKnown, Save_BlockRecordsByType) {
  // With id form 2 the id "0012034" is accepted as it is, and its folder is R0012___/R0012034.
  settings_.Bytes()[settings_pos::kLoggerIdForm] = 2;  // ids stored as they are
  struct Case {
    const char* name;
    int type;
    std::size_t size;
    int recordId;  // -1: no block record
    std::function<void(Bytes&)> expect;
  };
  // Types map to block record ids: 10 to 61 (384 bytes), 84 to 56 (426), 63 to 63, 51 to 1 (74)
  // and 50 to 3 (184). Type 83 writes no block record.
  const Case cases[] = {
      {"384-byte block", 10, 384, 61, nullptr},
      {"426-byte block", 84, 426, 56, nullptr},
      {"type 63 under its own id", 63, 426, 63, nullptr},
      // 0x8005 with 1234 from the parts stores 0x84D2.
      {"type 51: the number word keeps bit 15", 51, 74, 1,
       [](Bytes& b) {
         b[0] = 0xD2;
         b[1] = 0x84;
       }},
      {"type 50: the stored id rebuilt", 50, 184, 3,
       [](Bytes& b) { std::memcpy(b.data() + 14, "_0012034", 8); }},
      {"type 83: settings only", 83, 512, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string hhh = folder_ + "/R0012___/R0012034/R0012034.HHH";
    files::DeleteFile(hhh);
    // Bytes 0 and 1 are set to 0x05, 0x80, so the first word reads 0x8005 little-endian. The
    // type-51 case then checks that bit 15 survives: 0x8000 | 1234 gives 0x84D2.
    Bytes block = Pattern(c.size, 4);
    block[0] = 0x05;
    block[1] = 0x80;
    const Bytes before = block;
    const CommsSettingsImage image = KnownImage();
    ASSERT_TRUE(files::CreateFolderPath(folder_ + "/R0012___/R0012034"));
    ASSERT_TRUE(SaveLastKnownParameters(&image, "0012034", c.type, block.data()));
    // The function works from its own copy, so rewriting the number word or stored id never
    // reaches the caller's buffer.
    EXPECT_EQ(block, before);  // the caller's block is not changed
    if (c.recordId < 0) {
      EXPECT_FALSE(files::Exists(hhh));
      continue;
    }
    const auto records = Records(hhh);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].tag, 1);
    EXPECT_EQ(records[0].id, c.recordId);
    Bytes expected = before;
    if (c.expect) c.expect(expected);
    EXPECT_EQ(records[0].payload, expected);
  }
}

TEST_F(LastKnown, Save_OtherTypesAndBadIdsWriteNothing) {
  const CommsSettingsImage image = KnownImage();
  const Bytes block = Pattern(426, 1);
  // Types 11 and 1 report success but write neither file.
  EXPECT_TRUE(SaveLastKnownParameters(&image, "0001002", 11, block.data()));
  EXPECT_TRUE(SaveLastKnownParameters(&image, "0001002", 1, block.data()));
  EXPECT_FALSE(files::Exists(rdo_));
  EXPECT_FALSE(files::Exists(siteFile_));
  // Ids that are empty, or that contain dots, slashes or a newline, return false without writing
  // the .rdo file.
  for (const char* id : {"../0001", "00/1002", "", "..", "0001\n02"})
    EXPECT_FALSE(SaveLastKnownParameters(&image, id, 12, block.data())) << id;
  EXPECT_FALSE(SaveLastKnownParameters(&image, nullptr, 12, block.data()));
  EXPECT_FALSE(files::Exists(rdo_));
  // A folder that does not exist: reported and logged.
  EXPECT_FALSE(SaveLastKnownParameters(&image, "0077001", 12, block.data()));
  std::string log;
  // Each refused id is logged under a name with its separator or newline replaced by '_'. For
  // example "00/1002" is logged as R00_1002.rdo.
  ASSERT_TRUE(files::ReadWholeFile(data_.Path("FileErrors.txt"), log));
  EXPECT_NE(log.find("R0077001.rdo"), std::string::npos) << log;
  // Refused ids are logged too, by a name that keeps the log's lines whole.
  for (const char* name : {"R.._0001.rdo", "R00_1002.rdo", "R0001_02.rdo"})
    EXPECT_NE(log.find(name), std::string::npos) << name << "\n" << log;
  EXPECT_EQ(log.find("0001\n02"), std::string::npos) << log;
}

TEST_F(LastKnown, Load_RoundTripAndTheCodeRules) {
  const CommsSettingsImage saved = KnownImage();
  ASSERT_TRUE(SaveLastKnownParameters(&saved, "0001002", 12, nullptr));
  CommsSettingsImage loaded;
  std::memset(loaded.bytes, 0xEE, sizeof loaded.bytes);
  LoadLastKnownParameters(loaded, "0001002", nullptr, 12);
  // Every byte the records carry comes back; the rest are defaults.
  CommsSettingsImage expected;
  expected.SetDefaults();
  // The expected image starts as defaults, then takes every region a record carries: 59 to 174
  // (dial numbers), 175 to 246 (calls), 247 to 828 (records 3 and 4), 0 to 58 and 832 to 1875.
  std::memcpy(expected.bytes + 59, saved.bytes + 59, 4 * 29);
  std::memcpy(expected.bytes + 175, saved.bytes + 175, 72);
  std::memcpy(expected.bytes + 247, saved.bytes + 247, 6 + 576);
  std::memcpy(expected.bytes, saved.bytes, 59);
  std::memcpy(expected.bytes + 832, saved.bytes + 832, 1876 - 832);
  EXPECT_EQ(Bytes(loaded.bytes, loaded.bytes + 1876), Bytes(expected.bytes, expected.bytes + 1876));
  EXPECT_EQ(text::FieldText(loaded.bytes + 59, 29), "0123456789012345678901234567");

  // Hand-made records: a dial entry without a CR is no number; call codes
  // 0 and 3 give 4 (disabled) and 2.
  Bytes dial(128, 0);
  // Slot 0 has no CR, so it yields an empty number. Slot 1 holds "ATD6\r7\r", and the number runs
  // up to the last CR, giving "6\r7".
  std::memcpy(dial.data(), "ATD12345", 8);
  std::memcpy(dial.data() + 32, "ATD6\r7\r", 7);
  Bytes calls(96, 0);
  // Three entries: code 0 with 30 and 6, code 3 with 45 and 7, and code 9 with zeros. Codes 0 and
  // 9 both load as destination 4; code 3 loads as 2.
  calls[0] = 0;
  calls[2] = 30;
  calls[3] = 6;
  calls[4] = 3;
  calls[6] = 45;
  calls[7] = 7;
  calls[8] = 9;  // code 9: past 4, disabled
  // A file with only records 1 and 2 still loads them, and every other byte falls back to its
  // default.
  cb::PutFile(rdo_, cb::Container(Join({cb::RawRecord(80, 1, 132, dial), cb::RawRecord(80, 2, 100, calls)})));
  LoadLastKnownParameters(loaded, "0001002", nullptr, 12);
  EXPECT_EQ(text::FieldText(loaded.bytes + 59, 29), "");
  EXPECT_EQ(text::FieldText(loaded.bytes + 88, 29), "6\r7");  // up to the last CR
  EXPECT_EQ(Bytes(loaded.bytes + 175, loaded.bytes + 184), Bytes({30, 6, 4, 45, 7, 2, 0, 0, 4}));
  // Byte 829 lies in the gap between record 4's end (829) and record 5's start (832), so no record
  // ever sets it.
  EXPECT_EQ(loaded.bytes[829], 255);  // defaults elsewhere
}

TEST_F(LastKnown, Load_DamagedOrMissingFilesGiveDefaults) {
  CommsSettingsImage defaults;
  defaults.SetDefaults();
  const CommsSettingsImage saved = KnownImage();
  ASSERT_TRUE(SaveLastKnownParameters(&saved, "0001002", 12, nullptr));
  Bytes file;
  ASSERT_TRUE(files::ReadWholeFile(rdo_, file));
  Bytes badSum = file;
  badSum[0] ^= 1;
  // Records one byte off their sizes (127 instead of 128, 325 instead of 324) are not applied at
  // all; the whole image comes back as defaults.
  const Bytes wrongSizes = cb::Container(
      Join({cb::RawRecord(80, 1, 4 + 127, Bytes(127, 'A')), cb::RawRecord(80, 5, 4 + 325, Bytes(325, 'B'))}));
  // Each case is a whole file: a bad checksum, the first 40 bytes only, wrong record sizes, or
  // three stray bytes.
  const Bytes cases[] = {badSum, Bytes(file.begin(), file.begin() + 40), wrongSizes, Bytes{1, 2, 3}};
  for (const Bytes& c : cases) {
    cb::PutFile(rdo_, c);
    CommsSettingsImage loaded;
    std::memset(loaded.bytes, 0xEE, sizeof loaded.bytes);
    LoadLastKnownParameters(loaded, "0001002", nullptr, 12);
    EXPECT_EQ(Bytes(loaded.bytes, loaded.bytes + 1876), Bytes(defaults.bytes, defaults.bytes + 1876));
  }
  files::DeleteFile(rdo_);
  CommsSettingsImage loaded;
  // A refused id gives defaults too, and LoadLastKnownParameters returns nothing to report it.
  LoadLastKnownParameters(loaded, "../x", nullptr, 12);
  EXPECT_EQ(Bytes(loaded.bytes, loaded.bytes + 1876), Bytes(defaults.bytes, defaults.bytes + 1876));
}

// Year bytes from the file: 100-199 are years since 1900, 50-69 and 200 on
// name no year of the data and become 1 January 1970 at the same time.
TEST_F(LastKnown, Load_BlockStampsAreChecked) {
  struct Case {
    std::uint8_t year;
    Bytes expected;
  };
  // Only the year byte varies. Years 25, 70, 99 and 124 are kept (124 becomes 24). Years 69 and
  // 200 replace bytes 3 to 5 with 1, 1, 70, and bytes 0 to 2 stay 5, 6, 7.
  const Case cases[] = {
      {25, {5, 6, 7, 13, 12, 25}},  {69, {5, 6, 7, 1, 1, 70}},  {70, {5, 6, 7, 13, 12, 70}},
      {124, {5, 6, 7, 13, 12, 24}}, {200, {5, 6, 7, 1, 1, 70}}, {99, {5, 6, 7, 13, 12, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.year));
    Bytes stored = Pattern(426, 1);
    // Three stamps of six bytes each, at 2, 8 and 14, cover bytes 2 to 19 without overlap. Bytes
    // 20 on must load unchanged.
    for (std::size_t at : {8u, 2u, 14u}) {
      const Bytes stamp = {5, 6, 7, 13, 12, c.year};
      std::copy(stamp.begin(), stamp.end(), stored.begin() + static_cast<std::ptrdiff_t>(at));
    }
    cb::PutFile(siteFile_, cb::Container(cb::RawRecord(1, 56, 4 + 426, stored)));
    ParameterImage image;
    image.Clear();
    CommsSettingsImage settings;
    LoadLastKnownParameters(settings, "0001002", image.blockArea, 12);
    for (int at : {8, 2, 14})
      EXPECT_EQ(Bytes(image.blockArea + at, image.blockArea + at + 6), c.expected) << at;
    EXPECT_EQ(Bytes(image.blockArea + 20, image.blockArea + 426), Bytes(stored.begin() + 20, stored.end()));
  }
}

TEST_F(LastKnown, Load_AbsentBlockRecordGivesTheLastKnownDefaults) {
  // A fixed clock and a zone at UTC offset 0 make the time-dependent defaults written by
  // SetLastKnownDefaults reproducible in both runs.
  const platform::clock::ScopedClock clock(std::make_unique<platform::clock::ManualClock>(view_test::kNow));
  const platform::clock::ScopedZone zone(platform::clock::TimeZone::Fixed(0));
  struct Case {
    const char* name;
    int type;
    std::function<void(std::uint8_t*)> expected;
  };
  const Case cases[] = {
      {"384", 10, [](std::uint8_t* a) { CBlock384View(a).SetLastKnownDefaults("0001", "002"); }},
      {"426+110", 65, [](std::uint8_t* a) { CBlock426ExtView(a).SetLastKnownDefaults("0001", "002", 65); }},
      {"type 63", 63, [](std::uint8_t* a) { CBlock426ExtView(a).SetLastKnownDefaults("0001", "002", 63); }},
      {"184", 50, [](std::uint8_t* a) { CBlock184View(a).SetLastKnownDefaults("0001", "002"); }},
      {"74", 52, [](std::uint8_t* a) { CBlock74View(a).SetLastKnownDefaults("0001", "002"); }},
  };
  // A record of the right id but another size counts as absent.
  cb::PutFile(siteFile_, cb::Container(Join({cb::RawRecord(1, 61, 4 + 383, Bytes(383, 1)),
                                             cb::RawRecord(1, 56, 4 + 427, Bytes(427, 1))})));
  // Neither stored record has the size its block needs. So each type gets its view's
  // SetLastKnownDefaults for zone "0001" and location "002", compared over all 536 bytes.
  for (const Case& c : cases) {
    ParameterImage got, want;
    got.Clear();
    want.Clear();
    CommsSettingsImage settings;
    LoadLastKnownParameters(settings, "0001002", got.blockArea, c.type);
    c.expected(want.blockArea);
    EXPECT_EQ(Bytes(got.blockArea, got.blockArea + 536), Bytes(want.blockArea, want.blockArea + 536))
        << c.name;
  }
  // A stored 384-byte block without an interval gets 15 minutes.
  Bytes stored(384, 0);
  // An all-zero 384-byte block under id 61 is loaded for type 62. Bytes 14 to 16 come out as 0,
  // 15, 0, which the comment above reads as a 15-minute interval.
  cb::PutFile(siteFile_, cb::Container(cb::RawRecord(1, 61, 4 + 384, stored)));
  ParameterImage image;
  image.Clear();
  CommsSettingsImage settings;
  LoadLastKnownParameters(settings, "0001002", image.blockArea, 62);
  EXPECT_EQ(Bytes(image.blockArea + 14, image.blockArea + 17), Bytes({0, 15, 0}));
}

TEST(LastKnownItems, CountByType) {
  // Eight items for most types, four for 63, one for 50 to 52, and none for types 13 and 1.
  const std::pair<int, int> cases[] = {{10, 8}, {12, 8}, {60, 8}, {62, 8}, {65, 8}, {82, 8}, {83, 8},
                                       {84, 8}, {63, 4}, {50, 1}, {51, 1}, {52, 1}, {13, 0}, {1, 0}};
  for (const auto& [type, count] : cases) EXPECT_EQ(GetLastKnownItemCount(type), count) << type;
}

TEST(LoggerIdForm, ByType) {
  struct Case {
    const char* name;
    int type;
    const char* part1;
    const char* part2;
    int result;
    const char* pattern;
  };
  const Case cases[] = {
      {"type 10 takes any id", 10, "what", "ever", 1, ""},
      {"number form", 1, "__12", "_34", 1, ""},
      {"number form without part 2", 52, "__12", nullptr, 1, ""},
      {"not the number form", 51, "0012", "345", 0, "__nn_nn"},
      {"stored form", 3, "0001", "002", 1, ""},
      {"not the stored form", 50, "ab-1", "002", 0, "nnnnnnn"},
      {"a type without a form", 99, "0001", "002", 0, ""},
  };
  for (const Case& c : cases) {
    // The pattern starts non-empty, so every case proves it is overwritten. A match clears it; a
    // mismatch gives the expected form, or "" for a type with no form.
    std::string pattern = "stale";
    EXPECT_EQ(CheckLoggerIdForm(c.type, c.part1, c.part2, pattern), c.result) << c.name;
    EXPECT_EQ(pattern, c.pattern) << c.name;
  }
}

// --- data-header files -------------------------------------------------------------

class DataHeaderFile : public ::testing::Test {
 protected:
  // Puts the given records into a container file in the temporary folder and returns its path.
  std::string Write(const Bytes& records) {
    const std::string path = dir_.Path("S0001001.01H");
    cb::PutFile(path, cb::Container(records));
    return path;
  }
  Bytes Area(int at, int n) const { return Bytes(image_.blockArea + at, image_.blockArea + at + n); }

  TempFolder dir_;
  ParameterImage image_{};
};

TEST_F(DataHeaderFile, ChosenRecordAndCompanionOnly) {
  struct Case {
    const char* name;
    Bytes records;
    int result;
    int type;
    int second;
    std::vector<std::pair<int, Bytes>> placed;  // offset, bytes
  };
  // Record sizes are the payload sizes plus 4, for example 430 for the 426-byte b56.
  const Bytes b57 = Pattern(74, 57), b1 = Pattern(74, 1), b56 = Pattern(426, 56), b254 = Pattern(110, 254);
  const Bytes b76 = Pattern(512, 76), b77 = Pattern(252, 77), b66 = Pattern(426, 66), b59 = Pattern(3201, 59);
  // The expected result is 1 only when a block is loaded. The chosen type is reported even when 0
  // is returned, as for a 26-byte record 63. The second flag is 1 only when record 77 goes in at
  // 512 after 76.
  const Case cases[] = {
      {"records 1 and 57 report 57",
       Join({cb::RawRecord(1, 1, 78, b1), cb::RawRecord(1, 57, 78, b57)}),
       1,
       57,
       0,
       {{0, b57}}},
      {"56 with its extension",
       Join({cb::RawRecord(1, 254, 114, b254), cb::RawRecord(1, 56, 430, b56)}),
       1,
       56,
       0,
       {{0, b56}, {426, b254}}},
      {"76 with its second block",
       Join({cb::RawRecord(1, 76, 516, b76), cb::RawRecord(1, 77, 256, b77)}),
       1,
       76,
       1,
       {{0, b76}, {512, b77}}},
      {"76 without it", cb::RawRecord(1, 76, 516, b76), 1, 76, 0, {{0, b76}, {512, Bytes(252, 0)}}},
      {"66 comes before 56, whose extension stays out",
       Join({cb::RawRecord(1, 56, 430, b56), cb::RawRecord(1, 254, 114, b254),
             cb::RawRecord(1, 66, 430, b66)}),
       1,
       66,
       0,
       {{0, b66}, {426, Bytes(110, 0)}}},
      {"the 3201-byte block", cb::RawRecord(1, 59, 4 + 3201, b59), 1, 59, 0, {{0, b59}}},
      {"a short form reports its type",
       cb::RawRecord(1, 63, 30, Pattern(26, 63)),
       0,
       63,
       0,
       {{0, Bytes(426, 0)}}},
      {"a record longer than its block is passed over",
       Join({cb::RawRecord(1, 61, 4 + 385, Pattern(385, 61)), cb::RawRecord(1, 3, 188, Pattern(184, 3))}),
       1,
       3,
       0,
       {{0, Pattern(184, 3)}, {184, Bytes(200, 0)}}},
      {"no block record", cb::RawRecord(4, 0, 45, Bytes(41, 'x')), 0, 0, 0, {{0, Bytes(7924, 0)}}},
  };
  for (const Case& c : cases) {
    // Filling with 0x5A shows that a file that opens cleanly clears the image first. That holds
    // even with no block record: all 7924 bytes come back zero.
    std::memset(&image_, 0x5A, sizeof image_);
    int type = -1, second = -1;
    EXPECT_EQ(ReadDataHeaderFile(Write(c.records).c_str(), image_, &type, &second), c.result) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(second, c.second) << c.name;
    for (const auto& [at, bytes] : c.placed)
      EXPECT_EQ(Area(at, static_cast<int>(bytes.size())), bytes) << c.name << " at " << at;
    // The image's word is zero after every case, even where no block was loaded.
    EXPECT_EQ(image_.GetWord(), 0) << c.name;
  }
}

TEST_F(DataHeaderFile, DamagedFilesLeaveTheImage) {
  const Bytes good = cb::Container(cb::RawRecord(1, 57, 78, Pattern(74, 57)));
  Bytes badSum = good;
  badSum[0] ^= 1;
  // The cases are a bad checksum, a cut tail and three stray bytes. Each returns 0 and sets the
  // type and second flag to 0.
  const Bytes cases[] = {badSum, Bytes(good.begin(), good.end() - 3), Bytes{1, 2, 3}};
  const std::string path = dir_.Path("bad.01H");
  for (const Bytes& c : cases) {
    cb::PutFile(path, c);
    std::memset(&image_, 0x5A, sizeof image_);
    int type = -1, second = -1;
    EXPECT_EQ(ReadDataHeaderFile(path.c_str(), image_, &type, &second), 0);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(second, 0);
    // Unlike a readable file without a block, a damaged file leaves the image as it was.
    EXPECT_EQ(Area(0, 100), Bytes(100, 0x5A));
  }
  // A missing file or null path returns 0, and null out-pointers are accepted.
  EXPECT_EQ(ReadDataHeaderFile(dir_.Path("missing").c_str(), image_, nullptr, nullptr), 0);
  EXPECT_EQ(ReadDataHeaderFile(nullptr, image_, nullptr, nullptr), 0);
}

}  // namespace
