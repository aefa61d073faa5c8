/*
 * Answers per-type questions about a logger parameter block: which channels are recorded, each
 * channel's input class, its scale, the logging state, a channel's calibration block index and the
 * suffix that marks a statistics channel. Each question has a table of rows keyed by type code,
 * and FindTypeRow picks the rule whose bytes are read at the offsets of that type's layout; a type
 * in no row falls to the Other rule. Most queries first map a channel to its settings slot with
 * GetChannelSlot. The writer's methods pass the type through Effective before any lookup, so in
 * mode 0 type 63 is answered as type 56. GetChannelScale reuses InputClassOf for two of its
 * layouts.
 */
#include "store/channel_series_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/word_text.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "store/block_bytes.h"
#include "store/location_record.h"
#include "store/type_set.h"

// The channel questions, one table of rules per question keyed by type code.
// Offsets are those of each type's block layout.

namespace {

// Types whose channels 4-7 carry the minimum or maximum of channels 1-4.
constexpr TypeSet kStatisticsTypes{{12, 15}, 56, 60, 63, 65, {67, 69}, 72, 81, 82, 84};
// Type 59 keeps settings for 8 channels and numbers its statistics channels from 8 on, four per
// recorded channel; GetChannelSlot, Type59Recorded and AppendStatisticsSuffix all rely on that
// numbering.
constexpr int kType59 = 59;

// 74-byte block (and every type without a row of its own).
namespace b74 {
constexpr std::size_t kChannelBits = 2;  // bit 0 of 2 + channel
constexpr std::size_t kScalePairs = 16;  // numerator, denominator per channel, 4 bytes apart
constexpr std::size_t kOffsets = 24;     // signed 16-bit per channel
constexpr std::size_t kStateFlags = 71;  // bits 0-1 logging state; bits 6, 7 input kind of channels 1, 2+
// Byte 24 is the same byte as kOffsets; SetUnitBySensorCode reads it as a sensor code for whatever
// block it is handed.
constexpr std::size_t kSensorCode = 24;
constexpr std::size_t kFixedScale = 34;  // types 7 and 9: numerator, denominator
// Type 48 reads only the first numerator and denominator pair at the kScalePairs offset.
constexpr std::size_t kType48Scale = 16;
}  // namespace b74

// 184-byte block.
namespace b184 {
constexpr std::size_t kChannelFlags = 22;  // bit 0 recorded, bit 4 pulse input
constexpr std::size_t kScalePairs = 40;
constexpr std::size_t kOffsets = 68;
constexpr std::size_t kLoggingState = 180;
// Bounds both the recorded flags of the 184-byte layout and the count row for types 3 and 50.
constexpr int kChannels = 7;
}  // namespace b184

// 224-byte blocks of types 49 and 53.
namespace b224 {
constexpr std::size_t kIntervalCode = 20;  // bit 7: low bits are seconds; else minutes
constexpr std::size_t kBurst = 21;
constexpr std::size_t kType53Scale = 31;  // numerator, denominator
constexpr std::size_t kVariant = 56;      // 'I', 'R' or 'S'
constexpr std::size_t kChannel2Sensor = 87;
constexpr std::size_t kChannel1Sensor = 88;
constexpr std::uint8_t kPulseSensor = 34;
constexpr std::uint8_t kSecondScaleSensor = 18;
constexpr std::size_t kExtraScale1 = 16;  // in the second block
constexpr std::size_t kExtraScale2 = 20;
}  // namespace b224

// 384-byte block.
namespace b384 {
constexpr std::size_t kInterval = 14;  // {second, minute, hour}
// Tables384Class walks the four tables by their counts to find the table that holds a channel
// slot.
constexpr std::size_t kTables = 256;   // four channel tables, 32 bytes apart: kind, count
constexpr std::size_t kTableStep = 32;
// Two bytes past kTables; channel j uses bit j % 8 of the byte in table j / 8.
constexpr std::size_t kEnableBits = 258;  // 8 channels a table
constexpr std::size_t kLoggingState = 196;
}  // namespace b384

// 426-byte blocks, with the 110-byte extension behind them.
namespace b426 {
constexpr std::size_t kVariant = 54;  // 7: type 11's form
constexpr std::size_t kChannelBytes =
    56;  // 2 bytes a channel: bit 7 set 0, bit 6 set 1, bit 5 statistics, bit 4 maximum
constexpr std::size_t kScalePairs = 72;
constexpr std::size_t kStatisticsScalePairs = 88;
constexpr std::size_t kLoggingState = 270;  // bits 0-1 set 0, bits 2-3 set 1
constexpr std::size_t kInputKinds = 282;    // low three bits per channel
constexpr std::size_t kExtensionFlags = 426;
// Ext426Class consults this byte only after bit 0 of kExtensionFlags is set; SetChannelInputClass
// also requires the block to reach it.
constexpr std::size_t kLevelInputs = 535;  // a bit per channel
constexpr std::uint8_t kVariantSeven = 7;
}  // namespace b426

// Types 55 and 64.
namespace b55 {
constexpr std::size_t kDiameter55 = 21;  // float
constexpr std::size_t kOffset55 = 27;
constexpr std::size_t kDiameter64 = 28;
constexpr std::size_t kOffset64 = 40;
}  // namespace b55

namespace b58 {
constexpr std::size_t kEntries = 257;  // 18 bytes a channel: bit 7 recorded
constexpr std::size_t kEntry = 18;
constexpr std::size_t kScalePairs = 258;
constexpr int kChannels = 8;
}  // namespace b58

// Type 59: 84 bytes a channel; record set 1 lies 1600 bytes further on.
namespace b59 {
constexpr std::size_t kInputKinds = 256;
constexpr std::size_t kEnabled = 289;  // bit 0 recorded; 16-bit word with a statistics bit each from bit 4
constexpr std::size_t kScale = 292;    // float
constexpr std::size_t kOffset = 300;   // float
constexpr std::size_t kEntry = 84;
// Every record-set-1 field is read at its set-0 offset plus this distance.
constexpr std::size_t kSecondSet = 1600;
constexpr std::size_t kLoggingState = 208;
constexpr int kChannels = 8;
}  // namespace b59

namespace b71 {
constexpr std::size_t kLoggingState = 27;
}

namespace b512 {
constexpr std::size_t kSecondBlock = 512;
constexpr std::size_t kChannelBits = 46;  // of the second block, 2 bytes a channel
constexpr std::size_t kLoggingState = 100;
}  // namespace b512

// Types 96-99, 112, 113, 128.
namespace sensor {
constexpr std::size_t kDenominator = 18;
constexpr std::size_t kNumerator = 20;
constexpr std::size_t kOffset = 22;
constexpr std::size_t kType113Denominator = 20;
constexpr std::size_t kType113Numerator = 22;
constexpr std::size_t kType113Offset = 24;
}  // namespace sensor

// Keeps a seconds count within the 16-bit numerator; an interval of {255, 255, 255} gives 933555
// seconds and is cut to 65535.
int Clamp16(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, 0, 0xFFFF));
}

