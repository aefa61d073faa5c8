/*
 * Tests the date helpers: FormatDate layouts, DayStart and SecondsToDate arithmetic, time-of-day
 * text, minute differences and the Persian text looked up in farsi.csv. The zone-independent tests
 * run once per entry of common_test::kZones through DatesInZone, whose ScopedZone member is built
 * from the test parameter. PersianDates works in a temporary folder that each test makes current.
 * It releases the loaded Persian list before and after every test, so each test starts with a
 * count of zero.
 */
#include "common/date_utils.h"

#include <gtest/gtest.h>

#include <string>

#include "common_test_util.h"
#include "platform/clock.h"
#include "platform/files.h"

using common_test::Wall;

namespace {

// Order 9 gives the same layout as order 3 here. Short years are completed: 126 counts from 1900
// (2026), two-digit 26 and 49 land in the 2000s, and 99 lands in 1999.
TEST(FormatDate, SixOrdersOfTheSameDay) {
  struct Case {
    int year;
    int order;
    const char* text;
  };
  const Case cases[] = {
      {2026, 0, "07/03/26"},   {2026, 1, "03/07/26"}, {2026, 2, "26/03/07"},
      {2026, 3, "07/03/2026"}, {2026, 4, "03/07/2026"}, {2026, 5, "2026/03/07"},
      {2026, 9, "07/03/2026"}, {126, 0, "07/03/26"},  {126, 5, "2026/03/07"},
      {26, 4, "03/07/2026"},   {99, 3, "07/03/1999"},  {49, 3, "07/03/2049"},
  };
  for (const Case& c : cases) {
    std::string out;
    FormatDate(c.year, 3, 7, out, c.order);
    EXPECT_EQ(out, c.text) << "year " << c.year << " order " << c.order;
  }
}

// The date arithmetic never depends on the zone; running it in zones either
// side of UTC shows that.
class DatesInZone : public ::testing::TestWithParam<common_test::ZoneCase> {
 protected:
  DatesInZone() : zone_(common_test::ZoneOf(GetParam())) {}
  platform::clock::ScopedZone zone_;
};

// Overflowing months and days roll over: month 13 of 2026 is 1 January 2027, month 0 is December
// 2025, and 29 February 2026 becomes 1 March. 1 January 1970, written as 1970 or as 70, gives the
// same value as 2 January, 86400.
TEST_P(DatesInZone, DayStart_CompletesShortYearsAndKeepsTheFirstOf1970AsTheSecond) {
  struct Case {
    int year, month, day;
    std::int64_t expected;
  };
  const Case cases[] = {
      {5, 1, 1, Wall(2005, 1, 1)},       {2005, 1, 1, Wall(2005, 1, 1)},
      {1970, 1, 1, Wall(1970, 1, 2)},    {70, 1, 1, Wall(1970, 1, 2)},
      {1970, 1, 2, 86400},               {2026, 3, 7, Wall(2026, 3, 7)},
      {126, 3, 7, Wall(2026, 3, 7)},     {26, 3, 7, Wall(2026, 3, 7)},
      {99, 12, 31, Wall(1999, 12, 31)},  {2026, 13, 1, Wall(2027, 1, 1)},
      {2026, 0, 1, Wall(2025, 12, 1)},   {2026, 2, 29, Wall(2026, 3, 1)},
      {2024, 2, 29, Wall(2024, 2, 29)},  {2038, 1, 20, Wall(2038, 1, 20)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayStart(c.year, c.month, c.day), c.expected) << c.year << "-" << c.month << "-" << c.day;
    // Each result is a whole number of days, whatever the zone.
    EXPECT_EQ(DayStart(c.year, c.month, c.day) % 86400, 0);
  }
}

// The return value is the weekday, with Saturday as 6 and Thursday as 4. Dates after year 3000
// give -1.
TEST_P(DatesInZone, SecondsToDate_GivesWeekdayAndYearsSince1900) {
  int d = 0, m = 0, y = 0;
  EXPECT_EQ(SecondsToDate(Wall(2026, 3, 7, 23, 59, 59), d, m, y), 6);  // a Saturday
  EXPECT_EQ(d, 7);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(y, 126);
  EXPECT_EQ(SecondsToDate(-10, d, m, y), 4);  // negative counts as 0: Thursday 1 January 1970
  EXPECT_EQ(d, 1);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(y, 70);
  EXPECT_EQ(SecondsToDate(Wall(3001, 1, 1), d, m, y), -1);
  EXPECT_EQ(SecondsToDate(Wall(3000, 12, 31, 23, 59, 59), d, m, y), 3);
}

TEST_P(DatesInZone, TimeOfDayTextsAndMinutes) {
  std::string out;
  // Fields are zero-padded to two digits. A negative time reads as midnight. A time past year 3000
  // returns -1 and leaves the text empty.
  EXPECT_EQ(FormatTimeOfDay(Wall(2026, 3, 7, 9, 5, 3), out), 0);
  EXPECT_EQ(out, "09:05:03");
  EXPECT_EQ(FormatTimeOfDay(-5, out), 0);
  EXPECT_EQ(out, "00:00:00");
  EXPECT_EQ(FormatTimeOfDay(Wall(3001, 1, 1), out), -1);
  EXPECT_EQ(out, "");
  int h = 0, mi = 0, s = 0;
  EXPECT_EQ(SecondsToTime(Wall(2026, 3, 7, 23, 59, 58), h, mi, s), 0);
  // Packing the three fields lets one comparison check them all: 23*10000 + 59*100 + 58 = 235958.
  EXPECT_EQ(h * 10000 + mi * 100 + s, 235958);
  EXPECT_EQ(TimeToSeconds(1, 2, 3), 3723);
  // The third argument is added to the first minus the second before dividing by 60: 1000 - 100 +
  // 50 = 950.
  EXPECT_EQ(MinutesBetween(1000, 100, 50), 15);  // 950 / 60
  EXPECT_EQ(MinutesBetween(100, 1000, 50), -14);  // -850 / 60 toward zero
}

TEST_P(DatesInZone, FormatDateText_UsesTheOrderUnlessPersian) {
  // The flag is cleared so the order argument picks the layout. The return value is again the
  // weekday.
  SetPersianCalendarFlag(false);
  std::string out;
  EXPECT_EQ(FormatDateText(Wall(2026, 3, 7, 12), out, 0), 6);
  EXPECT_EQ(out, "07/03/26");
  EXPECT_EQ(FormatDateText(Wall(2026, 3, 7, 12), out, 5), 6);
  EXPECT_EQ(out, "2026/03/07");
  EXPECT_EQ(FormatDateText(Wall(3001, 1, 1), out, 3), -1);
  EXPECT_EQ(out, "");
}

INSTANTIATE_TEST_SUITE_P(Zones, DatesInZone, ::testing::ValuesIn(common_test::kZones), common_test::ZoneName);

class PersianDates : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    ReleasePersianDates();
  }
  void TearDown() override {
    SetPersianCalendarFlag(false);
    ReleasePersianDates();
  }
  // The tests make the temporary folder current, so the lookup finds the copied file there.
  void CopyFixture() {
    ASSERT_TRUE(
        platform::files::CopyFile(common_test::Fixture("farsi.csv"), folder_.Path("farsi.csv"), false));
  }
  common_test::TempFolder folder_;
};

