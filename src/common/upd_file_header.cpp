/*
 * Reads firmware update files. ReadFromFile checks the first section header and keeps it;
 * LoadUpdImage walks the chain of section headers to the requested one and decodes its data area
 * record by record into the caller's buffer. A header is accepted only when its 16-bit words sum
 * to zero modulo 65536; LoadUpdImage also requires a format version of at most 1. The header
 * LoadUpdImage stops at stays in a file-wide copy that GetUpdImageVersion reads, so its answer
 * belongs to the most recent load.
 */
#include "common/upd_file_header.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace files = platform::files;

namespace {

constexpr std::size_t kMagicLength = sizeof kUpdMagic - 1;
static_assert(kMagicLength == 15);
// A section header is read in one piece of this size; a longer header
// cannot be summed and makes the file invalid.
constexpr std::size_t kSectionReadSize = 256;

// The section header LoadUpdImage read last.
std::array<std::uint8_t, UpdFileHeader::kSize> gLastHeader{};
std::uint8_t LastU8(std::size_t at) { return gLastHeader[at]; }
std::uint16_t LastU16(std::size_t at) { return bytes::U16(gLastHeader.data() + at); }
std::uint32_t LastU32(std::size_t at) { return bytes::U32(gLastHeader.data() + at); }

// Sum of the 16-bit little-endian words of the first `length` bytes; an odd
// length adds its last byte when asked to.
std::uint16_t WordSum(const std::uint8_t* p, std::size_t length, bool addOddByte) {
  // The sum is kept in 32 bits and then truncated, so the words only need to add up to a multiple
  // of 65536.
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < length; i += 2) sum += bytes::U16(p + i);
  if (addOddByte && (length & 1) != 0) sum += p[length - 1];
  return static_cast<std::uint16_t>(sum);
}

void Descramble(std::uint8_t* payload, std::size_t n, std::uint16_t key) {
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    bytes::PutU16(payload + i, static_cast<std::uint16_t>(bytes::U16(payload + i) ^ key));
    // The key rotates right one bit per word: key 0x0003 becomes 0x8001. An odd last byte is XORed
    // with the low byte of the key as rotated so far.
    key = static_cast<std::uint16_t>((key >> 1) | (key << 15));
  }
  if ((n & 1) != 0) payload[n - 1] ^= static_cast<std::uint8_t>(key & 0xFF);
}

// Offsets inside a record and the shortest records that hold their fields.
constexpr std::size_t kRecordHead = 2;
constexpr std::uint8_t kDataRecordMin = kRecordHead + 2 + 1;     // address and check
constexpr std::uint8_t kAddressRecordMin = kRecordHead + 4 + 1;  // two unused, two address, check

}  // namespace

UpdFileHeader::UpdFileHeader() {
  std::memset(this, 0, sizeof *this);
  std::memcpy(magic, kUpdMagic, kMagicLength);
  magic[kMagicLength] = static_cast<char>(kUpdMagicEnd);
  headerLength = kSize;
  const platform::clock::CivilTime now = platform::clock::BreakDown(platform::clock::NowUtc());
  day = static_cast<std::uint8_t>(now.day);
  month = static_cast<std::uint8_t>(now.month);
  year = static_cast<std::uint8_t>(now.year - 2000);
}

int UpdFileHeader::ReadFromFile(const std::string& path) {
  files::File file;
  if (file.Open(path, files::File::kRead) != files::OpenError::None) return 0;
  std::array<std::uint8_t, kFirstReadSize> head{};
  const std::size_t got = file.Read(head.data(), head.size());
  file.Close();
  // 18 bytes reach the two bytes of headerLength that are read at offset 0x10.
  if (got < 18) return 0;
  const std::size_t length = bytes::U16(head.data() + offsetof(UpdFileHeader, headerLength));
  // The words are summed over the whole stated length, so every one of them
  // must have been read.
  if (length > kFirstReadSize || got < length) return 0;
  if (std::memcmp(head.data(), kUpdMagic, kMagicLength) != 0 || head[kMagicLength] != kUpdMagicEnd) return 0;
  if (WordSum(head.data(), length, false) != 0) return 0;
  std::memset(this, 0, sizeof *this);
  // Bytes past 56 count in the sum but are not kept; a shorter header leaves the rest of the
  // object zero.
  std::memcpy(this, head.data(), std::min(length, kSize));
  return 1;
}

