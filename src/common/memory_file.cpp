/*
 * Holds a file's bytes in a vector with one read/write position. Reads stop at the end, writes
 * grow the vector, and Load replaces the content and position only after the whole file has been
 * read into a separate buffer.
 */
#include "common/memory_file.h"

#include <algorithm>
#include <cstring>
#include <new>

std::size_t MemoryFile::Read(void* buffer, std::size_t count) {
  if (pos_ >= data_.size()) return 0;
  // At the end a read returns fewer bytes than asked. With 10 bytes and the position at 8, a read
  // of 5 copies 2 and moves the position to 10.
  const std::size_t n = std::min(count, data_.size() - pos_);
  std::memcpy(buffer, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

void MemoryFile::Write(const void* data, std::size_t count) {
  if (count == 0) return;
  // Growing fills with zeros, so a seek past the end followed by a write leaves a zeroed gap.
  if (data_.size() < pos_ + count) data_.resize(pos_ + count, 0);
  std::memcpy(data_.data() + pos_, data, count);
  pos_ += count;
}

void MemoryFile::SetLength(std::size_t length) {
  data_.resize(length, 0);
  if (pos_ > length) pos_ = length;
}

bool MemoryFile::Load(platform::files::StdioFile& file, std::int64_t maxLength) {
  const std::int64_t length = file.Length();
  if (length < 0 || length > maxLength || file.Seek(0) != 0) return false;
  std::vector<std::uint8_t> data;
  try {
    data.resize(static_cast<std::size_t>(length));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (file.Read(data.data(), data.size()) != data.size()) return false;
  data_ = std::move(data);
  pos_ = 0;
  return true;
}
