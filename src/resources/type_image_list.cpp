/*
 * Fills an image list with the 155 type icons of 16 x 16, entry i holding the icon of
 * TypeIconResourceId(i), either into a list the caller owns or into a new one handed back to the
 * caller.
 */
#include "resources/type_image_list.h"

#include "resources/type_icons.h"

namespace {
constexpr int kIconSize = 16;
// Masked colour icons, as the host's list holds them.
constexpr unsigned kColourWithMask = 0x0001u | 0x0018u;
}  // namespace

void BuildTypeImageList(ui::ImageList& list) {
  list.Create(kIconSize, kIconSize, kColourWithMask, kTypeIconCount, 0);
  for (int i = 0; i < kTypeIconCount; ++i) list.Add(TypeIconResourceId(i));
}

std::unique_ptr<ui::ImageList> CreateDefaultImageList() {
  auto list = std::make_unique<ui::ImageList>();
  BuildTypeImageList(*list);
  return list;
}
