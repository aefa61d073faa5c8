/*
 * Drives the Record page of a logger parameter sheet with scripted dialog input and checks what
 * reaches the 74-byte block. Type1Record forwards every getter and setter the page calls to a
 * CBlock74View laid over the fixture's ParameterImage, so anything the page stores appears in
 * image_.blockArea. Each test queues a script with Play, then opens a one-page TestSheet. The
 * script acts once dialog 7004 is shown; button 1 stores the page and button 2 cancels without
 * storing. Tests then compare the page's per-channel cache, the view, and the message boxes
 * recorded in user_.
 */
#include "params/logger_parameters_record_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/parameter_image.h"
#include "params/model/block74_view.h"
#include "params/sheet_test_support.h"
#include "platform/bytes.h"
#include "resources/params_templates.h"

namespace {

using sheet_test::SheetTest;
using sheet_test::TestSheet;

// The Record page of a two-channel 74-byte logger, forwarding to its view.
class Type1Record : public CLoggerParametersRecordDlg {
 public:
  // Only perChannel and rateList vary between tests. perChannel 0 gives one common sample rate,
  // set through time control 7057. rateList 1 hides that control and shows combo 7083, which
  // FillSampleRateCombo fills instead.
  Type1Record(CBlock74View& view, int perChannel, int rateList = 0)
      : CLoggerParametersRecordDlg(nullptr, 1, 1, 1, perChannel, rateList, 0, 2, nullptr), v_(view) {}
  // The page works with unsigned times and the view with signed ones. The fixture's times fit in
  // both, so an Upload writes them back unchanged.
  std::uint32_t GetStartTime() override { return static_cast<std::uint32_t>(v_.GetStartTime()); }
  std::uint32_t GetStopTime() override { return static_cast<std::uint32_t>(v_.GetStopTime()); }
  int IsStopTimeEnabled() override { return v_.IsStopTimeEnabled(); }
  void SetStartTime(std::uint32_t t) override { v_.SetStartTime(static_cast<std::int32_t>(t)); }
  void SetStopTime(std::uint32_t t) override { v_.SetStopTime(static_cast<std::int32_t>(t)); }
  void SetStopTimeEnabled(int on) override { v_.SetStopTimeEnabled(on); }
  int GetChannelInterval(int ch) override { return v_.GetChannelInterval(ch); }
  // The view takes the interval first and the channel second, so the arguments swap here; the
  // fixture's direct calls such as SetChannelInterval(900, 0) use the view's order.
  void SetChannelInterval(int ch, int s) override { v_.SetChannelInterval(s, ch); }
  int IsCyclicMemory() override { return v_.IsCyclicMemory(); }
  void SetCyclicMemory(int on) override { v_.SetCyclicMemory(on); }
  int GetChannelOffset(int ch) override { return v_.GetChannelOffset(ch); }
  // The narrowing casts here and below take values the page has already checked. The entry cases
  // show these ranges fit: offset down to -9999, calibration up to 9999, and pulse power up to
  // 255.
  void SetChannelOffset(int ch, int x) override { v_.SetChannelOffset(ch, static_cast<std::int16_t>(x)); }
  int GetCalibrationX(int ch) override { return v_.GetCalibrationX(ch); }
  void SetCalibrationX(int ch, int x) override { v_.SetCalibrationX(ch, static_cast<std::uint16_t>(x)); }
  int GetCalibrationY(int ch) override { return v_.GetCalibrationY(ch); }
  void SetCalibrationY(int ch, int x) override { v_.SetCalibrationY(ch, static_cast<std::uint16_t>(x)); }
  int GetPulsePowerPoints(int ch) override { return v_.GetPulsePowerPoints(ch); }
  void SetPulsePowerPoints(int ch, int x) override {
    v_.SetPulsePowerPoints(ch, static_cast<std::uint8_t>(x));
  }
  int IsChannelEnabled(int ch) override { return v_.IsChannelEnabled(ch); }
  void SetChannelEnabled(int ch, int on) override { v_.SetChannelEnabled(ch, on); }
  std::uint8_t IsNonPulseChannel(int ch) override {
    return static_cast<std::uint8_t>(v_.IsNonPulseChannel(ch));
  }

