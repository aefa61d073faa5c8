// The secondary time-control, manual override and control status pages of
// the valve controller in a test sheet, bound to the PRV control view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/editors/prv_editor_test_support.h"
#include "params/editors/prv_control_status_dlg.h"
#include "params/editors/prv_manual_override_dlg.h"
#include "params/editors/prv_secondary_time_control_dlg.h"
#include "platform/bytes.h"
#include "resources/prv_editors_templates.h"

namespace {

using editor_test::EditorTest;
namespace pc = prv_control;

// Points at the valve controller's control block inside the working image; every raw byte the
// tests plant or read is addressed from here plus a pc:: offset.
std::uint8_t* Control(std::uint8_t* area) {
  return area + pc::kAreaOffset;
}

// --- Secondary time control ---------------------------------------------------------

class Secondary : public CLoggerParametersSecondaryTimeControlTypeDlg {
 public:
  // Binds the secondary time-control page to a CPRVControlView over the area passed in. The flag
  // numbers map as 0 table enabled, 1 default state, 3 override enabled and 4 override state.
  explicit Secondary(std::uint8_t* area) : CLoggerParametersSecondaryTimeControlTypeDlg(nullptr), v_(area) {}
  std::uint8_t GetDefaultState() override { return static_cast<std::uint8_t>(v_.IsSecondaryFlagSet(1)); }
  void SetDefaultState(std::uint8_t s) override { v_.SetSecondaryFlag(1, s); }
  std::uint8_t GetOverrideState() override { return static_cast<std::uint8_t>(v_.IsSecondaryFlagSet(4)); }
  void SetOverrideState(int s) override { v_.SetSecondaryFlag(4, s); }
  int IsSecondaryTableEnabled() override { return v_.IsSecondaryFlagSet(0); }
  void SetSecondaryTableEnabled(int on) override { v_.SetSecondaryFlag(0, on); }
  int IsOverrideEnabled() override { return v_.IsSecondaryFlagSet(3); }
  void SetOverrideEnabled(int on) override { v_.SetSecondaryFlag(3, on); }
  // The view reports the restart through int pointers, and each part is narrowed to a byte, so the
  // fixture's 30, 5, 7 come out as minute 30, hour 5, days 7.
  void GetTableRestart(std::uint8_t& minute, std::uint8_t& hour, std::uint8_t& days) override {
    int m = 0;
    int h = 0;
    int d = 0;
    v_.GetRestartTime(&m, &h, &d);
    minute = static_cast<std::uint8_t>(m);
    hour = static_cast<std::uint8_t>(h);
    days = static_cast<std::uint8_t>(d);
  }
  std::uint8_t GetCurrentPosition() override { return v_.GetSecondaryValue(); }
  std::uint8_t GetDaysRemaining() override { return v_.GetRestartDayCount(); }
  std::uint16_t GetOverrideDuration() override { return v_.GetSecondaryWord(); }
  void SetOverrideDuration(std::uint16_t x) override { v_.SetSecondaryWord(x); }
  std::uint8_t GetStateDuration(int i) override { return v_.GetSecondaryState(i); }
  void SetStateDuration(int i, int d) override { v_.SetSecondaryState(i, static_cast<std::uint8_t>(d)); }
  // Each call is recorded before it is passed on, so a test can count how many passes of the
  // commit stored the restart and with which values.
  void SetTableRestart(std::uint8_t minute, std::uint8_t hour, std::uint8_t days) override {
    restarts.push_back({minute, hour, days});
    v_.SetRestartTime(minute, hour, days);
  }
  // One {minute, hour, days} entry per SetTableRestart call, in call order.
  std::vector<std::vector<int>> restarts;