std::int64_t IntervalSeconds(const BlockBytes& b, std::size_t at) {
  // Example: {30, 2, 1} gives 30 + 120 + 3600 = 3750 seconds.
  return b.U8(at) + 60 * b.U8(at + 1) + 3600 * b.U8(at + 2);
}

// The one-byte interval of the 224-byte blocks, in seconds.
int IntervalCodeSeconds(std::uint8_t code) {
  // Example: 0x85 gives 5 seconds, while 0x05 gives 5 minutes, which is 300 seconds.
  return (code & 0x80) ? (code & 0x7F) : code * 60;
}

// --- channel counts and slots -----------------------------------------------------

struct CountRow {
  TypeSet types;
  int channels;
};
constexpr CountRow kCountRows[] = {
    {{1, 2, 11, 49, 51, 52, 63, 66, 73}, 2},
    {{3, 50}, 7},
    {{{12, 15}, 56, 60, 65, {67, 69}, 72, 79, {81, 84}}, 4},
    {{53}, 1},
};
// Channel count for any type found in none of the rows above.
constexpr int kOtherTypeChannels = 16;

// --- enabled channels ---------------------------------------------------------------

enum class EnabledRule {
  Flags184,
  FirstOnly,
  Tables384,
  Ext426,
  Ext426OneSet,
  Type48,
  Type49,
  FirstTwo,
  Type58,
  Type59,
  SecondBlock512,
  Other
};
struct EnabledRow {
  TypeSet types;
  EnabledRule rule;
};
constexpr EnabledRow kEnabledRows[] = {
    {{3, 50}, EnabledRule::Flags184},
    {{{4, 9}, 53, 71}, EnabledRule::FirstOnly},
    {{10, 61, 62}, EnabledRule::Tables384},
    {{{11, 13}, 56, 60, 63, {65, 69}, 72, 73, 81, 82, 84}, EnabledRule::Ext426},
    {{14, 15}, EnabledRule::Ext426OneSet},
    {{48}, EnabledRule::Type48},
    {{49}, EnabledRule::Type49},
    {{55, 64}, EnabledRule::FirstTwo},
    {{58}, EnabledRule::Type58},
    {{59}, EnabledRule::Type59},
    {{75, 77}, EnabledRule::SecondBlock512},
};

// Channels 0-3 use bit 7 of their own 2-byte entry. A statistics channel uses bit 5 of the entry
// of channel j % 4, so j = 6 reads bit 5 of byte 60.
bool Ext426SetZeroRecorded(const BlockBytes& b, int j) {
  return j < 4 ? b.Bit(b426::kChannelBytes + 2 * j, 7) : b.Bit(b426::kChannelBytes + 2 * (j % 4), 5);
}

