#pragma once

// The bit code of compressed logger data. A character is a 3-bit class k
// followed by an index of 1 bit (class 0) or k bits, most significant bit
// first; class 7 index 127 is followed by one more bit, 0 for the character
// 81 (hexadecimal) and 1 for the stop code.
#include <array>
#include <cstdint>

namespace compressed_code {

inline constexpr std::uint8_t kShift = 0x30;   // the next character is taken 16 lower
inline constexpr std::uint8_t kEscape = 0x60;  // the next two characters are an absolute value
inline constexpr int kClassBits = 3;

// Index bits of a class.
constexpr int IndexBits(int cls) { return cls == 0 ? 1 : cls; }

// The character of a class and index (index 127 of class 7 is not one).
std::uint8_t Character(int cls, int index);

// What one input byte does to the bit stage, for every state the stage can
// be in between bytes. The states are the partial codes: the class bits read
// so far, or a class and the index bits read so far, or the extension bit
// still to come.
struct ByteStep {
  std::uint8_t next;         // the state after the byte
  std::uint8_t count;        // characters completed in the byte, 0-2
  std::uint8_t stop;         // a stop code completed after them; the rest of the byte is not code
  std::uint8_t lastAtEnd;    // the last code (character or stop) ended with the byte's last bit
  std::uint8_t chars[2];
};

inline constexpr int kStates = 256;
inline constexpr std::uint8_t kStartState = 0;  // no bit of a code read

// The step of every state and byte, built once from the bit rule itself.
const std::array<ByteStep, kStates * 256>& ByteSteps();

}  // namespace compressed_code
