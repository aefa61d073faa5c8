/*
 * Gives each simple control its typed state and behaviour, and maps control kinds to classes. Each
 * class keeps its state in its own fields. Describe first fills the common part through
 * Window::Describe, then adds its own fields to ControlState. The "User..." methods act as the
 * user would: they take the focus through TakeUserFocus and do nothing if that fails, change state
 * through the same setters program code uses, and then send a command or notification to the
 * parent. Combo and list boxes share the helpers below for index checks, sorted insertion,
 * wrapping search and item description.
 */
#include "platform/ui/controls.h"

#include <algorithm>

#include "platform/text.h"
#include "platform/ui/grid_ctrl.h"
#include "platform/ui/list_view.h"
#include "platform/ui/tab_control.h"
#include "platform/ui/tree_view.h"

namespace ui {

namespace {

// Checks the sign before the cast, so -1 is rejected rather than turned into a huge unsigned
// index.
bool ValidIndex(int index, std::size_t count) {
  return index >= 0 && static_cast<std::size_t>(index) < count;
}

// Where a sorted list puts a new text: after its equals, as the platform does.
int SortedPosition(const std::vector<ListItem>& items, std::string_view text) {
  // Counts items that sort at or before the text, case-insensitively, in a list kept sorted. Items
  // "apple", "Banana", "cherry" and text "banana" give 2: apple is before it, the equal "Banana"
  // is passed, and cherry stops the scan.
  int i = 0;
  for (const auto& item : items) {
    if (::text::CompareNoCase(text, item.text) < 0) break;
    ++i;
  }
  return i;
}

int FindExact(const std::vector<ListItem>& items, int startAfter, std::string_view text) {
  const int n = static_cast<int>(items.size());
  for (int k = 1; k <= n; ++k) {
    // Starts at the item after startAfter and wraps, so each item is checked once and startAfter
    // itself comes last. With n = 4 and startAfter = 2 the order is 3, 0, 1, 2. A negative
    // startAfter starts at 0. An empty list skips the loop, so there is no modulo by zero.
    const int i = ((startAfter < 0 ? -1 : startAfter) + k) % n;
    if (::text::EqualsNoCase(items[static_cast<std::size_t>(i)].text, text)) return i;
  }
  return -1;
}

int FindPrefix(const std::vector<ListItem>& items, int startAfter, std::string_view prefix) {
  const int n = static_cast<int>(items.size());
  for (int k = 1; k <= n; ++k) {
    // Visits items in the same wrapping order as FindExact, but matches a case-insensitive prefix.
    const int i = ((startAfter < 0 ? -1 : startAfter) + k) % n;
    if (::text::StartsWithNoCase(items[static_cast<std::size_t>(i)].text, prefix)) return i;
  }
  return -1;
}

void DescribeItems(const std::vector<ListItem>& items, int selected, ControlState& out) {
  // Appends to items and itemData as parallel vectors. hasItems is set even for an empty list.
  out.hasItems = true;
  for (const auto& item : items) {
    out.items.push_back(item.text);
    out.itemData.push_back(item.data);
  }
  out.selected = selected;
}

}  // namespace

// --- Button -------------------------------------------------------------------

void Button::SetCheck(int state) {
  check_ = state;
}

std::vector<Button*> Button::RadioGroup() const {
  std::vector<Button*> group;
  Window* parent = GetParent();
  // Gives an empty group when there is no parent, the window is not a child, or it is missing from
  // its parent's child list.
  if (!parent || !IsChild()) return group;
  const auto& siblings = parent->Children();
  const auto self = std::find(siblings.begin(), siblings.end(), this);
  if (self == siblings.end()) return group;
  auto first = self;
  while (first != siblings.begin() && !(*first)->HasStyle(style::kGroup)) --first;
  for (auto it = first; it != siblings.end(); ++it) {
    // The group-marked control the scan started from does not end the group. Only the next marked
    // sibling does.
    if (it != first && (*it)->HasStyle(style::kGroup)) break;
    if ((*it)->GetKind() == Kind::RadioButton) {
      // A window of radio kind that is not a Button object is skipped.
      if (auto* b = dynamic_cast<Button*>(*it)) group.push_back(b);
    }
  }
  return group;
}

bool Button::UserClick() {
  // Group boxes refuse clicks. The focus is taken before any state change, so a refused focus
  // leaves the check and notifications untouched.
  if (GetKind() == Kind::GroupBox) return false;
  if (!TakeUserFocus()) return false;
  if (GetKind() == Kind::CheckBox) {
    // Any state other than checked, such as a third state, becomes checked.
    SetCheck(check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  } else if (GetKind() == Kind::RadioButton) {
    for (Button* b : RadioGroup()) b->SetCheck(b == this ? BST_CHECKED : BST_UNCHECKED);
  }
  // Sent after the check change, so handlers read the new state. Push buttons only send this.
  NotifyCommand(BN_CLICKED);
  return true;
}

void Button::Describe(ControlState& out) const {
  Window::Describe(out);
  if (GetKind() == Kind::CheckBox || GetKind() == Kind::RadioButton) {
    out.hasCheck = true;
    out.checked = check_;
  }
  // Only plain push buttons can be the default. Check boxes and radio buttons with the style are
  // not reported as default.
  out.isDefault = GetKind() == Kind::Button && HasStyle(style::kDefault);
}

// --- Static -------------------------------------------------------------------

void Static::Describe(ControlState& out) const {
  Window::Describe(out);
  if (icon_) out.detail = "icon " + std::to_string(icon_);
}

// --- Edit ---------------------------------------------------------------------

void Edit::OnTextSet() {
  // Any text set by the program puts the caret at 0. Multi-line edits are notified only from
  // UserType.
  selStart_ = selEnd_ = 0;
  // A single-line edit reports a changed text even when the program set it.
  if (!HasStyle(style::kMultiLine)) NotifyCommand(EN_CHANGE);
}

void Edit::SetReadOnly(bool readOnly) {
  if (readOnly) {
    ModifyStyle(0, style::kReadOnly);
  } else {
    ModifyStyle(style::kReadOnly, 0);
  }
}

// Worked cases for a text of length 5: SetSel(4, 1) gives 1..4, SetSel(2, -1) gives 2..5, and
// SetSel(-1, 0) puts the caret at 5.
void Edit::SetSel(int start, int end) {
  const int length = GetWindowTextLength();
  if (start < 0) {
    selStart_ = selEnd_ = length;  // -1 removes the selection, caret at the end
    return;
  }
  if (end < 0 || end > length) end = length;
  start = std::min(start, length);
  selStart_ = std::min(start, end);
  selEnd_ = std::max(start, end);
}

void Edit::ReplaceSel(std::string_view replacement) {
  std::string text = GetWindowText();
  // Clamped to the current length so replace never runs past the end. SetSel keeps start at or
  // before end, so end - start does not underflow.
  const auto start = static_cast<std::size_t>(std::clamp(selStart_, 0, static_cast<int>(text.size())));
  const auto end = static_cast<std::size_t>(std::clamp(selEnd_, 0, static_cast<int>(text.size())));
  text.replace(start, end - start, replacement);
  const int caret = static_cast<int>(start + replacement.size());
  // The caret is worked out before the text is set and assigned after it, so it replaces whatever
  // selection the text change leaves.
  SetWindowText(text);
  selStart_ = selEnd_ = caret;
}

bool Edit::UserType(std::string_view typed) {
  if (!TakeUserFocus()) return false;
  if (IsReadOnly()) return false;
  // Typed text replaces the whole content and is cut to the limit before filtering. With limit 4
  // and kNumber, "12ab34" becomes "12ab" and then "12".
  std::string text(typed.substr(0, static_cast<std::size_t>(limit_)));
  // The keys arrive as capitals: handlers of EN_CHANGE never see a small letter.
  if (HasStyle(style::kUpperCase)) text = ::text::ToUpper(text);
  if (HasStyle(style::kNumber)) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; }),
               text.end());
  }
  SetWindowText(text);
  // Single-line edits are left to OnTextSet for their EN_CHANGE, so each kind is notified once.
  if (HasStyle(style::kMultiLine)) NotifyCommand(EN_CHANGE);
  selStart_ = selEnd_ = GetWindowTextLength();
  return true;
}

