/*
 * Reads and writes the fields of a raw parameter block in place through a held pointer. Stamps are
 * converted to and from seconds, and three-byte intervals to and from seconds. Bits, 16-bit words,
 * id texts, names and text fields are handled here too. Id texts are split and joined by the
 * view's formatter. Free helpers turn typed doubles into 16-bit words held within the word's
 * range, and pack a serial number of up to 20 bits across a word and a month byte.
 */
#include "params/model/param_block_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/stamp_conversions.h"
#include "common/time_stamp.h"
#include "platform/bytes.h"
#include "platform/text.h"

namespace {

// With no NUL, find gives npos and substr keeps the whole view.
std::string_view UpToNul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

}  // namespace

CParamBlockView::CParamBlockView(std::uint8_t* block) : formatter_(0, 0), block_(block) {}

std::int32_t CParamBlockView::GetStamp(int offset) const {
  return static_cast<std::int32_t>(StampConversions::StampToSeconds(TimeStamp::FromBytes(block_ + offset)));
}

void CParamBlockView::SetStamp(int offset, std::int32_t seconds) {
  TimeStamp stamp;
  StampConversions::SecondsToStamp(seconds, stamp);
  stamp.ToBytes(block_ + offset);
}

// Bit 7 of the first byte is saved before SetStamp rewrites that byte. It is then merged back over
// the new byte's low seven bits.
void CParamBlockView::SetStampKeepingFlag(int offset, std::int32_t seconds) {
  const std::uint8_t flag = block_[offset] & 0x80;
  SetStamp(offset, seconds);
  block_[offset] = static_cast<std::uint8_t>((block_[offset] & 0x7F) | flag);
}

// For example, bytes {30, 15, 2} give 2 * 3600 + 15 * 60 + 30 = 8130 seconds.
std::int32_t CParamBlockView::GetInterval3(int offset) const {
  const std::uint8_t* p = block_ + offset;
  return p[2] * 3600 + p[1] * 60 + p[0];
}

void CParamBlockView::SetInterval3(int offset, std::int32_t seconds) {
  // The hour is one byte: longer intervals stop at 255:59:59.
  const std::int32_t s = std::clamp<std::int32_t>(seconds, 0, 255 * 3600 + 59 * 60 + 59);
  std::uint8_t* p = block_ + offset;
  // Negative input was clamped to 0. For example, 8130 seconds gives {30, 15, 2}.
  p[0] = static_cast<std::uint8_t>(s % 60);
  p[1] = static_cast<std::uint8_t>((s % 3600) / 60);
  p[2] = static_cast<std::uint8_t>(s / 3600);
}

void CParamBlockView::SetCurrentStamps(int clockOffset, int startOffset, int stopOffset) {
  TimeStamp clock;
  TimeStamp start;
  TimeStamp stop;
  StampConversions::GetCurrentStamp(clock, &start, &stop);
  clock.ToBytes(block_ + clockOffset);
  start.ToBytes(block_ + startOffset);
  stop.ToBytes(block_ + stopOffset);
}

void CParamBlockView::SetClockStamp(int offset) {
  TimeStamp clock;
  StampConversions::GetCurrentStamp(clock, nullptr, nullptr);
  clock.ToBytes(block_ + offset);
}

void CParamBlockView::SetBit(int offset, int bit, bool on) {
  const auto mask = static_cast<std::uint8_t>(1u << bit);
  block_[offset] = on ? static_cast<std::uint8_t>(block_[offset] | mask)
                      : static_cast<std::uint8_t>(block_[offset] & ~mask);
}

std::uint16_t CParamBlockView::Word(int offset) const {
  return bytes::U16(block_ + offset);
}

void CParamBlockView::SetWord(int offset, std::uint16_t value) {
  bytes::PutU16(block_ + offset, value);
}

// Only bits 5 to 7 of the old byte survive. For example, b = 0xE7 with code 3 (not a known code)
// gives 0xE0, while code 8 gives 0xE8.
void CParamBlockView::StoreLogCode(std::uint8_t& b, int code) {
  const bool known = code == 0 || code == 1 || code == 2 || code == 4 || code == 8 || code == 16;
  b = static_cast<std::uint8_t>((b & 0xE0) | (known ? code : 0));
}

// For example, bytes {1, 2, 0, 5} give 1205. The digits are not range-checked.
int CParamBlockView::FirmwareNumber(int offset) const {
  const std::uint8_t* d = block_ + offset;
  return d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3];
}

