// The sheet of types 3 and 50 over the 184-byte block: pages, bindings, the
// whole-block record and the status tree.
#include "sheets/type3_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_sheets_fixture.h"
#include "common/container_bytes.h"
#include "params/model/parameter_files.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "support/test_names.h"

namespace {

using Sheet = sheets_test::Observed<sheets::CType3ParametersSheetDlg>;
namespace cb = container_bytes;

// Binds the fixture to CBlock184View for stamping ids, writes "1.23" into the description that
// titles show, and registers the status words the tree prints.
class Type3Sheet : public sheets_test::OtherBlockTest {
 protected:
  Type3Sheet() {
    UseView<CBlock184View>([](CBlock184View& v, const char* z, const char* l) { v.SetLoggerId(z, l); });
    text::CopyText(reinterpret_cast<char*>(Block() + block184::kDescription), 16, "1.23");
    for (auto [n, t] : {std::pair{180, "Records"}, {181, "Counter A"}, {182, "Counter B"}, {185, "Overflow"},
                        {186, "Count"}, {190, "Low"}, {191, "Good"}, {192, "Battery state"}, {173, "Running"}})
      words_.Set(n, t);
  }
  // The block's first kSize bytes as a copy.
  std::vector<std::uint8_t> Whole() { return BlockBytes(block184::kSize); }
};

struct BuildCase {
  const char* name;
  int type;
  int status;
  std::vector<int> templates;
  std::vector<std::string> tree;
  std::string title;
};

// Type 50 adds the Dialling pages and the list-group flag; status 0 leaves only "Type N" in the
// title.
const BuildCase kBuild[] = {
    {"Type3WithStatus", 3, 1, {9, 7004, 7006}, {"Type 3 1.23", "General", "Logging", "Record", "Status"}, "Type 3 1.23"},
    {"Type3WithoutStatusBareName", 3, 0, {9, 7004}, {"Type 3", "General", "Logging", "Record"}, "Type 3"},
    {"Type50ListGroup", 50, 1, {9, 7004, 7006, 7107, 7005},
     {"Type 50 1.23", "General", "Logging", "Record", "Status", "Dialling", "Call times", "Power windows"},
     "Type 50 1.23"},
    {"Type50WithoutStatus", 50, 0, {9, 7004, 7107, 7005},
     {"Type 50", "General", "Logging", "Record", "Dialling", "Call times", "Power windows"}, "Type 50"},
};

class Type3Build : public Type3Sheet, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(Type3Build, RegistersThePagesOfItsOptions) {
  const BuildCase& c = GetParam();
  Play("press 2\n");
  Sheet sheet(nullptr, static_cast<std::uint8_t>(c.type), nullptr, c.status, 0, nullptr, session_);
  std::vector<std::string> tree;
  int nameShown = -1;
  sheet.onInit = [&](Sheet& s) {
    tree = s.TreeItems();
    // The general page is expected for every case.
    nameShown = s.GetPage(sheets::CType3ParametersSheetDlg::kGeneral) != nullptr;
  };
  sheet.DoModal();
  EXPECT_EQ(PagesOf(sheet).templates, c.templates);
  EXPECT_EQ(tree, c.tree);
  EXPECT_EQ(sheet.GetTitle(), c.title);
  EXPECT_EQ(sheet.GetListGroupFlag(), c.type == 50 ? 1 : 0);
  EXPECT_EQ(nameShown, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type3Build, ::testing::ValuesIn(kBuild), test_names::ByName{});

// One interval serves all seven channels: setting channel 5 writes bytes 37, 38 and 39 as 3, 2 and
// 1, and channels 0 and 6 read 3723 back.
TEST_F(Type3Sheet, RecordPage_OneIntervalAndSevenChannelsOfTheirOwn) {
  CBlock184View view(Block());
  sheets::CType3RecordDlg page(&view, nullptr, 3);
  page.SetChannelInterval(5, 3723);
  EXPECT_EQ((std::vector<int>{Block()[37], Block()[38], Block()[39]}), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(page.GetChannelInterval(0), 3723);
  EXPECT_EQ(page.GetChannelInterval(6), 3723);
  page.SetChannelOffset(6, -2);
  // Offsets start at byte 68 with two bytes per channel, so channel 6 is at 68 + 12.
  EXPECT_EQ(bytes::I16(Block() + 68 + 12), -2);
  page.SetCalibrationX(6, 0x1234);
  // Calibration X of channel 6 lands at 40 + 24.
  EXPECT_EQ(bytes::U16(Block() + 40 + 24), 0x1234);
  page.SetPulsePowerPoints(4, 9);
  // Pulse power points take one byte per channel from byte 82.
  EXPECT_EQ(Block()[82 + 4], 9);
  // Bit 0x10 at byte 25 marks channel 3 as non-pulse, while channel 2 reads as pulse.
  Block()[22 + 3] = 0x10;
  EXPECT_EQ(page.IsNonPulseChannel(3), 1);
  EXPECT_EQ(page.IsNonPulseChannel(2), 0);
}

TEST_F(Type3Sheet, GeneralPage_NameAtOffset96) {
  CBlock184View view(Block());
  sheets::CType3GeneralDlg page(&view, 3, kZone, kLocation, 0, nullptr);
  // The name is cut to the 16 bytes at offset 96.
  page.SetName("Pumping station 7");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Block() + 96), 16), "Pumping station ");
  EXPECT_EQ(page.GetName(), "Pumping station ");
  EXPECT_EQ(page.GetSiteInfo(), "");
}

