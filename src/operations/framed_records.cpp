/*
 * Wraps command records into one framed data block: the block is begun with room for 2500 bytes,
 * and the records are appended through AppendStuffed, which fills the running raw value
 * FinishFramedBlock needs.
 */
#include "operations/framed_records.h"

#include "comms/logger_comms.h"

namespace {
constexpr std::size_t kBlockCapacity = 2500;
}

std::vector<std::uint8_t> FrameRecords(std::span<const std::uint8_t> records) {
  std::vector<std::uint8_t> buffer;
  std::size_t position = CLoggerComms::BeginFramedBlock(buffer, kBlockCapacity);
  std::uint32_t raw = 0;
  CLoggerComms::AppendStuffed(buffer, position, records.data(), records.size(), raw);
  std::size_t start = 0, length = 0;
  CLoggerComms::FinishFramedBlock(buffer, position, raw, start, length, 0);
  // FinishFramedBlock reports where the frame lies in the buffer, and only that slice is returned.
  return {buffer.begin() + static_cast<std::ptrdiff_t>(start),
          buffer.begin() + static_cast<std::ptrdiff_t>(start + length)};
}
