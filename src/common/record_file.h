#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/memory_file.h"
#include "common/retry_stdio_file.h"
#include "common/shared_file_edit.h"

// One item of a list that reads or writes several records in one pass. Held
// in memory only; never stored.
struct RecordDescriptor {
  std::uint8_t tag = 0;
  std::uint8_t id = 0;
  void* buffer = nullptr;
  std::uint32_t elementSize = 0;
  std::uint32_t count = 0;
  std::int32_t filled = 0;  // payload bytes read, 0 when not found
  RecordDescriptor* next = nullptr;
};

// The head of one record as a walk meets it.
struct RecordHead {
  std::int64_t position = 0;  // of the head
  std::uint8_t tag = 0;
  std::uint8_t id = 0;
  std::uint16_t length = 0;  // head included
  std::uint32_t PayloadLength() const { return length - 4u; }
  std::int64_t PayloadPosition() const { return position + 4; }
  std::int64_t End() const { return position + length; }
};

// A container open for writing: a shared-file edit (locked, replaced whole
// on Commit) that holds a container.
class RecordFileEdit {
 public:
  // Opens a container for writing, creating an empty one when the file does
  // not exist and create is set. False when it cannot be opened (held past
  // the retries), is no container, or cannot be created.
  bool Open(const std::string& path, bool create = true);
  // Starts a new empty container under path; an existing file is replaced.
  bool Create(const std::string& path);
  bool IsOpen() const { return edit_.IsOpen(); }
  MemoryFile& file() { return edit_.file(); }
  const std::string& path() const { return edit_.path(); }
  bool Commit() { return edit_.Commit(); }
  void Close() { edit_.Close(); }

 private:
  SharedFileEdit edit_;
};

// The suite's checksummed file of tagged records. Each operation opens the
// file by path, does its work and closes it; nothing stays open in between.
class CRecordFile {
 public:
  static constexpr std::uint8_t kIdentTag = 0x81;
  static constexpr std::uint8_t kDeadTag = 255;
  static constexpr char kIdentText[] = "MARKAL FOR WINDOWS V1.0";
  static constexpr std::size_t kIdentTextLength = sizeof kIdentText - 1;
  static constexpr std::uint16_t kIdentLength = 8 + kIdentTextLength;
  static constexpr std::size_t kEmptyLength = 4 + kIdentLength;
  static constexpr std::uint32_t kMaxPayload = 65535u - 4u;
  // The 32-bit total length bounds a container at 4 GiB, but the largest the
  // suite writes, a series part of 16 records of at most 64,000 bytes, stays
  // near 1 MB: a longer file is damaged or no container, and is refused
  // rather than read whole.
  static constexpr std::int64_t kMaxFileLength = 64ll * 1024 * 1024;
  static_assert(kIdentTextLength == 23 && kIdentLength == 31 && kEmptyLength == 35);

  // Offsets of the file's own fields.
  static constexpr std::size_t kChecksumOffset = 0;
  static constexpr std::size_t kIdentOffset = 4;
  static constexpr std::size_t kTotalLengthOffset = 8;
  static constexpr std::size_t kIdentTextOffset = 12;
  static constexpr std::size_t kFirstRecordOffset = 35;

  using Callback = std::function<void(void* buffer)>;

  CRecordFile() = default;
  virtual ~CRecordFile() = default;
  // Called by ForEachRecord for each record when no callback is given.
  virtual void OnRecord(void* payload, std::int64_t headPosition);

  // --- open-file level -------------------------------------------------------
  // Makes file an empty container, positioned at its end.
  static void CreateEmpty(MemoryFile& file);
  // Creates the container under path through file and leaves it open.
  static bool CreateFile(RecordFileEdit& file, const std::string& path);
  // Byte sum from offset 4 to the end (0 for 4 bytes or fewer); length out.
  static std::uint32_t Checksum(const MemoryFile& file, std::int64_t* length = nullptr);
  static void UpdateHeader(MemoryFile& file);
  // 0 valid, 1 total length differs, 2 checksum differs or too short,
  // 3 first record is not the identification record.
  static int Verify(const MemoryFile& file);
  // Reads the head at the file's position; false at a short head, a length
  // of 4 or less, or a record that runs past the end of the file. The
  // position is left behind the head.
  static bool ReadHead(MemoryFile& file, RecordHead& head);
  // From the current position (at least offset 4), the next record with tag
  // and id; true with the file at its head.
  static bool FindRecord(MemoryFile& file, std::uint8_t tag, std::uint8_t id,
                         std::uint32_t* payloadLength = nullptr);
  // Where a walk from offset 4 stops: the end of the last whole record.
  static std::int64_t WalkEnd(MemoryFile& file);
  // Appends a record where the walk ends, dropping whatever no walk can
  // reach behind that point.
  static void AppendRecord(MemoryFile& file, std::uint8_t tag, std::uint8_t id, const void* data,
                           std::uint32_t payloadLength);

