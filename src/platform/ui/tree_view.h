#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ui/window.h"

namespace ui {

class ImageList;

constexpr int TVSIL_NORMAL = 0;

struct TreeNode {
  TreeItem handle = 0;
  std::string text;
  int image = -1;
  int selectedImage = -1;
  std::intptr_t data = 0;
  std::uint32_t state = 0;
  TreeItem parent = 0;  // 0 for root-level items
  std::vector<TreeItem> children;
};

// A tree view: items with images, bold and expand state, item data, the
// selection and the drop highlight. Selection changes send TVN_SELCHANGING
// (a non-zero answer refuses) and TVN_SELCHANGED.
class TreeView : public Window {
 public:
  // parent TVI_ROOT for a root-level item; insertAfter TVI_FIRST, TVI_LAST,
  // TVI_SORT or a sibling. Returns 0 when the parent or sibling is unknown.
  TreeItem InsertItem(std::string_view text, int image = -1, int selectedImage = -1,
                      TreeItem parent = TVI_ROOT, TreeItem insertAfter = TVI_LAST);
  bool DeleteItem(TreeItem item);
  bool DeleteAllItems();
  int GetCount() const { return static_cast<int>(nodes_.size()); }
  TreeItem GetRootItem() const { return roots_.empty() ? 0 : roots_.front(); }
  TreeItem GetChildItem(TreeItem item) const;
  TreeItem GetNextSiblingItem(TreeItem item) const;
  TreeItem GetPrevSiblingItem(TreeItem item) const;
  TreeItem GetParentItem(TreeItem item) const;
  bool ItemHasChildren(TreeItem item) const { return GetChildItem(item) != 0; }
  TreeItem GetSelectedItem() const { return selected_; }
  TreeItem GetDropHilightItem() const;

  // Selects by program (the items above it are expanded to show it): the
  // notifications say TVC_UNKNOWN.
  bool SelectItem(TreeItem item);
  bool SelectDropTarget(TreeItem item);
  bool SetItemState(TreeItem item, std::uint32_t state, std::uint32_t mask);
  std::uint32_t GetItemState(TreeItem item, std::uint32_t mask) const;
  // Expands or collapses by program (no notification). Collapsing an item
  // that holds the selection selects the item itself, as on the platform.
  bool Expand(TreeItem item, int action);
  bool EnsureVisible(TreeItem item);
  bool SetItemText(TreeItem item, std::string_view text);
  std::string GetItemText(TreeItem item) const;
  bool SetItemData(TreeItem item, std::intptr_t data);
  std::intptr_t GetItemData(TreeItem item) const;  // -1 for an unknown item
  bool SetItemImage(TreeItem item, int image, int selectedImage);
  bool GetItemImage(TreeItem item, int& image, int& selectedImage) const;
  void SetImageList(ImageList* images, int which = TVSIL_NORMAL);
  ImageList* GetImageList(int which = TVSIL_NORMAL) const;

  // Every item, depth first in display order.
  std::vector<TreeItem> AllItems() const;
  // The items on view: those whose parents are all expanded.
  std::vector<TreeItem> VisibleItems() const;
  bool IsItemVisible(TreeItem item) const;
  const TreeNode* Node(TreeItem item) const;

  // The user clicks an item on view: focus, selection (TVC_BYMOUSE), NM_CLICK.
  bool UserSelect(TreeItem item);
  bool UserDoubleClick(TreeItem item);
  // The user clicks an item's button: focus, TVN_ITEMEXPANDING (a non-zero
  // answer refuses), the change, TVN_ITEMEXPANDED. Only items with children.
  bool UserExpand(TreeItem item, bool expand);
  void Describe(ControlState& out) const override;

 protected:
  bool NotifiesFocus() const override { return true; }

 private:
  TreeNode* Find(TreeItem item);
  std::vector<TreeItem>& Siblings(TreeItem parent);
  const std::vector<TreeItem>& Siblings(TreeItem parent) const;
  std::vector<TreeItem> ItemsInOrder(bool onlyVisible) const;
  // Items depth first with their depth; onlyVisible skips collapsed children.
  void Collect(const std::vector<TreeItem>& level, int depth, bool onlyVisible,
               std::vector<std::pair<TreeItem, int>>& out) const;
  bool ChangeSelection(TreeItem item, int action);
  std::unordered_map<TreeItem, TreeNode> nodes_;
  std::vector<TreeItem> roots_;
  TreeItem next_ = 1;
  TreeItem selected_ = 0;
  ImageList* images_ = nullptr;
};

}  // namespace ui
