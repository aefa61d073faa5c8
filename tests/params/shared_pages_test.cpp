// The Logging Parameters, channel configuration, Logging Mode, Record
// Channels and two-list pages in a test sheet, each over bytes of its own.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "params/logger_parameters_logging_mode_dlg.h"
#include "params/logger_parameters_logging_params_dlg.h"
#include "params/logger_parameters_qvix_type_channel_config_dlg.h"
#include "params/logger_parameters_record_channels_dlg.h"
#include "params/report_list2_parameters_dialog.h"
#include "params/sheet_test_support.h"
#include "platform/bytes.h"
#include "platform/ui/list_view.h"
#include "resources/params_templates.h"

namespace {

using sheet_test::SheetTest;
using sheet_test::TestSheet;

using Bytes = std::array<std::uint8_t, 64>;

// --- Logging Parameters -------------------------------------------------------

namespace lp {
// Offsets in the 64-byte test buffer of the three values the Logging Parameters page reads and
// writes.
constexpr int kRate = 0;   // 32-bit seconds
constexpr int kMode = 4;   // byte
constexpr int kTotal = 8;  // float
}  // namespace lp

// Each accessor the page calls is redirected to b_, so a test sees exactly the bytes the page
// stored. b_ is a reference, and the buffer must outlive the page.
class TestLoggingParams : public CLoggerParametersLoggingParamsDlg {
 public:
  explicit TestLoggingParams(Bytes& b) : CLoggerParametersLoggingParamsDlg(nullptr), b_(b) {}
  int GetSampleRate() override { return static_cast<int>(bytes::U32(&b_[lp::kRate])); }
  void SetSampleRate(int s) override { bytes::PutU32(&b_[lp::kRate], static_cast<std::uint32_t>(s)); }
  std::uint8_t GetLogMode() override { return b_[lp::kMode]; }
  void SetLogMode(int m) override { b_[lp::kMode] = static_cast<std::uint8_t>(m); }
  float GetTotaliserCalibration() override { return bytes::F32(&b_[lp::kTotal]); }
  void SetTotaliserCalibration(float v) override { bytes::PutF32(&b_[lp::kTotal], v); }

