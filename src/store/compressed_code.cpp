/*
 * Builds, once per process, the tables that decode the compressed bit code a nibble or a byte at a
 * time. StepBit applies the bit rule to one bit. BuildSteps numbers every partial-code state
 * reachable from the start and runs each state through each 4-bit input. ByteSteps joins two
 * nibble steps per byte, and ByteNextStates keeps only each byte's next state. Each table is a
 * function-local static, so its first use builds it and the tables it draws on.
 */
#include "store/compressed_code.h"

#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace compressed_code {

// Indices count up from the class's lowest positive byte, then down from its top negative byte:
// class 2 index 3 gives down(0xFD, 1) = 0xFC. In class 4, index 8 is the escape, which moves the
// later indices down one.
std::uint8_t Character(int cls, int index) {
  auto up = [](int base, int i) { return static_cast<std::uint8_t>(base + i); };
  auto down = [](int top, int i) { return static_cast<std::uint8_t>(top - i); };
  switch (cls) {
    case 0: return index == 0 ? 0x00 : 0x01;
    case 1: return index == 0 ? 0xFF : 0xFE;
    case 2: return index < 2 ? up(0x02, index) : down(0xFD, index - 2);
    case 3: return index < 4 ? up(0x04, index) : down(0xFB, index - 4);
    case 4:
      if (index < 8) return up(0x08, index);
      return index == 8 ? kEscape : down(0xF7, index - 9);
    case 5: return index < 16 ? up(0x10, index) : down(0xF0, index - 16);
    case 6: return index < 32 ? up(0x20, index) : down(0xE0, index - 32);
    default:
      if (index < 32) return up(0x40, index);
      if (index < 64) return down(0xC0, index - 32);
      if (index < 95) return up(0x61, index - 64);
      if (index == 95) return 0x80;
      return index < 127 ? down(0xA0, index - 96) : 0x81;
  }
}

namespace {

// The bit rule as the decoder states it: the code collects bits under a
// mask that starts at bit 10; once the three class bits are in, the mask
// moves to the class's highest index bit.
constexpr std::uint16_t kStartMask = 1024;
// 1919 is class 7 (bits 10-8 set) with index 127; the extension bit then goes into bit 0, so 2046
// means character 0x81 and 2047 means stop.
constexpr std::uint16_t kExtensionCode = 1919;  // class 7, index 127
constexpr std::uint16_t kCharacter81 = 2046;
constexpr std::uint16_t kStopCode = 2047;

struct BitState {
  std::uint16_t code = 0;
  std::uint16_t mask = kStartMask;
  // Orders by both fields so that states can key the map in BuildSteps.
  bool operator<(const BitState& o) const { return code != o.code ? code < o.code : mask < o.mask; }
};

enum class BitEvent { None, Char, Stop };

// Example: bits 0, 1, 1 give code 768 and mask 128, which means class 3, so the mask becomes 4 for
// three index bits. Mask 128 only comes after the class bits, because an index mask starts at 64
// or lower.
BitEvent StepBit(BitState& s, int bit, std::uint8_t& ch) {
  if (bit) s.code = static_cast<std::uint16_t>(s.code | s.mask);
  s.mask = static_cast<std::uint16_t>(s.mask >> 1);
  if (s.mask == 128) {
    const int cls = s.code >> 8;
    s.mask = static_cast<std::uint16_t>(cls ? 1 << (cls - 1) : 1);
    return BitEvent::None;
  }
  if (s.mask != 0) return BitEvent::None;
  if (s.code == kExtensionCode) {
    s.code = kCharacter81;
    s.mask = 1;
    return BitEvent::None;
  }
  const std::uint16_t code = s.code;
  // A finished code resets the state before it is reported, so a stop leaves the start state.
  s = BitState{};
  if (code == kStopCode) return BitEvent::Stop;
  ch = code == kCharacter81 ? 0x81 : Character(code >> 8, code & 0xFF);
  return BitEvent::Char;
}

std::array<NibbleStep, kStates * 16> BuildSteps() {
  // Number the states between bits, the start first.
  std::map<BitState, int> number;
  // A breadth-first walk gives each new state the next number, so the start is 0. Any count other
  // than kStates aborts, because next states take 8 bits.
  std::vector<BitState> states{BitState{}};
  number[BitState{}] = 0;
  for (std::size_t i = 0; i < states.size(); ++i) {
    for (int bit = 0; bit < 2; ++bit) {
      BitState s = states[i];
      std::uint8_t ch = 0;
      StepBit(s, bit, ch);
      if (number.emplace(s, static_cast<int>(states.size())).second) states.push_back(s);
    }
  }
  if (states.size() != kStates) std::abort();

  std::array<NibbleStep, kStates * 16> steps{};
  for (int from = 0; from < kStates; ++from) {
    for (int nibble = 0; nibble < 16; ++nibble) {
      NibbleStep step = 0;
      BitState s = states[static_cast<std::size_t>(from)];
      // After a stop the loop breaks, so the nibble's remaining bits are dropped.
      for (int b = 3; b >= 0; --b) {
        std::uint8_t ch = 0;
        const BitEvent e = StepBit(s, (nibble >> b) & 1, ch);
        if (e == BitEvent::None) continue;
        // A code is 4 bits or longer: a nibble completes one at most.
        if (step & (kHasChar | kStop)) std::abort();
        step |= e == BitEvent::Stop ? kStop : (kHasChar | (NibbleStep{ch} << kCharShift));
        if (b == 0) step |= kEndsWithNibble;
        if (e == BitEvent::Stop) break;
      }
      step |= static_cast<NibbleStep>(number.at(s));
      steps[static_cast<std::size_t>(from * 16 + nibble)] = step;
    }
  }
  return steps;
}

}  // namespace