TEST_F(PersianDates, KnownDaysShowTheirPersianTextWithoutBlanks) {
  CopyFixture();
  common_test::ScopedCurrentFolder here(folder_.path());
  SetPersianCalendarFlag(true);
  struct Case {
    std::int64_t seconds;
    const char* text;
  };
  const Case cases[] = {
      {Wall(2026, 3, 21, 8), "1405/01/01"},
      {Wall(2026, 3, 7), "1404/12/16"},       // blanks around the comma
      {Wall(2026, 3, 22), "1405/01/02"},      // two blanks inside the text
      {Wall(2026, 3, 23, 23, 59), "1405/01/03"},  // CR LF line end
      {Wall(2026, 3, 24), "../../...."},      // not listed
      {-10, "1348/10/11"},                    // negative counts as 0: 1 January 1970
  };
  for (const Case& c : cases) {
    std::string out;
    int d = 0, m = 0, y = 0;
    // Persian or not, FormatDateText returns the weekday SecondsToDate gives for the same seconds.
    EXPECT_EQ(FormatDateText(c.seconds, out, 0), SecondsToDate(c.seconds, d, m, y));
    EXPECT_EQ(out, c.text);
  }
  // The line without a comma added nothing.
  EXPECT_EQ(PersianDateCount(), 6u);
}

TEST_F(PersianDates, MissingFileGivesDotsForEveryDay) {
  // No farsi.csv is copied here, so nothing loads and the count stays 0, while the weekday is
  // still returned.
  common_test::ScopedCurrentFolder here(folder_.path());
  std::string out;
  EXPECT_EQ(FormatPersianDate(Wall(2026, 3, 21), out), 6);
  EXPECT_EQ(out, "../../....");
  EXPECT_EQ(PersianDateCount(), 0u);
}

TEST_F(PersianDates, ReleaseFreesTheListAndTheNextConversionReloadsIt) {
  CopyFixture();
  common_test::ScopedCurrentFolder here(folder_.path());
  std::string out;
  FormatPersianDate(Wall(2026, 3, 21), out);
  EXPECT_EQ(PersianDateCount(), 6u);
  ReleasePersianDates();
  EXPECT_EQ(PersianDateCount(), 0u);
  // Converting again after the release loads the list anew, which shows as a listed text rather
  // than dots.
  FormatPersianDate(Wall(2026, 3, 20), out);
  EXPECT_EQ(out, "1404/12/29");
}

}  // namespace
