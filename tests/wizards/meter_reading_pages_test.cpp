// The meter details and meter reading pages on a small host wizard, the
// dialog of one reading, and the readings found in a location's series files
// written here byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "common/system_settings.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_view.h"
#include "store/location_folders.h"
#include "support/test_names.h"
#include "wizard_test_support.h"
#include "wizards/meter_reading_pages.h"

namespace {

namespace cb = container_bytes;
using wizard_test::PageHost;

// Each pair is set into words_ by the fixture's constructor, so the pages' captions, labels and
// column headers come out as these texts; the tests compare against them, for example the title
// built from the last entry with the serial M-42.
constexpr std::pair<int, const char*> kMeterWords[] = {
    {114, "Delete"},
    {135, "Edit..."},
    {280, "Meter reading"},
    {301, "Time"},
    {1232, "Customer reference"},
    {1233, "Meter serial number"},
    {1247, "Time"},
    {1248, "Date"},
    {1249, "Add"},
    {1250, "m3"},
    {1251, "litres / 1000"},
    {1252, "Delete meter reading"},
    {1256, "Add meter reading"},
    {1257, "Edit meter reading"},
    {1258, "Date"},
    {1259, "Readings of meter %s"},
};

// 14 December 2026 10:00:00 and 09:00:00 on 13 December, in the suite's seconds.
constexpr std::uint32_t kDec14 = 1797242400;
// Twenty-five hours back from kDec14: one day and one hour earlier, so the time column shows
// 09:00:00.
constexpr std::uint32_t kDec13 = kDec14 - 25 * 3600;

// Every test here runs against a manual clock and a zero-offset zone, so the time of "now" and
// every shown hour are fixed.
class MeterPagesTest : public wizard_test::WizardTest {
 protected:
  // The manual clock stands still at kDec14, so a reading added to an empty list, or made up when
  // nothing is stored, gets exactly that time.
  platform::clock::ScopedClock clock_{std::make_unique<platform::clock::ManualClock>(kDec14)};
  // With offset 0 the shown hour equals the UTC hour of the stored seconds, so kDec14 shows as
  // 10:00:00.
  platform::clock::ScopedZone zone_{platform::clock::TimeZone::Fixed(0)};

  MeterPagesTest() {
    for (const auto& [n, t] : kMeterWords) words_.Set(n, t);
    // Date-order byte 3 makes the date column read day/month/year, the form every expected row
    // uses.
    settings_.Bytes()[settings_pos::kDateOrder] = 3;
  }
  // With 0, the default, the page shows the stored value divided by 1000 under the unit "litres /
  // 1000". A typed value is multiplied by 1000 before it is stored. With 1 or 2 the stored value
  // is shown and taken as it is.
  void Units(int value) { settings_.Bytes()[settings_pos::kUnitsOption] = static_cast<std::uint8_t>(value); }

  // Shows the page the factory makes; the script ends with Cancel, at which
  // seen runs.
  void Run(int templateId, PageHost::Factory make, const std::string& script,
           const std::function<void(ui::Dialog&)>& seen = {}) {
    // The host's own dialog must appear first; the test's steps run inside it and press 2 closes
    // it as Cancel. The driver is kept so the test can check that every step was used.
    user_ = &Play("when dialog 7055 is shown\n" + script + "press 2\n");
    PageHost host(templateId, std::move(make));
    // seen runs here because the page still exists; after DoModal the page can no longer be asked
    // anything.
    host.onClose = [&](ui::Dialog& page) {
      if (seen) seen(page);
    };
    host.DoModal();
    // The host's summary rows take the form "<number given to the page>:<label>=<value>".
    rows_ = host.rows;
    // This fails if a step waited for a dialog or control that never appeared.
    EXPECT_TRUE(user_->Finished());
  }
  void ShowReadings(const std::vector<MeterReadingRecord>& readings, const std::string& script,
                    const std::function<void(ui::Dialog&)>& seen = {}) {
    // Template 7089 is the reading list page; the factory keeps the page pointer so the close hook
    // can export from it.
    Run(
        7089,
        [&](CWizardFrameDlg* w) {
          page_ = new CMeterReadingWizardPage(w, 18, readings, "M-42", w);
          return page_;
        },
        script, [&](ui::Dialog& page) {
          // The export is cleared and redone at close, so it reflects the list after every
          // scripted add, edit or delete.
          exported_.clear();
          // ExportReadings only runs in the close hook, so exportedCount_ stays -1 when that hook
          // is never reached.
          exportedCount_ = page_->ExportReadings(exported_);
          if (seen) seen(page);
        });
  }
  // Each row joins the first three columns (time, date and shown reading) with '|', in list order.
  static std::vector<std::string> Rows(ui::Dialog& page) {
    std::vector<std::string> rows;
    auto* list = page.Item<ui::ListView>(CMeterReadingWizardPage::kList);
    for (int i = 0; i < list->GetItemCount(); ++i)
      rows.push_back(list->GetItemText(i, 0) + "|" + list->GetItemText(i, 1) + "|" + list->GetItemText(i, 2));
    return rows;
  }

