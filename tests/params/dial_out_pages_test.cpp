// The sheet pages of the dial-out schedule (numbers and call times; power
// windows) and the dialogs that edit one entry, over a settings image whose
// bytes the test lays out itself.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "common/comms_settings_image.h"
#include "common/container_bytes.h"
#include "params/list_group_pages.h"
#include "params/sheet_test_support.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "resources/list_templates.h"
#include "resources/params_templates.h"
#include "store/phone_book.h"
#include "support/test_names.h"

namespace {

using sheet_test::SheetTest;
using sheet_test::TestSheet;

// Offsets into the settings image. The numbers are 29-byte entries from byte 59, so entry 1 starts
// at 88. Call times are 3-byte entries from byte 175, each holding minute, hour and number index.
// Power windows are 6-byte entries from byte 247.
constexpr std::size_t kNumbers = 59;
constexpr std::size_t kCalls = 175;
constexpr std::size_t kWindows = 247;

// The texts the pages load by id for their headers, captions and messages, set into words_ when
// the fixture is built.
inline constexpr std::pair<int, const char*> kWords[] = {
    {0, "OK"},
    {476, "Telephone number"},
    {505, "Telephone number"},
    {508, "Power window"},
    {509, "Enable"},
    {510, "Window start"},
    {511, "Window end"},
    {516, "Power window"},
    {578, "%s is not a valid telephone number."},
    {601, "Select"},
    {603, "Enabled"},
    {604, "Time"},
    {605, "Destination"},
    {606, "Call time"},
    {615, "Number"},
    {617, "Number"},
    {911, "Start"},
    {1068, "Edit"},
    {1072, "Enabled"},
    {1073, "Time"},
    {1074, "Number"},
    {1075, "End"},
};

// The recording user that also tells the test of every dialog shown.
class WatchingDriver : public page_test::RecordingDriver {
 public:
  using RecordingDriver::RecordingDriver;
  std::function<void(ui::Dialog&)> onShown;
  // Runs the test's hook first, then records the dialog as the plain driver would.
  void DialogShown(ui::Dialog& d) override {
    if (onShown) onShown(d);
    RecordingDriver::DialogShown(d);
  }
};

class DialOutPages : public SheetTest {
 protected:
  // Resets the watched driver in the destructor body, so it is gone before image_, before_ and the
  // base fixture are destroyed.
  ~DialOutPages() override { watched_.reset(); }
  // Plays the script and calls shown with each dialog as it is shown.
  void PlayWatched(const std::string& script, std::function<void(ui::Dialog&)> shown) {
    // Parses the script, turns any script failure into a test failure, and wraps the driver so
    // shown sees each dialog.
    std::string error;
    auto inner = ui::ScriptedDriver::FromText(script, error);
    ASSERT_TRUE(inner) << error;
    inner->SetFailureHandler([](const std::string& e) { ADD_FAILURE() << e; });
    auto driver = std::make_unique<WatchingDriver>(std::move(inner));
    driver->onShown = std::move(shown);
    // The old scoped driver is dropped before the new one is made. Assigning over it would build
    // the new one while the old one still exists.
    watched_.reset();
    watched_ = std::make_unique<ui::ScopedDriver>(std::move(driver));
  }
  std::unique_ptr<ui::ScopedDriver> watched_;

