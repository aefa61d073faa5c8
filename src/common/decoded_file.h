#pragma once

// The comms engine's decoded download file as the data readers meet it: its
// 42-byte Intel HEX records, its block records and its 505-byte data blocks.
// Every count in a record comes from a logger or a disk, so each one is
// checked against the room its record has before a byte is taken.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"

namespace decoded_file {

// Intel HEX record: {n, reserved, address, record type, n data bytes and the
// line's checksum, running check, reserved}.
inline constexpr std::size_t kHexRecordSize = 42;
inline constexpr std::size_t kHexCount = 0;
inline constexpr std::size_t kHexType = 4;
inline constexpr std::size_t kHexData = 6;
inline constexpr std::size_t kHexCheck = 40;
// The most data bytes a record holds beside its checksum.
inline constexpr std::uint8_t kMaxHexData = 33;
static_assert(kHexData + kMaxHexData + 1 == kHexCheck);

// Block record: {block type, block number, payload count, payload}; 264
// bytes, or 8201 for the long types 64 and 128.
inline constexpr std::size_t kShortBlockSize = 264;
inline constexpr std::size_t kLongBlockSize = 8201;
inline constexpr std::size_t kBlockType = 0;
inline constexpr std::size_t kBlockNumber = 1;
inline constexpr std::size_t kBlockCount = 5;
inline constexpr std::size_t kBlockPayload = 9;
static_assert(kShortBlockSize - kBlockPayload == 255 && kLongBlockSize - kBlockPayload == 8192);

// Data block of a memory read: a 5-byte head and up to 500 payload bytes.
inline constexpr std::size_t kDataBlockSize = 505;
inline constexpr std::size_t kDataHeadSize = 5;

// Block types whose payload is data; the others end or switch a stream.
bool IsDataBlockType(std::uint8_t type);

// Reads block records one by one from an open file, passing over exact
// repeats of the record before (a block sent again after a lost answer).
class BlockRecordReader {
 public:
  explicit BlockRecordReader(platform::files::File& file);

  // False at the end of the file or at a long record cut short.
  bool Next();
  std::uint8_t type() const { return record_[kBlockType]; }
  // The count as the record states it.
  std::uint32_t count() const;
  // The record's bytes from its first (264 or 8201 of them).
  const std::uint8_t* record() const { return record_.data(); }
  // The payload; false, with nothing in out, when the count is 0 or claims
  // more than the record holds.
  bool Payload(std::span<const std::uint8_t>& out) const;

 private:
  platform::files::File& file_;
  std::vector<std::uint8_t> record_;
  std::vector<std::uint8_t> previous_;
  bool havePrevious_ = false;
};

// Reads 42-byte Intel HEX records from an open file.
class HexRecordReader {
 public:
  explicit HexRecordReader(platform::files::File& file) : file_(file) {}

  // The next whole record; false when fewer than 42 bytes remain.
  bool Next();
  // The next data record (type 0), passing over records of other types and
  // exact repeats of the data record before; false at the end of the file
  // and at a count outside 1-33, which ends the data.
  bool NextData();
  std::uint16_t type() const;
  std::uint8_t count() const { return record_[kHexCount]; }
  const std::uint8_t* data() const { return record_ + kHexData; }
  // The count lies in 1-33, the data bytes a record can hold.
  bool CountFits() const { return count() >= 1 && count() <= kMaxHexData; }

 private:
  platform::files::File& file_;
  std::uint8_t record_[kHexRecordSize] = {};
  std::uint8_t previousData_[kHexRecordSize] = {};
  bool havePreviousData_ = false;
};

// Payload bytes of a file of data blocks; 0 when it cannot be opened.
std::size_t CountDataBytes(const std::string& path);
// The first n payload bytes into out; false when fewer were found.
bool ReadDataBytes(const std::string& path, std::uint8_t* out, std::size_t n);

// A radio logger's data bytes become a decoded download of their own. A file
// that cannot be made whole is never handed on: false, and the failure is
// logged to the file-error log.
bool WriteRadioDownload(const std::string& path, const std::vector<std::uint8_t>& data);

}  // namespace decoded_file
