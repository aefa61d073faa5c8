#include "store/decoded_download_readers.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "common/control_utils.h"
#include "common/decoded_file.h"
#include "common/record_file.h"
#include "common/word_text.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/files_bounded.h"
#include "platform/text.h"
#include "store/block_bytes.h"
#include "store/compressed_data_decoder.h"
#include "store/compressed_file_converter.h"
#include "store/type_set.h"

namespace files = platform::files;

namespace {

constexpr int kNoValuesText = 1005;
constexpr int kNotDecodedText = 1006;
constexpr int kLengthText = 1481;
constexpr int kLengthAdviceText = 1482;
constexpr std::uint8_t kValueRecordId = 4;
constexpr std::uint8_t kCompressedRecordId = 84;
constexpr std::int32_t kRecordLeadIn = 12;

struct LeadInRow {
  TypeSet types;
  std::int32_t blockBytes;
};
constexpr LeadInRow kLeadIns[] = {
    {{10, 61, 62}, 384},
    {{{11, 13}, 56, 60, 63, {65, 69}, 72, 81, 82, 84}, 426},
    {{58}, 400},
    {{59}, 3201},
    {{75, 77}, 252},
};

// Samples in front of the data of a two-channel download: its parameter
// block in 16-bit values.
constexpr std::int64_t kTwoChannelBlockValues = 37;       // the 74-byte block
constexpr std::int64_t kTwoChannelBlockValues53 = 112;    // the 224-byte block of type 53
constexpr std::int64_t kSevenChannelBlockValues = 92;     // the 184-byte block
constexpr std::int32_t kCompressedBlock = 426;            // types 11 and 66
constexpr std::int32_t kCompressedBlock71 = 224;
constexpr std::int32_t kHeaderedBlock = 74;
constexpr std::int32_t kHeaderedBlock53 = 224;

// Where the memory of types 14 and 15 stands in the parameter image.
constexpr std::size_t kWrapWord = 202;       // bits 0-14: times the memory has wrapped
constexpr std::size_t kMemoryStart = 4256;   // 32-bit
constexpr std::size_t kMemoryWrite = 4264;   // 32-bit
constexpr std::size_t kSlotFlags[] = {1630, 2294};  // + 2k, k = 0-7
constexpr int kSlotsPerRow = 8;
constexpr std::int32_t kWrapSeconds = 900;  // samples of this span around the wrap point are dropped

// The radio logger's data memory, as far as a 3-byte offset reaches: its
// word file holds no more.
constexpr std::size_t kMaxWordFileBytes = std::size_t{1} << 24;
// Where type 73 keeps its memory positions.
constexpr std::size_t kWordFileEnd = 144;          // 32-bit
constexpr std::size_t kWordFileChannelEnd = 178;   // + 4c, 32-bit
constexpr int kLogFlagSet = 0x80;
constexpr std::uint16_t kErased = 0xFFFF;

std::string ChannelPath(const std::string& base, int channel, char kind) {
  return base + text::Format(".%02d%c", channel, kind);
}

bool CreateEmpty(const std::string& path) { return CRecordFile().Create(path); }

// The enabled channels (from 0) among the first limit.
std::vector<int> EnabledChannels(EnabledFlags enabled, int limit) {
  std::vector<int> out;
  for (int k = 0; k < limit; ++k)
    if (enabled[static_cast<std::size_t>(k)]) out.push_back(k);
  return out;
}

// One channel's values as they are gathered, little-endian.
struct ChannelValues {
  std::vector<std::uint8_t> bytes;
  std::int32_t filled = 0;
  std::int32_t limit = 0;