  page_test::RecordingDriver* user_ = nullptr;
  CMeterReadingWizardPage* page_ = nullptr;
  std::vector<MeterReadingRecord> exported_;
  // The -1 start tells an export that never ran apart from a real count of 0.
  int exportedCount_ = -1;
  std::vector<std::string> rows_;
};

// --- meter details ------------------------------------------------------------------------

TEST_F(MeterPagesTest, DetailsShowBothTextsAndTakeEditsOnLeavingTheField) {
  CMeterDetailsWizardPage* page = nullptr;
  std::string serial, reference;
  Run(
      7074,
      [&](CWizardFrameDlg* w) {
        // The last argument 1 shows the customer reference; test 174 passes 0 to hide it.
        page = new CMeterDetailsWizardPage(w, 17, "Cust-1", "M-42", 1, w);
        return page;
      },
      "set edit 7072 to \"M-43\"\nset edit 7075 to \"Cust-2\"\nset edit 7072 to \"M-44\"\n",
      [&](ui::Dialog& p) {
        serial = page->GetMeterSerial();
        reference = page->GetCustomerReference();
        EXPECT_EQ(p.GetDlgItemText(CMeterDetailsWizardPage::kSerialLabel), "Meter serial number");
        EXPECT_EQ(p.GetDlgItemText(CMeterDetailsWizardPage::kReferenceLabel), "Customer reference");
      });
  // The last edit still has the focus when Cancel is pressed: it is left then.
  EXPECT_EQ(serial, "M-44");
  EXPECT_EQ(reference, "Cust-2");
  // The serial edit was left twice; only its last text counts. The reference keeps the one edit
  // made to it.
  EXPECT_EQ(rows_, (std::vector<std::string>{"17:Meter serial number=M-44", "17:Customer reference=Cust-2"}));
}

// With the flag at 0, both the reference edit and its label are hidden, and the summary holds only
// the serial row.
TEST_F(MeterPagesTest, DetailsWithoutTheReferenceHideItAndLeaveItOutOfTheSummary) {
  bool shown = true;
  Run(7074, [&](CWizardFrameDlg* w) { return new CMeterDetailsWizardPage(w, 21, "Cust-1", "M-42", 0, w); }, "",
      [&](ui::Dialog& p) {
        shown = p.GetDlgItem(CMeterDetailsWizardPage::kReferenceEdit)->IsWindowVisible() ||
                p.GetDlgItem(CMeterDetailsWizardPage::kReferenceLabel)->IsWindowVisible();
      });
  EXPECT_FALSE(shown);
  EXPECT_EQ(rows_, std::vector<std::string>{"21:Meter serial number=M-42"});
}

// --- reading list -------------------------------------------------------------------------

TEST_F(MeterPagesTest, RowsInArrayOrderWithColumnsAndTitle) {
  std::vector<std::string> rows, columns;
  std::string title;
  // The readings are given newest first; the rows keep that order, so the list does not sort by
  // time.
  ShowReadings({{kDec14, 12500.0}, {kDec13, 7.0}}, "", [&](ui::Dialog& page) {
    rows = Rows(page);
    auto* list = page.Item<ui::ListView>(CMeterReadingWizardPage::kList);
    for (int c = 0; c < list->GetColumnCount(); ++c) columns.push_back(list->GetColumnText(c));
    title = page.GetWindowText();
    EXPECT_EQ(page.GetDlgItemText(CMeterReadingWizardPage::kAdd), "Add");
    // Integer steps: with a client width of 600 the third column is 600/12 = 50, then 50*11 = 550,
    // then 550/2 = 275.
    EXPECT_EQ(list->GetColumnWidth(2), list->GetClientRect().Width() / 12 * 11 / 2);
  });
  // Units byte 0 divides by 1000 and prints six decimals: 12500 becomes 12.500000 and 7 becomes
  // 0.007000.
  EXPECT_EQ(rows, (std::vector<std::string>{"10:00:00|14/12/2026|12.500000", "09:00:00|13/12/2026|0.007000"}));
  EXPECT_EQ(columns, (std::vector<std::string>{"Time", "Date", "litres / 1000"}));
  EXPECT_EQ(title, "Readings of meter M-42");
}

TEST_F(MeterPagesTest, UnitsByteOneOrTwoShowsTheStoredValue) {
  // Units 1 and 2 both show the stored 12500 undivided.
  for (int units : {1, 2}) {
    Units(units);
    std::vector<std::string> rows;
    ShowReadings({{kDec14, 12500.0}}, "", [&](ui::Dialog& page) { rows = Rows(page); });
    EXPECT_EQ(rows, std::vector<std::string>{"10:00:00|14/12/2026|12500.000000"}) << units;
  }
}

struct ReadingCase {
  const char* name;
  int units;
  std::string typed;
  double stored;
  std::string shown;
};

class MeterReadingEntry : public MeterPagesTest, public ::testing::WithParamInterface<ReadingCase> {};

// Row 0 is selected and 7047 opens the reading dialog on it. Choosing the date moves the focus out
// of the reading edit, which parses its text, and press 1 confirms.
TEST_P(MeterReadingEntry, TypedReadingIsParsedWhenTheEditIsLeft) {
  const ReadingCase& c = GetParam();
  Units(c.units);
  std::string shown;
  // Choosing the date leaves the reading edit: its text is parsed then.
  ShowReadings({{kDec13, 3000.0}},
               "choose list item 7152 by index 0\npress 7047\nwhen dialog 7090 is shown\n"
               "set edit 7084 to \"" + c.typed + "\"\nset date 7158 to 2026-12-13\npress 1\n",
               [&](ui::Dialog& page) { shown = Rows(page)[0]; });
  // However the text parses, the list still holds exactly the one reading being edited.
  ASSERT_EQ(exported_.size(), 1u);
  EXPECT_DOUBLE_EQ(exported_[0].reading, c.stored);
  EXPECT_EQ(shown, "09:00:00|13/12/2026|" + c.shown);
}

// A refused text (negative, not a number, or above 268435456) leaves the old 3000 in place.
// 268435456 itself is taken. The 0.1 case shows that the value passes through single precision
// before it is stored.
INSTANTIATE_TEST_SUITE_P(
    Texts, MeterReadingEntry,
    ::testing::Values(ReadingCase{"TwelveAndAHalfStoredInThousandths", 0, "12.5", 12500.0, "12.500000"},
                      ReadingCase{"UnitsOneStoredAsTyped", 1, "12.5", 12.5, "12.500000"},
                      ReadingCase{"NegativeIgnored", 0, "-4", 3000.0, "3.000000"},
                      ReadingCase{"NoNumberIgnored", 0, "abc", 3000.0, "3.000000"},
                      ReadingCase{"AboveTheMaximumIgnored", 2, "300000000", 3000.0, "3000.000000"},
                      ReadingCase{"MaximumTaken", 2, "268435456", 268435456.0, "268435456.000000"},
                      ReadingCase{"SinglePrecision", 1, "0.1", static_cast<double>(0.1f), "0.100000"}),
    test_names::ByName());

// Cancel (press 2) throws away both the parsed reading and the new date, so time and reading stay
// as they were.
TEST_F(MeterPagesTest, CancelAfterTypingKeepsTheReading) {
  ShowReadings({{kDec13, 3000.0}},
               "choose list item 7152 by index 0\npress 7047\nwhen dialog 7090 is shown\n"
               "set edit 7084 to \"99\"\nset date 7158 to 2026-12-01\npress 2\n");
  ASSERT_EQ(exported_.size(), 1u);
  EXPECT_EQ(exported_[0].time, kDec13);
  EXPECT_DOUBLE_EQ(exported_[0].reading, 3000.0);
}

// "7" is parsed to 7000 when the edit is left. The later "-1" is refused and the edit shows 7000
// again rather than the record's 3000, so OK stores 7000.
TEST_F(MeterPagesTest, RejectedTextShowsThePreviousReadingAgain) {
  std::string shown;
  ShowReadings({{kDec13, 3000.0}},
               "choose list item 7152 by index 0\npress 7047\nwhen dialog 7090 is shown\n"
               "set edit 7084 to \"7\"\nset date 7158 to 2026-12-13\nset edit 7084 to \"-1\"\n"
               "set date 7158 to 2026-12-13\npress 1\n");
  ASSERT_EQ(exported_.size(), 1u);
  EXPECT_DOUBLE_EQ(exported_[0].reading, 7000.0);
}

// Enter is pressed before the second text is parsed by leaving the edit, so "8" never counts and
// the earlier "5" (5000) is stored.
TEST_F(MeterPagesTest, EnterWithTheFocusInTheReadingKeepsTheLastParsedValue) {
  ShowReadings({{kDec13, 3000.0}},
               "choose list item 7152 by index 0\npress 7047\nwhen dialog 7090 is shown\n"
               "set edit 7084 to \"5\"\nset date 7158 to 2026-12-13\nset edit 7084 to \"8\"\npress enter\n");
  ASSERT_EQ(exported_.size(), 1u);
  EXPECT_DOUBLE_EQ(exported_[0].reading, 5000.0);
}

// Add (7153) opens the dialog captioned "Add meter reading". The new reading is appended after the
// existing one, not placed by time.
TEST_F(MeterPagesTest, AddAppendsANewReadingWithThePickedTime) {
  std::vector<std::string> rows;
  ShowReadings({{kDec13, 3000.0}},
               "press 7153\nwhen dialog \"Add meter reading\" is shown\nset edit 7084 to \"4\"\n"
               "set date 7158 to 2026-12-15\nset time 7157 to 08:30\npress 1\n",
               [&](ui::Dialog& page) { rows = Rows(page); });
  EXPECT_EQ(rows, (std::vector<std::string>{"09:00:00|13/12/2026|3.000000", "08:30:00|15/12/2026|4.000000"}));
  ASSERT_EQ(exportedCount_, 2);
  // 08:30 on the day after kDec14 is kDec14 plus 24 hours, minus the 1.5 hours (5400 s) between
  // 10:00 and 08:30.
  EXPECT_EQ(exported_[1].time, kDec14 + 24 * 3600 - 5400);
}

// On an empty list the new reading's time starts at the clock's now (kDec14) with reading 0.
// Cancel appends nothing, and OK appends exactly that record.
TEST_F(MeterPagesTest, AddToAnEmptyListStartsAtNowAndCancelAddsNothing) {
  ShowReadings({}, "press 7153\nwhen dialog 7090 is shown\npress 2\n");
  EXPECT_EQ(exportedCount_, 0);
  EXPECT_TRUE(exported_.empty());
  ShowReadings({}, "press 7153\nwhen dialog 7090 is shown\npress 1\n");
  ASSERT_EQ(exportedCount_, 1);
  EXPECT_EQ(exported_[0].time, kDec14);
  EXPECT_DOUBLE_EQ(exported_[0].reading, 0.0);
}

// The dialog of one reading with a look at it once it is up.
class WatchedUpdateDlg : public CUpdateMeterReadingDlg {
 public:
  using CUpdateMeterReadingDlg::CUpdateMeterReadingDlg;
  // This hook runs after the base OnInitDialog, so it sees the controls already filled from the
  // record.
  std::function<void(ui::Dialog&)> seen;
  // The edit text as it stands when OK is handled, before the base OnOK replaces or stores it.
  std::string readingAtOk;

