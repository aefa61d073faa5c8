#include "common/text_conversions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(NormaliseLineBreaks, LoneCrGetsLfAndTheFinalBreakGoes) {
  struct Case {
    std::string src;  // source bytes; its last byte is taken as the terminator
    std::size_t dstSize;
    std::string expected;
  };
  const Case cases[] = {
      {std::string("a\rb\r") + '\0', 16, "a\r\nb"},
      {std::string("a\r\nb") + '\0', 16, "a\r\nb"},
      {std::string("line\r\n") + '\0', 16, "line"},
      {std::string("abc") + 'X', 16, "abc"},       // the last byte is never copied
      {std::string("abcdef") + '\0', 5, "abc"},    // at most dstSize - 2 before the end
      {std::string("ab\rcd") + '\0', 5, "ab"},     // an LF inserted still fits: "ab\r\n" then cut
      {std::string("") + '\0', 4, ""},
  };
  for (const Case& c : cases) {
    std::string src = c.src;
    const std::string before = src;
    char dst[32];
    std::memset(dst, 'Z', sizeof dst);
    TextConversions::NormaliseLineBreaks(src.data(), src.size(), dst, c.dstSize);
    EXPECT_EQ(std::string(dst), c.expected);
    EXPECT_EQ(dst[c.dstSize], 'Z') << "wrote past the target";
    EXPECT_EQ(src, before) << "the source is left alone";
  }
}

TEST(RemoveLineFeeds, DropsLfAndZeroFillsToN) {
  char dst[8];
  std::memset(dst, 'Z', sizeof dst);
  TextConversions::RemoveLineFeeds("a\nb\r\nc", dst, 6);
  EXPECT_EQ(std::string(dst), "ab\rc");
  for (int i = 4; i <= 6; ++i) EXPECT_EQ(dst[i], '\0');
  EXPECT_EQ(dst[7], 'Z');
  TextConversions::RemoveLineFeeds("abcdefgh", dst, 3);
  EXPECT_EQ(std::string(dst), "abc");
}

}  // namespace
