/*
 * Checks that the default image list holds kTypeIconCount 16 by 16 images. Spot indices, including
 * the two that share icon 130, must match fixed icons, and every index must agree with
 * TypeIconResourceId.
 */
#include "resources/type_image_list.h"

#include <gtest/gtest.h>

#include "resources/type_icons.h"

namespace {

TEST(TypeImageList, Holds155IconsInTheFixedOrder) {
  const auto list = CreateDefaultImageList();
  ASSERT_TRUE(list->IsCreated());
  EXPECT_EQ(list->Width(), 16);
  EXPECT_EQ(list->Height(), 16);
  ASSERT_EQ(list->GetImageCount(), kTypeIconCount);
  struct Case {
    int index;
    int icon;
  } cases[] = {{0, 130},    {1, 172},   {29, 235},   {84, 239},   {85, 130},  {101, 7091},
               {116, 7098}, {134, 297}, {144, 7085}, {147, 7088}, {153, 173}, {154, 174}};
  for (const Case& c : cases) EXPECT_EQ(list->GetIcon(c.index), c.icon) << "index " << c.index;
  for (int i = 0; i < kTypeIconCount; ++i) EXPECT_EQ(list->GetIcon(i), TypeIconResourceId(i));
}

}  // namespace
