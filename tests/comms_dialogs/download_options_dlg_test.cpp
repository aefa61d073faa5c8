/*
 * Tests the download options dialog: which radios its actions, operations and signal pages check
 * and enable for a logger type, connection kind, rights set and incoming action code. It also
 * covers what OK writes back into the job, the port question and what each answer saves, the
 * checking of the number edit, and picking a location that fills the job and the session.
 * DownloadOptionsTest grants every right and builds a kind 1, type 12 job. Run builds a
 * ProbedDialog on that job, lets an optional probe read the pages right after set-up, and drives
 * it with a recorded user script whose message boxes Boxes returns.
 */
#include "comms_dialogs/download_options_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "common/permission_table.h"
#include "params/model/logger_session.h"
#include "platform/files.h"
#include "platform/ui/tab_control.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/record_store.h"
#include "store/store_environment.h"
#include "store/zone_record.h"
#include "store/zone_table.h"

namespace {

using Dlg = CDownloadOptionsDlg;

// The dialog with a look at its state once it is set up.
class ProbedDialog : public Dlg {
 public:
  using Dlg::Dlg;
  // Runs after the base OnInitDialog, so the probe sees the pages as set up, before any script
  // step acts on them.
  std::function<void(Dlg&)> onInit;

 protected:
  bool OnInitDialog() override {
    const bool r = Dlg::OnInitDialog();
    if (onInit) onInit(*this);
    return r;
  }
};

// What a page shows: the checked radio and the enabled ones.
struct PageState {
  int checked = 0;
  std::set<int> enabled;
  bool operator==(const PageState&) const = default;
};

// Lets gtest print a PageState in failure messages, for example "{checked 7148, enabled 7147
// 7148}".
void PrintTo(const PageState& s, std::ostream* os) {
  *os << "{checked " << s.checked << ", enabled";
  for (int id : s.enabled) *os << " " << id;
  *os << "}";
}

// A null page gives the empty state: checked 0 and nothing enabled. If several radios were
// checked, the last one in the list would win. A control that is not present is not counted as
// enabled.
template <class Page>
PageState StateOf(Page* page, std::initializer_list<int> radios) {
  PageState s;
  if (!page) return s;
  for (int id : radios) {
    if (page->IsDlgButtonChecked(id)) s.checked = id;
    if (const ui::Window* w = page->GetDlgItem(id); w && w->IsWindowEnabled()) s.enabled.insert(id);
  }
  return s;
}

// Radio ids of each page, in the order StateOf reads them.
constexpr std::initializer_list<int> kActionIds = {7147, 7148, 7149, 7150, 7151};
constexpr std::initializer_list<int> kOperationIds = {7159, 7158, 7160, 7161, 7285, 7343};
constexpr std::initializer_list<int> kSignalIds = {7157, 7277, 7278, 7280};

class DownloadOptionsTest : public commstest::CommsDialogFixture {
 protected:
  DownloadOptionsTest() {
    // Marks every type as offered, so the type combo lists them all.
    std::memset(settings.Bytes() + settings_pos::kOfferedTypes, 1, settings_pos::kOfferedTypesSize);
    settings.SetSettingsFolder(folder_.path());
    // These texts get a "%s", so the message boxes show what was put into them.
    words.Put(578, "t578 %s");
    words.Put(1309, "t1309 %s");
    words.Put(1310, "t1310 %s");
    Allow({});
    // Type 12, kind 1. Tests that need another job rebuild it before calling Run.
    job = Job(1, 0, 12);
    job.actionCode = 0;
  }
  ~DownloadOptionsTest() override {
    // Both are process-wide, so they are cleared before the next test's fixture sets its own.
    SetCallPermissions(nullptr);
    ClearStoreEnvironment();
  }

  // Every right but the given ones of group 2.
  void Allow(std::initializer_list<int> deniedInGroup2) {
    // Starts from all 1 and clears item i of group 2 at byte 2 * kItems + i. For example, denying
    // 4 clears byte 2 * kItems + 4.
    std::vector<std::uint8_t> bytes(CPermissionTable::kSize, 1);
    for (int item : deniedInGroup2) bytes[static_cast<std::size_t>(2 * CPermissionTable::kItems + item)] = 0;
    rights.Load(bytes.data());
    // Registers the table each time; reloading it later changes what the dialog will read.
    SetCallPermissions(&rights);
  }