void Edit::Describe(ControlState& out) const {
  Window::Describe(out);
  // Shows one '*' per byte of text.
  if (HasStyle(style::kPassword)) out.text = std::string(out.text.size(), '*');
  out.readOnly = IsReadOnly();
}

// --- ComboBox -----------------------------------------------------------------

int ComboBox::Insert(int index, ListItem item) {
  // An index that is negative or past the end appends. A selection at or after the insertion point
  // moves down one: with sel 2, inserting at 1 gives sel 3.
  if (index < 0 || index > GetCount()) index = GetCount();
  items_.insert(items_.begin() + index, std::move(item));
  if (sel_ >= index) ++sel_;
  return index;
}

void ComboBox::SyncText() {
  // A drop-down with no selection keeps the text the user typed. Otherwise the edit part shows the
  // selected item's text, or nothing.
  if (HasStyle(style::kDropDown) && sel_ < 0) return;  // the edit part keeps what was typed
  Window::SetWindowText(sel_ >= 0 ? items_[static_cast<std::size_t>(sel_)].text : std::string());
}

int ComboBox::AddString(std::string_view text) {
  const int index = HasStyle(style::kSort) ? SortedPosition(items_, text) : GetCount();
  return Insert(index, ListItem{std::string(text)});
}

int ComboBox::InsertString(int index, std::string_view text) {
  // Only an index past the end is an error. A negative index reaches Insert and appends.
  if (index > GetCount()) return CB_ERR;
  return Insert(index, ListItem{std::string(text)});
}

