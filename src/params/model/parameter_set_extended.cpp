// Types 14 and 15 send their parameters in several replies, each read into
// its own stretch of the block area. The extended record is converted into
// the four-channel 426+110 layout, so that everything downstream treats
// these types like the other four-channel types. Every reply lands in a
// buffer of its own first: a short one changes nothing.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/code_table.h"
#include "common/stamp_conversions.h"
#include "comms/logger_comms.h"
#include "params/model/block426_ext_view.h"
#include "params/model/parameter_set.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "store/type_set.h"

namespace {

namespace bo = block_offsets;

constexpr std::size_t kTailSize = 1662;
constexpr std::size_t kRecordSize = 2048;
constexpr std::size_t kStatusSize = 234;
constexpr std::size_t kExtrasSize = 80;
// The three checks chain the replies into one contiguous run of the block area: the tail, then the
// record, then the status, then the extra values, each starting where the one before ends.
static_assert(bo::kExtendedTail + kTailSize == bo::kExtendedRecord);
static_assert(bo::kExtendedRecord + kRecordSize == bo::kExtendedStatus);
static_assert(bo::kExtendedStatus + kStatusSize == bo::kExtraValues);

// Every extended type is handled as type 14 by the view and the writer.
constexpr int kExtendedType = 14;
// The record describes eight pairs, but only map positions 0-3 become channels of the converted
// layout.
constexpr int kPairs = 8;
constexpr int kChannels = 4;

// The extended record.
namespace rec {
constexpr std::size_t kSerialWord = 0;
constexpr std::size_t kStoredId = 2;
// Pair p's scale is at 18+8p and its offset at 22+8p; pair 2, for example, uses bytes 34 and 38.
constexpr std::size_t kPairCalibrations = 18;  // + 8p: float scale, float offset
// Pair p's kind is at 90+2p and its code at 91+2p. Kind 0 marks an unused pair; the code treats
// kinds 2 and 3 as secondary pairs.
constexpr std::size_t kPairKinds = 90;         // + 2p; the code follows
constexpr std::size_t kInterval = 106;
constexpr std::size_t kStart = 110;
constexpr std::size_t kCodeList = 224;
constexpr std::size_t kCodeListSize = 32;
constexpr std::size_t kName = 592;
constexpr std::size_t kFloatFlags = 754;  // bit 7: float calibrations valid
constexpr std::size_t kTotaliserAreas = 1296;
constexpr std::size_t kTotaliserAreaSize = 11;
}  // namespace rec

// The tail, from its start.
namespace tail {
constexpr std::size_t kPairBytes = 1088;  // + 2p
constexpr std::size_t kArea66 = 1640;
constexpr std::size_t kArea67 = 1651;
}  // namespace tail

// The status, from its start.
namespace status {
constexpr std::size_t kClock = 0;
constexpr std::size_t kMemoryStart = 4;
constexpr std::size_t kMemoryLength = 8;
constexpr std::size_t kWritePosition = 12;
constexpr std::size_t kTime = 16;
// Only the first two bytes of each four-byte value are copied into the live value words.
constexpr std::size_t kValues = 38;  // + 4n, signed 16-bit
constexpr std::size_t kSetting = 68;
constexpr std::size_t kSecondSetting = 70;
constexpr std::size_t kMemoryMode = 76;
constexpr std::size_t kCounts = 192;  // + 8n, signed 64-bit
}  // namespace status

// Where the converted record goes in the 426+110 layout.
namespace out {
constexpr std::size_t kSettingByte = 23;
constexpr std::size_t kClockStamp = 46;
constexpr std::size_t kChannelWords = 72;  // + 4q; 74 + 4q follows
constexpr std::size_t kOffsetWords = 112;  // + 2q
constexpr std::size_t kMemoryWords = 136;  // 136, 140, 144
constexpr std::size_t kLiveValues = 148;   // + 2q, signed
constexpr std::size_t kStatusTime = 156;   // second, minute, hour
// Bit 15 is set only when at least one wrap is counted.
constexpr std::size_t kWrapWord = 202;     // bit 15: wrapped; the rest its count
constexpr std::size_t kFirstSums = 206;    // + 4q, signed 32-bit
constexpr std::size_t kMemoryMode = 270;
constexpr std::size_t kSerialWord = 290;
}  // namespace out

// Codes 66 and 67 take their totaliser area from the tail; the others take theirs from the
// record's 11-byte areas.
constexpr TypeSet kTotaliserCodes{{9, 13}, 15, 16, 66, 67};
constexpr TypeSet kFloatCodes{5, 70, 71, 83};
constexpr TypeSet kCountCodes{{9, 13}, 15, 16};
constexpr TypeSet kValueCodes{{1, 4}};
constexpr TypeSet kPageTypes{12, 13, 56, 60, 63, 65, {67, 69}, 72, 81, 82, 84};

// The input class and sensor kind a code gives a channel.
struct CodeKinds {
  int inputClass = 0;
  // These defaults apply when the code table has no row for the code.
  int sensorKind = 6;
};
CodeKinds KindsOf(int code) {
  const CodeTableEntry* row = FindCodeTableEntry(code);
  if (!row) return {};
  return {row->ByteA(), row->ByteB()};
}

std::string_view PathOf(const char* path) {
  // A null path becomes an empty string in the comms calls.
  return path ? std::string_view(path) : std::string_view();
}

// The codes of pairs 0-3 that carry live values, in order: a pair without
// a kind is passed over and the first secondary pair ends them.
template <typename Visit>
void ForEachLivePair(const std::uint8_t* record, Visit visit) {
  for (int p = 0; p < kChannels; ++p) {
    // For example, with kinds 1, 0, 2, 1 only pair 0's code is visited: pair 1 is passed over and
    // pair 2 ends the walk. A visitor returning false also ends it.
    const int g = record[rec::kPairKinds + 2 * p];
    if (g == 0) continue;
    if (g == 2 || g == 3) break;
    if (!visit(record[rec::kPairKinds + 2 * p + 1])) break;
  }
}

// A reply of the data kind into its stretch of the block area, only when it
// came whole.
bool ReadIntoArea(CLoggerComms* comms, const char* path, std::uint8_t* stretch, std::size_t size) {
  // The reply goes to a zeroed buffer of its own. The area is only overwritten when
  // ReadDecodedData returns 0, so a null comms or a failed read leaves it unchanged.
  std::vector<std::uint8_t> reply(size, 0);
  if (!comms || comms->ReadDecodedData(reply.data(), size, std::string(PathOf(path))) != 0) return false;
  std::memcpy(stretch, reply.data(), size);
  return true;
}

}  // namespace

