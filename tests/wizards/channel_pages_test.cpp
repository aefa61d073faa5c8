// The channel pages of the wizards on a small host wizard, driven as the
// user would, over channel records the test places byte by byte.
#include <gtest/gtest.h>

#include "support/test_names.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/ui/controls.h"
#include "wizard_test_support.h"
#include "wizards/calibration_value_wizard_page.h"
#include "wizards/channel_config_units_pulse_wizard_page.h"
#include "wizards/channel_config_wizard_page.h"

namespace {

using wizard_test::PageHost;
using wizard_test::SummaryRows;

// Texts for the word numbers the pages look up, so that combos, summary rows and boxes show
// readable text; the scripts match boxes by parts of these, such as "whole number" from 547.
constexpr std::pair<int, const char*> kChannelWords[] = {
    {174, "Calibration X/Y"},
    {175, "Offset"},
    {176, "Power points"},
    {196, "Not logged"},
    {203, "Logged"},
    {223, "Kind two"},
    {224, "Kind zero"},
    {225, "Kind one"},
    {226, "Kind three"},
    {234, "Offset"},
    {251, "Scale"},
    {280, "Meter reading"},
    {321, "Channel %d"},
    {362, "Record first"},
    {363, "Record second"},
    {364, "Record third"},
    {365, "First mode explained"},
    {366, "Second mode explained"},
    {547, "%s is not a whole number from %d to %d."},
    {548, "%s is not a number from %g to %g."},
};

// A channel's three session records.
struct ChannelRecords {
  // Sizes of the three records the pages edit; the tests put the channel's kind in record byte 10
  // and read the scale and offset floats at offsets 12 and 16.
  std::uint8_t record[90] = {};
  std::uint8_t transducer[296] = {};
  std::uint8_t name[32] = {};
};

class ChannelPagesTest : public wizard_test::WizardTest {
 protected:
  ChannelPagesTest() {
    for (const auto& [n, t] : kChannelWords) words_.Set(n, t);
  }
  // Shows the page; the reader runs on Cancel, while the page still exists.
  void Show(int templateId, PageHost::Factory make, const std::string& script,
            std::function<void(ui::Dialog&)> read = nullptr) {
    // The script waits for the host dialog, runs the given steps and then presses 2, the Cancel
    // that triggers the reader.
    user_ = &Play("when dialog 7055 is shown\n" + script + "press 2\n");
    host_ = std::make_unique<PageHost>(templateId, std::move(make));
    // Set before DoModal so that the reader runs on close while the page still exists.
    host_->onClose = std::move(read);
    host_->DoModal();
  }
  static bool Enabled(ui::Dialog& page, int id) {
    // A control that is missing counts as disabled, and in Visible as hidden.
    ui::Window* w = page.GetDlgItem(id);
    return w && w->IsWindowEnabled();
  }
  static bool Visible(ui::Dialog& page, int id) {
    ui::Window* w = page.GetDlgItem(id);
    return w && w->IsWindowVisible();
  }
  static std::vector<std::intptr_t> ComboData(ui::Dialog& page, int id) {
    std::vector<std::intptr_t> out;
    // Empty when the page has no combo with that id.
    if (auto* combo = page.Item<ui::ComboBox>(id))
      for (int i = 0; i < combo->GetCount(); ++i) out.push_back(combo->GetItemData(i));
    return out;
  }
  // Counts the boxes shown so far whose text contains the given piece.
  int Boxes(const std::string& containing) const {
    int n = 0;
    for (const auto& box : user_->boxes)
      if (box.text.find(containing) != std::string::npos) ++n;
    return n;
  }