 private:
  Bytes& b_;
};

// Base of the page tests. b_ starts zeroed in every test, and Run drives one page through a
// single-page test sheet.
class SharedPages : public SheetTest {
 protected:
  // Opens a sheet with the page, runs the script and calls seen once shown.
  void Run(CLoggerParametersPage& page, int templateId, const std::string& script,
           const std::function<void()>& seen = {}) {
    // The script is installed before DoModal runs the sheet. seen becomes the sheet's onInit, so
    // tests read the controls there while the sheet is open.
    Play(script);
    TestSheet sheet(12, {{&page, templateId, "Page"}});
    sheet.SetUploadVisible(1);
    if (seen) sheet.onInit = seen;
    sheet.DoModal();
  }
  // Returns the item data of the combo's current selection. It returns -1 when the control is
  // missing or nothing is selected, so -1 in a test means no entry matched the stored value.
  static std::intptr_t Selected(const CLoggerParametersPage& page, int id) {
    const auto* combo = page.Item<ui::ComboBox>(id);
    return combo && combo->GetCurSel() >= 0 ? combo->GetItemData(combo->GetCurSel()) : -1;
  }
  Bytes b_{};
};

// typed null keeps the shown text. accepted says whether button 1 stores the value, and stored is
// the float expected when it does.
struct LoggingParamsCase {
  const char* name;
  const char* typed;  // null: leave the edit as shown
  bool accepted;
  float stored;
};
class LoggingParamsEntry : public SharedPages, public ::testing::WithParamInterface<LoggingParamsCase> {};

// Presets rate 300, mode 4 and calibration 2.5, types the case's text into edit 7026 and presses
// button 1. A refused value raises exactly one box, which the script answers before pressing
// button 2, and the calibration stays 2.5. Rate and mode must come back unchanged in every case.
TEST_P(LoggingParamsEntry, CalibrationFrom01To6400InSinglePrecision) {
  const LoggingParamsCase& c = GetParam();
  bytes::PutU32(&b_[lp::kRate], 300);
  b_[lp::kMode] = 4;
  bytes::PutF32(&b_[lp::kTotal], 2.5f);
  TestLoggingParams page(b_);
  std::string script = "when dialog 7001 is shown\n";
  if (c.typed) script += "set edit 7026 to \"" + std::string(c.typed) + "\"\n";
  script += "press 1\n";
  if (!c.accepted)
    script += "answer message box containing \"" + std::string(c.typed) + "\" with ok\npress 2\n";
  Run(page, resources::kLoggingParamsPageTemplate, script);
  if (c.accepted) {
    // The float comparison is exact, so a typed "0.1" must store the same single-precision value
    // as 0.1f.
    EXPECT_EQ(bytes::F32(&b_[lp::kTotal]), c.stored);
    EXPECT_TRUE(user_->boxes.empty());
  } else {
    EXPECT_EQ(bytes::F32(&b_[lp::kTotal]), 2.5f);
    ASSERT_EQ(user_->boxes.size(), 1u);
    EXPECT_EQ(user_->boxes[0].text, c.typed);
    EXPECT_EQ(user_->boxes[0].caption, "Invalid Value");
  }
  EXPECT_EQ(bytes::U32(&b_[lp::kRate]), 300u);
  EXPECT_EQ(b_[lp::kMode], 4);
}
const LoggingParamsCase kLoggingParamsCases[] = {
    {"ShownValueStoredBack", nullptr, true, 2.5f},
    {"Lowest", "0.1", true, 0.1f},
    {"Highest", "6400", true, 6400.0f},
    {"BelowLowest", "0.09", false, 0},
    {"AboveHighest", "6400.1", false, 0},
    {"NotANumber", "abc", false, 0},
    {"Empty", "", false, 0},
    {"TrailingTextIgnored", "12.5x", true, 12.5f},
};
// Each instantiation is named after its case's name, so those names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, LoggingParamsEntry, ::testing::ValuesIn(kLoggingParamsCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(SharedPages, LoggingParams_ShowsRateModeAndCalibrationAndKeepsAnUnofferedRate) {
  bytes::PutU32(&b_[lp::kRate], 120);  // not offered
  b_[lp::kMode] = 32;
  bytes::PutF32(&b_[lp::kTotal], 1.25f);
  TestLoggingParams page(b_);
  std::intptr_t rate = 0, mode = 0;
  std::string edit, rateText;
  Run(page, resources::kLoggingParamsPageTemplate,
      "when dialog 7001 is shown\nselect combo 7027 by data 8\npress 1\n", [&] {
        rate = Selected(page, 7023);
        mode = Selected(page, 7027);
        edit = page.GetDlgItemText(7026);
        rateText = page.Item<ui::ComboBox>(7023)->GetLBText(6);
      });
  // Rate 120 matches no entry of combo 7023, so nothing is selected at init.
  EXPECT_EQ(rate, -1);
  EXPECT_EQ(mode, 32);
  // The calibration of 1.25 is shown with one decimal as "1.2". Storing from the list choices
  // leaves the float bytes of this test unchecked.
  EXPECT_EQ(edit, "1.2");
  EXPECT_EQ(rateText, "5 minutes");
  EXPECT_EQ(bytes::U32(&b_[lp::kRate]), 120u);  // no selection: left as it was
  // Mode 32 was shown selected; the script's choice of data 8 is what gets stored.
  EXPECT_EQ(b_[lp::kMode], 8);
}

// --- channel configuration ------------------------------------------------------

class TestChannelConfig : public CLoggerParametersQvixTypeChannelConfigDlg {
 public:
  // Four channels. b_[0..3] hold sensor kinds, b_[4..7] record modes and b_[8..11] sensor flags,
  // and calls counts every mode store.
  explicit TestChannelConfig(Bytes& b) : CLoggerParametersQvixTypeChannelConfigDlg(4, nullptr), b_(b) {}
  std::uint8_t GetChannelSensorKind(int ch) override { return b_[ch]; }
  int GetChannelRecordMode(int ch) override { return b_[4 + ch]; }
  void SetChannelRecordMode(int ch, int mode) override {
    b_[4 + ch] = static_cast<std::uint8_t>(mode);
    ++calls;
  }
  int HasChannelSensor(int ch) override { return b_[8 + ch]; }
  int calls = 0;

