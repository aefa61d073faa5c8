/*
 * Checks the text helpers case by case. FormatChecked formats printf-style only when every
 * conversion matches its argument in kind and count; otherwise it writes the format text followed
 * by each argument after a blank. The other groups cover Format and EscapePercent, the fixed-width
 * field copies and their reading back, and trimming, case-free comparison, splitting, replacing
 * and number parsing.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_names.h"

namespace {

// --- checked formatting ------------------------------------------------------------

TEST(FormatChecked, MatchingArguments_FormatAsPrintfWould) {
  // Each argument's own type decides how it is read, so the 4 goes to %d and a std::string goes to
  // %s without a c_str() call.
  EXPECT_EQ(text::FormatChecked("Logger %s has %d channels", "0001001", 4), "Logger 0001001 has 4 channels");
  // Width 5 with zero padding and one decimal: 3.14159 rounds to 3.1, which is three characters,
  // so two zeros pad it on the left to 003.1.
  EXPECT_EQ(text::FormatChecked("%05.1f V", 3.14159), "003.1 V");
  EXPECT_EQ(text::FormatChecked("%-4s|%4s|", "ab", "cd"), "ab  |  cd|");
  // X and x keep their own case: 0xAB gives AB and 0x0c gives 0c, each padded to two digits.
  EXPECT_EQ(text::FormatChecked("%02X%02x", 0xAB, 0x0c), "AB0c");
  EXPECT_EQ(text::FormatChecked("%u", 4000000000u), "4000000000");
  EXPECT_EQ(text::FormatChecked("%d", -7LL), "-7");
  EXPECT_EQ(text::FormatChecked("%c%c", 'O', 'K'), "OK");
  EXPECT_EQ(text::FormatChecked("%s", std::string("std::string")), "std::string");
  EXPECT_EQ(text::FormatChecked("no conversions"), "no conversions");
}

TEST(FormatChecked, LengthModifiers_AreTakenFromTheArgument) {
  // A translator's %ld or %hd must not change how many bytes are read.
  EXPECT_EQ(text::FormatChecked("%ld %lu %I", 5, 6u), "%ld %lu %I 5 6");
  // With a valid text the l, ll and lf modifiers are passed over, and 2.5 still prints with the
  // default six decimals.
  EXPECT_EQ(text::FormatChecked("%ld|%lu|%lld|%lf", 5, 6u, -9LL, 2.5), "5|6|-9|2.500000");
  // A long long too large for a 32-bit int still prints whole through a plain %d.
  EXPECT_EQ(text::FormatChecked("%d", 5000000000LL), "5000000000");
}

TEST(FormatChecked, PercentPercent_IsKeptAsOnePercent) {
  // %% writes one percent and takes no argument, so the single 5 matches the single %d.
  EXPECT_EQ(text::FormatChecked("100%% of %d%%", 5), "100% of 5%");
  EXPECT_EQ(text::FormatChecked("%%s"), "%s");
}

TEST(FormatChecked, StarWidthAndPrecision_TakeIntegerArguments) {
  // A star reads the width from the integer before the value: 5 puts 42 right-aligned in five
  // places.
  EXPECT_EQ(text::FormatChecked("[%*d]", 5, 42), "[   42]");
  EXPECT_EQ(text::FormatChecked("[%-*d]", 4, 7), "[7   ]");
  EXPECT_EQ(text::FormatChecked("[%.*f]", 2, 1.23456), "[1.23]");
  // Both stars are read in order: width 6, and precision 3 cuts abcdef to abc, which three blanks
  // then pad.
  EXPECT_EQ(text::FormatChecked("[%*.*s]", 6, 3, "abcdef"), "[   abc]");
}

// One fallback case: its label, the text FormatChecked produced, and the text expected.
struct FallbackCase {
  const char* what;
  std::string result;
  const char* expected;
};

class FormatCheckedFallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(FormatCheckedFallback, ShowsTheTextThenTheArgumentsAfterABlank) {
  EXPECT_EQ(GetParam().result, GetParam().expected) << GetParam().what;
}

// The Values arguments are evaluated when the suite is instantiated, so each FormatChecked call
// runs once at registration and the test body only compares stored results.
INSTANTIATE_TEST_SUITE_P(
    Mismatches, FormatCheckedFallback,
    ::testing::Values(
        FallbackCase{"too few arguments", text::FormatChecked("%s at %s", "Site"), "%s at %s Site"},
        FallbackCase{"too many arguments", text::FormatChecked("Count %d", 1, 2), "Count %d 1 2"},
        FallbackCase{"no conversion but an argument", text::FormatChecked("Done", 3), "Done 3"},
        FallbackCase{"text for %d", text::FormatChecked("Port %d", "COM1"), "Port %d COM1"},
        FallbackCase{"number for %s", text::FormatChecked("Name %s", 12), "Name %s 12"},
        FallbackCase{"double for %d", text::FormatChecked("%d", 2.5), "%d 2.5"},
        FallbackCase{"integer for %f", text::FormatChecked("%f", 2), "%f 2"},
        FallbackCase{"text for %c", text::FormatChecked("%c", "x"), "%c x"},
        FallbackCase{"%n refused", text::FormatChecked("%s%n", "a", 1), "%s%n a 1"},
        FallbackCase{"%p refused", text::FormatChecked("%p", 1), "%p 1"},
        FallbackCase{"unknown conversion", text::FormatChecked("%y", 1), "%y 1"},
        FallbackCase{"percent at the end", text::FormatChecked("50%", 1), "50% 1"},
        FallbackCase{"star width given a text", text::FormatChecked("%*d", "5", 1), "%*d 5 1"},
        FallbackCase{"star width missing its value", text::FormatChecked("%*d", 5), "%*d 5"},
        FallbackCase{"a character argument shown as the character", text::FormatChecked("%s", 'Q'), "%s Q"},
        FallbackCase{"no arguments for a conversion", text::FormatChecked("%s"), "%s"}),
    test_names::ByWhat());

// The format is the three bytes percent, NUL, s. No conversion may take the NUL as a flag or
// letter, so the text falls back and the argument follows after a blank.
TEST(FormatChecked, EmbeddedNul_IsNeverTakenForAConversion) {
  // A NUL inside a word text is plain text, not a flag or conversion letter.
  const std::string fmt("%\0s", 3);
  EXPECT_EQ(text::FormatChecked(fmt, "x"), fmt + " x");
  const std::string fmt2("%\0f", 3);
  EXPECT_EQ(text::FormatChecked(fmt2, 2.5), fmt2 + " 2.5");
}

TEST(FormatChecked, FixedFieldWithoutTerminator_IsReadToItsEndOnly) {
  // Two adjacent arrays: id holds four letters and no terminator, and after supplies bytes that
  // would show if id were read past its end.
  struct {
    char id[4];
    char after[4];
  } record = {{'A', 'B', 'C', 'D'}, {'X', 'Y', 'Z', 0}};
  // A char array argument is read no further than its declared size of four bytes, giving ABCD
  // without XYZ.
  EXPECT_EQ(text::FormatChecked("[%s]", record.id), "[ABCD]");
  const char shortField[8] = "ab";
  EXPECT_EQ(text::FormatChecked("[%s]", shortField), "[ab]");
}

TEST(Format, FormatsLikeSnprintfWithoutALimit) {
  // At 5000 characters, the result is longer than any small fixed buffer and must still come back
  // whole.
  const std::string big(5000, 'x');
  EXPECT_EQ(text::Format("%s/R%s", "C:/data", "0001001"), "C:/data/R0001001");
  EXPECT_EQ(text::Format("%s!", big.c_str()), big + "!");
  EXPECT_EQ(text::Format("%s", ""), "");
}

TEST(EscapePercent, DoublesEveryPercent) {
  EXPECT_EQ(text::EscapePercent("5% of 100%"), "5%% of 100%%");
  // Escaped text formats back to itself: %d%s becomes %%d%%s, which leaves only the added %d to
  // take the 1.
  EXPECT_EQ(text::FormatChecked(text::EscapePercent("%d%s") + " %d", 1), "%d%s 1");
}

// --- fixed text fields -------------------------------------------------------------

struct CopyCase {
  const char* src;
  std::vector<char> expected;  // the whole 6-byte field
};

// Each case copies into a 6-byte field filled with Z beforehand, so any byte that CopyText leaves
// alone would show up as Z in the compared vector.
class CopyTextIntoField : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyTextIntoField, CutsToSizeLessOneAndPadsWithNul) {
  char field[6];
  std::memset(field, 'Z', sizeof field);
  text::CopyText(field, GetParam().src);
  EXPECT_EQ(std::vector<char>(field, field + 6), GetParam().expected);
}

// The lengths straddle the limit. Five characters fill the field with the terminator last, and six
// or ten characters are cut to the same five.
INSTANTIATE_TEST_SUITE_P(Lengths, CopyTextIntoField,
                         ::testing::Values(CopyCase{"", {0, 0, 0, 0, 0, 0}},
                                           CopyCase{"ab", {'a', 'b', 0, 0, 0, 0}},
                                           CopyCase{"abcde", {'a', 'b', 'c', 'd', 'e', 0}},
                                           CopyCase{"abcdef", {'a', 'b', 'c', 'd', 'e', 0}},
                                           CopyCase{"abcdefghij", {'a', 'b', 'c', 'd', 'e', 0}}),
                         [](const auto& i) { return test_names::Join(test_names::Spelled{i.param.src}); });

// The neighbours x and z show that size one writes exactly the terminator and size zero touches no
// byte.
TEST(CopyText, SizeOneLeavesOnlyTheTerminatorAndSizeZeroWritesNothing) {
  char field[3] = {'x', 'y', 'z'};
  text::CopyText(field + 1, 1, "abc");
  EXPECT_EQ(field[0], 'x');
  EXPECT_EQ(field[1], '\0');
  EXPECT_EQ(field[2], 'z');
  text::CopyText(field, 0, "abc");
  EXPECT_EQ(field[0], 'x');
}

TEST(CopyText, KeepsBytesAfterAnEmbeddedNulOutOfNothing) {
  char field[8];
  // The source view holds five bytes with a NUL as the third, and reading the field back stops at
  // that NUL, giving ab.
  text::CopyText(field, std::string_view("ab\0cd", 5));
  EXPECT_EQ(text::FieldText(field), "ab");
}

struct ExactCase {
  const char* src;
  char pad;
  const char* expected;  // 8 bytes
};

class CopyTextExactWidth : public ::testing::TestWithParam<ExactCase> {};

// The field starts as eight Z bytes and all eight are compared, so a missing pad or a stray
// terminator would show.
TEST_P(CopyTextExactWidth, FillsTheWholeFieldWithoutTerminator) {
  char field[8];
  std::memset(field, 'Z', sizeof field);
  text::CopyTextExact(field, GetParam().src, GetParam().pad);
  EXPECT_EQ(std::string(field, 8), std::string(GetParam().expected, 8));
}

// The cases are seven characters plus one pad byte, exactly eight, nine cut to the first eight, a
// short text padded with blanks, and an empty text that becomes pad only.
INSTANTIATE_TEST_SUITE_P(Ids, CopyTextExactWidth,
                         ::testing::Values(ExactCase{"0001001", '\0', "0001001\0"},
                                           ExactCase{"00010010", '\0', "00010010"},
                                           ExactCase{"000100109", '\0', "00010010"},
                                           ExactCase{"12", ' ', "12      "},
                                           ExactCase{"", '\0', "\0\0\0\0\0\0\0\0"}),
                         [](const auto& i) {
                           // The pad byte is passed as a one-character view, so a NUL pad still
                           // counts as a character of the name rather than ending an empty text.
                           return test_names::Join(test_names::Spelled{i.param.src}, "pad",
                                                   test_names::Spelled{std::string_view(&i.param.pad, 1)});
                         });

TEST(FieldText, StopsAtNulOrAtTheFieldsEnd) {
  const char terminated[6] = {'a', 'b', 0, 'c', 'd', 'e'};
  const char full[4] = {'w', 'x', 'y', 'z'};
  // FieldText on an array stops at the first NUL, or reads the whole array when there is none.
  EXPECT_EQ(text::FieldText(terminated), "ab");
  EXPECT_EQ(text::FieldText(full), "wxyz");
  const std::uint8_t raw[3] = {'1', '2', '3'};
  // With an explicit length, only that many bytes are read.
  EXPECT_EQ(text::FieldText(raw, 2), "12");
}

// --- trimming, case and parsing ----------------------------------------------------

TEST(Trim, RemovesBlanksTabsAndLineEndsAtTheEnds) {
  EXPECT_EQ(text::Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(text::TrimLeft("  a "), "a ");
  EXPECT_EQ(text::TrimRight("  a \r\n"), "  a");
  EXPECT_EQ(text::Trim(" \t\r\n "), "");
}

TEST(NoCase, ComparesWithoutRegardToCase) {
  EXPECT_TRUE(text::EqualsNoCase("Lastdnld.NAM", "lastdnld.nam"));
  EXPECT_FALSE(text::EqualsNoCase("abc", "abcd"));
  EXPECT_LT(text::CompareNoCase("apple", "Banana"), 0);
  EXPECT_GT(text::CompareNoCase("b", "A"), 0);
  // When one text is a prefix of the other, ignoring case, the shorter one sorts first.
  EXPECT_LT(text::CompareNoCase("ab", "AbC"), 0);
  EXPECT_EQ(text::CompareNoCase("MiXeD", "mixed"), 0);
  EXPECT_TRUE(text::StartsWithNoCase("COM3", "com"));
  EXPECT_FALSE(text::StartsWithNoCase("CO", "com"));
  EXPECT_TRUE(text::EndsWithNoCase("file.HEX", ".hex"));
  EXPECT_FALSE(text::EndsWithNoCase("x", ".hex"));
  EXPECT_EQ(text::ToUpper("r0001001.dat"), "R0001001.DAT");
  EXPECT_EQ(text::ToLower("ABC-1"), "abc-1");
}

TEST(Split, KeepsEmptyPieces) {
  // Every separator splits, so the trailing comma yields a final empty piece, giving four pieces
  // from a,,b,.
  EXPECT_EQ(text::Split("a,,b,", ','), (std::vector<std::string>{"a", "", "b", ""}));
  // The empty text gives one empty piece, not none.
  EXPECT_EQ(text::Split("", ','), (std::vector<std::string>{""}));
}

TEST(ReplaceAll, ReplacesEveryOccurrenceAndIgnoresAnEmptyPattern) {
  EXPECT_EQ(text::ReplaceAll("a\\b\\c", "\\", "/"), "a/b/c");
  // Matches do not overlap: the first aa is replaced and the search resumes after it, leaving the
  // last a.
  EXPECT_EQ(text::ReplaceAll("aaa", "aa", "b"), "ba");
  // An empty pattern replaces nothing.
  EXPECT_EQ(text::ReplaceAll("abc", "", "x"), "abc");
}

struct IntCase {
  const char* text;
  bool ok;
  long long value;
};

class ParseIntCases : public ::testing::TestWithParam<IntCase> {};

TEST_P(ParseIntCases, AcceptsOnlyAWholeDecimalNumberThatFits) {
  // 12345 is a sentinel: a refused text must leave the output untouched.
  long long v = 12345;
  EXPECT_EQ(text::ParseInt(GetParam().text, v), GetParam().ok) << GetParam().text;
  EXPECT_EQ(v, GetParam().ok ? GetParam().value : 12345) << GetParam().text;
}

// Surrounding blanks and a leading sign are accepted. 9223372036854775808 is one past LLONG_MAX
// and refused, and so are hex, an inner blank and a lone sign.
INSTANTIATE_TEST_SUITE_P(Texts, ParseIntCases,
                         ::testing::Values(IntCase{"42", true, 42}, IntCase{" -17 ", true, -17},
                                           IntCase{"+8", true, 8},
                                           IntCase{"9223372036854775807", true, LLONG_MAX},
                                           IntCase{"9223372036854775808", false, 0}, IntCase{"", false, 0},
                                           IntCase{"  ", false, 0}, IntCase{"12abc", false, 0},
                                           IntCase{"0x10", false, 0}, IntCase{"1 2", false, 0},
                                           IntCase{"-", false, 0}),
                         [](const auto& i) { return test_names::Join(test_names::Spelled{i.param.text}); });

TEST(ParseDouble, AcceptsAWholeNumberAndRefusesTrailingText) {
  double d = 0;
  EXPECT_TRUE(text::ParseDouble(" 2.5 ", d));
  EXPECT_EQ(d, 2.5);
  EXPECT_TRUE(text::ParseDouble("-1e3", d));
  EXPECT_EQ(d, -1000.0);
  d = 7;
  EXPECT_FALSE(text::ParseDouble("2.5V", d));
  EXPECT_FALSE(text::ParseDouble("", d));
  // 1e999 overflows a double and is refused, like trailing text.
  EXPECT_FALSE(text::ParseDouble("1e999", d));
  // Three refusals in a row leave d at the 7 it was given before them.
  EXPECT_EQ(d, 7);
}

}  // namespace