int ComboBox::InsertItem(int index, std::string_view text, int image, int selectedImage, std::intptr_t data,
                         int indent) {
  if (index > GetCount()) return CB_ERR;
  ListItem item{std::string(text), data, image, selectedImage, indent};
  return Insert(index, std::move(item));
}

int ComboBox::DeleteString(int index) {
  if (!ValidIndex(index, items_.size())) return CB_ERR;
  items_.erase(items_.begin() + index);
  // Deleting the selected item clears the selection and its text. Deleting an item before it
  // shifts the selection down. The remaining count is returned.
  if (sel_ == index) {
    sel_ = -1;
    SyncText();
  } else if (sel_ > index) {
    --sel_;
  }
  return GetCount();
}

void ComboBox::ResetContent() {
  items_.clear();
  sel_ = -1;
  // Clears the shown text as well, even the typed text of a drop-down.
  Window::SetWindowText("");
}

int ComboBox::SetCurSel(int index) {
  // -1 also lands here, so clearing the selection returns CB_ERR.
  if (!ValidIndex(index, items_.size())) {
    sel_ = -1;
    SyncText();
    return CB_ERR;
  }
  sel_ = index;
  SyncText();
  return index;
}

std::intptr_t ComboBox::GetItemData(int index) const {
  // A stored value of -1 cannot be told apart from the error result.
  return ValidIndex(index, items_.size()) ? items_[static_cast<std::size_t>(index)].data : CB_ERR;
}

int ComboBox::SetItemData(int index, std::intptr_t data) {
  if (!ValidIndex(index, items_.size())) return CB_ERR;
  items_[static_cast<std::size_t>(index)].data = data;
  return 0;
}

std::string ComboBox::GetLBText(int index) const {
  return ValidIndex(index, items_.size()) ? items_[static_cast<std::size_t>(index)].text : std::string();
}

int ComboBox::GetItemImage(int index) const {
  return ValidIndex(index, items_.size()) ? items_[static_cast<std::size_t>(index)].image : -1;
}

int ComboBox::FindStringExact(int startAfter, std::string_view text) const {
  return FindExact(items_, startAfter, text);
}

int ComboBox::FindString(int startAfter, std::string_view prefix) const {
  return FindPrefix(items_, startAfter, prefix);
}

// Selects as the program does, with no CBN_SELCHANGE.
int ComboBox::SelectString(int startAfter, std::string_view prefix) {
  const int i = FindString(startAfter, prefix);
  if (i < 0) return CB_ERR;
  return SetCurSel(i);
}

bool ComboBox::UserSelect(int index) {
  // The index is checked before the focus moves, so an invalid pick leaves the focus where it was.
  if (!ValidIndex(index, items_.size())) return false;
  if (!TakeUserFocus()) return false;
  SetCurSel(index);
  NotifyCommand(CBN_SELCHANGE);
  return true;
}

void ComboBox::Describe(ControlState& out) const {
  Window::Describe(out);
  DescribeItems(items_, sel_, out);
}

// --- ListBox ------------------------------------------------------------------

int ListBox::AddString(std::string_view text) {
  // Goes through InsertString so the selection shifts as for any insertion.
  const int index = HasStyle(style::kSort) ? SortedPosition(items_, text) : GetCount();
  return InsertString(index, text);
}

int ListBox::InsertString(int index, std::string_view text) {
  if (index > GetCount()) return LB_ERR;
  // Past the end is an error, while any negative index appends.
  if (index < 0) index = GetCount();
  items_.insert(items_.begin() + index, ListItem{std::string(text)});
  if (sel_ >= index) ++sel_;
  return index;
}

