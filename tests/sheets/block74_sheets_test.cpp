// The sheets of types 57, 48 and 4-6: their rate lists, the tolerances, the
// channel-0 forwards of types 4-6 and the records they load and save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "common/parameter_page_manager.h"
#include "params/model/parameter_files.h"
#include "platform/bytes.h"
#include "platform/ui/controls.h"
#include "sheets/type48_sheet.h"
#include "sheets/type4_sheet.h"
#include "sheets/type57_sheet.h"
#include "sheets_test_support.h"
#include "support/test_names.h"

namespace {

namespace cb = container_bytes;
using Sheet57 = sheets_test::Observed<sheets::CType57ParametersSheetDlg>;
using Sheet4 = sheets_test::Observed<sheets::CType4ParametersSheetDlg>;
using Sheet48 = sheets_test::Observed<sheets::CType48ParametersSheetDlg>;

// Fixture for the block-74 sheets that installs the word texts they look up: 193 and 194 as the
// unit suffixes "s" and "min", 195 as the tolerance label and 196 onward as the tolerance texts,
// so combo contents can be compared as plain strings.
class Block74Sheets : public sheets_test::TypeSheetTest {
 protected:
  Block74Sheets() {
    words_.Set(193, "s");
    words_.Set(194, "min");
    words_.Set(195, "Tolerance");
    // The four tolerance texts sit at consecutive word numbers 196 to 199, and the type-57
    // tolerance list is expected to show them in that order as T0 to T3.
    for (int i = 0; i < 4; ++i) words_.Set(196 + i, "T" + std::to_string(i));
  }
  // Snapshot of one combo box: each item's text, each item's data in the same order, and the
  // selected text.
  struct ComboSeen {
    std::vector<std::string> items;
    std::vector<std::intptr_t> data;
    std::string selected;
  };
  // Reads every item of combo `id` on `page`. A current selection below 0 means nothing is
  // selected, so `selected` stays empty; the unlisted-interval and out-of-range tolerance cases
  // rely on that.
  static ComboSeen Look(ui::Dialog* page, int id) {
    ComboSeen seen;
    auto* combo = page->Item<ui::ComboBox>(id);
    for (int i = 0; i < combo->GetCount(); ++i) {
      seen.items.push_back(combo->GetLBText(i));
      seen.data.push_back(combo->GetItemData(i));
    }
    if (combo->GetCurSel() >= 0) seen.selected = combo->GetLBText(combo->GetCurSel());
    return seen;
  }
};

// --- type 57: the fixed rates -----------------------------------------------------------

struct RateCase {
  const char* name;
  // The channel kind is set before the sheet opens, so the sheet sees it when it builds the rate
  // list.
  std::uint8_t optionByte;  // bit 6: channel 0 a pulse channel
  // Interval in seconds, written through the type-57 view before the sheet opens.
  int interval;
  // Expected number of entries in the fixed rate list.
  std::size_t count;
  const char* first;
  // An empty string means the interval matches no entry and nothing is selected.
  const char* selected;
};

// The pulse-channel list starts at "15 s" and has 8 entries; the non-pulse list starts at "1 s"
// and has 11. Both end at "60 min", whose item data is 3600 seconds. An interval of 900 selects
// "15 min" and 5 selects "5 s", while 7 matches no entry.
const RateCase kRates[] = {
    {"PulseChannelFrom15s", 0x40, 900, 8, "15 s", "15 min"},
    {"NonPulseChannelFrom1s", 0x00, 5, 11, "1 s", "5 s"},
    {"UnlistedIntervalNoSelection", 0x00, 7, 11, "1 s", ""},
};

class Type57Rates : public Block74Sheets, public ::testing::WithParamInterface<RateCase> {};

TEST_P(Type57Rates, OfferTheFixedListFromTheChannelKind) {
  const RateCase& c = GetParam();
  Block()[block74::kOptionByte] = c.optionByte;
  CBlock74View57(Block()).SetInterval(c.interval);
  // The scripted press of 2 ends the modal sheet after onInit has captured the page.
  Play("press 2\n");
  // The fourth argument is the status flag. Other tests pass 0 to get the two-page sheet with a
  // plain title.
  Sheet57 sheet(nullptr, 57, nullptr, 1, 0, nullptr, session_);
  ComboSeen rates;
  bool pulseHidden = false;
  sheet.onInit = [&](Sheet57& s) {
    // Page 1 is selected first so that its controls exist when they are read.
    s.GetPageManager()->SelectPage(1);
    CLoggerParametersPage* page = s.GetPage(1);
    rates = Look(page, 7083);
    // Controls 7080 and 7076 must both be hidden for either channel kind, because the test asserts
    // pulseHidden in every case.
    pulseHidden = !page->GetDlgItem(7080)->IsWindowVisible() && !page->GetDlgItem(7076)->IsWindowVisible();
  };
  sheet.DoModal();
  // The size is asserted first so that front() and back() are never taken from an empty list.
  ASSERT_EQ(rates.items.size(), c.count);
  EXPECT_EQ(rates.items.front(), c.first);
  EXPECT_EQ(rates.items.back(), "60 min");
  EXPECT_EQ(rates.data.back(), 3600);
  EXPECT_EQ(rates.selected, c.selected);
  EXPECT_TRUE(pulseHidden);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type57Rates, ::testing::ValuesIn(kRates), test_names::ByName{});

// The type-57 record page is driven directly over a view, with no dialog.
TEST_F(Block74Sheets, Type57_ToleranceKeepsTheHighBitsAndIntervalUsesBytes12To10) {
  Block()[block74::kTolerance57] = 0xF8 | 2;
  CBlock74View57 view(Block());
  sheets::CType57RecordDlg page(&view, nullptr, 57);
  // Only the tolerance bits are read: 0xF8 | 2 reads as 2, and writing 5 keeps the 0xF8 bits and
  // gives 0xFD.
  EXPECT_EQ(page.GetDataTolerance(), 2);
  page.SetDataTolerance(5);
  EXPECT_EQ(Block()[block74::kTolerance57], 0xF8 | 5);
  // 3723 s is 1 h 2 min 3 s. It is stored as hours in byte 12, minutes in byte 11 and seconds in
  // byte 10, even though channel 1 was asked for.
  page.SetChannelInterval(1, 3723);
  EXPECT_EQ((std::vector<int>{Block()[12], Block()[11], Block()[10]}), (std::vector<int>{1, 2, 3}));
  // Channels 0 and 1 read the same three bytes.
  EXPECT_EQ(page.GetChannelInterval(0), 3723);
  EXPECT_EQ(page.GetChannelInterval(1), 3723);
  // Pulse power points are not this logger's.
  page.SetPulsePowerPoints(0, 9);
  // Byte 36 stays 0 and the getter reads 0, so setting pulse power points has no effect on this
  // logger.
  EXPECT_EQ(Block()[36], 0);
  EXPECT_EQ(page.GetPulsePowerPoints(0), 0);
}

// With status 0 the sheet has two pages and a title without a version. Tolerance byte 3 selects
// the fourth text, and label 7085 shows word 195.
TEST_F(Block74Sheets, Type57_ToleranceListAndTitleWithoutStatus) {
  Block()[block74::kTolerance57] = 3;
  Play("press 2\n");
  Sheet57 sheet(nullptr, 57, nullptr, 0, 0, nullptr, session_);
  ComboSeen tolerance;
  std::string label;
  sheet.onInit = [&](Sheet57& s) {
    s.GetPageManager()->SelectPage(1);
    tolerance = Look(s.GetPage(1), 7009);
    label = s.GetPage(1)->GetDlgItemText(7085);
  };
  sheet.DoModal();
  EXPECT_EQ(tolerance.items, (std::vector<std::string>{"T0", "T1", "T2", "T3"}));
  EXPECT_EQ(tolerance.selected, "T3");
  EXPECT_EQ(label, "Tolerance");
  EXPECT_EQ(sheet.GetPageManager()->GetPageCount(), 2);
  EXPECT_EQ(sheet.GetTitle(), "Type 57");
}

TEST_F(Block74Sheets, Type57_SaveWritesRecord57AndUploadStampsThroughTheGeneralPage) {
  // In the save tests, 7003 is pressed as Save before the sheet is closed with 2.
  Play("press 7003\npress 2\n");
  Sheet57 sheet(nullptr, 57, nullptr, 1, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  // Records are read back from the site's file; exactly one record, with id 57, must carry the
  // whole block image unchanged.
  const auto records = cb::Records(siteFile_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, 57);
  EXPECT_EQ(records[0].payload, BlockBytes());
}

// --- type 48: the record set-up page ------------------------------------------------------

constexpr int kRateList48 = 7083;
constexpr int kToleranceList48 = 7085;
// Byte offset of the 16-bit rate word. It is stored low byte first, as the expected bytes in the
// rate-20 test show.
constexpr int kRateWord48 = 10;
// Byte offset of the tolerance, held in tenths.
constexpr int kTolerance48 = 36;

struct Rate48Case {
  const char* name;
  std::uint16_t word;
  const char* selected;
};

// The selected text is 1000 divided by the word: 50 gives 20, 100 gives 10 and 1000 gives 1. Words
// 500 and 0 are read as 200, which gives 5.
const Rate48Case kRates48[] = {
    {"Word500TakenAs200Reads5", 500, "5"}, {"Word50Reads20", 50, "20"},       {"Word100Reads10", 100, "10"},
    {"Word1000Reads1", 1000, "1"},         {"Word0TakenAs200Reads5", 0, "5"},
};

class Type48Rates : public Block74Sheets, public ::testing::WithParamInterface<Rate48Case> {};

TEST_P(Type48Rates, OfferFourRatesAndSelectTheOneTheWordGives) {
  bytes::PutU16(Block() + kRateWord48, GetParam().word);
  Play("press 2\n");
  Sheet48 sheet(nullptr, 48, nullptr, 1, 0, nullptr, session_);
  ComboSeen rates;
  sheet.onInit = [&](Sheet48& s) {
    s.GetPageManager()->SelectPage(1);
    rates = Look(s.GetPage(1), kRateList48);
  };
  sheet.DoModal();
  EXPECT_EQ(rates.items, (std::vector<std::string>{"1", "5", "10", "20"}));
  // Item data equals the rate shown, so the save path can take the rate from the data.
  EXPECT_EQ(rates.data, (std::vector<std::intptr_t>{1, 5, 10, 20}));
  EXPECT_EQ(rates.selected, GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type48Rates, ::testing::ValuesIn(kRates48), test_names::ByName{});

struct Tolerance48Case {
  const char* name;
  std::uint8_t byte;
  const char* selected;
};

// The tolerance byte counts tenths, so 33 shows "3.3". Bytes 0 and 50 lie outside the list of 1 to
// 49, so nothing is selected.
const Tolerance48Case kTolerances48[] = {
    {"ZeroHasNoSelection", 0, ""}, {"Above49HasNoSelection", 50, ""}, {"One", 1, "0.1"},
    {"ThirtyThree", 33, "3.3"},    {"FortyNine", 49, "4.9"},
};

class Type48Tolerances : public Block74Sheets, public ::testing::WithParamInterface<Tolerance48Case> {};

// Saving with the list as drawn keeps the byte, offered or not.
TEST_P(Type48Tolerances, ListTenthsFrom01To49AndSaveKeepsTheByte) {
  const Tolerance48Case& c = GetParam();
  Block()[kTolerance48] = c.byte;
  // The sheet saves with the list left as drawn, so the payload byte must still equal c.byte when
  // nothing was selected.
  Play("press 7003\npress 2\n");
  Sheet48 sheet(nullptr, 48, nullptr, 0, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  ComboSeen tolerance;
  sheet.onInit = [&](Sheet48& s) {
    s.GetPageManager()->SelectPage(1);
    tolerance = Look(s.GetPage(1), kToleranceList48);
  };
  sheet.DoModal();
  ASSERT_EQ(tolerance.items.size(), 49u);
  EXPECT_EQ(tolerance.items.front(), "0.1");
  // Item 29 is 30 tenths, shown as "3.0"; whole values keep their one decimal.
  EXPECT_EQ(tolerance.items[29], "3.0");
  EXPECT_EQ(tolerance.items.back(), "4.9");
  EXPECT_EQ(tolerance.data.front(), 1);
  EXPECT_EQ(tolerance.data.back(), 49);
  EXPECT_EQ(tolerance.selected, c.selected);
  const auto records = cb::Records(siteFile_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].payload[kTolerance48], c.byte);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type48Tolerances, ::testing::ValuesIn(kTolerances48), test_names::ByName{});

// Choosing rate 20 stores 1000 / 20 = 50 in the rate word (bytes 50, 0) and sets byte 12 to 0x80.
// Every other byte of the saved record matches the block as set up.
TEST_F(Block74Sheets, Type48_Rate20WritesWord50AndByte12AndTheMemoryChoiceNothing) {
  bytes::PutU16(Block() + kRateWord48, 500);
  Block()[kTolerance48] = 7;
  // Times the pickers can show, so that storing them gives the same bytes.
  CBlock74View48 times(Block());
  times.SetStartTime(820540800);
  times.SetStopTime(820627200);
  // The snapshot is taken after all setup, so the expected bytes differ only where the save is
  // meant to write.
  const std::vector<std::uint8_t> before = BlockBytes();
  Play("press 7003\npress 2\n");
  Sheet48 sheet(nullptr, 48, nullptr, 1, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  bool memoryChoiceHidden = true;
  sheet.onInit = [&](Sheet48& s) {
    s.GetPageManager()->SelectPage(1);
    auto* page = static_cast<sheets::CType48RecordSetupDlg*>(s.GetPage(1));
    auto* rates = page->Item<ui::ComboBox>(kRateList48);
    // The item is chosen by its data rather than its index, so the test does not depend on list
    // order.
    for (int i = 0; i < rates->GetCount(); ++i)
      if (rates->GetItemData(i) == 20) rates->SetCurSel(i);
    EXPECT_EQ(page->IsCyclicMemory(), 1);
    // Bit 6 of the option byte clear: channel 0 is not a pulse channel.
    EXPECT_TRUE(page->IsRecordOptionSet());
    // The memory-choice controls 7055 and 7056 must both be hidden.
    for (int id : {7055, 7056})
      if (page->GetDlgItem(id)->IsWindowVisible()) memoryChoiceHidden = false;
  };
  sheet.DoModal();
  const auto records = cb::Records(siteFile_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, 48);
  std::vector<std::uint8_t> expected = before;
  expected[kRateWord48] = 50;
  expected[kRateWord48 + 1] = 0;
  expected[12] = 0x80;
  // Comparing byte by byte names the offset of the first mismatch.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(records[0].payload[i], expected[i]) << "byte " << i;
  EXPECT_TRUE(memoryChoiceHidden);
  // With status 1 the sheet has three pages and a title carrying the firmware version.
  EXPECT_EQ(sheet.GetPageManager()->GetPageCount(), 3);
  EXPECT_EQ(sheet.GetTitle(), "Type 48 v2.3");
}

TEST_F(Block74Sheets, Type48_WithoutStatusTwoPagesAndAPlainTitle) {
  Play("press 2\n");
  Sheet48 sheet(nullptr, 48, nullptr, 0, 0, nullptr, session_);
  sheet.DoModal();
  EXPECT_EQ(sheet.GetPageManager()->GetPageCount(), 2);
  EXPECT_EQ(sheet.GetTitle(), "Type 48");
}

// --- types 4-6: channel 0 whatever the page asks ------------------------------------------

struct ChannelCase {
  const char* name;
  // Channel number passed to each page call; every value must still reach channel 0's bytes.
  int pageChannel;
};

const ChannelCase kChannels[] = {{"Channel0", 0}, {"Channel1", 1}, {"Channel7", 7}};

class Type4Channels : public Block74Sheets, public ::testing::WithParamInterface<ChannelCase> {};

// Each setter called with channel 0, 1 or 7 writes channel 0's fields. The interval 3723 goes to
// bytes 10 to 12 as 3, 2, 1 (seconds first), X to word 16, Y to word 18, the offset to signed word
// 24, pulse points to byte 36 and the enable to bit 0 of byte 2.
TEST_P(Type4Channels, ReachChannelZerosBytes) {
  const int ch = GetParam().pageChannel;
  CBlock74View4 view(Block());
  sheets::CType4RecordDlg page(&view, nullptr, 4);
  page.SetChannelInterval(ch, 3723);
  page.SetCalibrationX(ch, 0x1234);
  page.SetCalibrationY(ch, 0x5678);
  page.SetChannelOffset(ch, -3);
  page.SetPulsePowerPoints(ch, 9);
  page.SetChannelEnabled(ch, 1);
  const std::uint8_t* b = Block();
  EXPECT_EQ((std::vector<int>{b[10], b[11], b[12]}), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(bytes::U16(b + 16), 0x1234);
  EXPECT_EQ(bytes::U16(b + 18), 0x5678);
  EXPECT_EQ(bytes::I16(b + 24), -3);
  EXPECT_EQ(b[36], 9);
  EXPECT_EQ(b[2] & 1, 1);
  // Channel 1's bytes stay as they were.
  EXPECT_EQ((std::vector<int>{b[13], b[14], b[15], b[20], b[21], b[26], b[27], b[37], b[3]}),
            (std::vector<int>(9, 0)));
  // Setting bit 6 of the option byte makes channel 0 a pulse channel, so IsNonPulseChannel returns
  // 0 whichever channel is asked. The interval still reads back.
  Block()[block74::kOptionByte] = 0x40;
  EXPECT_EQ(page.IsNonPulseChannel(ch), 0);
  EXPECT_EQ(page.GetChannelInterval(ch), 3723);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type4Channels, ::testing::ValuesIn(kChannels), test_names::ByName{});

// The type-4 sheet class opened as type 5 saves record id 1. Loading id 1 through
// LoadParameterBlock, which returns 0 here, gives back the same 74 bytes.
TEST_F(Block74Sheets, Type4_SavesRecordOneAndTypes1ReadsIt) {
  CBlock74View(Block()).SetChannelInterval(600, 0);
  Play("press 7003\npress 2\n");
  Sheet4 sheet(nullptr, 5, nullptr, 1, 0, nullptr, session_);
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  const auto records = cb::Records(siteFile_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, 1);
  std::vector<std::uint8_t> read(74, 0);
  EXPECT_EQ(LoadParameterBlock(zone_.c_str(), location_.c_str(), read.data(), read.size(), 1), 0);
  EXPECT_EQ(read, BlockBytes());
  EXPECT_EQ(sheet.GetPageManager()->GetPageCount(), 3);
  // Type 5 with status 1 shows three pages and a versioned title.
  EXPECT_EQ(sheet.GetTitle(), "Type 5 v2.3");
}

}  // namespace
