#pragma once

#include <vector>

namespace ui {

// An image list: icon resource ids and the image size. Nothing is drawn, so
// the pixels are not needed.
class ImageList {
 public:
  bool Create(int cx, int cy, unsigned flags, int initial, int grow);
  // Appends an icon; returns its index, or -1 before Create.
  int Add(int iconId);
  bool Replace(int index, int iconId);
  bool Remove(int index);
  int GetImageCount() const { return static_cast<int>(icons_.size()); }
  int GetIcon(int index) const;
  int Width() const { return cx_; }
  int Height() const { return cy_; }
  bool IsCreated() const { return created_; }

 private:
  bool created_ = false;
  int cx_ = 0;
  int cy_ = 0;
  std::vector<int> icons_;
};

}  // namespace ui
