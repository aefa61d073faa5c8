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
  // the decoder, gives 0 and drops the rest of its byte.
  int PutByte(std::uint8_t byte);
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