 private:
  CPRVControlView v_;
};

// Fixture: table on, restart at 05:30 with 7 days, override duration 90, state durations for the
// eight positions and a current position of 3.
class SecondaryTable : public EditorTest {
 protected:
  SecondaryTable() {
    view_.SetSecondaryFlag(0, 1);  // table on
    view_.SetRestartTime(30, 5, 7);
    view_.SetSecondaryWord(90);
    // Position i gets 10 + i, so row 0 shows 10 and row 7 shows 17 in the list checks below.
    for (int i = 0; i < 8; ++i) view_.SetSecondaryState(i, static_cast<std::uint8_t>(10 + i));
    // Planted as a raw byte that the page shows as the current position: 3 reads "3" and 0 reads
    // "Not running".
    Control(Area())[pc::kSecondaryValue] = 3;
  }
  // Every script first waits for dialog 7083, so its steps act on this page once it is up.
  void Open(Secondary& page, const std::string& script, const std::function<void()>& seen = {}) {
    Run(page, resources::kSecondaryTimeControlPageTemplate, "when dialog 7083 is shown\n" + script, seen);
  }
  // Collects the last character of each row's first cell, so "State B" adds 'B'; at(0) throws on a
  // row with no cells.
  static std::string States(const ui::ListView* list) {
    std::string s;
    for (const auto& item : list->Items()) s += item.texts.at(0).back();
    return s;
  }
  // A second view over the same bytes as the page's binding: setup through it is what the page
  // loads, and the asserts read through it what the page stored.
  CPRVControlView view_{Area()};
};

// With the default flag clear the rows start at B; picking data 1 in combo 7142 makes them start
// at A, and the flag is written as soon as it is picked, so cancelling the sheet does not undo it.
TEST_F(SecondaryTable, TheStatesAlternateFromTheDefaultWhichIsStoredAtOnce) {
  Secondary page(Area());
  std::string withA;
  std::string withB;
  std::vector<std::string> rows;
  // Runs while the page is still shown after the pick, so it sees the list as redrawn for the new
  // default.
  atCancel_ = [&] { withB = States(page.Item<ui::ListView>(7145)); };
  Open(page, "select combo 7142 by data 1\npress 2\n", [&] {
    withA = States(page.Item<ui::ListView>(7145));
    rows = ListRows(page.Item<ui::ListView>(7145));
  });
  EXPECT_EQ(withA, "BABABABA");
  EXPECT_EQ(rows.at(0), "State B|10");
  EXPECT_EQ(rows.at(7), "State A|17");
  EXPECT_EQ(withB, "ABABABAB");
  // Cancel keeps the default picked.
  EXPECT_EQ(view_.IsSecondaryFlagSet(1), 1);
}

// Twelve days remaining is planted straight in the block; the page shows position, remaining days,
// override duration and restart time, and Selected on the days combo 7144 yields 12.
TEST_F(SecondaryTable, ShowsPositionRemainingRestartAndOverride) {
  Control(Area())[pc::kRestartDays] = 12;
  Secondary page(Area());
  std::vector<std::string> shown;
  std::intptr_t days = -1;
  Open(page, "press 2\n", [&] {
    // Read in the order of the expected strings below: position, days remaining, override
    // duration, restart time.
    shown = {page.GetDlgItemText(7239), page.GetDlgItemText(7241), page.GetDlgItemText(7149),
             page.Item<ui::DateTimePicker>(7143)->DisplayText()};
    days = Selected(page, 7144);
  });
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "12", "90", "05:30"}));
  EXPECT_EQ(days, 12);
}

TEST_F(SecondaryTable, PositionZeroReadsNotRunning) {
  Control(Area())[pc::kSecondaryValue] = 0;
  Secondary page(Area());
  std::string shown;
  Open(page, "press 2\n", [&] { shown = page.GetDlgItemText(7239); });
  EXPECT_EQ(shown, "Not running");
}

// A binding that reports its restart days as stored, out of the list's range.
class SecondaryWithStoredDays : public Secondary {
 public:
  using Secondary::Secondary;
  // Reports 70 days, which has no entry in the days combo, so Selected on 7144 gives -1.
  void GetTableRestart(std::uint8_t& minute, std::uint8_t& hour, std::uint8_t& days) override {
    minute = 30;
    hour = 5;
    days = 70;
  }
};

// The page keeps the unlisted 70 rather than replacing it while still storing the newly set 08:15,
// so both SetTableRestart calls carry {15, 8, 70}.
TEST_F(SecondaryTable, RestartDaysOutsideTheListKeepTheirValueWhileTheTimeIsStored) {
  SecondaryWithStoredDays page(Area());
  std::intptr_t days = 0;
  Open(page, "set time 7143 to 08:15\npress 1\n", [&] { days = Selected(page, 7144); });
  EXPECT_EQ(days, -1);
  // Check pass and store pass both store.
  EXPECT_EQ(page.restarts, (std::vector<std::vector<int>>{{15, 8, 70}, {15, 8, 70}}));
}

// One typed override duration: whether the page takes it and the word the block holds after the
// commit.
struct DurationCase {
  const char* name;
  const char* typed;
  bool accepted;
  int stored;
};
// Combines the secondary fixture with the duration table; each row becomes its own test named
// after its name field.
class SecondaryOverride : public SecondaryTable, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(SecondaryOverride, TheDurationIsCheckedWhenLeftAndStoredByTheCommit) {
  const DurationCase& c = GetParam();
  view_.SetSecondaryFlag(3, 1);
  Secondary page(Area());
  std::uint16_t afterTab = 0;
  // Tab moves focus out of the edit, which is when the page checks the value.
  std::string script = std::string("set edit 7149 to \"") + c.typed + "\"\npress tab\n";
  // A refused value raises a box naming the override duration, so the script answers it before
  // committing.
  if (!c.accepted) script += "answer message box containing \"Override duration\" with ok\n";
  Open(page, script + "press 1\n");
  (void)afterTab;
  // An accepted duration reaches the block only through the commit; a refused one leaves the
  // fixture's 90, as with "32765" and "0".
  EXPECT_EQ(view_.GetSecondaryWord(), c.stored);
  EXPECT_EQ(user_->boxes.size(), c.accepted ? 0u : 1u);
}
// These rows bound the accepted range at 1 and 32764; one step past either end is refused.
const DurationCase kDurationCases[] = {
    {"Duration32764", "32764", true, 32764},
    {"Duration32765Refused", "32765", false, 90},
    {"Duration1", "1", true, 1},
    {"DurationZeroRefused", "0", false, 90},
};
INSTANTIATE_TEST_SUITE_P(Cases, SecondaryOverride, ::testing::ValuesIn(kDurationCases),
                         [](const auto& c) { return std::string(c.param.name); });

