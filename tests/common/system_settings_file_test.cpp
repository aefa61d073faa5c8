// The settings file "fennic.cfg": written by the library and read back, and
// files built here byte by byte (independently of the container code) that
// are old, short, damaged or carry items we do not know.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "common_test_util.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"

namespace sp = settings_pos;

namespace {

// One record as the container holds it: a tag byte, an item id byte and the payload that follows
// the four-byte record header.
struct Rec {
  std::uint8_t tag;
  std::uint8_t id;
  std::vector<std::uint8_t> payload;
};

// A container as the format describes it: sum, identification record, records.
std::vector<std::uint8_t> Container(const std::vector<Rec>& records) {
  // The twelve-byte head holds a four-byte sum at offset 0 and the total file length at offset 8,
  // both filled in at the end; the 23 identification characters follow, so the first record starts
  // at offset 35.
  std::vector<std::uint8_t> f = {0, 0, 0, 0, 0x81, 0, 31, 0, 0, 0, 0, 0};
  const char ident[] = "MARKAL FOR WINDOWS V1.0";
  f.reserve(f.size() + 23);
  f.insert(f.end(), ident, ident + 23);
  // Each record header is tag, id and a 16-bit length, low byte first, that counts the header too:
  // Item(19, {42}) gives 64, 19, 5, 0, 42.
  for (const Rec& r : records) {
    const std::size_t len = r.payload.size() + 4;
    f.push_back(r.tag);
    f.push_back(r.id);
    f.push_back(static_cast<std::uint8_t>(len));
    f.push_back(static_cast<std::uint8_t>(len >> 8));
    f.insert(f.end(), r.payload.begin(), r.payload.end());
  }
  // The length goes in before the sum is taken, because bytes 8 to 11 are part of what the sum
  // covers.
  bytes::PutU32(f.data() + 8, static_cast<std::uint32_t>(f.size()));
  std::uint32_t sum = 0;
  // The sum adds every byte after the sum field itself as a wrapping 32-bit total.
  for (std::size_t i = 4; i < f.size(); ++i) sum += f[i];
  bytes::PutU32(f.data(), sum);
  return f;
}

// The records of a container file, walked here without the library's code.
std::vector<Rec> Records(const std::vector<std::uint8_t>& f) {
  std::vector<Rec> out;
  // Offset 35 is the twelve-byte head plus the 23-byte identification text that Container writes.
  std::size_t pos = 35;
  while (pos + 4 <= f.size()) {
    const std::size_t len = f[pos + 2] | (f[pos + 3] << 8);
    // A length of four or less, or one running past the end, ends the walk, so a record with no
    // payload stops it as well.
    if (len <= 4 || pos + len > f.size()) break;
    out.push_back({f[pos], f[pos + 1], std::vector<std::uint8_t>(f.begin() + pos + 4, f.begin() + pos + len)});
    pos += len;
  }
  return out;
}

// Repeats the two checks Container sets up: the byte sum from offset 4 against the stored sum, and
// the stored total length against the real size; anything shorter than the head fails.
bool SumChecks(const std::vector<std::uint8_t>& f) {
  if (f.size() < 12) return false;
  std::uint32_t sum = 0;
  for (std::size_t i = 4; i < f.size(); ++i) sum += f[i];
  return sum == bytes::U32(f.data()) && bytes::U32(f.data() + 8) == f.size();
}

std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> v(n);
  // Stepping by 7 modulo 256 gives a pattern that repeats only after 256 bytes.
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(seed + i * 7);
  return v;
}

// Tag 64 is the tag the first test finds on every record the library writes.
Rec Item(int id, std::vector<std::uint8_t> payload) { return {64, static_cast<std::uint8_t>(id), std::move(payload)}; }

// Writes text into a fixed-size field of the settings block through the library's own text helper.
void PutText(CSystemSettings& s, std::size_t pos, std::size_t size, const char* t) {
  text::CopyText(reinterpret_cast<char*>(s.Bytes() + pos), size, t);
}

