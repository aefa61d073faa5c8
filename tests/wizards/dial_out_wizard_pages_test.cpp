// The upload wizard's dial-out schedule pages, the autocall page and the
// recording choice, each shown in a small host wizard and driven as the user
// would.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/comms_settings_image.h"
#include "common/connection_job.h"
#include "common/system_settings.h"
#include "platform/ui/controls.h"
#include "params/model/logger_session.h"
#include "platform/ui/list_view.h"
#include "resources/list_templates.h"
#include "support/test_names.h"
#include "wizard_test_support.h"
#include "wizards/autocall_dlg.h"
#include "wizards/call_times_wizard_page.h"
#include "wizards/record_times_wizard_page.h"
#include "wizards/sample_interval_wizard_page.h"
#include "wizards/select_recording_dlg.h"

namespace {

using wizard_test::PageHost;
using wizard_test::SummaryRows;

// Byte offsets into the comms settings image. Telephone numbers are 29-byte slots from kNumbers,
// call times are 3-byte slots from kCalls, and power windows are 6-byte slots from kWindows. Four
// number slots end exactly at kCalls (59 + 4 × 29 = 175), and 24 call slots end exactly at
// kWindows (175 + 24 × 3 = 247).
constexpr std::size_t kCalls = 175;
constexpr std::size_t kWindows = 247;
constexpr std::size_t kNumbers = 59;

// String ids and their texts, loaded into words_ by the fixture; the captions and summary rows the
// tests expect are built from them, e.g. "Call time %d" gives "Call time 1". Some ids share a
// text, so a matching row does not show which id the page used.
inline constexpr std::pair<int, const char*> kWords[] = {
    {0, "OK"},
    {462, "Load"},
    {508, "Power window"},
    {509, "Enable"},
    {510, "Window start"},
    {511, "Window end"},
    {516, "Power window"},
    {615, "Number"},
    {617, "Number"},
    {821, "Select Recording"},
    {822, "Download"},
    {823, "Main Recording"},
    {824, "Secondary Recording"},
    {911, "Start"},
    {1063, "Autocall"},
    {1068, "Edit"},
    {1073, "Time"},
    {1074, "Number"},
    {1075, "End"},
    {1078, "Call time %d"},
    {1079, "Power window %d"},
    {1080, "Telephone number %d"},
    {1081, "Call Time:"},
    {1082, "Enable Autocall"},
    {1237, "Restore the values read from the logger?"},
    {1238, "Load"},
    {1386, "No calls enabled"},
    {1389, "No call times enabled"},
    {164, "Start time"},
    {165, "Stop time"},
    {167, "Cyclic memory"},
    {168, "Block memory"},
    {172, "Sample interval"},
    {193, "seconds"},
    {194, "minutes"},
    {665, "hours"},
    {1103, "Memory mode"},
    {1241, "per second"},
};

// Each test gets a fresh session whose comms image is zeroed and seeded with two numbers.
// SetNumber and SetCall write slots directly, and Show runs one page in a PageHost under a
// scripted user and records what the page held as it closed.
class DialOutWizardPages : public wizard_test::WizardTest {
 protected:
  // The constructor zeroes the whole image, then sets the number byte of all 24 call slots to 4.
  // That index lies past the four number slots, so only calls a test writes with SetCall refer to
  // a stored number. Numbers 0 and 1 become "0111" and "0222".
  DialOutWizardPages() {
    for (const auto& [n, t] : kWords) words_.Set(n, t);
    image_ = &session_.GetCommsSettings();
    std::memset(image_->bytes, 0, CommsSettingsImage::kSize);
    for (int i = 0; i < 24; ++i) image_->bytes[kCalls + 3 * i + 2] = 4;
    SetNumber(0, "0111");
    SetNumber(1, "0222");
  }
  // The slot is cleared before the copy because strlen leaves out the terminator; the zero fill
  // ends the string and removes the tail of any longer number written earlier.
  void SetNumber(int i, const char* n) {
    std::memset(image_->bytes + kNumbers + 29 * i, 0, 29);
    std::memcpy(image_->bytes + kNumbers + 29 * i, n, std::strlen(n));
  }
  // The bytes of call slot i are minute, hour and a zero-based number index. For example, index 1
  // is shown as "[02]" with that slot's number.
  void SetCall(int i, int minute, int hour, int number) {
    image_->bytes[kCalls + 3 * i] = static_cast<std::uint8_t>(minute);
    image_->bytes[kCalls + 3 * i + 1] = static_cast<std::uint8_t>(hour);
    image_->bytes[kCalls + 3 * i + 2] = static_cast<std::uint8_t>(number);
  }
  // Shows the page; what returns the page's list rows and the summary as the
  // user cancels.
  void Show(PageHost::Factory make, const std::string& script, int templateId = resources::kListWizardPageTemplate) {
    // Every script first waits for the host dialog 7055, then runs the test's steps, then presses
    // 2 to cancel. user_ keeps the driver so tests can read the message boxes it answered.
    user_ = &Play("when dialog 7055 is shown\n" + script + "press 2\n");
    host_ = std::make_unique<PageHost>(templateId, std::move(make));
    // The handler runs while the page's controls still exist. rows_ is rebuilt on each Show, so it
    // holds only the last page shown. Each entry is the item's image index, "|" and its first
    // column, e.g. "29|[02] 0999".
    host_->onClose = [this](ui::Dialog& page) {
      rows_.clear();
      if (auto* list = page.Item<ui::ListView>(CListWizardPage::kList))
        for (int i = 0; i < list->GetItemCount(); ++i)
          rows_.push_back(std::to_string(list->GetItemImage(i)) + "|" + list->GetItemText(i, 0));
      // A page without a Load button counts as hidden.
      ui::Window* load = page.GetDlgItem(CListWizardPage::kLoadButton);
      loadVisible_ = load && load->IsWindowVisible();
      if (onClose_) onClose_(page);
    };
    // onNext_ is attached only when a test set it. onClose_ runs after the fixture's own capture,
    // so both can read the same page.
    if (onNext_) host_->onNext = onNext_;
    host_->DoModal();
  }
  // Formats each message box the driver answered as "caption: text".
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& b : user_->boxes) out.push_back(b.caption + ": " + b.text);
    return out;
  }

  CLoggerSession session_;
  // Points into session_; bytes written through it are what the pages read and edit.
  CommsSettingsImage* image_ = nullptr;
  page_test::RecordingDriver* user_ = nullptr;
  std::unique_ptr<PageHost> host_;
  std::vector<std::string> rows_;
  bool loadVisible_ = false;
  // Tests set these hooks before Show, and they stay in force for every later Show in the same
  // test.
  std::function<void(ui::Dialog&)> onClose_;
  std::function<void()> onNext_;
};

