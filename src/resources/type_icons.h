#pragma once

// The library's fixed icon order: a host-supplied image list must hold the
// same 155 icons in this order.
constexpr int kTypeIconCount = 155;
constexpr int kPlaceholderIconId = 130;

// Icon resource id of an image index; 130 (the placeholder) outside 0-154.
int TypeIconResourceId(int imageIndex);
