/*
 * Builds the command records for a prv_control parameter block: each record is a code byte
 * followed by fields copied from fixed block positions, some masked or padded. SessionSettings and
 * MessageSettings list the records in sending order; the message set opens with MessageStart and
 * leaves out the id, reset, name, comment, flow-level and time-pressure records. Caret is the only
 * builder that writes to the block, and neither list includes it.
 */
#include "transfer/prv_records.h"

#include "params/model/prv_control_view.h"

namespace prv_records {
namespace {

namespace pc = prv_control;

constexpr int kComment = 568;
constexpr int kCommentSize = 128;
constexpr int kOverrideEnabled = 0x04;
constexpr int kOverrideEnd = 516;

// The result is count + 1 bytes: the code, then count bytes from from.
Record Copied(std::uint8_t code, const std::uint8_t* from, std::size_t count) {
  Record r{code};
  r.insert(r.end(), from, from + count);
  return r;
}

void Add(Record& r, const std::uint8_t* block, int at, int count) { r.insert(r.end(), block + at, block + at + count); }

}  // namespace

Record IdText(const std::uint8_t* block) { return Copied(0x12, block + pc::kIdText, 8); }

Record Reset() {
  // 45 bytes: code 0x51, then 44 zero bytes.
  Record r(45, 0);
  r[0] = 0x51;
  return r;
}

Record Name(const std::uint8_t* block) { return Copied(0x09, block + pc::kName, 16); }

Record Comment(const std::uint8_t* block) { return Copied(0x0D, block + kComment, kCommentSize); }

Record SampleRate(const std::uint8_t* block) {
  Record r = Copied(0x1F, block + pc::kFlowSampleRate, 2);
  // A zero byte pads the two rate bytes to three.
  r.push_back(0);
  return r;
}

Record Limits(const std::uint8_t* block) {
  Record r = Copied(0x47, block + pc::kWord44, 2);
  r.insert(r.end(), {block[pc::kByte46], block[pc::kAveragingFactor], block[pc::kTimeControlByte],
                     block[pc::kFaultTimeout]});
  return r;
}

Record SummerTime(const std::uint8_t* block) {
  Record r = Copied(0x4B, block + pc::kSummerDate, 2);
  Add(r, block, pc::kWinterDate, 2);
  // Only the low four bits of the time-adjustment byte go out.
  r.push_back(static_cast<std::uint8_t>(block[pc::kTimeAdjustment] & 0x0F));
  return r;
}

Record FaultPressure(const std::uint8_t* block) { return Copied(0x5A, block + pc::kFaultPressure, 2); }

Record ControlByte(const std::uint8_t* block) { return Record{0x5B, block[pc::kControlByte]}; }

Record Override(const std::uint8_t* block) {
  // Bytes 520, 522-523, 740-741 and 742-743, then nine zero bytes: 17 bytes with the code.
  Record r{0x60, block[520]};
  Add(r, block, 522, 2);
  Add(r, block, 740, 2);
  Add(r, block, 742, 2);
  r.insert(r.end(), 9, 0);
  return r;
}

Record FlowLevels(const std::uint8_t* block) {
  return Copied(0x5C, block + pc::kFlowLevels, 4 * pc::kFlowLevelCount);
}

Record TimePressure(const std::uint8_t* block) {
  Record r{0x5D};
  for (int i = 0; i < pc::kTimePressureEntryCount; ++i) {
    const int at = pc::kTimePressureEntries + pc::kTimePressureEntrySize * i;
    // Each entry sends its first byte followed by three zeros, then the four bytes at offset 4;
    // entry bytes 1 to 3 are not sent.
    r.insert(r.end(), {block[at], 0, 0, 0});
    Add(r, block, at + 4, 4);
  }
  return r;
}

Record Restart(const std::uint8_t* block) {
  Record r{0x61, block[pc::kRestartDays]};
  Add(r, block, pc::kRestartHour, 2);
  // The low two bits of the secondary flags go here, while Secondary sends bits 3 and 4 (mask
  // 0x18).
  r.push_back(static_cast<std::uint8_t>(block[pc::kSecondaryFlags] & 0x03));
  Add(r, block, pc::kSecondaryStates, 8);
  return r;
}

Record Secondary(const std::uint8_t* block) {
  Record r{0x62, static_cast<std::uint8_t>(block[pc::kSecondaryFlags] & 0x18)};
  Add(r, block, pc::kSecondaryWord, 2);
  return r;
}

Record Caret(std::uint8_t* block) {
  // When bit 0x04 of the override byte is clear, both end bytes are zeroed in the block itself
  // before they are copied, so the image keeps the zeros.
  if (!(block[pc::kOverrideByte] & kOverrideEnabled)) block[kOverrideEnd] = block[kOverrideEnd + 1] = 0;
  Record r{0x5E, block[pc::kOverrideByte]};
  Add(r, block, pc::kOverridePressure, 2);
  Add(r, block, kOverrideEnd, 2);
  return r;
}

Record MessageStart() { return Record{0x97, 2}; }

// In both lists the bare 0x0B record comes right before Restart and Secondary.
std::vector<Record> SessionSettings(const std::uint8_t* block) {
  return {IdText(block),        Reset(),          Name(block),       Comment(block),     SampleRate(block),
          Limits(block),        SummerTime(block), FaultPressure(block), ControlByte(block), Override(block),
          FlowLevels(block),    TimePressure(block), command_records::Bare(0x0B), Restart(block), Secondary(block)};
}

std::vector<Record> MessageSettings(const std::uint8_t* block) {
  return {MessageStart(),      SampleRate(block), Limits(block),  SummerTime(block),           FaultPressure(block),
          ControlByte(block),  Override(block),   command_records::Bare(0x0B), Restart(block), Secondary(block)};
}

}  // namespace prv_records
