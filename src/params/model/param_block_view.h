#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/logger_id_formatter.h"

// What every parameter view holds: an id formatter built from the settings'
// id-part lengths and the first byte of its block. A view owns no block bytes,
// so every write lands in the image at once and two views over one block see
// each other's writes.
class CParamBlockView {
 public:
  explicit CParamBlockView(std::uint8_t* block);
  CParamBlockView(const CParamBlockView&) = delete;
  CParamBlockView& operator=(const CParamBlockView&) = delete;
  ~CParamBlockView() = default;

  std::uint8_t* Block() const { return block_; }

 protected:
  CLoggerIdFormatter& Formatter() { return formatter_; }

  // Stamps are 6 bytes {second, minute, hour, day, month, year % 100}.
  std::int32_t GetStamp(int offset) const;
  void SetStamp(int offset, std::int32_t seconds);
  // Writes a stamp and keeps bit 7 of its first byte, which several layouts
  // use as the stop-time flag.
  void SetStampKeepingFlag(int offset, std::int32_t seconds);
  // Three-byte interval {second, minute, hour}.
  std::int32_t GetInterval3(int offset) const;
  void SetInterval3(int offset, std::int32_t seconds);
  // Clock from now, start and stop the same day at 23:45:00.
  void SetCurrentStamps(int clockOffset, int startOffset, int stopOffset);
  // Clock from now alone.
  void SetClockStamp(int offset);

  bool Bit(int offset, int bit) const { return (block_[offset] >> bit) & 1; }
  void SetBit(int offset, int bit, bool on);
  std::uint16_t Word(int offset) const;
  void SetWord(int offset, std::uint16_t value);

  // Bits 0-4 of a logging byte hold one of the codes 0, 1, 2, 4, 8 and 16;
  // any other code is stored as 0 and bits 5-7 are kept.
  static void StoreLogCode(std::uint8_t& b, int code);
  // Four firmware digits {thousands, hundreds, tens, units} as one number.
  int FirmwareNumber(int offset) const;

  // An 8-character id text, cut into and joined from the two id parts.
  void GetIdText(int offset, std::string& part1, std::string& part2);
  void SetIdText(int offset, const char* part1, const char* part2);
  // The id from both parts when both are given, else the default id text.
  void SetIdTextOrDefault(int offset, const char* part1, const char* part2);
  // The id the last-known loader gives a block from the parts of a logger
  // id text: a part shorter than the settings' length is taken as zeros and
  // blanks become '_'.
  void SetLastKnownIdText(int offset, const char* part1, const char* part2);

  // A 16-character name kept without a terminator: copied into buffer (17
  // bytes) and terminated / at most 16 characters written, the rest zeros.
  const char* CopyName(int offset, char* buffer) const;
  void SetName16(int offset, std::string_view text);
  // A text field whose last byte terminates it: read and written within
  // size - 1 characters, the rest of the field zeros.
  std::string GetText(int offset, int size) const;
  void SetText(int offset, int size, std::string_view text);
  void SetBlanks(int offset, int count);

 private:
  CLoggerIdFormatter formatter_;
  std::uint8_t* block_;
};

// A production serial number of up to 20 bits: the 16-bit word at
// serialWord, bits 16-19 in the high nibble of the byte at monthByte (whose
// low nibble is the month of manufacture).
std::uint32_t SplitSerialNumber(const std::uint8_t* block, int serialWord, int monthByte);
// The low 16 bits go into the word; a value above 0xFFFF also puts its bits
// 16-19 into the month byte's high nibble.
void PutSplitSerialNumber(std::uint8_t* block, int serialWord, int monthByte, std::int32_t value);

// The id text of a block that was given defaults without id parts.
inline constexpr char kDefaultIdText[] = "_0000000";
inline constexpr int kIdTextSize = 8;
inline constexpr int kNameSize = 16;

// Numbers written into 16-bit words of a block from a value the user typed.
// Every double gives a word: NaN gives 0 and values beyond the word's range
// stop at its ends.
namespace block_words {
// value x factor + 0.5, truncated toward zero.
std::uint16_t Unsigned(double value, double factor);
std::int16_t Signed(double value, double factor);
// value x factor rounded to the nearest integer, halves away from zero.
std::uint16_t RoundedUnsigned(double value, double factor);
std::int16_t RoundedSigned(double value, double factor);
}  // namespace block_words