// --- call times -------------------------------------------------------------------------

struct CallRowsCase {
  // Each case gives the page type passed to the constructor, the expected number of list rows, and
  // the expected host summary rows.
  const char* name;
  int type;
  int rows;
  std::vector<std::string> summary;
};
class CallTimesRows : public DialOutWizardPages, public ::testing::WithParamInterface<CallRowsCase> {};

// Calls are set in slots 0, 9 and 20. The summary rows follow the call slots set in the image, not
// the list length; type 14 shows 8 rows but summarises all three calls, while type 12 also shows 8
// but summarises only slot 0.
TEST_P(CallTimesRows, RowsAndSummaryFollowTheType) {
  const CallRowsCase& c = GetParam();
  SetCall(0, 5, 7, 1);
  SetCall(9, 0, 12, 0);
  SetCall(20, 30, 23, 0);
  // Page id 86 appears as the "86:" prefix of every summary row.
  Show([&](CWizardFrameDlg* w) { return new CCallTimesWizardPage(w, 86, image_, c.type, &session_); }, "");
  EXPECT_EQ(static_cast<int>(rows_.size()), c.rows);
  EXPECT_EQ(host_->rows, c.summary);
  // The constructor zeroed these bytes, so the value 255 here was written by the page.
  EXPECT_EQ(image_->bytes[912], 255);
  EXPECT_EQ(image_->bytes[913], 255);
}