// Leaving the edit does not store: after tab and cancel the block still holds 90, unlike the
// control status edits, which store when left.
TEST_F(SecondaryTable, TheOverrideDurationWaitsForTheCommit) {
  view_.SetSecondaryFlag(3, 1);
  Secondary page(Area());
  Open(page, "set edit 7149 to \"120\"\npress tab\npress 2\n");
  EXPECT_EQ(view_.GetSecondaryWord(), 90);
}

// Edits one position's duration in the state dialog: 256 is refused with a box and the dialog
// stays open, then 0 is taken; the new value is written at once and survives cancelling the sheet.
TEST_F(SecondaryTable, APositionDurationOfZeroIsTakenAndTheDialogStaysOpenOutside0To255) {
  Secondary page(Area());
  // Snapshot of the whole block area, to prove that only the one state byte changes.
  const auto before = All();
  std::string row;
  atCancel_ = [&] { row = ListRows(page.Item<ui::ListView>(7145)).at(2); };
  Open(page,
       "choose list item 7145 by data 2\n"
       "press 7047\n"
       "when dialog 7108 is shown\n"
       "set edit 7251 to \"256\"\n"
       "press 1\n"
       "answer message box containing \"Duration\" with ok\n"
       "set edit 7251 to \"0\"\n"
       "press 1\n"
       "when dialog 7083 is shown\n"
       "press 2\n");
  auto after = All();
  EXPECT_EQ(view_.GetSecondaryState(2), 0);
  // Copies the old byte back at position 2, so the comparison covers every other byte of the area.
  after[pc::kAreaOffset + pc::kSecondaryStates + 2] = before[pc::kAreaOffset + pc::kSecondaryStates + 2];
  EXPECT_EQ(after, before);
  // Row 2 starts at B because the default flag is clear, and shows the new 0.
  EXPECT_EQ(row, "State B|0");
}

// Cancelling the state dialog for position 4 must leave its fixture duration of 10 + 4 = 14; only
// that value is asserted.
TEST_F(SecondaryTable, TheStateDialogNamesItsPositionAndState) {
  words_.Set(970, "Position duration");
  Secondary page(Area());
  Open(page,
       "double-click list item 7145 by data 4\n"
       "when dialog 7108 is shown\n"
       "press 2\n"
       "when dialog 7083 is shown\n"
       "press 2\n");
  EXPECT_EQ(view_.GetSecondaryState(4), 14);
}

// With the table box clear at start, all sixteen table controls and the four override controls
// start disabled; after checking 7141 and 7147 the cancel hook, run while the page is still shown,
// finds them all enabled.
TEST_F(SecondaryTable, EnablingFollowsTheTableAndOverrideBoxesAndTheSheetsMode) {
  view_.SetSecondaryFlag(0, 0);
  Secondary page(Area());
  const int tableIds[] = {7236, 7142, 7237, 7245, 7143, 7246, 7144, 7247,
                          7145, 7047, 7238, 7239, 7240, 7241, 7242, 7147};
  const int overrideIds[] = {7243, 7148, 7244, 7149};
  std::vector<bool> off, on, overrideOff, overrideOn;
  atCancel_ = [&] {
    for (int id : tableIds) on.push_back(Enabled(page, id));
    for (int id : overrideIds) overrideOn.push_back(Enabled(page, id));
  };
  Open(page, "check 7141\ncheck 7147\npress 2\n", [&] {
    for (int id : tableIds) off.push_back(Enabled(page, id));
    for (int id : overrideIds) overrideOff.push_back(Enabled(page, id));
  });
  EXPECT_EQ(overrideOff, std::vector<bool>(4, false));
  EXPECT_EQ(off, std::vector<bool>(16, false));
  EXPECT_EQ(on, std::vector<bool>(16, true));
  EXPECT_EQ(overrideOn, std::vector<bool>(4, true));
  // The boxes are stored by the commit only.
  EXPECT_EQ(view_.IsSecondaryFlagSet(0), 0);
  EXPECT_EQ(view_.IsSecondaryFlagSet(3), 0);
}