const std::array<NibbleStep, kStates * 16>& NibbleSteps() {
  static const std::array<NibbleStep, kStates * 16> steps = BuildSteps();
  return steps;
}

const std::array<ByteStep, kStates * 256>& ByteSteps() {
  static const std::array<ByteStep, kStates * 256> steps = [] {
    const auto& nibbles = NibbleSteps();
    std::array<ByteStep, kStates * 256> out{};
    for (int from = 0; from < kStates; ++from) {
      for (int byte = 0; byte < 256; ++byte) {
        ByteStep e = 0;
        int count = 0;
        // The high nibble's next state selects the step for the low nibble.
        NibbleStep step = nibbles[static_cast<std::size_t>(from * 16 + (byte >> 4))];
        for (int half = 0; half < 2; ++half) {
          if (step & kHasChar) e |= ByteStep{StepChar(step)} << (kCharShift + 8 * count++);
          if (step & kStop) {
            // A stop in the high nibble skips the low nibble. kEndsWithByte is set only when the
            // stop ends on the byte's last bit.
            e |= kByteStop | (half == 1 && (step & kEndsWithNibble) ? kEndsWithByte : 0);
            break;
          }
          // A character that ends the high nibble does not end the byte.
          if (half == 1) {
            if ((step & kHasChar) && (step & kEndsWithNibble)) e |= kEndsWithByte;
            e |= StepNext(step);
          } else {
            step = nibbles[static_cast<std::size_t>(StepNext(step) * 16 + (byte & 15))];
          }
        }
        out[static_cast<std::size_t>(from * 256 + byte)] = e | (static_cast<ByteStep>(count) << kCountShift);
      }
    }
    return out;
  }();
  return steps;
}

const std::array<std::uint8_t, kStates * 256>& ByteNextStates() {
  static const std::array<std::uint8_t, kStates * 256> next = [] {
    const auto& steps = ByteSteps();
    std::array<std::uint8_t, kStates * 256> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = (steps[i] & kByteStop) ? kStartState : StepNext(steps[i]);
    return out;
  }();
  return next;
}

}  // namespace compressed_code