std::string Field(const CSystemSettings& s, std::size_t pos, std::size_t size) {
  return std::string(text::FieldText(s.Bytes() + pos, size));
}

class SettingsFile : public ::testing::Test {
 protected:
  // Each test gets its own temporary folder, and the settings file path inside it is fixed up
  // front so tests can write or read the raw file directly.
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    path_ = folder_.Path("fennic.cfg");
  }
  void WriteRaw(const std::vector<std::uint8_t>& data) {
    // Truncating means shorter contents never keep the tail of an earlier file.
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  std::vector<std::uint8_t> ReadRaw() {
    std::vector<std::uint8_t> data;
    EXPECT_TRUE(platform::files::ReadWholeFile(path_, data));
    return data;
  }
  common_test::TempFolder folder_;
  std::string path_;
};

TEST_F(SettingsFile, WrittenFileReadsBackItemByItem) {
  CSystemSettings written;
  // Filling every byte with i*31+7 makes neighbouring items differ, so a record taken from the
  // wrong position would not match.
  for (std::size_t i = 0; i < sp::kBlockSize; ++i) written.Bytes()[i] = static_cast<std::uint8_t>(i * 31 + 7);
  // The folder is passed explicitly here; a successful write also marks the settings as loaded.
  ASSERT_EQ(written.ReadWriteFile(true, folder_.path().c_str()), 1);
  EXPECT_EQ(written.GetLoaded(), 1);

  const std::vector<std::uint8_t> file = ReadRaw();
  EXPECT_TRUE(SumChecks(file));
  const std::vector<Rec> records = Records(file);
  // 108 is the length of the write list, so every written item has exactly one record, in that
  // list's order.
  ASSERT_EQ(records.size(), 108u);
  const auto order = SettingsWriteItems();
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].tag, 64);
    EXPECT_EQ(records[i].id, order[i].id);
    ASSERT_EQ(records[i].payload.size(), order[i].size());
    EXPECT_EQ(0, std::memcmp(records[i].payload.data(), written.Bytes() + order[i].position, order[i].size()))
        << "item " << int(order[i].id);
  }

  CSystemSettings read;
  read.SetSettingsFolder(folder_.path());
  // A null folder makes the read use the folder set just above.
  ASSERT_EQ(read.ReadWriteFile(false, nullptr), 1);
  for (const SettingsItem& item : SettingsWriteItems()) {
    const std::size_t from = item.id == 0 ? 1 : 0;  // the date order is probed afresh
    EXPECT_EQ(0, std::memcmp(read.Bytes() + item.position + from, written.Bytes() + item.position + from,
                             item.size() - from))
        << "item " << int(item.id);
  }
  // The byte left out of the comparison is instead expected to hold a fresh probe of the date
  // order.
  EXPECT_EQ(read.Bytes()[sp::kDateOrder], CSystemSettings::ProbeDateOrder());
}

TEST_F(SettingsFile, RewritingReplacesItemsInPlace) {
  CSystemSettings s;
  s.SetSettingsFolder(folder_.path());
  ASSERT_EQ(s.ReadWriteFile(true, nullptr), 1);
  const auto first = ReadRaw();
  // Changing one byte between two writes shows the second write replaces the same records, keeping
  // the file size and a valid sum.
  s.Bytes()[sp::kCurrentLoggerType] = 73;
  ASSERT_EQ(s.ReadWriteFile(true, nullptr), 1);
  const auto second = ReadRaw();
  EXPECT_EQ(first.size(), second.size());
  EXPECT_TRUE(SumChecks(second));
  CSystemSettings read;
  read.SetSettingsFolder(folder_.path());
  read.ReadWriteFile(false, nullptr);
  EXPECT_EQ(read.Bytes()[sp::kCurrentLoggerType], 73);
}

