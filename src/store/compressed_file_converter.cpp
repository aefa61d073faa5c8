#include "store/compressed_file_converter.h"

#include <algorithm>
#include <optional>
#include <span>

#include "common/decoded_file.h"
#include "common/record_file.h"
#include "common/retry_stdio_file.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "store/compressed_code.h"

namespace cc = compressed_code;
namespace files = platform::files;

namespace {

constexpr std::uint8_t kValueRecordId = 4;
constexpr std::uint8_t kMergedRecordId = 5;
constexpr std::uint8_t kSwitchBlockType = 5;
// The channel-switch word: the channel from 1 at its first byte, the halves
// bits in its third.
constexpr std::size_t kSwitchChannel = decoded_file::kBlockPayload;
constexpr std::size_t kSwitchHalves = decoded_file::kBlockPayload + 2;
constexpr std::uint8_t kHalvesBit = 0x02;
constexpr std::uint8_t kUpperBit = 0x01;
// Parts whose values are collected before they are written together.
constexpr std::int32_t kBufferedParts = 32;
constexpr std::int32_t kBufferedValues = kBufferedParts * kConvertedPartValues;
static_assert(kConvertedPartValues * 2 == CRecordFile::MaxSeriesRecordBytes);
// What a channel's series can hold: its parts of one 16-bit record each.
constexpr std::int64_t kMostSeriesBytes = 999LL * CRecordFile::MaxSeriesRecordBytes;

// One conversion: the input, the naming of the output and the decoding
// state of the channel being converted.
class Conversion {
 public:
  Conversion(const std::string& folder, char prefix, int seriesNumber, int channelIndex, bool framed, bool sign)
      : folder_(folder),
        prefix_(prefix),
        seriesNumber_(seriesNumber),
        channelIndex_(channelIndex),
        framed_(framed),
        sign_(sign),
        values_(static_cast<std::size_t>(kBufferedValues) * 2) {}

  bool Open(const std::string& path) {
    if (!input_.Open(path, files::File::kRead)) return false;
    if (framed_)
      blocks_.emplace(input_.file());
    else
      lines_.emplace(input_.file());
    return true;
  }

  // Converts every channel of the input; false when a part was not written.
  bool Run(std::int64_t skipCount, bool rawCharacters) {
    rawCharacters_ = rawCharacters;
    for (bool first = true;; first = false) {
      StartChannel();
      std::uint8_t b = 0;
      std::int64_t skip = first ? skipCount : 0;
      while (skip > 0 && ReadByte(b)) --skip;
      if (rawCharacters) {
        while (ReadByte(b)) RunLength(s_, b);
        // The count holds a slot for the value that the bit code's end would
        // have cost; every value is written.
        ++s_.stored_;
        if (s_.buffered_ > 0) WriteParts(s_.buffered_);
      } else {
        DecodeBits();
        // The whole parts, and of the rest all values but the last.
        const std::int32_t whole = s_.buffered_ / kConvertedPartValues * kConvertedPartValues;
        const std::int32_t count = whole + std::max(s_.buffered_ - whole - 1, 0);
        if (count > 0) WriteParts(count);
      }
      if (failed_) return false;
      if (!nextChannel_) return true;
      channelIndex_ = switchChannel_ - 1;
      kind_ = (switchHalves_ & kHalvesBit) ? ((switchHalves_ & kUpperBit) ? 'U' : 'L') : 'D';
      highestSwitched_ = std::max(highestSwitched_, channelIndex_);
    }
  }

  int highestSwitched() const { return highestSwitched_; }
  // The values of the last channel, less one.
  std::int32_t lastChannelCount() const { return s_.stored_ - 1; }

 private:
  // The decoding state of a channel. The character loops work on a copy
  // held in registers: the values' byte stores could otherwise alias it.
  struct Decoding {
    // Values buffered and stored.
    std::int32_t buffered_ = 0;
    std::int32_t stored_ = 0;
    // Run-length state: the run counter, the character before and the one
    // before that.
    int run_ = 0;
    std::uint8_t previous_ = 2;
    std::uint8_t beforePrevious_ = 3;
    // Value state: characters since the last escape (3 is as many as
    // matter), the pending shift, the last two characters as kept, the
    // running value.
    int sinceEscape_ = 0;
    std::uint8_t shift_ = 0;
    std::uint8_t p1_ = 0;
    std::uint8_t p2_ = 0;
    std::uint32_t value_ = 0;
  };

  void StartChannel() {
    part_ = 0;
    s_ = Decoding{};
    atEnd_ = false;
    nextChannel_ = false;
    current_ = {};
    position_ = 0;
  }

