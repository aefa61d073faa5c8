// The compressed-logging record page over the 426-byte block and the
// two-channel record page over the flow-control loggers' second block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/parameter_image.h"
#include "params/editors/editor_test_support.h"
#include "params/editors/logger_parameters_qvix_compressed_type_record_dlg.h"
#include "params/editors/logger_parameters_two_channel_record_dlg.h"
#include "params/model/block426_view.h"
#include "params/model/block512_view.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "resources/editors_templates.h"

namespace {

using editor_test::CallLog;

// Word numbers with their texts, loaded into words_ so the labels resolve; "Channel %d" is shown
// as Channel 1 and Channel 2 for channels 0 and 1.
constexpr std::pair<int, const char*> kWords[] = {
    {163, "Record"},        {164, "Start time"},     {165, "Stop time"},     {167, "Cyclic memory"},
    {168, "Block memory"},  {172, "Sample interval"}, {196, "Normal"},       {203, "Event"},
    {204, "One per pulse"}, {205, "Two per pulse"},  {206, "Four per pulse"}, {207, "Eight per pulse"},
    {208, "Ten per pulse"}, {209, "Hundred"},        {318, "Enabled"},       {320, "Logging Mode"},
    {321, "Channel %d"},    {450, "Data tolerance"}, {452, "tolerance"},
};

// The page of types 11, 66 and 73 over the 426-byte view. The tolerance list
// is the test's own (three items); every channel accessor is logged with its
// channel.
class Type66Record : public CLoggerParametersQvixCompressedTypeRecordDlg {
 public:
  // The tests show the effect of each flag: stop 0 hides box 7037; memory 0 together with
  // showTolerance 0 hides the memory boxes and the tolerance row; channels 1 hides the second
  // channel's line.
  Type66Record(CBlock426View& view, std::uint8_t stop, int memory, int channels, std::uint8_t showTolerance)
      : CLoggerParametersQvixCompressedTypeRecordDlg(stop, memory, channels, showTolerance, nullptr), v_(view) {}
  int GetStartTime() override { return v_.GetStartTime(); }
  int GetStopTime() override { return v_.GetStopTime(); }
  int IsStopTimeEnabled() override { return v_.IsStopTimeEnabled(); }
  void SetStartTime(int t) override { v_.SetStartTime(t); }
  // The call is logged so stores can be counted even while the stop-time box is hidden.
  void SetStopTime(int t) override {
    log.Add("SetStopTime");
    v_.SetStopTime(t);
  }
  void SetStopTimeEnabled(int on) override { v_.SetStopTimeEnabled(on); }
  int GetRecordSampleRate() override { return v_.GetInterval(); }
  int IsCyclicMemory() override { return v_.IsCyclicMemory(); }
  void SetRecordSampleRate(int s) override { v_.SetInterval(s); }
  void SetCyclicMemory(int on) override { v_.SetCyclicMemory(on); }
  // The tolerance lives in the test field, not in the block, so the block comparisons are not
  // affected by it.
  int GetDataTolerance() override { return tolerance; }
  void SetDataTolerance(int value) override {
    log.Add("SetDataTolerance");
    tolerance = value;
  }
  // Each channel call is recorded together with its channel, and the value passes through, so the
  // tests can count names such as "SetChannelEnabled 0" or look for " 1".
  int IsChannelEnabled(int ch) override { return log.Channel("IsChannelEnabled", ch, v_.IsChannelEnabled(ch)); }
  std::uint8_t GetChannelLogFlag(int ch) override {
    return static_cast<std::uint8_t>(log.Channel("GetChannelLogFlag", ch, v_.GetChannelLogFlag(ch)));
  }
  std::uint8_t GetChannelLogCode(int ch) override {
    return static_cast<std::uint8_t>(log.Channel("GetChannelLogCode", ch, v_.GetChannelLogCode(ch)));
  }
  void SetChannelLogFlag(int ch, int v) override {
    log.Channel("SetChannelLogFlag", ch, 0);
    v_.SetChannelLogFlag(ch, v);
  }
  void SetChannelLogCode(int ch, int v) override {
    log.Channel("SetChannelLogCode", ch, 0);
    v_.SetChannelLogCode(ch, v);
  }
  void SetChannelEnabled(int ch, int on) override {
    log.Channel("SetChannelEnabled", ch, 0);
    v_.SetChannelEnabled(ch, on);
  }
  // Every channel is available except the one held in unavailable; -1 leaves all channels
  // available.
  int IsChannelAvailable(int ch) override { return log.Channel("IsChannelAvailable", ch, ch != unavailable); }
  // The list is 0, 5, 10, each with its value as item data, and the current tolerance is selected;
  // with fillTolerance off the list stays empty.
  void FillDataToleranceCombo(ui::ComboBox* combo) override {
    if (!fillTolerance) return;
    combo->ResetContent();
    for (int i : {0, 5, 10}) {
      const int at = combo->AddString(text::Format("%d", i));
      combo->SetItemData(at, i);
      if (i == GetDataTolerance()) combo->SetCurSel(at);
    }
  }

