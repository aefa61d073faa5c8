/*
 * Tests the GPRS network list file, the APN_List.txt line parser and the column text export writer
 * against bytes the tests build or read themselves. Record-list files are put together with
 * AppendListRecord as little-endian {u16 state, u32 length, body} records. ValidBodies decodes
 * them apart from the code under test, so the on-disk layout is checked directly. The
 * NetworkListFile fixture keeps the settings folder apart from the current folder, which shows
 * where the list file is made. The ApnLines table covers the header, blank, short and long-field
 * cases of ParseApnLine, and the ColumnTextFile tests fix the exact bytes of an exported row.
 */
#include "params/gprs_network_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A record-list file written by hand: {state u16, length u32} then the body.
void AppendListRecord(Bytes& file, const Bytes& body, std::uint16_t state = 0) {
  // State goes low byte first, then the length in four little-endian bytes; a 1020-byte body gives
  // the length bytes FC 03 00 00.
  file.push_back(static_cast<std::uint8_t>(state));
  file.push_back(static_cast<std::uint8_t>(state >> 8));
  const auto n = static_cast<std::uint32_t>(body.size());
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  file.insert(file.end(), body.begin(), body.end());
}

// Lays each text into its own 60-byte slot at offsets 0, 60, 120 and so on, with zeros elsewhere,
// so size must cover 60 bytes for each text given; a text of 60 or more bytes fills its slot with
// no terminator.
Bytes Texts(std::initializer_list<std::string> texts, std::size_t size) {
  Bytes b(size, 0);
  std::size_t at = 0;
  for (const auto& t : texts) {
    std::memcpy(b.data() + at, t.data(), std::min<std::size_t>(t.size(), 60));
    at += 60;
  }
  return b;
}

// ASSERT in a void helper returns only from the helper, so the calling test goes on even after a
// failed write.
void PutFile(const std::string& path, const Bytes& b) {
  ASSERT_TRUE(platform::files::WriteFileAtomic(path, b.data(), b.size()));
}

// The records of a list file read straight from the bytes: valid bodies of the length.
std::vector<Bytes> ValidBodies(const std::string& path, std::size_t length) {
  std::vector<std::uint8_t> b;
  EXPECT_TRUE(platform::files::ReadWholeFile(path, b));
  std::vector<Bytes> out;
  // Needs the whole six-byte header before it decodes a record; a shorter tail ends the walk.
  for (std::size_t at = 0; at + 6 <= b.size();) {
    const unsigned state = b[at] | (b[at + 1] << 8);
    // The top byte is widened to 32 bits before the shift by 24, so a length byte of 0x80 or more
    // stays positive.
    const std::uint32_t n = b[at + 2] | (b[at + 3] << 8) | (b[at + 4] << 16) | (std::uint32_t{b[at + 5]} << 24);
    // A record whose declared length runs past the end of the file is a cut-off tail, and nothing
    // after it is read.
    if (at + 6 + n > b.size()) break;
    // Only records with state 0 and exactly the expected body length are kept; the others are
    // stepped over by their declared length.
    if (state == 0 && n == length) out.emplace_back(b.begin() + static_cast<long>(at + 6), b.begin() + static_cast<long>(at + 6 + n));
    at += 6 + n;
  }
  return out;
}

// Reads the 60-byte text slot at the offset through text::FieldText, the same helper the product
// uses for fixed fields.
std::string TextAt(const Bytes& body, std::size_t offset) {
  return std::string(text::FieldText(reinterpret_cast<const char*>(body.data() + offset), 60));
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // Keeps only the permission bits, so a result of 0600 means read and write for the owner and
  // nothing for anyone else.
  return st.st_mode & 0777;
}

class NetworkListFile : public ::testing::Test {
 protected:
  // Writes the factory list gprs_config.000, one record of kFactoryNetworkSize bytes for each
  // network, with its texts in 60-byte slots.
  void WriteFactory(std::initializer_list<std::initializer_list<std::string>> networks) {
    Bytes file;
    for (const auto& n : networks) AppendListRecord(file, Texts(n, kFactoryNetworkSize));
    PutFile(settings_ / "gprs_config.000", file);
  }
  TempFolder settings_;
  CurrentTempFolder current_;  // stays apart from the settings folder
};