  // Byte i starts as (i*7+3) mod 256, so byte 0 holds 3 and byte 1 holds 10. Four numbers are then
  // written, and before_ keeps this state for Changed().
  DialOutPages() {
    for (const auto& [n, t] : kWords) words_.Set(n, t);
    // Every byte differs from its neighbours, so any stray write shows.
    for (std::size_t i = 0; i < CommsSettingsImage::kSize; ++i) image_.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    SetNumber(0, "0111");
    SetNumber(1, "0222");
    SetNumber(2, "0333");
    SetNumber(3, "0444");
    before_ = image_;
  }
  void SetNumber(int i, const std::string& n) {
    // The entry is zeroed first because the copy adds no terminator; the zeros end any number
    // shorter than 29 bytes.
    std::uint8_t* f = image_.bytes + kNumbers + 29 * i;
    std::memset(f, 0, 29);
    std::memcpy(f, n.data(), n.size());
  }
  std::string NumberAt(int i) const {
    // Reads entry i up to its first zero byte.
    return std::string(reinterpret_cast<const char*>(image_.bytes + kNumbers + 29 * i));
  }
  void SetCall(int i, int minute, int hour, int number) {
    image_.bytes[kCalls + 3 * i] = static_cast<std::uint8_t>(minute);
    image_.bytes[kCalls + 3 * i + 1] = static_cast<std::uint8_t>(hour);
    image_.bytes[kCalls + 3 * i + 2] = static_cast<std::uint8_t>(number);
  }
  void SetWindow(int i, int on, int startHour, int startMinute, int endHour, int endMinute) {
    // Byte 1 of the entry is left with its pattern value, so a test can see whether the page
    // writes it.
    std::uint8_t* w = image_.bytes + kWindows + 6 * i;
    w[0] = static_cast<std::uint8_t>(on);
    w[2] = static_cast<std::uint8_t>(startMinute);
    w[3] = static_cast<std::uint8_t>(startHour);
    w[4] = static_cast<std::uint8_t>(endMinute);
    w[5] = static_cast<std::uint8_t>(endHour);
  }
  // Offsets whose byte differs from the image as laid out.
  std::vector<std::size_t> Changed() const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < CommsSettingsImage::kSize; ++i)
      if (image_.bytes[i] != before_.bytes[i]) out.push_back(i);
    return out;
  }
  static std::vector<std::size_t> Range(std::size_t from, std::size_t count) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(from + i);
    return out;
  }
  // The script is queued before the sheet opens. seen runs when the sheet is set up and atCancel
  // runs when it is cancelled, so a test can read the lists at either point.
  void RunPage(CLoggerParametersPage& page, int templateId, const std::string& script,
               const std::function<void()>& seen = {}, const std::function<void()>& atCancel = {}) {
    Play(script);
    TestSheet sheet(12, {{&page, templateId, "Page"}});
    if (seen) sheet.onInit = seen;
    if (atCancel) sheet.onCancel = atCancel;
    sheet.DoModal();
  }
  // Each row becomes image, then column texts, joined by '|'; for example, "29|[01] 0111".
  static std::vector<std::string> Rows(ui::ListView* list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list->GetItemCount(); ++i) {
      std::string row = std::to_string(list->GetItemImage(i)) + "|" + list->GetItemText(i, 0);
      for (int c = 1; c < list->GetColumnCount(); ++c) row += "|" + list->GetItemText(i, c);
      rows.push_back(row);
    }
    return rows;
  }

  CommsSettingsImage image_{};
  CommsSettingsImage before_{};
};

// --- call times and numbers page ---------------------------------------------------

struct CountCase {
  const char* name;
  int type;
  int numbers;
  int calls;
  int windows;
};
class DialOutCounts : public DialOutPages, public ::testing::WithParamInterface<CountCase> {};

// The counts are read at set-up, the script cancels, and the image must stay untouched.
TEST_P(DialOutCounts, RowsOfBothSheetPagesFollowTheType) {
  const CountCase& c = GetParam();
  CLoggerParametersCallTimesDlg calls(nullptr, &image_, c.type);
  CLoggerParametersPowerWindowsDlg windows(nullptr, &image_, c.type);
  int numbers = -1, callRows = -1, windowRows = -1;
  Play("when dialog 7107 is shown\npress 2\n");
  TestSheet sheet(12, {{&calls, resources::kTwoListPageTemplate, "Calls"},
                       {&windows, resources::kListEditPageTemplate, "Windows"}});
  sheet.onInit = [&] {
    numbers = calls.FirstList()->GetItemCount();
    callRows = calls.SecondList()->GetItemCount();
    windowRows = windows.List()->GetItemCount();
  };
  sheet.DoModal();
  EXPECT_EQ(numbers, c.numbers);
  EXPECT_EQ(callRows, c.calls);
  EXPECT_EQ(windowRows, c.windows);
  EXPECT_TRUE(Changed().empty());
}

