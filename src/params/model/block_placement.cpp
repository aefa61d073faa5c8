/*
 * Maps each logger type code to where its parameter blocks sit in the block area and which record
 * id stores each one. Rows group the type codes that share a layout, and FindBlockPlacement scans
 * them in order.
 */
#include "params/model/block_placement.h"


namespace {

struct FamilyRow {
  std::uint8_t types[12];  // ends at the first 0
  FamilyPlacement placement;
};

// Each placement gives the block count, then {offset, size, recordId} per block; the blocks follow
// each other, so for 81, 82, 84 they are 0+426=426 and 426+110=536.
const FamilyRow kFamilies[] = {
    {{1, 2, 4, 5, 6, 51, 52, 144, 145, 146}, {1, {{0, 74, 1}}}},
    {{57}, {1, {{0, 74, 57}}}},
    {{48}, {1, {{0, 74, 48}}}},
    {{3, 50}, {1, {{0, 184, 3}}}},
    {{49}, {1, {{0, 224, 49}}}},
    {{53}, {1, {{0, 224, 53}}}},
    {{71}, {1, {{0, 224, 71}}}},
    {{7}, {1, {{0, 224, 7}}}},
    {{8}, {1, {{0, 224, 8}}}},
    {{9}, {1, {{0, 224, 9}}}},
    {{10, 61, 62}, {1, {{0, 384, 61}}}},
    {{58}, {1, {{0, 400, 58}}}},
    {{59}, {1, {{0, 3201, 59}}}},
    {{11, 63, 66, 73}, {1, {{0, 426, 56}}}},
    {{12, 13, 14, 15, 56, 60, 65, 67, 68, 69, 72}, {2, {{0, 426, 56}, {426, 110, 254}}}},
    {{81, 82, 84}, {3, {{0, 426, 56}, {426, 110, 254}, {536, 768, 80}}}},
    {{75}, {2, {{0, 512, 74}, {512, 252, 75}}}},
    {{77}, {2, {{0, 512, 76}, {512, 252, 77}}}},
    {{79, 83}, {1, {{0, 512, 78}}}},
};

}  // namespace

const FamilyPlacement* FindBlockPlacement(int typeCode) {
  for (const FamilyRow& row : kFamilies) {
    for (std::uint8_t t : row.types) {
      // The zero ends a row's list, so a type code of 0 never matches.
      if (t == 0) break;
      // The first row listing the type wins; the pointer refers to this static table and stays
      // valid.
      if (t == typeCode) return &row.placement;
    }
  }
  return nullptr;
}
