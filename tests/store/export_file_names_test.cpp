/*
 * Tests ExportFileName, which builds an export file name from ExportNameArgs, choosing the pattern
 * by the format number. It also covers ExportSettingText, which looks up a per-format text in the
 * settings bytes. Both functions read the process-wide settings, so the fixture installs its own
 * CSystemSettings object for the life of each test. Several formats also rewrite the caller's
 * character buffers, and the tests check those buffers afterwards. One format draws on a global
 * counter that the test sets directly.
 */
#include "store/export_file_names.h"

#include <gtest/gtest.h>

#include "common/common_test_util.h"

#include <cstring>
#include <string>

#include "common/system_settings.h"
#include "platform/clock.h"
#include "platform/text.h"

namespace {

using common_test::Wall;

class ExportNames : public ::testing::Test {
 protected:
  // The settings are installed on construction and removed in the destructor, so no later test is
  // left with a pointer to a destroyed object.
  ExportNames() { SetSystemSettings(&settings_); }
  ~ExportNames() override { SetSystemSettings(nullptr); }
  CSystemSettings settings_;
};

struct NameCase {
  const char* name;
  int format;
  int kind;
  const char* key;
  int q;
  std::int64_t time;
  const char* expected;
};

// Worked cases: format 19 writes year 2049 as 2049 but 2050 as 1950; formats 16 and 17 left-pad
// the key "12" with zeroes to "0000012"; format 13 pads it with underscores and turns the '/'
// separators into '_'; format 0 keeps only the last three key characters, "234", after a letter
// picked by the kind; formats 4, 7 and 99 give "Unknown".
const NameCase kNames[] = {
    {"F19_Point3", 19, 0, "0001002", 3, Wall(2010, 3, 4, 5, 6, 7), "KY0001002-AI3-20100304-050607.SLI"},
    {"F19_NoPoint", 19, 0, "0001002", 0, Wall(2010, 3, 4, 5, 6, 7), "KY0001002-AI-20100304-050607.SLI"},
    {"F19_Year49", 19, 0, "0001002", 1, Wall(2049, 1, 2, 3, 4, 5), "KY0001002-AI1-20490102-030405.SLI"},
    {"F19_Year50", 19, 0, "0001002", 1, Wall(2050, 1, 2, 3, 4, 5), "KY0001002-AI1-19500102-030405.SLI"},
    {"F16_ShortKeyZeroes", 16, 0, "12", 0, 0, "0000012.CSV"},
    {"F17_ShortKeyZeroes", 17, 0, "12", 0, 0, "0000012.CSV"},
    {"F0_Pressure", 0, 1, "0001234", 0, 0, "P0ALL234.PRN"},
    {"F0_Flow", 0, 0, "0001234", 0, 0, "F0ALL234.PRN"},
    {"F3_K4", 3, 0, "0001234", 0, 0, "B0001234.BIN"},
    {"F5_Kind2", 5, 2, "0001234", 0, 0, "WESF1234.PRN"},
    {"F5_Other", 5, 1, "0001234", 0, 0, "WESP1234.PRN"},
    {"F13_ShortKeyUnderscores", 13, 0, "12", 0, 0, "D_____12.SMD"},
    {"F18_Q", 18, 0, "0001002", 7, 0, "S0001002.007"},
    {"F22", 22, 0, "x", 0, 0, "FLOWSURVEY.txt"},
    {"F28_Date", 28, 0, "x", 0, Wall(2009, 11, 5), "SummaryReport_05112009.csv"},
    {"F30", 30, 0, "0001002", 4, Wall(2010, 3, 4, 5, 6, 7), "S0001002-100304050607.004"},
    {"F4_Unknown", 4, 0, "x", 0, 0, "Unknown"},
    {"F7_Unknown", 7, 0, "x", 0, 0, "Unknown"},
    {"F99_Unknown", 99, 0, "x", 0, 0, "Unknown"},
    {"F13_SeparatorInKey", 13, 0, "1/../2", 0, 0, "D_1_.._2.SMD"},
};

// Parameterised cases inherit the fixture, so each table row runs with settings installed.
class NameTable : public ExportNames, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameTable, ExportFileName_GivesThePartsName) {
  const NameCase& c = GetParam();
  ExportNameArgs a;
  a.format = c.format;
  a.unitKind = c.kind;
  a.key = c.key;
  a.q = c.q;
  // All three times are given the same value, so a row does not depend on which of them its format
  // reads.
  a.timeA = a.timeB = a.timeF = c.time;
  EXPECT_EQ(ExportFileName(a), c.expected);
}

// The row's name field becomes the test name, so each name must be unique and usable as an
// identifier.
INSTANTIATE_TEST_SUITE_P(Formats, NameTable, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<NameCase>& i) { return std::string(i.param.name); });