// Opening the list once copies the factory records into gprs_config.001 as 1020-byte records,
// keeps their field order at 60-byte steps, and leaves the later slots zero.
TEST_F(NetworkListFile, CreatedOnceFromTheFactoryListReadableByItsOwnerOnly) {
  WriteFactory({{"Alpha", "au", "ap", "alpha.apn", "smtp.alpha"}, {"Beta", "", "", "beta.apn", ""}});
  { CGPRSNetworkListFile file(settings_.path()); }
  const std::string path = settings_ / "gprs_config.001";
  const auto bodies = ValidBodies(path, 1020);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(TextAt(bodies[0], 0), "Alpha");
  EXPECT_EQ(TextAt(bodies[0], 60), "au");
  EXPECT_EQ(TextAt(bodies[0], 120), "ap");
  EXPECT_EQ(TextAt(bodies[0], 180), "alpha.apn");
  EXPECT_EQ(TextAt(bodies[0], 240), "smtp.alpha");
  EXPECT_EQ(TextAt(bodies[0], 300), "");
  EXPECT_EQ(bodies[0][1019], 0);
  EXPECT_EQ(TextAt(bodies[1], 0), "Beta");
  // The created file is readable and writable by its owner only, and it is made in the settings
  // folder, not in the current folder.
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_FALSE(platform::files::Exists(current_ / "gprs_config.001"));
}

// A user's network that has a factory name survives reopening, so the factory copy does not
// overwrite an existing gprs_config.001.
TEST_F(NetworkListFile, AUsersNetworkOfAFactoryNameIsNotResetByALaterOpening) {
  WriteFactory({{"Alpha", "au", "ap", "alpha.apn", "smtp.alpha"}});
  {
    CGPRSNetworkListFile file(settings_.path());
    GPRSNetworkEntry mine = MakeNetworkEntry("Alpha", "my.apn", "", "me", "pw", "", "");
    // WriteNetwork reports 1 when it stores the entry.
    ASSERT_EQ(file.WriteNetwork(mine), 1);
  }
  CGPRSNetworkListFile again(settings_.path());
  const GPRSNetworkList all = again.ReadAll();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_STREQ(all[0].apn, "my.apn");
  EXPECT_STREQ(all[0].gprsUser, "me");
}

// With no factory list, opening neither makes a file nor yields any network.
TEST_F(NetworkListFile, MissingFactoryListLeavesTheListUncreated) {
  CGPRSNetworkListFile file(settings_.path());
  EXPECT_TRUE(file.ReadAll().empty());
  EXPECT_FALSE(platform::files::Exists(settings_ / "gprs_config.001"));
}

// Names match case-sensitively, so "Net" and "net" are two entries, and the third write replaces
// the first one where it stands.
TEST_F(NetworkListFile, WriteReplacesByExactNameAndRemoveNeedsEveryByte) {
  CGPRSNetworkListFile file(settings_.path());
  GPRSNetworkEntry a = MakeNetworkEntry("Net", "one", "", "", "", "", "");
  GPRSNetworkEntry b = MakeNetworkEntry("net", "two", "", "", "", "", "");
  GPRSNetworkEntry c = MakeNetworkEntry("Net", "three", "", "", "", "", "");
  ASSERT_EQ(file.WriteNetwork(a), 1);
  ASSERT_EQ(file.WriteNetwork(b), 1);
  ASSERT_EQ(file.WriteNetwork(c), 1);
  EXPECT_EQ(ModeOf(settings_ / "gprs_config.001"), 0600u);
  GPRSNetworkList all = file.ReadAll();
  ASSERT_EQ(all.size(), 2u);
  // The replaced entry keeps index 0 rather than moving to the end.
  EXPECT_STREQ(all[0].apn, "three");
  EXPECT_STREQ(all[1].networkName, "net");
  EXPECT_EQ(file.RemoveNetwork(a), 0);  // the stored "Net" differs in its APN
  // Removal needs a stored entry that is equal in every field; c is the entry that was stored last
  // under "Net".
  EXPECT_EQ(file.RemoveNetwork(c), 1);
  all = file.ReadAll();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_STREQ(all[0].networkName, "net");
}