  // Runs the dialog on the job with the script; the probe sees it set up.
  int Run(const std::string& steps, int calibration = 1, std::function<void(Dlg&)> probe = {}) {
    // Each Run records a fresh script that begins when dialog 7042 is shown. recorded_ then points
    // at it, so Boxes reports only the latest run.
    recorded_ = &RecordedScript("when dialog 7042 is shown\n" + steps);
    // The dialog gets the id texts "0001", "North", "002" and "Inlet", the calibration flag and
    // the fixture's session.
    ProbedDialog dlg(nullptr, nullptr, &job, "0001", "North", "002", "Inlet", calibration, &session);
    dlg.onInit = std::move(probe);
    const int code = dlg.DoModal();
    EXPECT_TRUE(script_->Finished()) << "steps left in the script";
    return code;
  }

  // Creates empty zonedb and loggerdb stores in the temp folder and writes one location record
  // under key. The record has the name "Tower", the given type and kind, baud index 4 and the data
  // number "0555123".
  void StoreLocation(const char* key, int type, int kind) {
    StoreEnvironment env;
    env.dataFolder = folder_.path();
    SetStoreEnvironment(env);
    for (const char* table : {"zonedb", "loggerdb"}) {
      CRecordStore store;
      store.Open(folder_.path(), table, false, false);
      // Each store must be created without error, or the location write below would have nowhere
      // to go.
      ASSERT_EQ(store.Create(4, 3), 0);
    }
    CLocationTable lt;
    lt.Open(folder_.path(), false);
    LocationRecord r;
    InitLocationRecord(r);
    LocationView v(r);
    v.SetKey(key);
    v.SetName("Tower");
    v.SetLoggerType(static_cast<std::uint8_t>(type));
    v.SetConnectionKind(static_cast<std::uint8_t>(kind));
    v.SetBaudIndex(4);
    v.SetDataNumber("0555123");
    ASSERT_EQ(lt.Write(r, key, "Tower", 1), 0);
    lt.Close();
  }

  const std::vector<ui::MessageBoxRequest>& Boxes() const { return recorded_->boxes; }

