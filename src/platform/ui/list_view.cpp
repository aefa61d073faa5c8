/*
 * Holds a report-mode list view as a vector of columns and a vector of items, each item with
 * per-column texts, images, data and state bits. Every state change goes through ChangeState,
 * which sends LVN_ITEMCHANGED to the parent only when the bits really change. The user-action
 * methods (UserClick, UserDoubleClick, UserToggleCheck) take the focus, change selection through
 * ChangeState and then send NM_CLICK or NM_DBLCLK. The hot index and the top index are adjusted on
 * insert and delete to keep pointing at the same item or a valid row.
 */
#include "platform/ui/list_view.h"

#include <algorithm>

namespace ui {

namespace {
constexpr int kRowHeight = 14;
}  // namespace

// An out-of-range index, including a negative one, appends the column at the end.
int ListView::InsertColumn(int index, std::string_view heading, int format, int width) {
  if (index < 0 || index > GetColumnCount()) index = GetColumnCount();
  columns_.insert(columns_.begin() + index, ListColumn{std::string(heading), format, width < 0 ? 0 : width});
  for (auto& item : items_) {
    // Only items that already have a text at this column or beyond get an empty sub-item shifted
    // in; shorter items stay short and read as empty.
    if (static_cast<int>(item.texts.size()) > index) {
      item.texts.insert(item.texts.begin() + index, std::string());
      item.images.insert(item.images.begin() + index, -1);
    }
  }
  return index;
}

bool ListView::DeleteColumn(int index) {
  if (index < 0 || index >= GetColumnCount()) return false;
  columns_.erase(columns_.begin() + index);
  for (auto& item : items_) {
    if (static_cast<int>(item.texts.size()) > index) {
      item.texts.erase(item.texts.begin() + index);
      item.images.erase(item.images.begin() + index);
    }
  }
  return true;
}

bool ListView::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= GetColumnCount()) return false;
  columns_[static_cast<std::size_t>(column)].width = width;
  return true;
}

int ListView::GetColumnWidth(int column) const {
  return column >= 0 && column < GetColumnCount() ? columns_[static_cast<std::size_t>(column)].width : 0;
}

std::string ListView::GetColumnText(int column) const {
  return column >= 0 && column < GetColumnCount() ? columns_[static_cast<std::size_t>(column)].text
                                                  : std::string();
}

int ListView::InsertItem(int index, std::string_view text, int image) {
  if (index < 0) return -1;
  if (index > GetItemCount()) index = GetItemCount();
  ListViewItem item;
  item.texts.push_back(std::string(text));
  item.images.push_back(image);
  // With check boxes on, each new item starts with state image 1 (no tick).
  if (exStyle_ & LVS_EX_CHECKBOXES) item.state = IndexToStateImageMask(1);
  items_.insert(items_.begin() + index, std::move(item));
  // Keeps the hot index on the same item after the insert; -1 never moves, because index is
  // non-negative here.
  if (hot_ >= index) ++hot_;
  return index;
}

bool ListView::SetItemText(int item, int subItem, std::string_view text) {
  // Sub-item 0 is allowed even with no columns; higher sub-items must name an existing column.
  if (!ValidItem(item) || subItem < 0 || (subItem > 0 && subItem >= GetColumnCount())) return false;
  auto& it = items_[static_cast<std::size_t>(item)];
  // Texts and images are grown together so that both vectors stay the same length for each item.
  if (static_cast<int>(it.texts.size()) <= subItem) {
    it.texts.resize(static_cast<std::size_t>(subItem) + 1);
    it.images.resize(static_cast<std::size_t>(subItem) + 1, -1);
  }
  it.texts[static_cast<std::size_t>(subItem)] = std::string(text);
  return true;
}

std::string ListView::GetItemText(int item, int subItem) const {
  if (!ValidItem(item) || subItem < 0) return {};
  const auto& texts = items_[static_cast<std::size_t>(item)].texts;
  return subItem < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(subItem)] : std::string();
}

bool ListView::SetItemData(int item, std::intptr_t data) {
  if (!ValidItem(item)) return false;
  items_[static_cast<std::size_t>(item)].data = data;
  return true;
}

std::intptr_t ListView::GetItemData(int item) const {
  return ValidItem(item) ? items_[static_cast<std::size_t>(item)].data : -1;
}

