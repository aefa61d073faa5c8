/*
 * Checks the text parsers and helpers: each parser returns one more than the maximum it was given
 * when the text is bad, and leaves range checks to the caller. The integer parser also trims its
 * text in place, the phone check removes blanks whether or not the number passes, and
 * DuplicateString returns an owning copy that ScopedBuffer can take over.
 */
#include "common/text_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A failure returns 1001, the maximum 1000 plus one; 2147483648 fails while 2147483647 is accepted
// even though it is above the maximum.
TEST(ParseInteger, AcceptsOneSignedNumberBetweenBlanks) {
  struct Case {
    const char* text;
    std::int64_t value;
    const char* after;  // the text once trimmed (valid cases)
  };
  const Case cases[] = {
      {"  -42  ", -42, "-42"},  {"+7", 7, "+7"},      {"0", 0, "0"},
      {"4 2", 1001, nullptr},   {"", 1001, nullptr},  {"-", 1001, nullptr},
      {"  ", 1001, nullptr},    {"12a", 1001, nullptr}, {"1.5", 1001, nullptr},
      {"2147483647", 2147483647, "2147483647"}, {"2147483648", 1001, nullptr},
      {"\t99\n", 99, "99"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(ParseInteger(text, 1000), c.value) << '"' << c.text << '"';
    if (c.after) {
      EXPECT_EQ(text, c.after);
    }
  }
}

TEST(ParseInteger, TheMaximumIsLeftToTheCaller) {
  std::string text = "5000";
  EXPECT_EQ(ParseInteger(text, 10), 5000);
}

// Blanks are removed even when the number is rejected; uppercase W and R pass but lowercase w does
// not.
TEST(IsValidPhoneNumber, AllowsDialCharactersAndDropsBlanks) {
  struct Case {
    const char* text;
    bool valid;
    const char* after;
  };
  const Case cases[] = {
      {"0123 456, 789 #", true, "0123456,789#"},
      {"(0123) 456", false, "(0123)456"},
      {"", true, ""},
      {"+44 20 W 1234 R", true, "+4420W1234R"},
      {"!#*+,-/:;RW@0", true, "!#*+,-/:;RW@0"},
      {"12w3", false, "12w3"},
      {"12.3", false, "12.3"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(IsValidPhoneNumber(text), c.valid) << '"' << c.text << '"';
    EXPECT_EQ(text, c.after);
  }
}

TEST(ParseDecimal, OnePointAtMostAndNothingElse) {
  // The cases assume '.' as the decimal separator, so "1,5" is expected to fail.
  ASSERT_EQ(GetDecimalSeparator(), '.');
  struct Case {
    const char* text;
    double value;
    bool failed;
  };
  const Case cases[] = {
      {"1.5", 1.5, false},   {"  -2.25 ", -2.25, false}, {"+3", 3.0, false},
      {"1.", 1.0, false},    {".5", 0.5, false},         {"1.2.3", 101.0, true},
      {"1,5", 101.0, true},  {"", 101.0, true},          {"-", 101.0, true},
      {".", 101.0, true},    {"1 5", 101.0, true},       {"1e5", 101.0, true},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    // The flag starts as the opposite of the expected result, so the check proves the function
    // writes it.
    bool failed = !c.failed;
    EXPECT_DOUBLE_EQ(ParseDecimal(text, 100.0, &failed), c.value) << '"' << c.text << '"';
    EXPECT_EQ(failed, c.failed) << '"' << c.text << '"';
  }
  std::string text = "x";
  // Without a flag, a failure still returns the maximum 5 plus one.
  EXPECT_DOUBLE_EQ(ParseDecimal(text, 5.0), 6.0);  // no flag given
}

TEST(ParseDecimalFloat, WidensTheMaximum) {
  std::string text = "abc";
  bool failed = false;
  // A failure against the float maximum 2.5 gives 3.5.
  EXPECT_DOUBLE_EQ(ParseDecimalFloat(text, 2.5f, &failed), 3.5);
  EXPECT_TRUE(failed);
  text = "0.25";
  EXPECT_DOUBLE_EQ(ParseDecimalFloat(text, 2.5f, nullptr), 0.25);
}

TEST(DuplicateString, CopiesNullAndEmpty) {
  // Null stays null, while an empty string gets its own non-null copy.
  EXPECT_EQ(DuplicateString(nullptr), nullptr);
  auto empty = DuplicateString("");
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty.get(), "");
  const char source[] = "abc";
  auto copy = DuplicateString(source);
  EXPECT_STREQ(copy.get(), "abc");
  EXPECT_NE(copy.get(), source);
  ScopedBuffer owner(std::move(copy));
  EXPECT_STREQ(owner.Get(), "abc");
}

}  // namespace
