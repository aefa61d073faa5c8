/*
 * Tests the date_utils helpers that move values between date-time pickers and seconds counts,
 * TimeStamps, and three-byte date and time arrays. TimesDialog runs modally with scripted input.
 * OnInitDialog fills its two controls and OnOK reads them back, and it is repeated for each zone
 * in kZones to show that wall-clock values do not shift with the zone. Direct tests on a created
 * form cover the repair of damaged stamps, bare time-of-day seconds, the 1970 day-start rule, and
 * missing or wrong controls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/date_utils.h"
#include "common/page_test_support.h"
#include "common/time_stamp.h"
#include "common_test_util.h"
#include "platform/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

using common_test::Wall;

namespace {

constexpr int kDate = 300;
constexpr int kTime = 301;
constexpr int kMissing = 999;

const ui::DialogTemplate kTimes{
    .id = 9502,
    .cx = 200,
    .cy = 80,
    .caption = "Times",
    .controls =
        {
            {kDate, ui::Kind::DateTime, "", 5, 5, 100, 14},
            {kTime, ui::Kind::DateTime, "", 5, 25, 100, 14},
            {ui::IDOK, ui::Kind::Button, "OK", 140, 60, 50, 14},
        },
};

// A dialog that shows a start and a time of day and reads them back on OK,
// the way the pages of the parameter sheets use the two controls.
class TimesDialog : public ui::Dialog {
 public:
  TimesDialog() : ui::Dialog(kTimes) {}
  // startSeconds and timeStamp are inputs set before DoModal. The other members are filled by
  // OnInitDialog and OnOK, and the -1 values show when OnOK never ran.
  std::int64_t startSeconds = 0;
  TimeStamp timeStamp{};
  std::int64_t dayStart = -1;
  std::int64_t timeOfDay = -1;
  std::uint8_t date[3] = {};
  std::uint8_t time[3] = {};
  std::string shownDate, shownTime;

 protected:
  bool OnInitDialog() override {
    SetDlgItemFromSeconds(startSeconds, this, kDate, false);
    SetDlgItemFromStamp(timeStamp, this, kTime, true);
    // The time control gets an "HH:mm" format before its text is captured, so the shown time has
    // no seconds.
    Item<ui::DateTimePicker>(kTime)->SetFormat("HH:mm");
    shownDate = Item<ui::DateTimePicker>(kDate)->DisplayText();
    shownTime = Item<ui::DateTimePicker>(kTime)->DisplayText();
    return ui::Dialog::OnInitDialog();
  }
  void OnOK() override {
    // The controls are read before the base OnOK closes the dialog.
    dayStart = GetDlgItemDayStart(this, kDate);
    timeOfDay = GetDlgItemTimeOfDay(this, kTime);
    GetDlgItemDate(this, kDate, date);
    GetDlgItemTime(this, kTime, time);
    ui::Dialog::OnOK();
  }
};

// The controls hold wall-clock times, so nothing may depend on the zone.
class DateTimeControls : public page_test::PageTest,
                         public ::testing::WithParamInterface<common_test::ZoneCase> {
 protected:
  // The zone of this parameter stays in force for the whole test.
  DateTimeControls() : zone_(common_test::ZoneOf(GetParam())) {}
  platform::clock::ScopedZone zone_;
};

TEST_P(DateTimeControls, DialogShowsStartAndTimeAndReadsBackWhatTheUserSet) {
  auto& user = Play(
      "when dialog 9502 is shown\n"
      "set date 300 to 2027-02-28\n"
      "set time 301 to 23:59:58\n"
      "press 1\n");
  TimesDialog dialog;
  dialog.startSeconds = Wall(2026, 12, 13, 7, 5, 9);
  // The stamp's fields run seconds, minutes, hours, day, month, two-digit year. The zero day and
  // month are repaired before display.
  dialog.timeStamp = {0, 30, 14, 0, 0, 0};  // a bare time: day and month repaired
  EXPECT_EQ(dialog.DoModal(), ui::IDOK);
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(dialog.shownDate, "2026-12-13");
  EXPECT_EQ(dialog.shownTime, "14:30");
  EXPECT_EQ(dialog.dayStart, Wall(2027, 2, 28));
  EXPECT_EQ(dialog.timeOfDay, 23 * 3600 + 59 * 60 + 58);
  // The date bytes are day, month and years since 1900 (2027 gives 127). The time bytes are
  // seconds, minutes and hours.
  EXPECT_EQ(dialog.date[0], 28);
  EXPECT_EQ(dialog.date[1], 2);
  EXPECT_EQ(dialog.date[2], 127);
  EXPECT_EQ(dialog.time[0], 58);
  EXPECT_EQ(dialog.time[1], 59);
  EXPECT_EQ(dialog.time[2], 23);
}

TEST_P(DateTimeControls, UntouchedControlsGiveBackWhatWasSet) {
  Play(
      "when dialog 9502 is shown\n"
      "press 1\n");
  TimesDialog dialog;
  dialog.startSeconds = Wall(2026, 3, 7, 13, 14, 15);
  // 3:04:05 on 7 March of year 26. Left untouched, the time control gives back 3 times 3600 plus 4
  // times 60 plus 5 seconds, and the date control gives midnight of its day.
  dialog.timeStamp = {5, 4, 3, 7, 3, 26};
  EXPECT_EQ(dialog.DoModal(), ui::IDOK);
  EXPECT_EQ(dialog.dayStart, Wall(2026, 3, 7));
  EXPECT_EQ(dialog.timeOfDay, 3 * 3600 + 4 * 60 + 5);
}

INSTANTIATE_TEST_SUITE_P(Zones, DateTimeControls, ::testing::ValuesIn(common_test::kZones),
                         common_test::ZoneName);

class DateTimeControlsTest : public page_test::PageTest {
 protected:
  DateTimeControlsTest() : form_(kTimes) { form_.Create(); }
  ui::DateTimePicker& Picker() { return *form_.Item<ui::DateTimePicker>(kDate); }
  ui::SystemTime Shown() {
    ui::SystemTime t;
    Picker().GetTime(t);
    return t;
  }
  ui::Dialog form_;
};

TEST_F(DateTimeControlsTest, SetFromStamp_RepairsACopyOfADamagedStamp) {
  struct Case {
    const char* name;
    TimeStamp stamp;
    ui::SystemTime shown;
  };
  // Year 99 becomes 1999. A month or day out of range resets the date to the first of January but
  // keeps the time. A year before 1970, here 60, gives 2000-01-01 and keeps only the hour.
  const Case cases[] = {
      {"whole stamp", {9, 8, 7, 6, 5, 26}, {2026, 5, 6, 7, 8, 9}},
      {"1990s", {0, 0, 12, 31, 12, 99}, {1999, 12, 31, 12, 0, 0}},
      {"month 0, day 0", {0, 0, 0, 0, 0, 26}, {2026, 1, 1, 0, 0, 0}},
      {"month 13, day 32", {1, 2, 3, 32, 13, 26}, {2026, 1, 1, 3, 2, 1}},
      {"year before 1970", {0, 0, 1, 15, 6, 60}, {2000, 1, 1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    const TimeStamp before = c.stamp;
    SetCtrlFromStamp(c.stamp, &Picker(), false);
    EXPECT_EQ(Shown(), c.shown) << c.name;
    // The stamp handed over is not changed by the repair.
    EXPECT_EQ(c.stamp, before) << c.name;
  }
}

TEST_F(DateTimeControlsTest, SetFromSeconds_MovesABareTimeOfDayOnTenDays) {
  // 52200 seconds, which is 14:30, is shown on 11 January 1970, ten days after the epoch. The true
  // argument also gives the control its time format.
  SetCtrlFromSeconds(14 * 3600 + 30 * 60, &Picker(), true);
  EXPECT_EQ(Shown(), (ui::SystemTime{1970, 1, 11, 14, 30, 0}));
  EXPECT_TRUE(Picker().HasStyle(ui::style::kTimeFormat));
  EXPECT_EQ(Picker().DisplayText(), "14:30:00");
  EXPECT_EQ(TimeOfDayFromCtrl(&Picker()), 14 * 3600 + 30 * 60);

  SetCtrlFromSeconds(Wall(2049, 12, 31, 23, 59, 59), &Picker(), false);
  EXPECT_EQ(Shown(), (ui::SystemTime{2049, 12, 31, 23, 59, 59}));
  // -5 is also moved by ten days, to 23:59:55 on 10 January. The 2049 value is shown as it is.
  SetCtrlFromSeconds(-5, &Picker(), false);
  EXPECT_EQ(Shown(), (ui::SystemTime{1970, 1, 10, 23, 59, 55}));
}

TEST_F(DateTimeControlsTest, DayStart_OfTheFirstOf1970CountsAsTheSecond) {
  // The first of January 1970 yields 86400 rather than 0. Other dates give their midnight.
  Picker().SetTime({1970, 1, 1, 12, 0, 0});
  EXPECT_EQ(DayStartFromCtrl(&Picker()), 86400);
  Picker().SetTime({2026, 3, 7, 12, 0, 0});
  EXPECT_EQ(DayStartFromCtrl(&Picker()), Wall(2026, 3, 7));
}

TEST_F(DateTimeControlsTest, MissingControlOrItem_ReadsDefaultsAndWritesNothing) {
  std::uint8_t out[3] = {9, 9, 9};
  // A null control gives zero time bytes, the date 1/1/100 (the year 2000), time of day 0 and the
  // start of 2000-01-01. The setters then do nothing.
  GetTimeFromCtrl(nullptr, out);
  EXPECT_EQ(out[0] + out[1] + out[2], 0);
  GetDateFromCtrl(nullptr, out);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[2], 100);
  EXPECT_EQ(TimeOfDayFromCtrl(nullptr), 0);
  EXPECT_EQ(DayStartFromCtrl(nullptr), Wall(2000, 1, 1));
  SetCtrlFromSeconds(Wall(2026, 1, 1), nullptr, true);
  SetCtrlFromStamp(TimeStamp{}, nullptr, true);

  out[0] = out[1] = out[2] = 9;
  // Through the dialog, a missing id gives the same bytes, but the day start is 0 rather than
  // 2000-01-01.
  GetDlgItemTime(&form_, kMissing, out);
  EXPECT_EQ(out[0] + out[1] + out[2], 0);
  GetDlgItemDate(&form_, kMissing, out);
  EXPECT_EQ(out[2], 100);
  EXPECT_EQ(GetDlgItemTimeOfDay(&form_, kMissing), 0);
  EXPECT_EQ(GetDlgItemDayStart(&form_, kMissing), 0);
  // An item of another kind is not a date-time control either.
  EXPECT_EQ(GetDlgItemDayStart(&form_, ui::IDOK), 0);
  // None of the setters below reaches the picker, since each names a missing id or a null dialog.
  const ui::SystemTime before = Shown();
  SetDlgItemFromSeconds(Wall(2030, 1, 1), &form_, kMissing, false);
  SetDlgItemFromStamp(TimeStamp{1, 1, 1, 1, 1, 30}, &form_, kMissing, false);
  SetDlgItemFromStamp(TimeStamp{1, 1, 1, 1, 1, 30}, nullptr, kDate, false);
  EXPECT_EQ(Shown(), before);
}

}  // namespace
