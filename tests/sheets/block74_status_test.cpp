/*
 * Checks two things: how TenthsText formats 16-bit words as single-precision tenths, and the tree
 * each status-page variant builds from a hand-built block-74 image. Each tree case writes the same
 * counter words, battery words and channel bytes, then varies the flags byte 70 and option byte
 * 71. All three page variants are built over one view, and only the one the case names goes into a
 * one-page test sheet. Its tree texts are collected in onInit while the sheet is up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bytes.h"
#include "resources/params_templates.h"
#include "sheets/block74_pages.h"
#include "sheets/type48_sheet.h"
#include "sheets_test_support.h"
#include "support/test_names.h"

namespace {

using sheets::Status74;

// --- the 0.1 steps -----------------------------------------------------------------------

struct TenthsCase {
  const char* name;
  std::uint16_t word;
  // When set, results from 1000 upward show as exactly 100.000000.
  bool capped;
  const char* text;
};

// The single-precision 0.1 times the word in double precision.
const TenthsCase kTenths[] = {
    {"Word999", 999, true, "99.900001"},
    {"Word1000CappedLine", 1000, true, "100.000000"},
    {"Word1000UncappedLine", 1000, false, "100.000001"},
    {"Word1200Capped", 1200, true, "100.000000"},
    {"Zero", 0, false, "0.000000"},
    {"Word65535Uncapped", 65535, false, "6553.500098"},
};

// Uncapped, 1000 shows 100.000001 because 0.1f is slightly above 0.1. Capped, 1200 shows
// 100.000000, and 65535 uncapped shows 6553.500098.
class Tenths : public ::testing::TestWithParam<TenthsCase> {};

TEST_P(Tenths, ShowSixDecimalsOfTheSinglePrecisionStep) {
  EXPECT_EQ(sheets::TenthsText(GetParam().word, GetParam().capped), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, Tenths, ::testing::ValuesIn(kTenths), test_names::ByName{});

// --- the four trees ----------------------------------------------------------------------

struct TreeCase {
  const char* name;
  Status74 variant;
  int type;
  std::uint8_t optionByte;  // byte 71
  std::uint8_t flagsByte;   // byte 70
  // Expected texts in AllItems order: headings and "name  -  value" lines.
  std::vector<std::string> tree;
};

// The block: words 64, 66, 68 = 11, 22, 33; words 48, 50 = 999, 1000; bytes
// 32, 33 = 7, 8; firmware 0x23.
const TreeCase kTrees[] = {
    {"Type1LowBatteryOverflow", Status74::Type1, 1, 0x08, 0x85,
     {"Type 1 v2.3", "Battery", "Battery state  -  Low", "Logging state", "State  -  Stopped", "Counters",
      "Records  -  11", "Counter A  -  22", "Counter B  -  33", "Overflow  -  Yes", "Count  -  5"}},
    {"Type4Waiting", Status74::Type1, 4, 0x01, 0x05,
     {"Type 4 v2.3", "Battery", "Battery state  -  None", "Logging state", "State  -  Waiting", "Counters",
      "Records  -  11", "Counter A  -  22", "Counter B  -  33", "Overflow  -  No", "Count  -  5"}},
    {"Type57State2", Status74::Type57, 57, 0x02, 0,
     {"Type 57 v2.3", "Battery", "Battery state  -  None", "Battery used  -  99.900001",
      "Battery left  -  100.000001", "Logging state", "State  -  Recording", "Counters", "Records  -  11",
      "Channel 1  -  22", "Channel 2  -  33"}},
    {"Type48State3", Status74::Type48, 48, 0x03, 0,
     {"Type 48 v2.3", "Battery", "Battery state  -  None", "Battery used  -  99.900001",
      "Battery left  -  100.000001", "Logging state", "State  -  Recording", "Counters", "Records  -  11",
      "Channel 1  -  7", "Channel 2  -  8"}},
};

class Block74Status : public sheets_test::TypeSheetTest, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(Block74Status, FillsTheTreeFromTheStatusBytes) {
  const TreeCase& c = GetParam();
  // These word numbers are the texts the pages look up. Type 57 and type 48 show the tenths of
  // words 48 and 50 as battery used and left, with the left value uncapped (1000 gives
  // 100.000001).
  words_.Set(191, "None");
  words_.Set(183, "Yes");
  words_.Set(184, "No");
  words_.Set(322, "Stopped");
  words_.Set(173, "Recording");
  words_.Set(188, "State");
  words_.Set(179, "Counters");
  std::uint8_t* b = Block();
  bytes::PutU16(b + 64, 11);
  bytes::PutU16(b + 66, 22);
  bytes::PutU16(b + 68, 33);
  bytes::PutU16(b + 48, 999);
  bytes::PutU16(b + 50, 1000);
  b[32] = 7;
  b[33] = 8;
  // In the Type1 cases, flags 0x85 and 0x05 both give Count 5, and only 0x85 shows Overflow Yes.
  b[70] = c.flagsByte;
  b[71] = c.optionByte;
  CBlock74View view(b);
  // Type 57 lists channels from words 66 and 68 (22, 33), while type 48 lists them from bytes 32
  // and 33 (7, 8).
  sheets::CBlock74StatusPage<Status74::Type1> type1(&view, c.type);
  sheets::CBlock74StatusPage<Status74::Type57> type57(&view, c.type);
  sheets::CType48StatusDlg type48(&view, c.type);
  // All three pages exist, but only the one chosen here is placed in the sheet.
  CLoggerParametersStatusDlg* page = &type1;
  if (c.variant == Status74::Type57) page = &type57;
  if (c.variant == Status74::Type48) page = &type48;
  Play("press 2\n");
  sheet_test::TestSheet sheet(static_cast<std::uint8_t>(c.type), {{page, resources::kStatusPageTemplate, "Status"}});
  std::vector<std::string> tree;
  sheet.onInit = [&] {
    ui::TreeView* t = page->GetTree();
    for (ui::TreeItem item : t->AllItems()) tree.push_back(t->GetItemText(item));
  };
  sheet.DoModal();
  EXPECT_EQ(tree, c.tree);
}

INSTANTIATE_TEST_SUITE_P(Cases, Block74Status, ::testing::ValuesIn(kTrees), test_names::ByName{});

}  // namespace
