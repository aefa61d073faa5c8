#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/window.h"

namespace ui {

struct TabItem {
  std::string text;
  std::intptr_t data = 0;
  int image = -1;
};

// A tab control: items with a caption and item data. Selecting by program
// sends nothing; the user's choice sends TCN_SELCHANGING (a non-zero answer
// keeps the old tab) and TCN_SELCHANGE.
class TabControl : public Window {
 public:
  int InsertItem(int index, std::string_view text, std::intptr_t data = 0, int image = -1);
  bool DeleteItem(int index);
  bool DeleteAllItems();
  int GetItemCount() const { return static_cast<int>(items_.size()); }
  int GetCurSel() const { return sel_; }
  int SetCurSel(int index);  // returns the previous selection, or -1
  std::string GetItemText(int index) const;
  std::intptr_t GetItemData(int index) const;  // -1 for an invalid index
  bool SetItem(int index, std::string_view text, std::intptr_t data);
  const std::vector<TabItem>& Items() const { return items_; }
  bool UserSelect(int index);
  void Describe(ControlState& out) const override;

 private:
  std::vector<TabItem> items_;
  int sel_ = -1;
};

}  // namespace ui
