/*
 * Checks the signal-strength dialog's list, which is built from a text file of "Day <n> <value>"
 * entries, and also the ReadDayEntry parser on its own. Show writes the file, builds the dialog,
 * can advance the manual clock, and scripts a Cancel press. TestDialog's OnCancel then copies the
 * rows, column widths, client width and OK visibility before the base closes the dialog.
 * First-column dates are the construction time offset by the day number, printed as dd/mm/yy.
 */
#include "comms_dialogs/downloaded_signal_strength_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/model/store_ui_fixture.h"
#include "platform/files.h"
#include "platform/ui/list_view.h"

namespace {

// Reads the list as the user sees it, just before the dialog closes.
class TestDialog : public CDownloadedSignalStrengthDialog {
 public:
  using CDownloadedSignalStrengthDialog::CDownloadedSignalStrengthDialog;
  std::vector<std::pair<std::string, std::string>> rows;
  std::vector<int> widths;
  int clientWidth = 0;
  bool okVisible = true;

 protected:
  void OnCancel() override {
    auto* list = Item<ui::ListView>(7145);
    // If list 7145 is absent, rows and widths stay empty.
    for (int i = 0; list && i < list->GetItemCount(); ++i) rows.emplace_back(list->GetItemText(i, 0), list->GetItemText(i, 1));
    if (list) {
      clientWidth = list->GetClientRect().Width();
      for (int c = 0; c < list->GetColumnCount(); ++c) widths.push_back(list->GetColumnWidth(c));
    }
    okVisible = GetDlgItem(ui::IDOK)->IsWindowVisible();
    CDownloadedSignalStrengthDialog::OnCancel();
  }
};

class SignalStrength : public StoreUiFixture {
 protected:
  std::unique_ptr<TestDialog> Show(const std::string& content, std::int64_t advanceMs = 0) {
    const std::string path = data_.Path("signal.txt");
    EXPECT_TRUE(platform::files::WriteFileAtomic(path, content));
    auto d = std::make_unique<TestDialog>(path.c_str(), nullptr);
    // The advance comes after construction, so it must not shift the dates.
    platform::clock::Manual()->Advance(advanceMs);
    Play("when dialog 7366 is shown\npress 2\n");
    EXPECT_EQ(d->DoModal(), ui::IDCANCEL);
    return d;
  }
};

TEST_F(SignalStrength, ThreeDays_NewestEntryOfTheFileAtTheBottom) {
  const auto d = Show("Day 0 10, Day -1 20; Day -2 30\nDay 5 99\n");
  ASSERT_EQ(d->rows.size(), 3u);
  // Rows run oldest first, day -2 down to day 0; entries split by commas, semicolons or newlines
  // are all read, while "Day 5 99" adds no row.
  EXPECT_EQ(d->rows[0], (std::pair<std::string, std::string>{"30/12/09", "30"}));
  EXPECT_EQ(d->rows[1], (std::pair<std::string, std::string>{"31/12/09", "20"}));
  EXPECT_EQ(d->rows[2], (std::pair<std::string, std::string>{"01/01/10", "10"}));
  EXPECT_FALSE(d->okVisible);
  // Column widths are 6/12 and 5.5/12 of the client width: a 240-pixel client gives unit 20, so
  // widths 120 and 110.
  const int unit = d->clientWidth / 12;
  EXPECT_EQ(d->widths, (std::vector<int>{6 * unit, static_cast<int>(unit * 5.5)}));
}

TEST_F(SignalStrength, EntriesThatDoNotReadAreSkipped) {
  // Only "Day -1 -7" reads: x is not a number, 3 is followed by no number, 99999999999 overflows
  // int, "Dayy" doesn't match, and "Day 2" has one number.
  const auto d = Show("Day x 1 Day 3 Day 99999999999 5 Dayy Day -1 -7 Day 2\n");
  ASSERT_EQ(d->rows.size(), 1u);
  EXPECT_EQ(d->rows[0], (std::pair<std::string, std::string>{"31/12/09", "-7"}));
}

TEST_F(SignalStrength, DatesComeFromTheConstructionTime) {
  platform::clock::Manual()->SetUtc(1262303999);  // 2009-12-31 23:59:59
  // One second before midnight; advancing 2 s after construction crosses into the next day, yet
  // day 0 still shows 31/12/09.
  const auto d = Show("Day 0 1\n", 2000);
  ASSERT_EQ(d->rows.size(), 1u);
  EXPECT_EQ(d->rows[0].first, "31/12/09");
}

TEST_F(SignalStrength, MissingOrEmptyFile_EmptyList) {
  EXPECT_TRUE(Show("")->rows.empty());
  Play("when dialog 7366 is shown\npress 2\n");
  TestDialog d(data_.Path("none.txt").c_str(), nullptr);
  EXPECT_EQ(d.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(d.rows.empty());
}

TEST(DayEntry, ReadsTwoNumbersWithoutOverflow) {
  int day = 0, value = 0;
  // "Day" must match case-sensitively, spaces and tabs are skipped, a plus sign is accepted, and
  // text after the second number is ignored; 2147483648 is refused while -2147483648 fits int.
  EXPECT_TRUE(ReadDayEntry("Day -1 20", day, value));
  EXPECT_EQ(day, -1);
  EXPECT_EQ(value, 20);
  EXPECT_TRUE(ReadDayEntry("Day  +2\t-3xyz", day, value));
  EXPECT_EQ(value, -3);
  EXPECT_FALSE(ReadDayEntry("Day 1", day, value));
  EXPECT_FALSE(ReadDayEntry("Day 2147483648 1", day, value));
  EXPECT_TRUE(ReadDayEntry("Day -2147483648 1", day, value));
  EXPECT_FALSE(ReadDayEntry("day 1 2", day, value));
}

}  // namespace