// Of the five records only two are read: the length-300 record, the deleted one (state 1) and the
// cut-off tail are skipped.
TEST_F(NetworkListFile, DamagedListsGiveTheirWholeRecordsOnlyAndAreNotWritten) {
  Bytes file;
  AppendListRecord(file, Texts({"Good", "u", "p", "apn", "smtp", "eu", "ep"}, 1020));
  AppendListRecord(file, Texts({"Short"}, 300));                   // another length
  AppendListRecord(file, Bytes(1020, 'X'));                          // unterminated texts
  AppendListRecord(file, Texts({"Gone"}, 1020), 1);                  // deleted
  Bytes cut;
  AppendListRecord(cut, Texts({"Cut"}, 1020));
  file.insert(file.end(), cut.begin(), cut.begin() + 500);           // cut off
  PutFile(settings_ / "gprs_config.001", file);
  CGPRSNetworkListFile list(settings_.path());
  const GPRSNetworkList all = list.ReadAll();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_STREQ(all[0].emailPassword, "ep");
  // A 1020-byte run of 'X' with no terminator comes back as its first 59 characters, so each text
  // holds at most 59 characters.
  EXPECT_EQ(std::string(all[1].networkName), std::string(59, 'X'));
  Bytes after;
  ASSERT_TRUE(platform::files::ReadWholeFile(settings_ / "gprs_config.001", after));
  // The file is byte-for-byte unchanged, so opening a damaged list does not rewrite or compact it.
  EXPECT_EQ(after, file);
}

// --- APN_List.txt ----------------------------------------------------------------------

struct ApnCase {
  // Each case gives a test name, the input line, whether the line is taken, and the four texts it
  // should yield.
  const char* name;
  std::string line;
  bool taken;
  const char* network;
  const char* apn;
  const char* user;
  const char* password;
};

class ApnLines : public ::testing::TestWithParam<ApnCase> {};

// ParseApnLine returns whether the line was taken; the SMTP server and e-mail user always stay
// empty for imported networks.
TEST_P(ApnLines, LineGivesTheNetworkOrIsSkipped) {
  const ApnCase& c = GetParam();
  GPRSNetworkEntry e;
  ASSERT_EQ(ParseApnLine(c.line, e), c.taken);
  if (!c.taken) return;
  EXPECT_STREQ(e.networkName, c.network);
  EXPECT_STREQ(e.apn, c.apn);
  EXPECT_STREQ(e.gprsUser, c.user);
  EXPECT_STREQ(e.gprsPassword, c.password);
  EXPECT_STREQ(e.smtpServer, "");
  EXPECT_STREQ(e.emailUser, "");
}

