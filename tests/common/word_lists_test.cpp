// Our English word lists, built by brelvinor-wordfile and read by the
// library's word table as the export frame loads them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/word_table.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/temp_folder.h"

namespace files = platform::files;

namespace {

// The tool's exit status (-1 when it did not exit).
int RunTool(const std::string& args) {
  // The tool's own output is discarded; std::system returns a wait status, decoded with WIFEXITED
  // and WEXITSTATUS.
  const std::string cmd = std::string(BRELVINOR_WORDFILE_PATH) + " " + args + " >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Words(const char* name) {
  // The text word lists live in the source tree, not in the temporary folder.
  return std::string(BRELVINOR_SOURCE_DIR) + "/tools/wordfile/words/" + name;
}

class WordListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each list is built into the temporary folder, gnrlword for numbers 0 to 787 and manlword for
    // 788 to 1575; a failing build stops the test before loading.
    ASSERT_EQ(RunTool("words --first 0 --count 788 " + Words("gnrlword.txt") + " " + folder_.Path("gnrlword.eng")), 0);
    ASSERT_EQ(RunTool("words --first 788 --count 788 " + Words("manlword.txt") + " " + folder_.Path("manlword.eng")),
              0);
    // Load is given manlword before gnrlword, each with its first number and count.
    table_.Load({{"manlword", 788, 788}, {"gnrlword", 0, 788}});
  }
  CurrentTempFolder folder_;
  platform::clock::ScopedClock clock_{std::make_unique<platform::clock::ManualClock>()};
  CWordTable table_;
};

TEST_F(WordListsTest, BuiltFiles_LoadAsTheFrameLoadsThem) {
  // With no language file in reach LoadFile gives kNoLanguage, and the English texts stay.
  EXPECT_EQ(table_.LoadFile(nullptr, "gnrlword", 0, 788), CWordTable::kNoLanguage);
  EXPECT_EQ(table_.LoadFile(nullptr, "manlword", 788, 788), CWordTable::kNoLanguage);
  EXPECT_STREQ(table_.GetText(0), "OK");
  EXPECT_STREQ(table_.GetText(1), "Cancel");
  // 1536 lies in the manlword range, 748 numbers after its first number 788.
  EXPECT_STREQ(table_.GetText(1536), "Sensor of channel %d");
  // A number beyond both ranges reads as five stars.
  EXPECT_STREQ(table_.GetText(9999), "*****");
}

// The texts that callers format get exactly the arguments the callers pass;
// a mismatch would show the raw text followed by the arguments.
TEST_F(WordListsTest, FormatTexts_AcceptTheirCallersArguments) {
  // FormatChecked fills the text with the given arguments; the result must hold no '%' and must
  // differ from the raw text, so a text with no conversion also fails.
  auto ok = [&](int n, auto... args) {
    const std::string raw = table_.GetText(n);
    const std::string shown = text::FormatChecked(raw, args...);
    EXPECT_EQ(shown.find('%'), std::string::npos) << n << ": " << shown;
    EXPECT_NE(shown, raw) << n;
  };
  // These texts take a single integer.
  for (int n : {126, 295, 321, 491, 492, 493, 494, 971, 1059, 1078, 1079, 1080, 1120, 1125, 1139, 1156, 1159, 1200,
                1277, 1294, 1406, 1412, 1419, 1423, 1424, 1440, 1448, 1456, 1536, 1537, 1538})
    ok(n, 7);
  // These take a single string.
  for (int n : {552, 553, 554, 555, 556, 557, 558, 559, 560, 561, 562, 563, 578, 738, 740, 786, 787, 1174, 1205,
                1206, 1259, 1309, 1310, 1523})
    ok(n, "COM3");
  // Texts that take several arguments, each in the order and type its caller passes.
  ok(547, "12x", 1, 99);
  ok(548, "1.5.2", 0.5, 9.75);
  ok(957, 'A');
  ok(1201, "0001", "", "0001-999");
  ok(1202, "0001", "002", "0001002");
  ok(1208, "002", "0001");
  ok(1209, "0001", "002");
  ok(1323, 14, 12);
  ok(1411, 3, 9);
}

// Every other text is shown as it stands, and many are handed to the error
// box as formats without arguments: no conversion may hide in them.
TEST_F(WordListsTest, PlainTexts_HoldNoPercentSign) {
  // Must hold every number the format test above checks; a number left out here is tested for
  // percent signs instead.
  const std::set<int> formats = {126,  295,  321,  491,  492,  493,  494,  547,  548,  552,  553,  554,  555,
                                 556,  557,  558,  559,  560,  561,  562,  563,  578,  738,  740,  786,  787,
                                 957,  971,  1059, 1078, 1079, 1080, 1120, 1125, 1139, 1156, 1159, 1174, 1200,
                                 1201, 1202, 1205, 1206, 1208, 1209, 1259, 1277, 1294, 1309, 1310, 1323, 1406,
                                 1411, 1412, 1419, 1423, 1424, 1440, 1448, 1456, 1523, 1536, 1537, 1538};
  int present = 0;
  for (int n = 0; n < table_.count(); ++n) {
    const std::string t = table_.GetText(n);
    // Counts the texts that are not empty.
    if (!t.empty()) ++present;
    if (!formats.count(n)) {
      // Numbers outside the format set may hold no percent sign at all.
      EXPECT_EQ(t.find('%'), std::string::npos) << n << ": " << t;
    }
  }
  EXPECT_GE(present, 900);
}

