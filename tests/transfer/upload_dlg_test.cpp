/*
 * Tests the upload option dialogs, driven by scripts passed to Play: "press 1" is OK and "press 2"
 * is Cancel, with list and combo items picked by their data. For families 1, 3 and 57 it checks
 * the rows of list 7014, their item data and the choice ticked rows produce. It also covers a
 * locked row and a list with no rows, and shows that the job's number and port change only on OK.
 * Further tests cover which controls each connection kind enables, the time offset combo, and
 * CommandFolderText. Probed captures the list inside OnInitDialog, while the dialog is still open.
 */
#include "transfer/upload_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "params/sheet_test_support.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_view.h"
#include "support/test_names.h"
#include "transfer/command_folder.h"
#include "transfer/command_word_upload_dlg.h"

namespace {

// These texts load into words_, so dialogs and message boxes show real strings. The %s and %d
// forms are formats: typing "12ab" yields "Bad number: 12ab".
constexpr std::pair<int, const char*> kWords[] = {
    {797, "Upload"},       {826, "Parameters"},  {1225, "Clock"},        {828, "Start"},
    {895, "Dial-out"},     {1096, "Choose something to upload."},      {490, "No offset"},
    {491, "+%d hour"},     {492, "-%d hour"},    {493, "+%d hours"},     {494, "-%d hours"},
    {578, "Bad number: %s"}, {1308, "Port"},     {1309, "Use %s"},       {1310, "on %s?"},
};

class UploadDialog : public sheet_test::SheetTest {
 protected:
  // The job starts zeroed, kind 1, logger type 1, with number "0123". That number is what the
  // cancel and invalid-number cases expect to survive.
  UploadDialog() {
    for (const auto& [number, text] : kWords) words_.Set(number, text);
    std::memset(&job_, 0, sizeof job_);
    job_.connectionKind = 1;
    job_.loggerType = 1;
    text::CopyText(job_.number, sizeof job_.number, "0123");
  }

  // Reads column 0 of each item in list 7014 and, when asked, its item data in the same order.
  static std::vector<std::string> Rows(ui::Dialog& dlg, std::vector<std::intptr_t>* data = nullptr) {
    std::vector<std::string> rows;
    auto* list = dlg.Item<ui::ListView>(7014);
    for (int i = 0; i < list->GetItemCount(); ++i) {
      rows.push_back(list->GetItemText(i, 0));
      if (data) data->push_back(list->GetItemData(i));
    }
    return rows;
  }
  // Every message box shown so far, oldest first.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : user_->boxes) texts.push_back(box.text);
    return texts;
  }

  ConnectionJob job_;
};

// A family dialog that shows itself to the test once it is set up.
template <class Base>
class Probed : public Base {
 public:
  using Base::Base;
  std::function<void()> seen;
  std::vector<std::string> rows;
  std::vector<std::intptr_t> data;
  // Reads the list after the base fills it, then calls seen before the script closes the dialog.
  // The base's return value passes through unchanged.
  bool OnInitDialog() override {
    const bool r = Base::OnInitDialog();
    auto* list = this->template Item<ui::ListView>(7014);
    for (int i = 0; i < list->GetItemCount(); ++i) {
      rows.push_back(list->GetItemText(i, 0));
      data.push_back(list->GetItemData(i));
    }
    if (seen) seen();
    return r;
  }
};

// --- rows and choices ---------------------------------------------------------------------

struct RowCase {
  const char* name;
  int family;  // 1: CType1UploadDlg, 3: CType3UploadDlg, 57: CType57UploadDlg
  int jobType;
  std::vector<std::string> rows;
  std::vector<std::intptr_t> data;
  std::string checks;  // steps ticking rows
  // The choice flags in the order the test reads them: six for UploadChoice1, four for
  // UploadChoice57.
  std::vector<int> choice;
};