// Worked row: SetCall(0, 5, 7, 1) gives "Call time 1=07:05:00  [02] 0222". Slot 0 is shown as 1,
// then hour 7 and minute 5 with zero seconds, then number index 1 as "[02]" with the number
// SetNumber(1) stored.
const CallRowsCase kCallRows[] = {
    {"Type14EightRowsSummaryOfAll24", 14, 8,
     {"86:Call time 1=07:05:00  [02] 0222", "86:Call time 10=12:00:00  [01] 0111",
      "86:Call time 21=23:30:00  [01] 0111"}},
    {"Type12EightRowsAndEight", 12, 8, {"86:Call time 1=07:05:00  [02] 0222"}},
    {"Type10FourRows", 10, 4, {"86:Call time 1=07:05:00  [02] 0222"}},
    {"Type51AllRows", 51, 24,
     {"86:Call time 1=07:05:00  [02] 0222", "86:Call time 10=12:00:00  [01] 0111",
      "86:Call time 21=23:30:00  [01] 0111"}},
};
INSTANTIATE_TEST_SUITE_P(Types, CallTimesRows, ::testing::ValuesIn(kCallRows), test_names::ByName());

// The first Next calls WarnIfNoCallTimes while no call is enabled. The box is answered with ok and
// the wizard still advances. Row 3 is then edited through dialog 7017, and a second Next raises no
// box, so exactly one box is recorded.
TEST_F(DialOutWizardPages, CallTimes_EditRewritesTheSummaryAndNoCallTimeWarnsButGoesOn) {
  CCallTimesWizardPage* page = nullptr;
  onNext_ = [&] { page->WarnIfNoCallTimes(); };
  Show(
      [&](CWizardFrameDlg* w) { return page = new CCallTimesWizardPage(w, 86, image_, 12, &session_); },
      "press 1\n"
      "answer message box containing \"No call times\" with ok\n"
      "double-click list item 7087 by index 3\n"
      "when dialog 7017 is shown\n"
      "check 7114\n"
      "select combo 7116 by data 6\n"
      "press 1\n"
      "when dialog 7055 is shown\n"
      "press 1\n");
  ASSERT_EQ(user_->boxes.size(), 1u);
  EXPECT_EQ(user_->boxes[0].caption, "No calls enabled");
  EXPECT_EQ(host_->nexts, 2);
  // The edit left slot 3 as minute 0, hour 6 and number index 0, which prints as call 4 at
  // 06:00:00 with "[01] 0111".
  EXPECT_EQ(host_->rows, std::vector<std::string>{"86:Call time 4=06:00:00  [01] 0111"});
  EXPECT_EQ(image_->bytes[kCalls + 9], 0);
  EXPECT_EQ(image_->bytes[kCalls + 10], 6);
  EXPECT_EQ(image_->bytes[kCalls + 11], 0);
  EXPECT_EQ(rows_[3], "81|04");
}

// The first Show runs before any spare copy exists. The spare then gets its four number slots
// cleared and "0999" put in slot 1, so its contents differ from the image.
TEST_F(DialOutWizardPages, Load_HiddenWithoutTheLoggerCopyNoKeepsYesRestores) {
  // No spare copy: the button is hidden.
  Show([&](CWizardFrameDlg* w) { return new CTelNumbersWizardPage(w, 85, 12, image_, &session_); }, "");
  EXPECT_FALSE(loadVisible_);
  session_.LoadSpareSettings("0001001", 12);
  ASSERT_NE(session_.GetSpareSettings(), nullptr);
  CommsSettingsImage* spare = session_.GetSpareSettings();
  std::memset(spare->bytes + kNumbers, 0, 4 * 29);
  std::memcpy(spare->bytes + kNumbers + 29, "0999", 4);
  Show([&](CWizardFrameDlg* w) { return new CTelNumbersWizardPage(w, 85, 12, image_, &session_); },
       "press 7078\nanswer message box containing \"Restore\" with no\n");
  EXPECT_TRUE(loadVisible_);
  // Answering no keeps the image's two numbers.
  EXPECT_EQ(host_->rows,
            (std::vector<std::string>{"85:Telephone number 1=0111", "85:Telephone number 2=0222"}));
  Show([&](CWizardFrameDlg* w) { return new CTelNumbersWizardPage(w, 85, 12, image_, &session_); },
       "press 7078\nanswer message box containing \"Restore\" with yes\n");
  // Answering yes shows the spare's numbers: only slot 2 is summarised. The list still has four
  // rows, with empty slots shown as "[0n] ".
  EXPECT_EQ(host_->rows, std::vector<std::string>{"85:Telephone number 2=0999"});
  EXPECT_EQ(rows_, (std::vector<std::string>{"29|[01] ", "29|[02] 0999", "29|[03] ", "29|[04] "}));
}