  ui_test::RecordingScript* recorded_ = nullptr;
  CPermissionTable rights;
  ConnectionJob job{};
  CLoggerSession session;
};

// --- the pages' rules -------------------------------------------------------------

struct RuleCase {
  const char* name;
  int type;
  int kind;
  std::vector<int> denied;  // rights of group 2
  int calibration;
  std::uint32_t incoming;  // the job's action code
  PageState actions;
  PageState operations;
  PageState signal;
};

class PageRules : public DownloadOptionsTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(PageRules, CheckedAndEnabledRadios) {
  const RuleCase& c = GetParam();
  // Allow registers the table, and the next lines reload it with this case's denied rights of
  // group 2.
  Allow(std::initializer_list<int>());
  std::vector<std::uint8_t> bytes(CPermissionTable::kSize, 1);
  for (int item : c.denied) bytes[static_cast<std::size_t>(2 * CPermissionTable::kItems + item)] = 0;
  rights.Load(bytes.data());
  job = Job(c.kind, 0, c.type);
  job.actionCode = c.incoming;
  PageState actions, operations, signal;
  // Button 2 cancels at once; the page states are taken by the probe during set-up.
  EXPECT_EQ(Run("press 2", c.calibration,
                [&](Dlg& d) {
                  actions = StateOf(d.actionsPage(), kActionIds);
                  operations = StateOf(d.operationsPage(), kOperationIds);
                  signal = StateOf(d.signalPage(), kSignalIds);
                }),
            ui::IDCANCEL);
  EXPECT_EQ(actions, c.actions) << "actions page";
  EXPECT_EQ(operations, c.operations) << "operations page";
  EXPECT_EQ(signal, c.signal) << "signal page";
}

const PageState kNone{};
INSTANTIATE_TEST_SUITE_P(
    DownloadOptions, PageRules,
    ::testing::Values(
        // The documented cases first.
        RuleCase{"Type55_OnlyAllData", 55, 1, {}, 1, 3, {7149, {7149}}, {7159, {}}, {7157, {}}},
        RuleCase{"Type63_Kind3_NoAllDataNoMemory", 63, 3, {}, 1, 0, {7148, {7147, 7148, 7150}},
                 {7158, {7158, 7160, 7161}}, {7157, {7157, 7277, 7278, 7280}}},
        RuleCase{"Type63_Kind0_AllFive", 63, 0, {}, 1, 0, {7148, {7147, 7148, 7149, 7150, 7151}},
                 {7158, {7158, 7160, 7161}}, {7157, {7157, 7277, 7278, 7280}}},
        RuleCase{"Right2Denied_Type12Code2_StaysCheckedButDisabled", 12, 1, {2}, 1, 2, {7150, {7147}},
                 {7159, {7159, 7158, 7160, 7161, 7285, 7343}}, {7157, {7157, 7277, 7278, 7280}}},
        RuleCase{"NoCalibration_Type12_InstantAndGprsOnly", 12, 1, {}, 0, 0,
                 {7148, {7147, 7148, 7149, 7150, 7151}}, {7159, {7159, 7343}}, {7157, {7157, 7277, 7278, 7280}}},
        RuleCase{"Type14_SignalOnlyMonitor", 14, 1, {}, 1, 0, {7148, {7147, 7148, 7149, 7150, 7151}},
                 {7159, {7159, 7158, 7160, 7161, 7285, 7343}}, {7157, {7157}}},
        RuleCase{"Type14_Right5Denied_NoSignalRadio", 14, 1, {5}, 1, 0, {7148, {7147, 7148, 7149, 7150, 7151}},
                 {7159, {7159, 7158, 7160, 7161, 7285, 7343}}, {7157, {}}},
        RuleCase{"Type1_Code7_OperationsAllDisabled", 1, 1, {}, 1, 7, {7149, {7147, 7148, 7149, 7150, 7151}},
                 {7159, {}}, {7157, {}}},
        // Further rows of the tables.
        RuleCase{"Type73_Code4_BecomesAllData", 73, 1, {}, 1, 4, {7149, {7148, 7149}}, {7159, {7159, 7158, 7160}},
                 {7157, {}}},
        RuleCase{"Type79_NoAllData_FallsToParameters", 79, 1, {}, 1, 1, {7148, {7147, 7148}}, {7159, {}},
                 {7157, {}}},
        RuleCase{"Type71_InstantAndZero", 71, 1, {}, 1, 9, {7149, {7147, 7148, 7149}}, {7159, {7159, 7160}},
                 {7157, {}}},
        RuleCase{"Rights6To9Denied_Type12_GprsOnly", 12, 1, {6, 7, 8, 9}, 1, 13,
                 {7149, {7147, 7148, 7149, 7150, 7151}}, {7343, {7343}}, {7157, {7157, 7277, 7278, 7280}}},
        RuleCase{"SignalCodeKept_Type12Code11", 12, 1, {}, 1, 11, {7149, {7147, 7148, 7149, 7150, 7151}},
                 {7159, {7159, 7158, 7160, 7161, 7285, 7343}}, {7278, {7157, 7277, 7278, 7280}}}),
    [](const ::testing::TestParamInfo<RuleCase>& p) { return std::string(p.param.name); });

// Pins single rows of the code tables. Type 200 gets all five action bits (0x1F) but no operation
// codes.
TEST_F(DownloadOptionsTest, TablesOfCodes_PinnedRows) {
  EXPECT_EQ(CDownloadActionsPage::AllowedCodes(63, 3), ActionBit(0) | ActionBit(2) | ActionBit(4));
  EXPECT_EQ(CDownloadActionsPage::AllowedCodes(165, 0), ActionBit(1));
  EXPECT_EQ(CDownloadActionsPage::AllowedCodes(200, 0), 0x1Fu);
  EXPECT_TRUE(CDownloadActionsPage::UsesDaysEdit(72));
  EXPECT_FALSE(CDownloadActionsPage::UsesDaysEdit(73));
  EXPECT_EQ(CDownloadOperationsPage::AllowedCodes(200), 0u);
  EXPECT_EQ(CDownloadSignalDialog::AllowedCodes(82), ActionBit(5) | ActionBit(10) | ActionBit(11) | ActionBit(12));
  // The dialog's own channel counts differ from the job's for 4, 5, 6, 53, 14 and 15.
  struct Count {
    int type;
    int channels;
  };
  // The count the dialog itself gives each type when it is chosen.
  for (const Count& c : {Count{3, 7}, Count{50, 7}, Count{61, 16}, Count{83, 4}, Count{71, 1}, Count{14, 2},
                         Count{4, 2}, Count{53, 2}, Count{1, 2}})
    EXPECT_EQ(Dlg::ChosenTypeChannelCount(c.type), c.channels) << c.type;
}

TEST_F(DownloadOptionsTest, Right4Denied_NoOperationsPage_SignalTabKeepsItsData) {
  Allow({4});
  std::vector<std::intptr_t> data;
  std::vector<std::string> texts;
  EXPECT_EQ(Run("press 2", 1,
                [&](Dlg& d) {
                  EXPECT_EQ(d.operationsPage(), nullptr);
                  // Without the operations tab, the tabs carry data 0 and 2, so the signal tab
                  // keeps its data value instead of moving to 1.
                  for (const auto& item : d.Item<ui::TabControl>(Dlg::kTab)->Items()) {
                    data.push_back(item.data);
                    texts.push_back(item.text);
                  }
                }),
            ui::IDCANCEL);
  EXPECT_EQ(data, (std::vector<std::intptr_t>{0, 2}));
  EXPECT_EQ(texts, (std::vector<std::string>{"t1168", "t1353"}));
}

// --- OK and the port question -------------------------------------------------------

struct PortCase {
  const char* answer;
  int endCode;
  bool jobWritten;
  bool settingsSaved;
};

TEST_F(DownloadOptionsTest, PortQuestion_CancelStays_NoWritesJob_YesAlsoSavesThePort) {
  const PortCase cases[] = {{"cancel", ui::IDCANCEL, false, false},
                            {"no", ui::IDOK, true, false},
                            {"yes", ui::IDOK, true, true}};
  // The third port's modem record: first byte 1 and the text "&F&D2". The test expects these to
  // reach the job as pulse dialling and init text when the port is chosen.
  std::uint8_t* modem = settings.Bytes() + settings_pos::kPortModem + 2 * settings_pos::kPortModemSize;
  modem[0] = 1;
  std::memcpy(modem + 1, "&F&D2", 6);
  for (const PortCase& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::string cfg = platform::files::JoinPath(folder_.path(), "fennic.cfg");
    // The file is deleted first, so Exists shows whether this case saved the settings.
    platform::files::DeleteFile(cfg);
    std::uint8_t* block = settings.Bytes();
    // With the remembered port cleared, choosing the port with data 2 is a change, and OK asks the
    // question.
    block[settings_pos::kLastPortOther] = 0;
    job = Job(1, 0, 12);
    job.actionCode = 0;
    const ConnectionJob before = job;
    std::string steps = "select combo 7141 by data 2\npress 1\nanswer message box containing \"t1309 \" with " +
                        std::string(c.answer) + "\n";
    // Cancel on the question keeps the dialog open, so the script closes it with button 2.
    if (c.endCode == ui::IDCANCEL) steps += "press 2\n";
    EXPECT_EQ(Run(steps), c.endCode);
    if (c.jobWritten) {
      EXPECT_EQ(job.portIndex, 2u);
      EXPECT_EQ(job.pulseDialling, 1);
      EXPECT_STREQ(job.modemInitText, "&F&D2");
    } else {
      // Byte-for-byte compare: nothing in the job changed.
      EXPECT_EQ(std::memcmp(&job, &before, sizeof job), 0);
    }
    // Only "yes" stores the port (2) in kLastPortOther and writes fennic.cfg.
    EXPECT_EQ(block[settings_pos::kLastPortOther], c.settingsSaved ? 2 : 0);
    EXPECT_EQ(platform::files::Exists(cfg), c.settingsSaved);
  }
  ASSERT_FALSE(Boxes().empty());
}

TEST_F(DownloadOptionsTest, PortQuestion_NamesMethodAndPort) {
  settings.Bytes()[settings_pos::kLastPortOther] = 0;
  EXPECT_EQ(Run("select combo 7141 by data 2\npress 1\nanswer message box with no\n"), ui::IDOK);
  ASSERT_EQ(Boxes().size(), 1u);
  const auto& box = Boxes()[0];
  EXPECT_EQ(box.caption, "t1308");
  // The text is t1309 with the method's word text, a blank line, then t1310 with the port name.
  EXPECT_EQ(box.text, "t1309 t" + std::to_string(ConnectionMethodRow(0).wordText) + "\n\nt1310 COM3");
  EXPECT_EQ(box.type & ui::MB_ICONMASK, ui::MB_ICONQUESTION);
  EXPECT_EQ(box.type & ui::MB_TYPEMASK, ui::MB_YESNOCANCEL);
}

TEST_F(DownloadOptionsTest, Ok_WritesTheActionAndItsFieldsOfTheShownPage) {
  job.hoursIndex = 3;
  // On the actions page, radio 7151 gives code 3 and takes the memory address and length from
  // edits 7155 and 7156.
  EXPECT_EQ(Run("check 7151\nset edit 7155 to \"4096\"\nset edit 7156 to \"512\"\npress 1\n"), ui::IDOK);
  EXPECT_EQ(job.actionCode, 3u);
  EXPECT_EQ(job.memoryAddress, 4096u);
  EXPECT_EQ(job.memoryLength, 512u);
  EXPECT_EQ(job.kind4Flag, 0);
  // The operations tab gives its code instead.
  EXPECT_EQ(Run("select tab 7163 by data 1\ncheck 7161\npress 1\n"), ui::IDOK);
  EXPECT_EQ(job.actionCode, 9u);
}

TEST_F(DownloadOptionsTest, OkOnAPageWithNoEnabledRadio_StaysOpen_JobCopiedButNotTheCode) {
  // With right 5 denied for type 14, the signal page has no enabled radio (compare
  // Type14_Right5Denied_NoSignalRadio), so OK on that tab cannot give a code.
  Allow({5});
  job = Job(1, 0, 14);
  job.actionCode = 1;
  settings.Bytes()[settings_pos::kLastPortOther] = 0;
  // OK is pressed on the signal tab and the port question is answered "no". The dialog stays open,
  // so the script goes back to tab 0 and cancels.
  EXPECT_EQ(Run("select tab 7163 by data 2\nselect combo 7141 by data 2\npress 1\n"
                "answer message box with no\nselect tab 7163 by data 0\npress 2\n"),
            ui::IDCANCEL);
  EXPECT_EQ(job.portIndex, 2u) << "the whole job was copied back";
  EXPECT_EQ(job.actionCode, 1u) << "but not the action code";
}

TEST_F(DownloadOptionsTest, HoursAndDays_ListIndexAndDaysTimes24_OverflowRefused) {
  job = Job(1, 0, 1);
  job.actionCode = 2;
  job.hoursIndex = 3;
  std::vector<std::string> items;
  int selected = -1;
  EXPECT_EQ(Run("select combo 7154 by text \"6\"\npress 1\n", 1,
                [&](Dlg& d) {
                  const auto* hours = d.actionsPage()->Item<ui::ComboBox>(CDownloadActionsPage::kHoursList);
                  for (const auto& i : hours->Items()) items.push_back(i.text);
                  selected = hours->GetCurSel();
                }),
            ui::IDOK);
  // Type 1 with code 2 shows the hours list: 6 and then steps of 12 up to 108. The job's
  // hoursIndex 3 preselects "36".
  EXPECT_EQ(items, (std::vector<std::string>{"6", "12", "24", "36", "48", "60", "72", "84", "96", "108"}));
  EXPECT_EQ(selected, 3);
  // The job stores the list index of the chosen entry ("6" is index 0), not the hours.
  EXPECT_EQ(job.hoursIndex, 0);

  job = Job(1, 0, 12);
  job.actionCode = 2;
  job.hourCount = 48;
  // Type 12 uses the days edit instead. 3 days is stored as 3 × 24 = 72 hours.
  EXPECT_EQ(Run("set edit 7253 to \"3\"\npress 1\n"), ui::IDOK);
  EXPECT_EQ(job.hourCount, 72u);
  // 178956971 × 24 = 4294967304, which exceeds 4294967295, so the value is refused and the job
  // keeps 72. 178956970 × 24 = 4294967280 still fits.
  EXPECT_EQ(Run("set edit 7253 to \"178956971\"\npress 1\n"), ui::IDOK);
  EXPECT_EQ(job.hourCount, 72u) << "days whose hours overflow 32 bits are refused";
  EXPECT_EQ(Run("set edit 7253 to \"178956970\"\npress 1\n"), ui::IDOK);
  EXPECT_EQ(job.hourCount, 4294967280u);
}

TEST_F(DownloadOptionsTest, NumberEdit_CheckedAndStrippedOfBlanks) {
  job = Job(0, 0, 12);
  job.actionCode = 0;
  // The remembered kind 0 port is set to the job's port 2; the run shows only the number error
  // box.
  settings.Bytes()[settings_pos::kLastPortKind0] = 2;
  text::CopyText(job.number, "0111");
  // Leaving the edit with "01 2x" shows t578 with the blanks already stripped ("012x"). " 0 12 3"
  // is then accepted and stored as "0123".
  EXPECT_EQ(Run("set edit 7133 to \"01 2x\"\npress tab\nanswer message box containing \"t578 012x\" with ok\n"
                "set edit 7133 to \" 0 12 3\"\npress 1\n"),
            ui::IDOK);
  EXPECT_STREQ(job.number, "0123");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Error");
}

// --- locations and types --------------------------------------------------------------

TEST_F(DownloadOptionsTest, TypeChosen_DialogsChannelCount_PickedLocation_TheTypeRows) {
  StoreLocation("0001002", 14, 1);
  // Choosing type 14 in combo 7137 gives channel count 2, the dialog's own count for that type.
  EXPECT_EQ(Run("select combo 7137 by data 14\npress 1\n"), ui::IDOK);
  EXPECT_EQ(job.loggerType, 14);
  EXPECT_EQ(job.channelCount, 2);

  job = Job(1, 0, 12);
  job.actionCode = 0;
  std::string shownKey, shownText;
  // The location picker (button 7138, dialog 9601) gets ids that join into the stored key
  // "0001002". The job then takes the stored type, number and a channel count of 4, and the
  // session takes the type and ids.
  EXPECT_EQ(Run("press 7138\nwhen dialog 9601 is shown\nset edit 101 to \"0001\"\nset edit 102 to \"North\"\n"
                "set edit 103 to \"002\"\nset edit 104 to \"Tower\"\npress 1\nwhen dialog 7042 is shown\npress 1\n"),
            ui::IDOK);
  EXPECT_EQ(job.loggerType, 14);
  EXPECT_EQ(job.channelCount, 4);
  EXPECT_STREQ(job.number, "0555123");
  EXPECT_EQ(session.GetTypeCode(), 14);
  EXPECT_STREQ(session.GetIdString(0), "0001");
  EXPECT_STREQ(session.GetIdString(2), "002");
}

TEST_F(DownloadOptionsTest, PickedLocationNotStored_TextsChange_JobConnectionDoesNot) {
  StoreLocation("0001002", 14, 1);
  std::string shown;
  // These ids join into a key that is not stored. The session gets the new texts, but the job
  // keeps its type 12 and number "0123".
  EXPECT_EQ(Run("press 7138\nwhen dialog 9601 is shown\nset edit 101 to \"0009\"\nset edit 103 to \"009\"\n"
                "set edit 104 to \"Nowhere\"\npress 1\nwhen dialog 7042 is shown\npress 1\n"),
            ui::IDOK);
  EXPECT_EQ(job.loggerType, 12);
  EXPECT_STREQ(job.number, "0123");
  EXPECT_STREQ(session.GetIdString(0), "0009");
  EXPECT_STREQ(session.GetIdString(3), "Nowhere");
}

TEST_F(DownloadOptionsTest, IdsNotFreeForm_OneLocationRow_PowerWindowsByTheJoinedId) {
  // With this flag set, the location button is hidden. The zone key shows the joined id "0001002",
  // and the power windows are shown.
  settings.Bytes()[settings_pos::kFreeFormId] = 1;
  job = Job(1, 0, 12);
  bool locationButtonShown = true;
  std::string zoneKey, zoneText;
  bool powerShown = false;
  // Button 7254 opens dialog 9602, which is closed with OK; the options dialog is then cancelled.
  EXPECT_EQ(Run("press 7254\nwhen dialog 9602 is shown\npress 1\nwhen dialog 7042 is shown\npress 2\n", 1,
                [&](Dlg& d) {
                  locationButtonShown = d.GetDlgItem(Dlg::kLocationButton)->HasStyle(ui::style::kVisible);
                  zoneKey = d.GetDlgItemText(Dlg::kZoneKey);
                  zoneText = d.GetDlgItemText(Dlg::kZoneText);
                  powerShown = d.GetDlgItem(Dlg::kPowerWindows)->HasStyle(ui::style::kVisible);
                }),
            ui::IDCANCEL);
  EXPECT_FALSE(locationButtonShown);
  EXPECT_EQ(zoneKey, "0001002");
  EXPECT_EQ(zoneText, "Inlet");
  EXPECT_TRUE(powerShown);
}

}  // namespace
