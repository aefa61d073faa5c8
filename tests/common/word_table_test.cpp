/*
 * Tests CWordTable against word and language files made by the wordfile builder, and
 * CPermissionTable and the library's table access besides. TestWordTable overrides
 * HostProgramFolder so a test chooses where the host program is looked for; WordTableTest runs
 * each test in a temporary current folder under a manual clock. Load takes file names with a first
 * number and count and the tests then read texts through GetText and GetString; LoadFile applies
 * the language file default.lan, and ReadWords parses a word file held in memory. Several tests
 * spoil single bytes at known offsets to show what the reader accepts, refuses or keeps.
 */
#include "common/word_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/permission_table.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/temp_folder.h"
#include "wordfile/word_file_builder.h"

namespace files = platform::files;
namespace clk = platform::clock;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A count of -1 lets the builder size the file by its entries; a build error fails the test and
// prints the builder's message.
Bytes Words(int first, std::vector<wordfile::Entry> entries, int count = -1) {
  Bytes out;
  std::string error;
  EXPECT_TRUE(wordfile::BuildWordFile(entries, first, count, out, error)) << error;
  return out;
}

// A language file naming Deutsch with the given extension.
Bytes Lan(const std::string& ext) {
  Bytes out;
  std::string error;
  EXPECT_TRUE(wordfile::BuildLanguageFile("Deutsch", ext, out, error)) << error;
  return out;
}

// A changed "default.lan" given its sum again, so only the change is judged.
void Resum(Bytes& lan) {
  // The first 204 bytes are summed with the builder's signed 16-bit sum and stored little-endian
  // at 204 and 205.
  const std::uint16_t s = wordfile::SignedSum16(lan.data(), 204);
  lan[204] = static_cast<std::uint8_t>(s);
  lan[205] = static_cast<std::uint8_t>(s >> 8);
}

void Put(const std::string& path, const Bytes& b) {
  // Parent folders are made first, so paths such as w/default.lan can be written.
  files::CreateFolderPath(files::FolderOf(path));
  ASSERT_TRUE(files::WriteFileAtomic(path, b.data(), b.size()));
}

// Offsets of record k's head in a builder file whose labels are the numbers.
std::size_t RecordHead(const Bytes& b, int k) {
  // Records start at 302, after the 300-byte header and its two-byte sum. Each head is 8 bytes
  // with the label length at 0 and the text length at 4, both little-endian, and label and text
  // follow it; a head with label length 1 and text length 5 moves pos on by 14.
  std::size_t pos = 302;
  for (int i = 0; i < k; ++i) pos += 8 + (b[pos] | (b[pos + 1] << 8)) + (b[pos + 4] | (b[pos + 5] << 8));
  return pos;
}

class TestWordTable : public CWordTable {
 public:
  using CWordTable::CWordTable;
  // Public so a test can set the folder HostProgramFolder reports.
  std::string hostFolder;

 protected:
  std::string HostProgramFolder() const override { return hostFolder; }
};

class WordTableTest : public ::testing::Test {
 protected:
  CurrentTempFolder folder_;
  clk::ScopedClock clock_{std::make_unique<clk::ManualClock>()};
};

TEST_F(WordTableTest, GetText_NumbersOutsideOrAbsent_ReadFiveStars) {
  // gnrlword is built with a count of 788, so its number 2 exists as an empty record; manlword is
  // built to its entries only, so 789 is absent.
  Put(folder_.Path("gnrlword.eng"), Words(0, {{0, "OK"}, {1, "Cancel"}}, 788));
  Put(folder_.Path("manlword.eng"), Words(788, {{788, "Type not offered"}}));
  TestWordTable t;
  t.Load({{"manlword", 788, 788}, {"gnrlword", 0, 788}});
  // Two ranges of 788 give 1576 numbers.
  EXPECT_EQ(t.count(), 1576);
  EXPECT_STREQ(t.GetText(0), "OK");
  EXPECT_STREQ(t.GetText(788), "Type not offered");
  EXPECT_STREQ(t.GetText(-1), "*****");
  EXPECT_STREQ(t.GetText(1576), "*****");
  EXPECT_STREQ(t.GetText(789), "*****");  // past the end of manlword's records
  EXPECT_STREQ(t.GetText(2), "");         // an empty record is an empty text
}

