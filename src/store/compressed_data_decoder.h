#pragma once

#include <cstdint>

#include "store/compressed_code.h"

// Decodes compressed logger data fed byte by byte: the bit code gives
// characters, three equal characters are followed by a count of further
// repeats, and each character is a signed change of the value or part of an
// escaped absolute value. Every value goes to OnValue.
class CCompressedDataDecoder {
 public:
  CCompressedDataDecoder()
      : steps_(compressed_code::ByteSteps().data()), next_(compressed_code::ByteNextStates().data()) {
    Reset();
  }
  virtual ~CCompressedDataDecoder() = default;
  CCompressedDataDecoder(const CCompressedDataDecoder&) = default;
  CCompressedDataDecoder& operator=(const CCompressedDataDecoder&) = default;

  // Starts a stream: every member 0, no bit of a code read.
  void Reset();
  // The bit stage; the result is 2 per value handed on. A stop code resets
  // the decoder, gives 0 and drops the rest of its byte. Inline, so that a
  // caller feeding a final sink gets its OnValue inlined too.
  inline int PutByte(std::uint8_t byte);
  // The run-length stage; the same result.
  int PutChar(std::uint8_t character);
  // The value stage; 2 when a value was handed on, else 0.
  int PutDeltaChar(std::uint8_t character);

  // Reads whitespace-separated hexadecimal numbers from a text file and feeds
  // the low byte of each to PutByte; stops at the end or at the first text
  // that is no such number. 0 without a path or when it cannot be opened,
  // else 1.
  virtual int DecodeTextFile(const char* path);
  // The sink: prints the value as a signed 16-bit number on a line.
  virtual void OnValue(std::uint16_t value);

 private:
  // The stages as PutByte runs them, inlined into its loop.
  [[gnu::always_inline]] inline int CharStage(std::uint8_t character);
  [[gnu::always_inline]] inline int ValueStage(std::uint8_t character);

  const compressed_code::ByteStep* steps_;
  const std::uint8_t* next_;
  std::uint16_t value_ = 0;
  std::uint8_t shift_ = 0;
  std::int32_t escapeState_ = 0;  // 1: low byte expected, 2: high byte expected
  std::uint8_t lastChar_ = 0;
  std::uint8_t repeatCount_ = 0;
  std::uint8_t runEnded_ = 0;
  std::uint16_t runLength_ = 0;  // bit 15: the first byte of a two-byte count has come
  // The partial code (the code bits and the bit mask of the rule), numbered.
  std::uint8_t bitState_ = 0;
};

inline int CCompressedDataDecoder::ValueStage(std::uint8_t character) {
  if (character == compressed_code::kShift) {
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
  } else if (character == compressed_code::kEscape && !shifted) {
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
    for (std::uint16_t i = 0; i < runLength_; ++i) produced += ValueStage(lastChar_);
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

inline int CCompressedDataDecoder::PutByte(std::uint8_t byte) {
  const std::size_t at = static_cast<std::size_t>(bitState_) * 256 + byte;
  // The next state is stored before the characters are passed on, so that
  // the next byte's look-up need not wait for them.
  bitState_ = next_[at];
  const compressed_code::ByteStep step = steps_[at];
  int produced = 0;
  switch ((step >> compressed_code::kCountShift) & 3) {
    case 2:
      produced += CharStage(compressed_code::StepChar(step));
      produced += CharStage(static_cast<std::uint8_t>(step >> compressed_code::kSecondCharShift));
      break;
    case 1: produced += CharStage(compressed_code::StepChar(step)); break;
    default: break;
  }
  if (step & compressed_code::kByteStop) {
    Reset();
    return 0;
  }
  return produced;
}