// Columns are netid, apn, user, password, name. A line is skipped as a header only when it starts
// exactly with "netid". Blanks, tabs and a trailing CR around each field are trimmed, while blanks
// inside a field stay. Lines with fewer than four commas are skipped, a sixth field is ignored,
// each text is cut to 59 characters, and a line of over 1000 characters is still read.
INSTANTIATE_TEST_SUITE_P(
    Lines, ApnLines,
    ::testing::Values(
        ApnCase{"Plain", "23410,internet,web,pw,Network One", true, "Network One", "internet", "web", "pw"},
        ApnCase{"Header", "netid,apn,user,password,name", false, "", "", "", ""},
        ApnCase{"BlankBeforeNetidIsNoHeader", " netid,apn,user,password,name", true, "name", "apn", "user",
                "password"},
        ApnCase{"BlanksAroundFieldsGoInsideStay", "1,  my apn  ,\tu ,p  , Net Two \r", true, "Net Two", "my apn",
                "u", "p"},
        ApnCase{"ThreeCommasIsSkipped", "1,a,b,c", false, "", "", "", ""},
        ApnCase{"SixthFieldIgnored", "1,a,b,c,name,extra", true, "name", "a", "b", "c"},
        ApnCase{"EmptyFieldsCount", "1,,,,name", true, "name", "", "", ""},
        ApnCase{"LongFieldsCutTo59", "1," + std::string(80, 'a') + ",u,p," + std::string(70, 'n'), true,
                "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn",
                "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "u", "p"},
        ApnCase{"LineOfOver1000Characters", "1,a,u,p," + std::string(1200, 'z'), true,
                "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", "a", "u", "p"}),
    [](const auto& p) { return std::string(p.param.name); });

// A missing file gives an empty list. Lines may end in CRLF or LF, and the last line may have no
// newline. The header, the blank line and the "junk" line yield no entries.
TEST(ApnList, FileReadLineByLineAndAMissingFileGivesNothing) {
  CurrentTempFolder dir;
  EXPECT_TRUE(ReadApnList(dir / "APN_List.txt").empty());
  {
    std::ofstream out(dir / "APN_List.txt", std::ios::binary);
    // Written in binary so the CR characters reach the parser as they are.
    out << "netid,apn,user,pass,name\r\n1,a1,u1,p1,One\r\n\r\njunk\n2,a2,u2,p2,Two";
  }
  const GPRSNetworkList got = ReadApnList(dir / "APN_List.txt");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_STREQ(got[0].networkName, "One");
  EXPECT_STREQ(got[1].gprsPassword, "p2");
}

// --- the export writer -------------------------------------------------------------------

TEST(ColumnTextFile, RowIsFiveColumnsOfSixtyWithCommasABlankAndCrLf) {
  // Fixes an exported row: each of the first four columns is cut or padded to 59 characters and
  // followed by a comma. The last column is padded to 60, then a blank and CRLF, so a row of five
  // columns is 301 characters before CRLF.
  CurrentTempFolder dir;
  const std::string path = dir / "out.txt";
  {
    // The list has five columns, and each one is set to a width of 60 below.
    CColumnTextFile f(5, path);
    ASSERT_TRUE(f.IsOpen());
    for (int c = 0; c < 5; ++c) f.SetColumnWidth(c, 60);
    EXPECT_EQ(f.SetColumnWidth(5, 60), 5);  // beyond the count: ignored
    // A comma inside a text is written as a period, so it cannot split a column.
    f.SetColumnText(0, "Net, One");
    f.SetColumnText(1, "internet");
    f.SetColumnText(2, "Net, One");
    f.SetColumnText(3, std::string(60, 'u').c_str());
    // A null text writes a blank column.
    f.SetColumnText(4, nullptr);
    f.SetColumnText(7, "ignored");
    f.WriteRow();
    // The second row shows blanks in columns 0 to 3, so WriteRow clears every column text after it
    // writes.
    f.SetColumnText(4, "pw");
    f.WriteRow();
  }
  std::string all;
  ASSERT_TRUE(platform::files::ReadWholeFile(path, all));
  const auto pad = [](std::string s, std::size_t n) { return s + std::string(n - s.size(), ' '); };
  // The 60-character text is cut to 59 because it is not the last column.
  const std::string first = pad("Net. One", 59) + "," + pad("internet", 59) + "," + pad("Net. One", 59) + "," +
                            std::string(59, 'u') + "," + std::string(60, ' ') + " ";
  const std::string second = std::string(59, ' ') + "," + std::string(59, ' ') + "," + std::string(59, ' ') + "," +
                             std::string(59, ' ') + "," + pad("pw", 60) + " ";
  // 4 × (59 + 1) + 60 + 1 = 301.
  ASSERT_EQ(first.size(), 301u);
  EXPECT_EQ(all, first + "\r\n" + second + "\r\n");
}

// The folder does not exist, so the file cannot be opened. Setting texts and writing a row then
// leave no file behind.
TEST(ColumnTextFile, UnopenedFileWritesNothing) {
  CurrentTempFolder dir;
  CColumnTextFile f(5, dir / "missing-folder/out.txt");
  EXPECT_FALSE(f.IsOpen());
  f.SetColumnText(0, "x");
  f.WriteRow();
  EXPECT_FALSE(platform::files::Exists(dir / "missing-folder/out.txt"));
}

}  // namespace