// Record set 1 has only the 8 plain channels, so statistics channels there are never recorded.
bool Type59Recorded(const BlockBytes& b, int j, int recordSet) {
  if (recordSet == 1)
    return j < b59::kChannels && b.Bit(b59::kSecondSet + b59::kEnabled + b59::kEntry * j, 0);
  if (j < b59::kChannels) return b.Bit(b59::kEnabled + b59::kEntry * j, 0);
  const int s = GetChannelSlot(kType59, j);
  // For a statistics channel j, the entry is slot (j - 8) / 4 and the mask bit is 4 + (j - 8) % 4.
  // Example: j = 13 gives slot 1 and mask 0x20; the channel is recorded only if that bit and the
  // slot's bit 0 are both set.
  const std::uint16_t m = static_cast<std::uint16_t>(0x10 << ((j - b59::kChannels) % 4));
  return (b.U16(b59::kEnabled + b59::kEntry * s) & m) == m && b.Bit(b59::kEnabled + b59::kEntry * s, 0);
}

// Returns whether channel j is recorded. Rules without a bound on j read further into the block as
// j grows, while the Other rule admits only channels 0 and 1, through bit 0 of bytes 2 and 3.
bool ChannelRecorded(int type, const BlockBytes& b, int j, int recordSet) {
  const EnabledRow* row = FindTypeRow(kEnabledRows, type);
  switch (row ? row->rule : EnabledRule::Other) {
    case EnabledRule::Flags184:
      return j < b184::kChannels && b.Bit(b184::kChannelFlags + j, 0);
    case EnabledRule::FirstOnly:
      return j == 0;
    case EnabledRule::Tables384:
      return b.Bit(b384::kEnableBits + b384::kTableStep * (j / 8), j % 8);
    case EnabledRule::Ext426:
      if (recordSet == 1) return j < 4 && b.Bit(b426::kChannelBytes + 2 * j, 6);
      return Ext426SetZeroRecorded(b, j);
    case EnabledRule::Ext426OneSet:
      return Ext426SetZeroRecorded(b, j);
    case EnabledRule::Type48:
      return j == 0 && b.Bit(b74::kChannelBits, 0);
    case EnabledRule::Type49:
      return j == 0 || (j == 1 && b.U8(b224::kVariant) == 'R');
    case EnabledRule::FirstTwo:
      return j == 0 || j == 1;
    case EnabledRule::Type58:
      return j < b58::kChannels && b.Bit(b58::kEntries + b58::kEntry * j, 7);
    case EnabledRule::Type59:
      return Type59Recorded(b, j, recordSet);
    case EnabledRule::SecondBlock512:
      return b.Bit(b512::kSecondBlock + b512::kChannelBits + 2 * j, 7);
    case EnabledRule::Other:
      return j < 2 && b.Bit(b74::kChannelBits + j, 0);
  }
  // Every rule returns inside the switch; this line only serves values outside the enum.
  return false;
}

// --- input classes ------------------------------------------------------------------

enum class ClassRule {
  Pulse184,
  Zero,
  One,
  Tables384,
  Ext426,
  Type48,
  Type49,
  FirstOne,
  Type59,
  Prv,
  Location,
  Other
};
struct ClassRow {
  TypeSet types;
  ClassRule rule;
};
constexpr ClassRow kClassRows[] = {
    {{3, 50}, ClassRule::Pulse184},
    {{7, 9, 58, 71}, ClassRule::Zero},
    {{8, 53, 75, 77}, ClassRule::One},
    {{10, 61, 62}, ClassRule::Tables384},
    {{{11, 15}, 56, 60, 63, {65, 69}, 72, 73}, ClassRule::Ext426},
    {{48}, ClassRule::Type48},
    {{49}, ClassRule::Type49},
    {{55, 64}, ClassRule::FirstOne},
    {{59}, ClassRule::Type59},
    {{81, 82, 84}, ClassRule::Prv},
    {{{96, 99}, 112, 113, 128}, ClassRule::Location},
};

bool InSet(int v, std::initializer_list<int> set) {
  return std::find(set.begin(), set.end(), v) != set.end();
}

// Adds up the per-table channel counts until they pass slot c and returns 1 when that table's kind
// byte is 1. Example: counts 3 then 2, slot 4: 3 is not above 4, 5 is, so table 1's kind decides.
// A slot beyond all four counts gives 0.
int Tables384Class(const BlockBytes& b, int c) {
  int total = 0;
  for (int k = 0; k < 4; ++k) {
    total += b.U8(b384::kTables + b384::kTableStep * k + 1);
    if (total > c) return b.U8(b384::kTables + b384::kTableStep * k) == 1 ? 1 : 0;
  }
  return 0;
}