  // --- record level ----------------------------------------------------------
  bool Create(const std::string& path);
  std::int32_t ReadRecord(const std::string& path, std::uint8_t tag, std::uint8_t id, void* buffer,
                          std::uint32_t elementSize, std::uint32_t count, bool verifyFirst);
  void ForEachRecord(const std::string& path, std::uint8_t tag, std::uint8_t id, void* buffer,
                     std::uint32_t elementSize, std::uint32_t count, const Callback& callback = nullptr);
  int ReadItems(const std::string& path, RecordDescriptor* list);
  bool WriteRecord(const std::string& path, std::uint8_t tag, std::uint8_t id, const void* data,
                   std::uint32_t elementSize, std::uint32_t count, bool replace);
  bool WriteItems(const std::string& path, RecordDescriptor* list, bool replace);
  bool HasKeyedRecord(const std::string& path, std::uint8_t tag, std::uint8_t id, const void* key,
                      std::uint32_t elementSize, std::uint32_t keyLength, std::uint32_t count);
  bool WriteKeyedRecord(const std::string& path, std::uint8_t tag, std::uint8_t id, const void* data,
                        const void* key, std::uint32_t elementSize, std::uint32_t keyLength,
                        std::uint32_t count);
  void DeleteKeyedRecord(const std::string& path, std::uint8_t tag, std::uint8_t id, const void* key,
                         std::uint32_t elementSize, std::uint32_t keyLength, std::uint32_t count);

  // Reads a whole file for the readers; false when it cannot be opened or
  // read whole, or is longer than kMaxFileLength.
  static bool Load(const std::string& path, MemoryFile& file);
  // For files that hold secrets: a missing file is created as an empty
  // container readable by its owner only; an existing file keeps its mode
  // through every later rewrite.
  static void CreateOwnerOnly(const std::string& path);

  // --- series records and part files (record_file_series.cpp) ----------------
  // Runs of fixed-size values in tag-34 records, spread over part files whose
  // names differ only in the three digits before the dot.
  static constexpr std::uint8_t kSeriesTag = 34;
  static constexpr std::uint8_t kGapId = 255;        // gap record: {series id, reserved, u32 bytes}
  static constexpr std::uint16_t kGapRecordLength = 10;
  static constexpr std::int32_t MaxSeriesRecordBytes = 64000;
  static constexpr int kMultiRecordsPerPart = 16;

  static bool IsMultiRecordSeries(std::uint8_t id);
  bool WriteSeriesParts(const std::string& path, std::uint8_t id, const void* values, std::uint32_t elementSize,
                        std::int32_t count, std::int32_t gapCount);
  std::int32_t WriteChannelSeries(const std::string& folder, char prefix, char suffix, int channel,
                                  int seriesNumber, std::uint8_t id, const void* values,
                                  std::uint32_t elementSize, std::int32_t count);
  std::int32_t WriteSeries(const std::string& folder, char prefix, char suffix, int channel, int seriesNumber,
                           std::uint8_t id, std::int32_t firstIndex, const void* values,
                           std::uint32_t elementSize, std::int32_t count);
  // Gap lengths come from the file: no reader of a whole series asks for more.
  static constexpr std::uint64_t kMaxSeriesReadBytes = 256u << 20;

  // 1 when count values were read. valuesRead, when given, receives the whole
  // values the buffer holds from its start when the read ended, also when it
  // failed.
  int ReadSeriesValues(const std::string& path, std::uint8_t id, void* buffer, std::uint32_t elementSize,
                       std::int32_t count, std::uint8_t fill, std::int32_t* valuesRead = nullptr);
  std::int32_t ReadSeriesRange(const std::string& path, std::uint8_t id, void* buffer, std::uint32_t elementSize,
                               std::int32_t firstIndex, std::int32_t count, std::uint8_t fill);
  // Every record of every part joined, a gap as zero bytes; refused (0) past
  // kMaxSeriesReadBytes.
  int ReadSeriesList(const std::string& path, std::uint8_t id, std::vector<std::uint8_t>& buffer,
                     std::int32_t& byteCount);
  int CountSeriesBytes(const std::string& path, std::uint8_t id, std::int64_t& total);
  // --- end of series records ---------------------------------------------------

 private:
  static void WriteReplacing(MemoryFile& file, std::uint8_t tag, std::uint8_t id, const void* data,
                             std::uint32_t payloadLength);
};

// --- series file names (record_file_series.cpp) ---------------------------------
// Every file of a series is "folder/Pnnnnppp.ccK": prefix letter, four-digit
// series number, three-digit part number, two-digit channel (from 1) and kind
// letter. False (out untouched) when a field does not fit its width.
bool SeriesPartPath(const std::string& folder, char prefix, int seriesNumber, int part, int channel, char kind,
                    std::string& out);
// Search patterns over a series folder.
std::string SeriesHeadersPattern(const std::string& folder, char prefix);           // every header of a letter
std::string SeriesFirstHeadersPattern(const std::string& folder, char prefix);      // their first parts
std::string SeriesNumberHeadersPattern(const std::string& folder, char prefix, int seriesNumber);
std::string SeriesChannelPartsPattern(const std::string& folder, char prefix, int seriesNumber, int channel,
                                      char kind);
std::string SeriesFilesPattern(const std::string& folder, char prefix, int seriesNumber);  // every file
// The four-digit series number of a part file name (characters length-11 to
// length-8); -1 when the name is 11 characters or shorter or they are no number.
int SeriesFileNumber(std::string_view name);
// Highest part number among the folder's parts of one channel file; 0 when none.
int FindLastSeriesPart(char prefix, char suffix, const std::string& folder, int seriesNumber, int channel,
                       int& part);
// The latest series of a prefix letter (below seriesNumber when it is above 0)
// and the channels 1..flagCount whose header files it has.
void FindSeriesChannels(char prefix, const std::string& folder, int& seriesNumber, std::uint8_t* flags,
                        int flagCount);
void FindSeriesChannelsCleared(char prefix, const std::string& folder, int& seriesNumber, std::uint8_t* flags,
                               int flagCount);