 private:
  Bytes& b_;
};

TEST_F(SharedPages, ChannelConfig_KindsModesAndAChannelWithoutSensor) {
  const std::uint8_t kinds[] = {1, 7, 4, 2};
  std::memcpy(&b_[0], kinds, 4);
  const std::uint8_t modes[] = {0, 2, 3, 1};
  std::memcpy(&b_[4], modes, 4);
  const std::uint8_t sensors[] = {1, 1, 1, 0};
  std::memcpy(&b_[8], sensors, 4);
  // Texts for the word numbers that SensorKindText gives kinds 1, 7, 4 and 2, per the table in the
  // next test.
  words_.Set(358, "Pulse");
  words_.Set(1457, "Radio");
  words_.Set(361, "None");
  words_.Set(407, "Pressure");
  TestChannelConfig page(b_);
  std::vector<std::string> kindTexts;
  std::vector<std::intptr_t> shown;
  bool lastEnabled = true;
  Run(page, resources::kChannelConfigPageTemplate,
      "when dialog 7036 is shown\nselect combo 7006 by data 1\npress 1\n", [&] {
        for (int id : {7005, 7008, 7010, 7012}) kindTexts.push_back(page.GetDlgItemText(id));
        for (int id : {7006, 7007, 7009, 7011}) shown.push_back(Selected(page, id));
        lastEnabled = page.GetDlgItem(7011)->IsWindowEnabled();
      });
  EXPECT_EQ(kindTexts, (std::vector<std::string>{"Pulse", "Radio", "None", "Pressure"}));
  // Mode 3 has no entry, so channel 3 shows -1. The fourth channel has no sensor, so its combo
  // 7011 is disabled yet still shows mode 1.
  EXPECT_EQ(shown, (std::vector<std::intptr_t>{0, 2, -1, 1}));
  EXPECT_FALSE(lastEnabled);
  // Mode 3 is not offered and stays; the channel without a sensor is still stored.
  EXPECT_EQ(b_[4], 1);
  // Channel 2 keeps mode 2, and channel 1 takes the script's data 1.
  EXPECT_EQ(b_[5], 2);
  EXPECT_EQ(b_[6], 3);
  EXPECT_EQ(b_[7], 1);
  // Check and store both store: three channels twice.
  EXPECT_EQ(page.calls, 6);
}

TEST_F(SharedPages, ChannelConfig_SensorKindTexts) {
  const std::pair<int, int> kCases[] = {{1, 358}, {2, 407},  {3, 359}, {4, 361},  {5, 377},
                                        {6, 360}, {7, 1457}, {0, 361}, {255, 361}};
  for (const auto& [kind, text] : kCases)
    EXPECT_EQ(CLoggerParametersQvixTypeChannelConfigDlg::SensorKindText(kind), text) << kind;
}

// --- Logging Mode ------------------------------------------------------------------

class TestLoggingMode : public CLoggerParametersLoggingModeDlg {
 public:
  // b_ holds four bytes each of enabled flags, value modes, discard counts and average counts, at
  // offsets 0, 4, 8 and 12. counts answers HasDiscardAndAverage, and channel index 3 has no
  // sensor.
  explicit TestLoggingMode(Bytes& b) : CLoggerParametersLoggingModeDlg(nullptr), b_(b) {}
  int HasDiscardAndAverage() override { return counts; }
  int IsChannelEnabled(int ch) override { return b_[ch]; }
  void SetChannelEnabled(int ch, int on) override { b_[ch] = static_cast<std::uint8_t>(on); }
  std::uint8_t GetChannelValueMode(int ch) override { return b_[4 + ch]; }
  void SetChannelValueMode(int ch, int m) override { b_[4 + ch] = static_cast<std::uint8_t>(m); }
  int GetChannelDiscardCount(int ch) override { return b_[8 + ch]; }
  void SetChannelDiscardCount(int ch, int n) override { b_[8 + ch] = static_cast<std::uint8_t>(n); }
  int GetChannelAverageCount(int ch) override { return b_[12 + ch]; }
  void SetChannelAverageCount(int ch, int n) override { b_[12 + ch] = static_cast<std::uint8_t>(n); }
  int HasChannelSensor(int ch) override { return ch != 3; }
  int counts = 1;

