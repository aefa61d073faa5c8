#pragma once

#include <cstdint>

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
  // Three-byte interval {second, minute, hour}.
  std::int32_t GetInterval3(int offset) const;
  void SetInterval3(int offset, std::int32_t seconds);
  // Clock from now, start and stop the same day at 23:45:00.
  void SetCurrentStamps(int clockOffset, int startOffset, int stopOffset);

 private:
  CLoggerIdFormatter formatter_;
  std::uint8_t* block_;
};
