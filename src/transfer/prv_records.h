#pragma once

#include <cstdint>
#include <vector>

#include "transfer/command_records.h"

// The PRV controller's own command records, built from its 768-byte control
// block (the block's offsets; multi-byte values as they lie there).
namespace prv_records {

using command_records::Record;

Record IdText(const std::uint8_t* block);        // 0x12
Record Reset();                                   // 'Q', 44 zero bytes
Record Name(const std::uint8_t* block);          // 0x09
Record Comment(const std::uint8_t* block);       // 0x0D
Record SampleRate(const std::uint8_t* block);    // 0x1F
Record Limits(const std::uint8_t* block);        // 'G'
Record SummerTime(const std::uint8_t* block);    // 'K'
Record FaultPressure(const std::uint8_t* block); // 'Z'
Record ControlByte(const std::uint8_t* block);   // '['
Record Override(const std::uint8_t* block);      // 0x60
Record FlowLevels(const std::uint8_t* block);    // 0x5C, the 32 flow levels
// 0x5D, the 32 time/pressure entries; each carries zeros at its bytes 1-3,
// whatever the block holds there.
Record TimePressure(const std::uint8_t* block);
Record Restart(const std::uint8_t* block);       // 'a'
Record Secondary(const std::uint8_t* block);     // 'b'
// '^'. Without the override's bit 2 the pressure word at 516 is cleared in
// the block first, so the block keeps the 0 the controller is sent.
Record Caret(std::uint8_t* block);
Record MessageStart();                            // 0x97

// The full settings of a session step, in order.
std::vector<Record> SessionSettings(const std::uint8_t* block);
// The full settings of a plain message, without the two lists, in order.
std::vector<Record> MessageSettings(const std::uint8_t* block);

}  // namespace prv_records