TEST_F(SettingsFile, NewFileIsReadableByItsOwnerOnlyAndAnExistingOneKeepsItsMode) {
  CSystemSettings s;
  // The text goes at offset 273 of the first FTP export record, a 51-byte field.
  text::CopyText(reinterpret_cast<char*>(s.Bytes() + sp::kFtpExportRecords + 273), 51, "ftp-secret");
  ASSERT_EQ(s.ReadWriteFile(true, folder_.path().c_str()), 1);
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  // A file the library creates gets read and write for its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // With the mode widened by hand, the next write must keep 0640 rather than reset it to 0600.
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  ASSERT_EQ(s.ReadWriteFile(true, folder_.path().c_str()), 1);
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // The password stays where the format puts it.
  CSystemSettings read;
  read.ReadWriteFile(false, folder_.path().c_str());
  EXPECT_EQ(Field(read, sp::kFtpExportRecords + 273, 51), "ftp-secret");
}

TEST_F(SettingsFile, WriteThatCannotHappenIsReported) {
  // The retries wait on a manual clock; the error line lands in our folder.
  platform::clock::ScopedClock clock(std::make_unique<platform::clock::ManualClock>());
  common_test::ScopedCurrentFolder here(folder_.path());
  CSystemSettings s;
  // The target folder does not exist, so the write returns 0 and loaded stays 0.
  EXPECT_EQ(s.ReadWriteFile(true, folder_.Path("no-such-folder").c_str()), 0);
  EXPECT_EQ(s.GetLoaded(), 0);
}

TEST_F(SettingsFile, UnreadableFilesLeaveTheBlockAndApplyTheDefaults) {
  auto good = Container({Item(19, {42})});
  auto badSum = good;
  // Flipping the lowest bit of the stored sum leaves everything else as it was.
  badSum[0] ^= 1;
  auto cut = good;
  cut.resize(cut.size() - 1);  // the total length no longer matches
  auto badIdent = good;
  // The identification byte is changed and the sum recomputed, so only the identification check
  // can reject this file.
  badIdent[4] = 0x80;
  std::uint32_t sum = 0;
  for (std::size_t i = 4; i < badIdent.size(); ++i) sum += badIdent[i];
  bytes::PutU32(badIdent.data(), sum);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    bool present;
  };
  const Case cases[] = {
      {"missing", {}, false},
      {"empty", {}, true},
      {"three bytes", {1, 2, 3}, true},
      {"bad sum", badSum, true},
      {"cut short", cut, true},
      {"no identification record", badIdent, true},
  };
  // The file is deleted before each case so the missing case really has no file.
  for (const Case& c : cases) {
    platform::files::DeleteFile(path_);
    if (c.present) WriteRaw(c.data);
    CSystemSettings s;
    // Values set before the read: a logger type that item 19 would overwrite, plus the data folder
    // and the item-1 value that the defaults derive from.
    s.Bytes()[sp::kCurrentLoggerType] = 7;
    PutText(s, sp::kDataFolder, sp::kDataFolderSize, "/data");
    s.Bytes()[sp::kLastPortOther] = 5;
    // Every case returns 0 and leaves item 19's byte untouched, yet the defaults still run: the
    // date order is probed, byte 1744 takes the value 5, and the maps folder becomes "/data" with
    // "/Maps" appended.
    EXPECT_EQ(s.ReadWriteFile(false, folder_.path().c_str()), 0) << c.name;
    EXPECT_EQ(s.GetLoaded(), 0) << c.name;
    EXPECT_EQ(s.Bytes()[sp::kCurrentLoggerType], 7) << c.name;  // no item read
    EXPECT_EQ(s.Bytes()[sp::kDateOrder], CSystemSettings::ProbeDateOrder()) << c.name;
    EXPECT_EQ(s.Bytes()[1744], 5) << c.name;  // item 52 from item 1
    EXPECT_EQ(Field(s, sp::kMapsFolder, sp::kMapsFolderSize), "/data/Maps") << c.name;
  }
}

