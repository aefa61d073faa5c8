#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CBlock74View;

// Which view serves a logger type's block.
enum class ParameterViewKind {
  None,
  Block74,       // CBlock74View: 1, 2, 51, 52, 144, 145, 146
  Block74Type4,  // CBlock74View4: 4, 5, 6
  Block74Type48,
  Block74Type57,
  Block184,      // 3, 50
  Block224Pair,  // 49
  Block224,      // 53
  Block224Type71,
  Block384,      // 10, 61, 62
  Block426,      // 11, 66, 73
  Block426Ext,   // 12-15, 56, 60, 63, 65, 67-69, 72
  Block426ExtPrv,  // 81, 82, 84: the logger half and the PRV control view
  Block512,      // 75, 77, 79, 83
};

ParameterViewKind ViewKindForType(int typeCode);

// Builds the 74-byte view of a type over its block; null for a type that
// another layout serves.
std::unique_ptr<CBlock74View> MakeBlock74View(int typeCode, std::uint8_t* block);

// The logger id of a block area as the type's view reads it; both parts
// empty for a type whose block keeps no id (144-146 among them). The 184-byte
// view normalises its stored id in the block as it reads it.
void GetLoggerIdFromView(int typeCode, std::uint8_t* blockArea, std::string& part1, std::string& part2);