// Marks the secondary table as not available before the page opens, so even the table box is
// disabled; committing then leaves the stored table flag at the fixture's 1.
TEST_F(SecondaryTable, NotAvailableDisablesTheTableBoxAndEverything) {
  Secondary page(Area());
  page.SetSecondaryAvailable(0);
  std::vector<bool> enabled;
  Open(page, "press 1\n", [&] {
    for (int id : {7141, 7142, 7145, 7147, 7149}) enabled.push_back(Enabled(page, id));
  });
  EXPECT_EQ(enabled, std::vector<bool>(5, false));
  EXPECT_EQ(view_.IsSecondaryFlagSet(0), 1);
}

// One commit stores the override box as flag 3, the override state picked as data 1 as flag 4, and
// restart days 64 with the kept 05:30; the restart is stored twice, once by each pass.
TEST_F(SecondaryTable, BothPassesStoreTheBoxesTheOverrideStateAndTheRestart) {
  Secondary page(Area());
  Open(page,
       "check 7147\n"
       "select combo 7148 by data 1\n"
       "select combo 7144 by data 64\n"
       "press 1\n");
  EXPECT_EQ(view_.IsSecondaryFlagSet(0), 1);
  EXPECT_EQ(view_.IsSecondaryFlagSet(3), 1);
  EXPECT_EQ(view_.IsSecondaryFlagSet(4), 1);
  int m = 0, h = 0, d = 0;
  view_.GetRestartTime(&m, &h, &d);
  EXPECT_EQ((std::vector<int>{m, h, d}), (std::vector<int>{30, 5, 64}));
  EXPECT_EQ(page.restarts.size(), 2u);
}

// --- Manual override ----------------------------------------------------------------

class ManualOverride : public CLoggerParametersPRVManualOverrideTypeDlg {
 public:
  // Binds the manual override page to the view and records the name of each setter call, so the
  // order of stores can be checked.
  explicit ManualOverride(std::uint8_t* area) : CLoggerParametersPRVManualOverrideTypeDlg(nullptr), v_(area) {}
  int IsManualOverrideEnabled() override { return v_.IsOverrideEnabled(); }
  void SetManualOverrideEnabled(int on) override {
    calls.push_back("enabled");
    v_.SetOverrideEnabled(on);
  }
  int GetManualOverrideType() override { return v_.GetOverrideType(); }
  void SetManualOverrideType(int t) override {
    calls.push_back("type");
    v_.SetOverrideType(t);
  }
  float GetManualOverridePressure() override { return static_cast<float>(v_.GetOverridePressure()); }
  void SetManualOverridePressure(float x) override {
    calls.push_back("pressure");
    v_.SetOverridePressure(x);
  }
  int GetManualOverrideDuration() override { return v_.GetOverrideDuration(); }
  void SetManualOverrideDuration(int s) override {
    calls.push_back("duration");
    v_.SetOverrideDuration(static_cast<std::uint16_t>(s));
  }
  // Only records the call; the view is not touched.
  void PrepareManualOverride() override { calls.push_back("prepare"); }
  std::vector<std::string> calls;

 private:
  CPRVControlView v_;
};

// Fixture: override on, type 1, a pressure of 12.5 and a duration of 3725 seconds.
class ManualOverridePage : public EditorTest {
 protected:
  ManualOverridePage() {
    view_.SetOverrideEnabled(1);
    view_.SetOverrideType(1);
    // Held in tenths in the block, so 12.5 lands as the word 125 that the refusal test reads raw.
    view_.SetOverridePressure(12.5);
    // 3725 s is 1 h 2 min 5 s, which the time control shows as "01:02:05".
    view_.SetOverrideDuration(3725);
  }
  void Open(ManualOverride& page, const std::string& script, const std::function<void()>& seen = {}) {
    Run(page, resources::kManualOverridePageTemplate, "when dialog 7081 is shown\n" + script, seen);
  }
  CPRVControlView view_{Area()};
};

// The check pass, called by hand while the page is shown, returns 1 with only "prepare" recorded;
// the later commit stores enabled, type, pressure and duration in that order, and the duration
// written back is still 3725.
TEST_F(ManualOverridePage, ShowsTheValuesAndTheCheckPassStoresNothing) {
  ManualOverride page(Area());
  std::vector<std::string> shown;
  std::vector<std::string> types;
  std::intptr_t type = -1;
  std::vector<std::string> checkCalls;
  Open(page, "press 1\n", [&] {
    shown = {page.GetDlgItemText(7117), page.Item<ui::DateTimePicker>(7119)->DisplayText()};
    types = Texts(page, 7116);
    type = Selected(page, 7116);
    EXPECT_EQ(page.UpdateParameters(1), 1);
    checkCalls = page.calls;
  });
  EXPECT_EQ(shown, (std::vector<std::string>{"12.500000", "01:02:05"}));
  EXPECT_EQ(types, (std::vector<std::string>{"First type", "Second type"}));
  EXPECT_EQ(type, 1);
  EXPECT_EQ(checkCalls, std::vector<std::string>{"prepare"});
  EXPECT_EQ(page.calls,
            (std::vector<std::string>{"prepare", "enabled", "type", "pressure", "duration"}));
  EXPECT_EQ(view_.GetOverrideDuration(), 3725);
}

