/*
 * Checks how the status pages decode raw bytes of the parameter image into lines of their tree.
 * TestStatus replaces FillStatus, so each test chooses which sections go between BeginTree and
 * EndTree by setting fill. Capture wraps fill so that, after the sections are added, the text of
 * every item except the root is copied into lines_. Lines then opens a one-page sheet for the
 * page's type code and returns those lines. Tests write bytes through b() and label words through
 * words_, then compare the lines and the boxes recorded in user_.
 */
#include "params/logger_parameters_status_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "common/parameter_image.h"
#include "params/model/block426_view.h"
#include "params/sheet_test_support.h"
#include "platform/bytes.h"
#include "resources/params_templates.h"

namespace {

using sheet_test::SheetTest;
using sheet_test::TestSheet;

// A status page whose tree a test lays out.
template <typename Base>
class TestStatus : public Base {
 public:
  TestStatus(CParamBlockView* view, int type) : Base(view, type) {}
  // Only the plain status page can be built without a view, and its constructor takes the type
  // first and the view second.
  template <typename B = Base>
  requires std::is_same_v<B, CLoggerParametersStatusDlg> TestStatus(std::nullptr_t, int type)
      : Base(type, nullptr) {}
  // The tree always has a root; fill adds the sections under it, and without fill the root stays
  // empty.
  void FillStatus() override {
    this->BeginTree("Root");
    if (fill) fill(*this);
    this->EndTree();
  }
  std::function<void(TestStatus&)> fill;
};

class StatusDecoders : public SheetTest {
 protected:
  StatusDecoders() { image_.Clear(); }

  // The tree's lines below the root, depth first, after the sheet opened.
  template <typename Page>
  std::vector<std::string> Lines(Page& page,
                                 const std::string& script = "when dialog 7007 is shown\npress 2\n") {
    Play(script);
    TestSheet sheet(page.GetTypeCode(), {{&page, resources::kStatusPageTemplate, "Status"}});
    sheet.DoModal();
    return lines_;
  }
  template <typename Page>
  void Capture(Page& page) {
    // Copies the fill already set, so fill must be assigned before Capture; an empty copy would
    // throw std::bad_function_call when called. Capturing again wraps the previous wrapper, which
    // clears and refills lines_ once more, so the result is the same.
    const auto fill = page.fill;
    page.fill = [this, fill](Page& p) {
      fill(p);
      lines_.clear();
      ui::TreeView* tree = p.GetTree();
      // Items come in AllItems order; the root is skipped, so the first line is the first
      // section's text.
      for (ui::TreeItem item : tree->AllItems())
        if (item != p.GetRoot()) lines_.push_back(tree->GetItemText(item));
    };
  }

