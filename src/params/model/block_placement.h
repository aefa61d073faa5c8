#pragma once

#include <cstdint>

// Where each family keeps its blocks in the block area, and the record ids
// under which they are stored (tag 1).
struct BlockPlacement {
  std::uint16_t offset;
  std::uint16_t size;
  std::uint8_t recordId;
};

struct FamilyPlacement {
  std::uint8_t blockCount;
  BlockPlacement blocks[3];
};

// The placement of a type's blocks; null for a type that has no block in
// the image (the unknown type, the radio types without parameters).
const FamilyPlacement* FindBlockPlacement(int typeCode);

// Offsets of the stretches that several families share.
namespace block_offsets {
inline constexpr std::uint16_t kTotaliserExtension = 426;  // 110 bytes behind the 426-byte block
inline constexpr std::uint16_t kPrvControlBlock = 536;     // 768 bytes of types 81, 82, 84
inline constexpr std::uint16_t kKindHeader = 536;          // 6 bytes of types 14, 15
inline constexpr std::uint16_t kExtendedTail = 542;
inline constexpr std::uint16_t kExtendedRecord = 2204;
inline constexpr std::uint16_t kExtendedStatus = 4252;
inline constexpr std::uint16_t kExtraValues = 4486;
inline constexpr std::uint16_t kSecondBlock512 = 512;      // 252 bytes of types 75, 77
}  // namespace block_offsets