bool ListView::SetItemImage(int item, int subItem, int image) {
  if (!ValidItem(item) || subItem < 0 || (subItem > 0 && subItem >= GetColumnCount())) return false;
  auto& it = items_[static_cast<std::size_t>(item)];
  if (static_cast<int>(it.images.size()) <= subItem) {
    it.texts.resize(static_cast<std::size_t>(subItem) + 1);
    it.images.resize(static_cast<std::size_t>(subItem) + 1, -1);
  }
  it.images[static_cast<std::size_t>(subItem)] = image;
  return true;
}

int ListView::GetItemImage(int item, int subItem) const {
  if (!ValidItem(item) || subItem < 0) return -1;
  const auto& images = items_[static_cast<std::size_t>(item)].images;
  return subItem < static_cast<int>(images.size()) ? images[static_cast<std::size_t>(subItem)] : -1;
}

// The hot item is cleared if deleted, or shifted down if it was after the deleted one.
bool ListView::DeleteItem(int item) {
  if (!ValidItem(item)) return false;
  items_.erase(items_.begin() + item);
  if (hot_ == item) {
    hot_ = -1;
  } else if (hot_ > item) {
    --hot_;
  }
  // Clamps the top row into the new range; for example, with 3 items, top 2 and one deleted, top
  // becomes min(2, 1) = 1, and an empty list gives 0.
  top_ = std::min(top_, std::max(0, GetItemCount() - 1));
  return true;
}

bool ListView::DeleteAllItems() {
  items_.clear();
  hot_ = -1;
  top_ = 0;
  return true;
}

// The item index is not checked here, so callers must pass a valid one.
void ListView::ChangeState(int item, std::uint32_t state, std::uint32_t mask) {
  auto& it = items_[static_cast<std::size_t>(item)];
  const std::uint32_t old = it.state;
  // Only the masked bits change; for example, old 0x3, mask 0x2 and state 0 give 0x1.
  const std::uint32_t now = (old & ~mask) | (state & mask);
  // An unchanged state sends no notification.
  if (now == old) return;
  it.state = now;
  Notify n;
  n.code = LVN_ITEMCHANGED;
  n.item = item;
  n.newState = now;
  n.oldState = old;
  n.data = it.data;
  NotifyParent(n);
}

bool ListView::SetItemState(int item, std::uint32_t state, std::uint32_t mask) {
  // With item -1, the single-selection and single-focus rules are skipped and each item is changed
  // and notified on its own.
  if (item == -1) {
    for (int i = 0; i < GetItemCount(); ++i) ChangeState(i, state, mask);
    return true;
  }
  if (!ValidItem(item)) return false;
  // One selection at a time in a single-selection list.
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && HasStyle(style::kSingleSelection)) {
    for (int i = 0; i < GetItemCount(); ++i) {
      if (i != item && ValidItem(i)) ChangeState(i, 0, LVIS_SELECTED);
    }
  }
  // Focus is exclusive in every list: focusing one item unfocuses all others first.
  if (mask & LVIS_FOCUSED && state & LVIS_FOCUSED) {
    for (int i = 0; i < GetItemCount(); ++i) {
      if (i != item && ValidItem(i)) ChangeState(i, 0, LVIS_FOCUSED);
    }
  }
  // The item is checked again because each ChangeState above notifies the parent, whose handler
  // may have changed the list.
  if (ValidItem(item)) ChangeState(item, state, mask);
  return true;
}

std::uint32_t ListView::GetItemState(int item, std::uint32_t mask) const {
  return ValidItem(item) ? items_[static_cast<std::size_t>(item)].state & mask : 0;
}

// The search starts after start, so -1 begins at item 0; both flags must match together, and
// LVNI_ALL returns the next item.
int ListView::GetNextItem(int start, std::uint32_t flags) const {
  for (int i = start + 1; i < GetItemCount(); ++i) {
    const std::uint32_t state = items_[static_cast<std::size_t>(i)].state;
    if ((flags & LVNI_SELECTED) && !(state & LVIS_SELECTED)) continue;
    if ((flags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED)) continue;
    return i;
  }
  return -1;
}

int ListView::GetSelectedCount() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(),
                                        [](const ListViewItem& i) { return i.state & LVIS_SELECTED; }));
}

int ListView::FindItemByData(std::intptr_t data) const {
  for (int i = 0; i < GetItemCount(); ++i) {
    if (items_[static_cast<std::size_t>(i)].data == data) return i;
  }
  return -1;
}

// Counts whole 14-pixel rows in the client area, at least 1; for example, a height of 100 gives 7,
// and 10 gives 1.
int ListView::GetCountPerPage() const {
  return std::max(1, GetClientRect().Height() / kRowHeight);
}