  void Reserve(std::int32_t count) {
    limit = count;
    bytes.assign(static_cast<std::size_t>(count) * 2, 0);
  }
  bool Put(std::uint16_t v) {
    if (filled >= limit) return false;
    bytes::PutU16(bytes.data() + 2 * static_cast<std::size_t>(filled++), v);
    return true;
  }
  std::uint16_t At(std::int32_t i) const { return bytes::U16(bytes.data() + 2 * static_cast<std::size_t>(i)); }
  void Set(std::int32_t i, std::uint16_t v) { bytes::PutU16(bytes.data() + 2 * static_cast<std::size_t>(i), v); }
};

// Hands values out to the enabled channels in turn, in channel order and
// from the last back to the first; a full channel drops its values. The
// interleaved layouts move on only after a value was stored, the others
// after every value.
class ChannelDealer {
 public:
  ChannelDealer(const std::vector<int>& channels, std::int32_t perChannel, bool moveAfterEvery)
      : channels_(channels), values_(channels.size()), moveAfterEvery_(moveAfterEvery) {
    for (ChannelValues& v : values_) v.Reserve(perChannel);
  }
  void Deal(std::uint16_t v) {
    const bool stored = values_[current_].Put(v);
    if (stored || moveAfterEvery_) current_ = (current_ + 1) % values_.size();
  }
  std::vector<ChannelValues>& values() { return values_; }
  const std::vector<int>& channels() const { return channels_; }

 private:
  std::vector<int> channels_;
  std::vector<ChannelValues> values_;
  std::size_t current_ = 0;
  bool moveAfterEvery_;
};

bool OpenForReading(files::File& f, const std::string& path) {
  return f.Open(path, files::File::kRead) == files::OpenError::None;
}

// Every 16-bit value of the data records of an Intel HEX file: a record's
// values are its own data bytes taken in pairs, so the odd last byte of a
// record is no value. False when the file cannot be opened.
template <typename Visit>
bool ForEachHexValue(const std::string& path, Visit&& visit) {
  files::File f;
  if (!OpenForReading(f, path)) return false;
  decoded_file::HexRecordReader records(f);
  while (records.NextData()) {
    const std::uint8_t* data = records.data();
    for (int i = 0; i + 1 < records.count(); i += 2) visit(bytes::U16(data + i));
  }
  return true;
}

// Every payload of the data records of a block-record file, in order. A
// count the record cannot hold ends the data. False when the file cannot
// be opened.
template <typename Visit>
bool ForEachBlockPayload(const std::string& path, Visit&& visit) {
  files::File f;
  if (!OpenForReading(f, path)) return false;
  decoded_file::BlockRecordReader records(f);
  while (records.Next()) {
    if (!decoded_file::IsDataBlockType(records.type()) || records.count() == 0) continue;
    std::span<const std::uint8_t> payload;
    if (!records.Payload(payload)) break;
    visit(payload);
  }
  return true;
}

// Channel k's values as a 'D' series; false when they did not reach the disk.
bool WriteValues(const std::string& base, int channel, const ChannelValues& values, std::int32_t first,
                 std::int32_t count) {
  if (count <= 0) return true;
  return CRecordFile().WriteSeriesParts(ChannelPath(base, channel + 1, 'D'), kValueRecordId,
                                        values.bytes.data() + 2 * static_cast<std::size_t>(first), 2, count, 0);
}

// Every dealt channel's values, its first `drop` left out, and its count;
// false when one did not reach the disk.
bool WriteDealt(const std::string& base, ChannelDealer& dealer, ValueCounts counts, std::int64_t drop) {
  for (std::size_t i = 0; i < dealer.channels().size(); ++i) {
    const ChannelValues& v = dealer.values()[i];
    const auto kept = static_cast<std::int32_t>(std::max<std::int64_t>(v.filled - drop, 0));
    if (!WriteValues(base, dealer.channels()[i], v, v.filled - kept, kept)) return false;
    counts[static_cast<std::size_t>(dealer.channels()[i])] = kept;
  }
  return true;
}

// Both files of every dealt channel, created empty.
bool CreateChannelFiles(const std::string& base, const std::vector<int>& channels) {
  bool ok = true;
  for (int k : channels) {
    ok = CreateEmpty(ChannelPath(base, k + 1, 'D')) && ok;
    ok = CreateEmpty(ChannelPath(base, k + 1, 'H')) && ok;
  }
  return ok;
}

// A decoder whose values are appended to channel 1 of the series in runs
// of at most kCompressedFlushValues.
class CSeriesDecoderSink final : public CCompressedDataDecoder {
 public:
  explicit CSeriesDecoderSink(const DownloadSeriesTarget& target)
      : target_(target), buffer_(static_cast<std::size_t>(CDecodedDownloadReaders::kCompressedFlushValues) * 2) {}

