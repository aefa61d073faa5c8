/*
 * Keeps an image list as a vector of icon resource ids plus the image size. Create must run before
 * Add will accept icons, while Replace, Remove and GetIcon only check the index.
 */
#include "platform/ui/image_list.h"

namespace ui {

// The flags and grow arguments are ignored. Calling Create again drops all icons, and a
// non-positive size fails.
bool ImageList::Create(int cx, int cy, unsigned /*flags*/, int initial, int /*grow*/) {
  if (cx <= 0 || cy <= 0) return false;
  cx_ = cx;
  cy_ = cy;
  icons_.clear();
  if (initial > 0) icons_.reserve(static_cast<std::size_t>(initial));
  created_ = true;
  return true;
}

int ImageList::Add(int iconId) {
  if (!created_) return -1;
  icons_.push_back(iconId);
  return static_cast<int>(icons_.size()) - 1;
}

bool ImageList::Replace(int index, int iconId) {
  if (index < 0 || index >= GetImageCount()) return false;
  icons_[static_cast<std::size_t>(index)] = iconId;
  return true;
}

bool ImageList::Remove(int index) {
  // An index of -1 removes every icon.
  if (index == -1) {
    icons_.clear();
    return true;
  }
  if (index < 0 || index >= GetImageCount()) return false;
  icons_.erase(icons_.begin() + index);
  return true;
}

int ImageList::GetIcon(int index) const {
  return index >= 0 && index < GetImageCount() ? icons_[static_cast<std::size_t>(index)] : -1;
}

}  // namespace ui