// Scrolls the least needed; for example, with 5 per page, top 0 and item 7, top becomes 3.
bool ListView::EnsureVisible(int item, bool) {
  if (!ValidItem(item)) return false;
  const int perPage = GetCountPerPage();
  if (item < top_) {
    top_ = item;
  } else if (item >= top_ + perPage) {
    top_ = item - perPage + 1;
  }
  return true;
}

// Compares only item data; the comparator's negative result means a sorts before b.
bool ListView::SortItems(const std::function<int(std::intptr_t, std::intptr_t, std::intptr_t)>& compare,
                         std::intptr_t param) {
  if (!compare) return false;
  std::stable_sort(items_.begin(), items_.end(), [&](const ListViewItem& a, const ListViewItem& b) {
    return compare(a.data, b.data, param) < 0;
  });
  return true;
}

// Returns the old style. Turning check boxes on gives an empty box only to items with no state
// image, and turning them off clears none.
std::uint32_t ListView::SetExtendedStyle(std::uint32_t exStyle) {
  const std::uint32_t old = exStyle_;
  exStyle_ = exStyle;
  // Rows that had no check box get an empty one.
  if ((exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES)) {
    for (auto& item : items_) {
      if (!(item.state & LVIS_STATEIMAGEMASK)) item.state |= IndexToStateImageMask(1);
    }
  }
  return old;
}

// Replaces only the state-image bits, so selection and focus are kept.
bool ListView::SetCheck(int item, bool check) {
  if (!ValidItem(item)) return false;
  ChangeState(item, IndexToStateImageMask(check ? 2 : 1), LVIS_STATEIMAGEMASK);
  return true;
}

bool ListView::GetCheck(int item) const {
  return ValidItem(item) &&
         (items_[static_cast<std::size_t>(item)].state & LVIS_STATEIMAGEMASK) == IndexToStateImageMask(2);
}

void ListView::SetImageList(ImageList* images, int which) {
  if (which == LVSIL_SMALL) {
    smallImages_ = images;
  } else {
    normalImages_ = images;
  }
}

ImageList* ListView::GetImageList(int which) const {
  return which == LVSIL_SMALL ? smallImages_ : normalImages_;
}

// Returns the old hot item; an invalid item clears it to -1.
int ListView::SetHotItem(int item) {
  const int old = hot_;
  hot_ = ValidItem(item) ? item : -1;
  return old;
}

bool ListView::UserClick(int item) {
  if (!ValidItem(item)) return false;
  // Unlike the grid, a refused focus fails the click.
  if (!TakeUserFocus()) return false;
  // A plain click: the item alone is selected and focused.
  for (int i = 0; i < GetItemCount(); ++i) {
    if (i != item && ValidItem(i)) ChangeState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  }
  // The other items are deselected first, so the parent's notifications never show two items
  // selected by the click.
  if (ValidItem(item)) ChangeState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  Notify n;
  n.code = NM_CLICK;
  n.item = item;
  n.data = GetItemData(item);
  NotifyParent(n);
  return true;
}

// The check changes only after UserClick has sent NM_CLICK.
bool ListView::UserToggleCheck(int item) {
  if (!(exStyle_ & LVS_EX_CHECKBOXES)) return false;
  if (!UserClick(item)) return false;
  // A handler of the click may have emptied the list.
  if (!ValidItem(item)) return false;
  return SetCheck(item, !GetCheck(item));
}

// NM_DBLCLK follows the whole single click, including its NM_CLICK.
bool ListView::UserDoubleClick(int item) {
  if (!UserClick(item)) return false;
  Notify n;
  n.code = NM_DBLCLK;
  n.item = item;
  n.data = GetItemData(item);
  NotifyParent(n);
  return true;
}

void ListView::Describe(ControlState& out) const {
  Window::Describe(out);
  out.hasItems = true;
  for (int i = 0; i < GetItemCount(); ++i) {
    const auto& item = items_[static_cast<std::size_t>(i)];
    std::vector<std::string> row = item.texts;
    // Short items are padded with empty texts to the column count.
    row.resize(std::max<std::size_t>(row.size(), columns_.size()));
    out.rows.push_back(std::move(row));
    out.itemData.push_back(item.data);
    // The checked flag is reported only while check boxes are on.
    out.itemStates.push_back((exStyle_ & LVS_EX_CHECKBOXES) && GetCheck(i) ? item_state::kChecked : 0u);
  }
  out.selected = GetFirstSelected();
  for (const auto& c : columns_) out.columns.push_back(c.text);
}

}  // namespace ui
