#pragma once

#include <cstddef>
#include <cstdint>

#include "loggersim/logger_wire.h"

namespace loggersim {

// Bytes of the parameter block a framed logger sends ahead of the records
// of its "all data" reply ('U'): 384 for types 10, 61, 62; 426 for the
// 426-byte types; 400 for 58; 224 for 71; 252 (its second block) for 75 and
// 77; none for the others.
std::size_t BlockAheadOfAllData(int typeCode);

// What a framed logger sends for a data read ('U' all data, 'w' a range):
// a 12-byte lead-in naming the request (the letter, the selector, two zero
// bytes, the first address and the number of bytes after the lead-in, both
// 32-bit little-endian), then for 'U' its parameter block, then the data.
// header is what the header command returns; headerPreamble the bytes it
// carries ahead of the block.
wire::Bytes FramedDataReply(int typeCode, char letter, std::uint8_t selector, std::uint32_t address,
                            const wire::Bytes& header, std::size_t headerPreamble, const wire::Bytes& data);

}  // namespace loggersim