// A text says what the user reads there, never what the text is for.
TEST_F(WordListsTest, ShownTexts_SayWhatTheUserReads_NotTheirRole) {
  const std::set<std::string> bare = {"explanation", "advice", "information", "note"};
  const char* const roles[] = {"placeholder",   "explanation of", "meaning not stated", "status line",
                               "check box for", "note beside",    "paragraph after",    "confirmation before",
                               "shown after",   "second part of", "combo item",         "wizard page",
                               "error code",    "logging state ", "value shown when",   "flag clear value",
                               "channel page",  "description for", "text passed to",    "caption"};
  for (int n = 0; n < table_.count(); ++n) {
    std::string t = table_.GetText(n);
    // Lowercased first, so the checks below ignore case.
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A whole text may not be just one of the bare words.
    EXPECT_FALSE(bare.count(t)) << n << ": " << t;
    for (const char* role : roles) EXPECT_EQ(t.find(role), std::string::npos) << n << ": " << t;
    // Nor may a text start with "step " followed by a digit.
    EXPECT_FALSE(t.rfind("step ", 0) == 0 && t.size() > 5 && std::isdigit(static_cast<unsigned char>(t[5])))
        << n << ": " << t;
  }
}

TEST(WordFileTool, BadListsAndArguments_AreRefusedWithoutOutput) {
  CurrentTempFolder folder;
  // The exit statuses are brelvinor-host's: 64 usage, 65 a bad list, 66 no
  // list, 73 no output.
  struct Case {
    const char* name;
    const char* list;
    const char* args;
    int status;
  };
  const Case cases[] = {
      {"no tab", "5 OK\n", "--first 0", 65},
      {"number outside the range", "800\tOK\n", "--first 0 --count 788", 65},
      {"below the first number", "3\tOK\n", "--first 788", 65},
      {"listed twice", "1\tA\n1\tB\n", "--first 0", 65},
      {"no first number", "1\tA\n", "", 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files::WriteFileAtomic(folder.Path("list.txt"), c.list);
    // Each refused run must leave no output file behind.
    EXPECT_EQ(RunTool(std::string("words ") + c.args + " " + folder.Path("list.txt") + " " + folder.Path("out.eng")),
              c.status);
    EXPECT_FALSE(files::Exists(folder.Path("out.eng")));
  }
  // A valid list, so the next two runs fail only on the missing list and on the output folder that
  // does not exist.
  files::WriteFileAtomic(folder.Path("list.txt"), "1\tA\n");
  EXPECT_EQ(RunTool("words --first 0 " + folder.Path("missing.txt") + " " + folder.Path("out.eng")), 66);
  EXPECT_EQ(RunTool("words --first 0 " + folder.Path("list.txt") + " " + folder.Path("no/such/out.eng")), 73);
  EXPECT_FALSE(files::Exists(folder.Path("out.eng")));
  // An extension that is too long is a usage error and writes no language file.
  EXPECT_EQ(RunTool("lan --name X --ext toolong " + folder.Path("default.lan")), 64);
  EXPECT_FALSE(files::Exists(folder.Path("default.lan")));
  EXPECT_EQ(RunTool("--help"), 0);
}

TEST(WordFileTool, LanguageFile_NamesTheTranslationTheTableLoads) {
  CurrentTempFolder folder;
  // Comment lines, blank lines and a CRLF line ending are accepted in a list.
  files::WriteFileAtomic(folder.Path("en.txt"), "# comment\n\n0\tOpen\r\n1\tClose\n");
  // The translation covers only number 0 and carries an ampersand.
  files::WriteFileAtomic(folder.Path("de.txt"), "0\t&Offnen\n");
  ASSERT_EQ(RunTool("words --first 0 " + folder.Path("en.txt") + " " + folder.Path("gnrlword.eng")), 0);
  ASSERT_EQ(RunTool("words --first 0 " + folder.Path("de.txt") + " " + folder.Path("gnrlword.deu")), 0);
  // The language file names the translation Deutsch with extension deu, through which LoadFile
  // finds gnrlword.deu.
  ASSERT_EQ(RunTool("lan --name Deutsch --ext deu " + folder.Path("default.lan")), 0);
  CWordTable t;
  t.Load({{"gnrlword", 0, 788}});
  // 0 means the translation was loaded over the English texts.
  EXPECT_EQ(t.LoadFile(nullptr, "gnrlword", 0, 788), 0);
  // The loader drops the ampersand; number 1, absent from the translation, keeps its English text.
  EXPECT_STREQ(t.GetText(0), "Offnen");
  EXPECT_STREQ(t.GetText(1), "Close");
  std::string name, ext;
  // ReadLanguageFile gives back the name and extension the tool wrote.
  ASSERT_TRUE(t.ReadLanguageFile(name, ext));
  EXPECT_EQ(name, "Deutsch");
  EXPECT_EQ(ext, "deu");
}

}  // namespace
