/*
 * Builds a framed logger's reply to a data read: a 12-byte lead-in, then for 'U' the type's
 * parameter block copied out of the header reply, then the data. BlockAheadOfAllData sizes that
 * block from the type code, and FramedDataReply fills it.
 */
#include "loggersim/data_reply.h"

#include <algorithm>

namespace loggersim {

namespace {

constexpr std::size_t kLeadIn = 12;
constexpr std::size_t kFirstBlock = 512;  // where the second block of 75 and 77 starts

void PutU32(wire::Bytes& b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::size_t BlockAheadOfAllData(int typeCode) {
  switch (typeCode) {
    case 10: case 61: case 62:
      return 384;
    case 11: case 12: case 13: case 56: case 60: case 63: case 65: case 66: case 67: case 68: case 69: case 72:
    case 81: case 82: case 84:
      return 426;
    case 58:
      return 400;
    case 71:
      return 224;
    case 75: case 77:
      return 252;
    default:
      return 0;
  }
}

wire::Bytes FramedDataReply(int typeCode, char letter, std::uint8_t selector, std::uint32_t address,
                            const wire::Bytes& header, std::size_t headerPreamble, const wire::Bytes& data) {
  const std::size_t blockBytes = letter == 'U' ? BlockAheadOfAllData(typeCode) : 0;
  // Bytes 2 and 3 of the lead-in, and any block bytes the header cannot supply, stay 0 from this
  // fill.
  wire::Bytes reply(kLeadIn + blockBytes, 0);
  reply[0] = static_cast<std::uint8_t>(letter);
  reply[1] = selector;
  PutU32(reply, 4, address);
  // The length counts everything after the lead-in; for type 58 'U' with 100 data bytes it is 400
  // + 100 = 500, and the reply is 512 bytes.
  PutU32(reply, 8, static_cast<std::uint32_t>(blockBytes + data.size()));
  // The block as the header command gives it; what the header lacks reads 0.
  const std::size_t from = headerPreamble + (typeCode == 75 || typeCode == 77 ? kFirstBlock : 0);
  if (from < header.size()) {
    const std::size_t n = std::min(blockBytes, header.size() - from);
    std::copy_n(header.begin() + static_cast<long>(from), n, reply.begin() + static_cast<long>(kLeadIn));
  }
  reply.insert(reply.end(), data.begin(), data.end());
  return reply;
}

}  // namespace loggersim
