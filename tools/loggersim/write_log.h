#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loggersim/logger_wire.h"

namespace loggersim {

// Every write a simulated logger took, in the order it took them: the
// command, its selector, the address and the bytes as they arrived with any
// stuffing undone. Each wire side (command words with their Intel HEX lines,
// command frames with their blocks, SYN frames, escape-framed writes) adds
// its writes here, so that one saved list tells what the logger was sent.
class WriteLog {
 public:
  struct Write {
    char command = 0;
    std::uint8_t selector = 0;
    std::uint32_t address = 0;
    wire::Bytes bytes;
  };

  // A write of its own.
  void Add(char command, std::uint8_t selector, std::uint32_t address, wire::Bytes bytes);
  // A piece of a write that comes in several (the Intel HEX lines of one
  // upload): joined to the write before it when that one is also a piece
  // of the same command that ends where this one starts, else a write of
  // its own.
  void AddPiece(char command, std::uint8_t selector, std::uint32_t address, wire::Bytes bytes);
  // The next piece starts a write of its own.
  void EndPieces() { joinable_ = false; }

  const std::vector<Write>& writes() const { return writes_; }
  // One line per write: "W 02 00000000 0A0B...", the command, the selector
  // and the address in hex, then the bytes in hex.
  std::string Text() const;

 private:
  std::vector<Write> writes_;
  bool joinable_ = false;
};

}  // namespace loggersim
