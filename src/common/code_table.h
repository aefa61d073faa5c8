#pragma once

#include <cstdint>

// Channel codes and the kind, sub-kind and index they stand for.
struct CodeTableEntry {
  std::int32_t code;
  std::int32_t kindWord;  // byte A is the low byte, byte B the next
  std::int32_t index;

  std::uint8_t ByteA() const { return static_cast<std::uint8_t>(kindWord & 0xff); }
  std::uint8_t ByteB() const { return static_cast<std::uint8_t>((kindWord >> 8) & 0xff); }
};

// The row with that code (the last such row); null when none.
const CodeTableEntry* FindCodeTableEntry(int code);
int CodeTableRowCount();

// A block of 100 names of 50 bytes, filled by its owner.
class CFixedNameList {
 public:
  static constexpr int kCount = 100;
  static constexpr int kNameBytes = 50;
  // The entry 0-99; null outside that range.
  char* GetEntry(int index);
  const char* GetEntry(int index) const;

 private:
  char names_[kCount][kNameBytes] = {};
};
