/*
 * Holds tab items in a vector and the selected index in `sel_`, -1 for none. Insert and delete
 * shift `sel_` so it keeps naming the same tab. Calls from the program change the selection
 * without notifying anyone. `UserSelect` asks the parent with `TCN_SELCHANGING` and reports
 * `TCN_SELCHANGE`.
 */
#include "platform/ui/tab_control.h"

namespace ui {

int TabControl::InsertItem(int index, std::string_view text, std::intptr_t data, int image) {
  if (index < 0) return -1;
  // A negative index is refused; one past the end appends. For example, index 9 on 3 items inserts
  // at 3 and returns 3.
  if (index > GetItemCount()) index = GetItemCount();
  items_.insert(items_.begin() + index, TabItem{std::string(text), data, image});
  // The first tab inserted becomes selected. Inserting at or before the selected tab moves the
  // selection with it: with `sel_` at 1, inserting at 0 makes it 2.
  if (sel_ < 0) {
    sel_ = 0;  // the first tab is selected, as on the platform
  } else if (sel_ >= index) {
    ++sel_;
  }
  return index;
}

bool TabControl::DeleteItem(int index) {
  if (index < 0 || index >= GetItemCount()) return false;
  items_.erase(items_.begin() + index);
  // Deleting the selected tab leaves none selected; deleting one before it shifts `sel_` down by
  // one.
  if (sel_ == index) {
    sel_ = -1;
  } else if (sel_ > index) {
    --sel_;
  }
  return true;
}

bool TabControl::DeleteAllItems() {
  items_.clear();
  sel_ = -1;
  return true;
}

int TabControl::SetCurSel(int index) {
  // An invalid index leaves the selection as it was and returns -1, the same value as a call that
  // replaced "no selection".
  if (index < 0 || index >= GetItemCount()) return -1;
  const int old = sel_;
  sel_ = index;
  return old;
}

std::string TabControl::GetItemText(int index) const {
  return index >= 0 && index < GetItemCount() ? items_[static_cast<std::size_t>(index)].text : std::string();
}

std::intptr_t TabControl::GetItemData(int index) const {
  return index >= 0 && index < GetItemCount() ? items_[static_cast<std::size_t>(index)].data : -1;
}

bool TabControl::SetItem(int index, std::string_view text, std::intptr_t data) {
  if (index < 0 || index >= GetItemCount()) return false;
  items_[static_cast<std::size_t>(index)].text = std::string(text);
  items_[static_cast<std::size_t>(index)].data = data;
  return true;
}

bool TabControl::UserSelect(int index) {
  if (index < 0 || index >= GetItemCount()) return false;
  // The control must take the user's focus first; choosing the tab already selected sends nothing.
  if (!TakeUserFocus()) return false;
  if (index == sel_) return true;
  Notify changing;
  changing.code = TCN_SELCHANGING;
  // The item sent is the tab being left, which is -1 when none was selected.
  changing.item = sel_;
  if (NotifyParent(changing) != 0) return true;  // the owner kept the old tab
  sel_ = index;
  Notify changed;
  changed.code = TCN_SELCHANGE;
  changed.item = index;
  changed.data = GetItemData(index);
  NotifyParent(changed);
  return true;
}

void TabControl::Describe(ControlState& out) const {
  Window::Describe(out);
  out.hasItems = true;
  for (const auto& item : items_) {
    out.items.push_back(item.text);
    out.itemData.push_back(item.data);
  }
  out.selected = sel_;
}

}  // namespace ui
