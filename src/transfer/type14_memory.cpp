/*
 * Reads fixed offsets of a type-14 logger's memory area and shapes a SIM number into its 32-byte
 * memory field.
 */
#include "transfer/type14_memory.h"

#include <algorithm>
#include <cstring>

namespace type14_memory {

std::array<std::uint8_t, 8> LoggerIdBytes(const std::uint8_t* area) {
  // Bytes 39 to 45 come first, and byte 38 comes last.
  return {area[39], area[40], area[41], area[42], area[43], area[44], area[45], area[38]};
}

std::uint32_t FirstRecordingSeconds(const std::uint8_t* area) {
  // Hours at 22, minutes at 21 and seconds at 20; for example, 1, 2, 3 gives 3723.
  return (static_cast<std::uint32_t>(area[22]) * 60 + area[21]) * 60 + area[20];
}

std::string CutSimNumber(std::string_view number) {
  return std::string(number.substr(0, std::min(number.size(), kSimNumber.length)));
}

std::array<std::uint8_t, 32> SimNumberBytes(std::string_view number) {
  static_assert(kSimNumber.length == 32);
  std::array<std::uint8_t, 32> out{};
  const std::string cut = CutSimNumber(number);
  // Numbers shorter than 32 bytes stay zero-padded; a full 32 leaves no terminating zero.
  std::memcpy(out.data(), cut.data(), cut.size());
  return out;
}

}  // namespace type14_memory
