#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/files.h"

// A file held in memory: the record files read a shared file whole and
// work on the copy, so a walk never meets a half-written record and one
// read serves a whole pass.
class MemoryFile {
 public:
  MemoryFile() = default;
  explicit MemoryFile(std::vector<std::uint8_t> data) : data_(std::move(data)) {}

  // Bytes read (fewer at the end).
  std::size_t Read(void* buffer, std::size_t count);
  // Writes at the position, growing the file as needed.
  void Write(const void* data, std::size_t count);
  // Moves to offset from the start (clamped at 0); positions past the end are
  // allowed and a write there fills the gap with zeros.
  void Seek(std::int64_t offset) { pos_ = offset < 0 ? 0 : static_cast<std::size_t>(offset); }
  void SeekToEnd() { pos_ = data_.size(); }
  std::int64_t Position() const { return static_cast<std::int64_t>(pos_); }
  std::int64_t Length() const { return static_cast<std::int64_t>(data_.size()); }
  void SetLength(std::size_t length);

  // Takes the whole of file, from its start, as the new content. False, and
  // the content left as it was, when the file is longer than maxLength (a
  // damaged or sparse file must not be read whole), cannot be read whole or
  // does not fit in memory.
  bool Load(platform::files::StdioFile& file, std::int64_t maxLength);

  std::span<const std::uint8_t> bytes() const { return data_; }
  std::vector<std::uint8_t>& data() { return data_; }

 private:
  std::vector<std::uint8_t> data_;
  std::size_t pos_ = 0;
};
