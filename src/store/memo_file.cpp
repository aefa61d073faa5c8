/*
 * Builds the whole memo file in memory, zeroed head first, then writes it once atomically.
 */
#include "store/memo_file.h"

#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "platform/files.h"

int WriteMemoFile(const std::string& path, const char* text) {
  const std::size_t textBytes = text ? std::strlen(text) + 1 : 0;
  std::vector<std::uint8_t> bytes(kMemoHeadSize + textBytes, 0);
  // The length counts the head: text "abc" gives 132 + 4 = 136.
  bytes::PutU32(bytes.data() + 128, static_cast<std::uint32_t>(bytes.size()));
  if (text) std::memcpy(bytes.data() + kMemoHeadSize, text, textBytes);
  return platform::files::WriteFileAtomic(path, bytes.data(), bytes.size()) ? 0 : 255;
}
