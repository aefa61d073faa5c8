#include "platform/locale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FormatShortDate, FollowsTheLocalesDateFormat) {
  struct Case {
    const char* locale;
    const char* text;
  };
  const Case cases[] = {
      {"C", "10/30/11"},
      {"en_US.UTF-8", "10/30/2011"},
      {"en_GB.UTF-8", "30/10/11"},
      {"de_DE.UTF-8", "30.10.2011"},
  };
  for (const Case& c : cases) {
    std::string out;
    if (!platform::locale::FormatShortDate(2011, 10, 30, c.locale, out)) {
      ADD_FAILURE() << "locale " << c.locale << " not installed";
      continue;
    }
    EXPECT_EQ(out, c.text) << c.locale;
  }
}

TEST(FormatShortDate, UnknownLocaleIsRefused) {
  std::string out = "x";
  EXPECT_FALSE(platform::locale::FormatShortDate(2011, 10, 30, "xx_NOPE.UTF-8", out));
  EXPECT_EQ(out, "");
}

}  // namespace