TEST_F(WordTableTest, StoreText_AppliesTheLoaderTransformations) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  // Only the first single ampersand is dropped, a doubled one becomes one, <TAB> becomes a tab and
  // <CR> a CRLF pair; %% is left as it stands.
  const Case cases[] = {
      {"&File", "File"},
      {"Save && exit", "Save & exit"},
      {"&One &two", "One &two"},
      {"first<TAB>second", "first\tsecond"},
      {"line<CR>next", "line\r\nnext"},
      {"&a<TAB>b<CR>c<CR>", "a\tb\r\nc\r\n"},
      {"100%% done", "100%% done"},
  };
  std::vector<wordfile::Entry> entries;
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) entries.push_back({i, cases[i].stored});
  Put(folder_.Path("gnrlword.eng"), Words(0, entries));
  TestWordTable t;
  t.Load({{"gnrlword", 0, 788}});
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) EXPECT_STREQ(t.GetText(i), cases[i].shown) << i;
}

TEST_F(WordTableTest, GetString_TurnsBackslashTIntoTabAndGetTextDoesNot) {
  Put(folder_.Path("gnrlword.eng"), Words(0, {{5, "Name\\tValue"}}));
  TestWordTable t;
  t.Load({{"gnrlword", 0, 788}});
  EXPECT_EQ(t.GetString(5), "Name\tValue");
  EXPECT_STREQ(t.GetText(5), "Name\\tValue");
  // 700 is inside the range but has no record, so GetString also gives five stars.
  EXPECT_EQ(t.GetString(700), "*****");
}

