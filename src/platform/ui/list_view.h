#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/window.h"

namespace ui {

class ImageList;

// Extended list-view styles.
constexpr std::uint32_t LVS_EX_GRIDLINES = 0x0001;
constexpr std::uint32_t LVS_EX_SUBITEMIMAGES = 0x0002;
constexpr std::uint32_t LVS_EX_CHECKBOXES = 0x0004;
constexpr std::uint32_t LVS_EX_FULLROWSELECT = 0x0020;
// GetNextItem flags.
constexpr std::uint32_t LVNI_ALL = 0x0000;
constexpr std::uint32_t LVNI_FOCUSED = 0x0001;
constexpr std::uint32_t LVNI_SELECTED = 0x0002;
// Image list slots.
constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
// Column alignment.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

struct ListColumn {
  std::string text;
  int format = LVCFMT_LEFT;
  int width = 0;
};

struct ListViewItem {
  std::vector<std::string> texts;  // column 0 first
  std::vector<int> images;         // per column; -1 none
  std::intptr_t data = 0;
  std::uint32_t state = 0;
};

// A list view in report mode: columns, items with sub-items, images and item
// data. State changes, by the program or by the user, send LVN_ITEMCHANGED.
class ListView : public Window {
 public:
  int InsertColumn(int index, std::string_view heading, int format = LVCFMT_LEFT, int width = -1);
  bool DeleteColumn(int index);
  int GetColumnCount() const { return static_cast<int>(columns_.size()); }
  bool SetColumnWidth(int column, int width);
  int GetColumnWidth(int column) const;
  std::string GetColumnText(int column) const;

  // Returns the new item's index, or -1.
  int InsertItem(int index, std::string_view text, int image = -1);
  bool SetItemText(int item, int subItem, std::string_view text);
  std::string GetItemText(int item, int subItem) const;
  bool SetItemData(int item, std::intptr_t data);
  std::intptr_t GetItemData(int item) const;  // -1 for an invalid item
  bool SetItemImage(int item, int subItem, int image);
  int GetItemImage(int item, int subItem = 0) const;
  bool DeleteItem(int item);
  bool DeleteAllItems();
  int GetItemCount() const { return static_cast<int>(items_.size()); }
  // item -1 sets the state of every item.
  bool SetItemState(int item, std::uint32_t state, std::uint32_t mask);
  std::uint32_t GetItemState(int item, std::uint32_t mask) const;
  int GetNextItem(int start, std::uint32_t flags) const;
  int GetFirstSelected() const { return GetNextItem(-1, LVNI_SELECTED); }
  int GetSelectedCount() const;
  int FindItemByData(std::intptr_t data) const;
  // Scrolls so that the item is in the visible rows.
  bool EnsureVisible(int item, bool partialOk = false);
  int GetTopIndex() const { return top_; }
  int GetCountPerPage() const;
  // Orders the items by their data with the comparator (stable).
  bool SortItems(const std::function<int(std::intptr_t, std::intptr_t, std::intptr_t)>& compare,
                 std::intptr_t param);
  std::uint32_t SetExtendedStyle(std::uint32_t exStyle);
  std::uint32_t GetExtendedStyle() const { return exStyle_; }
  void SetImageList(ImageList* images, int which);
  ImageList* GetImageList(int which) const;
  int SetHotItem(int item);
  int GetHotItem() const { return hot_; }
  // Row check boxes (LVS_EX_CHECKBOXES): the row's state image 2 is a tick, 1 none.
  bool SetCheck(int item, bool check = true);
  bool GetCheck(int item) const;
  const std::vector<ListViewItem>& Items() const { return items_; }

  // The user clicks an item: focus, selection (LVN_ITEMCHANGED), NM_CLICK.
  bool UserClick(int item);
  bool UserDoubleClick(int item);
  // The user clicks a row's check box: the click as above, then the tick
  // changes (LVN_ITEMCHANGED), after NM_CLICK as on the platform.
  bool UserToggleCheck(int item);
  void Describe(ControlState& out) const override;

 protected:
  bool NotifiesFocus() const override { return true; }

 private:
  bool ValidItem(int item) const { return item >= 0 && item < GetItemCount(); }
  void ChangeState(int item, std::uint32_t state, std::uint32_t mask);
  std::vector<ListColumn> columns_;
  std::vector<ListViewItem> items_;
  std::uint32_t exStyle_ = 0;
  ImageList* normalImages_ = nullptr;
  ImageList* smallImages_ = nullptr;
  int top_ = 0;
  int hot_ = -1;
};

}  // namespace ui
