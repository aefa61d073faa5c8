/*
 * Maps a logger type code to the view kind that reads its block, then uses that kind to build a
 * 74-byte view or to pull out the logger id. ViewKindForType scans kViews for the first row
 * listing the code and returns None when no row does; MakeBlock74View and GetLoggerIdFromView both
 * switch on that result, so a code's row alone decides its view. GetLoggerIdFromView builds a
 * temporary view over the given block area for each call.
 */
#include "params/model/parameter_view_factory.h"

#include "params/model/block184_view.h"
#include "params/model/block224_view.h"
#include "params/model/block384_view.h"
#include "params/model/block426_ext_view.h"
#include "params/model/block426_view.h"
#include "params/model/block512_view.h"
#include "params/model/block74_view.h"

namespace {

// Thirteen slots with the list ending at the first 0; the 12-code Block426Ext row keeps its spare
// slot as the terminator.
struct ViewRow {
  std::uint8_t types[13];  // ends at the first 0
  ParameterViewKind kind;
};

const ViewRow kViews[] = {
    {{1, 2, 51, 52, 144, 145, 146}, ParameterViewKind::Block74},
    {{4, 5, 6}, ParameterViewKind::Block74Type4},
    {{48}, ParameterViewKind::Block74Type48},
    {{57}, ParameterViewKind::Block74Type57},
    {{3, 50}, ParameterViewKind::Block184},
    {{49}, ParameterViewKind::Block224Pair},
    {{53}, ParameterViewKind::Block224},
    {{71}, ParameterViewKind::Block224Type71},
    {{10, 61, 62}, ParameterViewKind::Block384},
    {{11, 66, 73}, ParameterViewKind::Block426},
    {{12, 13, 14, 15, 56, 60, 63, 65, 67, 68, 69, 72}, ParameterViewKind::Block426Ext},
    {{81, 82, 84}, ParameterViewKind::Block426ExtPrv},
    {{75, 77, 79, 83}, ParameterViewKind::Block512},
};

}  // namespace

// A linear first-match scan: 66 falls in the Block426 row, 63 in Block426Ext, and a code in no row
// gives None.
ParameterViewKind ViewKindForType(int typeCode) {
  for (const ViewRow& row : kViews) {
    for (std::uint8_t t : row.types) {
      if (t == 0) break;
      if (t == typeCode) return row.kind;
    }
  }
  return ParameterViewKind::None;
}

std::unique_ptr<CBlock74View> MakeBlock74View(int typeCode, std::uint8_t* block) {
  switch (ViewKindForType(typeCode)) {
    case ParameterViewKind::Block74:
      return std::make_unique<CBlock74View>(block);
    case ParameterViewKind::Block74Type4:
      return std::make_unique<CBlock74View4>(block);
    case ParameterViewKind::Block74Type48:
      return std::make_unique<CBlock74View48>(block);
    case ParameterViewKind::Block74Type57:
      return std::make_unique<CBlock74View57>(block);
    default:
      // Any kind other than the four 74-byte ones, None included, gives null.
      return nullptr;
  }
}

void GetLoggerIdFromView(int typeCode, std::uint8_t* blockArea, std::string& part1, std::string& part2) {
  // Both parts are cleared first, so a None kind or a skipped type returns them empty.
  part1.clear();
  part2.clear();
  switch (ViewKindForType(typeCode)) {
    case ParameterViewKind::Block74:
    case ParameterViewKind::Block74Type4:
    case ParameterViewKind::Block74Type48:
    case ParameterViewKind::Block74Type57:
      // 144-146 keep no id of their own.
      if (typeCode < 144) MakeBlock74View(typeCode, blockArea)->GetLoggerId(part1, part2);
      return;
    case ParameterViewKind::Block184:
      CBlock184View(blockArea).GetLoggerId(part1, part2);
      return;
    case ParameterViewKind::Block224Pair:
      CBlock224PairView(blockArea).GetLoggerId(part1, part2);
      return;
    case ParameterViewKind::Block224:
      CBlock224View(blockArea).GetLoggerId(part1, part2);
      return;
    case ParameterViewKind::Block384:
      CBlock384View(blockArea).GetLoggerId(part1, part2);
      return;
    case ParameterViewKind::Block426:
      CBlock426View(blockArea).GetLoggerId(part1, part2);
      return;
    case ParameterViewKind::Block426Ext:
    case ParameterViewKind::Block426ExtPrv:
      CBlock426ExtView(blockArea).GetLoggerId(part1, part2);
      return;
    case ParameterViewKind::Block224Type71:  // its id lies where the 512-byte block keeps it
    case ParameterViewKind::Block512:
      CBlock512View(blockArea).GetLoggerId(part1, part2);
      return;
    case ParameterViewKind::None:
      return;
  }
}
