#pragma once

#include <cstddef>

// Line-break helpers for texts that go into fixed fields. No state: a base of
// CLoggerUtility, and callable on its own.
class TextConversions {
 public:
  // Copies src (at most srcSize - 1 characters, up to its first NUL) into dst
  // with every lone CR followed by an LF; dst is terminated, and a final CR LF
  // is dropped. The source is never written.
  static void NormaliseLineBreaks(const char* src, std::size_t srcSize, char* dst, std::size_t dstSize);
  // Copies text without its LF characters, at most n characters, then zeros up
  // to and including dst[n] (dst holds n + 1 bytes).
  static void RemoveLineFeeds(const char* text, char* dst, std::size_t n);
};