  page_test::RecordingDriver* user_ = nullptr;
  std::unique_ptr<PageHost> host_;
  ChannelRecords ch_;
};

// Every other setup field keeps its default.
ChannelSetupRecord MakeSetup(int inputClass, int enabled) {
  ChannelSetupRecord s;
  s.inputClass = inputClass;
  s.enabled = enabled;
  return s;
}

// --- channel configuration page -------------------------------------------------------------

struct KindCase {
  const char* name;
  int inputClass;
  std::vector<std::intptr_t> kinds;
};

// Classes 1 and 4 are offered kinds 0 and 1; every other class listed here is offered kinds 2 to
// 6.
const KindCase kKindCases[] = {
    {"Class2_OffersKindsTwoToSix", 2, {2, 3, 4, 5, 6}},
    {"Class1_Pulse_OffersKindsZeroAndOne", 1, {0, 1}},
    {"Class4_OffersKindsZeroAndOne", 4, {0, 1}},
    {"Class0_OffersKindsTwoToSix", 0, {2, 3, 4, 5, 6}},
    {"Class3_OffersKindsTwoToSix", 3, {2, 3, 4, 5, 6}},
};

class ChannelConfigKinds : public ChannelPagesTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ChannelConfigKinds, OfferedByInputClass) {
  const KindCase& c = GetParam();
  std::vector<std::intptr_t> offered;
  Show(7058,
       [&](CWizardFrameDlg* w) {
         return new CChannelConfigWizardPage(w, 0, MakeSetup(c.inputClass, 1), 0, ch_.record, ch_.transducer, ch_.name, 0,
                                             w);
       },
       "", [&](ui::Dialog& page) { offered = ComboData(page, 7311); });
  EXPECT_EQ(offered, c.kinds);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelConfigKinds, ::testing::ValuesIn(kKindCases), test_names::ByName());

TEST_F(ChannelPagesTest, ChannelConfig_RecordModeData1_ShowsTheSecondBoxAndStoresMode2) {
  CChannelConfigWizardPage* page = nullptr;
  int mode = -1;
  Show(7058,
       [&](CWizardFrameDlg* w) {
         page = new CChannelConfigWizardPage(w, 0, MakeSetup(1, 1), 0, ch_.record, ch_.transducer, ch_.name, 0, w);
         return page;
       },
       "select combo 7306 by data 1\nanswer message box containing \"Second mode explained\" with ok\n",
       [&](ui::Dialog&) { mode = page->GetRecordMode(); });
  // Selecting data 1 in the record-mode combo stores record mode 2, after the box explaining the
  // second mode.
  EXPECT_EQ(mode, 2);
  ASSERT_EQ(user_->boxes.size(), 1u);
  EXPECT_EQ(user_->boxes[0].caption, "Record second");
}

// 3 matches no entry of the units list, so the combo is left with selection -1.
TEST_F(ChannelPagesTest, ChannelConfig_UnitsMatchingNoEntry_LeaveTheUnitsComboWithoutSelection) {
  ChannelSetupRecord setup = MakeSetup(1, 1);
  setup.unitsPerPulse = 3;
  int selected = 0;
  std::vector<std::intptr_t> units;
  Show(7058,
       [&](CWizardFrameDlg* w) {
         return new CChannelConfigUnitsWizardPage(w, 0, setup, 0, ch_.record, ch_.transducer, ch_.name, 1, w);
       },
       "", [&](ui::Dialog& page) {
         selected = page.Item<ui::ComboBox>(7310)->GetCurSel();
         units = ComboData(page, 7310);
       });
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(units, (std::vector<std::intptr_t>{1, 2, 4, 8, 10, 100}));
}

struct ReadOnlyCase {
  const char* name;
  int inputClass;
  int enabled;
  bool combosEnabled;
};

const ReadOnlyCase kReadOnlyCases[] = {
    {"EnabledPulseChannel_CombosEnabledByTheFinalEnabling", 1, 1, true},
    {"DisabledPulseChannel_CombosDisabled", 1, 0, false},
    {"AnalogueChannel_CombosStayDisabled", 2, 1, false},
};