  // The calls recorded by the channel accessors and the two setters that log.
  CallLog log;
  int tolerance = 5;
  // The one channel IsChannelAvailable reports as unavailable.
  int unavailable = -1;
  // Whether FillDataToleranceCombo fills the list at all.
  bool fillTolerance = true;

 private:
  CBlock426View& v_;
};

class CompressedRecordPage : public editor_test::EditorPageTest {
 protected:
  // Each test starts from a cleared image with stop time enabled, a 900-second interval (shown as
  // 00:15:00), cyclic memory on, and both channels enabled with flag 128 and code 4.
  CompressedRecordPage() {
    for (const auto& [n, t] : kWords) words_.Set(n, t);
    image_.Clear();
    view_.SetStartTime(1797242400);
    view_.SetStopTime(1797328800);
    view_.SetStopTimeEnabled(1);
    view_.SetInterval(900);
    view_.SetCyclicMemory(1);
    for (int ch = 0; ch < 2; ++ch) {
      view_.SetChannelEnabled(ch, 1);
      view_.SetChannelLogFlag(ch, 128);
      view_.SetChannelLogCode(ch, 4);
    }
  }
  void Run(CLoggerParametersPage& page, const std::string& script, const std::function<void()>& seen = {}) {
    EditorPageTest::Run(page, resources::kCompressedRecordPageTemplate, script, seen, 66);
  }
  // A copy of the whole 426 block, for before/after comparisons.
  std::vector<std::uint8_t> Block() const { return {image_.blockArea, image_.blockArea + block426::kSize}; }

