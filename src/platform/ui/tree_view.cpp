/*
 * Keeps a tree of items in memory and reports changes to the parent window as WM_NOTIFY messages.
 * Each item is a TreeNode in nodes_, keyed by a handle taken from next_. Order is kept only in the
 * sibling vectors: roots_ for top-level items and each node's children for the rest. Walks,
 * visibility and Describe all follow those vectors depth first. Selection and expansion pass
 * through ChangeSelection and Expand, so owner handlers can refuse or react. Because those
 * handlers may delete items, node pointers are looked up again after each notification.
 */
#include "platform/ui/tree_view.h"

#include <algorithm>

#include "platform/text.h"

namespace ui {

TreeNode* TreeView::Find(TreeItem item) {
  auto it = nodes_.find(item);
  return it == nodes_.end() ? nullptr : &it->second;
}

const TreeNode* TreeView::Node(TreeItem item) const {
  auto it = nodes_.find(item);
  return it == nodes_.end() ? nullptr : &it->second;
}

// Parent 0 and TVI_ROOT both mean the top level. Any other parent must exist, because the result
// of Find is used without a check.
std::vector<TreeItem>& TreeView::Siblings(TreeItem parent) {
  if (parent == 0 || parent == TVI_ROOT) return roots_;
  return Find(parent)->children;
}

const std::vector<TreeItem>& TreeView::Siblings(TreeItem parent) const {
  if (parent == 0 || parent == TVI_ROOT) return roots_;
  return Node(parent)->children;
}

TreeItem TreeView::InsertItem(std::string_view text, int image, int selectedImage, TreeItem parent,
                              TreeItem insertAfter) {
  // An unknown parent gives 0 before anything changes. TVI_ROOT is stored as parent 0, so
  // GetParentItem returns 0 for root-level items.
  if (parent != TVI_ROOT && parent != 0 && !Find(parent)) return 0;
  const TreeItem parentItem = (parent == TVI_ROOT) ? 0 : parent;
  auto& level = Siblings(parentItem);
  std::size_t pos = level.size();
  if (insertAfter == TVI_FIRST) {
    pos = 0;
  } else if (insertAfter == TVI_SORT) {
    // The new item goes after every sibling whose text compares at or below it, so equal texts
    // keep their insertion order. For example, with siblings "a" and "c", inserting "b" stops at
    // pos 1.
    pos = 0;
    while (pos < level.size() && ::text::CompareNoCase(Node(level[pos])->text, text) <= 0) ++pos;
  } else if (insertAfter != TVI_LAST) {
    auto it = std::find(level.begin(), level.end(), insertAfter);
    if (it == level.end()) return 0;
    pos = static_cast<std::size_t>(it - level.begin()) + 1;
  }
  // next_ is never reset, even by DeleteAllItems, so a handle is never handed out twice and a
  // stale handle finds no node.
  const TreeItem handle = next_++;
  TreeNode node;
  node.handle = handle;
  node.text = std::string(text);
  node.image = image;
  node.selectedImage = selectedImage;
  node.parent = parentItem;
  level.insert(level.begin() + static_cast<std::ptrdiff_t>(pos), handle);
  nodes_.emplace(handle, std::move(node));
  return handle;
}

bool TreeView::DeleteItem(TreeItem item) {
  if (item == TVI_ROOT) return DeleteAllItems();
  TreeNode* node = Find(item);
  if (!node) return false;
  // The children are copied because each recursive DeleteItem erases itself from this node's
  // children vector. Deletion runs bottom-up, and it sends no notifications.
  const std::vector<TreeItem> children = node->children;
  for (TreeItem child : children) DeleteItem(child);
  auto& level = Siblings(Find(item)->parent);
  level.erase(std::remove(level.begin(), level.end(), item), level.end());
  nodes_.erase(item);
  // Deleting the selected item clears the selection quietly. TVN_SELCHANGING and TVN_SELCHANGED
  // are not sent.
  if (selected_ == item) selected_ = 0;
  return true;
}

bool TreeView::DeleteAllItems() {
  nodes_.clear();
  roots_.clear();
  selected_ = 0;
  return true;
}

TreeItem TreeView::GetChildItem(TreeItem item) const {
  // Both 0 and TVI_ROOT give the first root-level item.
  if (item == TVI_ROOT || item == 0) return GetRootItem();
  const TreeNode* node = Node(item);
  return node && !node->children.empty() ? node->children.front() : 0;
}

TreeItem TreeView::GetNextSiblingItem(TreeItem item) const {
  const TreeNode* node = Node(item);
  if (!node) return 0;
  const auto& level = Siblings(node->parent);
  auto it = std::find(level.begin(), level.end(), item);
  return (it != level.end() && it + 1 != level.end()) ? *(it + 1) : 0;
}

TreeItem TreeView::GetPrevSiblingItem(TreeItem item) const {
  const TreeNode* node = Node(item);
  if (!node) return 0;
  const auto& level = Siblings(node->parent);
  auto it = std::find(level.begin(), level.end(), item);
  return (it != level.end() && it != level.begin()) ? *(it - 1) : 0;
}

TreeItem TreeView::GetParentItem(TreeItem item) const {
  const TreeNode* node = Node(item);
  return node ? node->parent : 0;
}

TreeItem TreeView::GetDropHilightItem() const {
  // Walks every item in display order and returns the first one carrying the drop highlight.
  for (TreeItem item : AllItems()) {
    if (Node(item)->state & TVIS_DROPHILITED) return item;
  }
  return 0;
}

bool TreeView::ChangeSelection(TreeItem item, int action) {
  // Item 0 is allowed and clears the selection. Reselecting the current item succeeds without any
  // notification.
  if (item != 0 && !Node(item)) return false;
  if (item == selected_) return true;
  Notify changing;
  changing.code = TVN_SELCHANGING;
  changing.oldItem = selected_;
  changing.newItem = item;
  changing.action = action;
  changing.data = item ? Node(item)->data : 0;
  // A non-zero answer to TVN_SELCHANGING leaves both the selection and the item states untouched.
  if (NotifyParent(changing) != 0) return false;
  const TreeItem old = selected_;
  if (TreeNode* o = Find(old)) o->state &= ~TVIS_SELECTED;
  if (TreeNode* n = Find(item)) n->state |= TVIS_SELECTED;
  selected_ = item;
  Notify changed;
  changed.code = TVN_SELCHANGED;
  changed.oldItem = old;
  changed.newItem = item;
  changed.action = action;
  // Node is checked again because the owner's TVN_SELCHANGING handler may have deleted the item.
  changed.data = item && Node(item) ? Node(item)->data : 0;
  NotifyParent(changed);
  return true;
}

bool TreeView::SelectItem(TreeItem item) {
  // An item inside a collapsed one is brought into view, as the platform does.
  if (item && Node(item)) EnsureVisible(item);
  return ChangeSelection(item, TVC_UNKNOWN);
}

// Only the item given keeps TVIS_DROPHILITED, and every other item loses it. Passing 0 clears the
// highlight from all items.
bool TreeView::SelectDropTarget(TreeItem item) {
  if (item != 0 && !Node(item)) return false;
  for (auto& [handle, node] : nodes_) {
    if (handle == item) {
      node.state |= TVIS_DROPHILITED;
    } else {
      node.state &= ~TVIS_DROPHILITED;
    }
  }
  return true;
}

bool TreeView::SetItemState(TreeItem item, std::uint32_t state, std::uint32_t mask) {
  TreeNode* node = Find(item);
  if (!node) return false;
  // The drop highlight goes through SelectDropTarget so that only one item holds it. The bit is
  // then removed from the mask so the general update below leaves it alone.
  if (mask & TVIS_DROPHILITED) {
    if (state & TVIS_DROPHILITED) {
      SelectDropTarget(item);
    } else {
      node->state &= ~TVIS_DROPHILITED;
    }
    mask &= ~TVIS_DROPHILITED;
  }
  node = Find(item);
  // Bits outside the mask keep their value. For example, state 0x22 with state 0x10 and mask 0x30
  // gives (0x22 & ~0x30) | 0x10 = 0x12. Setting TVIS_EXPANDED here does not move the selection the
  // way Expand does.
  node->state = (node->state & ~mask) | (state & mask);
  return true;
}

std::uint32_t TreeView::GetItemState(TreeItem item, std::uint32_t mask) const {
  const TreeNode* node = Node(item);
  return node ? node->state & mask : 0;
}

bool TreeView::Expand(TreeItem item, int action) {
  TreeNode* node = Find(item);
  if (!node) return false;
  // Any action other than TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE keeps the current state. An item
  // can be marked expanded even when it has no children.
  const bool was = node->state & TVIS_EXPANDED;
  bool now = was;
  if (action == TVE_EXPAND) now = true;
  if (action == TVE_COLLAPSE) now = false;
  if (action == TVE_TOGGLE) now = !was;
  if (now) {
    node->state |= TVIS_EXPANDED;
    return true;
  }
  node->state &= ~TVIS_EXPANDED;
  // The selection does not stay out of sight.
  for (TreeItem p = GetParentItem(selected_); p; p = GetParentItem(p)) {
    if (p == item) {
      ChangeSelection(item, TVC_UNKNOWN);
      break;
    }
  }
  return true;
}

bool TreeView::UserExpand(TreeItem item, bool expand) {
  const TreeNode* node = Node(item);
  // The user can only toggle items that have children and can be seen. If the control cannot take
  // focus, nothing happens.
  if (!node || node->children.empty() || !IsItemVisible(item)) return false;
  if (!TakeUserFocus()) return false;
  // When the item is already in the requested state, the call succeeds without any notification.
  if (((node->state & TVIS_EXPANDED) != 0) == expand) return true;
  Notify expanding;
  expanding.code = TVN_ITEMEXPANDING;
  expanding.newItem = item;
  expanding.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
  expanding.data = node->data;
  if (NotifyParent(expanding) != 0) return true;  // the owner kept it as it was
  // The TVN_ITEMEXPANDING handler may have deleted the item, so it is looked up again before the
  // change.
  if (!Node(item)) return false;
  Expand(item, expand ? TVE_EXPAND : TVE_COLLAPSE);
  Notify expanded = expanding;
  expanded.code = TVN_ITEMEXPANDED;
  NotifyParent(expanded);
  return true;
}

bool TreeView::EnsureVisible(TreeItem item) {
  if (!Node(item)) return false;
  // Every ancestor is expanded through Expand, which sends no notifications. Expanding never moves
  // the selection.
  for (TreeItem p = GetParentItem(item); p; p = GetParentItem(p)) Expand(p, TVE_EXPAND);
  return true;
}

bool TreeView::SetItemText(TreeItem item, std::string_view text) {
  TreeNode* node = Find(item);
  if (!node) return false;
  node->text = std::string(text);
  return true;
}

std::string TreeView::GetItemText(TreeItem item) const {
  const TreeNode* node = Node(item);
  return node ? node->text : std::string();
}

bool TreeView::SetItemData(TreeItem item, std::intptr_t data) {
  TreeNode* node = Find(item);
  if (!node) return false;
  node->data = data;
  return true;
}

std::intptr_t TreeView::GetItemData(TreeItem item) const {
  const TreeNode* node = Node(item);
  // An unknown item gives -1, so that case differs from the default data value 0.
  return node ? node->data : -1;
}

bool TreeView::SetItemImage(TreeItem item, int image, int selectedImage) {
  TreeNode* node = Find(item);
  if (!node) return false;
  node->image = image;
  node->selectedImage = selectedImage;
  return true;
}

bool TreeView::GetItemImage(TreeItem item, int& image, int& selectedImage) const {
  const TreeNode* node = Node(item);
  if (!node) return false;
  image = node->image;
  selectedImage = node->selectedImage;
  return true;
}

// The list type argument is ignored, so a single image list serves every list type.
void TreeView::SetImageList(ImageList* images, int) {
  images_ = images;
}

ImageList* TreeView::GetImageList(int) const {
  return images_;
}

void TreeView::Collect(const std::vector<TreeItem>& level, int depth, bool onlyVisible,
                       std::vector<std::pair<TreeItem, int>>& out) const {
  for (TreeItem item : level) {
    out.emplace_back(item, depth);
    const TreeNode* node = Node(item);
    // A collapsed item is still listed itself, but its children are not. For example, with A
    // expanded and its child B collapsed over C, the result is (A,0),(B,1).
    if (!onlyVisible || (node->state & TVIS_EXPANDED)) Collect(node->children, depth + 1, onlyVisible, out);
  }
}

std::vector<TreeItem> TreeView::ItemsInOrder(bool onlyVisible) const {
  std::vector<std::pair<TreeItem, int>> found;
  Collect(roots_, 0, onlyVisible, found);
  std::vector<TreeItem> out;
  for (const auto& p : found) out.push_back(p.first);
  return out;
}

std::vector<TreeItem> TreeView::AllItems() const {
  return ItemsInOrder(false);
}

std::vector<TreeItem> TreeView::VisibleItems() const {
  return ItemsInOrder(true);
}

// Only the expansion of the item's ancestors counts here, not whether the window is visible.
// Root-level items are always visible.
bool TreeView::IsItemVisible(TreeItem item) const {
  if (!Node(item)) return false;
  for (TreeItem p = GetParentItem(item); p; p = GetParentItem(p)) {
    if (!(Node(p)->state & TVIS_EXPANDED)) return false;
  }
  return true;
}

bool TreeView::UserSelect(TreeItem item) {
  if (!IsItemVisible(item)) return false;
  if (!TakeUserFocus()) return false;
  // NM_CLICK is sent even if the owner refused the selection change. Its data is read afterwards,
  // so a handler that deletes the item makes it -1.
  ChangeSelection(item, TVC_BYMOUSE);
  Notify n;
  n.code = NM_CLICK;
  n.newItem = item;
  n.data = GetItemData(item);
  NotifyParent(n);
  return true;
}

bool TreeView::UserDoubleClick(TreeItem item) {
  // The whole click sequence runs first, and NM_DBLCLK follows only if the click was accepted.
  if (!UserSelect(item)) return false;
  Notify n;
  n.code = NM_DBLCLK;
  n.newItem = item;
  n.data = GetItemData(item);
  NotifyParent(n);
  return true;
}

void TreeView::Describe(ControlState& out) const {
  Window::Describe(out);
  out.hasItems = true;
  std::vector<std::pair<TreeItem, int>> shown;
  Collect(roots_, 0, true, shown);
  int index = 0;
  for (const auto& [item, depth] : shown) {
    const TreeNode* node = Node(item);
    // Each level is indented by two spaces, so an item at depth 2 is prefixed with four.
    std::string line(static_cast<std::size_t>(depth) * 2, ' ');
    line += node->text;
    out.items.push_back(std::move(line));
    out.itemData.push_back(node->data);
    std::uint32_t marks = 0;
    if (node->state & TVIS_BOLD) marks |= item_state::kBold;
    // The expanded mark is reported only for items that actually have children.
    if ((node->state & TVIS_EXPANDED) && !node->children.empty()) marks |= item_state::kExpanded;
    if (node->state & TVIS_DROPHILITED) marks |= item_state::kDropHighlighted;
    out.itemStates.push_back(marks);
    // selected is an index among the shown rows. If the selection is hidden inside a collapsed
    // item, it is left unset.
    if (item == selected_) out.selected = index;
    ++index;
  }
}

}  // namespace ui