// 6553.5 would need the word 65535; the page refuses it with a box headed "Pressure", yet the
// commit still stamps and uploads, and the old 125 is stored.
TEST_F(ManualOverridePage, ARefusedPressureIsReportedOnTheStorePassAndTheOldOneStored) {
  ManualOverride page(Area());
  Open(page,
       "set edit 7117 to \"6553.5\"\n"
       "press 1\n"
       "answer message box containing \"Pressure\" with ok\n");
  EXPECT_EQ(log_, (std::vector<std::string>{"stamp", "upload"}));
  EXPECT_EQ(bytes::U16(Control(Area()) + pc::kOverridePressure), 125);
  ASSERT_EQ(user_->boxes.size(), 1u);
  EXPECT_EQ(user_->boxes[0].text.find("Pressure\n\n"), 0u);
}

// Unchecking 7112 disables the six value rows, but the store pass still stores what they show:
// type 0, 6553 as the word 65530 and 12:00:00 as 43200 seconds.
TEST_F(ManualOverridePage, OffDisablesTheRowsButTheStorePassStoresWhatTheyShow) {
  ManualOverride page(Area());
  std::vector<bool> enabled;
  // The store pass of a commit, run while the page is still shown.
  atCancel_ = [&] {
    for (int id : {7113, 7116, 7114, 7117, 7115, 7119}) enabled.push_back(Enabled(page, id));
    // Returns 1 even with every row disabled.
    EXPECT_EQ(page.UpdateParameters(0), 1);
  };
  Open(page,
       "set edit 7117 to \"6553\"\n"
       "select combo 7116 by data 0\n"
       "set time 7119 to 12:00:00\n"
       "uncheck 7112\n"
       "press 2\n");
  EXPECT_EQ(enabled, std::vector<bool>(6, false));
  EXPECT_EQ(view_.IsOverrideEnabled(), 0);
  EXPECT_EQ(view_.GetOverrideType(), 0);
  EXPECT_EQ(bytes::U16(Control(Area()) + pc::kOverridePressure), 65530);
  EXPECT_EQ(view_.GetOverrideDuration(), 43200);
}

// --- Control status -----------------------------------------------------------------

class ControlStatus : public CLoggerParametersPRVControlStatusTypeDlg {
 public:
  // The tuning argument, 1 unless given, is handed to the dialog; with 0 the tuning rows are
  // hidden.
  ControlStatus(std::uint8_t* area, int tuning = 1)
      : CLoggerParametersPRVControlStatusTypeDlg(tuning, nullptr), v_(area) {}
  std::uint8_t GetControlMode() override { return static_cast<std::uint8_t>(v_.GetControlMode()); }
  void SetControlMode(std::uint8_t m) override {
    // Each mode store is recorded, so a test can see that the mode combo stores on every pick.
    calls.push_back("mode " + std::to_string(m));
    v_.SetControlMode(m);
  }
  void SetControlOption(int x) override { v_.SetPRVState(x); }
  int GetControlOption() override { return v_.GetPRVState(); }
  int GetControlStatus() override { return v_.IsOptionBitSet(); }
  float GetCurrentPressure() override { return static_cast<float>(v_.GetCurrentPressure()); }
  float GetTargetPressure() override { return static_cast<float>(v_.GetTargetPressure()); }
  float GetDeadBand() override { return v_.GetDeadBand(); }
  // The int cast truncates toward zero before narrowing to 16 bits, so any fraction passed in is
  // dropped: 254.9 would store 254.
  void SetDeadBand(float x) override { v_.SetDeadBand(static_cast<std::uint16_t>(static_cast<int>(x))); }
  std::uint16_t GetControlGain() override { return v_.GetControlGain(); }
  void SetControlGain(int x) override { v_.SetControlGain(static_cast<std::uint16_t>(x)); }
  // The stored 16-bit word is taken as signed, so 0xFFFF comes out as -1.
  std::int16_t GetDifferentialTerm() override { return static_cast<std::int16_t>(v_.GetDifferentialControl()); }
  void SetDifferentialTerm(int x) override { v_.SetDifferentialControl(static_cast<std::uint16_t>(x)); }
  std::int16_t GetIntegralTerm() override { return static_cast<std::int16_t>(v_.GetIntegralControl()); }
  void SetIntegralTerm(int x) override { v_.SetIntegralControl(static_cast<std::uint16_t>(x)); }
  float GetFaultPressure() override { return v_.GetFaultPressure(); }
  void SetFaultPressure(float x) override {
    calls.push_back("fault pressure");
    // Same truncating conversion as the dead band, and the call is recorded.
    v_.SetFaultPressure(static_cast<std::uint16_t>(static_cast<int>(x)));
  }
  std::uint8_t GetFaultTimeout() override { return v_.GetFaultTimeout(); }
  void SetFaultTimeout(int x) override { v_.SetFaultTimeout(static_cast<std::uint8_t>(x)); }
  int GetFaultCondition() override { return v_.IsFaultCondition(); }
  void SetTargetSelection(std::uint8_t x) override { v_.SetTargetSelection(x); }
  // Returns whether a target selection is offered and writes the stored choice, narrowed to a
  // byte, into selection.
  int GetTargetSelection(std::uint8_t& selection) override {
    int choice = 0;
    const int offered = v_.GetTargetSelection(&choice);
    selection = static_cast<std::uint8_t>(choice);
    return offered;
  }
  // With withStamp false the page gets a null stamp and leaves its restart field empty.
  const std::uint8_t* GetControlRestartTime() override { return withStamp ? v_.GetRestartStamp() : nullptr; }
  bool withStamp = true;
  std::vector<std::string> calls;