  // Declared before view_, so the image exists when view_ takes its area pointer.
  ParameterImage image_;
  CBlock426View view_{image_.blockArea};
};

TEST_F(CompressedRecordPage, ShowsTimesRateMemoryAndChannelsAndStoresOnBothPasses) {
  Type66Record page(view_, 1, 1, 2, 1);
  std::vector<std::string> labels, flagTexts, codeTexts;
  std::string rate, rateFormat;
  std::vector<std::intptr_t> selected;
  std::vector<bool> visible;
  // 01:30:00 should be stored as 5400 seconds. Checking 7055 ("Block memory") turns cyclic memory
  // off, 7049 and 7042 set channel 2's flag and code, and unticking 7039 disables channel 1.
  Run(page,
      "when dialog 7110 is shown\n"
      "set time 7057 to 01:30:00\n"
      "check 7055\n"
      "select combo 7049 by data 0\n"
      "select combo 7042 by data 16\n"
      "uncheck 7039\n"
      "select combo 7085 by data 10\n"
      "press 1\n",
      [&] {
        for (int id : {7030, 7031, 7037, 7022, 7018, 7356, 7055, 7056, 7038, 7045, 7046, 7039})
          labels.push_back(page.GetDlgItemText(id));
        flagTexts = Texts(page, 7040);
        codeTexts = Texts(page, 7041);
        // The first 11 characters are dropped so that only the time of day is compared.
        rate = Picker(page, 7057).substr(11);
        rateFormat = page.Item<ui::DateTimePicker>(7057)->GetFormat();
        for (int id : {7040, 7041, 7049, 7042, 7085}) selected.push_back(Selected(page, id));
        for (int id : {7047, 7053, 7050, 7043, 7048, 7054, 7051, 7044}) visible.push_back(Visible(page, id));
      });
  EXPECT_EQ(labels, (std::vector<std::string>{"Record", "Start time", "Stop time", "Sample interval",
                                              "Data tolerance", "tolerance", "Block memory", "Cyclic memory",
                                              "Logging Mode", "Channel 1", "Channel 2", "Enabled"}));
  EXPECT_EQ(flagTexts, (std::vector<std::string>{"Normal", "Event"}));
  EXPECT_EQ(codeTexts, (std::vector<std::string>{"One per pulse", "Two per pulse", "Four per pulse",
                                                 "Eight per pulse", "Ten per pulse", "Hundred"}));
  EXPECT_EQ(rate, "00:15:00");
  EXPECT_EQ(rateFormat, "HH:mm:ss");
  EXPECT_EQ(selected, (std::vector<std::intptr_t>{128, 4, 128, 4, 5}));
  EXPECT_EQ(visible, std::vector<bool>(8, false));
  EXPECT_EQ(view_.GetInterval(), 5400);
  EXPECT_EQ(view_.IsCyclicMemory(), 0);
  EXPECT_EQ(view_.GetStartTime(), 1797242400);
  EXPECT_EQ(view_.GetStopTime(), 1797328800);
  EXPECT_EQ(view_.IsStopTimeEnabled(), 1);
  // Unticking channel 1 disables its lists; its choices are still stored.
  EXPECT_EQ(view_.IsChannelEnabled(0), 0);
  EXPECT_EQ(view_.GetChannelLogFlag(0), 128);
  EXPECT_EQ(view_.GetChannelLogCode(0), 4);
  EXPECT_EQ(view_.GetChannelLogFlag(1), 0);
  EXPECT_EQ(view_.GetChannelLogCode(1), 16);
  EXPECT_EQ(page.tolerance, 10);
  // Each of these setters ran twice during the commit.
  EXPECT_EQ(page.log.Times("SetChannelEnabled 0"), 2);
  EXPECT_EQ(page.log.Times("SetDataTolerance"), 2);
}

TEST_F(CompressedRecordPage, WithOneChannelTheOthersAreHiddenAndTheirAccessorsNeverCalled) {
  Type66Record page(view_, 1, 1, 1, 1);
  std::vector<bool> visible;
  Run(page,
      "when dialog 7110 is shown\n"
      "uncheck 7039\n"
      "check 7039\n"
      "press 1\n",
      [&] {
        // Only channel 1's line stays visible.
        for (int id : {7045, 7039, 7040, 7041, 7046, 7052, 7049, 7042}) visible.push_back(Visible(page, id));
      });
  EXPECT_EQ(visible, (std::vector<bool>{true, true, true, true, false, false, false, false}));
  // No recorded call names channel 1, not even a read.
  for (const std::string& call : page.log.Calls())
    EXPECT_EQ(call.find(" 1"), std::string::npos) << call;
  EXPECT_GT(page.log.Count("IsChannelAvailable 0"), 2);  // every click applies the rule again
}

TEST_F(CompressedRecordPage, ALogCodeNotOfferedLeavesNoSelectionAndTheByteAsItWas) {
  // The channel byte now holds flag 0x80 with code 3, which the code list does not offer.
  image_.blockArea[block426::kLogBytes] = 0x80 | 3;
  Type66Record page(view_, 1, 1, 2, 1);
  const std::vector<std::uint8_t> before = Block();
  std::intptr_t code = 0;
  Run(page, "when dialog 7110 is shown\npress 1\n", [&] { code = Selected(page, 7041); });
  EXPECT_EQ(code, -1);
  EXPECT_EQ(page.log.Count("SetChannelLogCode 0"), 0);
  EXPECT_EQ(Block(), before);
}

TEST_F(CompressedRecordPage, WithoutStopTimeTheBoxHidesAndThePickersStillStore) {
  // stop = 0 hides the box and disables both pickers, yet the stop time is still written, twice,
  // and keeps its value.
  Type66Record page(view_, 0, 1, 2, 1);
  std::vector<bool> state;
  Run(page, "when dialog 7110 is shown\npress 1\n",
      [&] { state = {Visible(page, 7037), Enabled(page, 7035), Enabled(page, 7036)}; });
  EXPECT_EQ(state, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(page.log.Times("SetStopTime"), 2);
  EXPECT_EQ(view_.GetStopTime(), 1797328800);
}

// A hidden tolerance list that the sheet leaves empty stores nothing.
TEST_F(CompressedRecordPage, AHiddenEmptyToleranceListStoresNothing) {
  // memory 0 and showTolerance 0 hide the tolerance row and both memory boxes.
  Type66Record page(view_, 1, 0, 2, 0);
  page.fillTolerance = false;
  std::vector<bool> visible;
  Run(page, "when dialog 7110 is shown\npress 1\n", [&] {
    for (int id : {7018, 7085, 7356, 7055, 7056}) visible.push_back(Visible(page, id));
  });
  EXPECT_EQ(visible, std::vector<bool>(5, false));
  EXPECT_EQ(page.log.Count("SetDataTolerance"), 0);
  EXPECT_EQ(page.tolerance, 5);
}

TEST_F(CompressedRecordPage, AnUnavailableChannelHasItsWholeLineDisabledAndTheBoxesDriveTheLists) {
  Type66Record page(view_, 1, 1, 2, 1);
  // Channel 1's whole line is disabled from the start.
  page.unavailable = 1;
  const int ids[] = {7040, 7041, 7045, 7046, 7052, 7049, 7042, 7035, 7036};
  std::vector<bool> shown, after;
  // Read after the unticks: unticking 7039 disables channel 1's lists 7040 and 7041, and unticking
  // 7037 disables the pickers 7035 and 7036, while 7045 stays enabled.
  atCancel = [&] {
    for (int id : ids) after.push_back(Enabled(page, id));
  };
  Run(page,
      "when dialog 7110 is shown\n"
      "uncheck 7039\n"
      "uncheck 7037\n"
      "press 2\n",
      [&] {
        for (int id : ids) shown.push_back(Enabled(page, id));
      });
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false, false, false, false, true, true}));
  EXPECT_EQ(after, (std::vector<bool>{false, false, true, false, false, false, false, false, false}));
}

