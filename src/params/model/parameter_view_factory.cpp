#include "params/model/parameter_view_factory.h"

#include "params/model/block74_view.h"

namespace {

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
      return nullptr;
  }
}