TEST_F(Type3Sheet, SaveThenLoad_CarriesEveryByteOfTheBlock) {
  // Filling bytes 74 up with their own index makes any lost or moved byte visible.
  for (int i = 74; i < block184::kSize; ++i) Block()[i] = static_cast<std::uint8_t>(i);
  CBlock184View(Block()).SetLoggerId(kZone, kLocation);
  Play("press 7003\npress 2\n");
  {
    // The sheet is scoped so it is destroyed before the block is compared.
    Sheet sheet(nullptr, 3, nullptr, 1, 0, nullptr, session_);
    sheet.SetLoadSaveVisible(1);
    sheet.DoModal();
  }
  const std::vector<std::uint8_t> saved = Whole();
  for (int i = 74; i < block184::kSize; ++i) ASSERT_EQ(saved[static_cast<std::size_t>(i)], i) << i;
  const auto records = cb::Records(siteFile_);
  ASSERT_EQ(records.size(), 1u);
  // One record, with id 3, holds the whole block.
  EXPECT_EQ(records[0].id, 3);
  EXPECT_EQ(records[0].payload, saved);

  // The tail is cleared so that only the load can restore it.
  std::fill(Block() + 74, Block() + block184::kSize, 0);
  Play("press 7002\npress 2\n");
  Sheet sheet(nullptr, 3, nullptr, 1, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Whole(), saved);
}

TEST_F(Type3Sheet, Load_ARecordOf74BytesFillsOnlyTheFirst74) {
  std::vector<std::uint8_t> stored(74, 0x5A);
  CBlock184View(stored.data()).SetLoggerId("0007", "009");
  ASSERT_EQ(SaveParameterBlock(zone_.c_str(), location_.c_str(), stored.data(), stored.size(), 3), 1);
  // A 0xC3 tail shows that a 74-byte record leaves bytes 74 onward alone.
  for (int i = 74; i < block184::kSize; ++i) Block()[i] = 0xC3;
  Play("press 7002\npress 2\n");
  Sheet sheet(nullptr, 3, nullptr, 0, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Block()[30], 0x5A);
  EXPECT_EQ(Block()[73], 0x5A);
  for (int i = 74; i < block184::kSize; ++i) ASSERT_EQ(Block()[i], 0xC3) << i;
  std::string zone, location;
  CBlock184View(Block()).GetLoggerId(zone, location);
  // The stored id "0007"/"009" is not taken; the shown logger's id stays.
  EXPECT_EQ(zone + location, zone_ + location_);
}

TEST_F(Type3Sheet, Status_ReadsTheCountersAt154_158_166AndTheFlagBytes) {
  bytes::PutU32(Block() + 154, 4000000000u);
  bytes::PutU32(Block() + 158, 7);
  // 99 at byte 162 is never listed, which shows that this counter is not read.
  bytes::PutU32(Block() + 162, 99);
  bytes::PutU32(Block() + 166, 12);
  Block()[179] = 0x85;
  Block()[180] = 0x08 | 0x02;
  Play("press 2\n");
  Sheet sheet(nullptr, 3, nullptr, 1, 0, nullptr, session_);
  std::vector<std::string> lines;
  sheet.onInit = [&](Sheet& s) {
    // The status page is selected before its tree is read.
    s.GetPageManager()->SelectPage(2);
    auto* status = static_cast<CLoggerParametersStatusDlg*>(s.GetPage(sheets::CType3ParametersSheetDlg::kStatus));
    ui::TreeView* tree = status->GetTree();
    for (ui::TreeItem item : tree->AllItems()) lines.push_back(tree->GetItemText(item));
  };
  sheet.DoModal();
  // Records shows the U32 at 154 (4000000000), Counter A shows the one at 158 (7), and Counter B
  // shows the one at 166 (12).
  const std::vector<std::string> expected = {
      "Type 3 1.23",     "Battery",        "Battery state  -  Low", "Logging state", "State  -  Running",
      "Counters",        "Records  -  4000000000",                  "Counter A  -  7", "Counter B  -  12",
      "Overflow  -  Yes", "Count  -  5"};
  EXPECT_EQ(lines, expected);
}

}  // namespace