TEST_F(CompressedRecordPage, ShowValuesAfterALoadRedrawsEverythingSoTheStoreKeepsIt) {
  Type66Record page(view_, 1, 1, 2, 1);
  std::vector<std::uint8_t> loaded;
  std::vector<bool> enabled;
  // The view and the tolerance are changed behind the page, then ShowValues redraws from them, so
  // the commit writes back exactly what was loaded.
  Run(page, "when dialog 7110 is shown\npress 1\n", [&] {
    view_.SetInterval(60);
    view_.SetStopTimeEnabled(0);
    view_.SetChannelEnabled(1, 0);
    view_.SetChannelLogCode(1, 8);
    view_.SetCyclicMemory(0);
    page.tolerance = 0;
    loaded = Block();
    page.ShowValues();
    enabled = {Enabled(page, 7035), Enabled(page, 7049)};
  });
  // Stop time is now off and channel 2 is disabled, so the pickers and channel 2's flag list are
  // disabled.
  EXPECT_EQ(enabled, (std::vector<bool>{false, false}));
  EXPECT_EQ(Block(), loaded);
  EXPECT_EQ(page.tolerance, 0);
}

struct RateCase {
  const char* name;
  std::int32_t seconds;
  const char* shown;
  std::int32_t stored;
};
class CompressedRecordRates : public CompressedRecordPage, public ::testing::WithParamInterface<RateCase> {};

