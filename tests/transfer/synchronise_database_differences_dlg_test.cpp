/*
 * Tests CSynchroniseDatabaseDifferencesDlg, which sets a local location record against the
 * service's copy in a grid of a label column, a local column and a service column. The fixture
 * builds local_ with name, mobile number, serial, logger type 13 and two channels, then copies it
 * to service_. Each test changes service_, or clicks cells, before Run shows the dialog with a
 * played script. Rows reads each labelled row back as its code, red when the sides differ, and the
 * image pair marking the chosen side. The last tests check that ApplyChosenServiceValues copies
 * service-side rows into local_ and that BuildServiceUpdateQuery encodes local-side rows.
 */
#include "transfer/synchronise_database_differences_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/logger_type_table.h"
#include "common/page_test_support.h"
#include "common/word_text.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "platform/ui/image_list.h"
#include "store/channel_record.h"
#include "store/location_record.h"
#include "support/test_names.h"

namespace {

namespace lr = location_record;

// The grid's control id as the click scripts write it, "click grid 7359 cell row column".
constexpr int kGrid = 7359;

// One channel as PutChannel writes it: unit kind, name, and the scale and offset written as factor
// and offset.
struct Channel {
  std::uint16_t kind = 0;
  const char* name = "";
  float factor = 0;
  float offset = 0;
};

// v counts from 1. The name and kind go into the v-th channel type entry, and the transducer kind,
// scale and offset into the v-th channel record. Kind 1 writes transducer kind 2 and every other
// kind writes 0.
void PutChannel(LocationRecord& r, int v, const Channel& c) {
  std::uint8_t* entry = r.bytes.data() + lr::kChannelTypes + kChannelTypeEntrySize * (v - 1);
  text::CopyText(reinterpret_cast<char*>(entry), channel_type_entry::kNameSize, c.name);
  bytes::PutU16(entry + channel_type_entry::kUnitKind, c.kind);
  std::uint8_t* rec = r.bytes.data() + lr::kChannelRecords + kChannelRecordSize * (v - 1);
  rec[channel_record::kTransducerKind] = c.kind == 1 ? 2 : 0;
  bytes::PutF32(rec + channel_record::kScale, c.factor);
  bytes::PutF32(rec + channel_record::kOffset, c.offset);
}

// Sets type, name and number through LocationView, and writes the serial straight into its 11-byte
// field.
LocationRecord Record(const char* name, const char* mobile, const char* serial, std::uint8_t type) {
  LocationRecord r;
  LocationView view(r);
  view.SetLoggerType(type);
  view.SetName(name);
  view.SetMobileNumber(mobile);
  text::CopyText(reinterpret_cast<char*>(r.bytes.data() + lr::kSerialNumber), 11, serial);
  return r;
}

// One grid row as "code colour local-image/service-image", "" for an empty row.
std::string RowText(const CDifferencesGridCtrl& g, int row) {
  // Rows treats an empty label as an unused row, which is how factor and offset rows the dialog
  // leaves out disappear from the expectations.
  if (g.GetItemText(row, 0).empty()) return "";
  // The label cell's item data holds the row's code. -1 is an image index meaning the cell shows
  // no image.
  return text::Format("%d %s %d/%d", static_cast<int>(g.GetItemData(row, 0)),
                      g.GetItemFgColour(row, 0) == kDifferentColour ? "red" : "plain", g.GetItemImage(row, 1),
                      g.GetItemImage(row, 2));
}

class DifferencesTest : public page_test::PageTest {
 protected:
  // Labels 1536 to 1538 take the channel number. service_ starts as a copy of local_, so only what
  // a test changes differs.
  DifferencesTest() {
    words_.Set(220, "Name");
    words_.Set(1350, "SMS number");
    words_.Set(305, "Serial number");
    words_.Set(304, "Logger type");
    words_.Set(1536, "Sensor %d");
    words_.Set(1537, "Factor %d");
    words_.Set(1538, "Offset %d");
    words_.Set(1539, "Apply");
    words_.Set(1, "Cancel");
    images_.Create(16, 16, 0, 155, 0);
    local_ = Record("Hill", "07700900123", "S100", 13);
    PutChannel(local_, 1, {2, "Flow", 1.5f, 0.25f});
    PutChannel(local_, 2, {1, "Pressure", 0.1f, 0});
    service_ = local_;
  }