// The channel's bit of the level-input byte; channels past the byte have none.
bool LevelBit(const BlockBytes& b, int channel) {
  return channel >= 0 && channel < 8 && b.Bit(b426::kLevelInputs, channel);
}

// Input kinds 2, 3 and 6 give class 0. Kind 5 gives the level classes, 3 when the channel's level
// bit is set and 2 otherwise, but only when the extension flag is set; otherwise it gives 0. Every
// other kind gives 1. The kind is read by slot, the level bit by channel.
int Ext426Class(const BlockBytes& b, int c, int channel) {
  const int f = b.U8(b426::kInputKinds + c) & 7;
  if (InSet(f, {2, 3, 6})) return 0;
  if (f == 5) {
    if (!b.Bit(b426::kExtensionFlags, 0)) return 0;
    return LevelBit(b, channel) ? 3 : 2;
  }
  return 1;
}

// With no location record every channel counts as class 1; otherwise a transducer kind of 0 or 1
// in slot c's channel record gives 1 and anything higher gives 0.
int LocationClass(const LocationRecord* location, int c) {
  if (!location) return 1;
  const std::size_t at = location_record::kChannelRecords + kChannelRecordSize * static_cast<std::size_t>(c) +
                         channel_record::kTransducerKind;
  return location->bytes[at] <= 1 ? 1 : 0;
}

// Returns a class from 0 to 3. Only the Location rule reads the location record. For the Other
// rule, channel 0 tests bit 6 and every other channel tests bit 7, and a set bit means class 0.
int InputClassOf(int type, const BlockBytes& b, int channel, int recordSet, const LocationRecord* location) {
  const int c = GetChannelSlot(type, channel);
  const ClassRow* row = FindTypeRow(kClassRows, type);
  switch (row ? row->rule : ClassRule::Other) {
    case ClassRule::Pulse184:
      return b.Bit(b184::kChannelFlags + c, 4) ? 1 : 0;
    case ClassRule::Zero:
      return 0;
    case ClassRule::One:
      return 1;
    case ClassRule::Tables384:
      return Tables384Class(b, c);
    case ClassRule::Ext426:
      return Ext426Class(b, c, channel);
    case ClassRule::Type48:
      return b.Bit(b74::kStateFlags, 6) ? 0 : 1;
    case ClassRule::Type49:
      if (channel == 0) return b.U8(b224::kChannel1Sensor) == b224::kPulseSensor ? 1 : 0;
      if (channel == 1) return b.U8(b224::kChannel2Sensor) == b224::kPulseSensor ? 1 : 0;
      return 0;
    case ClassRule::FirstOne:
      return channel == 0 ? 1 : 0;
    case ClassRule::Type59: {
      // Record set 1 reads the kind byte of the second set.
      const std::size_t set = recordSet == 1 ? b59::kSecondSet : 0;
      return InSet(b.U8(set + b59::kInputKinds + b59::kEntry * c) & 7, {3, 5, 6}) ? 0 : 1;
    }
    case ClassRule::Prv:
      return InSet(b.U8(b426::kInputKinds + c) & 7, {2, 3, 5, 6}) ? 0 : 1;
    case ClassRule::Location:
      return LocationClass(location, c);
    case ClassRule::Other:
      return b.Bit(b74::kStateFlags, channel == 0 ? 6 : 7) ? 0 : 1;
  }
  return 0;
}

// --- scales -------------------------------------------------------------------------

enum class ScaleRule {
  Pairs184,
  Fixed34,
  Fixed900,
  Interval384,
  Block426,
  Ext426,
  Plain426,
  Type48,
  Type49,
  Type53,
  Type55,
  Type58,
  Type59,
  Type64,
  Unit,
  Sensor,
  Type113,
  Other
};
struct ScaleRow {
  TypeSet types;
  ScaleRule rule;
};
// Statistics types take their own Ext426 rule so that statistics channels can read the second pair
// table; types 14 and 15 always read the first table.
constexpr ScaleRow kScaleRows[] = {
    {{3, 50}, ScaleRule::Pairs184},
    {{7, 9}, ScaleRule::Fixed34},
    {{8}, ScaleRule::Fixed900},
    {{10, 61, 62}, ScaleRule::Interval384},
    {{11, 66, 73}, ScaleRule::Block426},
    {{12, 13, 56, 60, 63, 65, {67, 69}, 72, 81, 82, 84}, ScaleRule::Ext426},
    {{14, 15}, ScaleRule::Plain426},
    {{48}, ScaleRule::Type48},
    {{49}, ScaleRule::Type49},
    {{53}, ScaleRule::Type53},
    {{55}, ScaleRule::Type55},
    {{58}, ScaleRule::Type58},
    {{59}, ScaleRule::Type59},
    {{64}, ScaleRule::Type64},
    {{71}, ScaleRule::Unit},
    {{{96, 99}, 112, 128}, ScaleRule::Sensor},
    {{113}, ScaleRule::Type113},
};