// Ticking a row maps its data to one flag. For families 1 and 3, data 1 is the block, 2 the clock,
// 3 both dial-out flags and 4 the command; Type51 ticks 3 and 1 and gets {1, 0, 0, 1, 1, 0}. For
// family 57, data 3 is the command.
const RowCase kRowCases[] = {
    {"Type1NoDialOutRow", 1, 1, {"Parameters", "Clock", "Start"}, {1, 2, 4},
     "check list item 7014 by data 4\n", {0, 0, 1, 0, 0, 0}},
    {"Type51DialOutRow", 1, 51, {"Parameters", "Clock", "Dial-out", "Start"}, {1, 2, 3, 4},
     "check list item 7014 by data 3\ncheck list item 7014 by data 1\n", {1, 0, 0, 1, 1, 0}},
    {"Type3WithJob50", 3, 50, {"Parameters", "Clock", "Dial-out", "Start"}, {1, 2, 3, 4},
     "check list item 7014 by data 2\n", {0, 1, 0, 0, 0, 0}},
    {"Type3WithJob3", 3, 3, {"Parameters", "Clock", "Start"}, {1, 2, 4}, "check list item 7014 by data 1\n",
     {1, 0, 0, 0, 0, 0}},
    {"Type57ThreeRows", 57, 57, {"Parameters", "Clock", "Start"}, {1, 2, 3},
     "check list item 7014 by data 3\ncheck list item 7014 by data 2\n", {0, 1, 1, 0}},
};

class UploadDialogRows : public UploadDialog, public ::testing::WithParamInterface<RowCase> {};

TEST_P(UploadDialogRows, ListTheFamilysRowsUncheckedAndGiveItsChoice) {
  const RowCase& c = GetParam();
  // The job's logger type and the dialog's first argument both take jobType.
  job_.loggerType = static_cast<std::uint8_t>(c.jobType);
  Play("when dialog 7037 is shown\n" + c.checks + "press 1\n");
  std::vector<int> choice;
  std::vector<std::string> rows;
  std::vector<std::intptr_t> data;
  bool anyChecked = false;
  // Runs during OnInitDialog, before the script ticks anything, so anyChecked shows whether the
  // dialog opens with any row ticked.
  const auto look = [&](ui::Dialog& d) {
    rows = Rows(d, &data);
    auto* list = d.Item<ui::ListView>(7014);
    for (int i = 0; i < list->GetItemCount(); ++i) anyChecked = anyChecked || list->GetCheck(i);
  };
  int code = 0;
  if (c.family == 57) {
    Probed<CType57UploadDlg> dlg(c.jobType, &job_, "0001", "North", "002", "Inlet");
    dlg.seen = [&] { look(dlg); };
    code = dlg.DoModal();
    UploadChoice57 out{};
    dlg.GetChoice(out);
    choice = {out.blockFlag, out.clockFlag, out.commandFlag, out.productionFlag};
  } else {
    // A generic lambda, because the type-1 and type-3 dialogs share UploadChoice1 but are
    // different classes.
    auto run = [&](auto& dlg) {
      dlg.seen = [&] { look(dlg); };
      code = dlg.DoModal();
      UploadChoice1 out{};
      dlg.GetChoice(out);
      choice = {out.blockFlag, out.clockFlag, out.commandFlag, out.dialOutFlag, out.dialOutTimeFlag,
                out.productionFlag};
    };
    if (c.family == 1) {
      Probed<CType1UploadDlg> dlg(c.jobType, &job_, "0001", "North", "002", "Inlet");
      run(dlg);
    } else {
      Probed<CType3UploadDlg> dlg(c.jobType, &job_, "0001", "North", "002", "Inlet");
      run(dlg);
    }
  }
  EXPECT_EQ(code, ui::IDOK);
  EXPECT_EQ(rows, c.rows);
  EXPECT_EQ(data, c.data);
  EXPECT_FALSE(anyChecked);
  EXPECT_EQ(choice, c.choice);
  // A valid choice and OK must pass without any message box.
  EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UploadDialogRows, ::testing::ValuesIn(kRowCases), test_names::ByName{});

// A family with a locked row and rows that are not there.
class LockedRows : public CUploadDlg {
 public:
  LockedRows(ConnectionJob* job, bool none)
      : CUploadDlg(1, job, nullptr, nullptr, nullptr, nullptr, 0, kNoTimeZone, nullptr), none_(none) {}
  // Indexes 0 to 2 give rows, and any higher index returns 0 to end the list. Row 1 always has
  // text -1, and with none_ every row does. Row 2 is locked.
  int GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) override {
    if (index > 2) return 0;
    text = none_ || index == 1 ? -1 : 826;
    timeRow = simRow = 0;
    locked = index == 2 ? 1 : 0;
    return 1;
  }

 private:
  bool none_;
};

