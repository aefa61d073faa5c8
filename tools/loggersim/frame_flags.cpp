/*
 * Records the flag, letter and selector of each 'W' and 'Q' command frame it is shown, and prints
 * them one a line.
 */
#include "loggersim/frame_flags.h"

#include "platform/text.h"

namespace loggersim {

void FrameFlagLog::Note(const wire::Bytes& body) {
  if (body.size() < 2 || (body[1] != 'W' && body[1] != 'Q')) return;
  // A body without a selector byte is recorded with selector 0.
  frames_.push_back({static_cast<char>(body[1]), body.size() > 2 ? body[2] : std::uint8_t{0}, body[0] == 0x02});
}

std::string FrameFlagLog::Text() const {
  std::string text;
  for (const Frame& f : frames_) text += text::Format("%c %02X %d\n", f.letter, f.selector, f.acknowledged ? 1 : 0);
  return text;
}

}  // namespace loggersim