// Format 10 uses the two letters from p, the last three key digits "123" and date digits, and puts
// the dot after the eighth character.
TEST_F(ExportNames, Format10_InsertsTheDotAndFillsMissingLettersInTheCallersRecord) {
  char p[2] = {'Q', 'Z'};
  ExportNameArgs a;
  a.format = 10;
  a.key = "0000123";
  a.p = p;
  a.timeA = Wall(2009, 11, 5);
  EXPECT_EQ(ExportFileName(a), "QZ123051.109");

  // When the first letter in p is zero, the format takes it from these settings bytes and writes
  // it back into the caller's array. The second letter 'Z' is not zero, so it is kept.
  settings_.Bytes()[settings_pos::kNewLocationOption] = 'A';
  settings_.Bytes()[settings_pos::kNewLocationOption + 1] = 'B';
  char empty[2] = {0, 'Z'};
  a.p = empty;
  EXPECT_EQ(ExportFileName(a), "AZ123051.109");
  EXPECT_EQ(empty[0], 'A');
}

// With this option byte set to 1, format 13 pads "12" with zeroes, giving "D0000012.SMD" instead
// of the table's "D_____12.SMD".
TEST_F(ExportNames, Format16_PadsWithZeroesWhenTheSettingAsks) {
  settings_.Bytes()[settings_pos::kExportNameOption] = 1;
  ExportNameArgs a;
  a.format = 13;
  a.key = "12";
  EXPECT_EQ(ExportFileName(a), "D0000012.SMD");
}

// Format 26 rewrites the caller's three characters in place, turning ' ' into '_' and '*' into
// '0', and then uses them in the name.
TEST_F(ExportNames, Format20_ReplacesOtherCharactersInTheCallersRecord) {
  char c[3] = {'a', ' ', '*'};
  ExportNameArgs a;
  a.format = 26;
  a.c = c;
  EXPECT_EQ(ExportFileName(a), "SUMAa_0.txt");
  EXPECT_EQ(std::string(c, 3), "a_0");
}

// Each text is left-padded with zeroes or cut to nine characters: "12345" becomes "000012345" and
// "1234567890" becomes "123456789". t15 adds a third part only once it is set.
TEST_F(ExportNames, Format21_MakesEachTextNineCharacters) {
  ExportNameArgs a;
  a.format = 21;
  a.t14 = "12345";
  a.t13 = "1234567890";
  EXPECT_EQ(ExportFileName(a), "000012345 123456789.txt");
  a.t15 = "7";
  EXPECT_EQ(ExportFileName(a), "000012345 123456789 000000007.txt");
}

// The letter after the key is 'A' for kind 1 and 'D' for kind 0, and e follows it. The date taken
// from timeB is written as day-month.
TEST_F(ExportNames, Format27_KindPicksTheLetter) {
  ExportNameArgs a;
  a.format = 27;
  a.key = "0001002";
  a.e = 3;
  a.unitKind = 1;
  a.timeB = Wall(2010, 3, 4);
  EXPECT_EQ(ExportFileName(a), "0001002 A3 04-03.csv");
  a.unitKind = 0;
  EXPECT_EQ(ExportFileName(a), "0001002 D3 04-03.csv");
}

// The caller's name is upper-cased in place, with space, ':' and '/' turned into '_', while its
// leading underscores remain. Leading underscores are dropped from both the key and the name
// inside the file name.
TEST_F(ExportNames, Format32_CleansTheNameInTheCallersRecord) {
  char name[32];
  text::CopyText(name, "__My site:a/b");
  ExportNameArgs a;
  a.format = 32;
  a.key = "__01002";
  a.name = name;
  a.timeB = Wall(2010, 3, 4, 5, 6, 7);
  EXPECT_EQ(ExportFileName(a), "01002_MY_SITE_A_B_(2010-03-04_05h-06m-07s).csv");
  EXPECT_STREQ(name, "__MY_SITE_A_B");
}

// The four-digit counter is global and goes up by one on each call, wrapping from 9999 back to
// 0000. Setting it first keeps the result independent of the order in which tests run.
TEST_F(ExportNames, Format33_CounterWrapsAfter9999) {
  ExportNameArgs a;
  a.format = 33;
  a.r = "XY";
  a.timeF = Wall(2010, 3, 4, 5, 6, 7);
  SetExportCounter(0);
  EXPECT_EQ(ExportFileName(a), "HDZXY201003040506070000.ZAV");
  EXPECT_EQ(ExportFileName(a), "HDZXY201003040506070001.ZAV");
  SetExportCounter(9999);
  EXPECT_EQ(ExportFileName(a), "HDZXY201003040506079999.ZAV");
  EXPECT_EQ(ExportFileName(a), "HDZXY201003040506070000.ZAV");
}

TEST_F(ExportNames, ExportSettingText_ByFormatAndNoneFor7And8) {
  // Raw offsets 6734 and 14416 hold the texts for formats 19 and 35. Formats 7, 8 and 36 and
  // negative formats give no value.
  text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + 6734), kExportSettingTextSize, "/exports/slim");
  text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + 14416), kExportSettingTextSize, "/exports/35");
  EXPECT_EQ(ExportSettingText(19).value_or("none"), "/exports/slim");
  EXPECT_EQ(ExportSettingText(35).value_or("none"), "/exports/35");
  EXPECT_FALSE(ExportSettingText(7));
  EXPECT_FALSE(ExportSettingText(8));
  EXPECT_FALSE(ExportSettingText(36));
  EXPECT_FALSE(ExportSettingText(-1));
}

}  // namespace