class ChannelConfigReadOnly : public ChannelPagesTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ChannelConfigReadOnly, Combos) {
  const ReadOnlyCase& c = GetParam();
  // Each flag starts opposite to its expected value, so a reader that never ran would fail the
  // check.
  bool second = !c.combosEnabled;
  bool units = !c.combosEnabled;
  Show(7058,
       [&](CWizardFrameDlg* w) {
         return new CChannelConfigPulseWizardPage(w, 0, MakeSetup(c.inputClass, c.enabled), 0, ch_.record, ch_.transducer,
                                                  ch_.name, 0, 1, w);
       },
       "", [&](ui::Dialog& page) {
         second = Enabled(page, 7309);
         units = Enabled(page, 7310);
         EXPECT_FALSE(Visible(page, 7306));
       });
  EXPECT_EQ(second, c.combosEnabled);
  EXPECT_EQ(units, c.combosEnabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelConfigReadOnly, ::testing::ValuesIn(kReadOnlyCases), test_names::ByName());

// Pressing 7313 opens editor dialog 7911; confirming it with 1 writes 2.5 and -4 into the session
// record, and the list shows them with six decimals.
TEST_F(ChannelPagesTest, ChannelConfig_ConfirmedEditorCopiesTheWorkingCopyIntoTheSessionRecords) {
  ch_.record[10] = 2;
  bytes::PutF32(ch_.record + 12, 1.5f);
  std::vector<std::string> rows;
  Show(7058,
       [&](CWizardFrameDlg* w) {
         return new CChannelConfigWizardPage(w, 0, MakeSetup(2, 1), 0, ch_.record, ch_.transducer, ch_.name, 1, w);
       },
       "press 7313\nwhen dialog 7911 is shown\nset edit 7912 to \"2.5\"\nset edit 7913 to \"-4\"\npress 1\n",
       [&](ui::Dialog& page) {
         auto* list = page.Item<ui::ListView>(7312);
         for (int i = 0; i < list->GetItemCount(); ++i)
           rows.push_back(list->GetItemText(i, 0) + "=" + list->GetItemText(i, 1));
       });
  EXPECT_EQ(bytes::F32(ch_.record + 12), 2.5f);
  EXPECT_EQ(bytes::F32(ch_.record + 16), -4.0f);
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[2], "Scale=2.500000");
  EXPECT_EQ(rows[3], "Offset=-4.000000");
}

TEST_F(ChannelPagesTest, ChannelConfig_CancelledEditorChangesNothing) {
  ch_.record[10] = 2;
  bytes::PutF32(ch_.record + 12, 1.5f);
  const ChannelRecords before = ch_;
  Show(7058,
       [&](CWizardFrameDlg* w) {
         return new CChannelConfigWizardPage(w, 0, MakeSetup(2, 1), 0, ch_.record, ch_.transducer, ch_.name, 1, w);
       },
       "press 7313\nwhen dialog 7911 is shown\nset edit 7912 to \"9\"\npress 2\n");
  // Cancelling the editor with 2 must leave all three records byte for byte unchanged.
  EXPECT_EQ(std::memcmp(&before, &ch_, sizeof ch_), 0);
}

// 21474836480 does not fit in an int, so it is refused with one box instead of wrapping; the count
// stays 123, shown again as 1230.0000.
TEST_F(ChannelPagesTest, ChannelConfig_MeterReadingAtTheUpperLimitIsRefusedNotWrapped) {
  ChannelSetupRecord setup = MakeSetup(1, 1);
  setup.meterReading = 123;
  CChannelConfigWizardPage* page = nullptr;
  int reading = 0;
  std::string shown;
  Show(7058,
       [&](CWizardFrameDlg* w) {
         page = new CChannelConfigWizardPage(w, 0, setup, 0, ch_.record, ch_.transducer, ch_.name, 0, w);
         return page;
       },
       "set edit 7064 to \"21474836480\"\npress tab\nanswer message box containing \"Meter\" with ok\n",
       [&](ui::Dialog& p) {
         reading = page->GetMeterReading();
         shown = p.GetDlgItemText(7064);
       });
  EXPECT_EQ(reading, 123);
  EXPECT_EQ(shown, "1230.0000");
  EXPECT_EQ(user_->boxes.size(), 1u);
}

TEST_F(ChannelPagesTest, ChannelConfig_MeterReadingTyped_BecomesTheCount) {
  CChannelConfigWizardPage* page = nullptr;
  int reading = 0;
  Show(7058,
       [&](CWizardFrameDlg* w) {
         page = new CChannelConfigWizardPage(w, 0, MakeSetup(1, 1), 0, ch_.record, ch_.transducer, ch_.name, 0, w);
         return page;
       },
       "set edit 7064 to \"57\"\npress tab\n", [&](ui::Dialog&) { reading = page->GetMeterReading(); });
  // 57 / 1 x 0.1 + 0.5, cut.
  EXPECT_EQ(reading, 6);
  // A value within range shows no box.
  EXPECT_TRUE(user_->boxes.empty());
}

TEST_F(ChannelPagesTest, ChannelConfig_SummaryLineFollowsTheEnabledCheck) {
  ch_.record[10] = 0;
  std::vector<std::string> before;
  Show(7058,
       [&](CWizardFrameDlg* w) {
         return new CChannelConfigWizardPage(w, 0, MakeSetup(1, 1), 1, ch_.record, ch_.transducer, ch_.name, 0, w);
       },
       "uncheck 7308\n", [&](ui::Dialog&) {});
  // With channel index 1, the host's only summary row names Channel 2, and its value is empty once
  // the enabled box is unchecked.
  EXPECT_EQ(host_->rows, (std::vector<std::string>{"0:Channel 2="}));
}