// Type 14 has one number, 24 call times and one window, while types 13 and 72 have no window rows.
const CountCase kCounts[] = {
    {"Type14OneNumber24CallTimesOneWindow", 14, 1, 24, 1},
    {"Type15", 15, 1, 24, 1},
    {"Type12", 12, 4, 8, 8},
    {"Type10", 10, 4, 4, 8},
    {"Type63", 63, 4, 4, 4},
    {"Type84EightWindowsOnTheSheet", 84, 4, 24, 8},
    {"Type13NoWindows", 13, 4, 8, 0},
    {"Type72NoWindows", 72, 4, 8, 0},
    {"Type51", 51, 4, 24, 1},
};
INSTANTIATE_TEST_SUITE_P(Types, DialOutCounts, ::testing::ValuesIn(kCounts), test_names::ByName());

TEST_F(DialOutPages, CallTimes_RowTextsAndImages) {
  // The stored number index is zero-based and shown one-based, so index 1 appears as "[02] 0222".
  // The time reads hh:mm:ss with 00 seconds.
  SetCall(0, 5, 7, 1);
  SetCall(1, 30, 23, 7);     // disabled: shows number 1
  // Index 7 has no matching number among the four and 0xFF is negative, so both rows show image
  // 82, which marks a disabled row, and fall back to number 1.
  SetCall(2, 0, 12, 0xFF);   // -1 as a signed byte: disabled
  CLoggerParametersCallTimesDlg page(nullptr, &image_, 12);
  std::vector<std::string> numbers, calls, headers;
  RunPage(page, resources::kTwoListPageTemplate, "when dialog 7107 is shown\npress 2\n", [&] {
    numbers = Rows(page.FirstList());
    calls = Rows(page.SecondList());
    for (int i = 0; i < page.SecondList()->GetColumnCount(); ++i) headers.push_back(page.SecondList()->GetColumnText(i));
  });
  EXPECT_EQ(numbers, (std::vector<std::string>{"29|[01] 0111", "29|[02] 0222", "29|[03] 0333", "29|[04] 0444"}));
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls[0], "81|01|07:05:00|[02] 0222");
  EXPECT_EQ(calls[1], "82|02|23:30:00|[01] 0111");
  EXPECT_EQ(calls[2], "82|03|12:00:00|[01] 0111");
  EXPECT_EQ(headers, (std::vector<std::string>{"Enabled", "Time", "Number"}));
}

TEST_F(DialOutPages, CallTimes_EditChangesOnlyItsThreeBytesAndRefillsTheRow) {
  // Entry 2 occupies offsets kCalls+6 to kCalls+8, the only bytes the edit may touch.
  SetCall(2, 5, 7, 1);
  before_ = image_;
  CLoggerParametersCallTimesDlg page(nullptr, &image_, 12);
  std::string time, number;
  RunPage(page, resources::kTwoListPageTemplate,
          "when dialog 7107 is shown\n"
          "choose list item 7238 by index 2\n"
          "press 7239\n"
          "when dialog 7017 is shown\n"
          "select combo 7116 by data 13\n"
          "select combo 7117 by data 45\n"
          "select combo 7119 by data 3\n"
          "press 1\n"
          "when dialog 7107 is shown\n"
          "press 2\n",
          {}, [&] {
            time = page.SecondList()->GetItemText(2, 1);
            number = page.SecondList()->GetItemText(2, 2);
          });
  // The hour combo got 13, the minute combo 45 and the number combo 3. They are stored minute
  // first, then hour, and the row is redrawn as 13:45:00 with number [04].
  EXPECT_EQ(Changed(), Range(kCalls + 6, 3));
  EXPECT_EQ(image_.bytes[kCalls + 6], 45);
  EXPECT_EQ(image_.bytes[kCalls + 7], 13);
  EXPECT_EQ(image_.bytes[kCalls + 8], 3);
  EXPECT_EQ(time, "13:45:00");
  EXPECT_EQ(number, "[04] 0444");
}

TEST_F(DialOutPages, CallTimes_CancelChangesNothing) {
  SetCall(0, 5, 7, 1);
  before_ = image_;
  CLoggerParametersCallTimesDlg page(nullptr, &image_, 12);
  // A double-click opens the same edit dialog. Its changes are thrown away when the dialog is
  // cancelled.
  RunPage(page, resources::kTwoListPageTemplate,
          "when dialog 7107 is shown\n"
          "double-click list item 7238 by index 0\n"
          "when dialog 7017 is shown\n"
          "select combo 7116 by data 13\n"
          "uncheck 7114\n"
          "press 2\n"
          "when dialog 7107 is shown\n"
          "press 2\n");
  EXPECT_TRUE(Changed().empty());
}