int CParameterSet::GetExtendedChannelCount() const {
  const std::uint8_t* record = BlockArea() + bo::kExtendedRecord;
  const std::uint8_t* t = BlockArea() + bo::kExtendedTail;
  int k = 0;
  for (int p = 0; p < kPairs; ++p) {
    // Both the record's eight pair kinds and the tail's eight pair bytes (at 1088+2p) are counted,
    // so the result lies between 0 and 16.
    k += record[rec::kPairKinds + 2 * p] != 0;
    k += t[tail::kPairBytes + 2 * p] != 0;
  }
  return k;
}

int CParameterSet::ReadExtendedTail(CLoggerComms* comms, int /*type*/, const char* path) {
  return ReadIntoArea(comms, path, BlockArea() + bo::kExtendedTail, kTailSize) ? 1 : 0;
}

void CParameterSet::BuildChannelMap(const std::uint8_t* record) {
  // Holds the first eight codes of the code list. Codes placed by pairs are zeroed out of it, so
  // that what remains fills the empty positions.
  std::uint8_t work[kPairs];
  std::memcpy(work, record + rec::kCodeList, sizeof work);
  std::memset(channelMap, 0, sizeof channelMap);
  for (int p = 0; p < kPairs; ++p) {
    const std::uint8_t kind = record[rec::kPairKinds + 2 * p];
    const std::uint8_t code = record[rec::kPairKinds + 2 * p + 1];
    // A primary pair keeps its own position p. Secondary and unused pairs leave that position
    // empty. A code already placed at a lower position is not placed a second time.
    if (kind == 0 || kind == 2 || kind == 3) continue;
    if (std::find(channelMap, channelMap + p, code) != channelMap + p) continue;
    channelMap[p] = code;
    std::replace(work, work + kPairs, code, std::uint8_t{0});
  }
  // Each empty position takes the next remaining listed code, in list order, until none is left.
  // For example, kinds 1, 2, 1, 0 with codes A, B, C and list A, C, D, E give A, 0, C, 0 after the
  // first pass and A, D, C, E after this one.
  for (std::uint8_t& position : channelMap) {
    if (position != 0) continue;
    std::uint8_t* left = std::find_if(work, work + kPairs, [](std::uint8_t c) { return c != 0; });
    if (left == work + kPairs) break;
    position = *left;
    *left = 0;
  }
}