TEST_F(SettingsFile, UnknownItemsAndOversizedRecordsArePassedOver) {
  // Only item 19 and the last item 32 record should take effect; the others cover the ways a
  // record is passed over.
  WriteRaw(Container({
      Item(200, Bytes(40, 1)),       // no such item
      Rec{7, 19, {99}},              // another tag
      Item(19, {42}),
      Item(31, Bytes(300, 3)),       // longer than item 31's 11 bytes: not read
      Rec{255, 32, {1, 2, 3, 4}},    // a dead record
      Item(32, {0x10, 0x0E, 0, 0}),  // fixed daylight offset 3600
  }));
  CSystemSettings s;
  PutText(s, sp::kOutsideLinePrefix, sp::kOutsideLinePrefixSize, "9");
  EXPECT_EQ(s.ReadWriteFile(false, folder_.path().c_str()), 1);
  EXPECT_EQ(s.Bytes()[sp::kCurrentLoggerType], 42);
  EXPECT_EQ(Field(s, sp::kOutsideLinePrefix, sp::kOutsideLinePrefixSize), "9");
  // The bytes 0x10, 0x0E read low byte first give 0x0E10, which is 3600.
  EXPECT_EQ(bytes::I32(s.Bytes() + sp::kFixedDaylightOffset), 3600);
}

TEST_F(SettingsFile, FourPortLayoutOfOlderFiles) {
  std::vector<Rec> records;
  // Older files keep four ports in separate items, one of each per port: 3 to 6 for port table
  // rows, 7 to 10 for 42-byte modem records and 27 to 30 for the second table.
  for (int p = 0; p < 4; ++p) {
    records.push_back(Item(3 + p, {1, 0, static_cast<std::uint8_t>(10 + p)}));
    std::vector<std::uint8_t> modem(42, 0);
    modem[0] = 1;
    modem[1] = 'Z';
    modem[39] = 9;                                    // reserved: cleared
    modem[40] = static_cast<std::uint8_t>(p * 3);     // non-zero becomes 1
    modem[41] = static_cast<std::uint8_t>(p);         // anything but 1 becomes 0
    records.push_back(Item(7 + p, modem));
    records.push_back(Item(27 + p, {2, 2, static_cast<std::uint8_t>(20 + p)}));
  }
  WriteRaw(Container(records));
  CSystemSettings s;
  EXPECT_EQ(s.ReadWriteFile(false, folder_.path().c_str()), 1);
  // Each port lands in a three-byte row and a kPortModemSize stride; modem byte 39 is cleared,
  // byte 40 (0, 3, 6, 9) becomes 0 or 1, and byte 41 (0 to 3) survives only where it equals 1.
  for (int p = 0; p < 4; ++p) {
    const std::uint8_t* row = s.Bytes() + sp::kPortTable + p * 3;
    EXPECT_EQ(row[0], 1);
    EXPECT_EQ(row[2], 10 + p);
    EXPECT_EQ(s.Bytes()[sp::kSecondPortTable + p * 3 + 2], 20 + p);
    const std::uint8_t* modem = s.Bytes() + sp::kPortModem + p * sp::kPortModemSize;
    EXPECT_EQ(modem[0], 1);
    EXPECT_EQ(modem[1], 'Z');
    EXPECT_EQ(modem[39], 0);
    EXPECT_EQ(modem[40], p == 0 ? 0 : 1) << p;
    EXPECT_EQ(modem[41], p == 1 ? 1 : 0) << p;
  }
}

TEST_F(SettingsFile, NewPortItemsWinOverTheOldLayout) {
  // Item 36 carries the port table in one 96-byte record; its first row has 4 in the third byte
  // and 0 in the first.
  std::vector<std::uint8_t> table(96, 0);
  table[2] = 4;
  WriteRaw(Container({Item(3, {1, 0, 9}), Item(36, table)}));
  CSystemSettings s;
  s.ReadWriteFile(false, folder_.path().c_str());
  // Though item 3 comes first in the file, item 36's values replace item 3's 1 and 9 in the first
  // row.
  EXPECT_EQ(s.Bytes()[sp::kPortTable + 2], 4);
  EXPECT_EQ(s.Bytes()[sp::kPortTable], 0);
}