  // The next input byte; false once the stream has ended.
  [[gnu::always_inline]] bool ReadByte(std::uint8_t& b) {
    if (atEnd_) return false;
    if (position_ >= current_.size() && !NextRecord()) {
      atEnd_ = true;
      return false;
    }
    b = current_[position_++];
    return true;
  }

  bool NextRecord() {
    position_ = 0;
    current_ = {};
    if (!framed_) {
      if (!lines_->Next() || lines_->type() != 0 || !lines_->CountFits()) return false;
      current_ = std::span<const std::uint8_t>(lines_->data(), lines_->count());
      return true;
    }
    if (!blocks_->Next()) return false;
    const std::uint8_t type = blocks_->type();
    if (type == kSwitchBlockType) {
      switchChannel_ = blocks_->record()[kSwitchChannel];
      switchHalves_ = blocks_->record()[kSwitchHalves];
      // Channel 0 names no channel: the conversion ends there.
      nextChannel_ = switchChannel_ != 0;
      return false;
    }
    return decoded_file::IsDataBlockType(type) && blocks_->Payload(current_);
  }

  // The bit code, a record's bytes at a time: the characters of the bytes
  // at hand are collected first (up to two a byte, without a branch on how
  // many), then passed on. A character whose code ends with the last bit of
  // a byte counts only once the next byte has been read: at the end of the
  // input it is lost with the stream.
  void DecodeBits() {
    const cc::ByteStep* steps = cc::ByteSteps().data();
    const std::uint8_t* next = cc::ByteNextStates().data();
    std::uint8_t state = cc::kStartState;
    bool pending = false;
    std::uint8_t pendingChar = 0;
    while (!atEnd_) {
      if (position_ >= current_.size() && !NextRecord()) {
        atEnd_ = true;
        return;
      }
      if (pending) {
        RunLength(s_, pendingChar);
        pending = false;
      }
      const std::uint8_t* in = current_.data() + position_;
      const std::size_t n = current_.size() - position_;
      if (chars_.size() < 2 * n + 2) chars_.resize(2 * n + 2);
      std::uint8_t* chars = chars_.data();
      std::size_t count = 0;
      cc::ByteStep step = 0;
      std::size_t i = 0;
      for (; i < n; ++i) {
        const std::size_t at = static_cast<std::size_t>(state) * 256 + in[i];
        step = steps[at];
        state = next[at];
        if (step & cc::kByteStop) break;
        chars[count] = cc::StepChar(step);
        chars[count + 1] = static_cast<std::uint8_t>(step >> cc::kSecondCharShift);
        count += (step >> cc::kCountShift) & 3;
      }
      if (i < n) {
        // A stop code: the characters before it in its byte count.
        const auto before = (step >> cc::kCountShift) & 3;
        if (before >= 1) chars[count++] = cc::StepChar(step);
        PassOn(chars, count);
        position_ += i + 1;
        // The next byte is read as soon as the stop code's last bit is used;
        // it may be the switch to the next channel.
        std::uint8_t b = 0;
        if (step & cc::kEndsWithByte) ReadByte(b);
        atEnd_ = true;
        return;
      }
      position_ = current_.size();
      if (count > 0 && (step & cc::kEndsWithByte)) {
        pending = true;
        pendingChar = chars[--count];
      }
      PassOn(chars, count);
    }
  }

  void PassOn(const std::uint8_t* chars, std::size_t count) {
    Decoding s = s_;
    std::size_t k = 0;
    while (k < count) {
      if (s.run_ <= 2 && s.shift_ == 0 && s.sinceEscape_ >= 2 && s.p1_ != cc::kEscape && s.p2_ != cc::kEscape) {
        k = PassOnChanges(s, chars, k, count);
        if (k == count) break;
      }
      RunLength(s, chars[k++]);
    }
    s_ = s;
  }