int CParameterSet::FindChannelInMap(const std::uint8_t* record, int code, int* index) const {
  // The index is the table row's index only when the table has the code and the code appears among
  // the record's 32 listed codes; otherwise it stays 0.
  if (index) {
    *index = 0;
    const std::uint8_t* list = record + rec::kCodeList;
    const CodeTableEntry* row = FindCodeTableEntry(code);
    if (row && std::find(list, list + rec::kCodeListSize, code) != list + rec::kCodeListSize)
      *index = row->index;
  }
  // The first map position holding the code wins. Searching for code 0 finds the first empty
  // position, if there is one.
  const std::uint8_t* at = std::find(channelMap, channelMap + kPairs, code);
  return at == channelMap + kPairs ? -1 : static_cast<int>(at - channelMap);
}

int CParameterSet::FindChannelSlot(int position, const std::uint8_t* record) {
  // The map is rebuilt from this record first, so the result does not depend on an earlier build;
  // channelMap is overwritten.
  BuildChannelMap(record);
  // Codes 1-4 are tried in order. The first one found at the position decides the result: its
  // table index, or -1 when the table lacks it.
  for (int code = 1; code <= 4; ++code) {
    if (FindChannelInMap(record, code, nullptr) != position) continue;
    const CodeTableEntry* row = FindCodeTableEntry(code);
    return row ? row->index : -1;
  }
  return -1;
}

