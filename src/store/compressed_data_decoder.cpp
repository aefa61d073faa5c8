#include "store/compressed_data_decoder.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/files_bounded.h"
#include "platform/text.h"

namespace cc = compressed_code;

void CCompressedDataDecoder::Reset() {
  value_ = 0;
  shift_ = 0;
  escapeState_ = 0;
  lastChar_ = 0;
  repeatCount_ = 0;
  runEnded_ = 0;
  runLength_ = 0;
  bitState_ = cc::kStartState;
}

int CCompressedDataDecoder::PutChar(std::uint8_t character) { return CharStage(character); }

int CCompressedDataDecoder::PutDeltaChar(std::uint8_t character) { return ValueStage(character); }

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// One number as "%x" reads it (white space, a sign, "0x", hex digits) and
// its low byte. False when no digit follows.
bool ReadHexNumber(const std::string& s, std::size_t& at, std::uint8_t& low) {
  while (at < s.size() && IsSpace(s[at])) ++at;
  const bool negative = at < s.size() && s[at] == '-';
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
  const char* end = s.data() + s.size();
  const char* digits = s.data() + at;
  if (end - digits > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X') && IsHexDigit(digits[2]))
    digits += 2;
  std::uint32_t value = 0;
  const auto [stop, error] = std::from_chars(digits, end, value, 16);
  if (stop == digits) return false;
  // Only the low byte matters, and the last two digits give it.
  if (error == std::errc::result_out_of_range) std::from_chars(stop - 2, stop, value, 16);
  at = static_cast<std::size_t>(stop - s.data());
  low = static_cast<std::uint8_t>(negative ? 0u - value : value);
  return true;
}

}  // namespace

int CCompressedDataDecoder::DecodeTextFile(const char* path) {
  if (!path) {
    std::fputs("No input file specified!\n", stderr);
    return 0;
  }
  // A logger's whole data memory (at most 16 MiB) as numbers of up to two
  // digits with a separator, and room for line ends.
  constexpr std::size_t kMaxText = std::size_t{64} << 20;
  std::string content;
  if (!platform::files::ReadWholeFile(path, content, kMaxText)) return 0;
  Reset();
  std::size_t at = 0;
  std::uint8_t low = 0;
  while (ReadHexNumber(content, at, low)) PutByte(low);
  return 1;
}

void CCompressedDataDecoder::OnValue(std::uint16_t value) {
  std::fputs(text::Format("%d\n", static_cast<int>(static_cast<std::int16_t>(value))).c_str(), stdout);
}