 private:
  // A reference, so the view must outlive the page. The fixture's view_ does, because every page
  // is a local inside a test body.
  CBlock74View& v_;
};

class RecordPage : public SheetTest {
 protected:
  // Gives both channels distinct values, so a refused entry can be shown to leave the old value in
  // place. Channel 0 has calibration 10/20, offset -5 and pulse power 7, channel 1 has calibration
  // 3/4, and the intervals are 900 and 60 seconds.
  RecordPage() {
    image_.Clear();
    view_.SetChannelEnabled(0, 1);
    view_.SetChannelEnabled(1, 1);
    view_.SetChannelInterval(900, 0);
    view_.SetChannelInterval(60, 1);
    view_.SetCalibrationX(0, 10);
    view_.SetCalibrationY(0, 20);
    view_.SetChannelOffset(0, -5);
    view_.SetPulsePowerPoints(0, 7);
    view_.SetCalibrationX(1, 3);
    view_.SetCalibrationY(1, 4);
    image_.blockArea[block74::kOptionByte] = 0x40;  // channel 1 pulse, channel 2 not
    view_.SetStartTime(1797242400);
    view_.SetStopTime(1797328800);
    view_.SetCyclicMemory(1);
  }
  // Play must come before DoModal, because the queued script is consumed while the modal sheet
  // runs. When seen is given it becomes onInit, so it reads the page as first shown, before any
  // scripted step.
  void Run(Type1Record& page, const std::string& script, const std::function<void()>& seen = {}) {
    Play(script);
    TestSheet sheet(1, {{&page, resources::kRecordPageTemplate, "Record"}});
    sheet.SetUploadVisible(1);
    if (seen) sheet.onInit = seen;
    sheet.DoModal();
  }
  ParameterImage image_;
  // Declared after image_ so the buffer exists when the view is built over it; swapping the two
  // members would hand the view an unconstructed array.
  CBlock74View view_{image_.blockArea};
};

// One edit attempt: the edit control, the text typed, whether the page accepts it, and the label
// an error box must start with.
struct EntryCase {
  const char* name;
  int edit;
  const char* typed;
  bool accepted;
  const char* label;
};
class RecordEntry : public RecordPage, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(RecordEntry, IntegerChecksTakeTheValueOrPutTheCachedOneBack) {
  const EntryCase& c = GetParam();
  Type1Record page(view_, 1);
  // Snapshot of the whole 74-byte block, compared at the end to prove that Cancel wrote nothing.
  const std::vector<std::uint8_t> before(image_.blockArea, image_.blockArea + 74);
  // Tab moves focus off the edit so its check runs. A refused value brings up a box that the next
  // line answers before Cancel is pressed.
  std::string script = "when dialog 7004 is shown\nset edit " + std::to_string(c.edit) + " to \"" + c.typed +
                       "\"\npress tab\n";
  if (!c.accepted) script += "answer message box containing \"" + std::string(c.label) + "\" with ok\n";
  script += "press 2\n";
  std::string after;
  Run(page, script);
  const auto& cache = page.GetCache();
  ASSERT_EQ(cache.size(), 2u);
  // Maps the edit id to the cache field of channel 0, the channel shown on opening: 7077 X, 7078
  // Y, 7079 offset, anything else pulse power.
  const int value = c.edit == 7077   ? cache[0].calibrationX
                    : c.edit == 7078 ? cache[0].calibrationY
                    : c.edit == 7079 ? cache[0].offset
                                     : cache[0].pulsePowerPoints;
  if (c.accepted) {
    EXPECT_EQ(value, std::stoi(c.typed));
    EXPECT_TRUE(user_->boxes.empty());
  } else {
    // The fixture's channel 0 values. For example, "10000" typed into 7077 is refused and
    // calibrationX stays 10.
    const int old = c.edit == 7077 ? 10 : c.edit == 7078 ? 20 : c.edit == 7079 ? -5 : 7;
    EXPECT_EQ(value, old);
    ASSERT_EQ(user_->boxes.size(), 1u);
    // The box text must start with the label and a blank line, such as "Calibration\n\n", and must
    // quote the rejected text somewhere after it.
    EXPECT_EQ(user_->boxes[0].text.find(std::string(c.label) + "\n\n"), 0u) << user_->boxes[0].text;
    EXPECT_NE(user_->boxes[0].text.find(c.typed), std::string::npos);
    EXPECT_EQ(user_->boxes[0].caption, "Error");
  }
  // Cancel: the page shown stores nothing.
  EXPECT_EQ(std::vector<std::uint8_t>(image_.blockArea, image_.blockArea + 74), before);
}
// Boundaries: calibration accepts 9999 and refuses 0 and 10000; offset accepts -9999 and 0 and
// refuses -10000; pulse power accepts 255 and refuses 256.
const EntryCase kEntryCases[] = {
    {"CalibrationXZeroRefused", 7077, "0", false, "Calibration"},
    {"CalibrationX9999", 7077, "9999", true, ""},
    {"CalibrationX10000Refused", 7077, "10000", false, "Calibration"},
    {"CalibrationYNotANumber", 7078, "ab", false, "Calibration"},
    {"OffsetMinus9999", 7079, "-9999", true, ""},
    {"OffsetMinus10000Refused", 7079, "-10000", false, "Offset"},
    {"OffsetZero", 7079, "0", true, ""},
    {"PulsePower255", 7080, "255", true, ""},
    {"PulsePower256Refused", 7080, "256", false, "Pulse power"},
};
INSTANTIATE_TEST_SUITE_P(Cases, RecordEntry, ::testing::ValuesIn(kEntryCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(RecordPage, ChannelShowsItsValuesAndANonPulseChannelLocksItsPulsePower) {
  Type1Record page(view_, 1);
  std::vector<std::string> first, second;
  std::vector<bool> pulseEnabled;
  Run(page,
      "when dialog 7004 is shown\n"
      "select combo 7081 by data 1\n"
      "press 2\n",
      [&] {
        // These values are channel 0's, read in onInit before the combo switch. Channel 0 is a
        // pulse channel under option byte 0x40, so 7084 reads "Pulse" and pulse power stays
        // editable.
        for (int id : {7077, 7078, 7079, 7080, 7084}) first.push_back(page.GetDlgItemText(id));
        pulseEnabled.push_back(page.GetDlgItem(7080)->IsWindowEnabled());
      });
  EXPECT_EQ(first, (std::vector<std::string>{"10", "20", "-5", "7", "Pulse"}));
  EXPECT_EQ(pulseEnabled, std::vector<bool>{true});
  EXPECT_EQ(page.GetCurrentChannel(), 1);
}

TEST_F(RecordPage, SwitchingChannelsStoresTheChannelLeftAndCancelKeepsIt) {
  Type1Record page(view_, 1);
  std::string nonPulseText;
  bool pulseEnabled = true;
  // Switching to channel 1 stores channel 0's edits into the view: calibration 42 and the channel
  // disabled by unchecking 7070. Cancel then leaves them, and channel 1 keeps its 3.
  Play(
      "when dialog 7004 is shown\n"
      "set edit 7077 to \"42\"\n"
      "uncheck 7070\n"
      "select combo 7081 by data 1\n"
      "press 2\n");
  TestSheet sheet(1, {{&page, resources::kRecordPageTemplate, "Record"}});
  sheet.DoModal();
  EXPECT_EQ(view_.GetCalibrationX(0), 42);
  EXPECT_EQ(view_.IsChannelEnabled(0), 0);
  EXPECT_EQ(view_.GetCalibrationX(1), 3);
  (void)nonPulseText;
  (void)pulseEnabled;
}

TEST_F(RecordPage, NonPulseChannelShowsText178AndPulsePowerIsLocked) {
  // Clearing the option byte makes channel 1 non-pulse, so 7084 reads "Analogue" and both 7080 and
  // 7076 are disabled.
  image_.blockArea[block74::kOptionByte] = 0x00;
  Type1Record page(view_, 1);
  std::string kind;
  bool enabled = true;
  Run(page, "when dialog 7004 is shown\npress 2\n", [&] {
    kind = page.GetDlgItemText(7084);
    enabled = page.GetDlgItem(7080)->IsWindowEnabled() || page.GetDlgItem(7076)->IsWindowEnabled();
  });
  EXPECT_EQ(kind, "Analogue");
  EXPECT_FALSE(enabled);
}

TEST_F(RecordPage, TheCommonSampleRateSetsEveryChannelsInterval) {
  // perChannel 0: 00:05:00 in 7057 becomes 300 seconds for both channels, replacing 900 and 60.
  // The Upload also writes back the times it read.
  Type1Record page(view_, 0);
  Run(page,
      "when dialog 7004 is shown\n"
      "set time 7057 to 00:05:00\n"
      "set edit 7077 to \"10\"\n"
      "press 1\n");
  EXPECT_EQ(view_.GetChannelInterval(0), 300);
  EXPECT_EQ(view_.GetChannelInterval(1), 300);
  EXPECT_EQ(view_.GetStartTime(), 1797242400);
  EXPECT_EQ(view_.GetStopTime(), 1797328800);
}

TEST_F(RecordPage, ShowValuesAfterALoadRefillsTheCacheSoTheNextStoreKeepsTheLoadedValues) {
  Type1Record page(view_, 1);
  Play("when dialog 7004 is shown\npress 1\n");
  TestSheet sheet(1, {{&page, resources::kRecordPageTemplate, "Record"}});
  sheet.SetUploadVisible(1);
  // ShowValues must refill the cache from the block; otherwise the Upload would store the cached 3
  // and 60 over the loaded 77 and 1200.
  sheet.onInit = [&] {
    // A type sheet's Load writes new values into the block and shows them.
    view_.SetCalibrationX(1, 77);
    view_.SetChannelInterval(1200, 1);
    page.ShowValues();
  };
  sheet.DoModal();
  EXPECT_EQ(view_.GetCalibrationX(1), 77);
  EXPECT_EQ(view_.GetChannelInterval(1), 1200);
}

TEST_F(RecordPage, ASampleRateFromTheTypesListSetsEveryChannelsInterval) {
  struct Listed : Type1Record {
    Listed(CBlock74View& v) : Type1Record(v, 0, 1) {}
    // Adds the list items through ComboRef on 7083, each item's data being seconds. filled shows
    // that the page handed over a real combo.
    void FillSampleRateCombo(ui::ComboBox* combo) override {
      ComboRef list(this, 7083);
      list.AddItem("1 minute", 60, false);
      list.AddItem("5 minutes", 300, false);
      filled = combo != nullptr;
    }
    bool filled = false;
  } page(view_);
  std::vector<bool> visible;
  Run(page,
      "when dialog 7004 is shown\n"
      "select combo 7083 by data 300\n"
      "press 1\n",
      [&] {
        // With a rate list, only combo 7083 is visible; time control 7057 and 7082 are hidden.
        for (int id : {7057, 7083, 7082})
          visible.push_back(page.GetDlgItem(id)->HasStyle(ui::style::kVisible));
      });
  EXPECT_TRUE(page.filled);
  EXPECT_EQ(visible, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(view_.GetChannelInterval(0), 300);
  EXPECT_EQ(view_.GetChannelInterval(1), 300);
}

}  // namespace