int CParameterSet::ReadExtendedRecord(CLoggerComms* comms, int type, const char* path) {
  std::uint8_t* area = BlockArea();
  // A failed read returns before anything changes: the image, the id texts and the type stay as
  // they were.
  if (!ReadIntoArea(comms, path, area + bo::kExtendedRecord, kRecordSize)) return 0;
  const std::uint8_t* record = area + bo::kExtendedRecord;
  const std::uint8_t* t = area + bo::kExtendedTail;

  area[block426ext::kExtension] = 1;
  std::string part1, part2;
  // The parts of the record's stored id become id texts 0 and 2; texts 1 and 3 are cleared.
  Formatter().SplitStoredId(record + rec::kStoredId, part1, part2);
  SetIdStrings(part1.c_str(), nullptr, part2.c_str(), nullptr);

  CBlock426ExtView view(area);
  // The interval is read once; it is also used below as the first channel word of totaliser codes,
  // cut to 16 bits.
  const std::uint32_t interval = bytes::U32(record + rec::kInterval);
  view.SetDefaults(part1.c_str(), part2.c_str());
  view.SetName(text::FieldText(record + rec::kName, kNameSize));
  view.SetComment(kExtendedType, "");
  view.SetInterval(static_cast<std::int32_t>(interval), 0);
  view.SetStartTime(0, static_cast<std::int32_t>(bytes::U32(record + rec::kStart)));

  BuildChannelMap(record);
  bool available[kChannels] = {true, true, true, true};
  const auto setKinds = [&view](int channel, int code) {
    const CodeKinds kinds = KindsOf(code);
    view.SetChannelKindCode(kinds.inputClass, kExtendedType, channel);
    view.SetChannelSensorKind(channel, kinds.sensorKind);
  };
  const auto pairCode = [record](int p) { return record[rec::kPairKinds + 2 * p + 1]; };
  const auto positionOf = [this, record](int code) { return FindChannelInMap(record, code, nullptr); };
  const auto inChannels = [](int q) { return q >= 0 && q < kChannels; };

  // All four channels start disabled and not averaged, with kinds taken from whatever code the map
  // holds at each position.
  for (int i = 0; i < kChannels; ++i) {
    setKinds(i, channelMap[i]);
    view.SetChannelEnabled(0, i, 0);
    view.SetChannelAveraged(i, 0);
  }
  for (int p = 0; p < kChannels; ++p) {
    const int c = pairCode(p);
    const int q = positionOf(c);
    if (!inChannels(q)) continue;
    // A pair among 0-3 with code 0 finds the first empty map position, so that channel is marked
    // unavailable and the calibration pass skips it.
    if (c == 0) available[q] = false;
    setKinds(q, c);
  }
  // The calibration pass covers all eight pairs. It skips codes mapped outside 0-3, unavailable
  // channels, and pairs whose list entry at the same index is 73 or 82. When several pairs reach
  // one channel, the last one in pair order sets its calibration.
  for (int p = 0; p < kPairs; ++p) {
    const int g = record[rec::kPairKinds + 2 * p];
    const int q = positionOf(pairCode(p));
    const std::uint8_t listed = record[rec::kCodeList + p];
    if (!inChannels(q) || !available[q] || listed == 73 || listed == 82) continue;
    int inputClass;
    if (g != 2 && g != 3) {
      if (g != 0) view.SetChannelEnabled(0, q, 1);
      inputClass = KindsOf(pairCode(p)).inputClass;
    } else {
      view.SetChannelDiscarded(q, g == 3 ? 1 : 0);
      view.SetChannelAveraged(q, 1);
      inputClass = KindsOf(pairCode(q)).inputClass;
    }
    const std::uint8_t* calibration = record + rec::kPairCalibrations + 8 * p;
    view.SetChannelCalibration(kExtendedType, q, inputClass, bytes::F32(calibration),
                               bytes::F32(calibration + 4));
  }
  for (int p = 0; p < kChannels; ++p) {
    const int c = pairCode(p);
    const int q = positionOf(c);
    if (!inChannels(q)) continue;
    const std::uint8_t* calibration = record + rec::kPairCalibrations + 8 * p;
    // A float calibration is only set for float codes, and only when bit 7 of the flags byte at
    // 754 is set.
    if (kFloatCodes.Has(c) && (record[rec::kFloatFlags] & 0x80))
      view.SetChannelFloatCalibration(q, bytes::F32(calibration), bytes::F32(calibration + 4));
    const bool totaliser = kTotaliserCodes.Has(c);
    // A totaliser channel's first word is the interval's low 16 bits; any other channel gets 1.
    // The second word is always 1 and the offset word 0.
    bytes::PutU16(area + out::kChannelWords + 4 * q, totaliser ? static_cast<std::uint16_t>(interval) : 1);
    bytes::PutU16(area + out::kChannelWords + 2 + 4 * q, 1);
    bytes::PutU16(area + out::kOffsetWords + 2 * q, 0);
    if (!totaliser) continue;
    // Codes 66 and 67 use the tail areas at 1640 and 1651. Codes 13, 15 and 16 use record areas 0,
    // 1 and 2, and codes 9-12 use area c-9, so codes 9 and 13 share area 0. Code 11, for example,
    // reads from 1296+22=1318.
    const std::uint8_t* from = c == 66   ? t + tail::kArea66
                               : c == 67 ? t + tail::kArea67
                                         : record + rec::kTotaliserAreas +
                                               rec::kTotaliserAreaSize * (c == 13   ? 0
                                                                          : c == 15 ? 1
                                                                          : c == 16 ? 2
                                                                                    : c - 9);
    std::uint8_t* entry = view.Extension() + block426ext::kTotalisers + block426ext::kTotaliserSize * q;
    // Source byte 0 holds the decimals, bytes 1-4 and 5-8 fill entry bytes 0-3 and 4-7, byte 9
    // goes to entry byte 17 and byte 10 to the unit.
    entry[block426ext::kTotaliserDecimals] = from[0];
    std::memcpy(entry, from + 1, 4);
    std::memcpy(entry + 4, from + 5, 4);
    entry[17] = from[9];
    entry[block426ext::kTotaliserUnit] = from[10];
  }
  bytes::PutU16(area + out::kSerialWord, bytes::U16(record + rec::kSerialWord));
  view.SetCommsCapability(kExtendedType, 1);
  // The type is set, and the blocks marked valid, only after the whole conversion has been
  // written.
  SetType(type, 1, 0);
  return 1;
}