TEST_P(CompressedRecordRates, TheRateIsATimeOfDay) {
  const RateCase& c = GetParam();
  view_.SetInterval(c.seconds);
  Type66Record page(view_, 1, 1, 2, 1);
  std::string shown;
  Run(page, "when dialog 7110 is shown\npress 1\n", [&] { shown = Picker(page, 7057).substr(11); });
  EXPECT_EQ(shown, c.shown);
  EXPECT_EQ(view_.GetInterval(), c.stored);
}
const RateCase kRateCases[] = {
    {"OneSecond", 1, "00:00:01", 1},
    {"LargestTimeOfDay", 86399, "23:59:59", 86399},
    {"TwentyFiveHoursCannotBeHeld", 90000, "01:00:00", 3600},
};
INSTANTIATE_TEST_SUITE_P(Cases, CompressedRecordRates, ::testing::ValuesIn(kRateCases),
                         [](const auto& c) { return std::string(c.param.name); });

// --- two-channel record page -----------------------------------------------------

class Type75Record : public CLoggerParametersTwoChannelRecordDlg {
 public:
  // The same page, driven by the 512 block's second interval and second-channel accessors.
  Type75Record(CBlock512View& view, int channels) : CLoggerParametersTwoChannelRecordDlg(channels, nullptr), v_(view) {}
  int GetRecordSampleRate() override { return v_.GetSecondInterval(); }
  void SetRecordSampleRate(int s) override { v_.SetSecondInterval(s); }
  int IsChannelEnabled(int ch) override { return log.Channel("IsChannelEnabled", ch, v_.IsSecondChannelEnabled(ch)); }
  std::uint8_t GetChannelLogFlag(int ch) override {
    return static_cast<std::uint8_t>(log.Channel("GetChannelLogFlag", ch, v_.GetSecondChannelLogFlag(ch)));
  }
  std::uint8_t GetChannelLogCode(int ch) override {
    return static_cast<std::uint8_t>(log.Channel("GetChannelLogCode", ch, v_.GetSecondChannelLogCode(ch)));
  }
  void SetChannelLogFlag(int ch, int v) override {
    log.Channel("SetChannelLogFlag", ch, 0);
    v_.SetSecondChannelLogFlag(ch, v);
  }
  void SetChannelLogCode(int ch, int v) override {
    log.Channel("SetChannelLogCode", ch, 0);
    v_.SetSecondChannelLogCode(ch, v);
  }
  void SetChannelEnabled(int ch, int on) override {
    log.Channel("SetChannelEnabled", ch, 0);
    v_.SetSecondChannelEnabled(ch, on);
  }

  CallLog log;

 private:
  CBlock512View& v_;
};

class TwoChannelRecordPage : public editor_test::EditorPageTest {
 protected:
  // The second interval is 300 seconds (00:05:00); channel 1 is on with flag 0 and code 2, and
  // channel 2 is off with flag 128 and code 16.
  TwoChannelRecordPage() {
    for (const auto& [n, t] : kWords) words_.Set(n, t);
    image_.Clear();
    view_.SetSecondInterval(300);
    view_.SetSecondChannelEnabled(0, 1);
    view_.SetSecondChannelLogFlag(0, 0);
    view_.SetSecondChannelLogCode(0, 2);
    view_.SetSecondChannelEnabled(1, 0);
    view_.SetSecondChannelLogFlag(1, 128);
    view_.SetSecondChannelLogCode(1, 16);
  }
  void Run(CLoggerParametersPage& page, const std::string& script, const std::function<void()>& seen = {}) {
    EditorPageTest::Run(page, resources::kTwoChannelRecordPageTemplate, script, seen, 75);
  }
  // A copy of the first 7924 bytes of blockArea.
  std::vector<std::uint8_t> Block() const { return {image_.blockArea, image_.blockArea + 7924}; }