// --- calibration value page ------------------------------------------------------------------

TEST_F(ChannelPagesTest, CalibrationValue_XOfZeroRefused_OffsetOfZeroAccepted) {
  // An X of zero is refused with the whole-number box and the field goes back to 12, while an
  // offset of zero is accepted with no box.
  CCalibrationValueWizardPage* page = nullptr;
  int x = 0;
  int offset = -1;
  std::string shownX;
  Show(7064,
       [&](CWizardFrameDlg* w) {
         page = new CCalibrationValueWizardPage(w, 0, 1, 12, 34, 5, 7, 1, 0, w);
         return page;
       },
       "set edit 7077 to \"0\"\npress tab\nanswer message box containing \"whole number\" with ok\n"
       "set edit 7079 to \"0\"\npress tab\n",
       [&](ui::Dialog& p) {
         x = page->GetX();
         offset = page->GetOffset();
         shownX = p.GetDlgItemText(7077);
       });
  EXPECT_EQ(x, 12);
  EXPECT_EQ(shownX, "12");
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(Boxes("whole number"), 1);
}

TEST_F(ChannelPagesTest, CalibrationValue_SummaryHasThreeLinesWithPowerPointsTwoWithout) {
  // Each pass shows a new host, so rows holds only the summary of that pass's page.
  for (int available : {1, 0}) {
    Show(7064, [&](CWizardFrameDlg* w) { return new CCalibrationValueWizardPage(w, 0, 1, 5, 7, -3, 9, available, 1, w); },
         "");
    std::vector<std::string> expected{"0:Scale=5/ 7", "0:Offset=-3"};
    if (available) expected.push_back("0:Power points=9");
    EXPECT_EQ(host_->rows, expected) << available;
  }
}

TEST_F(ChannelPagesTest, CalibrationValue_ReadOnlyShowsTheValuesAndTakesNoInput) {
  bool anyEnabled = true;
  std::string shown;
  int points = -1;
  Show(7064, [&](CWizardFrameDlg* w) { return new CCalibrationValueWizardPage(w, 0, 1, 40000, 7, -3, 9, 1, 1, w); },
       "", [&](ui::Dialog& p) {
         // With these arguments no input control is enabled, yet the stored values are still
         // displayed.
         anyEnabled = Enabled(p, 7077) || Enabled(p, 7078) || Enabled(p, 7079) || Enabled(p, 7341);
         shown = p.GetDlgItemText(7077);
         points = static_cast<int>(p.Item<ui::ComboBox>(7341)->GetItemData(p.Item<ui::ComboBox>(7341)->GetCurSel()));
       });
  EXPECT_FALSE(anyEnabled);
  EXPECT_EQ(shown, "40000");
  EXPECT_EQ(points, 9);
}

// --- units-per-pulse page --------------------------------------------------------------------

struct RegisterCase {
  const char* name;
  int digits;
  float value;
  const char* shown;
};

// The high nibble of digits is the number of integer digits and the low nibble the number of
// decimals: the value is rounded, padded with leading zeros, and cut of surplus leading digits, so
// 0x21 turns 123.46 into 23.5.
const RegisterCase kRegisterCases[] = {
    {"SixDigitsNoDecimals_Rounded", 0x60, 1234.6f, "001235"},
    // (123.45 has no float of its own: the nearest prints 123.4.)
    {"TwoDigitsOneDecimal_LeadingSurplusDropped", 0x21, 123.46f, "23.5"},
    {"FourDigitsTwoDecimals", 0x42, 1.5f, "0001.50"},
    {"Above32Bits", 0xA0, 3.0e9f, "3000000000"},
    {"InfinityStaysDefined", 0x30, INFINITY, "807"},
    {"NotANumberIsZero", 0x30, NAN, "000"},
};

class RegisterDisplay : public ::testing::TestWithParam<RegisterCase> {};