int CParameterSet::ReadExtendedStatus(CLoggerComms* comms, int /*type*/, const char* path) {
  std::uint8_t* area = BlockArea();
  // A failed read returns 0 with the area unchanged.
  if (!ReadIntoArea(comms, path, area + bo::kExtendedStatus, kStatusSize)) return 0;
  const std::uint8_t* s = area + bo::kExtendedStatus;
  const std::uint8_t* record = area + bo::kExtendedRecord;

  const std::uint32_t clock = bytes::U32(s + status::kClock);
  TimeStamp stamp;
  StampConversions::SecondsToStamp(clock, stamp);
  // The full clock stamp is written at 46, while only the second, minute and hour of the status
  // time go to 156-158.
  stamp.ToBytes(area + out::kClockStamp);
  const std::uint32_t time = bytes::U32(s + status::kTime);
  StampConversions::SecondsToStamp(time, stamp);
  area[out::kStatusTime] = stamp.second;
  area[out::kStatusTime + 1] = stamp.minute;
  area[out::kStatusTime + 2] = stamp.hour;

  area[out::kSettingByte] = s[status::kSetting];
  const std::uint16_t second = bytes::U16(s + status::kSecondSetting) & 0x7FFF;
  // The setting byte takes status byte 68. The second setting, with bit 15 masked, replaces it
  // when it is above 40 and above the first; for example, 30 and 0x8032 give 50.
  if (second > 40 && second > area[out::kSettingByte])
    area[out::kSettingByte] = static_cast<std::uint8_t>(second);

  CBlock426ExtView view(area);
  view.SetStopTime(static_cast<std::int32_t>(time));
  // The stop time is recorded from the status time but left disabled.
  view.SetStopTimeEnabled(0);

  const std::uint32_t start = bytes::U32(s + status::kMemoryStart);
  const std::uint32_t length = bytes::U32(s + status::kMemoryLength);
  bytes::PutU32(area + out::kMemoryWords, start);
  bytes::PutU32(area + out::kMemoryWords + 4, start + length);
  bytes::PutU32(area + out::kMemoryWords + 8, bytes::U32(s + status::kWritePosition));

  const std::uint8_t mode = s[status::kMemoryMode];
  // Memory mode 3 is stored as 1; every other mode is stored as sent.
  area[out::kMemoryMode] = mode == 3 ? 1 : mode;
  std::uint16_t wraps = 0;
  const std::uint32_t loggingStart = bytes::U32(record + rec::kStart);
  const std::uint32_t interval = bytes::U32(record + rec::kInterval);
  // A zero interval or memory length counts no wraps rather than divide.
  if (mode == 2 && loggingStart <= clock && interval != 0 && length != 0) {
    // The intervals elapsed since logging started, multiplied by the counted pairs. For example,
    // 1000 seconds at an interval of 10 with 4 pairs gives 400. A length of 100 then gives v=4,
    // and because the division is exact it is stored as 3 wraps (0x8003); a length of 150 gives
    // 0x8002.
    const std::uint64_t u = static_cast<std::uint64_t>((clock - loggingStart) / interval) *
                            static_cast<std::uint64_t>(GetExtendedChannelCount());
    const std::uint64_t v = u / length;
    if (v > 0) wraps = static_cast<std::uint16_t>(0x8000 | (u % length == 0 ? v - 1 : v));
  }
  bytes::PutU16(area + out::kWrapWord, wraps);
  // This overwrites the end word written above, so the stored end is the ring's last position:
  // start 4096 and length 65536 give 69631.
  bytes::PutU32(area + out::kMemoryWords + 4, start + length - 1);

  // Count codes copy the signed 64-bit count n (at 192+8n) into their channel's totaliser entry.
  // Value codes 1-4 copy the first two bytes of value n (at 38+4n) into the channel's live word. n
  // is the code's table index, or 0 when the record does not list the code.
  for (int code = 1; code <= 16; ++code) {
    const bool count = kCountCodes.Has(code);
    if (!count && !kValueCodes.Has(code)) continue;
    int n = 0;
    const int q = FindChannelInMap(record, code, &n);
    if (q < 0 || q >= kChannels || n < 0 || n >= kChannels) continue;
    if (count) {
      std::uint8_t* entry = view.Extension() + block426ext::kTotalisers + block426ext::kTotaliserSize * q;
      std::memcpy(entry + block426ext::kTotaliserCount, s + status::kCounts + 8 * n, 8);
    } else {
      std::memcpy(area + out::kLiveValues + 2 * q, s + status::kValues + 4 * n, 2);
    }
  }
  return 1;
}

std::int16_t CParameterSet::GetStatusCodeValue(int n) const {
  if (n < 0 || n >= kChannels) return 0;
  // Reads from the stored status bytes, without any new read; 0 for n outside 0-3.
  return bytes::I16(BlockArea() + bo::kExtendedStatus + status::kValues + 4 * n);
}