TEST_F(DialOutWizardPages, Numbers_EmptiedNumberLeavesTheSummaryAndOneNumberTypesShowOne) {
  // Row 0 is chosen, edited with 7088 in dialog 7015, and its text is set empty.
  Show([&](CWizardFrameDlg* w) { return new CTelNumbersWizardPage(w, 85, 12, image_, &session_); },
       "choose list item 7087 by index 0\n"
       "press 7088\n"
       "when dialog 7015 is shown\n"
       "set edit 7103 to \"\"\n"
       "press 1\n"
       "when dialog 7055 is shown\n");
  EXPECT_EQ(host_->rows, std::vector<std::string>{"85:Telephone number 2=0222"});
  // The emptied slot's first byte is zero, and its summary line is gone.
  EXPECT_EQ(image_->bytes[kNumbers], 0);
  // The second Show reuses the edited image. Type 14 shows a single row, and since that slot is
  // now empty there is no summary line.
  Show([&](CWizardFrameDlg* w) { return new CTelNumbersWizardPage(w, 85, 14, image_, &session_); }, "");
  EXPECT_EQ(rows_, std::vector<std::string>{"29|[01] "});
  EXPECT_TRUE(host_->rows.empty());
}

// Pressing 7088 with no row chosen opens no dialog and leaves number 0 as "0111". The list's one
// column is sized to the client width less one twelfth, using integer division.
TEST_F(DialOutWizardPages, ListPage_EditWithoutSelectionDoesNothingAndOneColumnTakesElevenTwelfths) {
  int width = -1, client = 0;
  onClose_ = [&](ui::Dialog& page) {
    auto* list = page.Item<ui::ListView>(CListWizardPage::kList);
    width = list->GetColumnWidth(0);
    client = list->GetClientRect().Width();
  };
  Show([&](CWizardFrameDlg* w) { return new CTelNumbersWizardPage(w, 85, 12, image_, &session_); }, "press 7088\n");
  ASSERT_GT(client, 0);
  // Example: a client width of 240 gives 240 − 20 = 220.
  EXPECT_EQ(width, client - client / 12);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image_->bytes + kNumbers)), "0111");
}

// --- power windows ----------------------------------------------------------------------

struct WindowRowsCase {
  const char* name;
  int type;
  int rows;
  std::vector<std::string> summary;
};
class PowerWindowRows : public DialOutWizardPages, public ::testing::WithParamInterface<WindowRowsCase> {};

// Windows 0 and 2 get first byte 1, start at (w[3] hours, w[2] minutes) and end at (w[5] hours,
// w[4] minutes). Slot 2's hour is 6 + 2 = 8, which gives "08:30:00" in its row.
TEST_P(PowerWindowRows, RowsAndSummaryFollowTheType) {
  const WindowRowsCase& c = GetParam();
  for (int i : {0, 2}) {
    std::uint8_t* w = image_->bytes + kWindows + 6 * i;
    w[0] = 1;
    w[2] = 30;
    w[3] = static_cast<std::uint8_t>(6 + i);
    w[4] = 15;
    w[5] = 5;  // ends before it starts: shown as stored
  }
  Show([&](CWizardFrameDlg* w) { return new CPowerWindowsWizardPage(w, 87, image_, c.type, &session_); }, "");
  EXPECT_EQ(static_cast<int>(rows_.size()), c.rows);
  EXPECT_EQ(host_->rows, c.summary);
}