  void OnValue(std::uint16_t value) override {
    bytes::PutU16(buffer_.data() + 2 * static_cast<std::size_t>(buffered_), value);
    if (++buffered_ == CDecodedDownloadReaders::kCompressedFlushValues) Flush();
  }
  void Flush() {
    if (buffered_ == 0) return;
    const std::int32_t written = CRecordFile().WriteChannelSeries(
        target_.folder, target_.letter, 'D', 1, target_.seriesNumber, kCompressedRecordId, buffer_.data(), 2,
        buffered_);
    failed_ = failed_ || written != buffered_;
    total_ += written;
    buffered_ = 0;
  }
  std::int64_t total() const { return total_; }
  bool failed() const { return failed_; }

 private:
  const DownloadSeriesTarget& target_;
  std::vector<std::uint8_t> buffer_;
  std::int32_t buffered_ = 0;
  std::int64_t total_ = 0;
  bool failed_ = false;
};

}  // namespace

std::int32_t BlockRecordLeadIn(int type, bool blockFirst) {
  const LeadInRow* row = blockFirst ? FindTypeRow(kLeadIns, type) : nullptr;
  return kRecordLeadIn + (row ? row->blockBytes : 0);
}

CDecodedDownloadReaders::CDecodedDownloadReaders(int typeCode, int blockFirst, std::string decodedPath,
                                                 ui::Window* parent)
    : type_(typeCode), blockFirst_(blockFirst != 0), path_(std::move(decodedPath)), parent_(parent) {}

int CDecodedDownloadReaders::Fail(int text) const {
  ShowErrorText(parent_, WordText(text));
  return -1;
}

void CDecodedDownloadReaders::ShowLengthMismatch() const {
  ShowErrorText(parent_, WordText(kLengthText) + "\n\n" + WordText(kLengthAdviceText));
}

int CDecodedDownloadReaders::SplitTwoChannelRecords(const DownloadSeriesTarget& target, ValueCounts counts,
                                                    EnabledFlags enabled) {
  const std::int64_t skip =
      blockFirst_ ? (type_ == 53 ? kTwoChannelBlockValues53 : kTwoChannelBlockValues) : 0;
  constexpr std::uint16_t kSecondChannel = 0x8000;
  std::int64_t found[2] = {};
  std::int64_t index = 0;
  ForEachHexValue(path_, [&](std::uint16_t v) {
    if (index++ >= skip) ++found[(v & kSecondChannel) ? 1 : 0];
  });

  ChannelValues values[2];
  bool any = false;
  for (int ch = 0; ch < 2; ++ch) {
    if (found[ch] > 0 && enabled[static_cast<std::size_t>(ch)] &&
        found[ch] <= std::numeric_limits<std::int32_t>::max() / 2) {
      CreateEmpty(ChannelPath(target.baseName, ch + 1, 'D'));
      values[ch].Reserve(static_cast<std::int32_t>(found[ch]));
      any = true;
    }
    counts[static_cast<std::size_t>(ch)] = values[ch].limit;
  }
  if (!any) return Fail(kNoValuesText);
  index = 0;
  ForEachHexValue(path_, [&](std::uint16_t v) {
    if (index++ < skip) return;
    // Bit 14 takes the place of the channel bit: the 15-bit value's sign.
    const auto value = static_cast<std::uint16_t>((v & 0x7FFF) | ((v & 0x4000) << 1));
    values[(v & kSecondChannel) ? 1 : 0].Put(value);
  });
  for (int ch = 0; ch < 2; ++ch) {
    if (!WriteValues(target.baseName, ch, values[ch], 0, values[ch].filled)) return Fail(kNoValuesText);
    counts[static_cast<std::size_t>(ch)] = values[ch].filled;
  }
  return 0;
}

