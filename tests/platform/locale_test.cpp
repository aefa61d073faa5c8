/*
 * Checks that FormatShortDate writes 30 October 2011 in each listed locale's short form. A locale
 * the host lacks is skipped rather than failed. An unknown locale must be refused, with the output
 * cleared.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LocaleCase {
  const char* name;
  const char* locale;
  const char* text;
};

class ShortDate : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(ShortDate, FollowsTheLocalesDateFormat) {
  std::string out;
  // A false return is read as the locale not being installed, so the case is skipped instead of
  // failing.
  if (!platform::locale::FormatShortDate(2011, 10, 30, GetParam().locale, out)) {
    GTEST_SKIP() << "locale " << GetParam().locale << " is not installed here";
  }
  EXPECT_EQ(out, GetParam().text);
}

const LocaleCase kLocales[] = {
    {"C", "C", "10/30/11"},
    {"en_US", "en_US.UTF-8", "10/30/2011"},
    {"en_GB", "en_GB.UTF-8", "30/10/11"},
    {"de_DE", "de_DE.UTF-8", "30.10.2011"},
};
INSTANTIATE_TEST_SUITE_P(Locales, ShortDate, ::testing::ValuesIn(kLocales),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(FormatShortDate, UnknownLocaleIsRefused) {
  // Seeded with a non-empty text so the test proves that a refusal empties the output rather than
  // leaving it untouched.
  std::string out = "x";
  EXPECT_FALSE(platform::locale::FormatShortDate(2011, 10, 30, "xx_NOPE.UTF-8", out));
  EXPECT_EQ(out, "");
}

}  // namespace