// 1000000 / ((d x 0.5)^2 x pi), cut to 16 bits. A diameter of 0 or one so
// small that the quotient passes 65535 saturates at 65535; NaN gives 0.
std::uint16_t PipeNumerator(float diameter) {
  const double r = static_cast<double>(diameter) * 0.5;
  // Example: a diameter of 100 gives r = 50 and r squared times pi of 7853.98, so q is about 127.3
  // and becomes 127. A diameter of 4 gives about 79577, which saturates at 65535.
  const double q = 1000000.0 / (r * r * 3.14159265359);
  if (std::isnan(q)) return 0;
  if (q >= 65535.0) return 0xFFFF;
  return static_cast<std::uint16_t>(q);
}

void SetPair(ChannelScale& s, std::uint16_t numerator, std::uint16_t denominator, std::int16_t offset = 0) {
  s.numerator = numerator;
  s.denominator = denominator;
  s.offset = offset;
}

// The default is the interval in seconds over 1. With a non-empty second block, variant 'I' with a
// non-zero burst and channel 0 of 'R' or 'S' take the pair at byte 16 of that block. Channel 1 of
// 'R' takes the pair at byte 20 only when the channel-2 sensor is 18; the other cases keep the
// interval.
void Type49Pair(ChannelScale& s, const BlockBytes& b, int channel, const BlockBytes& extra) {
  SetPair(s, static_cast<std::uint16_t>(IntervalCodeSeconds(b.U8(b224::kIntervalCode))), 1);
  if (extra.size() == 0) return;
  const std::uint8_t variant = b.U8(b224::kVariant);
  if ((variant == 'I' && b.U8(b224::kBurst) != 0) || ((variant == 'R' || variant == 'S') && channel == 0)) {
    SetPair(s, extra.U16(b224::kExtraScale1), extra.U16(b224::kExtraScale1 + 2));
  } else if (variant == 'R' && channel == 1 && b.U8(b224::kChannel2Sensor) == b224::kSecondScaleSensor) {
    SetPair(s, extra.U16(b224::kExtraScale2), extra.U16(b224::kExtraScale2 + 2));
  }
}

// Channel 0 gets the pipe numerator over 1; every other channel gets 10000/102, about 98.04, with
// the 16-bit offset read at offsetAt.
void PipePair(ChannelScale& s, const BlockBytes& b, int channel, std::size_t diameterAt,
              std::size_t offsetAt) {
  if (channel == 0)
    SetPair(s, PipeNumerator(b.F32(diameterAt)), 1);
  else
    SetPair(s, 10000, 102, b.I16(offsetAt));
}

// --- logging state ------------------------------------------------------------------

enum class StateRule { Bits180, Always2, Bits196, Ext426, Whole270, Type59, Type71, Bits100, Other };
struct StateRow {
  TypeSet types;
  StateRule rule;
};
constexpr StateRow kStateRows[] = {
    {{3, 50}, StateRule::Bits180},
    {{7, 8, 9, 55, 64}, StateRule::Always2},
    {{10, 58, 61, 62}, StateRule::Bits196},
    {{{11, 13}, 56, 60, 63, {65, 69}, 72, 73, 81, 82, 84}, StateRule::Ext426},
    {{14, 15}, StateRule::Whole270},
    {{59}, StateRule::Type59},
    {{71}, StateRule::Type71},
    {{75, 77}, StateRule::Bits100},
};
// Indexed by StateOf's result, so each index stays within 0-2.
constexpr int kStateTexts[] = {322, 323, 173};

int StateOf(int v) {
  // Folds any state above 1 into 2; for example, bits value 3 reads as state 2.
  return v == 0 ? 0 : v == 1 ? 1 : 2;
}

// --- sensor codes -------------------------------------------------------------------

struct SensorRow {
  // Row {0, 64, 255} lists 0 as a real code; count alone bounds the search, so trailing zeros of
  // shorter rows never match.
  std::uint8_t codes[3];  // 0 past the last code, except as the first
  int count;
  float factor;
  int wordText;
  std::uint16_t unitKind;
};
constexpr SensorRow kSensorRows[] = {
    {{0, 64, 255}, 3, 1.0f, 60, 1}, {{16}, 1, 0.001f, 62, 3},    {{17, 18}, 2, 1.0f, 62, 3},
    {{19}, 1, 1.0f, 75, 16},        {{32, 254}, 2, 1.0f, 61, 2}, {{33}, 1, 0.000278f, 61, 2},
    {{34}, 1, 11.5741f, 61, 2},     {{35}, 1, 1000.0f, 61, 2},   {{36}, 1, 0.001262803f, 61, 2},
    {{48}, 1, 4091.481f, 61, 2},    {{49}, 1, 900000.0f, 61, 2}, {{50}, 1, 900.0f, 61, 2},
    {{51}, 1, 900000000.0f, 61, 2}, {{65}, 1, 10.2f, 60, 1},     {{66}, 1, 0.70326555f, 60, 1},
};