int ListBox::DeleteString(int index) {
  if (!ValidIndex(index, items_.size())) return LB_ERR;
  items_.erase(items_.begin() + index);
  // Same selection rules as the combo box, but there is no text to refresh.
  if (sel_ == index) {
    sel_ = -1;
  } else if (sel_ > index) {
    --sel_;
  }
  return GetCount();
}

void ListBox::ResetContent() {
  items_.clear();
  sel_ = -1;
}

int ListBox::SetCurSel(int index) {
  if (!ValidIndex(index, items_.size())) {
    sel_ = -1;
    return LB_ERR;
  }
  sel_ = index;
  return index;
}

std::intptr_t ListBox::GetItemData(int index) const {
  return ValidIndex(index, items_.size()) ? items_[static_cast<std::size_t>(index)].data : LB_ERR;
}

int ListBox::SetItemData(int index, std::intptr_t data) {
  if (!ValidIndex(index, items_.size())) return LB_ERR;
  items_[static_cast<std::size_t>(index)].data = data;
  return 0;
}

std::string ListBox::GetText(int index) const {
  return ValidIndex(index, items_.size()) ? items_[static_cast<std::size_t>(index)].text : std::string();
}

int ListBox::FindStringExact(int startAfter, std::string_view text) const {
  return FindExact(items_, startAfter, text);
}

int ListBox::SetSel(int index, bool select) {
  // -1 sets or clears every item's flag. It never touches the single selection sel_.
  if (index == -1) {
    for (auto& item : items_) item.selected = select;
    return 0;
  }
  if (!ValidIndex(index, items_.size())) return LB_ERR;
  items_[static_cast<std::size_t>(index)].selected = select;
  return 0;
}

int ListBox::GetSel(int index) const {
  if (!ValidIndex(index, items_.size())) return LB_ERR;
  // Multiple-selection boxes read each item's flag. Others compare with sel_, so GetSelItems then
  // gives at most one index.
  if (HasStyle(style::kMultipleSelection)) return items_[static_cast<std::size_t>(index)].selected ? 1 : 0;
  return index == sel_ ? 1 : 0;
}

int ListBox::GetSelCount() const {
  return static_cast<int>(GetSelItems().size());
}

std::vector<int> ListBox::GetSelItems() const {
  std::vector<int> out;
  for (int i = 0; i < GetCount(); ++i) {
    if (GetSel(i) > 0) out.push_back(i);
  }
  return out;
}

bool ListBox::UserSelect(int index) {
  if (!ValidIndex(index, items_.size())) return false;
  if (!TakeUserFocus()) return false;
  if (HasStyle(style::kMultipleSelection)) {
    auto& item = items_[static_cast<std::size_t>(index)];
    // In a multiple-selection box a click toggles the item, and sel_ still moves to it. Clicking
    // it again deselects it but leaves sel_ there.
    item.selected = !item.selected;
  }
  sel_ = index;
  NotifyCommand(LBN_SELCHANGE);
  return true;
}

bool ListBox::UserDoubleClick(int index) {
  // UserSelect runs first, so LBN_SELCHANGE always comes before LBN_DBLCLK and a
  // multiple-selection item is toggled.
  if (!UserSelect(index)) return false;
  NotifyCommand(LBN_DBLCLK);
  return true;
}

void ListBox::Describe(ControlState& out) const {
  Window::Describe(out);
  DescribeItems(items_, sel_, out);
}

// --- SpinButton ---------------------------------------------------------------

int SpinButton::SetPos32(int pos) {
  const int old = pos_;
  const int lo = std::min(lower_, upper_);
  const int hi = std::max(lower_, upper_);
  // The range may be given either way round. For range 100..0, a pos of 150 becomes 100 and -5
  // becomes 0.
  pos_ = std::clamp(pos, lo, hi);
  if (setBuddyInt_) {
    // The buddy shows the clamped value, not the requested one.
    if (Window* buddy = GetBuddy()) buddy->SetWindowText(std::to_string(pos_));
  }
  return old;
}

int SpinButton::GetPos32() const {
  if (!setBuddyInt_) return pos_;
  const Window* buddy = GetBuddy();
  long long typed = 0;
  // A buddy text that is no number leaves the position as it was.
  if (!buddy || !::text::ParseInt(buddy->GetWindowText(), typed)) return pos_;
  const long long lo = std::min(lower_, upper_);
  const long long hi = std::max(lower_, upper_);
  return static_cast<int>(std::clamp(typed, lo, hi));
}

