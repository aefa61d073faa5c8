/*
 * Moves values between a dialog's members and its controls, one call per control. Each method
 * first returns when an earlier check has failed or the control is missing or of another kind.
 * When loading, it writes the member into the control; when saving, it reads the control back.
 * Whole numbers go through Whole and ReadWhole, which use a WholeField for signedness and bounds,
 * and other numbers go through ReadNumber. A refusal shows a warning, sets failed_ and focuses the
 * control, so every later call in the same exchange does nothing.
 */
#include "platform/ui/data_exchange.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"

namespace ui {

Window* DataExchange::Find(int id) const {
  return dialog_.GetDlgItem(id);
}

// Sets failed_ first, so that every exchange call made after this one returns at once, even when
// the control is not found.
void DataExchange::Fail(int controlId) {
  failed_ = true;
  if (Window* w = Find(controlId)) w->SetFocus();
}

void DataExchange::Refuse(int id, std::string_view message) {
  MessageBox(&dialog_, message, "", MB_OK | MB_ICONWARNING);
  Fail(id);
  // Selecting all of an edit's text lets the user type the correction straight over the refused
  // entry.
  if (auto* edit = dynamic_cast<Edit*>(Find(id))) edit->SetSel(0, -1);
}

void DataExchange::Text(int id, std::string& value, int maxChars) {
  if (failed_) return;
  Window* w = Find(id);
  if (!w) return;
  if (save_) {
    value = w->GetWindowText();
    return;
  }
  // The limit is set only when loading and only on an Edit; other windows just take the text.
  if (maxChars > 0) {
    if (auto* edit = dynamic_cast<Edit*>(w)) edit->SetLimitText(maxChars);
  }
  w->SetWindowText(value);
}

namespace {

// Digits after an optional sign: a whole number, however many digits it has.
bool WholeNumberText(std::string_view s) {
  // A lone sign is stripped and leaves an empty view, so "-" and "+" are refused, as are "" and
  // "1.5"; "-12" passes.
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool DataExchange::ReadWhole(Window& w, int id, const WholeField& field, long long& out) {
  const std::string text = ::text::Trim(w.GetWindowText());
  const std::string_view kindMessage = field.isUnsigned ? "Please enter a positive integer." : "Please enter an integer.";
  // An unsigned field takes digits only: a sign is no part of its number.
  if (!WholeNumberText(text) || (field.isUnsigned && (text[0] == '-' || text[0] == '+'))) {
    Refuse(id, kindMessage);
    return false;
  }
  long long parsed = 0;
  // A digit string that ParseInt rejects is taken as the extreme of its sign, so the bounds test
  // below refuses it for any int or unsigned field.
  if (!::text::ParseInt(text, parsed))
    parsed = text[0] == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
  // Example: an unbounded int field with "99999999999" exceeds INT_MAX and gets "Please enter an
  // integer."; a field bounded 1..10 with "11" gets "Please enter an integer between 1 and 10."
  // unless the caller gave its own rangeMessage.
  if (parsed < field.minimum || parsed > field.maximum) {
    if (!field.bounded)
      Refuse(id, kindMessage);
    else if (!field.rangeMessage.empty())
      Refuse(id, field.rangeMessage);
    else
      Refuse(id, ::text::Format("Please enter an integer between %lld and %lld.", field.minimum, field.maximum));
    return false;
  }
  out = parsed;
  return true;
}

// Loading writes the decimal form of value; saving parses into long long and narrows to T, which
// the field's bounds keep within T's range.
template <class T>
void DataExchange::Whole(int id, T& value, const WholeField& field) {
  if (failed_) return;
  Window* w = Find(id);
  if (!w) return;
  if (!save_) {
    w->SetWindowText(std::to_string(value));
    return;
  }
  long long parsed = 0;
  if (ReadWhole(*w, id, field, parsed)) value = static_cast<T>(parsed);
}

void DataExchange::Text(int id, int& value) {
  // Unbounded: the type's own limits, so an out-of-range number gets only the kind message.
  Whole(id, value, {false, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), false, {}});
}

void DataExchange::Text(int id, int& value, int minimum, int maximum) {
  Whole(id, value, {false, minimum, maximum, true, {}});
}

void DataExchange::Text(int id, unsigned& value) {
  // Zero is the minimum, but a sign still refuses the text, so "-0" and "+5" are refused.
  Whole(id, value, {true, 0, std::numeric_limits<unsigned>::max(), false, {}});
}

void DataExchange::Text(int id, unsigned& value, unsigned minimum, unsigned maximum,
                        std::string_view rangeMessage) {
  Whole(id, value, {true, minimum, maximum, true, rangeMessage});
}

bool DataExchange::ReadNumber(Window& w, int id, double& out) {
  // A text that parses to NaN or infinity is refused like one that does not parse.
  if (!::text::ParseDouble(::text::Trim(w.GetWindowText()), out) || !std::isfinite(out)) {
    Refuse(id, "Please enter a number.");
    return false;
  }
  return true;
}

void DataExchange::Text(int id, float& value) {
  if (failed_) return;
  Window* w = Find(id);
  if (!w) return;
  if (!save_) {
    w->SetWindowText(::text::Format("%.*g", FLT_DIG, static_cast<double>(value)));
    return;
  }
  double parsed = 0;
  if (!ReadNumber(*w, id, parsed)) return;
  // A finite double beyond float range, e.g. 1e39, would become infinity when cast, so it is
  // refused here.
  if (std::fabs(parsed) > FLT_MAX) {
    Refuse(id, "Please enter a number.");
    return;
  }
  value = static_cast<float>(parsed);
}

void DataExchange::Text(int id, double& value) {
  if (failed_) return;
  Window* w = Find(id);
  if (!w) return;
  if (!save_) {
    w->SetWindowText(::text::Format("%.*g", DBL_DIG, value));
    return;
  }
  double parsed = 0;
  if (ReadNumber(*w, id, parsed)) value = parsed;
}

void DataExchange::Check(int id, int& value) {
  if (failed_) return;
  auto* b = dynamic_cast<Button*>(Find(id));
  if (!b) return;
  if (save_) {
    value = b->GetCheck();
  } else {
    b->SetCheck(value);
  }
}

void DataExchange::Radio(int firstId, int& index) {
  if (failed_) return;
  auto* first = dynamic_cast<Button*>(Find(firstId));
  if (!first) return;
  const auto group = first->RadioGroup();
  if (save_) {
    // Stays -1 when no button is checked; when several are checked, the last one in the group
    // wins.
    index = -1;
    for (std::size_t i = 0; i < group.size(); ++i) {
      if (group[i]->GetCheck() == BST_CHECKED) index = static_cast<int>(i);
    }
    return;
  }
  // An index outside the group, such as -1, leaves every button unchecked.
  for (std::size_t i = 0; i < group.size(); ++i) {
    group[i]->SetCheck(static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED);
  }
}

void DataExchange::ComboIndex(int id, int& index) {
  if (failed_) return;
  auto* combo = dynamic_cast<ComboBox*>(Find(id));
  if (!combo) return;
  if (save_) {
    index = combo->GetCurSel();
  } else {
    combo->SetCurSel(index);
  }
}

void DataExchange::ComboData(int id, std::intptr_t& data) {
  if (failed_) return;
  auto* combo = dynamic_cast<ComboBox*>(Find(id));
  if (!combo) return;
  if (save_) {
    data = combo->GetItemData(combo->GetCurSel());
    return;
  }
  // When several items hold the value, the last one is selected; -1 clears the selection when none
  // does.
  int found = -1;
  for (int i = 0; i < combo->GetCount(); ++i) {
    if (combo->GetItemData(i) == data) found = i;
  }
  combo->SetCurSel(found);
}

void DataExchange::ComboData(int id, std::int32_t& data) {
  // Loading uses the widened copy only as a search key; the member changes only after a save that
  // did not fail.
  std::intptr_t wide = data;
  ComboData(id, wide);
  if (save_ && !failed_) data = static_cast<std::int32_t>(wide);
}

void DataExchange::ComboText(int id, std::string& text) {
  if (failed_) return;
  auto* combo = dynamic_cast<ComboBox*>(Find(id));
  if (!combo) return;
  if (save_) {
    text = combo->GetWindowText();
    return;
  }
  // The exact-text search starts at the first item; an editable drop-down with no match shows the
  // text with nothing selected, and any other combo keeps its current selection.
  const int i = combo->FindStringExact(-1, text);
  if (i >= 0) {
    combo->SetCurSel(i);
  } else if (combo->HasStyle(style::kDropDown)) {
    combo->SetCurSel(-1);
    combo->SetWindowText(text);
  }
}

void DataExchange::ListIndex(int id, int& index) {
  if (failed_) return;
  auto* list = dynamic_cast<ListBox*>(Find(id));
  if (!list) return;
  if (save_) {
    index = list->GetCurSel();
  } else {
    list->SetCurSel(index);
  }
}

void DataExchange::DateTime(int id, SystemTime& value) {
  if (failed_) return;
  auto* picker = dynamic_cast<DateTimePicker*>(Find(id));
  if (!picker) return;
  if (save_) {
    picker->GetTime(value);
  } else {
    picker->SetTime(value);
  }
}

}  // namespace ui
