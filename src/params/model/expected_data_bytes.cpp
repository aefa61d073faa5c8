/*
 * Works out, from a downloaded parameter block, how many bytes of samples the logger should have
 * sent. Both public functions read the memory start, end and write positions straight from the
 * block bytes and pass them to one formula, while the view supplies the block and whether memory
 * is cyclic.
 */
#include "params/model/expected_data_bytes.h"

#include "params/model/block426_ext_view.h"
#include "params/model/block426_view.h"
#include "platform/bytes.h"

namespace {

// Memory positions of the 426-byte layouts, record set 0 (32-bit) and
// record set 1 (16-bit), and the byte whose bit 7 says the memory wrapped.
constexpr int kStart0 = 136;
constexpr int kEnd0 = 140;
constexpr int kWrite0 = 144;
constexpr int kWrapped0 = 203;
constexpr int kStart1 = block426ext::kCounterB1;
constexpr int kEnd1 = block426ext::kCounterC1;
constexpr int kWrite1 = block426ext::kCounterD1;
constexpr int kWrapped1 = 205;
constexpr std::uint8_t kWrappedBit = 0x80;

std::int64_t Expected(bool wrapped, std::int64_t start, std::int64_t end, std::int64_t write) {
  // The end position is inclusive, hence the +1: start 0, end 0x7FFF and write 0x1000 give 0x8000
  // bytes when wrapped and 0x1000 when not.
  return wrapped ? end - start + 1 : write - start;
}

std::int64_t ExpectedSet0(const std::uint8_t* b, bool cyclic) {
  return Expected(cyclic && (b[kWrapped0] & kWrappedBit), bytes::U32(b + kStart0), bytes::U32(b + kEnd0),
                  bytes::U32(b + kWrite0));
}

}  // namespace

std::int64_t GetExpectedDataBytes(const CBlock426View& view, int blockFirst) {
  if (!blockFirst) return -1;
  return ExpectedSet0(view.Block(), view.IsCyclicMemory() != 0);
}

std::int64_t GetExpectedDataBytesExt(const CBlock426ExtView& view, int recordSet, int blockFirst) {
  if (!blockFirst) return -1;
  const std::uint8_t* b = view.Block();
  if (recordSet != 1) return ExpectedSet0(b, view.IsCyclicMemory(0) != 0);
  return Expected(view.IsCyclicMemory(1) && (b[kWrapped1] & kWrappedBit), bytes::U16(b + kStart1),
                  bytes::U16(b + kEnd1), bytes::U16(b + kWrite1));
}