// Types 13 and 67 show no rows and no summary. Type 84 shows one row and summarises only window 1,
// while types 12 and 63 summarise both windows although their row counts differ.
const WindowRowsCase kWindowRows[] = {
    {"Type84OneWindowInTheWizard", 84, 1, {"87:Power window 1=06:30:00  05:15:00"}},
    {"Type13None", 13, 0, {}},
    {"Type67None", 67, 0, {}},
    {"Type12Eight", 12, 8, {"87:Power window 1=06:30:00  05:15:00", "87:Power window 3=08:30:00  05:15:00"}},
    {"Type63Four", 63, 4, {"87:Power window 1=06:30:00  05:15:00", "87:Power window 3=08:30:00  05:15:00"}},
};
INSTANTIATE_TEST_SUITE_P(Types, PowerWindowRows, ::testing::ValuesIn(kWindowRows), test_names::ByName());

// --- autocall ------------------------------------------------------------------------------

TEST_F(DialOutWizardPages, Autocall_DisabledKeepsItsTimeWithAnEmptyValue) {
  // Autocall's values and the image of the host's summary row are read as the page closes.
  CAutocallDlg* page = nullptr;
  int enabled = -1;
  std::uint32_t time = 0;
  int image = -1;
  onClose_ = [&](ui::Dialog&) {
    enabled = page->IsEnabled();
    time = page->GetCallTime();
    auto* list = host_->Item<ui::ListView>(CWizardFrameDlg::kSummaryList);
    image = list->GetItemImage(0);
  };
  // Unchecking 7314 disables autocall, yet the typed time 09:45:10 is still returned. The summary
  // line keeps its label with an empty value, and its image index is 104.
  Show([&](CWizardFrameDlg* w) { return page = new CAutocallDlg(w, 14, 8 * 3600 + 15 * 60, 1); },
       "uncheck 7314\nset time 7316 to 09:45:10\n", resources::kAutocallPageTemplate);
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(time, 9u * 3600 + 45 * 60 + 10);
  EXPECT_EQ(host_->rows, std::vector<std::string>{"14:Autocall="});
  EXPECT_EQ(image, 104);
  // A start value of one day plus 60 seconds is shown as 00:01:00, and the enabled row uses image
  // index 53.
  Show([&](CWizardFrameDlg* w) { return page = new CAutocallDlg(w, 14, 86400 + 60, 1); }, "",
       resources::kAutocallPageTemplate);
  EXPECT_EQ(host_->rows, std::vector<std::string>{"14:Autocall=00:01:00"});
  EXPECT_EQ(image, 53);
}

// --- sample interval ---------------------------------------------------------------------------

struct IntervalCase {
  // Each case gives the page type, the current interval in seconds, the expected combo item count,
  // the selected text and the interval read back.
  const char* name;
  int type;
  int current;
  int items;
  const char* shown;  // the selected item's text
  int interval;       // what the wizard reads back
};
class SampleInterval : public DialOutWizardPages, public ::testing::WithParamInterface<IntervalCase> {};

// The combo is read at close; no selection reads as an empty text.
TEST_P(SampleInterval, TableAndSelection) {
  const IntervalCase& c = GetParam();
  CSampleIntervalWizardPage* page = nullptr;
  int items = 0, interval = 0;
  std::string shown;
  onClose_ = [&](ui::Dialog& p) {
    auto* combo = p.Item<ui::ComboBox>(CComboChoiceWizardPage::kCombo);
    items = combo->GetCount();
    shown = combo->GetCurSel() >= 0 ? combo->GetLBText(combo->GetCurSel()) : "";
    interval = page->GetCurrentInterval();
  };
  // The page runs in template 7053, not the list template.
  Show([&](CWizardFrameDlg* w) { return page = new CSampleIntervalWizardPage(w, 79, c.type, c.current); }, "",
       7053);
  EXPECT_EQ(items, c.items);
  EXPECT_EQ(shown, c.shown);
  EXPECT_EQ(interval, c.interval);
  EXPECT_EQ(host_->rows, std::vector<std::string>{std::string("79:Sample interval=") + c.shown});
}