TEST_F(UploadDialog, ALockedRowCountsEvenWhenUnchecked) {
  LockedRows dlg(&job_, false);
  Play("when dialog 7037 is shown\npress 1\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  // Nothing is ticked, yet entry 2 is 1 because the locked row counts. Entry 1 has no text and
  // stays 0.
  EXPECT_EQ(dlg.GetSelection()[0], 0);
  EXPECT_EQ(dlg.GetSelection()[1], 0);
  EXPECT_EQ(dlg.GetSelection()[2], 1);
}

// Every row's text is -1, so OK shows the refusal box and the dialog stays open until "press 2"
// cancels it.
TEST_F(UploadDialog, NoRowsMeansOkAlwaysFails) {
  LockedRows dlg(&job_, true);
  Play("when dialog 7037 is shown\npress 1\nanswer message box with ok\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Choose something to upload."});
}

// --- the job: numbers and the copy -------------------------------------------------------

struct NumberCase {
  const char* name;
  const char* typed;
  bool ok;  // OK, else Cancel
  // The job's number expected after the dialog closes.
  const char* number;
  std::vector<std::string> boxes;
};

// Blanks are removed, and 34 digits are cut to the first 30. Cancel leaves "0123". "12ab" is
// refused with a box and not stored, even though OK is pressed.
const NumberCase kNumbers[] = {
    {"BlanksRemovedOnOk", "0555 123 456", true, "0555123456", {}},
    {"CutToThirty", "0123456789012345678901234567890123", true, "012345678901234567890123456789", {}},
    {"CancelKeepsTheCallersJob", "0777", false, "0123", {}},
    {"InvalidNotStored", "12ab", true, "0123", {"Bad number: 12ab"}},
};

class UploadDialogNumbers : public UploadDialog, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(UploadDialogNumbers, TheJobChangesOnlyByOk) {
  const NumberCase& c = GetParam();
  job_.connectionKind = 2;  // a dialled connection: the number can be typed
  CType57UploadDlg dlg(57, &job_, "0001", "North", "002", "Inlet");
  // Ticking data 1 keeps OK from being refused for an empty choice, so only the number decides the
  // outcome.
  std::string steps = "when dialog 7037 is shown\nset edit 7133 to \"" + std::string(c.typed) +
                      "\"\ncheck list item 7014 by data 1\n";
  // The refusal comes as the edit loses the focus, and the click that took
  // it is lost.
  if (!c.boxes.empty()) steps += "answer message box with ok\ncheck list item 7014 by data 1\n";
  steps += c.ok ? "press 1\n" : "press 2\n";
  Play(steps);
  dlg.DoModal();
  EXPECT_EQ(std::string(job_.number), c.number);
  EXPECT_EQ(Boxes(), c.boxes);
}

INSTANTIATE_TEST_SUITE_P(Cases, UploadDialogNumbers, ::testing::ValuesIn(kNumbers), test_names::ByName{});

