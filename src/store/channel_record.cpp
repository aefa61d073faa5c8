#include "store/channel_record.h"

#include "platform/bytes.h"

using namespace channel_record;

namespace {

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
    if (r[kPressureZeroFlag] != 1) {
      r[kPressureZeroFlag] = 1;
      bytes::PutF32(r + kPressureZeroValue, 0.0f);
    }
  } else if (!ModeValid(r, kPlainMode, kPlainSelector)) {
    for (std::size_t i = kPlainBlockRest; i <= kPlainSelector; ++i) r[i] = 0;
    bytes::PutI32(r + kPlainMode, 1);
    r[kPlainByte60] = 0;
  }
  return record;
}
