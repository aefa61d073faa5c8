/*
 * Copies text into fixed-size buffers: one function turns each lone CR into CR LF, the other drops
 * every LF.
 */
#include "common/text_conversions.h"

void TextConversions::NormaliseLineBreaks(const char* src, std::size_t srcSize, char* dst,
                                          std::size_t dstSize) {
  if (!dst || dstSize == 0) return;
  std::size_t w = 0;
  if (src && srcSize > 0) {
    const std::size_t end = srcSize - 1;  // the last source byte counts as its terminator
    // The test w + 2 < dstSize leaves room for a byte, a possible added LF and the terminator;
    // with srcSize 4 and dstSize 6, "a\rb" becomes "a\r\nb".
    for (std::size_t r = 0; r < end && src[r] != '\0' && w + 2 < dstSize; ++r) {
      dst[w++] = src[r];
      const bool lf = r + 1 < end && src[r + 1] == '\n';
      if (src[r] == '\r' && !lf) dst[w++] = '\n';
    }
  }
  dst[w] = '\0';
  if (w >= 2 && dst[w - 2] == '\r' && dst[w - 1] == '\n') dst[w - 2] = '\0';
}

void TextConversions::RemoveLineFeeds(const char* text, char* dst, std::size_t n) {
  if (!dst) return;
  std::size_t w = 0;
  for (std::size_t r = 0; text && text[r] != '\0' && w < n; ++r) {
    if (text[r] != '\n') dst[w++] = text[r];
  }
  for (; w <= n; ++w) dst[w] = '\0';
}
