// The upload dialog of the four-channel loggers: its rows by connection
// kind, type and comms capability, and the choice the checked rows give.
#include "transfer/type12_upload_dlg.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "params/model/block426_ext_view.h"
#include "params/sheet_test_support.h"
#include "platform/text.h"
#include "platform/ui/list_view.h"
#include "support/test_names.h"

namespace {

// Number-to-text pairs the fixture loads into words_; each expected row string in kRowCases is the
// text of one of these numbers, so a row shown for text 1302 compares as "Comms" and one for 895
// as "Call-out 60".
constexpr std::pair<int, const char*> kWords[] = {
    {797, "Upload"},         {884, "Recording"},   {891, "Recording (SMS)"}, {892, "Second recording"},
    {894, "Identity"},       {890, "Channels"},    {1225, "Clock"},          {1024, "Clock (SMS)"},
    {1107, "Meters"},        {1224, "SIM"},        {889, "Restart"},         {893, "Restart second"},
    {1301, "Call-out"},      {1302, "Comms"},      {1318, "Call-out 65"},    {895, "Call-out 60"},
    {1096, "Choose something to upload."},        {490, "No offset"},       {491, "+%d hour"},
    {492, "-%d hour"},       {493, "+%d hours"},   {494, "-%d hours"},       {578, "Bad number: %s"},
};

// The choice's fields in order: flags 0-10, then production.
std::vector<int> Fields(const UploadChoice12& c) {
  // The order matches the indexes Flags takes, so Flags({5, 10}) expects firstRecordingFlag and
  // meterFlag set, and index 11 stands for productionFlag.
  return {c.identityFlag,       c.firstCommandFlag, c.secondCommandFlag, c.channelModeFlag,
          c.channelFlag,        c.firstRecordingFlag, c.secondRecordingFlag, c.clockFlag,
          c.callOutFlag,        c.simFlag,          c.meterFlag,         c.productionFlag};
}

// The choice with the named flags set (index 11: production).
std::vector<int> Flags(std::initializer_list<int> set) {
  // Twelve zeros, one per field Fields returns; each index in set must be 0-11, and a repeated
  // index just sets the same 1 again.
  std::vector<int> out(12, 0);
  for (int f : set) out[static_cast<std::size_t>(f)] = 1;
  return out;
}

// One dialog run: kind, type and capability set the job and the block, the checked rows are ticked
// through their item data, and rows, data and choice are what the dialog must show and return.
struct RowCase {
  const char* name;
  int kind;
  int type;
  int capability;  // 0 or 1 in these cases
  int secondRecording;
  std::vector<std::string> rows;
  // Because the data is the row's index plus one whether or not the row is shown, a missing row
  // leaves a gap: without the second recording the data runs 1, 3, 4, and the checked index 2
  // ticks data 3, the identity row.
  std::vector<std::intptr_t> data;  // row index + 1
  std::vector<int> checked;         // row indexes ticked
  std::string sim;                  // typed SIM voice number
  std::vector<int> choice;
};

// Example: Type14HasNoChannelsNorSecondRestart checks indexes 1 and 7, which the test ticks as
// data 2 and 8, the second recording and restart rows, giving flags 6 and 1.
const RowCase kRowCases[] = {
    // Kind 3, every row: flags 5, 7, 8, 9 and 10; 0-4 and 6 stay clear.
    {"SmsEveryRowGivesFlags5To10", 3, 12, 0, 1, {"Recording (SMS)", "Call-out", "Clock (SMS)", "Meters", "SIM"},
     {1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}, "0555123456", Flags({5, 7, 8, 9, 10})},
    {"SmsCallOutRowIsCommsWithCapability", 3, 13, 1, 0,
     {"Recording (SMS)", "Comms", "Clock (SMS)", "Meters", "SIM"}, {1, 2, 3, 4, 5}, {1}, "", Flags({8})},
    {"SmsType68RecordingAndMeters", 3, 68, 0, 1, {"Recording (SMS)", "Call-out", "Clock (SMS)", "Meters", "SIM"},
     {1, 2, 3, 4, 5}, {0, 3}, "", Flags({5, 10})},
    // Other kinds: identity gives the meter readings too.
    {"Type12EveryRow", 1, 12, 0, 1,
     {"Recording", "Second recording", "Identity", "Channels", "Clock", "Comms", "SIM", "Restart",
      "Restart second"},
     {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, "0555123456",
     Flags({0, 1, 2, 4, 5, 6, 7, 8, 9, 10})},
    {"NoSecondRecordingRowKeepsItsIndex", 2, 13, 0, 0,
     {"Recording", "Identity", "Channels", "Clock", "Comms", "SIM", "Restart", "Restart second"},
     {1, 3, 4, 5, 6, 7, 8, 9}, {2}, "", Flags({0, 10})},
    {"Type14HasNoChannelsNorSecondRestart", 1, 14, 0, 1,
     {"Recording", "Second recording", "Identity", "Clock", "Comms", "SIM", "Restart"}, {1, 2, 3, 5, 6, 7, 8},
     {1, 7}, "", Flags({1, 6})},
    {"Type56HasNoCallOutNorSim", 1, 56, 0, 1,
     {"Recording", "Second recording", "Identity", "Channels", "Clock", "Restart", "Restart second"},
     {1, 2, 3, 4, 5, 8, 9}, {3, 4, 8}, "", Flags({2, 4, 7})},
    {"Type60CallOutText895NoSim", 1, 60, 0, 0,
     {"Recording", "Identity", "Channels", "Clock", "Call-out 60", "Restart", "Restart second"},
     {1, 3, 4, 5, 6, 8, 9}, {5}, "", Flags({8})},
    {"Type65CallOutText1318", 1, 65, 0, 0,
     {"Recording", "Identity", "Channels", "Clock", "Call-out 65", "SIM", "Restart", "Restart second"},
     {1, 3, 4, 5, 6, 7, 8, 9}, {0, 5}, "", Flags({5, 8})},
    {"Type68CallOutText1301", 1, 68, 0, 0,
     {"Recording", "Identity", "Channels", "Clock", "Call-out", "SIM", "Restart", "Restart second"},
     {1, 3, 4, 5, 6, 7, 8, 9}, {5}, "", Flags({8})},
    {"Type65WithCapabilityShowsComms", 1, 65, 1, 0,
     {"Recording", "Identity", "Channels", "Clock", "Comms", "SIM", "Restart", "Restart second"},
     {1, 3, 4, 5, 6, 7, 8, 9}, {5, 6}, "0777", Flags({8, 9})},
};

// Each test starts from the loaded words, a zeroed job whose number is "0123", an all-zero block
// and the settings zone set to kZone; the test then writes the logger type and connection kind.
class Type12UploadDialog : public sheet_test::SheetTest, public ::testing::WithParamInterface<RowCase> {
 protected:
  Type12UploadDialog() {
    for (const auto& [number, text] : kWords) words_.Set(number, text);
    // Zeroing first means loggerType and connectionKind are 0 until a test sets them, and the
    // number copy below writes into a known buffer.
    std::memset(&job_, 0, sizeof job_);
    text::CopyText(job_.number, sizeof job_.number, "0123");
    block_.fill(0);
    // The logger's zone is the PC's, so OK asks nothing.
    settings_.Bytes()[settings_pos::kTimeOption] = kZone;
  }

  // The same value is passed as the dialog's zone argument, so GetTimeZoneCode is expected to
  // return it unchanged.
  static constexpr std::uint8_t kZone = 120;

  ConnectionJob job_;
  // Passed by pointer as the dialog's block; the tests only ever set the comms bits byte,
  // everything else stays zero.
  std::array<std::uint8_t, 7926> block_{};
};

// Reads list 7014 just after the base OnInitDialog has filled it, keeping each row's first-column
// text and its item data for the test to compare.
class Probed : public CType12UploadDlg {
 public:
  using CType12UploadDlg::CType12UploadDlg;
  std::vector<std::string> rows;
  std::vector<std::intptr_t> data;
  bool OnInitDialog() override {
    const bool r = CType12UploadDlg::OnInitDialog();
    auto* list = Item<ui::ListView>(7014);
    for (int i = 0; i < list->GetItemCount(); ++i) {
      rows.push_back(list->GetItemText(i, 0));
      data.push_back(list->GetItemData(i));
    }
    return r;
  }
};

TEST_P(Type12UploadDialog, ListsTheRowsOfKindAndTypeAndGivesTheChoice) {
  const RowCase& c = GetParam();
  job_.loggerType = static_cast<std::uint8_t>(c.type);
  job_.connectionKind = static_cast<std::uint8_t>(c.kind);
  // Setting 0x02 is what makes a capability-1 case; otherwise the comms bits stay 0 from the fill.
  if (c.capability) block_[block426ext::kCommsBits] = 0x02;
  // The script ticks each checked row by its data (index + 1), types the SIM number into edit 7017
  // only when one is given, then presses 1, which must end the dialog with IDOK.
  std::string steps = "when dialog 7037 is shown\n";
  for (int row : c.checked) steps += "check list item 7014 by data " + std::to_string(row + 1) + "\n";
  if (!c.sim.empty()) steps += "set edit 7017 to \"" + c.sim + "\"\n";
  Play(steps + "press 1\n");
  Probed dlg(c.type, &job_, c.secondRecording, kZone, "0001", "North", "002", "Inlet", block_.data());
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_EQ(dlg.rows, c.rows);
  EXPECT_EQ(dlg.data, c.data);
  UploadChoice12 choice;
  // Filling with 0x5A makes any field GetChoice leaves unwritten show up as a mismatch instead of
  // passing as a zero.
  std::memset(&choice, 0x5A, sizeof choice);
  dlg.GetChoice(choice);
  EXPECT_EQ(Fields(choice), c.choice);
  // A case with no typed number expects an empty string back.
  EXPECT_EQ(dlg.GetSimVoiceNumber(), c.sim);
  EXPECT_EQ(dlg.GetTimeZoneCode(), kZone);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type12UploadDialog, ::testing::ValuesIn(kRowCases), test_names::ByName{});

// The zone list's choice when the dialog opens.
class ZoneProbe : public CType12UploadDlg {
 public:
  using CType12UploadDlg::CType12UploadDlg;
  // Stays -1 when no selection was read.
  std::intptr_t shownZone = -1;
  bool OnInitDialog() override {
    const bool r = CType12UploadDlg::OnInitDialog();
    auto* zones = Item<ui::ComboBox>(7148);
    // Reads only when the combo exists and has a selection; GetCurSel below 0 means none.
    if (zones && zones->GetCurSel() >= 0) shownZone = zones->GetItemData(zones->GetCurSel());
    return r;
  }
};

// A fresh settings file holds code 0, so the sheet offers UTC (128): the
// list shows it, and OK compares it with UTC too, so nothing is asked.
TEST_F(Type12UploadDialog, FreshSettings_UtcShownAndKeptWithoutAQuestion) {
  // Overrides the fixture's kZone with code 0 before each dialog is built.
  settings_.Bytes()[settings_pos::kTimeOption] = 0;
  for (const int type : {12, 14}) {
    SCOPED_TRACE(type);
    job_.loggerType = static_cast<std::uint8_t>(type);
    job_.connectionKind = 1;
    // The recording driver keeps each message box shown; an empty boxes list means OK raised no
    // question.
    page_test::RecordingDriver& user =
        Play("when dialog 7037 is shown\ncheck list item 7014 by data 1\npress 1\n");
    ZoneProbe dlg(type, &job_, 0, 128, "0001", "North", "002", "Inlet", block_.data());
    ASSERT_EQ(dlg.DoModal(), ui::IDOK);
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_EQ(dlg.shownZone, 128);
    EXPECT_EQ(dlg.GetTimeZoneCode(), 128);
  }
}

// The call-out row's text by type and capability.
TEST(Type12UploadRows, CallOutRowTextByTypeAndCapability) {
  // text is the row's text number for that type and capability; -1 means the type has no call-out
  // row at all.
  struct Case {
    int type;
    int capability;
    int text;
  };
  // Capability changes the text only for types 60 and 65, both turning to 1302; types 56 and 81
  // stay at -1 even with a capability.
  for (const Case c : {Case{12, 0, 1302}, Case{13, 0, 1302}, Case{14, 0, 1302}, Case{15, 0, 1302},
                       Case{63, 0, 1301}, Case{67, 0, 1301}, Case{68, 0, 1301}, Case{69, 0, 1301},
                       Case{72, 0, 1301}, Case{65, 0, 1318}, Case{60, 0, 895}, Case{60, 3, 1302},
                       Case{65, 5, 1302}, Case{56, 0, -1}, Case{56, 2, -1}, Case{81, 1, -1}}) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(CType12UploadDlg::CallOutRowText(c.type, c.capability), c.text);
  }
}

// The text-message rows of types the connection kind list may not offer it
// for: no call-out row outside the framed set, no SIM row outside its set.
TEST(Type12UploadRows, SmsRowsOfTypes56And60) {
  const auto texts = [](int type) {
    std::vector<int> out;
    // Kind 3 lists the text-message rows; an absent row keeps its slot with text -1, so positions
    // stay fixed across types.
    for (const UploadRow& r : CType12UploadDlg::Rows(3, type, 1, 0)) out.push_back(r.text);
    return out;
  };
  EXPECT_EQ(texts(56), (std::vector<int>{891, -1, 1024, 1107, -1}));
  EXPECT_EQ(texts(60), (std::vector<int>{891, 1301, 1024, 1107, -1}));
  // The SIM row sits at index 4 for kind 3 and at index 6 for kind 1, and the clock row at index 4
  // for kind 1.
  EXPECT_EQ(CType12UploadDlg::Rows(3, 12, 1, 0)[4].simRow, 1);
  EXPECT_EQ(CType12UploadDlg::Rows(1, 12, 1, 0)[6].simRow, 1);
  EXPECT_EQ(CType12UploadDlg::Rows(1, 12, 1, 0)[4].timeRow, 1);
}

// A selection naming rows a type does not have gives no flag for them.
TEST(Type12UploadRows, AbsentCallOutAndSimRowsSetNothing) {
  // A hundred ones: every row position counts as selected.
  std::array<std::int32_t, 100> all{};
  all.fill(1);
  // Type 56 has neither a call-out nor a SIM row, so both flags stay 0 despite the full selection.
  const UploadChoice12 c56 = CType12UploadDlg::ChoiceOf(1, 56, all, 0);
  EXPECT_EQ(c56.callOutFlag, 0);
  EXPECT_EQ(c56.simFlag, 0);
  // With the last argument 1, productionFlag is set; type 60 has a call-out row but no SIM row,
  // and channelModeFlag stays 0 even with every row selected.
  const UploadChoice12 c60 = CType12UploadDlg::ChoiceOf(1, 60, all, 1);
  EXPECT_EQ(c60.callOutFlag, 1);
  EXPECT_EQ(c60.simFlag, 0);
  EXPECT_EQ(c60.productionFlag, 1);
  EXPECT_EQ(c60.channelModeFlag, 0);
}

}  // namespace