// written holds the three bytes expected after OK: minute, hour and number index.
struct CallDialogCase {
  const char* name;
  int type;
  int storedNumber;
  const char* steps;  // between the dialog shown and OK
  std::array<int, 3> written;
  bool comboEnabled;  // the combos as the dialog opened
  int numberShown;    // item data selected in the number combo as it opened
};
class CallTimeDialog : public DialOutPages, public ::testing::WithParamInterface<CallDialogCase> {};

TEST_P(CallTimeDialog, OpensAndWritesBackAsTheEntrySays) {
  const CallDialogCase& c = GetParam();
  // Entry 0 starts at 08:10 with the case's stored number.
  SetCall(0, 10, 8, c.storedNumber);
  before_ = image_;
  CLoggerParametersCallTimesDlg page(nullptr, &image_, c.type);
  bool enabled = false;
  std::intptr_t shown = -2;
  std::string caption;
  PlayWatched(std::string("when dialog 7107 is shown\nchoose list item 7238 by index 0\npress 7239\n"
                          "when dialog 7017 is shown\n") +
                  c.steps + "press 1\nwhen dialog 7107 is shown\npress 2\n",
              [&](ui::Dialog& d) {
                // The call-time dialog appears only once in the script, and the caption guard
                // makes sure only its first showing is noted.
                if (d.GetTemplateId() != resources::kCallTimeDialogTemplate || !caption.empty()) return;
                caption = d.GetWindowText();
                // Records whether the number combo was enabled as the dialog opened and the item
                // data it had selected.
                auto* combo = d.Item<ui::ComboBox>(7119);
                enabled = combo->IsWindowEnabled();
                shown = combo->GetItemData(combo->GetCurSel());
              });
  TestSheet sheet(12, {{&page, resources::kTwoListPageTemplate, "Calls"}});
  sheet.DoModal();
  EXPECT_EQ(caption, "Call time 01");
  EXPECT_EQ(enabled, c.comboEnabled);
  EXPECT_EQ(shown, c.numberShown);
  EXPECT_EQ(image_.bytes[kCalls], c.written[0]);
  EXPECT_EQ(image_.bytes[kCalls + 1], c.written[1]);
  EXPECT_EQ(image_.bytes[kCalls + 2], c.written[2]);
}

// On type 12 a disabled entry, one with index 7 or with negative 0x80, opens with the combo off
// showing item 0, and OK writes 4. Enabling it writes 0. The one-number types 14 and 15 always
// store 0.
const CallDialogCase kCallDialogs[] = {
    {"Index7OpensDisabledWithNumber1AndOkWrites4", 12, 7, "", {10, 8, 4}, false, 0},
    {"EnablingWithoutTouchingTheNumberStoresNumber1", 12, 7, "check 7114\n", {10, 8, 0}, false, 0},
    {"NegativeIndexIsDisabled", 12, 0x80, "", {10, 8, 4}, false, 0},
    {"EnabledEntryKeepsItsNumber", 12, 2, "select combo 7117 by data 59\n", {59, 8, 2}, true, 2},
    {"UncheckingWrites4AndKeepsTheTime", 12, 2, "uncheck 7114\n", {10, 8, 4}, true, 2},
    {"OneNumberTypeStoresTheNumberShown", 14, 3, "", {10, 8, 0}, true, 0},
    {"OneNumberTypeKeepsNumber1", 15, 0, "", {10, 8, 0}, true, 0},
};
INSTANTIATE_TEST_SUITE_P(Entries, CallTimeDialog, ::testing::ValuesIn(kCallDialogs),
                         test_names::ByName());

// --- telephone numbers ----------------------------------------------------------------

