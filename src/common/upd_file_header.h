#pragma once

// Firmware update files (".upd"): a chain of sections, each a 56-byte header
// and a data area of scrambled records. The library only reads them: to learn
// which device and version a file carries, and to load one section's image.
#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct UpdFileHeader {
  static constexpr std::size_t kSize = 56;
  // The header's words are summed over at most this many bytes when the
  // first header alone is read.
  static constexpr std::size_t kFirstReadSize = 112;

  char magic[16];
  std::uint32_t headerLength;
  std::uint8_t formatVersion;
  std::uint32_t nextSection;  // from the start of this section; 0 = last
  std::uint8_t day;
  std::uint8_t month;
  std::uint8_t year;  // minus 2000
  std::uint16_t idWord1;
  std::uint16_t idWord2;
  std::uint16_t reserved;
  std::uint8_t versionMinor;
  std::uint8_t versionMajor;
  std::uint32_t dataOffset;
  std::uint32_t dataLength;
  std::uint16_t scrambleKey;
  std::uint8_t deviceCode;
  std::uint8_t deviceVariant;
  std::uint32_t altDataOffset;
  std::uint32_t altDataLength;

  // The magic, length 56, version 0 and today's UTC date; all else 0.
  UpdFileHeader();
  // 1 when the file starts with a valid update-file header, which the object
  // then holds (at most 56 bytes of it, the rest 0); 0 otherwise.
  int ReadFromFile(const std::string& path);
};
#pragma pack(pop)

static_assert(sizeof(UpdFileHeader) == UpdFileHeader::kSize);
static_assert(offsetof(UpdFileHeader, headerLength) == 0x10);
static_assert(offsetof(UpdFileHeader, formatVersion) == 0x14);
static_assert(offsetof(UpdFileHeader, nextSection) == 0x15);
static_assert(offsetof(UpdFileHeader, day) == 0x19);
static_assert(offsetof(UpdFileHeader, idWord1) == 0x1C);
static_assert(offsetof(UpdFileHeader, idWord2) == 0x1E);
static_assert(offsetof(UpdFileHeader, versionMinor) == 0x22);
static_assert(offsetof(UpdFileHeader, versionMajor) == 0x23);
static_assert(offsetof(UpdFileHeader, dataOffset) == 0x24);
static_assert(offsetof(UpdFileHeader, dataLength) == 0x28);
static_assert(offsetof(UpdFileHeader, scrambleKey) == 0x2C);
static_assert(offsetof(UpdFileHeader, deviceCode) == 0x2E);
static_assert(offsetof(UpdFileHeader, deviceVariant) == 0x2F);
static_assert(offsetof(UpdFileHeader, altDataOffset) == 0x30);
static_assert(offsetof(UpdFileHeader, altDataLength) == 0x34);

// The 15 characters every section starts with; the first header also has
// 0x1A after them.
inline constexpr char kUpdMagic[] = "QOZ Update File";
inline constexpr std::uint8_t kUpdMagicEnd = 0x1A;

// Results of LoadUpdImage.
enum UpdLoadResult : std::uint16_t {
  kUpdLoadedMain = 0,
  kUpdLoadedAlternative = 1,
  kUpdCannotOpen = 2,
  kUpdNoMagic = 3,
  kUpdBadHeaderSum = 4,
  kUpdBadVersion = 5,
  kUpdLengthMismatch = 6,
  kUpdNoSuchSection = 7,
};

// Loads one section's data into buffer (0xFF where the file has none; bytes
// at or beyond size are dropped). Addresses are relative to the section's
// first extended address (base); lowest and highest give the span filled
// (0xFFFFFFFF and 0 when nothing was stored).
std::uint16_t LoadUpdImage(const std::string& path, std::uint8_t* buffer, std::uint32_t size, int section,
                           bool useAlternative, std::uint32_t* base, std::uint32_t* lowest,
                           std::uint32_t* highest);

// The identification words and the version of the section header that the
// last LoadUpdImage read (0 when it read none). Always 1.
int GetUpdImageVersion(std::uint16_t* idWord1, std::uint16_t* idWord2, std::uint16_t* major,
                       std::uint16_t* minor);
