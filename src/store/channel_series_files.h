#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/time_stamp.h"

// A stored download is a series: per recorded channel a header file ('H'),
// a value file ('D') and, once anything was marked, a status file ('S'), all
// named by SeriesPartPath. Headers hold ordinary tagged records; value and
// status files hold series records over numbered parts.
namespace series_files {

inline constexpr char kHeaderLetter = 'H';
inline constexpr char kValueLetter = 'D';
inline constexpr char kStatusLetter = 'S';
inline constexpr char kUpperHalfLetter = 'U';
inline constexpr char kLowerHalfLetter = 'L';

inline constexpr char kLocationPrefix = 'M';   // a location's downloaded series
inline constexpr char kTemporaryPrefix = 'T';  // a download whose location is not stored (series 0001)

inline constexpr std::uint8_t kDefaultDataKind = 4;
inline constexpr std::int64_t kDefaultIntervalSeconds = 900;

// Bytes of one value of a data kind: 16 bits for kinds 4 and 84, else 32.
std::uint32_t ValueWidth(std::uint8_t dataKind);
// Series records of one part file: up to 16 for kinds 81-88 and 113-117, else 1.
int RecordsPerPart(std::uint8_t dataKind);
// The record id of the status words of a channel of that data kind.
std::uint8_t StatusRecordId(std::uint8_t dataKind);

// Status word bits; other bits are carried as they are.
inline constexpr std::uint16_t kStatusFiller = 1;    // no sample for that interval (a gap)
inline constexpr std::uint16_t kStatusNotValid = 2;  // recorded, but not valid

// The header records (tag, id) in the order the series writer writes them.
namespace header {
inline constexpr std::uint8_t kTagA = 'A';
inline constexpr std::uint8_t kTagB = 'B';
inline constexpr std::uint8_t kTagC = 'C';
inline constexpr std::uint8_t kTextTag = 4;
inline constexpr std::uint8_t kBlockTag = 1;
inline constexpr std::uint8_t kTypeEntryTag = 6;

inline constexpr std::uint8_t kSeriesNameId = 0;   // tag 4, 41 bytes
inline constexpr std::uint8_t kExtensionId = 254;  // tag 1, the 110-byte extension block
inline constexpr std::uint8_t kNoSecondBlock = 255;
inline constexpr std::uint8_t kLocationKeyId = 18;     // 'A', 7 bytes, unterminated
inline constexpr std::uint8_t kFirstValueId = 0;       // 'B', 6-byte stamp of value 0
inline constexpr std::uint8_t kClockId = 1;            // 'A', 6-byte stamp
inline constexpr std::uint8_t kIntervalId = 31;        // 'A', {second, minute, hour}
inline constexpr std::uint8_t kRateCodeId = 32;        // 'A', 16-bit, instead of the interval
inline constexpr std::uint8_t kScalePairId = 19;       // 'A', numerator and denominator, 16-bit each
inline constexpr std::uint8_t kFloatScaleId = 65;      // 'A', float, instead of the pair
inline constexpr std::uint8_t kOffsetId = 20;          // 'A', signed 16-bit, with the pair
inline constexpr std::uint8_t kFloatOffsetId = 66;     // 'A', float, with the float scale
inline constexpr std::uint8_t kStartId = 16;           // 'A', 6-byte stamp
inline constexpr std::uint8_t kStopId = 17;            // 'A', 6-byte stamp
inline constexpr std::uint8_t kInputClassId = 199;     // 'A', 1 byte
inline constexpr std::uint8_t kMemoryWord1Id = 192;    // 'A', 32-bit; 193 and 194 follow
inline constexpr std::uint8_t kMemoryFlagsId = 195;    // 'A', 1 byte
inline constexpr std::uint8_t kValueCountId = 0;       // 'A', 32-bit
inline constexpr std::uint8_t kChannelRecordId = 1;    // 'C', 90 bytes
inline constexpr std::uint8_t kTypeEntryId = 128;      // tag 6, 32 bytes
inline constexpr std::uint8_t kTransducerId = 2;       // 'C', 296 bytes
inline constexpr std::uint8_t kDataKindId = 64;        // 'A', 1 byte
inline constexpr std::uint8_t kChannelTextId = 1;      // tag 4, 41 bytes
inline constexpr std::uint8_t kLibraryVersionId = 68;  // 'A', 10 bytes
inline constexpr std::uint8_t kWrittenId = 69;         // 'A', 6-byte stamp
inline constexpr std::uint8_t kWrittenLocalId = 70;    // 'A', 6-byte stamp with the daylight offset
inline constexpr std::uint8_t kFirmwareId = 71;        // 'A', major and minor, 16-bit each
inline constexpr std::uint8_t kGapId = 48;             // 'A', appended: {stamp, 32-bit count}

inline constexpr std::size_t kTextSize = 41;
inline constexpr std::size_t kLocationKeySize = 7;
inline constexpr std::size_t kLibraryVersionSize = 10;
inline constexpr std::size_t kGapSize = 10;
inline constexpr std::size_t kGapCountOffset = 6;
inline constexpr char kLibraryVersion[] = "V4.84.1";
static_assert(sizeof kLibraryVersion <= kLibraryVersionSize);
}  // namespace header

// What a reader of a header needs first, with the defaults of a header that
// lacks a record: 900 s without an interval, 0 without a first-value stamp,
// data kind 4 without one.
struct HeaderBasics {
  std::int64_t intervalSeconds = kDefaultIntervalSeconds;
  std::int64_t firstValueSeconds = 0;
  std::uint8_t dataKind = kDefaultDataKind;
  bool hasFirstValue = false;
  TimeStamp firstValue;
};
// False when the header cannot be read; basics then hold the defaults.
bool ReadHeaderBasics(const std::string& headerPath, HeaderBasics& basics);

}  // namespace series_files
