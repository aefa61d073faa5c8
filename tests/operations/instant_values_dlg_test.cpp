/*
 * Tests the instant-values dialog's pieces and a whole session run against a simulated logger.
 * Parameterised cases pin the counter-difference rules for the three widths and the extended
 * battery line, and plain tests cover the averaging window's filling, widening and NaN handling.
 * TestInstantDlg hooks the dialog's step calls to record script codes and snapshot the shown rows
 * and battery text. The fixture builds the job and the simulated logger whose block bytes feed the
 * reads, and each session test scripts the user's actions, runs DoModal, then checks the recorded
 * codes, the logger's writes and the last snapshot.
 */
#include "operations/instant_values_dlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "loggersim/sim_logger_peer.h"
#include "operations/operations_test_support.h"
#include "params/model/logger_session.h"
#include "support/test_names.h"

namespace {

using commstest::CommsDialogFixture;
using optest::Rows;

// One expected difference, where value is the new count and last the previous one; width picks
// which Difference function runs.
struct CounterCase {
  const char* name;
  int width;  // 32, 16, or 0 for the types 14 and 15
  std::uint32_t value;
  std::uint32_t last;
  std::int64_t difference;
};

class CounterRules : public ::testing::TestWithParam<CounterCase> {};

TEST_P(CounterRules, AsTheLoggersCount) {
  const CounterCase& c = GetParam();
  std::int64_t d = 0;
  // Width 16 truncates both inputs to 16 bits before the call, while width 0 passes the full
  // 32-bit values to DifferenceExtended.
  if (c.width == 32)
    d = instant_values::Difference32(c.value, c.last);
  else if (c.width == 16)
    d = instant_values::Difference16(static_cast<std::uint16_t>(c.value), static_cast<std::uint16_t>(c.last));
  else
    d = instant_values::DifferenceExtended(c.value, c.last);
  EXPECT_EQ(d, c.difference);
}

// A wrap counts one short of the modular distance: 5 after 0xFFFFFFF0 gives 20 where 2^32
// arithmetic gives 21, and 5 after 65530 gives 10 rather than 11. Falls come back negative, so 5
// after 100 gives -95. With last at 70000 the extended rule gives -4459, which is 5 minus 4464,
// the part of 70000 above 65536.
INSTANTIATE_TEST_SUITE_P(
    Widths, CounterRules,
    ::testing::Values(CounterCase{"Wide_Rising", 32, 100, 90, 10},
                      CounterCase{"Wide_WrapPast2To32_CountsOneShort", 32, 5, 0xFFFFFFF0u, 20},
                      CounterCase{"Wide_Fall", 32, 5, 100, -95},
                      CounterCase{"Narrow_Rising", 16, 7, 2, 5},
                      CounterCase{"Narrow_Wrap", 16, 5, 65530, 10},
                      CounterCase{"Narrow_Fall", 16, 100, 200, -100},
                      CounterCase{"Extended_Wrap", 0, 5, 65530, 10},
                      CounterCase{"Extended_Fall", 0, 100, 200, -100},
                      CounterCase{"Extended_LastAbove16Bits", 0, 5, 70000, -4459}),
    test_names::ByName());

// The window starts at five slots and Add returns true only once they are full; after 100, 100,
// 100, 100 and 50 the mean is 450 / 5 = 90.
TEST(InstantValuesWindow, FiveEqualReadingsFillTheWindow_AverageIsTheReading) {
  instant_values::AverageWindow w;
  double average = 0;
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(w.Add(100.0f, true, average));
  EXPECT_TRUE(w.Add(100.0f, true, average));
  EXPECT_DOUBLE_EQ(average, 100.0);
  EXPECT_TRUE(w.Add(50.0f, true, average)) << "stays full, oldest drops";
  EXPECT_DOUBLE_EQ(average, 90.0);
}

// With widening on, a full window of small readings grows instead of reporting. The fifth reading
// widens it to 15 and returns false. Ten more readings fill those 15 slots and widen it again to
// 30. With widening off, the fifth reading reports and the size stays 5.
TEST(InstantValuesWindow, SmallAveragesWidenTo15Then30_NotWhenWideningIsOff) {
  instant_values::AverageWindow w;
  double average = 0;
  for (int i = 0; i < 4; ++i) w.Add(1.0f, true, average);
  EXPECT_FALSE(w.Add(1.0f, true, average)) << "widened: filling again";
  EXPECT_EQ(w.size, 15);
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(w.Add(1.0f, true, average));
  EXPECT_FALSE(w.Add(1.0f, true, average));
  EXPECT_EQ(w.size, 30);
  instant_values::AverageWindow fixed;
  for (int i = 0; i < 4; ++i) fixed.Add(1.0f, false, average);
  EXPECT_TRUE(fixed.Add(1.0f, false, average));
  EXPECT_EQ(fixed.size, 5);
}

// The expected 5.0 is the stored 10 spread over the two Add calls, so the NaN still counts toward
// the mean without poisoning it.
TEST(InstantValuesWindow, NotANumberIsNotStored_AverageStillGiven) {
  instant_values::AverageWindow w;
  double average = 0;
  w.Add(10.0f, true, average);
  w.Add(std::numeric_limits<float>::quiet_NaN(), true, average);
  EXPECT_FALSE(std::isnan(average));
  EXPECT_DOUBLE_EQ(average, 5.0);
}

struct BatteryCase {
  const char* name;
  std::uint16_t internal;
  std::uint16_t external;
  const char* text;
  int figure;
};

class ExtendedBattery : public ::testing::TestWithParam<BatteryCase> {};

// Voltages are in tenths. The figure is set through the out parameter alongside the returned text.
TEST_P(ExtendedBattery, LineAndFigure) {
  int figure = -1;
  EXPECT_EQ(instant_values::ExtendedBatteryText(GetParam().internal, GetParam().external, figure), GetParam().text);
  EXPECT_EQ(figure, GetParam().figure);
}

// The 0x8000 flag adds "7.2" and is stripped from the shown 12.0V. An external value of 40 hides
// the external part. In the shown cases the figure is the larger value displayed: 120, 120, 36 and
// 60.
INSTANTIATE_TEST_SUITE_P(Words, ExtendedBattery,
                         ::testing::Values(BatteryCase{"Both", 36, 120, "3.6V  12.0V (ext)", 120},
                                           BatteryCase{"SevenPointTwoFlag", 36, 0x8000 | 120, "3.6V  12.0V (ext 7.2)", 120},
                                           BatteryCase{"ExternalAt40_InternalOnly", 36, 40, "3.6V", 36},
                                           BatteryCase{"ExternalBelowInternal", 60, 50, "6.0V  5.0V (ext)", 60}),
                         test_names::ByName());

class TestInstantDlg : public CInstantValuesDlg {
 public:
  using CInstantValuesDlg::CInstantValuesDlg;
  int BeforeStep() override {
    // The code at the current position is read before the base step runs, so it is the one about
    // to execute; only codes of 31 and above are kept.
    const std::int32_t code = script_[static_cast<std::size_t>(position_)];
    if (code >= 31) codes.push_back(code);
    return CInstantValuesDlg::BeforeStep();
  }
  int FinishAborted() override {
    Keep();
    return CInstantValuesDlg::FinishAborted();
  }
  int RunProtocolStep() override {
    Keep();
    return CInstantValuesDlg::RunProtocolStep();
  }
  // Rows and battery are overwritten on each call, so they hold the last snapshot, but script
  // gains 16 entries per call.
  void Keep() {
    rows = optest::ReadRows(*this);
    battery = GetDlgItemText(kBatteryValue);
    for (int c = 0; c < 16; ++c) script.push_back(script_[static_cast<std::size_t>(c)]);
  }
  std::vector<std::int32_t> codes;
  std::vector<std::int32_t> script;
  Rows rows;
  std::string battery;
};

class InstantValues : public CommsDialogFixture {
 protected:
  // The job asks for four channels with action code 6.
  ConnectionJob ValuesJob(int type) {
    ConnectionJob job = Job(1, 0, type);
    job.channelCount = 4;
    job.actionCode = 6;
    return job;
  }
  static loggersim::SimLoggerPeer::Options Framed(int firmware, std::uint8_t states) {
    loggersim::SimLoggerPeer::Options o;
    o.typeCode = 12;
    o.firmware = firmware;
    // Address 270 takes the per-test states byte. The tests expect 3.6V from byte 23 and the value
    // 100 for channel 0, matching bytes 166 and 167.
    o.blockBytes = {{270, states}, {0x18, 2},   {0x19, 0},   {0x1A, 0},   {0x38, 0xC0}, {0x3A, 0xC0},
                    {0x3C, 0},     {0x3E, 0},   {23, 36},    {166, 100},  {167, 0},   {168, 50},
                    {169, 0},      {170, 25},   {171, 0},    {172, 10},   {173, 0}};
    return o;
  }
  CLoggerSession session;
};

TEST_F(InstantValues, Firmware354_StateTwoAndMatchingSetUp_NoQuestion_ValuesFromRepeatedReads) {
  loggersim::SimLoggerPeer logger(Framed(354, 0x08));
  fake.SetPeer(&logger);
  const ConnectionJob job = ValuesJob(12);
  TestInstantDlg dlg(&job, &session, nullptr);
  Script("when dialog 7044 is shown\nwait 30 s\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(script_->Finished()) << "no question, a quiet end";
  EXPECT_EQ(logger.Problem(), "");
  ASSERT_GE(dlg.codes.size(), 4u);
  // The first four recorded codes show the read code 37 repeating around codes 31 and 38.
  EXPECT_EQ(std::vector<std::int32_t>(dlg.codes.begin(), dlg.codes.begin() + 4),
            (std::vector<std::int32_t>{37, 31, 37, 38}));
  EXPECT_TRUE(logger.writes().empty()) << "no set-up command";
  ASSERT_GE(dlg.rows.size(), 5u);
  const std::vector<std::string>& newest = dlg.rows[0];
  ASSERT_GE(newest.size(), 2u);
  // The newest row's value column carries channel 0's reading with no '*' mark, while the oldest
  // row does carry one.
  EXPECT_EQ(newest[1].find('*'), std::string::npos) << newest[1];
  EXPECT_NE(newest[1].find("[100]"), std::string::npos) << newest[1];
  EXPECT_EQ(dlg.rows.back()[1].front(), '*');
  EXPECT_EQ(dlg.battery, "3.6V");
  int value = 0;
  EXPECT_TRUE(dlg.GetLatestValue(0, value));
  EXPECT_EQ(value, 100);
  // A channel that never received a value makes GetLatestValue return false.
  EXPECT_FALSE(dlg.GetLatestValue(15, value)) << "a channel that never got a value";
  int tenths = 0;
  EXPECT_TRUE(dlg.GetBatteryVoltage(tenths));
  EXPECT_EQ(tenths, 36);
}

// States byte 0x04 raises the set-up question; answering no ends with IDOK after a single read and
// nothing written.
TEST_F(InstantValues, SetUpQuestionAnsweredNo_SessionEndsAfterTheFirstRead) {
  loggersim::SimLoggerPeer logger(Framed(354, 0x04));
  fake.SetPeer(&logger);
  const ConnectionJob job = ValuesJob(12);
  TestInstantDlg dlg(&job, &session, nullptr);
  Script("when dialog 7044 is shown\nanswer message box containing \"t1166\" with no\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(dlg.codes, (std::vector<std::int32_t>{37}));
  EXPECT_TRUE(logger.writes().empty());
}

TEST_F(InstantValues, SetUpQuestionAnsweredYes_TheSetUpCommandGoesOut) {
  loggersim::SimLoggerPeer logger(Framed(354, 0x04));
  fake.SetPeer(&logger);
  const ConnectionJob job = ValuesJob(12);
  TestInstantDlg dlg(&job, &session, nullptr);
  Script("when dialog 7044 is shown\nanswer message box containing \"t1166\" with yes\nwait 10 s\npress 2\n");
  dlg.DoModal();
  ASSERT_FALSE(logger.writes().empty());
  const auto& w = logger.writes()[0];
  EXPECT_EQ(w.command, 'W');
  EXPECT_EQ(w.selector, 1);
  // The lower bound of 26 bytes covers 12 bytes in four three-byte groups, then 7, 4 and 3 more;
  // only offsets 0–12 and 19–25 are checked.
  ASSERT_GE(w.bytes.size(), 12u + 7u + 4u + 3u);
  EXPECT_EQ(std::vector<std::uint8_t>(w.bytes.begin(), w.bytes.begin() + 12),
            (std::vector<std::uint8_t>{0x40, 1, 0x20, 0x40, 2, 0x20, 0x40, 3, 0, 0x40, 4, 0}));
  EXPECT_EQ(w.bytes[12], 0x10);
  EXPECT_EQ(w.bytes[19], 0x1F);
  EXPECT_EQ(std::vector<std::uint8_t>(w.bytes.begin() + 20, w.bytes.begin() + 26),
            (std::vector<std::uint8_t>{2, 0, 0, 0x23, 0, 0x1C}));
}

}  // namespace