TEST_F(WordTableTest, LoadFile_LanguageFileCases) {
  struct Case {
    const char* name;
    bool lan;
    Bytes lanBytes;
    bool translation;
    int expected;
    const char* text0;
    const char* text1;
  };
  // Each spoiled copy but badSum gets its sum recomputed, so only the change is judged. Bytes 100
  // to 199 hold the name and 200 to 203 the extension, and each field needs a zero byte.
  Bytes badSum = Lan("deu");
  badSum[204] ^= 1;
  Bytes noZero = Lan("deu");
  for (int i = 200; i < 204; ++i) noZero[i] = 'x';
  Resum(noZero);
  Bytes slash = Lan("deu");
  slash[201] = '/';
  Resum(slash);
  Bytes nameNoZero = Lan("deu");
  for (int i = 100; i < 200; ++i) nameNoZero[i] = 'n';
  Resum(nameNoZero);
  Bytes nameFull = nameNoZero;
  nameFull[199] = 0;
  Resum(nameFull);
  Bytes shortLan = Lan("deu");
  // 205 bytes cut off the sum's second byte.
  shortLan.resize(205);
  // 254 stands for a missing or refused language file, 255 for a named translation that is not
  // there, 0 for a loaded translation; in every case number 1 keeps its English text.
  const Case cases[] = {
      {"no default.lan: English only", false, {}, false, 254, "Open", "Close"},
      {"translation over English", true, Lan("deu"), true, 0, "Offnen", "Close"},
      {"named translation missing", true, Lan("deu"), false, 255, "Open", "Close"},
      {"sum wrong: as absent", true, badSum, true, 254, "Open", "Close"},
      {"extension without zero byte: as absent", true, noZero, true, 254, "Open", "Close"},
      {"extension with a separator: as absent", true, slash, true, 254, "Open", "Close"},
      {"name without zero byte: as absent", true, nameNoZero, true, 254, "Open", "Close"},
      {"name of 99 characters and its zero", true, nameFull, true, 0, "Offnen", "Close"},
      {"205 bytes: as absent", true, shortLan, true, 254, "Open", "Close"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh folder, so files of an earlier case cannot leak in.
    files::RemoveTree(folder_.Path("w"));
    Put(folder_.Path("w/gnrlword.eng"), Words(0, {{0, "Open"}, {1, "Close"}}));
    if (c.lan) Put(folder_.Path("w/default.lan"), c.lanBytes);
    if (c.translation) Put(folder_.Path("w/gnrlword.deu"), Words(0, {{0, "Offnen"}}));
    TestWordTable sized(folder_.Path("w").c_str());
    // Sets up numbers 0 to 787 without finding any file, so the LoadFile call below does the
    // reading.
    sized.Load({{"nothing", 0, 788}});
    EXPECT_EQ(sized.LoadFile(folder_.Path("w").c_str(), "gnrlword", 0, 788), c.expected);
    EXPECT_STREQ(sized.GetText(0), c.text0);
    EXPECT_STREQ(sized.GetText(1), c.text1);
  }
}

TEST_F(WordTableTest, Load_FailingPlace_GoesOnToTheCurrentFolder) {
  // The table's folder names a translation it does not have; the current
  // folder has both files.
  Put(folder_.Path("own/gnrlword.eng"), Words(0, {{0, "own English"}, {1, "own only"}}));
  Put(folder_.Path("own/default.lan"), Lan("deu"));
  Put(folder_.Path("gnrlword.eng"), Words(0, {{0, "current English"}}));
  Put(folder_.Path("gnrlword.deu"), Words(0, {{0, "current Deutsch"}}));
  TestWordTable t(folder_.Path("own").c_str());
  // own has English and a language file but no gnrlword.deu, so Load moves on to the current
  // folder.
  t.Load({{"gnrlword", 0, 788}});
  EXPECT_STREQ(t.GetText(0), "current Deutsch");
  EXPECT_STREQ(t.GetText(1), "own only");  // kept from the earlier place
}

TEST_F(WordTableTest, Load_FilesOnlyBesideTheHost_MakesThatTheCurrentFolder) {
  Put(folder_.Path("host/gnrlword.eng"), Words(0, {{0, "beside host"}}));
  Put(folder_.Path("host/manlword.eng"), Words(788, {{788, "manual text"}}));
  files::CreateFolder(folder_.Path("elsewhere"));
  files::SetCurrentFolder(folder_.Path("elsewhere"));
  TestWordTable t;
  // The trailing slash is accepted; the current folder reported afterwards has none.
  t.hostFolder = folder_.Path("host") + "/";
  t.Load({{"manlword", 788, 788}, {"gnrlword", 0, 788}});
  EXPECT_STREQ(t.GetText(0), "beside host");
  EXPECT_STREQ(t.GetText(788), "manual text");
  // Finding the files beside the host makes that folder current.
  EXPECT_EQ(files::CurrentFolder(), folder_.Path("host"));
}

TEST_F(WordTableTest, Load_NowhereToBeFound_LeavesEveryTextMissing) {
  files::CreateFolder(folder_.Path("emptyhost"));
  TestWordTable t;
  t.hostFolder = folder_.Path("emptyhost");
  t.Load({{"manlword", 788, 788}, {"gnrlword", 0, 788}});
  EXPECT_STREQ(t.GetText(0), "*****");
  EXPECT_STREQ(t.GetText(1575), "*****");
  // A failed search leaves the current folder where it was and writes no error file.
  EXPECT_EQ(files::CurrentFolder(), folder_.path());
  EXPECT_FALSE(files::Exists(folder_.Path("FileErrors.txt")));
}

TEST_F(WordTableTest, ReadWords_RecordsBeyondTheCount_AreCheckedButNotKept) {
  const Bytes b = Words(0, {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}});
  TestWordTable t;
  t.Load({{"none", 0, 10}});
  // Records map to first + index: records 0 and 1 land at 5 and 6, while records 2 and 3 exceed
  // the count of 2 and are only checked; the result is still 0.
  EXPECT_EQ(t.ReadWords(b, 5, 2), 0);
  EXPECT_STREQ(t.GetText(5), "a");
  EXPECT_STREQ(t.GetText(6), "b");
  EXPECT_STREQ(t.GetText(7), "*****");
}