// The first OK, with nothing ticked, stops at the refusal box before any port question. After a
// row is ticked, the second OK asks about the port (caption "Port"). Cancelling that box and then
// the dialog leaves portIndex at 0.
TEST_F(UploadDialog, OkOrder_NothingCheckedStopsBeforeThePortQuestion) {
  CType57UploadDlg dlg(57, &job_, "0001", "North", "002", "Inlet");
  Play("when dialog 7037 is shown\nselect combo 7141 by data 2\npress 1\nanswer message box with ok\n"
       "check list item 7014 by data 1\npress 1\nanswer message box containing \"Use\" with cancel\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], "Choose something to upload.");
  EXPECT_EQ(user_->boxes[1].caption, "Port");
  // Cancelled at the port question: the caller's job is as it was.
  EXPECT_EQ(job_.portIndex, 0u);
}

// Answering no to the "Use" question still closes with OK. Port 2 from combo 7141 is written to
// the job, data 2 sets selection entry 1, and with combo 7011 untouched the offset is 0.
TEST_F(UploadDialog, OkOrder_PortKeptForThisUploadThenJobWritten) {
  CType57UploadDlg dlg(57, &job_, "0001", "North", "002", "Inlet");
  Play("when dialog 7037 is shown\nselect combo 7141 by data 2\ncheck list item 7014 by data 2\npress 1\n"
       "answer message box containing \"Use\" with no\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_EQ(job_.portIndex, 2u);
  EXPECT_EQ(dlg.GetSelection()[1], 1);
  EXPECT_EQ(dlg.GetTimeOffset(), 0);
}

// --- controls by connection kind ---------------------------------------------------------

struct KindCase {
  const char* name;
  int kind;
  int subMode;
  bool firstEnabled;
  bool secondEnabled;
  // The expected enabled states of edits 7133 and 7134 and combo 7141.
  bool portEnabled;
};

// Only kind 0 with sub-mode 1 enables the second edit. Kinds 1 and 7 disable the first edit. The
// port combo is enabled for all five.
const KindCase kKinds[] = {
    {"Direct", 1, 0, false, false, true},       {"ModemRingFirst", 0, 1, true, true, true},
    {"Modem", 0, 0, true, false, true},         {"DialledNetwork", 2, 0, true, false, true},
    {"Radio", 7, 0, false, false, true},
};

class UploadDialogKinds : public UploadDialog, public ::testing::WithParamInterface<KindCase> {};

TEST_P(UploadDialogKinds, EnableTheControlsOfTheKind) {
  const KindCase& c = GetParam();
  job_.connectionKind = static_cast<std::uint8_t>(c.kind);
  job_.subMode = static_cast<std::uint8_t>(c.subMode);
  Probed<CType57UploadDlg> dlg(57, &job_, "0001", "North", "002", "Inlet");
  bool first = false, second = false, port = false;
  // The enabled states are read during setup; "press 2" then closes the dialog.
  dlg.seen = [&] {
    first = dlg.GetDlgItem(7133)->IsWindowEnabled();
    second = dlg.GetDlgItem(7134)->IsWindowEnabled();
    port = dlg.GetDlgItem(7141)->IsWindowEnabled();
  };
  Play("when dialog 7037 is shown\npress 2\n");
  dlg.DoModal();
  EXPECT_EQ(first, c.firstEnabled);
  EXPECT_EQ(second, c.secondEnabled);
  EXPECT_EQ(port, c.portEnabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, UploadDialogKinds, ::testing::ValuesIn(kKinds), test_names::ByName{});

// Combo 7011 is disabled at setup because the time row is unticked. Once data 2 is ticked it takes
// -3, which GetTimeOffset returns.
TEST_F(UploadDialog, TimeControlsFollowTheTimeRowsTick) {
  Probed<CType57UploadDlg> dlg(57, &job_, "0001", "North", "002", "Inlet");
  bool before = true;
  dlg.seen = [&] { before = dlg.GetDlgItem(7011)->IsWindowEnabled(); };
  Play("when dialog 7037 is shown\ncheck list item 7014 by data 2\nselect combo 7011 by data -3\npress 1\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_FALSE(before);
  EXPECT_EQ(dlg.GetTimeOffset(), -3);
}

// --- the command folder ------------------------------------------------------------------

struct FolderCase {
  const char* name;
  const char* path;
  const char* folder;
};

// Each path maps to a sibling "cmd" folder after its trailing backslashes are dropped: "D:\a\b\\\"
// gives "D:\a\cmd". A path with no backslash, and a drive root, come back unchanged.
const FolderCase kFolders[] = {
    {"TrailingBackslash", "C:\\srv\\in\\", "C:\\srv\\cmd"},
    {"NoTrailingBackslash", "C:\\srv\\in", "C:\\srv\\cmd"},
    {"SeveralTrailing", "D:\\a\\b\\\\\\", "D:\\a\\cmd"},
    {"NoBackslash", "inbox", "inbox"},
    {"DriveOnly", "C:\\", "C:\\"},
};

class CommandFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(CommandFolder, IsTheSiblingCmdFolder) {
  EXPECT_EQ(CommandFolderText(GetParam().path), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandFolder, ::testing::ValuesIn(kFolders), test_names::ByName{});

}  // namespace