  // Runs the dialog with the script; gives DoModal's result.
  int Run(const std::string& clicks, const char* end = "press 1") {
    // The script is played before the dialog exists. It waits for dialog 7386, does the clicks,
    // then runs end: press 1 gives IDOK and press 2 gives IDCANCEL.
    Play("when dialog 7386 is shown\n" + clicks + "\n" + end);
    // dialog_ outlives DoModal so tests can read the grid and call apply and the query builder
    // afterwards.
    dialog_ = std::make_unique<CSynchroniseDatabaseDifferencesDlg>(&local_, &service_, &images_, nullptr);
    return static_cast<int>(dialog_->DoModal());
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    // Row 0 holds the headings, so reading starts at row 1.
    for (int row = 1; row < dialog_->Grid().GetRowCount(); ++row) {
      const std::string text = RowText(dialog_->Grid(), row);
      if (!text.empty()) out.push_back(text);
    }
    return out;
  }

  ui::ImageList images_;
  LocationRecord local_;
  LocationRecord service_;
  std::unique_ptr<CSynchroniseDatabaseDifferencesDlg> dialog_;
};

// change edits service_ before the run; rows is the expected RowText of every labelled row.
struct RowsCase {
  const char* name;
  void (*change)(LocationRecord& service);
  const char* clicks;
  std::vector<std::string> rows;  // rows with a label, in order
};

class DifferencesRows : public DifferencesTest, public ::testing::WithParamInterface<RowsCase> {};

// The codes run 1 to 4 for name, SMS number, serial and type, then 5, 9 and 13 (sensor, factor and
// offset of channel 1), 6, 10 and 14 for channel 2, and 7 and 8 as sensor rows. A red row starts
// on the service side as 149/148, and a click on its local cell or its label turns it to 148/149.
// Plain rows have no images and ignore clicks. When kinds differ, the factor and offset rows of
// that channel are left out.
const RowsCase kRowsCases[] = {
    {"OnlySerialDiffers_Row3RedServiceChosen",
     [](LocationRecord& s) { text::CopyText(reinterpret_cast<char*>(s.bytes.data() + lr::kSerialNumber), 11, "S101"); },
     "",
     {"1 plain -1/-1", "2 plain -1/-1", "3 red 149/148", "4 plain -1/-1", "5 plain -1/-1", "9 plain -1/-1",
      "13 plain -1/-1", "6 plain -1/-1", "10 plain -1/-1", "14 plain -1/-1", "7 plain -1/-1", "8 plain -1/-1"}},
    {"ClickOnTheLocalCell_ChoosesLocal",
     [](LocationRecord& s) { text::CopyText(reinterpret_cast<char*>(s.bytes.data() + lr::kSerialNumber), 11, "S101"); },
     "click grid 7359 cell 3 1",
     {"1 plain -1/-1", "2 plain -1/-1", "3 red 148/149", "4 plain -1/-1", "5 plain -1/-1", "9 plain -1/-1",
      "13 plain -1/-1", "6 plain -1/-1", "10 plain -1/-1", "14 plain -1/-1", "7 plain -1/-1", "8 plain -1/-1"}},
    {"FlowEqualFactorsOtherOffset_OnlyTheOffsetRowRed",
     [](LocationRecord& s) { PutChannel(s, 1, {2, "Flow", 1.5f, 0.5f}); },
     "",
     {"1 plain -1/-1", "2 plain -1/-1", "3 plain -1/-1", "4 plain -1/-1", "5 plain -1/-1", "9 plain -1/-1",
      "13 red 149/148", "6 plain -1/-1", "10 plain -1/-1", "14 plain -1/-1", "7 plain -1/-1", "8 plain -1/-1"}},
    {"KindsDiffer_OneRedSensorRowNoFactorRows",
     [](LocationRecord& s) { PutChannel(s, 2, {2, "Flow", 1.0f, 0}); },
     "",
     {"1 plain -1/-1", "2 plain -1/-1", "3 plain -1/-1", "4 plain -1/-1", "5 plain -1/-1", "9 plain -1/-1",
      "13 plain -1/-1", "6 red 149/148", "7 plain -1/-1", "8 plain -1/-1"}},
    {"ClickOnTheLabelOfARedRow_ChoosesLocal_ClickOnServiceChoosesBack",
     [](LocationRecord& s) { LocationView(s).SetName("Dale"); },
     "click grid 7359 cell 1 0",
     {"1 red 148/149", "2 plain -1/-1", "3 plain -1/-1", "4 plain -1/-1", "5 plain -1/-1", "9 plain -1/-1",
      "13 plain -1/-1", "6 plain -1/-1", "10 plain -1/-1", "14 plain -1/-1", "7 plain -1/-1", "8 plain -1/-1"}},
    {"ClicksOnPlainRowsAndHeadings_ChangeNothing",
     [](LocationRecord& s) { LocationView(s).SetName("Dale"); },
     "click grid 7359 cell 2 1\nclick grid 7359 cell 2 2\nclick grid 7359 cell 0 1\nclick grid 7359 cell 16 1",
     {"1 red 149/148", "2 plain -1/-1", "3 plain -1/-1", "4 plain -1/-1", "5 plain -1/-1", "9 plain -1/-1",
      "13 plain -1/-1", "6 plain -1/-1", "10 plain -1/-1", "14 plain -1/-1", "7 plain -1/-1", "8 plain -1/-1"}},
    {"OtherTypeRow_ByTableRow_AndLeakKindsGiveNoFactorRows",
     [](LocationRecord& s) {
       // The changed type makes row 4 red. Channel 3's new leak kind reddens sensor row 7 but adds
       // no factor or offset rows.
       LocationView(s).SetLoggerType(163);
       PutChannel(s, 3, {26, "Leak", 1, 0});
     },
     "",
     {"1 plain -1/-1", "2 plain -1/-1", "3 plain -1/-1", "4 red 149/148", "5 plain -1/-1", "9 plain -1/-1",
      "13 plain -1/-1", "6 plain -1/-1", "10 plain -1/-1", "14 plain -1/-1", "7 red 149/148", "8 plain -1/-1"}},
};

TEST_P(DifferencesRows, RecordPairs_GiveRedRowsImagesAndDefaultSide) {
  const RowsCase& c = GetParam();
  c.change(service_);
  ASSERT_EQ(Run(c.clicks), ui::IDOK);
  EXPECT_EQ(Rows(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Cases, DifferencesRows, ::testing::ValuesIn(kRowsCases), test_names::ByName());

// With only the name changed and Cancel pressed, the grid can still be read. It has 17 rows
// including headings, 3 columns, and value columns twice the label width. The caption is the local
// mobile number and factors show three decimals.
TEST_F(DifferencesTest, Layout_CaptionButtonsWidthsAndHeadings) {
  LocationView(service_).SetName("Dale");
  ASSERT_EQ(Run("", "press 2"), ui::IDCANCEL);
  const auto& g = dialog_->Grid();
  EXPECT_EQ(dialog_->GetWindowText(), "07700900123");
  EXPECT_EQ(g.GetRowCount(), 17);
  EXPECT_EQ(g.GetColumnCount(), 3);
  EXPECT_EQ(g.GetFixedRowCount(), 1);
  EXPECT_EQ(g.GetFixedColumnCount(), 1);
  const int w = g.GetColumnWidth(0);
  EXPECT_GT(w, 0);
  EXPECT_EQ(g.GetColumnWidth(1), 2 * w);
  EXPECT_EQ(g.GetColumnWidth(2), 2 * w);
  EXPECT_EQ(g.GetItemText(0, 1), "Fennic");
  EXPECT_EQ(g.GetItemText(0, 2), "Harborix");
  EXPECT_EQ(g.GetItemText(1, 0), "Name");
  EXPECT_EQ(g.GetItemText(1, 1), "Hill");
  EXPECT_EQ(g.GetItemText(1, 2), "Dale");
  EXPECT_EQ(g.GetItemText(5, 0), "Sensor 1");
  EXPECT_EQ(g.GetItemText(5, 1), "Flow");
  EXPECT_EQ(g.GetItemText(6, 0), "Factor 1");
  EXPECT_EQ(g.GetItemText(6, 1), "1.500");
  EXPECT_EQ(g.GetItemText(7, 2), "0.250");
  EXPECT_EQ(g.GetItemText(4, 1), WordText(FindLoggerType(13).nameText));
  EXPECT_EQ(g.GetImageList(), &images_);
}

// Local cells are chosen for the number (row 2, by its local cell) and for channel 1's factor (row
// 6, by its label). Apply then copies the service name, channel 1's offset, and channel 2's whole
// type entry and whole record, and nothing else.
TEST_F(DifferencesTest, Apply_TakesExactlyTheServiceSideRows) {
  LocationView(service_).SetName("Dale");
  LocationView(service_).SetMobileNumber("07700900999");
  PutChannel(service_, 1, {2, "Flow", 2.0f, 0.75f});  // factor and offset rows red
  PutChannel(service_, 2, {28, "Noise", 1.0f, 0});   // sensor row red
  service_.bytes[lr::kChannelRecords + kChannelRecordSize + 40] = 0x5A;  // a byte of channel 2 only the sensor row moves
  const LocationRecord before = local_;
  // Local side for the mobile number and the factor; service side elsewhere.
  ASSERT_EQ(Run("click grid 7359 cell 2 1\nclick grid 7359 cell 6 0"), ui::IDOK);
  ASSERT_TRUE(dialog_->ApplyChosenServiceValues());

  // Built field by field from before, so the byte loop fails on any byte that Apply copied wrongly
  // or did not copy.
  LocationRecord expected = before;
  std::memcpy(expected.bytes.data() + lr::kName, service_.bytes.data() + lr::kName, lr::kNameSize);
  const std::size_t off1 = lr::kChannelRecords + channel_record::kOffset;
  std::memcpy(expected.bytes.data() + off1, service_.bytes.data() + off1, 4);
  const std::size_t type2 = lr::kChannelTypes + kChannelTypeEntrySize;
  std::memcpy(expected.bytes.data() + type2, service_.bytes.data() + type2, kChannelTypeEntrySize);
  const std::size_t rec2 = lr::kChannelRecords + kChannelRecordSize;
  std::memcpy(expected.bytes.data() + rec2, service_.bytes.data() + rec2, kChannelRecordSize);
  for (std::size_t i = 0; i < kLocationRecordSize; ++i) {
    ASSERT_EQ(local_.bytes[i], expected.bytes[i]) << "byte " << i;
  }

  std::string query;
  ASSERT_TRUE(dialog_->BuildServiceUpdateQuery(query));
  // Each local-side value is written as name=value and a space, in row order, with the factor to
  // three decimals.
  EXPECT_EQ(query, "mobileNumber=07700900123 c1_flowPulseFactor=1.500 ");
}

// Every red row is put on the local side: name, type, channel 2's sensor (row 8) and channel 1's
// offset (row 7). Only the name and the offset give text, and the name is percent-encoded.
TEST_F(DifferencesTest, Query_EncodesValues_TypeAndSensorRowsCountWithoutText) {
  LocationView(service_).SetName("Other");
  LocationView(local_).SetName("Hill & Dale=1");
  LocationView(service_).SetLoggerType(163);
  PutChannel(service_, 2, {2, "Flow", 1.0f, 0});
  PutChannel(service_, 1, {2, "Flow", 1.5f, 0.5f});
  ASSERT_EQ(Run("click grid 7359 cell 1 1\nclick grid 7359 cell 4 1\nclick grid 7359 cell 8 1\nclick grid 7359 cell 7 1"),
            ui::IDOK);
  std::string query;
  ASSERT_TRUE(dialog_->BuildServiceUpdateQuery(query));
  EXPECT_EQ(query, "siteName=Hill%20%26%20Dale%3D1 c1_offset=0.250 ");
  // No red row remains on the service side, so apply has nothing to take and returns false.
  EXPECT_FALSE(dialog_->ApplyChosenServiceValues());

  // Only type and sensor rows on the local side: collected, no text.
  service_ = local_;
  LocationView(service_).SetLoggerType(163);
  ASSERT_EQ(Run("click grid 7359 cell 4 0"), ui::IDOK);
  ASSERT_TRUE(dialog_->BuildServiceUpdateQuery(query));
  EXPECT_EQ(query, "");
  // Nothing on the local side: nothing collected.
  ASSERT_EQ(Run(""), ui::IDOK);
  EXPECT_FALSE(dialog_->BuildServiceUpdateQuery(query));
  EXPECT_TRUE(dialog_->ApplyChosenServiceValues());
}

}  // namespace