TEST_F(SettingsFile, LegacyTextFieldTakesWhicheverRecordComesLater) {
  // Item 69 (334 bytes) and legacy item 11 (129 bytes) both start at offset 2726 of the block, so
  // the later record overwrites the part they share.
  std::vector<std::uint8_t> newer(334, 'N');
  std::vector<std::uint8_t> older(129, 'O');
  WriteRaw(Container({Item(69, newer), Item(11, older)}));
  CSystemSettings s;
  s.ReadWriteFile(false, folder_.path().c_str());
  // With item 11 last, its 129 bytes cover 2726 to 2854, and byte 2855 still holds item 69's 'N'.
  EXPECT_EQ(s.Bytes()[2726], 'O');
  EXPECT_EQ(s.Bytes()[2726 + 128], 'O');
  EXPECT_EQ(s.Bytes()[2726 + 129], 'N');
  WriteRaw(Container({Item(11, older), Item(69, newer)}));
  CSystemSettings t;
  t.ReadWriteFile(false, folder_.path().c_str());
  EXPECT_EQ(t.Bytes()[2726], 'N');
}

TEST_F(SettingsFile, MissingNewerItemsStartFromTheOlderFields) {
  // Items 1, 2 and 46 and the older text items 69, 70, 72 and 77 are present, but not 82 to 86 or
  // 109, so the reader has to fill those from the older data.
  std::vector<Rec> records = {Item(1, {3, 0}), Item(2, {4, 0}), Item(46, {6, 0})};
  const std::pair<int, char> older[] = {{69, 'a'}, {70, 'b'}, {72, 'c'}, {77, 'd'}};
  for (const auto& [id, c] : older) records.push_back(Item(id, std::vector<std::uint8_t>(334, static_cast<std::uint8_t>(c))));
  records.push_back(Item(99, std::vector<std::uint8_t>(508, 0)));
  std::vector<std::uint8_t> options(400, 0);
  WriteRaw(Container(records));
  CSystemSettings s;
  // Bytes 24934 and 24936 are set in the block before reading; they come back widened to 32 bits
  // at 46866 and 46870.
  s.Bytes()[24934] = 0xAB;
  s.Bytes()[24936] = 0xCD;
  PutText(s, sp::kMapsSecondText, sp::kMapsSecondTextSize, "old");
  ASSERT_EQ(s.ReadWriteFile(false, folder_.path().c_str()), 1);
  EXPECT_EQ(s.Bytes()[1744], 3);
  EXPECT_EQ(s.Bytes()[1746], 4);
  EXPECT_EQ(s.Bytes()[1748], 6);
  // Items 82 to 85 copy 69, 70, 72 and 77 in turn, and item 86 also takes 70's text; the first and
  // last byte of each 334-byte field are checked.
  const std::pair<int, char> copies[] = {{82, 'a'}, {83, 'b'}, {84, 'c'}, {85, 'd'}, {86, 'b'}};
  for (const auto& [id, c] : copies) {
    const std::uint32_t pos = FindSettingsItem(id)->position;
    EXPECT_EQ(s.Bytes()[pos], c) << id;
    EXPECT_EQ(s.Bytes()[pos + 333], c) << id;
  }
  EXPECT_EQ(bytes::U32(s.Bytes() + 46866), 0xABu);
  EXPECT_EQ(bytes::U32(s.Bytes() + 46870), 0xCDu);
  EXPECT_EQ(Field(s, sp::kMapsFolder, sp::kMapsFolderSize), "/Maps");  // the data folder is empty
  EXPECT_EQ(Field(s, sp::kMapsSecondText, sp::kMapsSecondTextSize), "");
}