constexpr TypeSet kBlockIndexTypes{12, 56, 60, 63, 65, 84};
constexpr TypeSet kInputKindTypes{{11, 15}, 56, 60, 63, {65, 69}, 72, 73};
// SetChannelInputClass writes only kinds 1 and 6 for these types, whose class reading treats kind
// 5 as class 0.
constexpr TypeSet kPrvTypes{81, 82, 84};

}  // namespace

int GetChannelCountForType(int type) {
  const CountRow* row = FindTypeRow(kCountRows, type);
  return row ? row->channels : kOtherTypeChannels;
}

// Statistics types fold channels 4-7 onto slots 0-3, for example channel 6 onto slot 2. Type 59
// folds channel 13 onto (13 - 8) / 4 = 1. Any slot that is negative or not below the limit becomes
// 0, so channel 40 of type 59 and channel 16 of other types both use slot 0.
int GetChannelSlot(int type, int channel) {
  int slot = channel;
  int limit = kSettingsChannels;
  if (kStatisticsTypes.Has(type)) {
    if (channel >= 4) slot = channel - 4;
    limit = 4;
  } else if (type == kType59) {
    if (channel >= b59::kChannels) slot = (channel - b59::kChannels) / 4;
    limit = b59::kChannels;
  }
  return slot < 0 || slot >= limit ? 0 : slot;
}

// Each integer rule fills the pair and offset, and the common tail turns them into floats. Type 59
// returns early with float scale and offset read straight from the block, leaving the integer
// fields at 0.
ChannelScale GetChannelScale(int type, BlockSpan block, int channel, BlockSpan extraRecord, int recordSet) {
  const BlockBytes b(block);
  const BlockBytes extra(extraRecord);
  const int c = GetChannelSlot(type, channel);
  ChannelScale s;
  const ScaleRow* row = FindTypeRow(kScaleRows, type);
  switch (row ? row->rule : ScaleRule::Other) {
    case ScaleRule::Pairs184:
      SetPair(s, b.U16(b184::kScalePairs + 4 * c), b.U16(b184::kScalePairs + 4 * c + 2),
              b.I16(b184::kOffsets + 2 * c));
      break;
    case ScaleRule::Fixed34:
      SetPair(s, b.U16(b74::kFixedScale), b.U16(b74::kFixedScale + 2));
      break;
    case ScaleRule::Fixed900:
      SetPair(s, 900, 1);
      break;
    case ScaleRule::Interval384: {
      const int inputClass = InputClassOf(type, b, channel, recordSet, nullptr);
      // Class 1 channels get the logging interval in seconds as their numerator; the others get 1.
      const bool timed = inputClass == 1 || inputClass > 3;
      SetPair(s, static_cast<std::uint16_t>(timed ? Clamp16(IntervalSeconds(b, b384::kInterval)) : 1), 1);
      break;
    }
    case ScaleRule::Block426:
      // Type 11's variant 7 gives class 0 channels a unit scale instead of the stored pair.
      if (b.U8(b426::kVariant) == b426::kVariantSeven &&
          InputClassOf(type, b, channel, recordSet, nullptr) == 0)
        SetPair(s, 1, 1);
      else
        SetPair(s, b.U16(b426::kScalePairs + 4 * c), b.U16(b426::kScalePairs + 4 * c + 2));
      break;
    case ScaleRule::Ext426: {
      // A statistics channel (slot differs from channel) or record set 1 reads the second pair
      // table. Example: channel 5 has slot 1 and reads the pair at 88 + 4 = 92.
      const std::size_t at =
          (c != channel || recordSet == 1) ? b426::kStatisticsScalePairs : b426::kScalePairs;
      SetPair(s, b.U16(at + 4 * c), b.U16(at + 4 * c + 2));
      break;
    }
    case ScaleRule::Plain426:
      SetPair(s, b.U16(b426::kScalePairs + 4 * c), b.U16(b426::kScalePairs + 4 * c + 2));
      break;
    case ScaleRule::Type48:
      SetPair(s, b.U16(b74::kType48Scale), b.U16(b74::kType48Scale + 2));
      break;
    case ScaleRule::Type49:
      Type49Pair(s, b, channel, extra);
      break;
    case ScaleRule::Type53:
      if (b.U8(b224::kVariant) == 'I' && b.U8(b224::kBurst) != 0)
        SetPair(s, b.U16(b224::kType53Scale), b.U16(b224::kType53Scale + 2));
      else
        SetPair(s, static_cast<std::uint16_t>(IntervalCodeSeconds(b.U8(b224::kIntervalCode))), 1);
      break;
    case ScaleRule::Type55:
      PipePair(s, b, channel, b55::kDiameter55, b55::kOffset55);
      break;
    case ScaleRule::Type58:
      SetPair(s, b.U16(b58::kScalePairs + b58::kEntry * c), b.U16(b58::kScalePairs + b58::kEntry * c + 2));
      break;
    case ScaleRule::Type59: {
      const std::size_t set = recordSet == 1 ? b59::kSecondSet : 0;
      s.scale = b.F32(set + b59::kScale + b59::kEntry * c);
      s.floatOffset = b.F32(set + b59::kOffset + b59::kEntry * c);
      return s;
    }
    case ScaleRule::Type64:
      PipePair(s, b, channel, b55::kDiameter64, b55::kOffset64);
      break;
    case ScaleRule::Unit:
      SetPair(s, 1, 1);
      break;
    case ScaleRule::Sensor:
      SetPair(s, b.U16(sensor::kNumerator), b.U16(sensor::kDenominator), b.I16(sensor::kOffset));
      break;
    case ScaleRule::Type113:
      SetPair(s, b.U16(sensor::kType113Numerator), b.U16(sensor::kType113Denominator),
              static_cast<std::int16_t>(b.U8(sensor::kType113Offset)));
      break;
    case ScaleRule::Other:
      SetPair(s, b.U16(b74::kScalePairs + 4 * c), b.U16(b74::kScalePairs + 4 * c + 2),
              b.I16(b74::kOffsets + 2 * c));
      break;
  }
  // Example: 1000 over 100 gives 10.0. A zero denominator leaves the numerator itself as the
  // scale.
  s.scale = s.denominator != 0 ? static_cast<float>(s.numerator) / static_cast<float>(s.denominator)
                               : static_cast<float>(s.numerator);
  s.floatOffset = static_cast<float>(s.offset);
  return s;
}