int CParameterSet::GetLiveRange(std::uint32_t* start, std::uint32_t* count) const {
  const std::uint8_t* s = BlockArea() + bo::kExtendedStatus;
  const std::int64_t b = bytes::U32(s + status::kMemoryStart);
  const std::int64_t d = bytes::U32(s + status::kWritePosition);
  const std::int64_t length = bytes::U32(s + status::kMemoryLength);
  const int k = GetExtendedChannelCount();
  // With no counted pair, the start is the memory start, the count is 2 and the result is 0.
  if (k == 0) {
    if (start) *start = static_cast<std::uint32_t>(b);
    if (count) *count = 2;
    return 0;
  }
  // The memory is a ring of length L from B.
  std::int64_t first = d - 2 * k;
  // The sums are signed 64-bit, so d-2k can go below the ring start without unsigned wrap. For
  // example, B=1000, L=500, D=1004 and k=4 give 996, which becomes 1496.
  if (first < b) first += length;
  if (start) *start = static_cast<std::uint32_t>(first);
  if (count) *count = static_cast<std::uint32_t>(2 * k);
  return 1;
}

int CParameterSet::ReadLiveValues(CLoggerComms* comms, int /*type*/, const char* path) {
  std::uint8_t* area = BlockArea();
  // The live values are cleared on every path, so a failed or short read leaves zeros rather than
  // older values.
  std::memset(area + out::kLiveValues, 0, 2 * kChannels);
  std::uint32_t start = 0;
  std::uint32_t count = 0;
  // With no counted pair there is nothing to read, and the zeros count as success.
  if (!GetLiveRange(&start, &count)) return 1;
  if (!comms) return 0;
  // Only what came is used, up to the range's bytes.
  const std::string from(PathOf(path));
  const std::size_t take = std::min<std::size_t>(comms->CountDecodedBytes(from), count);
  if (take == 0) return 0;
  std::vector<std::uint8_t> reply(take);
  if (comms->ReadDecodedData(reply.data(), take, from) != 0) return 0;
  const std::uint8_t* record = area + bo::kExtendedRecord;
  std::size_t at = 0;
  // Each live pair takes the next two bytes of the reply, in pair order, and the walk stops when
  // fewer than two bytes are left. With take=4 and three live pairs, only the first two are
  // filled.
  ForEachLivePair(record, [&](int code) {
    if (at + 2 > take) return false;
    const int q = FindChannelInMap(record, code, nullptr);
    if (q >= 0 && q < kChannels) std::memcpy(area + out::kLiveValues + 2 * q, reply.data() + at, 2);
    at += 2;
    return true;
  });
  return 1;
}

int CParameterSet::ReadLiveExtras(CLoggerComms* comms, int /*type*/, const char* path) {
  std::uint8_t* area = BlockArea();
  // A failed read returns 0 and leaves the first sums unchanged.
  if (!ReadIntoArea(comms, path, area + bo::kExtraValues, kExtrasSize)) return 0;
  const std::uint8_t* record = area + bo::kExtendedRecord;
  // Counters wrap: their differences are taken modulo 2^32, never overflowing.
  const auto x = [area](std::size_t at) { return bytes::U32(area + bo::kExtraValues + at); };
  ForEachLivePair(record, [&](int code) {
    int n = 0;
    const int q = FindChannelInMap(record, code, &n);
    if (q < 0 || q >= kChannels) return true;
    std::uint8_t* sum = area + out::kFirstSums + 4 * q;
    // Codes 13, 15 and 16 store differences of fixed words. Other codes store one word chosen by
    // table index n: 0→16, 1→32, 2→40, 3→52. For example, x(16)=100 and x(32)=40 give 60 for code
    // 13.
    if (code == 13) {
      bytes::PutU32(sum, x(16) - x(32));
    } else if (code == 15) {
      bytes::PutU32(sum, x(40) - x(52));
    } else if (code == 16) {
      bytes::PutU32(sum, x(64) - x(72));
    } else if (n >= 0 && n < 4) {
      static constexpr std::size_t kByIndex[4] = {16, 32, 40, 52};
      bytes::PutU32(sum, x(kByIndex[n]));
    }
    return true;
  });
  return 1;
}

std::unique_ptr<CParameterSet::PageBlock> CParameterSet::ReadPageBlock(CLoggerComms* comms, int type,
                                                                       const char* path) {
  auto page = std::make_unique<PageBlock>();
  // A type without a page gets a page of erased memory, never stale bytes.
  page->fill(0xFF);
  // A type without a page returns the erased page without any read.
  if (!kPageTypes.Has(type)) return page;
  // A null comms or a failed read discards the page and returns null.
  if (!comms || comms->ReadDecodedBlocks(page->data(), kPageBlockSize, 0, std::string(PathOf(path))) != 0)
    return nullptr;
  return page;
}
