#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "loggersim/logger_wire.h"

namespace loggersim {

// The logger's byte-addressed settings memory, read a 256-byte page at a
// time ('M') and written a byte at a time ({0x83, 'E', ...} items). A byte
// nobody gave or wrote reads as the page pattern: byte i of page p is
// 7 i + 0x70 + p.
class PageMemory {
 public:
  static constexpr std::size_t kPageSize = 256;

  std::uint8_t At(std::uint32_t address) const;
  void Put(std::uint32_t address, std::uint8_t value) { bytes_[address] = value; }
  wire::Bytes Page(int page) const;
  // Pages 0 and 1, and on to the last page a byte was given or written in.
  wire::Bytes Image() const;

 private:
  std::map<std::uint32_t, std::uint8_t> bytes_;
};

// A signed 16-bit word of memory that changes as the logger measures: each
// read that covers it finds the next of its values (the last one stays).
class LiveWord {
 public:
  LiveWord() = default;
  LiveWord(std::uint32_t address, std::vector<std::int16_t> values)
      : address_(address), values_(std::move(values)) {}
  // Puts the next value into whichever stretch holds the word, before a
  // read of count bytes from address.
  void BeforeRead(std::uint32_t address, std::size_t count,
                  std::vector<std::pair<std::uint32_t, wire::Bytes>>& areas);

 private:
  std::uint32_t address_ = 0;
  std::vector<std::int16_t> values_;
  std::size_t next_ = 0;
};

// The bytes of Image() as a string, for a file.
std::string PagesText(const PageMemory& pages);

}  // namespace loggersim