// The first row that lists the code wins. It writes the row's factor, a zero offset, a zero byte
// 20, the name text and the unit kind.
void SetUnitBySensorCode(ChannelRecordSpan record, ChannelTypeEntrySpan typeEntry, BlockSpan block) {
  const std::uint8_t code = BlockBytes(block).U8(b74::kSensorCode);
  for (const SensorRow& row : kSensorRows) {
    if (std::find(row.codes, row.codes + row.count, code) == row.codes + row.count) continue;
    std::uint8_t* r = record.data();
    bytes::PutF32(r + channel_record::kScale, row.factor);
    bytes::PutU32(r + channel_record::kOffset, 0);
    r[channel_record::kPlainByte20] = 0;
    text::CopyText(reinterpret_cast<char*>(typeEntry.data() + channel_type_entry::kName),
                   channel_type_entry::kNameSize, WordText(row.wordText));
    bytes::PutU16(typeEntry.data() + channel_type_entry::kUnitKind, row.unitKind);
    return;
  }
}

CChannelSeriesWriter::CChannelSeriesWriter(int mode, const char* minimumName, const char* maximumName,
                                           const char* averageName, const char* deviationName)
    : mode_(mode) {
  // Null names become empty strings, so the suffix formatter never receives a null name.
  const char* names[4] = {minimumName, maximumName, averageName, deviationName};
  for (int i = 0; i < 4; ++i) names_[i] = names[i] ? names[i] : "";
}

int CChannelSeriesWriter::GetEnabledChannels(int type, BlockSpan block, std::uint8_t* flags, int n,
                                             int recordSet) const {
  // Without a flags array nothing is written and 0 is returned. Otherwise n flags are written with
  // no bound check against the array.
  if (!flags) return 0;
  type = Effective(type);
  const BlockBytes b(block);
  int count = 0;
  for (int j = 0; j < n; ++j) {
    flags[j] = ChannelRecorded(type, b, j, recordSet) ? 1 : 0;
    count += flags[j];
  }
  return count;
}

int CChannelSeriesWriter::GetChannelInputClass(int type, BlockSpan block, int channel, int recordSet,
                                               const LocationRecord* location) const {
  return InputClassOf(Effective(type), BlockBytes(block), channel, recordSet, location);
}