std::uint16_t LoadUpdImage(const std::string& path, std::uint8_t* buffer, std::uint32_t size, int section,
                           bool useAlternative, std::uint32_t* base, std::uint32_t* lowest,
                           std::uint32_t* highest) {
  // With no buffer, size becomes 0, so every store below is skipped.
  if (buffer && size > 0) std::memset(buffer, 0xFF, size);
  if (!buffer) size = 0;
  gLastHeader.fill(0);
  std::uint32_t baseAddress = 0;
  std::uint32_t low = 0xFFFFFFFFu;
  std::uint32_t high = 0;
  // Every return passes through report, so the out-parameters always receive the base and the span
  // reached so far.
  auto report = [&](std::uint16_t code) {
    if (base) *base = baseAddress;
    if (lowest) *lowest = low;
    if (highest) *highest = high;
    return code;
  };

  files::File file;
  if (file.Open(path, files::File::kRead) != files::OpenError::None) return report(kUpdCannotOpen);

  std::int64_t sectionOffset = 0;
  std::array<std::uint8_t, kSectionReadSize> head{};
  // Sections are counted from 0, and each nextSection is relative to its own section's start, so
  // the offsets add up along the chain.
  for (int number = 0;; ++number) {
    head.fill(0);
    const std::size_t got = file.ReadAt(sectionOffset, head.data(), head.size());
    if (got < kMagicLength || std::memcmp(head.data(), kUpdMagic, kMagicLength) != 0)
      return report(kUpdNoMagic);
    // A header whose length field, or any of its words, lies past what could
    // be read is refused as unsummable.
    if (got < offsetof(UpdFileHeader, headerLength) + 4) return report(kUpdBadHeaderSum);
    const std::size_t length = bytes::U16(head.data() + offsetof(UpdFileHeader, headerLength));
    if (length > kSectionReadSize || got < length) return report(kUpdBadHeaderSum);
    if (WordSum(head.data(), length, true) != 0) return report(kUpdBadHeaderSum);
    std::memcpy(gLastHeader.data(), head.data(), std::min(length, UpdFileHeader::kSize));
    if (LastU8(offsetof(UpdFileHeader, formatVersion)) > 1) return report(kUpdBadVersion);
    if (number == section) break;
    const std::uint32_t next = LastU32(offsetof(UpdFileHeader, nextSection));
    // A negative section, or a chain that ends before the requested section, gives
    // kUpdNoSuchSection.
    if (number > section || next == 0) return report(kUpdNoSuchSection);
    sectionOffset += next;
  }

  std::uint16_t flag = kUpdLoadedMain;
  std::uint32_t areaOffset = LastU32(offsetof(UpdFileHeader, dataOffset));
  std::uint32_t areaLength = LastU32(offsetof(UpdFileHeader, dataLength));
  const std::uint32_t altLength = LastU32(offsetof(UpdFileHeader, altDataLength));
  if (useAlternative && altLength != 0) {
    flag = kUpdLoadedAlternative;
    areaOffset = LastU32(offsetof(UpdFileHeader, altDataOffset));
    areaLength = altLength;
  }
  const std::uint16_t key = LastU16(offsetof(UpdFileHeader, scrambleKey));
  std::int64_t at = sectionOffset + areaOffset;

  std::uint64_t consumed = 0;
  std::uint32_t current = 0;
  std::array<std::uint8_t, 256> record{};
  while (consumed < areaLength) {
    if (file.ReadAt(at, record.data(), kRecordHead) != kRecordHead) break;
    const std::uint8_t type = record[0];
    const std::uint8_t length = record[1];
    // Nothing but a check byte is no record either.
    if (length <= 3) break;
    const std::size_t n = length - kRecordHead;
    if (file.ReadAt(at + kRecordHead, record.data() + kRecordHead, n) != n) break;
    std::uint8_t* payload = record.data() + kRecordHead;
    // The key is passed by value, so each record, check byte included, is decoded starting again
    // from the header's key.
    Descramble(payload, n, key);
    std::uint32_t check = type + length;
    for (std::size_t i = 0; i < n; ++i) check += payload[i];
    // The low byte of type, length and payload must be 0x55. Any break before the area is used up
    // leaves consumed short of areaLength, so the result is kUpdLengthMismatch.
    if ((check & 0xFF) != 0x55) break;
    at += length;
    consumed += length;
    if (type == 0 && length >= kDataRecordMin) {
      // The little-endian record address replaces the low 16 bits; the high bits come from the
      // last type-4 record.
      current = (current & 0xFFFF0000u) | bytes::U16(payload);
      if (current < size) {
        low = std::min(low, current);
        const std::size_t dataCount = n - 2 - 1;
        for (std::size_t i = 0; i < dataCount; ++i, ++current)
          if (current < size) buffer[current] = payload[2 + i];
        // Address 0x10 with 3 data bytes (length 8) fills 0x10-0x12 and sets high to 0x12; bytes
        // at or past size are dropped but still move high.
        high = std::max(high, current - 1);
      }
    } else if (type == 1) {
      // An end record stops the load; the load succeeds only if that record was the last bytes of
      // the area.
      break;
    } else if (type == 4 && length >= kAddressRecordMin) {
      // Bytes 2 and 3 are read high byte first: 0x08 and 0x00 give 0x08000000.
      const std::uint32_t extended = static_cast<std::uint32_t>((payload[2] << 8) | payload[3]) << 16;
      // An extended address read before any data is stored becomes the base; later ones are taken
      // relative to it, so with base 0x08000000, 0x08010000 gives 0x00010000.
      if (low == 0xFFFFFFFFu) {
        baseAddress = extended;
        current = 0;
      } else {
        current = extended - baseAddress;
      }
    }
  }
  file.Close();
  return report(consumed == areaLength ? flag : static_cast<std::uint16_t>(kUpdLengthMismatch));
}

int GetUpdImageVersion(std::uint16_t* idWord1, std::uint16_t* idWord2, std::uint16_t* major,
                       std::uint16_t* minor) {
  // All fields read as zero when the last load read no header.
  if (idWord1) *idWord1 = LastU16(offsetof(UpdFileHeader, idWord1));
  if (idWord2) *idWord2 = LastU16(offsetof(UpdFileHeader, idWord2));
  if (major) *major = LastU8(offsetof(UpdFileHeader, versionMajor));
  if (minor) *minor = LastU8(offsetof(UpdFileHeader, versionMinor));
  return 1;
}