  // Most of a stream: changes of the value with no run counted and no shift
  // or escape near, taken as RunLength and Value would take them, with none
  // of their other cases. Stops before a shift or an escape and after the
  // third of a run, whose count comes next.
  [[gnu::always_inline]] std::size_t PassOnChanges(Decoding& s, const std::uint8_t* chars, std::size_t k,
                                                   std::size_t count) {
    while (k < count) {
      const std::uint8_t c = chars[k];
      if (c == cc::kShift || c == cc::kEscape) break;
      ++k;
      s.run_ = c == s.previous_ ? s.run_ + 1 : 1;
      s.beforePrevious_ = s.previous_;
      s.previous_ = c;
      s.sinceEscape_ = 3;
      s.p2_ = s.p1_;
      s.p1_ = c;
      s.value_ += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(c)));
      if (s.value_ & 0x80000000u) s.value_ |= 0x8000;
      Store(s, s.value_);
      if (s.run_ == 3) break;
    }
    return k;
  }

  // Three equal characters are followed by a count of further repeats. In
  // the bit code a count byte above 7F (hexadecimal) takes a second byte:
  // second << 7 | first & 7F; raw characters count 0-255 in one byte. After
  // a run the next character starts a new one.
  [[gnu::always_inline]] void RunLength(Decoding& s, std::uint8_t c) {
    if (s.run_ > 5) {
      s.run_ = 0;
      s.previous_ = static_cast<std::uint8_t>(c + 1);
    }
    if (s.run_ == 4) {
      Repeat(s, s.beforePrevious_, (c << 7) + (s.previous_ & 0x7F));
      s.run_ = 10;
    } else if (s.run_ == 3) {
      if (c > 0x7F && !rawCharacters_) {
        s.run_ = 4;
      } else {
        Repeat(s, s.beforePrevious_, c);
        s.run_ = 10;
      }
    } else {
      s.run_ = c == s.previous_ ? s.run_ + 1 : 1;
      Value(s, c);
    }
    s.beforePrevious_ = s.previous_;
    s.previous_ = c;
  }

  [[gnu::always_inline]] void Repeat(Decoding& s, std::uint8_t c, int times) {
    for (int i = 0; i < times; ++i) Value(s, c);
  }

  // The first two characters of a stream carry no value: a stream starts
  // with an escape. An escape is an escape wherever it stands.
  [[gnu::always_inline]] void Value(Decoding& s, std::uint8_t c) {
    if (c == cc::kShift) {
      s.shift_ = 1;
      return;
    }
    s.sinceEscape_ = c == cc::kEscape ? 1 : std::min(s.sinceEscape_ + 1, 3);
    std::uint8_t x = c;
    std::uint8_t keep = c;
    if (s.shift_) {
      x = static_cast<std::uint8_t>(c - 16);
      s.shift_ = 0;
      if (s.p1_ == cc::kEscape) keep = x;
    }
    if (s.sinceEscape_ > 2) {
      if (s.p2_ == cc::kEscape) {
        s.value_ = static_cast<std::uint32_t>(x) * 256 + s.p1_;
        Store(s, s.value_);
        keep = 0;
        s.p1_ = 0;
      } else {
        s.value_ += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(x)));
        if (s.value_ & 0x80000000u) s.value_ |= 0x8000;
        Store(s, s.value_);
      }
    }
    s.p2_ = s.p1_;
    s.p1_ = keep;
  }

  [[gnu::always_inline]] void Store(Decoding& s, std::uint32_t value) {
    auto v = static_cast<std::uint16_t>(value);
    if (sign_ && (v & 0x4000)) v = static_cast<std::uint16_t>(32768 - (v & 0x7FFF));
    bytes::PutU16(values_.data() + 2 * static_cast<std::size_t>(s.buffered_), v);
    ++s.stored_;
    if (++s.buffered_ == kBufferedValues) [[unlikely]] {
      WriteBuffer();
      s.buffered_ = 0;
    }
  }

  // Out of the character loop, so that its state stays in registers.
  [[gnu::noinline]] void WriteBuffer() {
    WriteParts(kBufferedValues);
    part_ += kBufferedParts;
  }

  // The buffer's values from the current part on, a part every
  // kConvertedPartValues.
  void WriteParts(std::int32_t count) {
    std::string path;
    if (failed_ || !SeriesPartPath(folder_, prefix_, seriesNumber_, part_ + 1, channelIndex_ + 1, kind_, path) ||
        !CRecordFile().WriteSeriesParts(path, kValueRecordId, values_.data(), 2, count, 0)) {
      failed_ = true;
    }
  }

  // Output naming.
  std::string folder_;
  char prefix_;
  int seriesNumber_;
  int part_ = 0;
  int channelIndex_;
  char kind_ = 'D';
  int highestSwitched_ = -1;
  bool failed_ = false;

  // Input.
  bool framed_;
  bool sign_;
  CRetryStdioFile input_;
  std::optional<decoded_file::BlockRecordReader> blocks_;
  std::optional<decoded_file::HexRecordReader> lines_;
  std::span<const std::uint8_t> current_;
  std::size_t position_ = 0;
  bool atEnd_ = false;
  bool nextChannel_ = false;
  std::uint8_t switchChannel_ = 0;
  std::uint8_t switchHalves_ = 0;

  // Characters of the bytes at hand: up to two a byte of a record, and one
  // over for the unconditional second store. Room for a long block's.
  std::vector<std::uint8_t> chars_ = std::vector<std::uint8_t>(2 * 8192 + 2);

  // Values of the current part.
  std::vector<std::uint8_t> values_;
  bool rawCharacters_ = false;

  Decoding s_;
};