void SpinButton::SetBuddy(Window* buddy, bool setBuddyInt) {
  // Kept as a handle and looked up again through Window::FromHandle on each use. A null buddy
  // stores kNoWindow.
  buddy_ = buddy ? buddy->GetSafeHwnd() : kNoWindow;
  setBuddyInt_ = setBuddyInt;
}

bool SpinButton::UserStep(int delta) {
  if (!IsWindowEnabled()) return false;
  // The buddy takes the focus, not the spin button itself. With no buddy, only the enabled check
  // applies.
  if (Window* buddy = GetBuddy(); buddy && !buddy->TakeUserFocus()) return false;
  // Takes up what the user typed in the buddy before the step, so a typed 40 stepped by 1 gives
  // 41.
  pos_ = GetPos32();
  Notify n;
  n.code = UDN_DELTAPOS;
  n.pos = pos_;
  n.delta = delta;
  if (NotifyParent(n) != 0) return false;
  // The move uses n.delta as it stands after the parent answered, then clamps through SetPos32.
  SetPos32(pos_ + n.delta);
  return true;
}

void SpinButton::Describe(ControlState& out) const {
  Window::Describe(out);
  out.hasPosition = true;
  // Reports the value read from the buddy's text, which can differ from pos_.
  out.position = GetPos32();
  out.lower = lower_;
  out.upper = upper_;
}

// --- ProgressBar --------------------------------------------------------------

int ProgressBar::SetPos(int pos) {
  const int old = pos_;
  // Clamped like the spin position, whichever way round the range is.
  pos_ = std::clamp(pos, std::min(lower_, upper_), std::max(lower_, upper_));
  return old;
}

int ProgressBar::SetStep(int step) {
  const int old = step_;
  step_ = step;
  return old;
}

int ProgressBar::StepIt() {
  const int old = pos_;
  pos_ += step_;
  // No clamp here. Past the upper end the overshoot carries over from the lower end: range 0..100,
  // pos 95, step 10 gives 105 and then 5.
  if (pos_ > upper_) pos_ = lower_ + (pos_ - upper_);
  return old;
}

int ProgressBar::OffsetPos(int delta) {
  // Clamps through SetPos and returns the old position.
  return SetPos(pos_ + delta);
}

void ProgressBar::Describe(ControlState& out) const {
  Window::Describe(out);
  out.hasPosition = true;
  out.position = pos_;
  out.lower = lower_;
  out.upper = upper_;
}

// --- Animation ----------------------------------------------------------------

bool Animation::Open(int resourceId) {
  clip_ = resourceId;
  playing_ = false;
  // Any non-zero id counts as an open clip. Opening always stops playback.
  return resourceId != 0;
}

// The frame range and repeat count are ignored. Only an open clip is needed.
bool Animation::Play(int, int, int) {
  if (!clip_) return false;
  playing_ = true;
  return true;
}

bool Animation::Stop() {
  playing_ = false;
  // Reports whether a clip was open, whether or not it was playing.
  return clip_ != 0;
}

void Animation::Close() {
  clip_ = 0;
  playing_ = false;
}

void Animation::Describe(ControlState& out) const {
  Window::Describe(out);
  out.detail = clip_ ? ("clip " + std::to_string(clip_) + (playing_ ? " playing" : " stopped"))
                     : std::string("closed");
}

// --- DateTimePicker -----------------------------------------------------------

