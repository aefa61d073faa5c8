/*
 * Places the bytes of an escape-framed write one at a time. A byte goes into the memory image when
 * its address lies there, else into the first listed stretch that covers it, else into a new
 * stretch.
 */
#include "loggersim/escape_memory.h"

namespace loggersim {

namespace {

bool Inside(std::uint64_t at, std::uint32_t start, const wire::Bytes& bytes) {
  return at >= start && at - start < bytes.size();
}

}  // namespace

void StoreEscWrite(std::uint32_t baseAddress, wire::Bytes& memory,
                   std::vector<std::pair<std::uint32_t, wire::Bytes>>& areas, std::uint32_t address,
                   const wire::Bytes& data) {
  wire::Bytes rest;
  std::uint32_t restStart = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    // Addresses are widened to 64 bits so that a write near 0xFFFFFFFF does not wrap back to low
    // memory.
    const std::uint64_t at = static_cast<std::uint64_t>(address) + i;
    if (Inside(at, baseAddress, memory)) {
      memory[at - baseAddress] = data[i];
      continue;
    }
    bool stored = false;
    for (auto& [start, bytes] : areas) {
      if (!Inside(at, start, bytes)) continue;
      bytes[at - start] = data[i];
      stored = true;
      break;
    }
    if (stored) continue;
    if (rest.empty()) restStart = static_cast<std::uint32_t>(at);
    rest.push_back(data[i]);
  }
  // With base 0 and 16 bytes of memory, a 4-byte write at 14 puts two bytes in memory and adds a
  // 2-byte stretch at 16.
  if (!rest.empty()) areas.emplace_back(restStart, std::move(rest));
}

}  // namespace loggersim
