/*
 * Repairs and initialises the 90-byte per-channel settings record. The transducer kind at byte 10
 * selects which mode block is checked. SetTransducerDefaults writes a kind's defaults and then
 * runs NormaliseTransducerRecord on the result.
 */
#include "store/channel_record.h"

#include "platform/bytes.h"

using namespace channel_record;

namespace {

// A mode block is valid only when its 32-bit mode word is exactly 1 and its selector byte is 0-4.
bool ModeValid(const std::uint8_t* r, std::size_t mode, std::size_t selector) {
  return bytes::I32(r + mode) == 1 && r[selector] <= 4;
}

}  // namespace

ChannelRecordSpan NormaliseTransducerRecord(ChannelRecordSpan record) {
  std::uint8_t* r = record.data();
  const std::uint8_t kind = r[kTransducerKind];
  if (kind == 1) {
    if (!ModeValid(r, kPipeMode, kPipeSelector)) {
      bytes::PutI16(r + kPipeWord85, 0);
      r[kPipeByte87] = r[kPipeByte88] = r[kPipeByte84] = r[kPipeSelector] = r[kPipeByte78] = 0;
      bytes::PutI32(r + kPipeMode, 1);
    }
  } else if (kind == 3 || kind == 4) {
    if (!ModeValid(r, kPressureMode, kPressureSelector)) {
      bytes::PutI16(r + kPressureWord63, 0);
      r[kPressureByte65] = r[kPressureByte66] = r[kPressureSelector] = r[kPressureByte56] = 0;
      bytes::PutF32(r + kPressureZeroValue, 0.0f);
      r[kPressureZeroFlag] = 1;
      bytes::PutI32(r + kPressureMode, 1);
    }
    // This runs even for a valid pressure record: a zero flag other than 1 is forced to 1 and the
    // zero value is cleared.
    if (r[kPressureZeroFlag] != 1) {
      r[kPressureZeroFlag] = 1;
      bytes::PutF32(r + kPressureZeroValue, 0.0f);
    }
  } else if (!ModeValid(r, kPlainMode, kPlainSelector)) {
    // Clears bytes 66 to 71 inclusive, which includes the selector. The mode word occupies bytes
    // 62-65 just before them.
    for (std::size_t i = kPlainBlockRest; i <= kPlainSelector; ++i) r[i] = 0;
    bytes::PutI32(r + kPlainMode, 1);
    r[kPlainByte60] = 0;
  }
  return record;
}

void SetTransducerDefaults(ChannelRecordSpan record, int kind) {
  std::uint8_t* r = record.data();
  if (kind < 0 || kind > kHighestKind) kind = 0;
  r[kTransducerKind] = static_cast<std::uint8_t>(kind);
  switch (kind) {
    case 1:
      r[kPipeByte38] = 0;
      r[kPipeUnitFlag] = 0;
      for (std::size_t at : {kPipeDiameter, kPipeWall, kPipeCorrectionA, kPipeCorrectionB})
        bytes::PutF32(r + at, 1.0f);
      bytes::PutF32(r + kPipeCorrectionC, 17.0f);
      bytes::PutF32(r + kPipeDivisor, 1.0f);
      // Each branch stores mode 0, which ModeValid rejects. The final normalise call therefore
      // always resets that kind's mode block and leaves its mode at 1.
      bytes::PutI32(r + kPipeMode, 0);
      break;
    case 3:
    case 4:
      r[kPressureByte16] = 0;
      // The reference defaults to 1600 for kind 3 and 2000 for kind 4.
      bytes::PutF32(r + kReference, kind == 3 ? 1600.0f : 2000.0f);
      bytes::PutI32(r + kPressureMode, 0);
      break;
    default:  // 0, 2, 5, 6
      bytes::PutF32(r + kScale, kind == 2 ? 0.1f : 1.0f);
      bytes::PutF32(r + kOffset, 0.0f);
      r[kPlainByte20] = 0;
      bytes::PutI32(r + kPlainMode, 0);
      break;
  }
  // Only byte 0 of the calibration is touched; the factor and offset in bytes 2-9 keep their
  // values.
  r[kCalibrationFlag] = 1;
  NormaliseTransducerRecord(record);
}
