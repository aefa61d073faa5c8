#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The three settings records of one channel. A location keeps them for its
// 16 channels and every channel header of a stored series carries them.
//
// ChannelRecord (90 bytes): how raw values become engineering values. The
// meaning of bytes 12 on depends on the transducer kind at byte 10; bytes no
// name below covers belong to the transducer-type editor and are zero in
// records this library creates.
inline constexpr std::size_t kChannelRecordSize = 90;
// ChannelTypeEntry (32 bytes): the channel type's name and unit kind.
inline constexpr std::size_t kChannelTypeEntrySize = 32;
// TransducerBlock (296 bytes): owned by the transducer-type editor; only copied here.
inline constexpr std::size_t kTransducerBlockSize = 296;

namespace channel_record {
inline constexpr std::size_t kCalibrationFlag = 0;    // 1: the factor and offset below apply
inline constexpr std::size_t kCalibrationFactor = 2;  // float; 0 counts as 1
inline constexpr std::size_t kCalibrationOffset = 6;  // float
inline constexpr std::size_t kTransducerKind = 10;    // 0-6
inline constexpr std::uint8_t kHighestKind = 6;

// Kinds 0, 2, 5, 6: scale and offset; kinds 3 and 4: the reference value.
inline constexpr std::size_t kScale = 12;      // float (kind 0: 0 counts as 1)
inline constexpr std::size_t kOffset = 16;     // float
inline constexpr std::size_t kReference = 12;  // float, kinds 3 and 4
inline constexpr std::size_t kPlainByte20 = 20;
inline constexpr std::size_t kPressureByte16 = 16;

// Kind 1: pipe flow.
inline constexpr std::size_t kPipeUnitFlag = 12;  // 1 inches, 0 millimetres
inline constexpr std::size_t kPipeDiameter = 14;  // float
inline constexpr std::size_t kPipeWall = 18;      // float
inline constexpr std::size_t kPipeCorrectionA = 22;
inline constexpr std::size_t kPipeCorrectionB = 26;
inline constexpr std::size_t kPipeCorrectionC = 30;
inline constexpr std::size_t kPipeDivisor = 34;  // float K; 0 counts as 1
inline constexpr std::size_t kPipeByte38 = 38;

// Mode block of kinds 3 and 4.
inline constexpr std::size_t kPressureByte56 = 56;
inline constexpr std::size_t kPressureMode = 58;
inline constexpr std::size_t kPressureZeroFlag = 62;
inline constexpr std::size_t kPressureWord63 = 63;
inline constexpr std::size_t kPressureByte65 = 65;
inline constexpr std::size_t kPressureByte66 = 66;  // bit 0: full scale divisor 1000 (kind 4)
inline constexpr std::size_t kPressureSelector = 67;
inline constexpr std::size_t kPressureZeroValue = 68;

// Mode block of kinds 0, 2, 5 and 6.
inline constexpr std::size_t kPlainByte60 = 60;
inline constexpr std::size_t kPlainMode = 62;
inline constexpr std::size_t kPlainBlockRest = 66;  // bytes 66-71
inline constexpr std::size_t kPlainSelector = 71;

// Set for kinds 5 and 6 when a series header is written.
inline constexpr std::size_t kCountingRange = 72;  // 32-bit

// Mode block of kind 1.
inline constexpr std::size_t kPipeByte78 = 78;
inline constexpr std::size_t kPipeMode = 80;
inline constexpr std::size_t kPipeByte84 = 84;
inline constexpr std::size_t kPipeWord85 = 85;
inline constexpr std::size_t kPipeByte87 = 87;
inline constexpr std::size_t kPipeByte88 = 88;
inline constexpr std::size_t kPipeSelector = 89;

static_assert(kPipeSelector < kChannelRecordSize && kCountingRange + 4 <= kChannelRecordSize);
}  // namespace channel_record

namespace channel_type_entry {
inline constexpr std::size_t kName = 0;
inline constexpr std::size_t kNameSize = 30;  // NUL-terminated
inline constexpr std::size_t kUnitKind = 30;  // 16-bit; 2 shows "l/s", anything else "m"
inline constexpr std::uint16_t kUnitKindNotSet = 0xFFFF;
static_assert(kUnitKind + 2 == kChannelTypeEntrySize);
}  // namespace channel_type_entry

using ChannelRecordSpan = std::span<std::uint8_t, kChannelRecordSize>;
using ChannelTypeEntrySpan = std::span<std::uint8_t, kChannelTypeEntrySize>;
using TransducerBlockSpan = std::span<std::uint8_t, kTransducerBlockSize>;

// Resets the kind's mode block when its mode or selector is out of range;
// a valid record is left as it is. Changes the record in place.
ChannelRecordSpan NormaliseTransducerRecord(ChannelRecordSpan record);

// Writes the defaults of a transducer kind and normalises the record. Byte 0
// becomes 1 and the calibration (bytes 2-9) stays; a kind outside 0-6 is
// stored as kind 0.
void SetTransducerDefaults(ChannelRecordSpan record, int kind);
