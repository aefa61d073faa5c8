/*
 * Runs CConfigureGPRSCallTimeDialog and the single, dual and dual-alarm frequency dialogs over a
 * CommsSettingsImage from gprs_test::Settings, and checks which bytes each one changes. A call
 * time at gprs::CallTimeOffset(n) holds the minute, the hour, then a destination byte in which 4
 * means disabled; SetCallTime takes them in that order. The argument of Settings shapes the
 * destination list and the 7118 label: E-mail for 1, FTP: for 2, UDP: for 5 and empty for 0.
 * Changed lists every differing offset, so a test can bound what a dialog wrote.
 */
#include "params/configure_gprs_call_time_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gprs_dialog_test_support.h"

namespace {

using Image = CommsSettingsImage;

using gprs_test::Settings;

// Bytes that differ between two images, by offset.
std::vector<std::size_t> Changed(const Image& a, const Image& b) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < Image::kSize; ++i)
    if (a.bytes[i] != b.bytes[i]) out.push_back(i);
  return out;
}

class CallDialogTest : public gprs_test::GprsDialogTest {};

TEST_F(CallDialogTest, DisabledCallOpensEnabledOnDestinationOneAndOkEnablesIt) {
  Image image = Settings(1);
  // Call 3 is disabled at 14:30. The caption counts from one, so index 3 shows as "Call time 04".
  gprs::SetCallTime(image, 3, {30, 14, 4});
  const Image before = image;
  PlayRecorded("when dialog 7104 is shown\npress 1\n");
  CConfigureGPRSCallTimeDialog dlg(&image, 3, nullptr);
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  // Only the destination byte changes, from 4 to 0, because OK with the box checked picks the
  // first destination.
  EXPECT_EQ(Changed(before, image), std::vector<std::size_t>{gprs::CallTimeOffset(3) + 2});
  EXPECT_EQ(image.bytes[gprs::CallTimeOffset(3) + 2], 0);
  const auto lines = TranscriptLines();
  for (const auto& l : lines)
    if (l["event"] == "dialog") {
      EXPECT_EQ(l["caption"], "Call time 04");
    }
  EXPECT_EQ(ControlOf(lines, 7104, 7114)["checked"], true);
  EXPECT_EQ(ControlOf(lines, 7104, 7118)["text"], "E-mail");
  const auto destinations = ControlOf(lines, 7104, 7214);
  ASSERT_EQ(destinations["items"].size(), 2u);
  // Each destination is shown as a two-digit number from 01 in brackets, then its address.
  EXPECT_EQ(destinations["items"][1], "[02] two@example.org");
  EXPECT_EQ(destinations["selected"], 0);
  // The hour combo selects position 14 and the minute combo position 30, the stored values used as
  // indexes.
  EXPECT_EQ(ControlOf(lines, 7104, 7116)["selected"], 14);
  EXPECT_EQ(ControlOf(lines, 7104, 7117)["selected"], 30);
}

TEST_F(CallDialogTest, ChoicesGoIntoTheRecordAndUncheckedEnableDisablesIt) {
  Image image = Settings(2);
  const Image before = image;
  // Combos are chosen by item data: hour 23, minute 59 and destination 1.
  PlayRecorded("when dialog 7104 is shown\nselect combo 7116 by data 23\nselect combo 7117 by data 59\n"
               "select combo 7214 by data 1\npress 1\n");
  {
    CConfigureGPRSCallTimeDialog dlg(&image, 0, nullptr);
    ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  }
  // The minute sits at +0 and the hour at +1.
  EXPECT_EQ(image.bytes[gprs::CallTimeOffset(0)], 59);
  EXPECT_EQ(image.bytes[gprs::CallTimeOffset(0) + 1], 23);
  EXPECT_EQ(image.bytes[gprs::CallTimeOffset(0) + 2], 1);
  EXPECT_EQ(Changed(before, image).size(), 3u);
  const auto lines = TranscriptLines();
  EXPECT_EQ(ControlOf(lines, 7104, 7118)["text"], "FTP:");
  EXPECT_EQ(ControlOf(lines, 7104, 7214)["items"][0], "[01] ftp.one/in1");

  Play("when dialog 7104 is shown\nuncheck 7114\npress 1\n");
  CConfigureGPRSCallTimeDialog dlg(&image, 0, nullptr);
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  // Unchecking enable writes 4 into the destination byte and leaves the hour at 23.
  EXPECT_EQ(image.bytes[gprs::CallTimeOffset(0) + 2], 4);
  EXPECT_EQ(image.bytes[gprs::CallTimeOffset(0) + 1], 23);
}

