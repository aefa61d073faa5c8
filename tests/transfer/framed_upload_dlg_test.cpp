// The upload dialogs of the record-frame and framed-block families: their
// rows, in the list and in the choice they hand their sessions.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "params/sheet_test_support.h"
#include "platform/text.h"
#include "platform/ui/list_view.h"
#include "support/test_names.h"
#include "transfer/framed_block_upload_dlg.h"
#include "transfer/record_frame_upload_dlg.h"

namespace {

// The string numbers the dialogs look up, set into words_ so that rows read as these texts; the
// hour texts take the offset through %d.
constexpr std::pair<int, const char*> kWords[] = {
    {797, "Upload"},        {838, "Parameters"},  {841, "Command 10"}, {839, "Command 12"},
    {1225, "Clock"},        {891, "Recording"},   {894, "Identity"},   {889, "Restart"},
    {895, "Call-out"},      {1096, "Choose something to upload."},    {490, "No offset"},
    {491, "+%d hour"},      {492, "-%d hour"},    {493, "+%d hours"},  {494, "-%d hours"},
};

enum class Family { T71, T11, T73, T10, T49, T53 };

// data is each row's item data, which the checks script ticks rows by. production also sets the
// host flag and ticks control 7104. choice lists the family's choice fields in the order its
// lambda reads them.
struct RowCase {
  const char* name;
  Family family;
  int jobType;
  std::vector<std::string> rows;
  std::vector<std::intptr_t> data;
  int timeRow;         // list position of the time row
  std::string checks;  // steps ticking rows
  bool production;
  std::vector<int> choice;  // the choice record's fields in order
};

// A row's item data keeps its place in the family's full row set, so type 61 keeps 4 for Restart
// without a Call-out row. One ticked row can set several fields: two rows set four fields for type
// 10, and Recording sets both recording copies for type 71.
const RowCase kRowCases[] = {
    // Type 73 offers four actions with the clock as the time row.
    {"Type73FourRowsClockIsTimeRow", Family::T73, 73, {"Recording", "Identity", "Clock", "Restart"}, {1, 2, 3, 4},
     2, "check list item 7014 by data 3\n", false, {0, 0, 0, 0, 1, 0}},
    {"Type71RestartOnly", Family::T71, 71, {"Recording", "Identity", "Clock", "Restart"}, {1, 2, 3, 4}, 2,
     "check list item 7014 by data 4\n", false, {0, 1, 0, 0, 0, 0}},
    {"Type71RecordingSetsBothCopies", Family::T71, 71, {"Recording", "Identity", "Clock", "Restart"},
     {1, 2, 3, 4}, 2, "check list item 7014 by data 1\ncheck list item 7014 by data 2\n", true,
     {1, 0, 1, 1, 0, 1}},
    {"Type11IdentityOnly", Family::T11, 11, {"Recording", "Identity", "Clock", "Restart"}, {1, 2, 3, 4}, 2,
     "check list item 7014 by data 2\n", false, {1, 0, 0, 0, 0, 0}},
    {"Type66SameRows", Family::T11, 66, {"Recording", "Identity", "Clock", "Restart"}, {1, 2, 3, 4}, 2,
     "check list item 7014 by data 3\ncheck list item 7014 by data 4\n", false, {0, 1, 0, 0, 1, 0}},
    // Type 10 and 62 call out; 61 has no call-out row, though its index counts.
    {"Type10RowsZeroAndTwo", Family::T10, 10, {"Recording", "Clock", "Call-out", "Restart"}, {1, 2, 3, 4}, 1,
     "check list item 7014 by data 1\ncheck list item 7014 by data 3\n", false, {1, 0, 1, 1, 1, 0, 0}},
    {"Type62ClockOnly", Family::T10, 62, {"Recording", "Clock", "Call-out", "Restart"}, {1, 2, 3, 4}, 1,
     "check list item 7014 by data 2\n", false, {0, 0, 0, 0, 0, 1, 0}},
    {"Type61NoCallOutRow", Family::T10, 61, {"Recording", "Clock", "Restart"}, {1, 2, 4}, 1,
     "check list item 7014 by data 2\ncheck list item 7014 by data 4\n", true, {0, 1, 0, 0, 0, 1, 1}},
    {"Type49AllRows", Family::T49, 49, {"Parameters", "Command 10", "Command 12", "Clock"}, {1, 2, 3, 4}, 3,
     "check list item 7014 by data 1\ncheck list item 7014 by data 2\ncheck list item 7014 by data 3\n"
     "check list item 7014 by data 4\n",
     true, {1, 1, 1, 1, 1}},
    {"Type53Command12", Family::T53, 53, {"Parameters", "Command 10", "Command 12", "Clock"}, {1, 2, 3, 4}, 3,
     "check list item 7014 by data 3\n", false, {0, 0, 1, 0, 0}},
};

// A family dialog that shows its list to the test once it is set up.
template <class Base>
class Probed : public Base {
 public:
  using Base::Base;
  std::function<void(ui::Dialog&)> seen;
  // The base runs first, so the list is already filled when the test looks at it.
  bool OnInitDialog() override {
    const bool r = Base::OnInitDialog();
    if (seen) seen(*this);
    return r;
  }
};

class FamilyUploadDialog : public sheet_test::SheetTest, public ::testing::WithParamInterface<RowCase> {
 protected:
  // The job is zeroed and given connection kind 1 and the number "0123"; each test sets loggerType
  // before running.
  FamilyUploadDialog() {
    for (const auto& [number, text] : kWords) words_.Set(number, text);
    std::memset(&job_, 0, sizeof job_);
    job_.connectionKind = 1;
    text::CopyText(job_.number, sizeof job_.number, "0123");
  }

