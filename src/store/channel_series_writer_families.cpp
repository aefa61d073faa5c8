/*
 * Writes the header file of each downloaded channel of a logger block, and maps each block layout
 * onto that writer through a table of offsets. A family entry picks a FamilyLayout row, sometimes
 * adjusting its kinds from the block, and WriteFamily reads the block-wide values (version, clock,
 * start, stop, memory words, interval or rate) into one SeriesWriteRequest. WriteFamily then fills
 * that request's per-channel fields and calls WriteSeries for each enabled channel that has
 * values. WriteSeries builds the channel record, scale, texts and stamps, queues them as tagged
 * records in HeaderRecords and writes them in one pass, appending a gap record afterwards when one
 * is needed.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/record_file.h"
#include "common/stamp_conversions.h"
#include "common/system_settings.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "store/block_bytes.h"
#include "store/channel_series_files.h"
#include "store/channel_series_writer.h"
#include "store/store_environment.h"

// The header of one downloaded channel, and the family entries that walk a
// download's channels with the offsets of their block layout.

namespace h = series_files::header;

namespace {

// Counting range written into records of transducer kind 5 or 6 for every header kind except 58,
// which reads its own from the block.
constexpr std::uint32_t kCountingRangeValue = 307200;
constexpr int kType58 = 58;
constexpr std::size_t kType58CountingRange = 232;  // 32-bit in the type-58 block

// Header kinds 96 to 99 and 128 take their unit from the sensor code rather than from the channel
// scale.
bool IsSensorCodeKind(int kind) {
  return (kind >= 96 && kind <= 99) || kind == 128;
}

// Converts the three interval bytes {second, minute, hour} to seconds; e.g. {0, 15, 0} gives 900.
// A null interval gives 0, so every stamp derived from it equals its start.
std::int64_t IntervalSeconds(const std::uint8_t* interval) {
  return interval ? interval[0] + 60 * interval[1] + 3600 * interval[2] : 0;
}

// Adds intervals × intervalSeconds to start through the seconds form; e.g. 4 intervals of 900 s
// move the stamp one hour later.
TimeStamp StampAfter(const TimeStamp& start, std::int64_t intervals, std::int64_t intervalSeconds) {
  TimeStamp out;
  StampConversions::SecondsToStamp(StampConversions::StampToSeconds(start) + intervals * intervalSeconds,
                                   out);
  return out;
}

// The values the channel's value file holds under the data kind.
std::int32_t CountValues(const SeriesWriteRequest& r) {
  // The value file's path uses the channel number counted from 1; a path that can't be built gives
  // 0 values.
  std::string path;
  if (!SeriesPartPath(r.folder, r.letter, r.seriesNumber, 1, r.channel + 1, series_files::kValueLetter, path))
    return 0;
  CRecordFile file;
  std::int64_t total = 0;
  // A zero byte count or a failing count both give 0; otherwise the bytes are divided by the data
  // kind's value width, e.g. 4000 bytes at width 4 give 1000, capped at INT32_MAX.
  if (file.CountSeriesBytes(path, r.dataKind, total) <= 0) return 0;
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(total / series_files::ValueWidth(r.dataKind), INT32_MAX));
}

// The header's records, built in memory and written in one pass.
class HeaderRecords {
 public:
  // Copies the payload, so callers may pass stack buffers that end before Write runs; records
  // reach the file in the order they are added.
  void Add(std::uint8_t tag, std::uint8_t id, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    items_.push_back({tag, id, std::vector<std::uint8_t>(p, p + size)});
  }
  void AddU8(std::uint8_t tag, std::uint8_t id, std::uint8_t v) { Add(tag, id, &v, 1); }
  void AddU16(std::uint8_t tag, std::uint8_t id, std::uint16_t v) {
    std::uint8_t b[2];
    bytes::PutU16(b, v);
    Add(tag, id, b, sizeof b);
  }
  void AddU32(std::uint8_t tag, std::uint8_t id, std::uint32_t v) {
    std::uint8_t b[4];
    bytes::PutU32(b, v);
    Add(tag, id, b, sizeof b);
  }
  void AddF32(std::uint8_t tag, std::uint8_t id, float v) {
    std::uint8_t b[4];
    bytes::PutF32(b, v);
    Add(tag, id, b, sizeof b);
  }
  // Stores the stamp's in-memory bytes as they are.
  void AddStamp(std::uint8_t tag, std::uint8_t id, const TimeStamp& s) { Add(tag, id, &s, sizeof s); }

  // Links each descriptor to the next by pointer and the last to null, so the list must not be
  // resized once linked. Returns false with no file written when nothing was added.
  bool Write(const std::string& path) {
    std::vector<RecordDescriptor> list(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
      Item& item = items_[i];
      list[i] = {item.tag,
                 item.id,
                 item.payload.data(),
                 1,
                 static_cast<std::uint32_t>(item.payload.size()),
                 0,
                 i + 1 < items_.size() ? &list[i + 1] : nullptr};
    }
    CRecordFile file;
    return !list.empty() && file.WriteItems(path, list.data(), true);
  }

 private:
  struct Item {
    std::uint8_t tag;
    std::uint8_t id;
    std::vector<std::uint8_t> payload;
  };
  std::vector<Item> items_;
};

}  // namespace

// Builds one channel's header file and returns the value count of its value file, even when
// writing fails; written reports success and stays false on an early exit. The header kind must
// fit one byte because it becomes the block record's id.
std::int32_t CChannelSeriesWriter::WriteSeries(const SeriesWriteRequest& r, bool* written) const {
  if (written) *written = false;
  const int kind = Effective(r.headerKind);
  std::string headerPath;
  if (kind < 0 || kind > 255 || r.channel < 0 ||
      !SeriesPartPath(r.folder, r.letter, r.seriesNumber, 1, r.channel + 1, series_files::kHeaderLetter,
                      headerPath))
    return 0;
  // A null start stamp, like a null clock stamp below, is written as a default-constructed
  // TimeStamp.
  const TimeStamp start = r.startStamp ? *r.startStamp : TimeStamp{};

  const std::uint8_t inputClass =
      static_cast<std::uint8_t>(GetChannelInputClass(kind, r.block, r.channel, r.recordSet, nullptr));

  char seriesName[kChannelTextSize] = {};
  if (r.seriesName) text::CopyText(seriesName, r.seriesName);

  std::uint8_t record[kChannelRecordSize] = {};
  std::uint8_t typeEntry[kChannelTypeEntrySize] = {};
  std::uint8_t transducer[kTransducerBlockSize] = {};
  // The channel's record, type entry and transducer are copied only when both record and type
  // entry are given; otherwise all three stay zero-filled before the scale is applied.
  if (r.channelRecord && r.typeEntry) {
    std::memcpy(record, r.channelRecord, sizeof record);
    std::memcpy(typeEntry, r.typeEntry, sizeof typeEntry);
    if (r.transducerBlock) std::memcpy(transducer, r.transducerBlock, sizeof transducer);
  }
  const ChannelScale scale = GetChannelScale(kind, r.block, r.channel, r.extraRecord, r.recordSet);
  // The calibration comes from one of three sources: sensor-code kinds set the unit from the
  // block; an integer scale gives numerator/denominator (e.g. 3/2 gives 1.5, a zero denominator
  // leaves the numerator as the factor) with the integer offset; otherwise the float scale and
  // offset are used.
  if (IsSensorCodeKind(kind)) {
    SetUnitBySensorCode(ChannelRecordSpan(record), ChannelTypeEntrySpan(typeEntry), r.block);
  } else if (scale.numerator != 0 || scale.denominator != 0) {
    const float factor = scale.denominator != 0 ? static_cast<float>(scale.numerator) / scale.denominator
                                                : static_cast<float>(scale.numerator);
    bytes::PutF32(record + channel_record::kCalibrationFactor, factor);
    bytes::PutF32(record + channel_record::kCalibrationOffset, static_cast<float>(scale.offset));
  } else {
    bytes::PutF32(record + channel_record::kCalibrationFactor, scale.scale);
    bytes::PutF32(record + channel_record::kCalibrationOffset, scale.floatOffset);
  }

  // The channel's text is its slot's, with the statistics suffix of its own.
  char channelText[kChannelTextSize] = {};
  // Channel texts are fixed-size fields indexed by slot, so channels sharing a slot start from the
  // same text before the suffix is added.
  if (r.channelTexts) {
    const int slot = GetChannelSlot(kind, r.channel);
    text::CopyText(channelText, text::FieldText(r.channelTexts + kChannelTextSize * slot, kChannelTextSize));
  }
  AppendStatisticsSuffix(kind, channelText, r.channel, r.block);

  // Only transducer kinds 5 and 6 get a counting range; kind 58 reads it as a 32-bit value at
  // offset 232 of its block.
  const std::uint8_t transducerKind = record[channel_record::kTransducerKind];
  if (transducerKind == 5 || transducerKind == 6) {
    bytes::PutU32(record + channel_record::kCountingRange,
                  kind == kType58 ? BlockBytes(r.block).U32(kType58CountingRange) : kCountingRangeValue);
  }

  // Negative gap and before-gap counts count as 0. The gap stamp is start plus the values before
  // the gap; e.g. a 900 s interval and 4 values give start + 1 hour.
  const std::int64_t interval = IntervalSeconds(r.interval);
  std::int32_t gapValues = std::max(r.gapValues, 0);
  const std::int64_t before = std::max(r.valuesBeforeGap, 0);
  const TimeStamp gapStamp = StampAfter(start, before, interval);

  const std::int32_t valueCount = CountValues(r);

  TimeStamp firstValue = r.firstValueStamp ? *r.firstValueStamp : start;
  // For the location prefix the gap is folded into the first value stamp instead of a gap record:
  // with 4 values before and 2 gap values at 900 s, the first value moves to start + 5400 s and no
  // gap record is written.
  if (r.letter == series_files::kLocationPrefix && gapValues > 0) {
    firstValue = StampAfter(start, before + gapValues, interval);
    gapValues = 0;
  }

  HeaderRecords out;
  out.Add(h::kTextTag, h::kSeriesNameId, seriesName, sizeof seriesName);
  // The block record holds exactly blockSize bytes copied from the block.
  std::vector<std::uint8_t> blockRecord(r.blockSize);
  BlockBytes(r.block).Copy(0, blockRecord.data(), blockRecord.size());
  out.Add(h::kBlockTag, static_cast<std::uint8_t>(kind), blockRecord.data(), blockRecord.size());
  // A second block record is added only with a real second id and non-empty data.
  if (r.secondId != h::kNoSecondBlock && !r.secondBlock.empty())
    out.Add(h::kBlockTag, r.secondId, r.secondBlock.data(), r.secondBlock.size());
  char key[h::kLocationKeySize];
  // A null location key is passed as an empty text.
  text::CopyTextExact(key, r.locationKey ? r.locationKey : "");
  out.Add(h::kTagA, h::kLocationKeyId, key, sizeof key);
  out.AddStamp(h::kTagB, h::kFirstValueId, firstValue);
  out.AddStamp(h::kTagA, h::kClockId, r.clockStamp ? *r.clockStamp : TimeStamp{});
  // A header gets either the three interval bytes or a 16-bit rate code, never both.
  if (r.interval)
    out.Add(h::kTagA, h::kIntervalId, r.interval, 3);
  else
    out.AddU16(h::kTagA, h::kRateCodeId, r.rateCode);
  // The integer scale pair is stored only when both parts are non-zero; otherwise the float scale
  // and offset are stored.
  if (scale.numerator != 0 && scale.denominator != 0) {
    std::uint8_t pair[4];
    bytes::PutU16(pair, scale.numerator);
    bytes::PutU16(pair + 2, scale.denominator);
    out.Add(h::kTagA, h::kScalePairId, pair, sizeof pair);
    out.AddU16(h::kTagA, h::kOffsetId, static_cast<std::uint16_t>(scale.offset));
  } else {
    out.AddF32(h::kTagA, h::kFloatScaleId, scale.scale);
    out.AddF32(h::kTagA, h::kFloatOffsetId, scale.floatOffset);
  }
  out.AddStamp(h::kTagA, h::kStartId, start);
  if (r.stopStamp) out.AddStamp(h::kTagA, h::kStopId, *r.stopStamp);
  out.AddU8(h::kTagA, h::kInputClassId, inputClass);
  // The three memory words take consecutive ids starting at kMemoryWord1Id.
  for (int i = 0; i < 3; ++i)
    out.AddU32(h::kTagA, static_cast<std::uint8_t>(h::kMemoryWord1Id + i), r.memoryWords[i]);
  out.AddU8(h::kTagA, h::kMemoryFlagsId, r.memoryFlags);
  out.AddU32(h::kTagA, h::kValueCountId, static_cast<std::uint32_t>(valueCount));
  out.Add(h::kTagC, h::kChannelRecordId, record, sizeof record);
  out.Add(h::kTypeEntryTag, h::kTypeEntryId, typeEntry, sizeof typeEntry);
  out.Add(h::kTagC, h::kTransducerId, transducer, sizeof transducer);
  out.AddU8(h::kTagA, h::kDataKindId, r.dataKind);
  out.Add(h::kTextTag, h::kChannelTextId, channelText, sizeof channelText);
  char version[h::kLibraryVersionSize] = {};
  text::CopyText(version, h::kLibraryVersion);
  out.Add(h::kTagA, h::kLibraryVersionId, version, sizeof version);
  // The written time is stored twice: once with offset 0 and once with the environment's daylight
  // offset.
  TimeStamp now;
  CSystemSettings::GetNowStamp(&now, 0);
  out.AddStamp(h::kTagA, h::kWrittenId, now);
  CSystemSettings::GetNowStamp(&now, CurrentStoreEnvironment().daylightOffset);
  out.AddStamp(h::kTagA, h::kWrittenLocalId, now);
  // The firmware version is stored as two 16-bit values, major then minor.
  std::uint8_t firmware[4];
  bytes::PutU16(firmware, r.versionMajor);
  bytes::PutU16(firmware + 2, r.versionMinor);
  out.Add(h::kTagA, h::kFirmwareId, firmware, sizeof firmware);
  bool ok = out.Write(headerPath);

  // The gap record is appended by a second write only when the header succeeded and a gap remains;
  // it holds the gap stamp's bytes and the gap count at kGapCountOffset. A failing append makes
  // written false though the header file stays.
  if (ok && gapValues > 0) {
    std::uint8_t gap[h::kGapSize];
    gapStamp.ToBytes(gap);
    bytes::PutU32(gap + h::kGapCountOffset, static_cast<std::uint32_t>(gapValues));
    CRecordFile file;
    ok = file.WriteRecord(headerPath, h::kTagA, h::kGapId, gap, 1, sizeof gap, false);
  }
  if (written) *written = ok;
  return valueCount;
}

// --- family entries ---------------------------------------------------------------------

namespace {
// How a layout stores its firmware version, its sampling interval and its three memory words.
enum class VersionForm { Nibbles, DottedText, TwoDigitPairs };
enum class IntervalForm { Bytes, PerChannel, OneByte, Rate48, Rate71 };
enum class MemoryForm { Words16, Words32 };
}  // namespace

// Where one block layout keeps what a channel header takes from it.
struct CChannelSeriesWriter::FamilyLayout {
  // The header kind given to WriteSeries; a row with 0 here has it set by its entry point per
  // download.
  int headerKind;
  std::uint16_t blockSize;
  // How many channels to walk; WriteFamily also stops at kSettingsChannels.
  int channels;
  VersionForm version;
  std::uint16_t versionAt;
  std::uint16_t clockAt;
  IntervalForm interval;
  // For PerChannel, the start of 3-byte intervals indexed by slot; unused by the rate forms.
  std::uint16_t intervalAt;
  std::uint16_t startAt;
  int stopAt;  // -1: none
  MemoryForm memory;
  int memoryAt[3];  // -1: 0
  int flagsAt;      // -1: 0
  // Data kind written to each header and used to count each channel's values.
  std::uint8_t dataKind;
  // Record set passed on to the input-class lookup.
  int recordSet;
  bool extension;     // the 110-byte block behind the block as record 254
  bool extraRecord;   // the second 224-byte block behind the block
  bool slotSettings;  // settings and texts of the channel's slot, else of the channel
};

namespace {

// The extension block sits right after the 426-byte block.
constexpr std::size_t kExtensionAt = 426;
constexpr std::size_t kExtensionSize = 110;
constexpr std::size_t kExtraRecordAt = 224;
constexpr std::size_t kVariantAt = 54;  // 426-byte block: 7 is type 11's form
constexpr std::uint8_t kVariantSeven = 7;
// Type 71 keeps its rate divisor in one byte; type 48 keeps a 16-bit rate at offset 10.
constexpr std::size_t kType71RateByte = 40;
constexpr std::size_t kType48Rate = 10;
constexpr std::uint16_t kType48DefaultRate = 200;
// Dotted version texts are scanned over at most 8 bytes.
constexpr std::size_t kVersionTextLength = 8;

// Any non-digit counts as 0, so a blank in a digit pair gives 0 for that place.
int Digit(std::uint8_t c) {
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

// "major.minor" digits of a text in the block.
void DottedVersion(const BlockBytes& b, std::size_t at, std::uint16_t& major, std::uint16_t& minor) {
  // Leading spaces are skipped, then digits up to a dot; e.g. " 12.3" gives 12 and 3. Without a
  // dot the minor stays 0, and no scan passes 8 bytes.
  major = minor = 0;
  std::size_t i = 0;
  while (i < kVersionTextLength && b.U8(at + i) == ' ') ++i;
  for (; i < kVersionTextLength && b.U8(at + i) >= '0' && b.U8(at + i) <= '9'; ++i)
    major = static_cast<std::uint16_t>(major * 10 + Digit(b.U8(at + i)));
  if (i >= kVersionTextLength || b.U8(at + i) != '.') return;
  for (++i; i < kVersionTextLength && b.U8(at + i) >= '0' && b.U8(at + i) <= '9'; ++i)
    minor = static_cast<std::uint16_t>(minor * 10 + Digit(b.U8(at + i)));
}

// The one-byte interval of the 224-byte blocks as {second, minute, hour}.
void OneByteInterval(std::uint8_t code, std::uint8_t out[3]) {
  out[0] = out[1] = out[2] = 0;
  // 60 means one hour; a set high bit marks seconds in the low seven bits, e.g. 0x8A is 10 s; any
  // other code is minutes, e.g. 15.
  if (code == 60)
    out[2] = 1;
  else if (code & 0x80)
    out[0] = code & 0x7F;
  else
    out[1] = code;
}

}  // namespace

// Turns one downloaded block into a header per enabled channel with values. Returns true when
// there is nothing to write, and false if any channel's header failed, though the later channels
// are still written.
bool CChannelSeriesWriter::WriteFamily(const FamilyLayout& f, const DownloadedSeries& s) const {
  if (!s.valueCounts || !s.enabled) return true;
  const BlockBytes b(s.block);
  SeriesWriteRequest r;
  r.letter = s.letter;
  r.seriesNumber = s.seriesNumber;
  r.folder = s.folder;
  r.seriesName = s.seriesName;
  r.headerKind = f.headerKind;
  r.block = s.block;
  r.blockSize = f.blockSize;
  r.locationKey = s.locationKey;
  r.channelTexts = s.channelTexts;
  r.dataKind = f.dataKind;
  r.recordSet = f.recordSet;

  // The extension and extra buffers live for the whole call, so the request's spans into them stay
  // valid across every WriteSeries call below.
  std::uint8_t extension[kExtensionSize];
  if (f.extension) {
    b.Copy(kExtensionAt, extension, sizeof extension);
    r.secondId = h::kExtensionId;
    r.secondBlock = BlockSpan(extension);
  }
  std::uint8_t extra[kExtraRecordSize];
  if (f.extraRecord) {
    b.Copy(kExtraRecordAt, extra, sizeof extra);
    r.extraRecord = BlockSpan(extra);
  }
  // The header's copy of a type-71 block says rate 1 where the logger gave 0.
  std::vector<std::uint8_t> adjusted;
  // A copy at least blockSize long is made only when the rate byte is 0; from here the request's
  // block and every read below use that copy.
  if (f.interval == IntervalForm::Rate71 && b.U8(kType71RateByte) == 0) {
    adjusted.resize(std::max<std::size_t>(s.block.size(), f.blockSize));
    b.Copy(0, adjusted.data(), adjusted.size());
    adjusted[kType71RateByte] = 1;
    r.block = BlockSpan(adjusted);
  }
  const BlockBytes block(r.block);

  switch (f.version) {
    case VersionForm::Nibbles:
      // One byte with the major in the high nibble and the minor in the low; e.g. 0x23 gives 2 and
      // 3.
      r.versionMajor = block.U8(f.versionAt) >> 4;
      r.versionMinor = block.U8(f.versionAt) & 0x0F;
      break;
    case VersionForm::DottedText:
      DottedVersion(block, f.versionAt, r.versionMajor, r.versionMinor);
      break;
    case VersionForm::TwoDigitPairs:
      // Four ASCII digits, two for each part; e.g. "0105" gives 1 and 5.
      r.versionMajor =
          static_cast<std::uint16_t>(Digit(block.U8(f.versionAt)) * 10 + Digit(block.U8(f.versionAt + 1)));
      r.versionMinor = static_cast<std::uint16_t>(Digit(block.U8(f.versionAt + 2)) * 10 +
                                                  Digit(block.U8(f.versionAt + 3)));
      break;
  }
  // Clock and start are six bytes each at their offsets, stop only when the layout has one. The
  // request points at these locals, which outlive the channel loop.
  TimeStamp clockStamp, startStamp, stopStamp;
  std::uint8_t raw[6];
  block.Copy(f.clockAt, raw, 6);
  clockStamp = TimeStamp::FromBytes(raw);
  block.Copy(f.startAt, raw, 6);
  startStamp = TimeStamp::FromBytes(raw);
  if (f.stopAt >= 0) {
    block.Copy(static_cast<std::size_t>(f.stopAt), raw, 6);
    stopStamp = TimeStamp::FromBytes(raw);
  }
  r.clockStamp = &clockStamp;
  r.startStamp = &startStamp;
  r.stopStamp = f.stopAt >= 0 ? &stopStamp : nullptr;
  // Memory words at -1 are skipped and keep the request's default.
  for (int i = 0; i < 3; ++i) {
    if (f.memoryAt[i] < 0) continue;
    const auto at = static_cast<std::size_t>(f.memoryAt[i]);
    r.memoryWords[i] = f.memory == MemoryForm::Words32 ? block.U32(at) : block.U16(at);
  }
  r.memoryFlags = f.flagsAt >= 0 ? block.U8(static_cast<std::size_t>(f.flagsAt)) : 0;

  // One interval buffer serves every channel; for PerChannel it is refilled before each
  // WriteSeries.
  std::uint8_t interval[3] = {};
  switch (f.interval) {
    case IntervalForm::Bytes:
      block.Copy(f.intervalAt, interval, 3);
      r.interval = interval;
      break;
    case IntervalForm::PerChannel:
      r.interval = interval;
      break;  // per channel below
    case IntervalForm::OneByte:
      OneByteInterval(block.U8(f.intervalAt), interval);
      r.interval = interval;
      break;
    case IntervalForm::Rate48: {
      const std::uint16_t rate = block.U16(kType48Rate);
      // Only rates 50, 100, 200 and 1000 are kept; any other value becomes 200.
      r.rateCode = (rate == 50 || rate == 100 || rate == 200 || rate == 1000) ? rate : kType48DefaultRate;
      break;
    }
    case IntervalForm::Rate71:
      // The rate code is 1000 divided by the rate byte; after the adjustment above a 0 has become
      // 1, giving 1000, and e.g. 4 gives 250.
      r.rateCode = static_cast<std::uint16_t>(1000 / block.U8(kType71RateByte));
      break;
  }

  bool ok = true;
  for (int c = 0; c < f.channels && c < kSettingsChannels; ++c) {
    // Disabled channels have their count set to 0 in the download's array; enabled channels
    // without values are skipped with their count left as it is.
    if (!s.enabled[c]) {
      s.valueCounts[c] = 0;
      continue;
    }
    if (s.valueCounts[c] <= 0) continue;
    // With slotSettings the channel's slot selects its settings, texts and per-channel interval;
    // otherwise the channel number does.
    const int slot = f.slotSettings ? GetChannelSlot(Effective(f.headerKind), c) : c;
    if (f.interval == IntervalForm::PerChannel)
      block.Copy(f.intervalAt + 3u * static_cast<unsigned>(slot), interval, 3);
    r.channel = c;
    r.settingsChannel = slot;
    r.valueCount = s.valueCounts[c];
    r.valuesBeforeGap = s.valuesBeforeGap ? s.valuesBeforeGap[c] : 0;
    r.gapValues = s.gapValues ? s.gapValues[c] : 0;
    r.firstValueStamp = s.firstStamps[static_cast<std::size_t>(c)];
    r.channelRecord = s.settings.records ? s.settings.records[slot] : nullptr;
    r.typeEntry = s.settings.typeEntries ? s.settings.typeEntries[slot] : nullptr;
    r.transducerBlock = s.settings.transducers ? s.settings.transducers[slot] : nullptr;
    bool written = false;
    WriteSeries(r, &written);
    ok = ok && written;
  }
  return ok;
}

namespace {

using VF = VersionForm;
using IF = IntervalForm;
using MF = MemoryForm;
using Layout = CChannelSeriesWriter::FamilyLayout;

// The enumerators index kLayouts, so their order must match the table's rows.
enum Family { k74, k184, k384, k426, k426ExtSet0, k426ExtSet1, k48, k49, k53, k57, k71 };

// One row per block layout; the 426-byte family's header kind and data kind
// and the 426+110-byte family's header kind are settled per download.
// clang-format off
const Layout kLayouts[] = {
//   kind block ch  version            at   clock interval        at  start stop memory       words            flags kind set ext    extra  slot
    {1,   74,   2,  VF::Nibbles,       73,  4,    IF::PerChannel, 10, 38,   52,  MF::Words16, {64, 66, 68},    70,   4,   0,  false, false, true},
    {3,   184,  7,  VF::DottedText,    138, 89,   IF::Bytes,      37, 6,    0,   MF::Words32, {154, 158, 166}, 179,  4,   0,  false, false, true},
    {61,  384,  16, VF::TwoDigitPairs, 220, 38,   IF::Bytes,      14, 8,    2,   MF::Words32, {22, 26, 30},    36,   4,   0,  false, false, true},
    {66,  426,  2,  VF::TwoDigitPairs, 286, 46,   IF::Bytes,      20, 8,    2,   MF::Words32, {136, 140, 144}, 202,  4,   0,  false, false, true},
    {0,   426,  8,  VF::TwoDigitPairs, 286, 46,   IF::Bytes,      20, 8,    2,   MF::Words32, {136, 140, 144}, 202,  4,   0,  true,  false, true},
    {56,  426,  4,  VF::TwoDigitPairs, 286, 46,   IF::Bytes,      24, 14,   2,   MF::Words16, {160, 162, 164}, 204,  4,   1,  false, false, false},
    {48,  74,   1,  VF::Nibbles,       73,  4,    IF::Rate48,     0,  38,   52,  MF::Words16, {64, 66, -1},    -1,   4,   0,  false, false, true},
    {49,  224,  2,  VF::Nibbles,       73,  12,   IF::OneByte,    20, 6,    -1,  MF::Words16, {64, 66, 68},    70,   4,   0,  false, true,  true},
    {53,  224,  1,  VF::Nibbles,       73,  12,   IF::OneByte,    20, 6,    -1,  MF::Words16, {64, 66, 68},    70,   4,   0,  false, false, true},
    {57,  74,   2,  VF::Nibbles,       73,  4,    IF::Bytes,      10, 38,   52,  MF::Words16, {64, -1, -1},    -1,   4,   0,  false, false, true},
    {71,  224,  1,  VF::TwoDigitPairs, 12,  16,   IF::Rate71,     0,  28,   34,  MF::Words16, {-1, -1, -1},    43,   84,  0,  false, false, true},
};
// clang-format on

}  // namespace

// Each fixed family passes its table row unchanged.
bool CChannelSeriesWriter::Write74ByteSeries(const DownloadedSeries& s) const {
  return WriteFamily(kLayouts[k74], s);
}

bool CChannelSeriesWriter::Write184ByteSeries(const DownloadedSeries& s) const {
  return WriteFamily(kLayouts[k184], s);
}

bool CChannelSeriesWriter::Write384ByteSeries(const DownloadedSeries& s) const {
  return WriteFamily(kLayouts[k384], s);
}

bool CChannelSeriesWriter::Write426ByteSeries(const DownloadedSeries& s) const {
  // A variant byte of 7 at offset 54 turns the 426-byte layout into header kind 11 with data kind
  // 84.
  Layout f = kLayouts[k426];
  if (BlockBytes(s.block).U8(kVariantAt) == kVariantSeven) {
    f.headerKind = 11;
    f.dataKind = 84;
  }
  return WriteFamily(f, s);
}

bool CChannelSeriesWriter::Write426ExtSeries(int type, const DownloadedSeries& s, int recordSet) const {
  // Record set 1 uses its fixed row; otherwise the effective type becomes the header kind, with 84
  // written as 12.
  if (recordSet == 1) return WriteFamily(kLayouts[k426ExtSet1], s);
  Layout f = kLayouts[k426ExtSet0];
  type = Effective(type);
  f.headerKind = type == 84 ? 12 : type;
  return WriteFamily(f, s);
}

bool CChannelSeriesWriter::WriteType48Series(const DownloadedSeries& s) const {
  return WriteFamily(kLayouts[k48], s);
}
bool CChannelSeriesWriter::WriteType49Series(const DownloadedSeries& s) const {
  return WriteFamily(kLayouts[k49], s);
}
bool CChannelSeriesWriter::WriteType53Series(const DownloadedSeries& s) const {
  return WriteFamily(kLayouts[k53], s);
}
bool CChannelSeriesWriter::WriteType57Series(const DownloadedSeries& s) const {
  return WriteFamily(kLayouts[k57], s);
}
bool CChannelSeriesWriter::WriteType71Series(const DownloadedSeries& s) const {
  return WriteFamily(kLayouts[k71], s);
}
