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

// What four bits of input do to the bit stage, for every state the stage
// can be in between them: the partial codes (the class bits read so far, or
// a class and the index bits read so far, or the extension bit to come).
// Codes are 4 bits or longer, so four bits complete at most one. A step is
// one 32-bit word; a byte is its high nibble, then its low nibble.
using NibbleStep = std::uint32_t;
inline constexpr NibbleStep kNextMask = 0xFF;     // bits 0-7: the state after the nibble
inline constexpr int kCharShift = 8;               // bits 8-15: the character completed
inline constexpr NibbleStep kHasChar = 1u << 16;   // a character was completed
inline constexpr NibbleStep kStop = 1u << 17;      // a stop code was completed; the rest is no code
inline constexpr NibbleStep kEndsWithNibble = 1u << 18;  // that code ended with the nibble's last bit

inline constexpr int kStates = 256;
inline constexpr std::uint8_t kStartState = 0;  // no bit of a code read

// The steps of every state and nibble, at [state * 16 + nibble], built once
// from the bit rule itself.
const std::array<NibbleStep, kStates * 16>& NibbleSteps();

// The same for whole bytes, composed of two nibble steps: up to two
// characters a byte.
using ByteStep = std::uint32_t;
inline constexpr int kSecondCharShift = 16;
inline constexpr int kCountShift = 24;             // bits 24-25: characters completed, 0-2
inline constexpr ByteStep kByteStop = 1u << 26;     // a stop code ended the byte's code
inline constexpr ByteStep kEndsWithByte = 1u << 27;  // the last code ended with the byte's last bit
const std::array<ByteStep, kStates * 256>& ByteSteps();
// The state after each byte alone, at the same index (a stop code leaves
// the start state). A quarter of the steps' size, so the states a stream
// keeps using stay in the first-level cache: the next byte waits only on
// this look-up, and the step itself is read beside it.
const std::array<std::uint8_t, kStates * 256>& ByteNextStates();

inline std::uint8_t StepChar(NibbleStep step) { return static_cast<std::uint8_t>(step >> kCharShift); }
inline std::uint8_t StepNext(NibbleStep step) { return static_cast<std::uint8_t>(step & kNextMask); }

}  // namespace compressed_code