TEST_F(SettingsFile, PresentNewerItemsAreKept) {
  std::vector<Rec> records;
  // Each older value has its newer item present as well, so the newer bytes must stand: 'k' at
  // 3060 over item 69's 'a', 8 at 1744 over the 1 in kLastPortOther, 5 from item 109 at 46866, and
  // item 111's text in the maps folder.
  records.push_back(Item(69, std::vector<std::uint8_t>(334, 'a')));
  records.push_back(Item(82, std::vector<std::uint8_t>(334, 'k')));
  records.push_back(Item(109, Bytes(72, 5)));
  records.push_back(Item(111, std::vector<std::uint8_t>(476, 'm')));
  records.push_back(Item(52, {8, 0}));
  WriteRaw(Container(records));
  CSystemSettings s;
  s.Bytes()[sp::kLastPortOther] = 1;
  s.ReadWriteFile(false, folder_.path().c_str());
  EXPECT_EQ(s.Bytes()[3060], 'k');
  EXPECT_EQ(s.Bytes()[1744], 8);
  EXPECT_EQ(s.Bytes()[46866], 5);
  EXPECT_EQ(s.Bytes()[sp::kMapsFolder], 'm');
}

TEST_F(SettingsFile, SaveCopyWritesItsDataFolderAndSharesTheProxyButKeepsTheDataFolder) {
  CSystemSettings s;
  s.SetSettingsFolder(folder_.path());
  // The save-copy folder differs from the local one so the test can tell which one the file and
  // the block end up with.
  PutText(s, sp::kDataFolder, sp::kDataFolderSize, "/local/data");
  PutText(s, sp::kSaveCopyDataFolder, sp::kSaveCopyDataFolderSize, "/shared/data");
  std::uint8_t* proxy = s.Bytes() + sp::kProxySettings;
  proxy[0] = 7;  // out of range: stored as 0
  for (std::size_t i = 1; i < sp::kProxySize; ++i) proxy[i] = static_cast<std::uint8_t>(i);
  // Record 5's proxy part is filled with 0xEE first, so the copy is seen overwriting old contents.
  std::memset(s.Bytes() + sp::kWebServiceRecords + 5 * 503 + 303, 0xEE, 118);
  // A null folder saves into the settings folder set above.
  ASSERT_EQ(s.SaveCopy(nullptr), 1);

  // After saving, the block still names the local data folder, but the proxy mode in the block
  // itself has been set to 0.
  EXPECT_EQ(s.GetDataFolder(), "/local/data");
  EXPECT_EQ(proxy[0], 0);
  // Each of the 32 web-service records, 503 bytes apart, holds the 118 proxy bytes at its offset
  // 303.
  for (std::size_t r = 0; r < 32; ++r) {
    EXPECT_EQ(0, std::memcmp(s.Bytes() + sp::kWebServiceRecords + r * 503 + 303, proxy, 118)) << r;
  }
  CSystemSettings read;
  read.SetSettingsFolder(folder_.path());
  ASSERT_EQ(read.ReadWriteFile(false, nullptr), 1);
  // The file carries the save-copy folder in place of the data folder.
  EXPECT_EQ(read.GetDataFolder(), "/shared/data");
  EXPECT_EQ(0, std::memcmp(read.Bytes() + sp::kWebServiceRecords + 31 * 503 + 303, proxy, 118));
}

TEST_F(SettingsFile, SaveCopyKeepsAValidProxyMode) {
  CSystemSettings s;
  // Modes 0 to 2 stay as set; the same object is reused, so each save starts from the mode left by
  // the last one.
  for (std::uint8_t mode : {0, 1, 2}) {
    s.Bytes()[sp::kProxySettings] = mode;
    s.SaveCopy(folder_.path().c_str());
    EXPECT_EQ(s.Bytes()[sp::kProxySettings], mode);
  }
  s.Bytes()[sp::kProxySettings] = 0xFF;  // -1
  s.SaveCopy(folder_.path().c_str());
  EXPECT_EQ(s.Bytes()[sp::kProxySettings], 0);
}

}  // namespace
