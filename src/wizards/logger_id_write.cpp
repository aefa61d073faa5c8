/*
 * Writes a logger id into a raw parameter block. The type's view kind picks the view class that
 * knows that block's layout; the id is then read back, so the caller's texts follow what the block
 * holds. It also formats the identity number of a 426-byte logger from its serial fields.
 */
#include "wizards/logger_id_write.h"

#include <memory>

#include "params/model/block184_view.h"
#include "params/model/block224_view.h"
#include "params/model/block224_view71.h"
#include "params/model/block384_view.h"
#include "params/model/block426_ext_view.h"
#include "params/model/block426_view.h"
#include "params/model/block512_view.h"
#include "params/model/block74_view.h"
#include "params/model/parameter_view_factory.h"
#include "platform/bytes.h"
#include "platform/text.h"

void WriteLoggerIdThroughView(int type, std::uint8_t* block, std::string& zoneId, std::string& locationId) {
  // Both pointers point into the caller's strings, which are not touched until after the
  // read-back, so they stay valid through the switch.
  const char* zone = zoneId.c_str();
  const char* location = locationId.c_str();
  std::string part1 = zoneId;
  std::string part2 = locationId;
  switch (ViewKindForType(type)) {
    case ParameterViewKind::Block74:
    case ParameterViewKind::Block74Type4:
    case ParameterViewKind::Block74Type48:
    case ParameterViewKind::Block74Type57:
      // For the Block74 family the factory picks the view for the exact type. A null view writes
      // nothing, but the read-back below still runs.
      if (std::unique_ptr<CBlock74View> view = MakeBlock74View(type, block))
        view->SetLoggerNumber(zone, location);
      break;
    case ParameterViewKind::Block184:
      CBlock184View(block).SetLoggerId(zone, location);
      break;
    case ParameterViewKind::Block224Pair:
      CBlock224PairView(block).SetLoggerNumber(zone, location);
      break;
    case ParameterViewKind::Block224:
      CBlock224View(block).SetLoggerId(zone, location);
      break;
    case ParameterViewKind::Block224Type71:
      CBlock224View71(block).SetLoggerId(zone, location);
      break;
    case ParameterViewKind::Block384:
      CBlock384View(block).SetLoggerId(zone, location);
      break;
    case ParameterViewKind::Block426:
      CBlock426View(block).SetLoggerId(zone, location);
      break;
    case ParameterViewKind::Block426Ext:
    case ParameterViewKind::Block426ExtPrv:
      CBlock426ExtView(block).SetLoggerId(zone, location);
      break;
    case ParameterViewKind::Block512:
      CBlock512View(block).SetLoggerId(zone, location);
      break;
    case ParameterViewKind::None:
      // Returns before the read-back, so both texts stay as given.
      return;
  }
  // The texts show the id as the block now holds it.
  GetLoggerIdFromView(type, block, part1, part2);
  if (!part1.empty() || !part2.empty()) {
    zoneId = part1;
    locationId = part2;
  }
}

std::string IdentityNumberText(const std::uint8_t* block, bool radio) {
  constexpr std::size_t kCableSerialWord = 290;
  constexpr std::size_t kRadioSerialValue = 262;
  // Cable: the 16-bit word at offset 290 is printed with at least six digits after the fixed
  // prefix, with zero padding; 42 gives a text ending in "000042".
  if (!radio) return text::Format("62938107%06d", static_cast<int>(bytes::U16(block + kCableSerialWord)));
  std::string digits = text::Format("%lu", static_cast<unsigned long>(bytes::U32(block + kRadioSerialValue)));
  std::string number = "582030000000000";
  // Radio: the serial's digits replace the end of the 15-character template, and only the last 15
  // digits are kept if there were more. Serial 123456 gives the template's first nine characters
  // followed by "123456".
  if (digits.size() > number.size()) digits = digits.substr(digits.size() - number.size());
  number.replace(number.size() - digits.size(), digits.size(), digits);
  return number;
}