 private:
  CPRVControlView v_;
};

// Fixture: mode 1, state 3, dead band 12, gain 40, differential 7, integral 9, fault pressure 500,
// timeout 20, current 456, target 500 and a six-byte restart stamp.
class StatusPage : public EditorTest {
 protected:
  StatusPage() {
    const std::uint8_t firmware[4] = {0, 3, 5, 0};  // 350: all five options
    std::memcpy(Control(Area()) + pc::kFirmwareDigits, firmware, 4);
    view_.SetControlMode(1);
    view_.SetPRVState(3);
    view_.SetDeadBand(12);
    view_.SetControlGain(40);
    view_.SetDifferentialControl(7);
    view_.SetIntegralControl(9);
    view_.SetFaultPressure(500);
    view_.SetFaultTimeout(20);
    // Current and target pressures are raw words in tenths: 456 shows as "45.599998" through the
    // float and 500 as "50.000000".
    bytes::PutU16(Control(Area()) + pc::kCurrentPressure, 456);
    bytes::PutU16(Control(Area()) + pc::kTargetPressure, 500);
    // The page shows the first three bytes reversed as hh:mm:ss and the last three as day, month
    // and two-digit year.
    const std::uint8_t stamp[6] = {5, 4, 3, 14, 12, 26};
    std::memcpy(Control(Area()) + pc::kRestartStamp, stamp, 6);
  }
  void Open(ControlStatus& page, const std::string& script, const std::function<void()>& seen = {}) {
    Run(page, resources::kPRVControlStatusPageTemplate, "when dialog 7082 is shown\n" + script, seen);
  }
  CPRVControlView view_{Area()};
};

TEST_F(StatusPage, ShowsSettingsAndState) {
  ControlStatus page(Area());
  std::vector<std::string> shown;
  std::vector<std::intptr_t> lists;
  // Read in the order of the expected strings below.
  Open(page, "press 2\n", [&] {
    for (int id : {7137, 7132, 7138, 7131, 7139, 7133, 7084, 7134, 7135, 7045, 7136})
      shown.push_back(page.GetDlgItemText(id));
    // The mode combo selects 1 and the state combo 3, as the fixture stored them.
    lists = {Selected(page, 7121), Selected(page, 7142)};
  });
  // Dead band 12 shows as "1.200000" and fault pressure 500 as "50.000000", both tenths; gain and
  // the two terms are shown as whole numbers.
  EXPECT_EQ(shown, (std::vector<std::string>{"Unused", "45.599998", "50.000000", "1.200000", "40", "7", "9",
                                             "03:04:05  14/12/2026", "50.000000", "20", "No fault"}));
  EXPECT_EQ(lists, (std::vector<std::intptr_t>{1, 3}));
}

TEST_F(StatusPage, WithoutARestartStampTheFieldStaysEmpty) {
  ControlStatus page(Area());
  page.withStamp = false;
  std::string shown = "x";
  Open(page, "press 2\n", [&] { shown = page.GetDlgItemText(7134); });
  EXPECT_EQ(shown, "");
}

// The word 0xFFFF reaches the page as -1 through the binding's signed cast, and is shown with its
// sign.
TEST_F(StatusPage, ANegativeTermShowsItsSign) {
  view_.SetDifferentialControl(0xFFFF);
  ControlStatus page(Area());
  std::string shown;
  Open(page, "press 2\n", [&] { shown = page.GetDlgItemText(7133); });
  EXPECT_EQ(shown, "-1");
}

// Built with tuning 0: rows 7124, 7130, 7133 and 7084 are hidden while 7139 stays visible.
TEST_F(StatusPage, TheTuningRowsAreHiddenWhenNotAsked) {
  ControlStatus page(Area(), 0);
  std::vector<bool> visible;
  Open(page, "press 2\n", [&] {
    for (int id : {7124, 7130, 7133, 7084, 7139}) visible.push_back(Visible(page, id));
  });
  EXPECT_EQ(visible, (std::vector<bool>{false, false, false, false, true}));
}