TEST_F(CallDialogTest, HourOutOfRangeOpensUnselectedAndIsKept) {
  Image image = Settings(5);
  // Hour 25 has no item, so the hour combo opens unselected (-1) and OK writes 25 back while the
  // minute takes 45.
  gprs::SetCallTime(image, 7, {10, 25, 1});
  PlayRecorded("when dialog 7104 is shown\nselect combo 7117 by data 45\npress 1\n");
  CConfigureGPRSCallTimeDialog dlg(&image, 7, nullptr);
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_EQ(image.bytes[gprs::CallTimeOffset(7)], 45);
  EXPECT_EQ(image.bytes[gprs::CallTimeOffset(7) + 1], 25);
  EXPECT_EQ(image.bytes[gprs::CallTimeOffset(7) + 2], 1);
  const auto lines = TranscriptLines();
  EXPECT_EQ(ControlOf(lines, 7104, 7116)["selected"], -1);
  EXPECT_EQ(ControlOf(lines, 7104, 7118)["text"], "UDP:");
  EXPECT_EQ(ControlOf(lines, 7104, 7214)["items"][1], "[02] ftp.two");
}

TEST_F(CallDialogTest, SmsKindShowsNoDestinationAndKeepsTheDestinationByte) {
  Image image = Settings(0);
  // With Settings(0) the destination combo is hidden, and OK keeps the destination byte at 3.
  gprs::SetCallTime(image, 2, {0, 6, 3});
  PlayRecorded("when dialog 7104 is shown\npress 1\n");
  {
    CConfigureGPRSCallTimeDialog dlg(&image, 2, nullptr);
    ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  }
  EXPECT_EQ(image.bytes[gprs::CallTimeOffset(2) + 2], 3);
  const auto lines = TranscriptLines();
  EXPECT_EQ(ControlOf(lines, 7104, 7214)["visible"], false);
  EXPECT_EQ(ControlOf(lines, 7104, 7118)["text"], "");
}

TEST_F(CallDialogTest, CancelWritesNothing) {
  Image image = Settings(1);
  gprs::SetCallTime(image, 1, {0, 1, 4});
  const Image before = image;
  // Cancel after an hour choice and an unchecked enable leaves every byte.
  Play("when dialog 7104 is shown\nselect combo 7116 by data 9\nuncheck 7114\npress 2\n");
  CConfigureGPRSCallTimeDialog dlg(&image, 1, nullptr);
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(Changed(before, image).empty());
}

// --- the frequency dialogs -----------------------------------------------------------

TEST_F(CallDialogTest, SingleFrequencyOkWritesItsFieldsAndEndsTheSecondFrequency) {
  Image image = Settings(1);
  // Sets frequencies, window hours and call 1 so that exactly five of these bytes differ after OK.
  image.bytes[Image::kFrequency1] = 191;
  image.bytes[Image::kFrequency2] = 127;
  image.bytes[Image::kWindowStartHour] = 3;
  image.bytes[Image::kWindowEndHour] = 9;
  gprs::SetCallTime(image, 1, {0, 0, 4});
  const Image before = image;
  PlayRecorded("when dialog 7103 is shown\nselect combo 7184 by data 247\nselect combo 7183 by data 22\npress 1\n");
  CGPRSSingleFrequencyUpdateDlg dlg(1, &image, nullptr);
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_EQ(image.bytes[Image::kFrequency1], 247);
  // The single-frequency dialog sets frequency 2 and the window end to 255 and the window start to
  // the 7183 choice. It sets call 1's destination to 1, which 7213 shows as [2], and GetCallMode
  // then reports kSingleFrequency.
  EXPECT_EQ(image.bytes[Image::kFrequency2], 255);
  EXPECT_EQ(image.bytes[Image::kWindowStartHour], 22);
  EXPECT_EQ(image.bytes[Image::kWindowEndHour], 255);
  EXPECT_EQ(image.bytes[gprs::CallTimeOffset(1) + 2], 1);
  EXPECT_EQ(gprs::GetCallMode(image), gprs::CallMode::kSingleFrequency);
  EXPECT_EQ(Changed(before, image).size(), 5u);
  const auto lines = TranscriptLines();
  const auto freq = ControlOf(lines, 7103, 7184);
  ASSERT_EQ(freq["items"].size(), 8u);
  EXPECT_EQ(freq["items"][0], "5 minutes");
  EXPECT_EQ(freq["items"][7], "12 hours");
  EXPECT_EQ(freq["selected"], 6);
  EXPECT_EQ(ControlOf(lines, 7103, 7213)["text"], "[2] two@example.org");
}