  // Opens the dialog, notes its list as shown and gives the choice after OK.
  template <class Dialog, class Choice, class Fields>
  void Run(Fields fields) {
    const RowCase& c = GetParam();
    Probed<Dialog> dlg(c.jobType, &job_, "0001", "North", "002", "Inlet");
    dlg.seen = [this](ui::Dialog& d) { Look(d); };
    code_ = dlg.DoModal();
    timeRow_ = dlg.GetTimeRow();
    Choice out{};
    dlg.GetChoice(out);
    choice_ = fields(out);
  }

  // Reads column 0, item data and check state of every row of list 7014 as first shown; any row
  // already checked fails the test.
  void Look(ui::Dialog& d) {
    auto* list = d.Item<ui::ListView>(7014);
    for (int i = 0; i < list->GetItemCount(); ++i) {
      rows_.push_back(list->GetItemText(i, 0));
      data_.push_back(list->GetItemData(i));
      anyChecked_ = anyChecked_ || list->GetCheck(i);
    }
  }

  ConnectionJob job_;
  int code_ = 0;
  int timeRow_ = -1;
  bool anyChecked_ = false;
  std::vector<std::string> rows_;
  std::vector<std::intptr_t> data_;
  std::vector<int> choice_;
};

TEST_P(FamilyUploadDialog, ListsTheFamilysRowsUncheckedAndGivesItsChoice) {
  const RowCase& c = GetParam();
  job_.loggerType = static_cast<std::uint8_t>(c.jobType);
  settings_.SetHostFlag(c.production ? 1 : 0);
  // Dialog 7037 gets the case's ticks, then 7104 in production cases, then button 1.
  Play("when dialog 7037 is shown\n" + c.checks + (c.production ? "check 7104\n" : "") + "press 1\n");
  const auto c11 = [](const UploadChoice11& o) {
    return std::vector<int>{o.settingsFlag, o.commandFlag, o.recordingFlagCopy, o.recordingFlag, o.clockFlag,
                            o.productionFlag};
  };
  const auto c10 = [](const UploadChoice10& o) {
    return std::vector<int>{o.identityFlag, o.commandFlag,  o.recordingFlag, o.callOutFlag,
                            o.clockTimeFlag, o.clockFlag, o.productionFlag};
  };
  const auto c49 = [](const UploadChoice49& o) {
    return std::vector<int>{o.parametersFlag, o.record10Flag, o.record12Flag, o.clockFlag, o.productionFlag};
  };
  switch (c.family) {
    case Family::T71: Run<CType71UploadDlg, UploadChoice11>(c11); break;
    case Family::T11: Run<CType11UploadDlg, UploadChoice11>(c11); break;
    case Family::T73: Run<CType73UploadDlg, UploadChoice11>(c11); break;
    case Family::T10: Run<CType10UploadDlg, UploadChoice10>(c10); break;
    case Family::T49: Run<CType49UploadDlg, UploadChoice49>(c49); break;
    case Family::T53: Run<CType53UploadDlg, UploadChoice49>(c49); break;
  }
  EXPECT_EQ(code_, ui::IDOK);
  EXPECT_EQ(rows_, c.rows);
  EXPECT_EQ(data_, c.data);
  EXPECT_EQ(timeRow_, c.timeRow);
  EXPECT_FALSE(anyChecked_);
  EXPECT_EQ(choice_, c.choice);
}

INSTANTIATE_TEST_SUITE_P(Cases, FamilyUploadDialog, ::testing::ValuesIn(kRowCases), test_names::ByName{});

}  // namespace