int CDecodedDownloadReaders::SplitSevenChannelRecords(const DownloadSeriesTarget& target, ValueCounts counts,
                                                      EnabledFlags enabled, int cyclic) {
  const std::vector<int> channels = EnabledChannels(enabled, 7);
  if (channels.empty()) return Fail(kNoValuesText);
  const auto n = static_cast<std::int64_t>(channels.size());
  std::int64_t skip = blockFirst_ ? kSevenChannelBlockValues : 0;
  std::int64_t total = 0;
  ForEachHexValue(path_, [&](std::uint16_t) { ++total; });
  const std::int64_t after = std::max<std::int64_t>(total - skip, 0);
  // The oldest cycle of channels may be incomplete in cyclic memory.
  if (cyclic) skip += after % n;
  const std::int64_t perChannel = after / n;
  if (perChannel < 1) return Fail(kNoValuesText);
  CreateChannelFiles(target.baseName, channels);
  ChannelDealer dealer(channels, static_cast<std::int32_t>(perChannel), false);
  std::int64_t index = 0;
  ForEachHexValue(path_, [&](std::uint16_t v) {
    if (index++ >= skip) dealer.Deal(v);
  });
  return WriteDealt(target.baseName, dealer, counts, 0) ? 0 : Fail(kNoValuesText);
}

int CDecodedDownloadReaders::SplitInterleavedRecords(const DownloadSeriesTarget& target, ValueCounts counts,
                                                     EnabledFlags enabled, int cyclic, std::int64_t expected) {
  const std::vector<int> channels = EnabledChannels(enabled, kSettingsChannels);
  if (channels.empty()) return Fail(kNoValuesText);
  const auto n = static_cast<std::int64_t>(channels.size());
  const std::int64_t leadIn = BlockRecordLeadIn(type_, blockFirst_);
  std::int64_t payload = 0;
  ForEachBlockPayload(path_, [&](std::span<const std::uint8_t> p) { payload += static_cast<std::int64_t>(p.size()); });
  if (expected > 0 && payload - leadIn != expected) {
    ShowLengthMismatch();
    return -2;
  }
  const std::int64_t words = std::max<std::int64_t>(payload - leadIn, 0) / 2;
  std::int64_t skip = leadIn / 2;
  if (cyclic) skip += words % n;
  if (target.baseName.empty()) return 0;
  const std::int64_t perChannel = words / n;
  if (perChannel < 1) return Fail(kNoValuesText);
  CreateChannelFiles(target.baseName, channels);
  ChannelDealer dealer(channels, static_cast<std::int32_t>(perChannel), false);
  // The data records' payloads are one byte stream of little-endian values.
  std::int64_t index = 0;
  int low = -1;
  ForEachBlockPayload(path_, [&](std::span<const std::uint8_t> p) {
    for (std::uint8_t b : p) {
      if (low < 0) {
        low = b;
        continue;
      }
      if (index++ >= skip) dealer.Deal(static_cast<std::uint16_t>(low | (b << 8)));
      low = -1;
    }
  });
  return WriteDealt(target.baseName, dealer, counts, 0) ? 0 : Fail(kNoValuesText);
}