  ParameterImage image_;
  CBlock512View view_{image_.blockArea};
};

TEST_F(TwoChannelRecordPage, ShowsRateAndChannelsAndAnUncheckedChannelStillStoresItsModes) {
  Type75Record page(view_, 2);
  std::vector<std::intptr_t> selected;
  std::vector<bool> enabled;
  std::vector<std::string> labels;
  std::string rate;
  // 00:01:00 should be stored as 60, and channel 1 gets code 8 before it is unticked.
  Run(page,
      "when dialog 7070 is shown\n"
      "set time 7057 to 00:01:00\n"
      "select combo 7041 by data 8\n"
      "uncheck 7039\n"
      "press 1\n",
      [&] {
        for (int id : {7030, 7022, 7038, 7045, 7046, 7052}) labels.push_back(page.GetDlgItemText(id));
        rate = Picker(page, 7057).substr(11);
        for (int id : {7040, 7041, 7049, 7042}) selected.push_back(Selected(page, id));
        for (int id : {7040, 7041, 7049, 7042}) enabled.push_back(Enabled(page, id));
      });
  EXPECT_EQ(labels, (std::vector<std::string>{"Record", "Sample interval", "Logging Mode", "Channel 1", "Channel 2",
                                              "Enabled"}));
  EXPECT_EQ(rate, "00:05:00");
  EXPECT_EQ(selected, (std::vector<std::intptr_t>{0, 2, 128, 16}));
  // Channel 2 starts disabled, so its flag and code lists are disabled.
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(view_.GetSecondInterval(), 60);
  EXPECT_EQ(view_.IsSecondChannelEnabled(0), 0);
  EXPECT_EQ(view_.GetSecondChannelLogCode(0), 8);
  EXPECT_EQ(view_.GetSecondChannelLogFlag(1), 128);
  // Channel 1 was unticked, yet its code 8 is stored twice by the commit.
  EXPECT_EQ(page.log.Times("SetChannelLogCode 0"), 2);
}

TEST_F(TwoChannelRecordPage, WithOneChannelTheSecondLineIsHiddenAndItsAccessorsNeverCalled) {
  Type75Record page(view_, 1);
  const std::vector<std::uint8_t> before = Block();
  std::vector<bool> visible;
  Run(page, "when dialog 7070 is shown\npress 1\n", [&] {
    for (int id : {7045, 7039, 7046, 7052, 7049, 7042}) visible.push_back(Visible(page, id));
  });
  EXPECT_EQ(visible, (std::vector<bool>{true, true, false, false, false, false}));
  for (const std::string& call : page.log.Calls())
    EXPECT_EQ(call.find(" 1"), std::string::npos) << call;
  // Storing channel 1 and the interval rewrites the same values, so the block does not change.
  EXPECT_EQ(Block(), before);
}

TEST_F(TwoChannelRecordPage, ShowValuesAfterALoadRedrawsSoTheStoreKeepsIt) {
  // Channel 2's byte now holds flag 0x80 with an unoffered code.
  image_.blockArea[block512::kSecondLogBytes + 1] = 0x80 | 3;  // code 3 is not offered
  Type75Record page(view_, 2);
  std::vector<std::uint8_t> loaded;
  std::vector<std::intptr_t> selected;
  Run(page, "when dialog 7070 is shown\npress 1\n", [&] {
    view_.SetSecondInterval(7200);
    view_.SetSecondChannelEnabled(1, 1);
    view_.SetSecondChannelLogFlag(0, 128);
    loaded = Block();
    page.ShowValues();
    selected = {Selected(page, 7040), Selected(page, 7042)};
  });
  // After the reload, channel 1 shows flag 128, and channel 2's code list has no selection.
  EXPECT_EQ(selected, (std::vector<std::intptr_t>{128, -1}));
  // With no selection, the commit writes nothing over channel 2's code, so the block stays as it
  // was loaded.
  EXPECT_EQ(Block(), loaded);
}

}  // namespace
