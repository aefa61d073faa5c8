#pragma once

#include <memory>

#include "platform/ui/image_list.h"

// The library's own image list, for calls where the host passes none: the
// 155 icons of 16 x 16 in the fixed order of TypeIconResourceId.
void BuildTypeImageList(ui::ImageList& list);
std::unique_ptr<ui::ImageList> CreateDefaultImageList();