int CDecodedDownloadReaders::SplitRecordBuffer(const DownloadSeriesTarget& target, ValueCounts counts,
                                               EnabledFlags enabled, BlockSpan image, int headerBytes,
                                               std::int32_t interval, std::int64_t expected) {
  const std::vector<int> channels = EnabledChannels(enabled, kSettingsChannels);
  if (channels.empty()) return Fail(kNoValuesText);
  const auto payload = static_cast<std::int64_t>(decoded_file::CountDataBytes(path_));
  const std::int64_t length = expected >= 1 ? expected : payload;
  // A length the data blocks do not hold sizes no buffer.
  std::vector<std::uint8_t> data;
  if (length > payload) {
    ShowLengthMismatch();
    return -2;
  }
  data.resize(static_cast<std::size_t>(length));
  if (!decoded_file::ReadDataBytes(path_, data.data(), data.size())) {
    ShowLengthMismatch();
    return -2;
  }

  const BlockBytes b(image);
  std::int64_t drop = 0;
  if ((b.U16(kWrapWord) & 0x7FFF) != 0) {
    // The memory has wrapped: the oldest record follows the write position.
    const std::int64_t oldest = static_cast<std::int64_t>(b.U32(kMemoryWrite)) - b.U32(kMemoryStart);
    if (oldest >= 0 && oldest <= length)
      std::rotate(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(oldest), data.end());
    drop = interval > 0 && interval < kWrapSeconds ? kWrapSeconds / interval : 1;
  }
  int slots = 0;
  for (std::size_t row : kSlotFlags)
    for (int k = 0; k < kSlotsPerRow; ++k) slots += b.U8(row + 2 * static_cast<std::size_t>(k)) != 0 ? 1 : 0;
  // The session's record size for the type: its header and a word a slot.
  const std::int64_t recordSize = std::max(headerBytes, 0) + 2 * slots;
  const std::int64_t records = recordSize > 0 ? length / recordSize : 0;
  if (target.baseName.empty()) return 0;
  if (records < 1) return Fail(kNoValuesText);
  CreateChannelFiles(target.baseName, channels);
  ChannelDealer dealer(channels, static_cast<std::int32_t>(records), true);
  const int dealt = std::min(static_cast<int>(channels.size()), slots);
  for (std::int64_t r = 0; r < records; ++r) {
    const std::uint8_t* words = data.data() + r * recordSize + std::max(headerBytes, 0);
    for (int w = 0; w < dealt; ++w) dealer.Deal(bytes::U16(words + 2 * w));
  }
  return WriteDealt(target.baseName, dealer, counts, drop) ? 0 : Fail(kNoValuesText);
}

int CDecodedDownloadReaders::SplitWordFile(const DownloadSeriesTarget& target, ValueCounts counts,
                                           EnabledFlags enabled, BlockSpan block,
                                           std::span<const int, kSettingsChannels> logFlags) {
  const std::vector<int> channels = EnabledChannels(enabled, kSettingsChannels);
  if (channels.empty()) return Fail(kNoValuesText);
  const auto n = static_cast<std::int64_t>(channels.size());
  std::vector<std::uint8_t> file;
  if (!files::ReadWholeFile(path_, file, kMaxWordFileBytes)) file.clear();
  const std::int64_t perChannel = static_cast<std::int64_t>(file.size() / 2) / n;
  if (perChannel < 1) return Fail(kNoValuesText);
  CreateChannelFiles(target.baseName, channels);
  ChannelDealer dealer(channels, static_cast<std::int32_t>(perChannel), true);
  for (std::int64_t w = 0; w < perChannel * n; ++w) dealer.Deal(bytes::U16(file.data() + 2 * w));

  // Memory after the write position was erased: where a channel ends short
  // of the logger's end, its trailing erased words are no values.
  const BlockBytes b(block);
  for (std::size_t i = 0; i < channels.size(); ++i) {
    const int c = channels[i];
    if (logFlags[static_cast<std::size_t>(c)] != kLogFlagSet) continue;
    const std::int64_t end = b.U32(kWordFileEnd);
    const std::int64_t channelEnd = b.U32(kWordFileChannelEnd + 4 * static_cast<std::size_t>(c));
    if (end <= channelEnd) continue;
    ChannelValues& v = dealer.values()[i];
    const std::int64_t first = perChannel - (end - channelEnd) / (2 * n) - 1;
    if (first < 0 || first > perChannel - 1) continue;
    for (auto k = static_cast<std::int32_t>(first); k < v.filled; ++k)
      if (v.At(k) == kErased) v.Set(k, 0);
  }
  return WriteDealt(target.baseName, dealer, counts, 0) ? 0 : Fail(kNoValuesText);
}