TEST_F(CallDialogTest, UnknownFrequencyOpensAsTwelveHoursOkStoresItAndCancelKeepsTheImage) {
  Image image = Settings(3);
  image.bytes[Image::kFrequency1] = 100;
  image.bytes[Image::kFrequency2] = 100;
  image.bytes[Image::kWindowEndHour] = 40;
  const Image before = image;
  Play("when dialog 7102 is shown\npress 2\n");
  {
    CGPRSDualFrequencyUpdateDlg dlg(0, &image, nullptr);
    // Cancel comes first, so the image is unchanged before the OK run.
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  }
  EXPECT_TRUE(Changed(before, image).empty());
  PlayRecorded("when dialog 7102 is shown\npress 1\n");
  CGPRSDualFrequencyUpdateDlg dlg(0, &image, nullptr);
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  // 100 matches no item, so the combo opens on index 7, 12 hours, and OK stores its data 127 in
  // both frequencies.
  EXPECT_EQ(image.bytes[Image::kFrequency1], 127);
  EXPECT_EQ(image.bytes[Image::kFrequency2], 127);
  // A window end of 40 is past the last hour, so 7188 opens on 23 and OK writes 23.
  EXPECT_EQ(image.bytes[Image::kWindowEndHour], 23);
  // With constructor argument 0, OK writes 0 into call 0's destination byte, shown in 7213 as [1].
  EXPECT_EQ(image.bytes[gprs::CallTimeOffset(0) + 2], 0);
  const auto lines = TranscriptLines();
  EXPECT_EQ(ControlOf(lines, 7102, 7184)["selected"], 7);
  EXPECT_EQ(ControlOf(lines, 7102, 7188)["selected"], 23);
  EXPECT_EQ(ControlOf(lines, 7102, 7191)["text"], "Call frequency 1");
  EXPECT_EQ(ControlOf(lines, 7102, 7194)["text"], "Window end:");
  EXPECT_EQ(ControlOf(lines, 7102, 7213)["text"], "[1] ftp.one/in1");
}

TEST_F(CallDialogTest, DualAlarmWritesBothFrequenciesOnlyAndUncheckedDisablesTheRow) {
  Image image = Settings(5);
  image.bytes[Image::kFrequency1] = 239;
  image.bytes[Image::kFrequency2] = 254;
  image.bytes[Image::kWindowStartHour] = 77;
  image.bytes[Image::kWindowEndHour] = 88;
  const Image before = image;
  PlayRecorded("when dialog 7375 is shown\nselect combo 7189 by data 253\nuncheck 7108\npress 1\n");
  CGPRSDualAlarmFrequencyUpdateDlg dlg(1, &image, nullptr);
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  // Only frequency 2 gets the 7189 choice of 253, and frequency 1 and the window bytes keep 239,
  // 77 and 88. Unchecking 7108 writes 4 into call 1's destination byte.
  EXPECT_EQ(image.bytes[Image::kFrequency1], 239);
  EXPECT_EQ(image.bytes[Image::kFrequency2], 253);
  EXPECT_EQ(image.bytes[Image::kWindowStartHour], 77);
  EXPECT_EQ(image.bytes[Image::kWindowEndHour], 88);
  EXPECT_EQ(image.bytes[gprs::CallTimeOffset(1) + 2], 4);
  EXPECT_EQ(Changed(before, image).size(), 2u);
  const auto lines = TranscriptLines();
  EXPECT_EQ(ControlOf(lines, 7375, 7191)["text"], "Normal frequency");
  EXPECT_EQ(ControlOf(lines, 7375, 7213)["text"], "[2] ftp.two");
}

}  // namespace