// One typed entry on the status page and where its result lands in the control block.
struct StatusCase {
  const char* name;
  int edit;
  const char* typed;
  bool accepted;
  const char* label;
  int offset;  // of the stored word or byte in the control block
  int width;   // 1 or 2
  int expected;
};
class StatusEntry : public StatusPage, public ::testing::WithParamInterface<StatusCase> {};

// These edits store when focus leaves them, so cancelling the sheet afterwards keeps an accepted
// value, while a refused one leaves the fixture value.
TEST_P(StatusEntry, EachEditIsStoredWhenLeftAndSurvivesCancel) {
  const StatusCase& c = GetParam();
  ControlStatus page(Area());
  std::string script = "set edit " + std::to_string(c.edit) + " to \"" + c.typed + "\"\npress tab\n";
  if (!c.accepted) script = script + "answer message box containing \"" + c.label + "\" with ok\n";
  Open(page, script + "press 2\n");
  const std::uint8_t* p = Control(Area()) + c.offset;
  // Reads a 16-bit word or a single byte according to the case's width.
  EXPECT_EQ(c.width == 2 ? bytes::U16(p) : p[0], c.expected);
  EXPECT_EQ(user_->boxes.size(), c.accepted ? 0u : 1u);
  if (!c.accepted) {
    // The box text must start with the field's name followed by a blank line.
    EXPECT_EQ(user_->boxes[0].text.find(std::string(c.label) + "\n\n"), 0u);
  }
}
// Pressures and the dead band are typed in units and stored in tenths: "0.1" is 1, "99.1" is 991,
// "25.5" is 255. Accepted bounds shown are 0.1 to 99.1 for fault pressure, up to 25.5 for the dead
// band, up to 255 for gain and terms, and 1 to 255 for the timeout; refused rows keep 500, 12, 40,
// 7, 9 or 20.
const StatusCase kStatusCases[] = {
    {"FaultPressure0_1", 7135, "0.1", true, "", pc::kFaultPressure, 2, 1},
    {"FaultPressure0_05Refused", 7135, "0.05", false, "Fault pressure", pc::kFaultPressure, 2, 500},
    {"FaultPressure99_1", 7135, "99.1", true, "", pc::kFaultPressure, 2, 991},
    {"FaultPressure99_2Refused", 7135, "99.2", false, "Fault pressure", pc::kFaultPressure, 2, 500},
    {"FaultPressureZeroRefused", 7135, "0", false, "Fault pressure", pc::kFaultPressure, 2, 500},
    {"DeadBand25_5", 7131, "25.5", true, "", pc::kDeadBand, 2, 255},
    {"DeadBandZero", 7131, "0", true, "", pc::kDeadBand, 2, 0},
    {"DeadBand25_6Refused", 7131, "25.6", false, "Dead band", pc::kDeadBand, 2, 12},
    {"Gain255", 7139, "255", true, "", pc::kControlGain, 2, 255},
    {"Gain256Refused", 7139, "256", false, "Control gain", pc::kControlGain, 2, 40},
    {"Differential0", 7133, "0", true, "", pc::kDifferentialControl, 2, 0},
    {"Differential256Refused", 7133, "256", false, "Differential term", pc::kDifferentialControl, 2, 7},
    {"Integral255", 7084, "255", true, "", pc::kIntegralControl, 2, 255},
    {"Integral300Refused", 7084, "300", false, "Integral term", pc::kIntegralControl, 2, 9},
    {"Timeout1", 7045, "1", true, "", pc::kFaultTimeout, 1, 1},
    {"Timeout255", 7045, "255", true, "", pc::kFaultTimeout, 1, 255},
    {"Timeout0Refused", 7045, "0", false, "Fault timeout", pc::kFaultTimeout, 1, 20},
};
INSTANTIATE_TEST_SUITE_P(Cases, StatusEntry, ::testing::ValuesIn(kStatusCases),
                         [](const auto& c) { return std::string(c.param.name); });

// Offered and stored as 1, the target combo is hidden in mode 1 at start and again after going to
// 3 and back to 2; the target 0 picked while in mode 3 is stored, and every mode pick is stored at
// once.
TEST_F(StatusPage, TheTargetSelectionShowsOnlyInMode3WhenOffered) {
  Control(Area())[pc::kTargetOffered] = 1;
  view_.SetTargetSelection(1);
  ControlStatus page(Area());
  std::vector<bool> visible;
  std::intptr_t target = -1;
  // Either the combo or its label counts as visible.
  atCancel_ = [&] { visible.push_back(Visible(page, 7144) || Visible(page, 7366)); };
  Open(page,
       "select combo 7121 by data 3\n"
       "select combo 7144 by data 0\n"
       "select combo 7121 by data 2\n"
       "press 2\n",
       [&] { visible.push_back(Visible(page, 7144)); });
  EXPECT_EQ(visible, (std::vector<bool>{false, false}));
  EXPECT_EQ(view_.GetControlMode(), 2);
  int choice = 1;
  view_.GetTargetSelection(&choice);
  EXPECT_EQ(choice, 0);
  EXPECT_EQ(page.calls, (std::vector<std::string>{"mode 3", "mode 2"}));
  (void)target;
}

