/*
 * Tests CLoggerIdFormatter, which splits an 8-character logger id into two parts and joins,
 * stores, numbers and matches them in three stored forms. Formatters take the part lengths and the
 * form from the CSystemSettings the fixture installs. Each case therefore sets the settings before
 * constructing a formatter.
 */
#include "common/logger_id_formatter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "common/system_settings.h"

namespace {

class IdFormatter : public ::testing::Test {
 protected:
  // Installs settings_ globally for the fixture's lifetime and removes it on destruction.
  IdFormatter() { SetSystemSettings(&settings_); }
  ~IdFormatter() override { SetSystemSettings(nullptr); }
  void SetForm(std::uint8_t form) { settings_.Bytes()[settings_pos::kLoggerIdForm] = form; }
  CSystemSettings settings_;
};

TEST_F(IdFormatter, Split_RightAlignsShortIdsAndUpperCases) {
  CLoggerIdFormatter f;
  std::string a, b;
  // With the default lengths of 4 and 3, a short id is right-aligned in seven places, padded with
  // '_' and upper-cased. A full id loses its first character, and anything past eight characters
  // is ignored.
  f.Split("ab12", a, b);
  EXPECT_EQ(a, "___A");
  EXPECT_EQ(b, "B12");
  f.Split("X1234567", a, b);
  EXPECT_EQ(a, "1234");
  EXPECT_EQ(b, "567");
  f.Split("X1234567TAIL", a, b);
  EXPECT_EQ(a, "1234");
  EXPECT_EQ(b, "567");
}

TEST_F(IdFormatter, LengthsComeFromTheSettingsWhenMade) {
  settings_.SetIdPartLengths(3, 2);
  CLoggerIdFormatter f(9, 9);  // the arguments are not used
  settings_.SetIdPartLengths(4, 3);
  std::string a, b;
  f.Split("_abcdefg", a, b);
  EXPECT_EQ(a, "ABC");
  EXPECT_EQ(b, "DE");
  char out[8];
  f.Join(out, "ABC", "DE");
  // Join writes eight characters: '_', then the parts padded with '_' to seven.
  EXPECT_EQ(std::string(out, 8), "_ABCDE__");
}

TEST_F(IdFormatter, DamagedLengthsStillFitTheId) {
  // 9 + 5 exceeds the seven id characters, so the first part takes all seven and the second none.
  settings_.SetIdPartLengths(9, 5);
  CLoggerIdFormatter f;
  EXPECT_EQ(f.Part1Length() + f.Part2Length(), 7);
  std::string a, b;
  f.Split("_1234567", a, b);
  EXPECT_EQ(a, "1234567");
  EXPECT_EQ(b, "");
}

TEST_F(IdFormatter, JoinStored_ThreeForms) {
  struct Case {
    std::uint8_t form;
    const char* stored;
  };
  // Form 255 is stored like form 2.
  const Case cases[] = {{2, "_AB12X34"}, {0, "00001234"}, {1, "__AB1234"}, {255, "_AB12X34"}};
  for (const Case& c : cases) {
    SetForm(c.form);
    CLoggerIdFormatter f;
    char out[8];
    f.JoinStored(out, "AB12", "X34");
    EXPECT_EQ(std::string(out, 8), c.stored) << int(c.form);
  }
  // The short form needs L1 = 4; otherwise the plain form is stored.
  settings_.SetIdPartLengths(3, 4);
  SetForm(1);
  CLoggerIdFormatter f;
  char out[8];
  f.JoinStored(out, "AB1", "2X34");
  EXPECT_EQ(std::string(out, 8), "_AB12X34");
}

TEST_F(IdFormatter, SplitStoredId_UnrotatesFirst) {
  CLoggerIdFormatter f;
  // The stored id's last byte moves to the front before the split.
  const std::uint8_t rotated[8] = {'1', '2', '3', '4', '5', '6', '7', '_'};
  std::string a, b;
  f.SplitStoredId(rotated, a, b);
  EXPECT_EQ(a, "1234");
  EXPECT_EQ(b, "567");
}

TEST_F(IdFormatter, NumbersRoundTripThroughTheParts) {
  CLoggerIdFormatter f;
  std::string a, b;
  // Each number part holds two digits after '_' padding. Parsing stops at the first non-digit, so
  // leading letters give 0.
  f.SplitNumber(1234, a, b);
  EXPECT_EQ(a, "__12");
  EXPECT_EQ(b, "_34");
  EXPECT_EQ(f.ParseNumber(a, b), 1234);
  f.SplitNumber(40000, a, b);  // 40000 modulo 32768 = 7232
  EXPECT_EQ(a, "__72");
  EXPECT_EQ(b, "_32");
  f.SplitNumber(7, a, b);
  EXPECT_EQ(a, "__00");
  EXPECT_EQ(b, "_07");
  EXPECT_EQ(f.ParseNumber(a, b), 7);
  EXPECT_EQ(f.ParseNumber("__AB", "_34"), 0);
  EXPECT_EQ(f.ParseNumber("__12", "_X4"), 12);  // read as far as it is a number
  EXPECT_EQ(f.ParseNumber("", ""), 0);
}

TEST_F(IdFormatter, MatchStoredId_TriesPlainThenShortThenNumeric) {
  struct Case {
    std::uint8_t form;
    std::pair<std::string, std::string> stored;
    std::pair<std::string, std::string> answer;
  };
  // Read from the logger: "_ab12x34" (normalised to "_AB12X34").
  const Case cases[] = {
      {2, {"AB12", "X34"}, {"AB12", "X34"}},
      {1, {"B12X", "_34"}, {"B12X", "_34"}},
      {0, {"B12X", "_34"}, {"B12X", "_34"}},
      {0, {"__2X", "_34"}, {"__2X", "_34"}},
      {2, {"B12X", "_34"}, {"AB12", "X34"}},  // the short form is not tried in the plain form
      {1, {"__2X", "_34"}, {"AB12", "X34"}},  // nor the numeric form in the short one
  };
  for (const Case& c : cases) {
    SetForm(c.form);
    CLoggerIdFormatter f;
    char id[8] = {'_', 'a', 'b', '1', '2', 'x', '3', '4'};
    std::string a, b;
    // The callback is asked about candidate pairs, and the first one it accepts is returned. Form
    // 2 tries only the plain split, form 1 adds the short one, and form 0 adds the numeric one as
    // well. With none accepted, the plain split is given.
    f.MatchStoredId(id, a, b, [&](const std::string& zone, const std::string& loc) {
      return std::make_pair(zone, loc) == c.stored;
    });
    EXPECT_EQ(std::string(id, 8), "_AB12X34");
    EXPECT_EQ(std::make_pair(a, b), c.answer) << int(c.form) << " " << c.stored.first;
  }
}

TEST_F(IdFormatter, MatchStoredId_CleansCharactersThatCannotNameAFolder) {
  CLoggerIdFormatter f;
  char id[8] = {'/', '.', '.', '/', 'a', '\\', '\n', '9'};
  std::string a, b;
  // A null callback is allowed. '/', '.', '\\' and newline become '_' before the split.
  f.MatchStoredId(id, a, b, nullptr);
  EXPECT_EQ(std::string(id, 8), "____A__9");
  EXPECT_EQ(a, "___A");
  EXPECT_EQ(b, "__9");
}

}  // namespace