// The suite sums its headers with bytes of 128 and above counted as negative.
// The sums here are reckoned by hand, not by the word-file builder, so a
// reader that summed without sign would refuse the suite's own files.
TEST_F(WordTableTest, HeaderAndLanguageSums_CountHighBytesAsNegative) {
  auto put16 = [](Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xff);
    b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xff);
  };
  std::uint32_t identSum = 0;
  // The identification string's bytes are all below 128, so its signed and unsigned sums agree.
  for (char c : std::string("Kestry Binary Word File")) identSum += static_cast<std::uint8_t>(c);

  Bytes words = Words(0, {{0, "Open"}});
  for (std::size_t i = 24; i < 300; ++i) words[i] = 0xff;  // 276 bytes of -1
  struct WordCase {
    const char* name;
    std::uint32_t sum;
    int expected;
    const char* text0;
  };
  // Stored as 16 bits, identSum - 276 is the signed sum the reader accepts; identSum + 276 * 255
  // is the unsigned sum, which it refuses with 255.
  const WordCase wordCases[] = {
      {"signed sum", identSum - 276, 0, "Open"},
      {"sum without sign", identSum + 276 * 255, 255, "*****"},
  };
  for (const WordCase& c : wordCases) {
    SCOPED_TRACE(c.name);
    put16(words, 300, c.sum);
    TestWordTable t;
    t.Load({{"none", 0, 788}});
    EXPECT_EQ(t.ReadWords(words, 0, 788), c.expected);
    EXPECT_STREQ(t.GetText(0), c.text0);
  }

  Bytes lan = Lan("deu");
  std::uint32_t nameSum = 0;
  for (std::size_t i = 100; i < 204; ++i) {
    // The name and extension bytes stay below 128, so only the 100 bytes of 0x80 tell signed from
    // unsigned.
    ASSERT_LT(lan[i], 0x80);
    nameSum += lan[i];
  }
  for (std::size_t i = 0; i < 100; ++i) lan[i] = 0x80;  // 100 bytes of -128
  struct LanCase {
    const char* name;
    std::uint32_t sum;
    int expected;
    const char* text0;
  };
  // nameSum - 12800 wraps in 32 bits, but its low 16 bits are the signed 16-bit sum; with the
  // unsigned sum the language file counts as absent, giving 254 and the English text.
  const LanCase lanCases[] = {
      {"signed sum", nameSum - 100 * 128, 0, "Offnen"},
      {"sum without sign", nameSum + 100 * 128, 254, "Open"},
  };
  for (const LanCase& c : lanCases) {
    SCOPED_TRACE(c.name);
    files::RemoveTree(folder_.Path("w"));
    Put(folder_.Path("w/gnrlword.eng"), Words(0, {{0, "Open"}}));
    Put(folder_.Path("w/gnrlword.deu"), Words(0, {{0, "Offnen"}}));
    put16(lan, 204, c.sum);
    Put(folder_.Path("w/default.lan"), lan);
    TestWordTable t(folder_.Path("w").c_str());
    t.Load({{"nothing", 0, 788}});
    EXPECT_EQ(t.LoadFile(folder_.Path("w").c_str(), "gnrlword", 0, 788), c.expected);
    EXPECT_STREQ(t.GetText(0), c.text0);
  }
}