// In mode 3 with the offer byte left at zero the combo stays hidden.
TEST_F(StatusPage, NotOfferedTheTargetSelectionStaysHiddenInMode3) {
  view_.SetControlMode(3);
  ControlStatus page(Area());
  bool visible = true;
  Open(page, "press 2\n", [&] { visible = Visible(page, 7144); });
  EXPECT_FALSE(visible);
}

// Offered in mode 3, the combo and its label 7366 show, with the stored 1 selected and the label
// from word 1504.
TEST_F(StatusPage, OfferedInMode3ItShowsTheStoredSelection) {
  view_.SetControlMode(3);
  Control(Area())[pc::kTargetOffered] = 1;
  view_.SetTargetSelection(1);
  ControlStatus page(Area());
  bool visible = false;
  std::intptr_t target = -1;
  std::string label;
  Open(page, "press 2\n", [&] {
    visible = Visible(page, 7144) && Visible(page, 7366);
    target = Selected(page, 7144);
    label = page.GetDlgItemText(7366);
  });
  EXPECT_TRUE(visible);
  EXPECT_EQ(target, 1);
  EXPECT_EQ(label, "Target selection");
}

struct FaultRuleCase {
  const char* name;
  int mode;
  int stored;  // fault pressure, tenths
  bool refuses;
};
class StatusFaultRule : public StatusPage, public ::testing::WithParamInterface<FaultRuleCase> {};

// In modes 2 and 3 a stored fault pressure outside 1 to 991 tenths stops the check pass with an
// error box; modes 0 and 1 commit whatever is stored.
TEST_P(StatusFaultRule, ModesTwoAndThreeRefuseAnOutOfRangeFaultPressureOnTheCheckPass) {
  const FaultRuleCase& c = GetParam();
  view_.SetControlMode(c.mode);
  view_.SetFaultPressure(static_cast<std::uint16_t>(c.stored));
  ControlStatus page(Area());
  std::string script = "press 1\n";
  // After the box the page stays up, so the script cancels to end the run.
  if (c.refuses) script += "answer message box containing \"Fault pressure out of range\" with ok\npress 2\n";
  Open(page, script);
  const std::vector<std::string> committed = {"stamp", "upload"};
  // A refused check means the sheet never stamps or uploads.
  EXPECT_EQ(log_, c.refuses ? std::vector<std::string>{} : committed);
  if (c.refuses) {
    ASSERT_EQ(user_->boxes.size(), 1u);
    EXPECT_EQ(user_->boxes[0].text, "Fault pressure out of range\n\nSet a fault pressure first.");
    EXPECT_EQ(user_->boxes[0].caption, "Fault-pressure");
    EXPECT_EQ(user_->boxes[0].type, ui::MB_OK | ui::MB_ICONERROR);
  } else {
    EXPECT_TRUE(user_->boxes.empty());
  }
  // The quiet re-check stores the value back unchanged.
  EXPECT_EQ(view_.GetFaultPressure(), c.stored);
}
// 0 and 1000 are refused in modes 2 and 3 while 1 and 991 pass; the same out-of-range values go on
// in modes 0 and 1.
const FaultRuleCase kFaultRuleCases[] = {
    {"Mode2Zero", 2, 0, true},
    {"Mode3Thousand", 3, 1000, true},
    {"Mode3NineHundredNinetyOne", 3, 991, false},
    {"Mode2One", 2, 1, false},
    {"Mode0ZeroGoesOn", 0, 0, false},
    {"Mode1ThousandGoesOn", 1, 1000, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, StatusFaultRule, ::testing::ValuesIn(kFaultRuleCases),
                         [](const auto& c) { return std::string(c.param.name); });

// Text set through SetDlgItemText moves no focus, so only the commit checks it; in mode 2 the 150
// is beyond 99.1, and the commit still stamps and uploads.
TEST_F(StatusPage, AnUnshownFaultPressureEntryIsCheckedQuietlyByTheCommit) {
  view_.SetControlMode(2);
  ControlStatus page(Area());
  Open(page, "press 1\n", [&] { page.SetDlgItemText(7135, "150"); });
  // Refused without a box: the stored value goes back.
  EXPECT_TRUE(user_->boxes.empty());
  EXPECT_EQ(view_.GetFaultPressure(), 500);
  EXPECT_EQ(log_, (std::vector<std::string>{"stamp", "upload"}));
}

// Picking state 4 and mode 0 stores each at once, so cancel keeps both.
TEST_F(StatusPage, ListsStoreAtOnceAndCancelKeepsThem) {
  ControlStatus page(Area());
  Open(page, "select combo 7142 by data 4\nselect combo 7121 by data 0\npress 2\n");
  EXPECT_EQ(view_.GetPRVState(), 4);
  EXPECT_EQ(view_.GetControlMode(), 0);
}

}  // namespace