// A current value with no matching entry (7 or 2) leaves 900 selected. An exact match selects its
// own entry, whose text uses the unit words as they stand ("1 hours", "24 hours"). Types 49 and 53
// give 11 entries; the others shown give 23.
const IntervalCase kIntervals[] = {
    {"SevenSecondsLeaves900Selected", 1, 7, 23, "15 minutes", 900},
    {"ExactMatchAfter900Wins", 1, 3600, 23, "1 hours", 3600},
    {"OneDayShowsAs24Hours", 84, 86400, 23, "24 hours", 86400},
    {"HalfHourShowsAs30Minutes", 73, 1800, 23, "30 minutes", 1800},
    {"ShortTableOf49", 49, 2, 11, "15 minutes", 900},
    {"ShortTableOf53", 53, 300, 11, "5 minutes", 300},
};
INSTANTIATE_TEST_SUITE_P(Tables, SampleInterval, ::testing::ValuesIn(kIntervals), test_names::ByName());

// The current value 7 matches no entry. The Next hook captures the summary before anything is
// chosen, and it is empty. Choosing data 20 afterwards writes the line and returns 20.
TEST_F(DialOutWizardPages, SamplesPerSecond_ValueOutsideTheListWritesNoLineUntilChosen) {
  CSamplesPerSecondWizardPage* page = nullptr;
  std::vector<std::string> before;
  int value = 0;
  onNext_ = [&] { before = SummaryRows(*host_); };
  onClose_ = [&](ui::Dialog&) { value = page->GetSamplesPerSecond(); };
  Show([&](CWizardFrameDlg* w) { return page = new CSamplesPerSecondWizardPage(w, 79, 7); },
       "press 1\nselect combo 7343 by data 20\n", 7086);
  EXPECT_TRUE(before.empty());
  EXPECT_EQ(value, 20);
  EXPECT_EQ(host_->rows, std::vector<std::string>{"79:Sample interval=20 per second"});
}

// --- record times -------------------------------------------------------------------------------

// 14 December 2026 10:00:00 and 15 December 2026 08:30:00 in the suite's seconds.
constexpr std::int32_t kStart = 1797242400;
// kStop − kStart is 81000 seconds, i.e. 22.5 hours, from 10:00 to 08:30 of the next day.
constexpr std::int32_t kStop = 1797323400;

struct RecordTimesCase {
  // Each case gives the stop flag passed in, the show-stop and show-memory flags, the script, the
  // expected summary, whether the stop date picker stays enabled, and the stop flag and memory
  // mode read back.
  const char* name;
  int stopEnabled;
  int showStop;
  int showMemory;
  const char* steps;
  std::vector<std::string> summary;
  bool stopPickersEnabled;
  std::int32_t stopEnabledAfter;
  std::int32_t memoryAfter;
};
class RecordTimesPage : public DialOutWizardPages, public ::testing::WithParamInterface<RecordTimesCase> {};

TEST_P(RecordTimesPage, SummaryAndTheValuesTheWizardReads) {
  const RecordTimesCase& c = GetParam();
  // The expected dates below are written in the form this setting produces.
  settings_.Bytes()[settings_pos::kDateOrder] = 3;
  CRecordTimesWizardPage* page = nullptr;
  RecordTimes times{};
  bool pickers = false;
  onClose_ = [&](ui::Dialog& p) {
    times = page->GetTimes();
    pickers = p.GetDlgItem(CRecordTimesWizardPage::kStopDate)->IsWindowEnabled();
  };
  Show(
      [&](CWizardFrameDlg* w) {
        // Every case starts with memory mode 1.
        return page = new CRecordTimesWizardPage(w, 81, RecordTimes{kStart, kStop, c.stopEnabled, 1}, c.showStop,
                                                 c.showMemory);
      },
      c.steps, resources::kRecordTimesPageTemplate);
  EXPECT_EQ(host_->rows, c.summary);
  EXPECT_EQ(pickers, c.stopPickersEnabled);
  EXPECT_EQ(times.stopTime, kStop);
  EXPECT_EQ(times.startTime, kStart);
  EXPECT_EQ(times.stopEnabled, c.stopEnabledAfter);
  EXPECT_EQ(times.memoryMode, c.memoryAfter);
}