// Damaged files give 255 without reading past their end; texts read before
// the damage stay, and a record with a bad check is still kept.
TEST_F(WordTableTest, ReadWords_DamagedFiles_Give255) {
  const Bytes good = Words(0, {{0, "first"}, {1, "second"}, {2, "third"}});
  struct Case {
    const char* name;
    Bytes bytes;
    const char* text0;
    const char* text1;
    const char* text2;
  };
  auto with = [&](auto change) {
    Bytes b = good;
    change(b);
    return b;
  };
  // Head offsets of records 1 and 2 in the good file.
  const std::size_t r1 = RecordHead(good, 1), r2 = RecordHead(good, 2);
  // 301 bytes stop one short of the header sum's second byte. Within a head, bytes 2 and 6 are the
  // label and text checks and bytes 1 and 5 the high length bytes, where 0x80 or 0xFF makes a
  // length negative. A bad check still keeps every record; a negative length or a text past the
  // end drops that record and the ones after it.
  const Case cases[] = {
      {"shorter than the header", Bytes(good.begin(), good.begin() + 301), "*****", "*****", "*****"},
      {"identification differs", with([](Bytes& b) { b[3] = 'x'; }), "*****", "*****", "*****"},
      {"identification without its zero", with([](Bytes& b) { b[23] = ' '; }), "*****", "*****", "*****"},
      {"header sum wrong", with([](Bytes& b) { b[300] ^= 1; }), "*****", "*****", "*****"},
      {"text check wrong", with([&](Bytes& b) { b[r1 + 6] ^= 1; }), "first", "second", "third"},
      {"label check wrong", with([&](Bytes& b) { b[r1 + 2] ^= 1; }), "first", "second", "third"},
      {"negative label length", with([&](Bytes& b) { b[r1 + 1] = 0x80; }), "first", "*****", "*****"},
      {"negative text length", with([&](Bytes& b) { b[r1 + 5] = 0xff; }), "first", "*****", "*****"},
      {"text runs past the end", with([&](Bytes& b) { b[r2 + 4] = 0x7f; }), "first", "second", "*****"},
      {"cut inside a record", Bytes(good.begin(), good.begin() + static_cast<long>(r2) + 9), "first", "second",
       "*****"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWordTable t;
    t.Load({{"none", 0, 788}});
    EXPECT_EQ(t.ReadWords(c.bytes, 0, 788), 255);
    EXPECT_STREQ(t.GetText(0), c.text0);
    EXPECT_STREQ(t.GetText(1), c.text1);
    EXPECT_STREQ(t.GetText(2), c.text2);
  }
  TestWordTable t;
  t.Load({{"none", 0, 788}});
  // The same table reads the undamaged file with result 0.
  EXPECT_EQ(t.ReadWords(good, 0, 788), 0);
  // A half head at the end is no record: the file still counts as read.
  Bytes halfHead = good;
  // Three bytes are less than an 8-byte head.
  halfHead.insert(halfHead.end(), {1, 0, 0});
  EXPECT_EQ(t.ReadWords(halfHead, 0, 788), 0);
}

TEST(PermissionTable, LoadAndIsAllowed) {
  CPermissionTable none;
  // A table never loaded allows everything, hands out no block and reports size 0.
  EXPECT_EQ(none.IsAllowed(2, 11), 1);
  std::int32_t size = -1;
  EXPECT_EQ(none.GetTable(&size), nullptr);
  EXPECT_EQ(size, 0);

  CPermissionTable all;
  // Loading with no block also allows everything.
  all.Load(nullptr, 0, -1);
  EXPECT_EQ(all.IsAllowed(0, 0), 1);
  EXPECT_EQ(all.IsAllowed(11, 999), 1);

  std::vector<std::uint8_t> host(12000, 0);
  // The block is indexed group * 1000 + item, so 12000 bytes hold groups 0 to 11 with items 0 to
  // 999.
  host[2 * 1000 + 11] = 2;
  host[2 * 1000 + 5] = 1;
  host[11999] = 7;
  CPermissionTable t;
  t.Load(host.data(), 0, -1);
  struct Case {
    int group, item, expected;
  };
  // A group or item outside those ranges gives 1, as an unloaded table does.
  const Case cases[] = {{2, 11, 2}, {2, 5, 1}, {2, 6, 0}, {11, 999, 7}, {-1, 5, 1}, {12, 5, 1}, {2, 1000, 1}};
  for (const Case& c : cases) EXPECT_EQ(t.IsAllowed(c.group, c.item), c.expected) << c.group << "," << c.item;
  const std::uint8_t* block = t.GetTable(&size);
  EXPECT_EQ(size, 12000);
  ASSERT_NE(block, nullptr);
  // The table keeps its own copy of the block.
  EXPECT_NE(block, host.data());
  EXPECT_EQ(block[2011], 2);
}

}  // namespace

// Destroying the registered table clears the library's pointer; the earlier table is put back
// afterwards so later tests find it unchanged.
TEST(WordTableAccess, TheLibrarysTable_IsForgottenWhenItGoes) {
  CWordTable* before = GetWordTable();
  {
    CWordTable table;
    SetWordTable(&table);
    EXPECT_EQ(GetWordTable(), &table);
  }
  EXPECT_EQ(GetWordTable(), nullptr);
  SetWordTable(before);
}