  std::uint8_t* b() { return image_.blockArea; }
  ParameterImage image_;
  // Declared after image_ so that the buffer exists when the view wraps it.
  CBlock426View view_{image_.blockArea};
  std::vector<std::string> lines_;
};

TEST_F(StatusDecoders, LineTextLeavesOutEmptyValueAndUnit) {
  EXPECT_EQ(CLoggerParametersStatusDlg::LineText("Serial", "", ""), "Serial");
  // Parts are joined with "  -  " before the value and two spaces before the unit; an empty value
  // drops its separator, as in "Flow  l/s".
  EXPECT_EQ(CLoggerParametersStatusDlg::LineText("Serial", "123", ""), "Serial  -  123");
  EXPECT_EQ(CLoggerParametersStatusDlg::LineText("Flow", "12", "l/s"), "Flow  -  12  l/s");
  EXPECT_EQ(CLoggerParametersStatusDlg::LineText("Flow", "", "l/s"), "Flow  l/s");
}

struct AlarmCase {
  const char* name;
  std::uint8_t alarm;
  const char* line;
};
class AlarmFlags : public StatusDecoders, public ::testing::WithParamInterface<AlarmCase> {};

TEST_P(AlarmFlags, AlarmByteGivesItsValue) {
  words_.Set(325, "Alarms");
  // Byte 271 carries the alarm bits. Year 26 at 294 keeps the date line, so the alarm is the
  // fourth of four identity lines.
  b()[271] = GetParam().alarm;
  b()[294] = 26;
  TestStatus<CLoggerParametersStatusType11Dlg> page(&view_, 11);
  page.fill = [](auto& p) { p.AddIdentitySection(p.GetRoot()); };
  Capture(page);
  const auto lines = Lines(page);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], GetParam().line);
}
// Bit 4 gives "Low battery" even when other bits are set (0x15), and bits 5 to 7 alone read as
// "None".
const AlarmCase kAlarmCases[] = {
    {"None", 0x00, "Alarms  -  None"},
    {"Bits0And2", 0x05, "Alarms  -  Alarm on 13   "},
    {"Bit4Replaces", 0x15, "Alarms  -  Low battery"},
    {"HighBitsIgnored", 0xE0, "Alarms  -  None"},
    {"OnlyBit4", 0x10, "Alarms  -  Low battery"},
};
INSTANTIATE_TEST_SUITE_P(Cases, AlarmFlags, ::testing::ValuesIn(kAlarmCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(StatusDecoders, OlderIdentity_ModelSerialDateAndALeftOutDateForYear200) {
  words_.Set(304, "Model");
  words_.Set(305, "Serial");
  words_.Set(306, "Made");
  std::memcpy(b() + 274, "ABCDEFGH", 8);
  // The serial takes its low 16 bits from 290 and bits 16 to 19 from the high nibble of 293:
  // 0x1234 = 4660 plus 5 × 65536 = 332340. The date is day 9, month 7 (the low nibble of 293) and
  // year 26.
  bytes::PutU16(b() + 290, 0x1234);
  b()[293] = 0x57;  // serial bits 16-19 = 5, month 7
  b()[292] = 9;
  b()[294] = 26;
  TestStatus<CLoggerParametersStatusType11Dlg> page(&view_, 11);
  page.fill = [](auto& p) { p.AddIdentitySection(p.GetRoot()); };
  Capture(page);
  EXPECT_EQ(Lines(page), (std::vector<std::string>{"Model  -  VEK5ABC/DEFGH", "Serial  -  332340",
                                                   "Made  -  09/07/2026", "*****  -  None"}));
  // With year byte 200 the older identity leaves the Made line out, which leaves three lines.
  b()[294] = 200;
  Capture(page);
  const auto lines = Lines(page);
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Made  -  09/07/2026"), 0);
}

TEST_F(StatusDecoders, OlderIdentityOfType73ShowsTheFirmwareWords) {
  words_.Set(304, "Model");
  // Type 73 shows two firmware words, each padded to three digits: 12 and 345 read as FW-012-345.
  bytes::PutU16(b() + 274, 12);
  bytes::PutU16(b() + 276, 345);
  TestStatus<CLoggerParametersStatusType11Dlg> page(&view_, 73);
  page.fill = [](auto& p) { p.AddIdentitySection(p.GetRoot()); };
  Capture(page);
  EXPECT_EQ(Lines(page).front(), "Model  -  FW-012-345");
}

TEST_F(StatusDecoders, OlderLoggingState_LeavesTimeOutForSeconds255AndWarnsWhenStopped) {
  words_.Set(324, "Time");
  // State byte 1 reads "Waiting". Bytes 156 to 158 hold seconds, minutes and hours, shown as
  // 03:04:05.
  b()[270] = 1;
  b()[156] = 5;
  b()[157] = 4;
  b()[158] = 3;
  TestStatus<CLoggerParametersStatusType11Dlg> page(&view_, 11);
  page.fill = [](auto& p) { p.AddLoggingStateSection(p.GetRoot(), 0); };
  Capture(page);
  EXPECT_EQ(Lines(page),
            (std::vector<std::string>{"Logging state", "State  -  Waiting", "Time  -  03:04:05"}));
  EXPECT_TRUE(user_->boxes.empty());

  // Stopped with seconds 255: the time line is left out and the older page shows the "not logging"
  // warning once.
  b()[270] = 0;
  b()[156] = 255;
  Capture(page);
  const auto lines = Lines(page,
                           "answer message box containing \"not logging\" with ok\n"
                           "when dialog 7007 is shown\npress 2\n");
  EXPECT_EQ(lines, (std::vector<std::string>{"Logging state", "State  -  Stopped"}));
  ASSERT_EQ(user_->boxes.size(), 1u);
  EXPECT_EQ(user_->boxes[0].text, "The logger is not logging.\n\nCheck the PC clock.");
  EXPECT_EQ(user_->boxes[0].caption, "Logging");
}

TEST_F(StatusDecoders, NewerLoggingState_SecondSetReadsItsOwnBitsAndTime) {
  words_.Set(324, "Time");
  // Set 1 reads its own state bits and its own time bytes 174 to 176, while set 0 still reads byte
  // 156. That byte, 255, is printed as is ("00:00:255"), not left out.
  b()[270] = 0x08;  // set 1: state 2
  b()[174] = 59;
  b()[175] = 58;
  b()[176] = 23;
  b()[156] = 255;
  TestStatus<CLoggerParametersStatusType12Dlg> page(&view_, 12);
  page.fill = [](auto& p) {
    p.AddLoggingStateSection(p.GetRoot(), 1);
    p.AddLoggingStateSection(p.GetRoot(), 0);
  };
  Capture(page);
  EXPECT_EQ(Lines(page),
            (std::vector<std::string>{"Logging state", "State  -  Recording", "Time  -  23:58:59",
                                      "Logging state", "State  -  Stopped", "Time  -  00:00:255"}));
  EXPECT_TRUE(user_->boxes.empty());  // only the older generation warns
}

struct PercentCase {
  const char* name;
  std::uint16_t word;
  std::uint8_t baud;
  const char* percent;
  const char* baudText;
};
class NewerIdentity : public StatusDecoders, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(NewerIdentity, PercentageIsCappedAndTheBaudByteNamed) {
  words_.Set(379, "Battery");
  words_.Set(375, "Baud");
  // The percentage is the word divided by 40 with one decimal, capped at 100: 2000 gives 50.0%,
  // 5000 gives 100.0%, and 1 gives 0.0%.
  bytes::PutU16(b() + 272, GetParam().word);
  // Byte 52 names the baud rate: 0 is 300, 4 is 9600 and 7 is 76800, while 8 prints "0".
  b()[52] = GetParam().baud;
  TestStatus<CLoggerParametersStatusType12Dlg> page(&view_, 12);
  page.fill = [](auto& p) { p.AddIdentitySection(p.GetRoot(), 1); };
  Capture(page);
  const auto lines = Lines(page);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[4], std::string("Battery  -  ") + GetParam().percent);
  EXPECT_EQ(lines[6], std::string("Baud  -  ") + GetParam().baudText);
}
const PercentCase kPercentCases[] = {
    {"Capped", 5000, 8, "100.0%", "0"},
    {"Half", 2000, 0, "50.0%", "300"},
    {"Exact100", 4000, 4, "100.0%", "9600"},
    {"Fastest", 1, 7, "0.0%", "76800"},
};
INSTANTIATE_TEST_SUITE_P(Cases, NewerIdentity, ::testing::ValuesIn(kPercentCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(StatusDecoders, NewerIdentityWithoutPercentage_SecondDateAndNoYearCheck) {
  words_.Set(306, "Made");
  words_.Set(307, "Tested");
  // The newer page prints year byte 200 rather than dropping the line, and a second date at 295 to
  // 297 (day, month, year) reads 14/12/2026.
  b()[294] = 200;
  b()[293] = 0x02;
  b()[292] = 3;
  b()[297] = 26;
  b()[296] = 12;
  b()[295] = 14;
  TestStatus<CLoggerParametersStatusType12Dlg> page(&view_, 56);
  page.fill = [](auto& p) { p.AddIdentitySection(p.GetRoot(), 0); };
  Capture(page);
  const auto lines = Lines(page);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2], "Made  -  03/02/2100");
  EXPECT_EQ(lines[3], "Tested  -  14/12/2026");
}

TEST_F(StatusDecoders, Type14IdentityComesFromTheImageAndDropsAnUnsetHighWord) {
  words_.Set(304, "Model");
  words_.Set(305, "Serial");
  std::uint8_t* image = image_.blockArea;
  // Type 14 reads firmware from the image: 1 and 22 become FW-001-022, and 3 and 4 become V3.4.
  image[536] = 1;
  image[537] = 22;
  image[538] = 3;
  image[539] = 4;
  // A high serial word of 0xFFFF counts as unset, so only 4321 shows, padded to seven digits.
  bytes::PutU16(image + 2220, 0xFFFF);
  bytes::PutU16(image + 2204, 4321);
  TestStatus<CLoggerParametersStatusType12Dlg> page(&view_, 14);
  page.fill = [](auto& p) { p.AddIdentitySection(p.GetRoot(), 1); };
  Capture(page);
  EXPECT_EQ(Lines(page), (std::vector<std::string>{"Model  -  FW-001-022 V3.4", "Serial  -  0004321"}));
  // High word 2 adds 2 × 65536: 131072 + 4321 = 135393.
  bytes::PutU16(image + 2220, 2);
  Capture(page);
  EXPECT_EQ(Lines(page)[1], "Serial  -  0135393");
}

TEST_F(StatusDecoders, CountersOfBothSets) {
  words_.Set(180, "First");
  words_.Set(181, "Second");
  words_.Set(182, "Third");
  words_.Set(185, "Full");
  words_.Set(186, "Pages");
  // Set 0 has 32-bit counters at 136, 140 and 144 and prints 4000000000 unsigned. Set 1 has 16-bit
  // counters at 160, 162 and 164.
  bytes::PutU32(b() + 136, 4000000000u);
  bytes::PutU32(b() + 140, 2);
  bytes::PutU32(b() + 144, 3);
  // The top bit of the word means full and the low 15 bits count pages: 0x8005 gives Yes and 5,
  // and 0x7FFF gives No and 32767.
  bytes::PutU16(b() + 202, 0x8005);
  bytes::PutU16(b() + 160, 7);
  bytes::PutU16(b() + 162, 8);
  bytes::PutU16(b() + 164, 9);
  bytes::PutU16(b() + 204, 0x7FFF);
  TestStatus<CLoggerParametersStatusType12Dlg> page(&view_, 12);
  page.fill = [](auto& p) {
    p.AddCountersSection(p.GetRoot(), 0);
    p.AddCountersSection(p.GetRoot(), 1);
  };
  Capture(page);
  EXPECT_EQ(Lines(page),
            (std::vector<std::string>{"Counters", "First  -  4000000000", "Second  -  2", "Third  -  3",
                                      "Full  -  Yes", "Pages  -  5", "Counters", "First  -  7",
                                      "Second  -  8", "Third  -  9", "Full  -  No", "Pages  -  32767"}));
}

TEST_F(StatusDecoders, ChannelOfEachGeneration) {
  words_.Set(330, "Count");
  words_.Set(331, "Last");
  words_.Set(332, "Total");
  words_.Set(446, "Level");
  const int c = 1;
  // Channel index 1 selects the second slot in each per-channel array and is shown one-based with
  // two digits as "Channel 02".
  bytes::PutU16(b() + 72 + 4 * c, 11);
  bytes::PutU16(b() + 74 + 4 * c, 12);
  bytes::PutU32(b() + 178 + 4 * c, 99);
  // The last-record stamp is stored as seconds, minutes, hours, day, month and year.
  const std::uint8_t stamp[6] = {5, 4, 3, 14, 12, 26};
  std::memcpy(b() + 8, stamp, 6);
  bytes::PutU32(b() + 206 + 4 * c, 1234);
  // Totals print signed with one decimal, so the stored -50 reads "-50.0".
  bytes::PutU32(b() + 238 + 4 * c, static_cast<std::uint32_t>(-50));
  bytes::PutU16(b() + 104 + 2 * c, 10);
  // The level word is signed (-7). Only the newer generation adds it, and type 14 shows nothing
  // else under the heading.
  bytes::PutU16(b() + 148 + 2 * c, static_cast<std::uint16_t>(-7));
  const std::vector<std::string> older = {"Channel 02",
                                          "Calibration  -  11/12",
                                          "Count  -  99",
                                          "Last  -  03:04:05 14/12/2026",
                                          "Total +ve   -  1234.0",
                                          "Total -ve   -  -50.0"};
  TestStatus<CLoggerParametersStatusType11Dlg> old(&view_, 11);
  old.fill = [](auto& p) { p.AddChannelSection(p.GetRoot(), 1, 0); };
  Capture(old);
  EXPECT_EQ(Lines(old), older);

  TestStatus<CLoggerParametersStatusType12Dlg> newer(&view_, 12);
  newer.fill = [](auto& p) { p.AddChannelSection(p.GetRoot(), 1, 0); };
  Capture(newer);
  auto expected = older;
  expected.push_back("Level  -  -7");
  EXPECT_EQ(Lines(newer), expected);

  TestStatus<CLoggerParametersStatusType12Dlg> type14(&view_, 14);
  type14.fill = [](auto& p) { p.AddChannelSection(p.GetRoot(), 1, 0); };
  Capture(type14);
  EXPECT_EQ(Lines(type14), (std::vector<std::string>{"Channel 02", "Level  -  -7"}));
}

TEST_F(StatusDecoders, NineIconsAndTheGroupText) {
  words_.Set(303, "Status");
  // The plain status page without a view still builds the image list and root. The test checks all
  // icons after the first, the group text taken from word 303, and root image 0.
  TestStatus<CLoggerParametersStatusDlg> page(nullptr, 12);
  std::vector<int> icons;
  std::string group;
  int rootImage = -1, selectedImage = -1;
  Play("when dialog 7007 is shown\npress 2\n");
  TestSheet sheet(12, {{&page, resources::kStatusPageTemplate, "Status"}});
  sheet.onInit = [&] {
    const ui::ImageList* images = page.GetTree()->GetImageList();
    for (int i = 0; images && i < images->GetImageCount(); ++i) icons.push_back(images->GetIcon(i));
    group = page.GetDlgItemText(7028);
    page.GetTree()->GetItemImage(page.GetRoot(), rootImage, selectedImage);
  };
  sheet.DoModal();
  ASSERT_EQ(icons.size(), 9u);
  EXPECT_EQ(std::vector<int>(icons.begin() + 1, icons.end()),
            (std::vector<int>{238, 274, 145, 143, 287, 7034, 7035, 271}));
  EXPECT_EQ(group, "Status");
  EXPECT_EQ(rootImage, 0);
}

}  // namespace
