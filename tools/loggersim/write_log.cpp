/*
 * Collects the writes a simulated logger received and prints them as text. Add stores a write that
 * stands alone, and AddPiece merges contiguous pieces of one command into a single entry. The
 * joinable_ flag, which Add and EndPieces clear, decides whether the next piece may extend the
 * last entry.
 */
#include "loggersim/write_log.h"

#include "platform/text.h"

namespace loggersim {

void WriteLog::Add(char command, std::uint8_t selector, std::uint32_t address, wire::Bytes bytes) {
  writes_.push_back({command, selector, address, std::move(bytes)});
  // Stops a following piece from joining this write.
  joinable_ = false;
}

void WriteLog::AddPiece(char command, std::uint8_t selector, std::uint32_t address, wire::Bytes bytes) {
  if (joinable_ && !writes_.empty()) {
    Write& w = writes_.back();
    // The piece joins only if it continues the same command and selector exactly where the last
    // entry ends. For example, an entry at 0x100 holding 16 bytes takes a piece at 0x110.
    if (w.command == command && w.selector == selector && w.address + w.bytes.size() == address) {
      w.bytes.insert(w.bytes.end(), bytes.begin(), bytes.end());
      return;
    }
  }
  writes_.push_back({command, selector, address, std::move(bytes)});
  joinable_ = true;
}

std::string WriteLog::Text() const {
  // Each byte is written as two uppercase hex digits, with no separator.
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (const Write& w : writes_) {
    text += text::Format("%c %02X %08X ", w.command, w.selector, w.address);
    for (std::uint8_t b : w.bytes) {
      text += digits[b >> 4];
      text += digits[b & 15];
    }
    text += '\n';
  }
  return text;
}

}  // namespace loggersim
