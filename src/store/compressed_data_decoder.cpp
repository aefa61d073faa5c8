#include "store/compressed_data_decoder.h"

#include <cstdio>
#include <string>

#include "platform/files.h"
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

inline int CCompressedDataDecoder::ValueStage(std::uint8_t character) {
  if (character == cc::kShift) {
    shift_ = 1;
    return 0;
  }
  const bool shifted = shift_ != 0;
  if (shifted) character = static_cast<std::uint8_t>(character - 16);
  if (escapeState_ == 1) {
    value_ = character;
    escapeState_ = 2;
    shift_ = 0;
    return 0;
  }
  if (escapeState_ == 2) {
    escapeState_ = 0;
    value_ = static_cast<std::uint16_t>(value_ | (character << 8));
  } else if (character == cc::kEscape && !shifted) {
    escapeState_ = 1;
    return 0;
  } else {
    value_ = static_cast<std::uint16_t>(value_ + static_cast<std::int8_t>(character));
  }
  OnValue(value_);
  shift_ = 0;
  return 2;
}

inline int CCompressedDataDecoder::CharStage(std::uint8_t character) {
  if (repeatCount_ == 2) {
    if (runLength_ & 0x8000) {
      runLength_ = static_cast<std::uint16_t>((runLength_ | character) & 0x7FFF);
    } else if (character >= 0x80) {
      runLength_ = static_cast<std::uint16_t>(character << 8);
      return 0;
    } else {
      runLength_ = character;
    }
    int produced = 0;
    for (std::uint16_t i = 0; i < runLength_; ++i) produced += PutDeltaChar(lastChar_);
    repeatCount_ = 0;
    runEnded_ = 1;
    return produced;
  }
  const int produced = ValueStage(character);
  if (character == lastChar_ && runEnded_ == 0) {
    ++repeatCount_;
  } else {
    repeatCount_ = 0;
    runEnded_ = 0;
  }
  lastChar_ = character;
  return produced;
}

int CCompressedDataDecoder::PutByte(std::uint8_t byte) {
  const cc::ByteStep step = steps_[static_cast<std::size_t>(bitState_) * 256 + byte];
  int produced = 0;
  switch ((step >> cc::kCountShift) & 3) {
    case 2:
      produced += CharStage(cc::StepChar(step));
      produced += CharStage(static_cast<std::uint8_t>(step >> cc::kSecondCharShift));
      break;
    case 1: produced += CharStage(cc::StepChar(step)); break;
    default: break;
  }
  if (step & cc::kByteStop) {
    Reset();
    return 0;
  }
  bitState_ = cc::StepNext(step);
  return produced;
}

int CCompressedDataDecoder::PutChar(std::uint8_t character) { return CharStage(character); }

int CCompressedDataDecoder::PutDeltaChar(std::uint8_t character) { return ValueStage(character); }

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// One number as "%x" reads it: white space, a sign, "0x", hex digits. False
// when no digit follows.
bool ReadHexNumber(const std::string& s, std::size_t& at, std::uint32_t& value) {
  while (at < s.size() && IsSpace(s[at])) ++at;
  bool negative = false;
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) negative = s[at++] == '-';
  if (at + 2 < s.size() && s[at] == '0' && (s[at + 1] == 'x' || s[at + 1] == 'X') && HexDigit(s[at + 2]) >= 0) {
    at += 2;
  }
  value = 0;
  const std::size_t first = at;
  for (int d; at < s.size() && (d = HexDigit(s[at])) >= 0; ++at) value = value * 16 + static_cast<std::uint32_t>(d);
  if (negative) value = 0u - value;
  return at > first;
}

}  // namespace

int CCompressedDataDecoder::DecodeTextFile(const char* path) {
  if (!path) {
    std::fputs("No input file specified!\n", stderr);
    return 0;
  }
  std::string content;
  if (!platform::files::ReadWholeFile(path, content)) return 0;
  Reset();
  std::size_t at = 0;
  std::uint32_t number = 0;
  while (ReadHexNumber(content, at, number)) PutByte(static_cast<std::uint8_t>(number));
  return 1;
}

void CCompressedDataDecoder::OnValue(std::uint16_t value) {
  std::fputs(text::Format("%d\n", static_cast<int>(static_cast<std::int16_t>(value))).c_str(), stdout);
}