int CDecodedDownloadReaders::DecodeCompressedChannel(const DownloadSeriesTarget& target, ValueCounts counts) {
  std::int64_t skip = kRecordLeadIn;
  if (blockFirst_) skip += type_ == 71 ? kCompressedBlock71 : ((type_ == 11 || type_ == 66) ? kCompressedBlock : 0);
  std::string first;
  if (SeriesPartPath(target.folder, target.letter, target.seriesNumber, 1, 1, 'D', first)) CreateEmpty(first);

  CSeriesDecoderSink sink(target);
  sink.Reset();
  std::int64_t position = 0;
  const bool opened = ForEachBlockPayload(path_, [&](std::span<const std::uint8_t> p) {
    for (std::uint8_t b : p)
      if (position++ >= skip) sink.PutByte(b);
  });
  sink.Flush();
  const std::int64_t total = !opened ? -1 : (sink.failed() ? -2 : sink.total());
  if (total == -2) return Fail(kNotDecodedText);
  if (total <= 0) return Fail(kNoValuesText);
  counts[0] = static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
  return 0;
}

int CDecodedDownloadReaders::TakeConverterResult(std::int32_t result, ValueCounts counts, int channel,
                                                 const std::int32_t* list, int listCount) {
  if (result == -2) return Fail(kNotDecodedText);
  if (result <= 0) return Fail(kNoValuesText);
  if (!list) {
    counts[static_cast<std::size_t>(channel - 1)] = result;
    return 0;
  }
  for (int i = 0; i < listCount && channel - 1 + i < kSettingsChannels; ++i)
    counts[static_cast<std::size_t>(channel - 1 + i)] = list[i];
  return 0;
}

int CDecodedDownloadReaders::DecodeBlockChannel(const DownloadSeriesTarget& target, ValueCounts counts,
                                                int channel) {
  if (channel < 1 || channel > kSettingsChannels) return Fail(kNoValuesText);
  std::vector<std::int32_t> list;
  int listCount = 0;
  const std::int32_t result =
      ConvertCompressedFile(path_, target.folder, target.letter, target.seriesNumber, channel - 1,
                            BlockRecordLeadIn(type_, blockFirst_), kRawCharacterMode, 1, list, listCount, 0);
  return TakeConverterResult(result, counts, channel, list.empty() ? nullptr : list.data(), listCount);
}

int CDecodedDownloadReaders::DecodeHeaderedChannel(const DownloadSeriesTarget& target, ValueCounts counts,
                                                   int channel, int signOption) {
  if (channel < 1 || channel > kSettingsChannels) return Fail(kNoValuesText);
  const std::int64_t skip = blockFirst_ ? (type_ == 53 ? kHeaderedBlock53 : kHeaderedBlock) : 0;
  constexpr int kBitCodeMode = 7;
  std::vector<std::int32_t> list;
  int listCount = 0;
  const std::int32_t result =
      ConvertCompressedFile(path_, target.folder, target.letter, target.seriesNumber, channel - 1, skip,
                            type_ == 53 ? kRawCharacterMode : kBitCodeMode, 0, list, listCount, signOption);
  // A list of the headered families' channels is not taken.
  return TakeConverterResult(result, counts, channel, nullptr, 0);
}