TEST_P(RegisterDisplay, FittedToTheDigits) {
  EXPECT_EQ(CChannelConfigUnitsPulseWizardPage::RegisterText(GetParam().digits, GetParam().value), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegisterDisplay, ::testing::ValuesIn(kRegisterCases), test_names::ByName());

class UnitsPulsePageTest : public ChannelPagesTest {
 protected:
  // Type 56 is the default because it is the only type in these tests whose page shows the
  // record-mode combo.
  CChannelConfigUnitsPulseWizardPage* ShowUnitsPulse(const ChannelSetupRecord& setup, const std::string& script,
                                                     std::function<void(ui::Dialog&)> read = nullptr, int type = 56) {
    Show(7379,
         [&](CWizardFrameDlg* w) {
           page_ = new CChannelConfigUnitsPulseListWizardPage(w, 0, &job_, setup, 0, ch_.record, ch_.transducer,
                                                             ch_.name, 0, type, &session_, w);
           return page_;
         },
         script, std::move(read));
    return page_;
  }
  // The page shown, for the readers.
  CChannelConfigUnitsPulseWizardPage* page_ = nullptr;
  // The page is built with this job and session, and the calibration test checks that neither
  // changes.
  ConnectionJob job_{};
  CLoggerSession session_;
};

ChannelSetupRecord RegisterSetup() {
  ChannelSetupRecord s = MakeSetup(1, 1);
  s.registerFlag = 1;
  s.registerDigits = 0x60;
  s.registerValue = 1234.6f;
  s.multiplierIndex = 7;
  return s;
}

TEST_F(UnitsPulsePageTest, MultiplierIndex7_IsShownAsTheFourthItem) {
  int selected = -1;
  std::string shown;
  ShowUnitsPulse(RegisterSetup(), "", [&](ui::Dialog& p) {
    selected = p.Item<ui::ComboBox>(7362)->GetCurSel();
    shown = p.GetDlgItemText(7064);
    EXPECT_EQ(p.Item<ui::ComboBox>(7362)->GetLBText(4), "x10000");
    EXPECT_TRUE(Visible(p, 7367));
  });
  // Multiplier index 7 is shown as item 3, and item 4 reads x10000.
  EXPECT_EQ(selected, 3);
  EXPECT_EQ(shown, "001235");
}

TEST_F(UnitsPulsePageTest, TypedRegisterWithSign_StoresThreeDigitsAndOneDecimal) {
  ChannelSetupRecord setup = RegisterSetup();
  setup.multiplierIndex = 2;
  int digits = 0;
  float value = 0;
  int reading = 0;
  ShowUnitsPulse(setup, "set edit 7064 to \"+123.4\"\npress tab\n", [&](ui::Dialog&) {
    digits = page_->GetRegisterDigits();
    value = page_->GetRegisterValue();
    reading = page_->GetMeterReading();
  });
  // The sign is dropped from the digits: three integer digits and one decimal give 0x31.
  EXPECT_EQ(digits, 0x31);
  EXPECT_FLOAT_EQ(value, 123.4f);
  // 123.4 x 0.1 x 10^2 (the float is a little above 123.4), cut.
  EXPECT_EQ(reading, 1234);
}

TEST_F(UnitsPulsePageTest, RegisterBeyondThirtyTwoBitsWithItsMultiplier_IsRefused) {
  ChannelSetupRecord setup = RegisterSetup();
  setup.multiplierIndex = 4;
  setup.meterReading = 77;
  int reading = 0;
  int digits = 0;
  ShowUnitsPulse(setup, "set edit 7064 to \"200000000000.5\"\npress tab\nanswer message box with ok\n",
                        [&](ui::Dialog&) {
                          reading = page_->GetMeterReading();
                          digits = page_->GetRegisterDigits();
                        });
  // Refused with one box: the stored reading and digit setting keep their earlier values.
  EXPECT_EQ(reading, 77);
  EXPECT_EQ(digits, 0x60);
  EXPECT_EQ(user_->boxes.size(), 1u);
}

TEST_F(UnitsPulsePageTest, KindChangedToZero_MakesAPulseInputWithMeterControls) {
  ch_.record[10] = 1;
  ChannelSetupRecord setup = MakeSetup(4, 1);
  int inputClass = -1;
  ShowUnitsPulse(setup, "select combo 7311 by data 0\n", [&](ui::Dialog& p) {
    inputClass = page_->GetInputClass();
    EXPECT_TRUE(Visible(p, 7064));
    EXPECT_TRUE(Enabled(p, 7064));
    EXPECT_TRUE(Visible(p, 7362));
    EXPECT_TRUE(Enabled(p, 7310));
  });
  // Switching a class 4 channel to kind 0 makes it a pulse input of class 1 and brings up the
  // meter controls.
  EXPECT_EQ(inputClass, 1);
}

TEST_F(UnitsPulsePageTest, AnalogueKindHidesTheMeter) {
  ch_.record[10] = 3;
  ShowUnitsPulse(MakeSetup(2, 1), "", [&](ui::Dialog& p) {
    EXPECT_FALSE(Visible(p, 7064));
    EXPECT_FALSE(Visible(p, 7353));
    EXPECT_TRUE(Visible(p, 7063));
  });
}

TEST_F(UnitsPulsePageTest, ScaleTypedForKind3_WritesTheSessionRecord) {
  ch_.record[10] = 3;
  ShowUnitsPulse(MakeSetup(2, 1), "set edit 7063 to \"2.5\"\nset edit 7065 to \"-1.25\"\npress tab\n");
  // For kind 3 the offset is stored at offset 68 instead of 16, and typing also sets byte 62 and
  // the 32-bit value at 58 to 1.
  EXPECT_EQ(bytes::F32(ch_.record + 12), 2.5f);
  EXPECT_EQ(bytes::F32(ch_.record + 68), -1.25f);
  EXPECT_EQ(ch_.record[62], 1);
  EXPECT_EQ(bytes::U32(ch_.record + 58), 1u);
}

TEST_F(UnitsPulsePageTest, ScaleOfZeroRefused) {
  ch_.record[10] = 0;
  bytes::PutF32(ch_.record + 12, 4.0f);
  ShowUnitsPulse(MakeSetup(1, 1), "set edit 7063 to \"0\"\npress tab\nanswer message box with ok\n");
  EXPECT_EQ(user_->boxes.size(), 1u);
  // A scale of zero is refused with a box and the stored 4.0 remains.
  EXPECT_EQ(bytes::F32(ch_.record + 12), 4.0f);
}

TEST_F(UnitsPulsePageTest, EditorReturningFalse_ChangesNothing) {
  ch_.record[10] = 0;
  bytes::PutF32(ch_.record + 12, 4.0f);
  const ChannelRecords before = ch_;
  ShowUnitsPulse(MakeSetup(1, 1), "press 7313\nwhen dialog 7911 is shown\nset edit 7912 to \"9\"\npress 2\n",
                 [&](ui::Dialog& p) { EXPECT_EQ(p.GetDlgItemText(7063), "4.000000"); });
  EXPECT_EQ(std::memcmp(&before, &ch_, sizeof ch_), 0);
}

TEST_F(UnitsPulsePageTest, NoRecordModeForTheTypesThatRecordEveryValue) {
  for (int type : {13, 67, 68, 69, 72, 56}) {
    bool shown = false;
    ShowUnitsPulse(MakeSetup(1, 1), "", [&](ui::Dialog& p) { shown = Visible(p, 7306); }, type);
    // The record-mode combo appears for type 56 only.
    EXPECT_EQ(shown, type == 56) << type;
  }
}

TEST_F(UnitsPulsePageTest, EnterCalibration_RunsOnACopyOfTheSessionWithAction16) {
  ch_.record[10] = 2;
  session_.SetType(56, 0, 0);
  session_.Image().BlockArea()[100] = 0x5A;
  job_.actionCode = 3;
  std::vector<std::string> runs;
  SetUnitsPulseCalibrationRunner([&](ConnectionJob& job, CLoggerSession& session) {
    runs.push_back(std::to_string(job.actionCode) + " " + std::to_string(session.GetTypeCode()) + " " +
                   std::to_string(session.Image().BlockArea()[100]) + " " +
                   (&session == &session_ ? "same" : "copy"));
    // Clearing the byte in the runner's session proves that the change does not reach session_,
    // which must still hold 0x5A afterwards.
    session.Image().BlockArea()[100] = 0;
  });
  ShowUnitsPulse(MakeSetup(2, 1), "press 7353\n");
  // The default runner is restored so that later tests do not call this lambda.
  SetUnitsPulseCalibrationRunner(DefaultUnitsPulseCalibrationRunner());
  EXPECT_EQ(runs, (std::vector<std::string>{"16 56 90 copy"}));
  EXPECT_EQ(session_.Image().BlockArea()[100], 0x5A);
  // The job's action code stays 3, so the runner received a job with action 16 and not the page's
  // job changed in place.
  EXPECT_EQ(job_.actionCode, 3u);
}

}  // namespace