namespace {

std::string Padded(int value, int width) {
  std::string s = std::to_string(value);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

}  // namespace

std::string FormatDateTime(const SystemTime& t, std::string_view format) {
  std::string out;
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    // Quoted text is copied without its quotes. An unclosed quote copies the rest of the format.
    // "'at' HH" at 14:00 gives "at 14".
    if (c == '\'') {
      const std::size_t end = format.find('\'', i + 1);
      const std::size_t stop = end == std::string_view::npos ? format.size() : end;
      out.append(format.substr(i + 1, stop - i - 1));
      i = stop == format.size() ? stop : stop + 1;
      continue;
    }
    std::size_t run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    const int n = static_cast<int>(run);
    switch (c) {
      case 'd':
        out += Padded(t.day, n >= 2 ? 2 : 1);
        break;
      case 'M':
        out += Padded(t.month, n >= 2 ? 2 : 1);
        break;
      case 'y':
        // Short year forms keep the last two digits: 2024 gives "24", 2005 gives "05".
        out += n >= 4 ? Padded(t.year, 4) : Padded(t.year % 100, 2);
        break;
      case 'H':
        out += Padded(t.hour, n >= 2 ? 2 : 1);
        break;
      case 'h':
        // Maps 0 and 12 to 12 and 13 to 1, so midnight shows as 12.
        out += Padded(t.hour % 12 == 0 ? 12 : t.hour % 12, n >= 2 ? 2 : 1);
        break;
      case 'm':
        out += Padded(t.minute, n >= 2 ? 2 : 1);
        break;
      case 's':
        out += Padded(t.second, n >= 2 ? 2 : 1);
        break;
      case 't':
        out += t.hour < 12 ? (n >= 2 ? "AM" : "A") : (n >= 2 ? "PM" : "P");
        break;
      default:
        // Any other character, such as '/' or ':', is copied with its whole run.
        out.append(run, c);
        break;
    }
    i += run;
  }
  return out;
}

bool IsValidSystemTime(const SystemTime& t) {
  if (t.year < 1601 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1) return false;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian leap years: 2000 is leap, 1900 is not, so 29 February 1900 is rejected.
  const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  const int days = kDays[t.month - 1] + (t.month == 2 && leap ? 1 : 0);
  return t.day <= days && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
         t.second <= 59;
}

bool DateTimePicker::SetTime(const SystemTime& time) {
  // A refused value leaves both the time and the shown text as they were.
  if (!IsValidSystemTime(time)) return false;
  time_ = time;
  // Keeps the window text equal to what DisplayText gives.
  Window::SetWindowText(DisplayText());
  return true;
}

void DateTimePicker::SetFormat(std::string_view format) {
  format_ = std::string(format);
  // Redraws the text with the new format even though the time is unchanged.
  Window::SetWindowText(DisplayText());
}

std::string DateTimePicker::DisplayText() const {
  if (!format_.empty()) return FormatDateTime(time_, format_);
  // The defaults apply only when no custom format is set.
  return FormatDateTime(time_, HasStyle(style::kTimeFormat) ? "HH:mm:ss" : "yyyy-MM-dd");
}

bool DateTimePicker::UserSetTime(const SystemTime& time) {
  if (!TakeUserFocus()) return false;
  // The focus moves even if the value is then refused.
  if (!SetTime(time)) return false;
  Notify n;
  n.code = DTN_DATETIMECHANGE;
  n.time = time_;
  NotifyParent(n);
  return true;
}

void DateTimePicker::Describe(ControlState& out) const {
  Window::Describe(out);
  // The text always comes from the value and format, not from whatever the window text holds.
  out.text = DisplayText();
}

// --- CustomControl ------------------------------------------------------------

void CustomControl::Describe(ControlState& out) const {
  Window::Describe(out);
  // The subclass's StateText becomes the detail line.
  out.detail = StateText();
}

// --- factory ------------------------------------------------------------------

std::unique_ptr<Window> MakeControl(Kind kind) {
  // Several kinds share one class. The kind itself is not kept by the object created here.
  switch (kind) {
    case Kind::Button:
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::GroupBox:
      return std::make_unique<Button>();
    case Kind::Static:
    case Kind::Icon:
      return std::make_unique<Static>();
    case Kind::Edit:
      return std::make_unique<Edit>();
    case Kind::ComboBox:
    case Kind::ComboBoxEx:
      return std::make_unique<ComboBox>();
    case Kind::ListBox:
      return std::make_unique<ListBox>();
    case Kind::ListView:
      return std::make_unique<ListView>();
    case Kind::TreeView:
      return std::make_unique<TreeView>();
    case Kind::Tab:
      return std::make_unique<TabControl>();
    case Kind::DateTime:
      return std::make_unique<DateTimePicker>();
    case Kind::Spin:
      return std::make_unique<SpinButton>();
    case Kind::Progress:
      return std::make_unique<ProgressBar>();
    case Kind::Animation:
      return std::make_unique<Animation>();
    case Kind::Custom:
      return std::make_unique<CustomControl>();
    case Kind::Grid:
      return std::make_unique<GridCtrl>();
    case Kind::Window:
    case Kind::Dialog:
      return std::make_unique<Window>();
  }
  // A value outside the listed kinds gives a plain Window.
  return std::make_unique<Window>();
}

}  // namespace ui
