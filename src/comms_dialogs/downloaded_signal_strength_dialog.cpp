/*
 * Fills a two-column list (date, value) from a downloaded signal-strength file. The dialog fixes
 * its reference time when it is built; OnInitDialog reads the file's first line, finds each "Day"
 * entry with ReadDayEntry, and AddRow turns its day offset into a date from that reference. Each
 * row goes in at the top of the list.
 */
#include "comms_dialogs/downloaded_signal_strength_dialog.h"

#include <cctype>
#include <climits>
#include <vector>

#include "common/date_utils.h"
#include "common/retry_stdio_file.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/list_view.h"
#include "resources/download_templates.h"

namespace {

constexpr int kList = 7145;
constexpr int kTextCaption = 1357;
constexpr int kTextDate = 1356;
constexpr int kTextValue = 1116;
constexpr int kTextOk = 461;
constexpr int kTextCancel = 1;
// Seconds in a day; a day offset of -2 puts its row two days before the reference time.
constexpr std::int64_t kDay = 86400;

// As "%d" reads: blanks, a sign and digits; false without a digit or past int.
bool ReadInt(std::string_view s, std::size_t& at, int& out) {
  while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
  bool negative = false;
  if (at < s.size() && (s[at] == '-' || s[at] == '+')) negative = s[at++] == '-';
  const std::size_t digits = at;
  long long v = 0;
  while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) {
    v = v * 10 + (s[at++] - '0');
    // The cap is INT_MAX + 1 so that "-2147483648" still parses, and the loop stops early so that
    // a long run of digits can never overflow the long long.
    if (v > static_cast<long long>(INT_MAX) + 1) return false;
  }
  // A sign or blanks with no digit after them is no number: "Day - 5" fails.
  if (at == digits) return false;
  v = negative ? -v : v;
  // A positive magnitude of INT_MAX + 1 passed the loop and is rejected here.
  if (v > INT_MAX || v < INT_MIN) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

// "Day" must open the text and no blank is needed after it. "Day-1 55" gives day -1 and value 55;
// "Day 3" fails for want of a value.
bool ReadDayEntry(std::string_view text, int& day, int& value) {
  if (text.substr(0, 3) != "Day") return false;
  std::size_t at = 3;
  return ReadInt(text, at, day) && ReadInt(text, at, value);
}

// The reference time is fixed here, so every row's date counts from when the dialog was built, not
// from when the file was written.
CDownloadedSignalStrengthDialog::CDownloadedSignalStrengthDialog(const char* dataPath, ui::Window* parent)
    : ui::Dialog(resources::SignalStrengthTemplate(), parent),
      path_(dataPath ? dataPath : ""),
      reference_(platform::clock::LocalNowAsUtc()) {}

// OK is hidden, so only Cancel closes the view.
bool CDownloadedSignalStrengthDialog::OnInitDialog() {
  const bool focus = ui::Dialog::OnInitDialog();
  SetWindowText(WordText(kTextCaption));
  SetDlgItemText(ui::IDOK, WordText(kTextOk));
  SetDlgItemText(ui::IDCANCEL, WordText(kTextCancel));
  if (ui::Window* ok = GetDlgItem(ui::IDOK)) ok->ShowWindow(ui::SW_HIDE);
  auto* list = Item<ui::ListView>(kList);
  if (!list) return focus;
  list->SetExtendedStyle(list->GetExtendedStyle() | ui::LVS_EX_FULLROWSELECT);
  // A client width of 600 gives a unit of 50 and columns of 300 and 275, filling 11.5 of the 12
  // units.
  const int unit = list->GetClientRect().Width() / 12;
  list->InsertColumn(0, WordText(kTextDate), ui::LVCFMT_LEFT, 6 * unit);
  list->InsertColumn(1, WordText(kTextValue), ui::LVCFMT_LEFT, static_cast<int>(unit * 5.5));

  const std::int64_t length = platform::files::FileSize(path_);
  // A missing or empty file leaves the list with its columns and no rows.
  if (length <= 0) return focus;
  CRetryStdioFile file;
  if (!file.Open(path_, platform::files::File::kRead | CRetryStdioFile::kText)) return focus;
  std::string line;
  // Only the first line is read; entries on later lines are never shown.
  file.ReadString(line);
  file.Close();
  // The line is cut to one byte less than the file's size.
  if (line.size() > static_cast<std::size_t>(length - 1)) line.resize(static_cast<std::size_t>(length - 1));
  // The search restarts one past each match, so every "Day" in the line is tried; one that
  // ReadDayEntry rejects adds no row.
  for (std::size_t at = line.find("Day"); at != std::string::npos; at = line.find("Day", at + 1)) {
    int day = 0, value = 0;
    if (ReadDayEntry(std::string_view(line).substr(at), day, value)) AddRow(reference_ + day * kDay, value);
  }
  return focus;
}

void CDownloadedSignalStrengthDialog::AddRow(std::int64_t time, int value) {
  auto* list = Item<ui::ListView>(kList);
  if (!list) return;
  const CSystemSettings* settings = GetSystemSettings();
  std::string date;
  // Without system settings, date order 3 is used.
  FormatDateText(time, date, settings ? settings->Bytes()[settings_pos::kDateOrder] : 3);
  // Each row is inserted at index 0, so the list shows the entries in the reverse of their order
  // in the line.
  list->InsertItem(0, date);
  list->SetItemText(0, 1, text::Format("%d", value));
}

void RunDownloadedSignalStrengthDialog(const char* dataPath) {
  CDownloadedSignalStrengthDialog dialog(dataPath, nullptr);
  dialog.DoModal();
}