void DeleteSeriesParts(const std::string& folder, char prefix, int seriesNumber, int channel, char kind) {
  std::string path;
  for (int part = 1; SeriesPartPath(folder, prefix, seriesNumber, part, channel, kind, path) && files::Exists(path);
       ++part) {
    files::DeleteFile(path);
  }
}

// The merged count of one channel.
std::int32_t MergeChannel(const std::string& folder, int seriesNumber, char prefix, int channel) {
  std::string upper;
  std::string lower;
  std::string whole;
  if (!SeriesPartPath(folder, prefix, seriesNumber, 1, channel, 'U', upper) ||
      !SeriesPartPath(folder, prefix, seriesNumber, 1, channel, 'L', lower) ||
      !SeriesPartPath(folder, prefix, seriesNumber, 1, channel, 'D', whole)) {
    return 0;
  }
  CRecordFile rf;
  std::int64_t upperBytes = 0;
  std::int64_t lowerBytes = 0;
  const bool haveUpper = rf.CountSeriesBytes(upper, kValueRecordId, upperBytes) >= 0;
  const bool haveLower = rf.CountSeriesBytes(lower, kValueRecordId, lowerBytes) >= 0;
  if (!haveUpper || !haveLower) {
    std::int64_t wholeBytes = 0;
    if (rf.CountSeriesBytes(whole, kValueRecordId, wholeBytes) < 0) return 0;
    return static_cast<std::int32_t>(std::min<std::int64_t>(wholeBytes, kMostSeriesBytes) / 2);
  }
  if (upperBytes != lowerBytes || upperBytes == 0 || upperBytes > kMostSeriesBytes) return 0;
  const auto count = static_cast<std::int32_t>(upperBytes / 2);
  std::vector<std::uint8_t> u(static_cast<std::size_t>(count) * 2);
  std::vector<std::uint8_t> l(u.size());
  if (!rf.ReadSeriesValues(upper, kValueRecordId, u.data(), 2, count, 0) ||
      !rf.ReadSeriesValues(lower, kValueRecordId, l.data(), 2, count, 0)) {
    return 0;
  }
  std::vector<std::uint8_t> merged(static_cast<std::size_t>(count) * 4);
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    bytes::PutU32(merged.data() + 4 * i, (static_cast<std::uint32_t>(bytes::U16(u.data() + 2 * i)) << 16) |
                                             bytes::U16(l.data() + 2 * i));
  }
  // The halves go only once the whole is on disk.
  if (!rf.WriteSeriesParts(whole, kMergedRecordId, merged.data(), 4, count, 0)) return 0;
  DeleteSeriesParts(folder, prefix, seriesNumber, channel, 'U');
  DeleteSeriesParts(folder, prefix, seriesNumber, channel, 'L');
  return count;
}

}  // namespace

std::int32_t ConvertCompressedFile(const std::string& inputPath, const std::string& folder, char prefix,
                                   int seriesNumber, int firstChannelIndex, std::int64_t skipCount, int mode,
                                   int framed, std::vector<std::int32_t>& counts, int& channelCount,
                                   int signOption) {
  counts.clear();
  channelCount = 0;
  Conversion conversion(folder, prefix, seriesNumber, firstChannelIndex, framed != 0, signOption != 0);
  if (!conversion.Open(inputPath)) return 0;
  if (!conversion.Run(skipCount, mode == kRawCharacterMode)) return -2;
  if (conversion.highestSwitched() < 0) {
    channelCount = 1;
    return conversion.lastChannelCount();
  }
  channelCount = conversion.highestSwitched() + 1;
  counts.assign(static_cast<std::size_t>(channelCount), 0);
  MergeChannelHalves(channelCount, folder, seriesNumber, prefix, counts.data());
  return std::max(0, *std::max_element(counts.begin(), counts.end()));
}

void MergeChannelHalves(int channelCount, const std::string& folder, int seriesNumber, char prefix,
                        std::int32_t* counts) {
  for (int d = 1; d <= channelCount; ++d) counts[d - 1] = MergeChannel(folder, seriesNumber, prefix, d);
}
