/*
 * Shared dialog helpers: combo boxes reached through a control id, channel and UTC-offset lists,
 * edit setup, error boxes, and range checks of numbers typed into edits. Label texts come from the
 * current word table through Word. The two validators read the edit, parse it, accept the entry or
 * restore the old value, and report problems through ShowErrorBox with the entered text and the
 * limits as format arguments.
 */
#include "common/control_utils.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/logger_type_table.h"
#include "common/text_checks.h"
#include "common/word_table.h"
#include "platform/ui/controls.h"

namespace {

// Numbers of texts in the word table: the channel label and the three UTC-offset labels.
constexpr int kChannelLabelText = 126;
constexpr int kNoOffsetText = 785;
constexpr int kOneHourOffsetText = 786;
constexpr int kHoursOffsetText = 787;
// The most of an edit's text that a check reads.
constexpr std::size_t kEditReadLimit = 29;

// Without a current word table this returns CWordTable::kMissingText instead of a table text.
const char* Word(int number) {
  const CWordTable* words = GetWordTable();
  return words ? words->GetText(number) : CWordTable::kMissingText;
}

std::string ChannelLabel(int index) {
  // Labels count from 1: index 0 is formatted with 1.
  return text::FormatChecked(Word(kChannelLabelText), index + 1);
}

// The error box's format: the head (a label, so its '%' signs are plain
// text), a blank line and the message. Empty when neither is given.
std::string CheckFormat(const char* message, const char* head) {
  // The head has its '%' signs escaped because ShowErrorBox later uses the whole result as a
  // format string. For example, the head "Rate %" becomes "Rate %%".
  if (!head) return message ? message : "";
  return text::EscapePercent(head) + "\n\n" + (message ? message : "");
}

std::string EnteredText(const ui::Edit& edit) {
  return edit.GetWindowText().substr(0, kEditReadLimit);
}

}  // namespace

ui::ComboBox* ComboRef::Combo() const {
  // The control is looked up again on every call, so a dialog that has been destroyed makes each
  // operation a no-op.
  if (!dialog_ || !dialog_->IsWindow()) return nullptr;
  return dialog_->Item<ui::ComboBox>(id_);
}

void ComboRef::Reset() {
  if (ui::ComboBox* combo = Combo()) combo->ResetContent();
}

void ComboRef::AddItem(std::string_view text, std::intptr_t value, bool select) {
  ui::ComboBox* combo = Combo();
  if (!combo) return;
  const int at = combo->AddString(text);
  // A negative position means the string was not added, so no data is set and nothing is selected.
  if (at < 0) return;
  combo->SetItemData(at, value);
  if (select) combo->SetCurSel(at);
}

std::intptr_t ComboRef::GetSelectedData() const {
  const ui::ComboBox* combo = Combo();
  // An item whose data is -1 reads the same as having no selection.
  if (!combo || combo->GetCurSel() < 0) return -1;
  return combo->GetItemData(combo->GetCurSel());
}

void ComboRef::SelectByData(std::intptr_t value) {
  ui::ComboBox* combo = Combo();
  if (!combo) return;
  // The loop does not stop at a match, so the last item holding the value ends up selected.
  for (int i = 0; i < combo->GetCount(); ++i)
    if (combo->GetItemData(i) == value) combo->SetCurSel(i);
}

void ComboRef::SelectIndex(int position) {
  if (ui::ComboBox* combo = Combo()) combo->SetCurSel(position);
}

int ComboRef::FillChannels(int selected, int typeCode, int end, int start) {
  Reset();
  if (start < 0) start = 0;
  // Example: start 0 and a type with 8 channels give the items 0 to 7.
  if (end < 0) end = start + FindLoggerType(typeCode).channels;
  for (int i = start; i < end; ++i) AddItem(ChannelLabel(i), i, i == selected);
  // A channel beyond the type's range (kept from another type) stays visible.
  if (selected >= end && selected < end + start) AddItem(ChannelLabel(selected), selected, true);
  return selected;
}