 protected:
  bool OnInitDialog() override {
    const bool result = CUpdateMeterReadingDlg::OnInitDialog();
    if (seen) seen(*this);
    return result;
  }
  // The text is read before the base handler runs, so the test sees what OK found rather than what
  // was parsed afterwards.
  void OnOK() override {
    readingAtOk = GetDlgItemText(kReadingEdit);
    CUpdateMeterReadingDlg::OnOK();
  }
};

struct ModeCase {
  const char* name;
  int mode;
  std::string caption;
  bool enabled;
};

class MeterUpdateModes : public MeterPagesTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(MeterUpdateModes, CaptionTextsAndWhatMayBeChanged) {
  const ModeCase& c = GetParam();
  MeterReadingRecord record{kDec13, 3000.0};
  Play("when dialog 7090 is shown\npress 2\n");
  // The mode comes from the case and the record is passed by pointer; Cancel must leave that
  // record untouched.
  WatchedUpdateDlg dialog(c.mode, &record, nullptr);
  std::string caption, reading, unit, time, date;
  // The start value is the opposite of the expected one, so the check fails if seen never runs.
  bool enabled = !c.enabled;
  dialog.seen = [&](ui::Dialog& d) {
    caption = d.GetWindowText();
    reading = d.GetDlgItemText(CUpdateMeterReadingDlg::kReadingEdit);
    unit = d.GetDlgItemText(CUpdateMeterReadingDlg::kUnitLabel);
    enabled = d.GetDlgItem(CUpdateMeterReadingDlg::kReadingEdit)->IsWindowEnabled() &&
              d.GetDlgItem(CUpdateMeterReadingDlg::kDatePicker)->IsWindowEnabled() &&
              d.GetDlgItem(CUpdateMeterReadingDlg::kTimePicker)->IsWindowEnabled();
    EXPECT_EQ(d.GetDlgItemText(CUpdateMeterReadingDlg::kGroup), "Meter reading");
  };
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(caption, c.caption);
  // Units byte 0 makes the stored 3000 show as 3.000000.
  EXPECT_EQ(reading, "3.000000");
  EXPECT_EQ(unit, "litres / 1000");
  EXPECT_EQ(enabled, c.enabled);
  EXPECT_EQ(record.time, kDec13);
  EXPECT_DOUBLE_EQ(record.reading, 3000.0);
}

// Mode 0 adds and 1 edits, with the fields enabled. Mode 2 and any other value, such as 7, act as
// delete with the reading, date and time disabled.
INSTANTIATE_TEST_SUITE_P(Modes, MeterUpdateModes,
                         ::testing::Values(ModeCase{"Add", 0, "Add meter reading", true},
                                           ModeCase{"Edit", 1, "Edit meter reading", true},
                                           ModeCase{"Delete", 2, "Delete meter reading", false},
                                           ModeCase{"OtherIsDelete", 7, "Delete meter reading", false}),
                         test_names::ByName());

// Each refused text, including 1e99 (above the maximum), is put back to the record's reading by
// the time OK is handled. The record keeps its reading, and its time stays the same because the
// same day is picked.
TEST_F(MeterPagesTest, RefusedTextIsReplacedByTheRecordsReading) {
  for (const char* typed : {"abc", "-2.5", "1e99"}) {
    MeterReadingRecord record{kDec13, 3000.0};
    Play(std::string("when dialog 7090 is shown\nset edit 7084 to \"") + typed +
         "\"\nset date 7158 to 2026-12-13\npress 1\n");
    WatchedUpdateDlg dialog(CUpdateMeterReadingDlg::kEdit, &record, nullptr);
    EXPECT_EQ(dialog.DoModal(), ui::IDOK);
    EXPECT_EQ(dialog.readingAtOk, "3.000000") << typed;
    EXPECT_DOUBLE_EQ(record.reading, 3000.0) << typed;
    EXPECT_EQ(record.time, kDec13) << typed;
  }
}

// Cancel in the delete dialog keeps both readings. OK on row 0 removes the first, leaving only the
// kDec14 reading.
TEST_F(MeterPagesTest, DeleteOkRemovesTheReadingAndCancelKeepsIt) {
  ShowReadings({{kDec13, 3000.0}, {kDec14, 4000.0}},
               "choose list item 7152 by index 1\npress 7155\nwhen dialog 7090 is shown\npress 2\n");
  ASSERT_EQ(exportedCount_, 2);
  ShowReadings({{kDec13, 3000.0}, {kDec14, 4000.0}},
               "choose list item 7152 by index 0\npress 7155\nwhen dialog \"Delete meter reading\" is shown\npress 1\n");
  ASSERT_EQ(exportedCount_, 1);
  EXPECT_EQ(exported_[0].time, kDec14);
  EXPECT_DOUBLE_EQ(exported_[0].reading, 4000.0);
}

// With no row selected, Edit (7047) and Delete (7155) open no dialog and the count is unchanged,
// on a full list and on an empty one.
TEST_F(MeterPagesTest, EditAndDeleteWithoutASelectionDoNothing) {
  ShowReadings({{kDec13, 3000.0}}, "press 7047\npress 7155\n");
  EXPECT_EQ(exportedCount_, 1);
  ShowReadings({}, "press 7047\npress 7155\n");
  EXPECT_EQ(exportedCount_, 0);
}

// The caller may hand the page's own source back to be filled: the page keeps
// its readings and exports them again.
TEST_F(MeterPagesTest, ExportIntoTheSourceArrayLeavesThePageWhole) {
  std::vector<MeterReadingRecord> source{{kDec13, 3000.0}, {kDec14, 4000.0}};
  std::vector<std::string> rows;
  int second = -1;
  Run(
      7089,
      [&](CWizardFrameDlg* w) {
        // The page is built from the same vector the test later exports into and clears.
        page_ = new CMeterReadingWizardPage(w, 18, source, "M-42", w);
        return page_;
      },
      "choose list item 7152 by index 0\npress 7155\nwhen dialog 7090 is shown\npress 1\n",
      [&](ui::Dialog& page) {
        // Exporting into the source after one delete yields 1; clearing the source and exporting
        // again still yields 1, so the page's readings do not live in that vector.
        EXPECT_EQ(page_->ExportReadings(source), 1);
        source.clear();
        second = page_->ExportReadings(source);
        rows = Rows(page);
      });
  EXPECT_EQ(second, 1);
  ASSERT_EQ(source.size(), 1u);
  EXPECT_EQ(source[0].time, kDec14);
  EXPECT_EQ(rows.size(), 1u);
}

// --- stored readings ----------------------------------------------------------------------

// Readings in the stored forms: {time, signed 32-bit} or {time, 64-bit float}.
cb::Bytes Short(std::initializer_list<std::pair<std::uint32_t, std::int32_t>> values) {
  // Each reading is 8 bytes: the 32-bit time at offset 0, then the signed 32-bit value at offset
  // 4.
  cb::Bytes out;
  for (auto [t, v] : values) {
    cb::Bytes r(8);
    bytes::PutU32(r.data(), t);
    bytes::PutI32(r.data() + 4, v);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// Each reading is 12 bytes, with no padding: the time at offset 0, then the 64-bit float at offset
// 4.
cb::Bytes Long(std::initializer_list<std::pair<std::uint32_t, double>> values) {
  cb::Bytes out;
  for (auto [t, v] : values) {
    cb::Bytes r(12);
    bytes::PutU32(r.data(), t);
    bytes::PutF64(r.data() + 4, v);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// A record of series 2.
cb::Bytes Values(const cb::Bytes& payload) {
  // The length given counts four bytes beyond the payload, the same rule Header uses (11 + 4 = 15,
  // 1 + 4 = 5).
  return cb::RawRecord(34, 2, static_cast<unsigned>(payload.size() + 4), payload);
}

class StoredReadingsTest : public MeterPagesTest {
 protected:
  static constexpr char kKey[] = "000A0001";
  StoredReadingsTest() {
    // The folder of kKey is resolved and created first, so every Header and Data file lands where
    // ReadStoredMeterReadings looks.
    EXPECT_TRUE(GetLocationFolder(std::nullopt, {}, kKey, folder_));
    EXPECT_TRUE(platform::files::CreateFolderPath(folder_));
  }
  // A header with the meter's serial (and the format byte when >= 0).
  void Header(const std::string& name, const std::string& serial, int format) {
    // The serial is cut or zero-padded to exactly 11 bytes, and the record length is 11 + 4 = 15.
    cb::Bytes serialBytes(11, 0);
    std::memcpy(serialBytes.data(), serial.data(), std::min<std::size_t>(serial.size(), 11));
    cb::Bytes records = cb::RawRecord(70, 1, 15, serialBytes);
    // A negative format writes no format record; test 522 shows that such a header is read as the
    // 8-byte form.
    if (format >= 0) {
      const cb::Bytes f = cb::RawRecord(70, 2, 5, cb::Bytes{static_cast<std::uint8_t>(format)});
      records.insert(records.end(), f.begin(), f.end());
    }
    cb::PutFile(platform::files::JoinPath(folder_, name), cb::Container(records));
  }
  // Series 2 of the data file, one record per payload.
  void Data(const std::string& name, const std::vector<cb::Bytes>& payloads) {
    cb::Bytes records;
    for (const cb::Bytes& p : payloads) {
      const cb::Bytes r = Values(p);
      records.insert(records.end(), r.begin(), r.end());
    }
    cb::PutFile(platform::files::JoinPath(folder_, name), cb::Container(records));
  }

  std::string folder_;
};

// With no header, the last argument 1 replaces whatever out held with one reading at now, of value
// 0. The path is emptied and format 1 is reported. With 0, out is emptied and the count is 0.
TEST_F(StoredReadingsTest, NoHeaderGivesOneReadingNowOnlyWhenAsked) {
  std::vector<MeterReadingRecord> out{{1, 1.0}, {2, 2.0}};
  std::string path = "stale";
  int format = -1;
  EXPECT_EQ(ReadStoredMeterReadings(kKey, "M-42", out, path, 1, &format), 1);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].time, kDec14);
  EXPECT_DOUBLE_EQ(out[0].reading, 0.0);
  EXPECT_TRUE(path.empty());
  EXPECT_EQ(format, 1);
  EXPECT_EQ(ReadStoredMeterReadings(kKey, "M-42", out, path, 0), 0);
  EXPECT_TRUE(out.empty());
}

// Format 0 reads 8-byte records with signed values, sorted by time ascending. The path returned is
// the header's, not the data file's.
TEST_F(StoredReadingsTest, EightByteSeriesGivesSignedReadingsSorted) {
  Header("V0003001.01H", "M-42", 0);
  Data("V0003001.01D", {Short({{kDec14, 250}, {kDec13, -7}})});
  std::vector<MeterReadingRecord> out;
  std::string path;
  int format = -1;
  EXPECT_EQ(ReadStoredMeterReadings(kKey, "M-42", out, path, 1, &format), 2);
  EXPECT_EQ(format, 0);
  EXPECT_EQ(path, platform::files::JoinPath(folder_, "V0003001.01H"));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].time, kDec13);
  EXPECT_DOUBLE_EQ(out[0].reading, -7.0);
  EXPECT_EQ(out[1].time, kDec14);
  EXPECT_DOUBLE_EQ(out[1].reading, 250.0);
}

// The first header's serial differs, so only header 02 is used. Its data parts 001 and 002 are
// read in turn, and their four readings are merged and sorted.
TEST_F(StoredReadingsTest, TwelveByteRecordsOverSeveralPartsComeBackSortedByTime) {
  Header("V0001001.01H", "Other", 1);
  Header("V0002001.02H", "M-42", 1);
  Data("V0001001.01D", {Long({{5, 5.5}})});
  Data("V0002001.02D", {Long({{300, 3.0}, {100, 1.0}})});
  Data("V0002002.02D", {Long({{200, 2.0}, {100, 9.0}})});
  std::vector<MeterReadingRecord> out;
  std::string path;
  ASSERT_EQ(ReadStoredMeterReadings(kKey, "M-42", out, path, 1), 4);
  std::vector<std::pair<std::uint32_t, double>> got;
  for (const auto& r : out) {
    // The record is packed: its fields are copied, never bound to a reference.
    const std::uint32_t time = r.time;
    const double reading = r.reading;
    got.emplace_back(time, reading);
  }
  // Equal times keep the order the exchange sort leaves them in.
  EXPECT_EQ(got, (std::vector<std::pair<std::uint32_t, double>>{{100, 1.0}, {100, 9.0}, {200, 2.0}, {300, 3.0}}));
}

// "m-42" does not match "M-42", so the second header is chosen. Having no format record, it
// reports 0 and reads 8-byte records.
TEST_F(StoredReadingsTest, SerialComparesExactlyAndWithoutFormatRecordMeansEightBytes) {
  Header("V0001001.01H", "m-42", 1);
  Header("V0002001.01H", "M-42", -1);
  Data("V0002001.01D", {Short({{kDec13, 12}})});
  std::vector<MeterReadingRecord> out;
  std::string path;
  int format = -1;
  ASSERT_EQ(ReadStoredMeterReadings(kKey, "M-42", out, path, 0, &format), 1);
  EXPECT_EQ(format, 0);
  EXPECT_EQ(path, platform::files::JoinPath(folder_, "V0002001.01H"));
  EXPECT_DOUBLE_EQ(out[0].reading, 12.0);
}

TEST_F(StoredReadingsTest, OtherPartsAndNamesAreNotHeadersAndAMissingDataFileGivesNone) {
  Header("V0001002.01H", "M-42", 0);  // a later part
  Header("W0001001.01H", "M-42", 0);  // another letter
  Header("V0005001.01H", "M-42", 0);  // no data file
  std::vector<MeterReadingRecord> out;
  std::string path;
  // Only V0005001.01H counts as a header, and its data file is missing. Because the last argument
  // is 0, no reading of now is made up, so the count is 0.
  EXPECT_EQ(ReadStoredMeterReadings(kKey, "M-42", out, path, 0), 0);
  // The path is still set to the matched header even though no reading came from it.
  EXPECT_EQ(path, platform::files::JoinPath(folder_, "V0005001.01H"));
}

// The data file's parts as they are met on disk, read into the page where
// the readings show.
struct StoredCase {
  const char* name;
  int format;
  // Part i is written as data file number i+1 of header V0004001.01H.
  std::vector<cb::Bytes> parts;  // each a whole part file, from 001 on
  std::vector<std::string> rows;
};

cb::Bytes Part(std::initializer_list<cb::Bytes> records) {
  cb::Bytes all;
  for (const cb::Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
  return cb::Container(all);
}

cb::Bytes Damaged(cb::Bytes part) {
  part[0] ^= 1;  // the checksum no longer matches
  return part;
}

class StoredReadingsShown : public StoredReadingsTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredReadingsShown, PartsAreWalkedInOrderUntilOneGivesNoRecord) {
  const StoredCase& c = GetParam();
  // Units 1 shows stored values undivided, so a reading of 3000 appears as 3000.000000.
  Units(1);
  Header("V0004001.01H", "M-42", c.format);
  for (std::size_t i = 0; i < c.parts.size(); ++i)
    cb::PutFile(platform::files::JoinPath(folder_, text::Format("V0004%03zu.01D", i + 1)), c.parts[i]);
  std::vector<MeterReadingRecord> readings;
  std::string path;
  // The last argument 1 asks for the single reading of now when nothing is read. The page then
  // shows the returned order, which the read has already sorted.
  ReadStoredMeterReadings(kKey, "M-42", readings, path, 1);
  std::vector<std::string> rows;
  ShowReadings(readings, "", [&](ui::Dialog& page) { rows = Rows(page); });
  EXPECT_EQ(rows, c.rows);
}

const std::string kReadingDec13 = "09:00:00|13/12/2026|3000.000000";
const std::string kReadingDec14 = "10:00:00|14/12/2026|4000.000000";
// The made-up reading: time at the clock's now, value 0.
const std::string kNowAndNothing = "10:00:00|14/12/2026|0.000000";
// A reading of time 0 and value 0 is what a gap yields; its time sorts it ahead of the real
// readings.
const std::string kZeroReading = "00:00:00|01/01/1970|0.000000";

// A gap counts whole records only: 10 bytes hold no 12-byte reading, 30 bytes hold two (remainder
// 6), and 10 bytes hold one 8-byte reading. Only the first series-2 record of a part is read. An
// empty, other-series or damaged part ends the walk, and later parts go unread. A damaged first
// part, a cut reading or a huge gap gives nothing, leaving only the made-up reading.
INSTANTIATE_TEST_SUITE_P(
    Parts, StoredReadingsShown,
    ::testing::Values(
        StoredCase{"OnePart", 1, {Part({Values(Long({{kDec14, 4000}, {kDec13, 3000}}))})},
                   {kReadingDec13, kReadingDec14}},
        StoredCase{"TenByteGapBeforeTwoReadingsHoldsNoWholeReading",
                   1,
                   {Part({cb::GapRecord(2, 10), Values(Long({{kDec13, 3000}, {kDec14, 4000}}))})},
                   {kReadingDec13, kReadingDec14}},
        StoredCase{"GapOfTwoAndAHalfReadingsGivesTwoZeroReadings",
                   1,
                   {Part({cb::GapRecord(2, 30), Values(Long({{kDec13, 3000}}))})},
                   {kZeroReading, kZeroReading, kReadingDec13}},
        StoredCase{"GapInAnEightByteSeries",
                   0,
                   {Part({cb::GapRecord(2, 10), Values(Short({{kDec13, 3000}}))})},
                   {kZeroReading, kReadingDec13}},
        StoredCase{"ARecordEndsItsPart",
                   1,
                   {Part({Values(Long({{kDec13, 3000}})), Values(Long({{kDec14, 4000}}))})},
                   {kReadingDec13}},
        StoredCase{"SecondPartFollowsTheFirst",
                   1,
                   {Part({Values(Long({{kDec14, 4000}}))}),
                    Part({Values(Long({{kDec13, 3000}}))})},
                   {kReadingDec13, kReadingDec14}},
        StoredCase{"EmptySecondPartEndsTheRead",
                   1,
                   {Part({Values(Long({{kDec13, 3000}}))}), Part({}),
                    Part({Values(Long({{kDec14, 4000}}))})},
                   {kReadingDec13}},
        StoredCase{"SecondPartWithOnlyAnotherSeriesEndsTheRead",
                   1,
                   {Part({Values(Long({{kDec13, 3000}}))}),
                    Part({cb::RawRecord(34, 3, 16, Long({{kDec14, 1}}))}),
                    Part({Values(Long({{kDec14, 4000}}))})},
                   {kReadingDec13}},
        StoredCase{"DamagedSecondPartShowsNothingOfItsOwn",
                   1,
                   {Part({Values(Long({{kDec13, 3000}}))}),
                    Damaged(Part({Values(Long({{kDec14, 4000}}))}))},
                   {kReadingDec13}},
        StoredCase{"DamagedFirstPartGivesOnlyTheReadingOfNow",
                   1,
                   {Damaged(Part({Values(Long({{kDec13, 3000}}))}))},
                   {kNowAndNothing}},
        StoredCase{"RecordWithACutReadingDoesNotFitAndGivesNothing",
                   0,
                   {Part({Values([] {
                     // Two 8-byte readings make 16 bytes; the four bytes added after them make 20,
                     // which is not a whole number of readings.
                     cb::Bytes p = Short({{kDec14, 250}, {kDec13, -7}});
                     p.insert(p.end(), {1, 2, 3, 4});
                     return p;
                   }())})},
                   {kNowAndNothing}},
        StoredCase{"GapClaimingGigabytesGivesNothing",
                   1,
                   {Part({cb::GapRecord(2, 0xFFFFFFF0u), Values(Long({{kDec13, 3000}}))})},
                   {kNowAndNothing}}),
    test_names::ByName());

TEST_F(StoredReadingsTest, AnUnsafeKeyFindsNothing) {
  std::vector<MeterReadingRecord> out;
  std::string path;
  // A key with a parent step finds no header, so the path stays empty. The count 1 is only the
  // reading of now asked for by the last argument.
  EXPECT_EQ(ReadStoredMeterReadings("../x", "M-42", out, path, 1), 1);
  EXPECT_TRUE(path.empty());
}

}  // namespace