void CChannelSeriesWriter::SetChannelInputClass(int inputClass, int type, std::span<std::uint8_t> block,
                                                int channel) const {
  type = Effective(type);
  // The kind byte is found by slot, and the method returns before touching a byte outside the
  // span.
  const std::size_t at = b426::kInputKinds + static_cast<std::size_t>(GetChannelSlot(type, channel));
  if (at >= block.size()) return;
  std::uint8_t& p = block[at];
  if (kInputKindTypes.Has(type)) {
    const bool level = inputClass == 2 || inputClass == 3;
    // Only the low three bits change: class 1 writes kind 1, classes 2 and 3 write kind 5, and
    // every other class writes kind 6, so Ext426Class reads the same class back.
    p = static_cast<std::uint8_t>((p & 0xF8) | (inputClass == 1 ? 1 : level ? 5 : 6));
    // The level bit is written only when the extension flag is set and the channel has a bit in
    // that byte.
    if (level && block.size() > b426::kLevelInputs && (block[b426::kExtensionFlags] & 1) && channel >= 0 &&
        channel < 8) {
      const auto bit = static_cast<std::uint8_t>(1 << channel);
      std::uint8_t& levels = block[b426::kLevelInputs];
      levels = static_cast<std::uint8_t>(inputClass == 3 ? (levels | bit) : (levels & ~bit));
    }
  } else if (kPrvTypes.Has(type)) {
    p = static_cast<std::uint8_t>((p & 0xF8) | (inputClass == 1 ? 1 : 6));
  }
}

// Other types answer with the slot itself.
int CChannelSeriesWriter::GetChannelBlockIndex(int type, BlockSpan block, int channel) const {
  type = Effective(type);
  const int slot = GetChannelSlot(type, channel);
  if (!kBlockIndexTypes.Has(type)) return slot;
  // The channel's kind byte carries its calibration block above the kind.
  return (BlockBytes(block).U8(b426::kInputKinds + static_cast<std::size_t>(slot)) >> 4) - 1;
}

int CChannelSeriesWriter::GetLoggingState(BlockSpan block, int type, int recordSet) const {
  type = Effective(type);
  const BlockBytes b(block);
  const StateRow* row = FindTypeRow(kStateRows, type);
  switch (row ? row->rule : StateRule::Other) {
    case StateRule::Bits180:
      return StateOf(b.U8(b184::kLoggingState) & 3);
    case StateRule::Always2:
      return 2;
    case StateRule::Bits196:
      return StateOf(b.U8(b384::kLoggingState) & 3);
    case StateRule::Ext426:
      // Record set 0 reads bits 0-1 and record set 1 reads bits 2-3.
      return StateOf((b.U8(b426::kLoggingState) >> (recordSet == 1 ? 2 : 0)) & 3);
    case StateRule::Whole270:
      // The whole byte is used, so any value above 1 reads as state 2.
      return StateOf(b.U8(b426::kLoggingState));
    case StateRule::Type59:
      return StateOf(b.U8((recordSet == 1 ? b59::kSecondSet : 0) + b59::kLoggingState) & 3);
    case StateRule::Type71: {
      const std::uint8_t v = b.U8(b71::kLoggingState);
      // Unlike StateOf, values above 2 read as 0.
      return v == 1 || v == 2 ? v : 0;
    }
    case StateRule::Bits100:
      return StateOf(b.U8(b512::kLoggingState) & 3);
    case StateRule::Other:
      return StateOf(b.U8(b74::kStateFlags) & 3);
  }
  return 0;
}

std::string CChannelSeriesWriter::GetLoggingStateText(BlockSpan block, int type, int recordSet) const {
  // GetLoggingState returns only 0, 1 or 2, so the index stays within kStateTexts.
  return WordText(kStateTexts[GetLoggingState(block, type, recordSet)]);
}

void CChannelSeriesWriter::AppendStatisticsSuffix(int type, std::span<char, kChannelTextSize> text,
                                                  int channel, BlockSpan block) const {
  type = Effective(type);
  const int slot = GetChannelSlot(type, channel);
  const std::string* name = nullptr;
  // For statistics types, bit 4 of the slot's channel byte chooses the maximum name and a clear
  // bit the minimum. Type 59 cycles through the four names by (channel - 8) % 4.
  if (kStatisticsTypes.Has(type) && channel >= 4)
    name = &names_[BlockBytes(block).Bit(b426::kChannelBytes + 2 * slot, 4) ? 1 : 0];
  else if (type == kType59 && channel >= b59::kChannels)
    name = &names_[(channel - b59::kChannels) % 4];
  if (!name) return;
  std::string suffix = text::Format(" [ %s %d ]", name->c_str(), slot + 1);
  const std::size_t room = kChannelTextSize - 1;
  if (suffix.size() > room) suffix.resize(room);
  const std::size_t length = text::FieldText(text.data(), room).size();
  // The suffix goes after the text when it fits; otherwise it overwrites the tail so that the
  // result ends within 40 characters. Example: a 38-character text and the 10-character " [ Max 2
  // ]" give at = min(38, 30) = 30.
  const std::size_t at = std::min(length, room - suffix.size());
  text::CopyText(text.data() + at, kChannelTextSize - at, suffix);
}
