/*
 * Uses one CLoggerUtility on the stack to split an id, convert a time stamp to seconds, write a
 * record and read it back, and normalise line breaks. The process-wide system settings are set to
 * id parts of 3 and 4 characters for this test.
 */
#include "common/logger_utility.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/system_settings.h"
#include "common_test_util.h"

namespace {

TEST(LoggerUtility, OneStackObjectForIdsStampsRecordsAndTexts) {
  common_test::TempFolder folder;
  CSystemSettings settings;
  settings.SetIdPartLengths(3, 4);
  // The settings are installed globally and removed only after the utility's scope closes, so the
  // utility never outlives them.
  SetSystemSettings(&settings);
  {
    CLoggerUtility util;
    std::string zone, location;
    util.Split("_abc1234", zone, location);
    EXPECT_EQ(zone, "ABC");
    EXPECT_EQ(location, "1234");

    TimeStamp stamp{0x85, 4, 3, 7, 3, 26};
    const std::int64_t seconds = CLoggerUtility::StampToSeconds(stamp);
    EXPECT_EQ(seconds, common_test::Wall(2026, 3, 7, 3, 4, 5));

    const std::string path = folder.Path("unit.dat");
    ASSERT_TRUE(util.WriteRecord(path, 6, 1, &stamp, sizeof stamp, 1, true));
    TimeStamp back{};
    EXPECT_EQ(util.ReadRecord(path, 6, 1, &back, sizeof back, 1, true), 6);
    EXPECT_EQ(back, stamp);

    char text[16];
    // A lone carriage return becomes a CR LF pair; the input length of 4 counts the terminating
    // zero.
    CLoggerUtility::NormaliseLineBreaks("a\rb", 4, text, sizeof text);
    EXPECT_STREQ(text, "a\r\nb");
  }
  SetSystemSettings(nullptr);
}

}  // namespace