struct NumberCase {
  // A null stored means the number is refused: two OKs each bring the error box, and then the
  // dialog is cancelled.
  const char* name;
  const char* typed;
  const char* stored;  // null: the dialog refuses and is cancelled
};
class NumberEdit : public DialOutPages, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberEdit, TypedNumberIsCheckedAndStoredWithoutBlanks) {
  const NumberCase& c = GetParam();
  CLoggerParametersCallTimesDlg page(nullptr, &image_, 12);
  std::string script = std::string("when dialog 7107 is shown\nchoose list item 7234 by index 1\npress 7235\n"
                                   "when dialog 7015 is shown\nset edit 7103 to \"") +
                       c.typed + "\"\n";
  if (c.stored)
    script += "press 1\n";
  else
    script += "press 1\nanswer message box containing \"not a valid\" with ok\npress 1\n"
              "answer message box containing \"not a valid\" with ok\npress 2\n";
  script += "when dialog 7107 is shown\npress 2\n";
  std::string row;
  RunPage(page, resources::kTwoListPageTemplate, script, {}, [&] { row = page.FirstList()->GetItemText(1, 0); });
  if (!c.stored) {
    EXPECT_TRUE(Changed().empty());
    return;
  }
  // Every changed byte has to fall inside entry 1, offsets 88 to 116.
  for (std::size_t i : Changed()) EXPECT_TRUE(i >= kNumbers + 29 && i < kNumbers + 58) << i;
  EXPECT_EQ(NumberAt(1), c.stored);
  // The bytes after the stored number must all be zero up to the end of the 29-byte entry.
  for (int b = static_cast<int>(std::strlen(c.stored)); b < 29; ++b) EXPECT_EQ(image_.bytes[kNumbers + 29 + b], 0);
  EXPECT_EQ(row, std::string("[02] ") + c.stored);
}