std::string FormatUtcOffset(int code) {
  // d counts half hours from UTC. Code 131 gives d 3 and the label "+ 1.5"; code 126 gives d -2, a
  // half of 2, and the label "- 1".
  const int d = code - kUtcOffsetZero;
  if (d == 0) return Word(kNoOffsetText);
  const char* sign = d < 0 ? "-" : "+";
  const int half = std::abs(d);
  const std::string label =
      (half % 2) ? text::Format("%s %d.5", sign, half / 2) : text::Format("%s %d", sign, half / 2);
  // Exactly one hour either way uses its own text; every other nonzero offset uses the hours text.
  return text::FormatChecked(Word(half == 2 ? kOneHourOffsetText : kHoursOffsetText), label);
}

void FillUtcOffsetCombo(ui::ComboBox* combo, int selectedCode) {
  if (!combo) return;
  combo->ResetContent();
  for (int code = kUtcOffsetFirst; code <= kUtcOffsetLast; ++code) {
    // Each code is inserted at its own position, so the list runs from minus 12 to plus 12 hours,
    // 49 items in code order.
    const int at = combo->InsertString(code - kUtcOffsetFirst, FormatUtcOffset(code));
    combo->SetItemData(at, code);
    if (code == selectedCode) combo->SetCurSel(at);
  }
}

void SetEditText(ui::Window* dialog, int controlId, std::string_view text, int limit, bool enabled) {
  if (!dialog || !dialog->IsWindow()) return;
  ui::Edit* edit = dialog->Item<ui::Edit>(controlId);
  if (!edit) return;
  edit->SetLimitText(limit);
  edit->SetWindowText(text);
  edit->EnableWindow(enabled);
}

void ShowErrorText(ui::Window* parent, std::string text) {
  // The text is cut to kErrorTextLimit bytes before it is shown.
  if (text.size() > kErrorTextLimit) text.resize(kErrorTextLimit);
  ui::MessageBox(parent, text, kErrorCaption, ui::MB_OK | ui::MB_ICONERROR);
}

bool ValidateFloatEdit(ui::Edit* edit, float maximum, float minimum, bool zeroAllowed, bool restoreOnError,
                       float& value, const char* message, const char* head) {
  if (!edit) return false;
  const std::string entered = EnteredText(*edit);
  std::string parsed = entered;
  bool failed = false;
  const double v = ParseDecimalFloat(parsed, maximum, &failed);
  // Compared as the single-precision value that is stored, so that an entry
  // equal to a limit's text is accepted.
  const bool fits = !failed && std::fabs(v) <= std::numeric_limits<float>::max();
  // A value outside the float range counts as a parse failure and is refused.
  const float f = fits ? static_cast<float>(v) : 0.0f;
  // When zero is not allowed, only an exact 0.0 is refused; a small nonzero value within the range
  // passes.
  if (fits && f >= minimum && f <= maximum && (zeroAllowed || f != 0.0f)) {
    value = f;
    return true;
  }
  // The old value goes back in "%f" form, so 2.5 comes back as "2.500000".
  if (restoreOnError) edit->SetWindowText(text::Format("%f", static_cast<double>(value)));
  // A box appears when either text is given. The format receives the entered text, the minimum and
  // the maximum, in that order.
  if (message || head) {
    ShowErrorBox(edit, CheckFormat(message, head), entered, static_cast<double>(minimum),
                 static_cast<double>(maximum));
  }
  return false;
}

bool ValidateIntegerEdit(ui::Edit* edit, int maximum, int minimum, bool zeroAllowed, bool restoreOnError,
                         int& value, const char* message, const char* head) {
  if (!edit) return false;
  const std::string entered = EnteredText(*edit);
  std::string parsed = entered;
  // A text that is no number comes back as maximum + 1, which the range refuses.
  const std::int64_t v = ParseInteger(parsed, maximum);
  // v is 64-bit, so comparing it with the int limits cannot overflow.
  if (v >= minimum && v <= maximum && (zeroAllowed || v != 0)) {
    value = static_cast<int>(v);
    return true;
  }
  // The restored value is the caller's previous value, not the refused entry.
  if (restoreOnError) edit->SetWindowText(text::Format("%ld", static_cast<long>(value)));
  if (message || head) ShowErrorBox(edit, CheckFormat(message, head), entered, minimum, maximum);
  return false;
}
