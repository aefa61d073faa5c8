#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The 90-byte settings record of one channel: how raw values become
// engineering values. Fields from byte 12 on depend on the transducer kind.
inline constexpr std::size_t kChannelRecordSize = 90;

namespace channel_record {
inline constexpr std::size_t kCalibrationFlag = 0;
inline constexpr std::size_t kCalibrationFactor = 2;
inline constexpr std::size_t kCalibrationOffset = 6;
inline constexpr std::size_t kTransducerKind = 10;
inline constexpr std::size_t kScale = 12;
inline constexpr std::size_t kOffset = 16;

// Mode block of kinds 3 and 4.
inline constexpr std::size_t kPressureByte56 = 56;
inline constexpr std::size_t kPressureMode = 58;
inline constexpr std::size_t kPressureZeroFlag = 62;
inline constexpr std::size_t kPressureWord63 = 63;
inline constexpr std::size_t kPressureByte65 = 65;
inline constexpr std::size_t kPressureByte66 = 66;
inline constexpr std::size_t kPressureSelector = 67;
inline constexpr std::size_t kPressureZeroValue = 68;

// Mode block of kinds 0, 2, 5 and 6.
inline constexpr std::size_t kPlainByte60 = 60;
inline constexpr std::size_t kPlainMode = 62;
inline constexpr std::size_t kPlainBlockRest = 66;  // bytes 66-71
inline constexpr std::size_t kPlainSelector = 71;

// Mode block of kind 1.
inline constexpr std::size_t kPipeByte78 = 78;
inline constexpr std::size_t kPipeMode = 80;
inline constexpr std::size_t kPipeByte84 = 84;
inline constexpr std::size_t kPipeWord85 = 85;
inline constexpr std::size_t kPipeByte87 = 87;
inline constexpr std::size_t kPipeByte88 = 88;
inline constexpr std::size_t kPipeSelector = 89;
}  // namespace channel_record

using ChannelRecordSpan = std::span<std::uint8_t, kChannelRecordSize>;

// Resets the kind's mode block when its mode or selector is out of range;
// a valid record is left as it is. Changes the record in place.
ChannelRecordSpan NormaliseTransducerRecord(ChannelRecordSpan record);