// Blanks are dropped, W, R, commas, # and * are kept, and a 32-character entry stops at 28. A
// letter other than R or W is refused.
const NumberCase kNumbersTyped[] = {
    {"BlanksBetweenGroupsAreRemoved", "0123 456 789", "0123456789"},
    {"DialLettersAndSigns", "9W0123,,R#*", "9W0123,,R#*"},
    {"EmptyEmptiesTheEntry", "", ""},
    {"TypingStopsAt28Characters", "12345678901234567890123456789012", "1234567890123456789012345678"},
    {"LetterOtherThanRorWIsRefused", "0123X", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Typed, NumberEdit, ::testing::ValuesIn(kNumbersTyped), test_names::ByName());

TEST_F(DialOutPages, Numbers_PhoneBookPickIsCutTo28AndCancelLeavesTheNumber) {
  namespace cb = container_bytes;
  // The phone book's data is all zeros except a 30-character number at byte 180, which the test
  // expects to get by picking row 2 in the book's list.
  cb::Bytes numbers(18000, 0);
  std::memcpy(numbers.data() + 2 * 90, "12345678901234567890123456789X", 30);
  cb::PutFile(CPhoneBook::PathIn(folder_), cb::Container(cb::RawRecord('T', 0, 18004, numbers)));
  CLoggerParametersCallTimesDlg page(nullptr, &image_, 12);
  // The first round cancels the phone book and then presses OK, so entry 0 keeps 0111. The second
  // round picks row 2 into entry 3.
  RunPage(page, resources::kTwoListPageTemplate,
          "when dialog 7107 is shown\n"
          "choose list item 7234 by index 0\n"
          "press 7235\n"
          "when dialog 7015 is shown\n"
          "press 7104\n"
          "when dialog \"Phone book\" is shown\n"
          "press 2\n"
          "when dialog 7015 is shown\n"
          "press 1\n"
          "when dialog 7107 is shown\n"
          "choose list item 7234 by index 3\n"
          "press 7235\n"
          "when dialog 7015 is shown\n"
          "press 7104\n"
          "when dialog \"Phone book\" is shown\n"
          "choose list item 100 by index 2\n"
          "press 1\n"
          "when dialog 7015 is shown\n"
          "press 1\n"
          "when dialog 7107 is shown\n"
          "press 2\n");
  EXPECT_EQ(NumberAt(0), "0111");
  // The 30 characters are cut to 28, which drops the "9X" at the end.
  EXPECT_EQ(NumberAt(3), "1234567890123456789012345678");
  // Only entry 3 may change, offsets 146 to 174.
  for (std::size_t i : Changed()) EXPECT_TRUE(i >= kNumbers + 87 && i < kNumbers + 116) << i;
}

// --- power windows ----------------------------------------------------------------------

TEST_F(DialOutPages, PowerWindows_RowsAndAnEditOfItsSixBytes) {
  // Window 0 is on, from 06:30 to 18:00, and window 1 is off with all times zero.
  SetWindow(0, 1, 6, 30, 18, 0);
  SetWindow(1, 0, 0, 0, 0, 0);
  before_ = image_;
  CLoggerParametersPowerWindowsDlg page(nullptr, &image_, 12);
  std::vector<std::string> rows;
  std::string shownTime;
  int shownImage = -1;
  RunPage(page, resources::kListEditPageTemplate,
          "when dialog 7005 is shown\n"
          "choose list item 7087 by index 1\n"
          "press 7088\n"
          "when dialog 7016 is shown\n"
          "check 7106\n"
          "select combo 7109 by data 22\n"
          "select combo 7111 by data 15\n"
          "select combo 7110 by data 4\n"
          "select combo 7112 by data 45\n"
          "press 1\n"
          "when dialog 7005 is shown\n"
          "press 2\n",
          [&] { rows = Rows(page.List()); },
          [&] {
            shownTime = page.List()->GetItemText(1, 1);
            shownImage = page.List()->GetItemImage(1);
          });
  ASSERT_EQ(rows.size(), 8u);
  // An enabled window shows image 83 and a disabled one shows image 84, with times as hh:mm:ss.
  EXPECT_EQ(rows[0], "83|01|06:30:00|18:00:00");
  EXPECT_EQ(rows[1], "84|02|00:00:00|00:00:00");
  // The end before the start is taken as entered; byte 1 is not touched.
  EXPECT_EQ(Changed(), (std::vector<std::size_t>{kWindows + 6, kWindows + 8, kWindows + 9, kWindows + 10,
                                                 kWindows + 11}));
  const std::uint8_t* w = image_.bytes + kWindows + 6;
  // Checking the box and choosing a start of 22:15 and an end of 04:45 stores on 1, start minute
  // 15, start hour 22, end minute 45 and end hour 4.
  EXPECT_EQ((std::vector<int>{w[0], w[2], w[3], w[4], w[5]}), (std::vector<int>{1, 15, 22, 45, 4}));
  EXPECT_EQ(shownTime, "22:15:00");
  EXPECT_EQ(shownImage, 83);
}

TEST_F(DialOutPages, PowerWindows_UncheckKeepsTheTimesAndCancelChangesNothing) {
  // The on byte starts at 5, and the type-51 page has a single window.
  SetWindow(0, 5, 6, 30, 18, 0);
  before_ = image_;
  CLoggerParametersPowerWindowsDlg page(nullptr, &image_, 51);
  // The first edit is cancelled and changes nothing. The second unchecks the box and presses OK,
  // which writes 0 to the on byte only and keeps the times.
  RunPage(page, resources::kListEditPageTemplate,
          "when dialog 7005 is shown\n"
          "double-click list item 7087 by index 0\n"
          "when dialog 7016 is shown\n"
          "select combo 7109 by data 1\n"
          "press 2\n"
          "when dialog 7005 is shown\n"
          "choose list item 7087 by index 0\n"
          "press 7088\n"
          "when dialog 7016 is shown\n"
          "uncheck 7106\n"
          "press 1\n"
          "when dialog 7005 is shown\n"
          "press 2\n");
  EXPECT_EQ(Changed(), std::vector<std::size_t>{kWindows});
  EXPECT_EQ(image_.bytes[kWindows], 0);
}

TEST_F(DialOutPages, ListEdit_NoSelectionOrEmptyListEditsNothing) {
  // Type 13 has no window rows, so the edit button has nothing to open.
  CLoggerParametersPowerWindowsDlg empty(nullptr, &image_, 13);
  RunPage(empty, resources::kListEditPageTemplate, "when dialog 7005 is shown\npress 7088\npress 2\n");
  // Type 12 has rows, but nothing is selected, so the edit button opens no dialog either.
  CLoggerParametersPowerWindowsDlg page(nullptr, &image_, 12);
  RunPage(page, resources::kListEditPageTemplate, "when dialog 7005 is shown\npress 7088\npress 2\n");
  EXPECT_TRUE(Changed().empty());
}

}  // namespace