 private:
  Bytes& b_;
};

TEST_F(SharedPages, LoggingMode_ShowsCountsOneUpAndStoresWhatIsOffered) {
  const std::uint8_t enabled[] = {1, 0, 1, 1};
  std::memcpy(&b_[0], enabled, 4);
  const std::uint8_t values[] = {0, 5, 1, 0};
  std::memcpy(&b_[4], values, 4);
  const std::uint8_t discards[] = {0, 15, 16, 3};
  std::memcpy(&b_[8], discards, 4);
  const std::uint8_t averages[] = {0, 15, 2, 20};
  std::memcpy(&b_[12], averages, 4);
  TestLoggingMode page(b_);
  std::vector<std::string> averageTexts;
  std::vector<std::intptr_t> value, discard;
  std::vector<bool> listsEnabled, boxEnabled;
  Run(page, resources::kLoggingModePageTemplate,
      "when dialog 7003 is shown\n"
      "uncheck 7039\n"
      "select combo 7099 by data 4\n"
      "press 1\n",
      [&] {
        for (int ch = 0; ch < 4; ++ch) {
          const auto* avg = page.Item<ui::ComboBox>(7097 + ch);
          averageTexts.push_back(avg->GetCurSel() >= 0 ? avg->GetLBText(avg->GetCurSel()) : "-");
          value.push_back(Selected(page, 7089 + ch));
          discard.push_back(Selected(page, 7093 + ch));
          listsEnabled.push_back(page.GetDlgItem(7089 + ch)->IsWindowEnabled());
          // Each channel's enable box comes from this fixed id table because the ids are not
          // consecutive.
          boxEnabled.push_back(page.GetDlgItem(std::array{7039, 7052, 7053, 7054}[ch])->IsWindowEnabled());
        }
      });
  // Each average entry's text is its stored count plus one: 0, 15 and 2 read "1", "16" and "3".
  // Count 20 matches no entry and is shown as "-".
  EXPECT_EQ(averageTexts, (std::vector<std::string>{"1", "16", "3", "-"}));
  // Value mode 5 is shown selected as the entry with data 1, which is why storing rewrites it as
  // 1.
  EXPECT_EQ(value, (std::vector<std::intptr_t>{0, 1, 1, 0}));
  // Discard 16 matches no entry, so channel 3's discard list shows no selection.
  EXPECT_EQ(discard, (std::vector<std::intptr_t>{0, 15, -1, 3}));
  // Channel 4 has no sensor: its box and lists are off whatever its flag says.
  EXPECT_EQ(listsEnabled, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(boxEnabled, (std::vector<bool>{true, true, true, false}));
  // Unticking channel 1 disables its lists; their values are still stored.
  EXPECT_EQ(b_[0], 0);
  EXPECT_EQ(b_[8], 0);
  EXPECT_EQ(b_[3], 1);    // the stored flag of the channel without sensor
  EXPECT_EQ(b_[5], 1);    // value mode 5 shown as the second entry, stored as 1
  EXPECT_EQ(b_[10], 16);  // not offered: unchanged
  EXPECT_EQ(b_[15], 20);
  // Combo 7099 is channel 3's average list (7097 + 2). Its item data is the stored count while its
  // text is one more, so choosing data 4 stores 4.
  EXPECT_EQ(b_[14], 4);
}

TEST_F(SharedPages, LoggingMode_WithoutDiscardAndAverageTheirListsAndHeadingsHide) {
  TestLoggingMode page(b_);
  page.counts = 0;
  std::vector<bool> visible;
  Run(page, resources::kLoggingModePageTemplate, "when dialog 7003 is shown\npress 2\n", [&] {
    for (int id : {7000, 7001, 7002, 7089, 7093, 7097})
      visible.push_back(page.GetDlgItem(id)->HasStyle(ui::style::kVisible));
  });
  // With counts 0, headings 7001 and 7002 and lists 7093 and 7097 are hidden. Heading 7000 and
  // value list 7089 stay visible.
  EXPECT_EQ(visible, (std::vector<bool>{true, false, false, true, false, false}));
}

// --- Record Channels ------------------------------------------------------------

namespace rc {
// Offsets of the Record Channels values, placed after the other pages' bytes in the same buffer.
// The per-channel enabled, flag and code bytes are four each from 32, 36 and 40.
constexpr int kStart = 16;
constexpr int kStop = 20;
constexpr int kStopOn = 24;
constexpr int kCyclic = 25;
constexpr int kSms = 26;
constexpr int kInterval = 28;
constexpr int kEnabled = 32;
constexpr int kFlag = 36;
constexpr int kCode = 40;
}  // namespace rc

class TestRecordChannels : public CLoggerParametersRecordChannelsDlg {
 public:
  // The four option ints go straight to the page's constructor. count limits the channels handled:
  // with 2, channels 3 and 4 keep their bytes.
  TestRecordChannels(Bytes& b, int stopOption, int memoryOption, int count, int smsOption)
      : CLoggerParametersRecordChannelsDlg(stopOption, memoryOption, count, smsOption, nullptr), b_(b) {}
  std::uint32_t GetStartTime() override { return bytes::U32(&b_[rc::kStart]); }
  std::uint32_t GetStopTime() override { return bytes::U32(&b_[rc::kStop]); }
  int IsStopTimeEnabled() override { return b_[rc::kStopOn]; }
  void SetStartTime(std::uint32_t t) override { bytes::PutU32(&b_[rc::kStart], t); }
  void SetStopTime(std::uint32_t t) override { bytes::PutU32(&b_[rc::kStop], t); }
  void SetStopTimeEnabled(int on) override { b_[rc::kStopOn] = static_cast<std::uint8_t>(on); }
  int GetInterval() override { return static_cast<int>(bytes::U32(&b_[rc::kInterval])); }
  int IsCyclicMemory() override { return b_[rc::kCyclic]; }
  void SetInterval(int s) override { bytes::PutU32(&b_[rc::kInterval], static_cast<std::uint32_t>(s)); }
  void SetCyclicMemory(int on) override { b_[rc::kCyclic] = static_cast<std::uint8_t>(on); }
  int IsChannelEnabled(int ch) override { return b_[rc::kEnabled + ch]; }
  std::uint8_t GetChannelLogFlag(int ch) override { return b_[rc::kFlag + ch]; }
  std::uint8_t GetChannelLogCode(int ch) override { return b_[rc::kCode + ch]; }
  void SetChannelLogFlag(int ch, int v) override { b_[rc::kFlag + ch] = static_cast<std::uint8_t>(v); }
  void SetChannelLogCode(int ch, int v) override { b_[rc::kCode + ch] = static_cast<std::uint8_t>(v); }
  void SetChannelEnabled(int ch, int on) override { b_[rc::kEnabled + ch] = static_cast<std::uint8_t>(on); }
  // The SMS byte is read as signed, so 0xFF gives -1.
  int GetSmsMessageType() override { return static_cast<std::int8_t>(b_[rc::kSms]); }
  void SetSmsMessageType(int t) override {
    b_[rc::kSms] = static_cast<std::uint8_t>(t);
    ++smsCalls;
  }
  int smsCalls = 0;

 private:
  Bytes& b_;
};

class RecordChannels : public SharedPages {
 protected:
  // Every test starts from start and stop times a day apart and from stop time and cyclic memory
  // on. The interval is 3661 s, which is 1 h 1 min 1 s. All four channels are enabled with flag
  // 128 and code 4, and the SMS byte is 0xFF.
  RecordChannels() {
    bytes::PutU32(&b_[rc::kStart], 1797242400);  // 14/12/2026 10:00:00
    bytes::PutU32(&b_[rc::kStop], 1797328800);   // a day later
    b_[rc::kStopOn] = 1;
    b_[rc::kCyclic] = 1;
    bytes::PutU32(&b_[rc::kInterval], 3661);
    for (int ch = 0; ch < 4; ++ch) {
      b_[rc::kEnabled + ch] = 1;
      b_[rc::kFlag + ch] = 128;
      b_[rc::kCode + ch] = 4;
    }
    b_[rc::kSms] = 0xFF;
  }
};

TEST_F(RecordChannels, IntervalTimesAndChannelsRoundTripAndHiddenPartsKeepTheirBytes) {
  TestRecordChannels page(b_, 0, 1, 2, 1);
  std::vector<std::string> interval;
  std::vector<bool> visible;
  Run(page, resources::kRecordChannelsPageTemplate,
      "when dialog 7002 is shown\n"
      "set edit 7149 to \"99\"\n"
      "set edit 7150 to \"59\"\n"
      "set edit 7151 to \"59\"\n"
      "check 7055\n"
      "select combo 7049 by data 0\n"
      "select combo 7042 by data 16\n"
      "press 1\n",
      [&] {
        for (int id : {7149, 7150, 7151}) interval.push_back(page.GetDlgItemText(id));
        for (int id : {7037, 7053, 7050, 7043, 7047, 7256, 7142})
          visible.push_back(page.GetDlgItem(id)->HasStyle(ui::style::kVisible));
      });
  // At init the edits show the stored 3661 s as two-digit hours, minutes and seconds.
  EXPECT_EQ(interval, (std::vector<std::string>{"01", "01", "01"}));
  // With options 0, 1, 2, 1 and SMS type -1, all seven listed controls are hidden at init.
  EXPECT_EQ(visible, std::vector<bool>(7, false));
  // The typed 99:59:59 gives 99 × 3600 + 59 × 60 + 59 = 359999 s.
  EXPECT_EQ(bytes::U32(&b_[rc::kInterval]), 99u * 3600 + 59 * 60 + 59);
  EXPECT_EQ(bytes::U32(&b_[rc::kStart]), 1797242400u);
  EXPECT_EQ(bytes::U32(&b_[rc::kStop]), 1797328800u);
  EXPECT_EQ(b_[rc::kStopOn], 1);  // from the hidden box
  EXPECT_EQ(b_[rc::kCyclic], 0);
  // The script's flag and code choices land in channel 2's bytes.
  EXPECT_EQ(b_[rc::kFlag + 1], 0);
  EXPECT_EQ(b_[rc::kCode + 1], 16);
  EXPECT_EQ(b_[rc::kFlag + 2], 128);  // channels 3 and 4 are not shown or stored
  EXPECT_EQ(b_[rc::kCode + 3], 4);
  // SMS type -1: the list is hidden and the stored type is left alone.
  EXPECT_EQ(page.smsCalls, 0);
  EXPECT_EQ(b_[rc::kSms], 0xFF);
}

TEST_F(RecordChannels, EmptyIntervalEditsCountAsZeroAndTheSmsChoiceIsStored) {
  b_[rc::kSms] = 0;
  b_[rc::kCode + 0] = 3;  // not a log code: no selection, left alone
  TestRecordChannels page(b_, 1, 1, 4, 1);
  std::intptr_t sms = -2;
  int smsItems = 0;
  bool stopDateEnabled = false;
  Run(page, resources::kRecordChannelsPageTemplate,
      "when dialog 7002 is shown\n"
      "set edit 7149 to \"\"\n"
      "set edit 7150 to \"x\"\n"
      "set edit 7151 to \"5\"\n"
      "select combo 7142 by data 1\n"
      "uncheck 7037\n"
      "press 1\n",
      [&] {
        sms = Selected(page, 7142);
        smsItems = page.Item<ui::ComboBox>(7142)->GetCount();
        stopDateEnabled = page.GetDlgItem(7036)->IsWindowEnabled();
      });
  // Stored type 0 is preselected from a list of two entries. The script's data 1 is what ends up
  // stored.
  EXPECT_EQ(sms, 0);
  EXPECT_EQ(smsItems, 2);
  EXPECT_TRUE(stopDateEnabled);
  // The empty hours edit and the non-numeric minutes edit both count as zero, leaving 5 s.
  EXPECT_EQ(bytes::U32(&b_[rc::kInterval]), 5u);
  EXPECT_EQ(b_[rc::kSms], 1);
  // Unchecking 7037 clears the stored stop flag. stopDateEnabled was captured at init, while the
  // flag was still 1.
  EXPECT_EQ(b_[rc::kStopOn], 0);
  EXPECT_EQ(b_[rc::kCode + 0], 3);
}

TEST_F(RecordChannels, OptionsNotEditableOrNoSensorDisableTheChannelLists) {
  struct Locked : TestRecordChannels {
    using TestRecordChannels::TestRecordChannels;
    // editable answers AreChannelOptionsEditable, and channel index 1 reports no sensor.
    int AreChannelOptionsEditable() override { return editable; }
    int HasChannelSensor(int ch) override { return ch != 1; }
    int editable = 1;
  };
  // Each pass builds a new page over the same buffer and only presses button 2.
  for (int editable : {1, 0}) {
    Locked page(b_, 1, 1, 4, 0);
    page.editable = editable;
    std::vector<bool> enabled;
    Run(page, resources::kRecordChannelsPageTemplate, "when dialog 7002 is shown\npress 2\n", [&] {
      for (int id : {7040, 7049, 7052, 7046}) enabled.push_back(page.GetDlgItem(id)->IsWindowEnabled());
    });
    // Only control 7040 follows editable. The other three controls are disabled in both passes.
    EXPECT_EQ(enabled, (std::vector<bool>{editable == 1, false, false, false})) << editable;
  }
}

// --- two-list page ----------------------------------------------------------------

class TestTwoList : public CReportList2ParametersDialog {
 public:
  // Both counts go to the dialog with the column titles. The first list gets firstItems rows, and
  // the second list always gets three.
  TestTwoList(int firstCount, int secondCount)
      : CReportList2ParametersDialog(nullptr, firstCount, "Number", "Time", nullptr, "Four", secondCount,
                                     "Name", nullptr, nullptr, nullptr, nullptr) {}
  void FillFirstList() override {
    for (int i = 0; i < firstItems; ++i) FirstList()->InsertItem(i, "item " + std::to_string(i));
  }
  void FillSecondList() override {
    for (int i = 0; i < 3; ++i) SecondList()->InsertItem(i, "row " + std::to_string(i));
  }
  void EditFirstListItem(int index) override { edits.push_back("first " + std::to_string(index)); }
  void EditSecondListItem(int index) override { edits.push_back("second " + std::to_string(index)); }
  int firstItems = 2;
  std::vector<std::string> edits;
};

TEST_F(SharedPages, TwoList_ColumnsSplitTheWidthAndTheCountIsKeptWithin1To4) {
  // A first count of 0 and a second count of 7 are held within 1 to 4, which gives one column and
  // four columns.
  TestTwoList page(0, 7);
  std::vector<std::string> first, second;
  std::vector<int> widths;
  int w = 0;
  Run(page, resources::kTwoListPageTemplate, "when dialog 7107 is shown\npress 2\n", [&] {
    for (int i = 0; i < page.FirstList()->GetColumnCount(); ++i)
      first.push_back(page.FirstList()->GetColumnText(i));
    for (int i = 0; i < page.SecondList()->GetColumnCount(); ++i) {
      second.push_back(page.SecondList()->GetColumnText(i));
      widths.push_back(page.SecondList()->GetColumnWidth(i));
    }
    w = page.SecondList()->GetClientRect().Width();
  });
  EXPECT_EQ(first, std::vector<std::string>{"Number"});
  // Only the first column of the second list carries a title; the other three are blank.
  EXPECT_EQ(second, (std::vector<std::string>{"Name", "", "", ""}));
  ASSERT_GT(w, 0);
  // Each of the four columns gets a quarter of the client width less one twelfth. With w = 480
  // that is (480 − 40) / 4 = 110.
  EXPECT_EQ(widths, std::vector<int>(4, (w - w / 12) / 4));
}

TEST_F(SharedPages, TwoList_EditsTheFirstSelectedItemAndAnEmptyListIgnoresItsButton) {
  TestTwoList page(2, 1);
  // The first list gets no rows, so pressing its button, 7235, must record no edit.
  page.firstItems = 0;
  Run(page, resources::kTwoListPageTemplate,
      "when dialog 7107 is shown\n"
      "press 7235\n"
      "press 7239\n"
      "press 2\n",
      [&] {
        // Two selected rows: the first in list order is edited.
        page.SecondList()->SetItemState(2, ui::LVIS_SELECTED, ui::LVIS_SELECTED);
        page.SecondList()->SetItemState(1, ui::LVIS_SELECTED, ui::LVIS_SELECTED);
      });
  // Rows 2 and 1 were selected in that order, yet row 1, first in list order, is the one edited,
  // and only once.
  EXPECT_EQ(page.edits, std::vector<std::string>{"second 1"});
}

}  // namespace
