#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "loggersim/logger_wire.h"

namespace loggersim {

// Stores the data of an escape-framed memory write ('#') the way the
// escape-framed loggers keep it: bytes inside the memory image go there,
// bytes inside a further stretch go into that stretch, and a write that
// falls outside both (the restart bytes at 0x60000072, say) becomes a
// stretch of its own, so a later read gives it back.
void StoreEscWrite(std::uint32_t baseAddress, wire::Bytes& memory,
                   std::vector<std::pair<std::uint32_t, wire::Bytes>>& areas, std::uint32_t address,
                   const wire::Bytes& data);

}  // namespace loggersim