// Clearing 7319 drops the stop line and disables the stop picker, but stopTime still reads kStop.
// With both show flags off, only the start line is written and the values come back unchanged.
const RecordTimesCase kRecordTimes[] = {
    {"AllLines", 1, 1, 1, "",
     {"81:Start time=10:00:00 14/12/2026", "81:Stop time=08:30:00 15/12/2026", "81:Memory mode=Cyclic memory"},
     true, 1, 1},
    {"ClearedStopHasNoLineButKeepsItsTime", 1, 1, 1, "uncheck 7319\ncheck 7055\n",
     {"81:Start time=10:00:00 14/12/2026", "81:Memory mode=Block memory"}, false, 0, 0},
    {"BothShowFlagsOffOnlyTheStart", 1, 0, 0, "", {"81:Start time=10:00:00 14/12/2026"}, true, 1, 1},
};
INSTANTIATE_TEST_SUITE_P(Flags, RecordTimesPage, ::testing::ValuesIn(kRecordTimes), test_names::ByName());

// The stop is moved before the start with no correction. The new stop lies one day before the
// start's date at 06:15, i.e. kStart less 86400 seconds and 3 h 45 min (10:00 − 06:15).
TEST_F(DialOutWizardPages, RecordTimes_StopBeforeStartIsTakenAsItIs) {
  CRecordTimesWizardPage* page = nullptr;
  RecordTimes times{};
  onClose_ = [&](ui::Dialog&) { times = page->GetTimes(); };
  Show(
      [&](CWizardFrameDlg* w) {
        return page = new CRecordTimesWizardPage(w, 81, RecordTimes{kStart, kStop, 1, 0}, 1, 1);
      },
      "set date 7323 to 2026-12-13\nset time 7322 to 06:15:00\n", resources::kRecordTimesPageTemplate);
  EXPECT_EQ(times.stopTime, kStart - 86400 - 3 * 3600 - 45 * 60);
}

// --- recording choice -------------------------------------------------------------------------

struct RecordingCase {
  const char* name;
  std::uint8_t selector;
  const char* steps;
  bool secondaryShown;
  std::uint8_t after;
};
class RecordingChoice : public DialOutWizardPages, public ::testing::WithParamInterface<RecordingCase> {};

// This dialog is run directly rather than through Show, so the script waits for 7099 itself and
// user_ is set here.
TEST_P(RecordingChoice, SelectorByteOfTheJob) {
  const RecordingCase& c = GetParam();
  ConnectionJob job{};
  job.operationFlag = c.selector;
  bool secondary = false;
  user_ = &Play(std::string("when dialog 7099 is shown\n") + c.steps);
  // The subclass calls the base OnInitDialog first, so the radio buttons are already set when it
  // reads the secondary button; seen must be assigned before DoModal.
  struct Watch : CSelectRecordingDlg {
    using CSelectRecordingDlg::CSelectRecordingDlg;
    bool* seen = nullptr;
    bool OnInitDialog() override {
      const bool r = CSelectRecordingDlg::OnInitDialog();
      *seen = IsDlgButtonChecked(kSecondary) != 0;
      return r;
    }
  } dlg(&job);
  dlg.seen = &secondary;
  dlg.DoModal();
  EXPECT_EQ(secondary, c.secondaryShown);
  EXPECT_EQ(job.operationFlag, c.after);
  EXPECT_EQ(dlg.GetWindowText(), "Select Recording");
}

// Selectors 1 and 2 both open with secondary checked, and 0 opens with main. Ok writes 1 for
// secondary and 0 for main, while cancel leaves the selector byte as it was.
const RecordingCase kRecordings[] = {
    {"Selector2OpensSecondaryAndOkWrites1", 2, "press 1\n", true, 1},
    {"Selector0KeepsMain", 0, "press 1\n", false, 0},
    {"ChoosingSecondary", 0, "check 7165\npress 1\n", false, 1},
    {"ChoosingMain", 1, "check 7163\npress 1\n", true, 0},
    {"CancelLeavesTheSelector", 2, "check 7163\npress 2\n", true, 2},
};
INSTANTIATE_TEST_SUITE_P(Selector, RecordingChoice, ::testing::ValuesIn(kRecordings), test_names::ByName());

}  // namespace