void CParamBlockView::GetIdText(int offset, std::string& part1, std::string& part2) {
  formatter_.Split(text::FieldText(block_ + offset, kIdTextSize), part1, part2);
}

void CParamBlockView::SetIdText(int offset, const char* part1, const char* part2) {
  char id[kIdTextSize];
  formatter_.Join(id, part1 ? part1 : "", part2 ? part2 : "");
  std::memcpy(block_ + offset, id, sizeof id);
}

void CParamBlockView::SetIdTextOrDefault(int offset, const char* part1, const char* part2) {
  if (part1 && part2) {
    SetIdText(offset, part1, part2);
  } else {
    std::memcpy(block_ + offset, kDefaultIdText, kIdTextSize);
  }
}

void CParamBlockView::SetLastKnownIdText(int offset, const char* part1, const char* part2) {
  std::string parts[2] = {part1 ? part1 : "", part2 ? part2 : ""};
  const int lengths[2] = {formatter_.Part1Length(), formatter_.Part2Length()};
  for (int k = 0; k < 2; ++k) {
    // A short part is replaced whole, not padded. For example, "12" with a part length of 4
    // becomes "0000".
    if (parts[k].size() < static_cast<std::size_t>(lengths[k]))
      parts[k].assign(static_cast<std::size_t>(lengths[k]), '0');
    std::replace(parts[k].begin(), parts[k].end(), ' ', '_');
  }
  SetIdText(offset, parts[0].c_str(), parts[1].c_str());
}

// The buffer must hold kNameSize + 1 bytes so the terminator fits.
const char* CParamBlockView::CopyName(int offset, char* buffer) const {
  std::memcpy(buffer, block_ + offset, kNameSize);
  buffer[kNameSize] = '\0';
  return buffer;
}

void CParamBlockView::SetName16(int offset, std::string_view text) {
  text::CopyTextExact(reinterpret_cast<char*>(block_ + offset), kNameSize, UpToNul(text));
}

std::string CParamBlockView::GetText(int offset, int size) const {
  // Only size - 1 bytes are read, so the field's last byte is never taken as text.
  return std::string(text::FieldText(block_ + offset, static_cast<std::size_t>(size - 1)));
}

void CParamBlockView::SetText(int offset, int size, std::string_view text) {
  text::CopyText(reinterpret_cast<char*>(block_ + offset), static_cast<std::size_t>(size), UpToNul(text));
}

void CParamBlockView::SetBlanks(int offset, int count) {
  std::memset(block_ + offset, ' ', count);
}

namespace block_words {
namespace {

// Comparisons are made in double. NaN gives 0, and values at or past either end give that end. For
// example, for uint16, 70000.0 gives 65535 and -3.2 gives 0.
template <class T>
T Held(double x) {
  if (std::isnan(x)) return 0;
  if (x <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (x >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(x);  // truncates toward zero
}

}  // namespace

std::uint16_t Unsigned(double value, double factor) {
  // For example, value 1.25 with factor 10 gives 12.5 + 0.5 = 13. Because truncation is toward
  // zero, -1.3 with factor 10 gives -12.5, which becomes -12.
  return Held<std::uint16_t>(value * factor + 0.5);
}
std::int16_t Signed(double value, double factor) {
  return Held<std::int16_t>(value * factor + 0.5);
}
std::uint16_t RoundedUnsigned(double value, double factor) {
  // Halves go away from zero, so 12.5 gives 13 and -12.5 gives -13 (the signed form).
  return Held<std::uint16_t>(std::round(value * factor));
}
std::int16_t RoundedSigned(double value, double factor) {
  return Held<std::int16_t>(std::round(value * factor));
}

}  // namespace block_words

std::uint32_t SplitSerialNumber(const std::uint8_t* block, int serialWord, int monthByte) {
  // Bits 4 to 7 of the month byte move up to bits 16 to 19. For example, month byte 0x35 with word
  // 0x1234 gives 0x31234.
  return (static_cast<std::uint32_t>(block[monthByte] & 0xF0) << 12) | bytes::U16(block + serialWord);
}

void PutSplitSerialNumber(std::uint8_t* block, int serialWord, int monthByte, std::int32_t value) {
  bytes::PutU16(block + serialWord, static_cast<std::uint16_t>(value & 0xFFFF));
  // Shifting right by 12 and masking with 0xF0 places bits 16 to 19 in bits 4 to 7. OR keeps the
  // month nibble. For example, 0x31234 writes the word 0x1234 and ORs in 0x30.
  if (value > 0xFFFF) block[monthByte] |= static_cast<std::uint8_t>((value >> 12) & 0xF0);
}
