#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/files.h"

// Byte layout of the store's files. Every file starts with the same header.
namespace store_layout {
inline constexpr std::size_t kHeaderSize = 132;
inline constexpr std::size_t kHeaderName = 0;
inline constexpr std::size_t kHeaderNameSize = 122;
inline constexpr std::size_t kHeaderIdPart1 = 122;
inline constexpr std::size_t kHeaderIdPart2 = 123;
inline constexpr std::size_t kHeaderVersion = 124;
inline constexpr std::size_t kHeaderBytesUsed = 128;

inline constexpr std::size_t kIndexEntrySize = 24;
inline constexpr std::size_t kIndexKey = 0;
inline constexpr std::size_t kIndexKeySize = 8;
inline constexpr std::size_t kIndexLength = 8;
inline constexpr std::size_t kIndexFile = 12;
inline constexpr std::size_t kIndexHead = 14;
inline constexpr std::size_t kIndexLength2 = 18;
inline constexpr std::size_t kIndexDeleted = 22;

inline constexpr std::size_t kNameEntrySize = 68;
inline constexpr std::size_t kNameDescription = 0;
inline constexpr std::size_t kNameDescriptionSize = 52;
inline constexpr std::size_t kNameLength = 52;
inline constexpr std::size_t kNameIndexCopy = 56;  // bytes 12-23 of the index entry
inline constexpr std::size_t kNameDeleted = 66;

inline constexpr std::size_t kHeadSize = 20;
inline constexpr std::size_t kHeadLength = 0;   // as appended: the space the record owns
inline constexpr std::size_t kHeadLength2 = 4;  // as last written
inline constexpr std::size_t kHeadIndexEntry = 8;
inline constexpr std::size_t kHeadNameEntry = 12;
inline constexpr std::size_t kHeadDeleted = 16;
inline constexpr std::size_t kHeadChecksum = 18;

inline constexpr std::size_t kMaxKey = 7;
inline constexpr std::size_t kMaxDescription = 51;
inline constexpr int kLastDataFile = 999;
inline constexpr std::int32_t kDataFileFull = 1024000;
inline constexpr float kCurrentVersion = 3.1f;
// No record of the suite comes near this; a larger length in a file is damage.
inline constexpr std::int32_t kMaxRecordLength = 16 * 1024 * 1024;
// The longest files the format makes. Appends go to a data file until it has
// 1,024,000 bytes used, so one below the last ends at most one record later;
// the last takes every further record, as far as a head's 32-bit offset
// reaches, and so does the index with its entries.
inline constexpr std::int64_t kMaxDataFileLength =
    std::int64_t{kDataFileFull} - 1 + std::int64_t{kHeadSize} + kMaxRecordLength;
inline constexpr std::int64_t kMaxLastDataFileLength = std::int64_t{INT32_MAX};
inline constexpr std::int64_t kMaxIndexLength = std::int64_t{INT32_MAX} + std::int64_t{kIndexEntrySize};
}  // namespace store_layout

// Variable-length binary records under short text keys in one folder: an
// index, a names file, numbered data files and an empty marker file, shared
// with the host and the communications server. Writers hold an exclusive
// lock on the index for the whole change and readers a shared one, so a
// reader never sees half a change and two writers never lose a record.
class CRecordStore {
 public:
  CRecordStore() = default;
  ~CRecordStore();
  CRecordStore(const CRecordStore&) = delete;
  CRecordStore& operator=(const CRecordStore&) = delete;

  void Open(std::string_view folder, std::string_view name, bool useLocalCopy, bool forceLocalCopy);
  void Close();

  std::uint8_t Create(int idPart1Length, int idPart2Length);
  // 1 when the index header was read, else 0 with the version code -100.
  int GetStoreVersion(std::int32_t& version, std::int32_t& current, int& idPart1Length, int& idPart2Length);
  std::uint8_t Write(const void* data, std::int32_t length, std::string_view key,
                     std::string_view description, int replace, bool checkVersion);
  std::uint8_t Delete(std::string_view key);
  std::uint8_t Read(std::string_view key, void* buffer, std::int32_t size);
  std::uint8_t ReadCurrent(std::string_view key, void* buffer, std::int32_t size, std::int32_t& version,
                           std::int32_t& current);
  // 1 record copied, 255 no more, 0 nothing to iterate.
  std::uint8_t ReadFirst(void* buffer, std::int32_t size, std::int32_t& version, std::int32_t& current);
  std::uint8_t ReadNext(void* buffer, std::int32_t size);
  // Whether the iteration since the last ReadFirst passed over a live entry
  // whose record it could not read (a data file missing, refused, cut short
  // or older than the index, a bad checksum), or found the index too long to
  // read: the listing then lacks records the store holds.
  bool Damaged() const { return damaged_; }
  // The key of the entry whose record ReadFirst or ReadNext copied last.
  const std::string& IteratedKey() const { return iteratedKey_; }
  // Counts the record copied last as one the listing could not use (it is
  // not the record of its entry's key): Damaged() then tells.
  void NoteUnusableRecord() { damaged_ = true; }
  std::int32_t SetUpdateMarker(std::int32_t on);

  static std::uint16_t Checksum(std::span<const std::uint8_t> data);
  // Whether two keys name one record, as look-ups compare them: up to the
  // first NUL, ASCII letters without regard to case, at most seven characters.
  static bool SameKey(std::string_view a, std::string_view b);

  const std::string& name() const { return name_; }
  const std::string& folder() const { return folder_; }
  const std::string& givenFolder() const { return givenFolder_; }
  std::string IndexPath() const;
  std::string NamesPath() const;
  std::string DataPath(int number) const;
  std::string MarkerPath() const;

 private:
  using IndexEntry = std::array<std::uint8_t, store_layout::kIndexEntrySize>;
  struct CallFiles;
  // Where each live key's index entry lies, by the key upper-cased. Built
  // from one scan of the index, checked against the index file's stamp
  // under the lock of every call and kept up to date by our own changes, so
  // a keyed call reads one entry instead of the whole index. A hit is always
  // checked against the entry in the file; a miss is trusted only when no
  // change of another process can hide behind an unchanged stamp.
  struct KeyTable {
    // Open addressing over a power-of-two number of slots, at most half used.
    class Offsets {
     public:
      void Clear();
      void Reserve(std::size_t count);
      // False when the key is there already; its first offset stays.
      bool Add(std::uint64_t key, std::int64_t at);
      void Set(std::uint64_t key, std::int64_t at);
      void Remove(std::uint64_t key);
      std::int64_t Find(std::uint64_t key) const;  // -1 when absent

     private:
      struct Slot {
        std::uint64_t key = 0;
        std::int64_t at = -1;  // -1: empty
      };
      std::size_t Home(std::uint64_t key) const;
      std::vector<Slot> slots_;
      std::size_t used_ = 0;
    };
    Offsets live;                                            // first live entry of each key
    std::unordered_set<std::uint64_t> repeated;              // keys with more than one live entry
    std::map<std::int32_t, std::set<std::int64_t>> deleted;  // entries marked 1, by record length
    platform::files::FileStamp stamp;
    bool valid = false;
    bool wanted = false;       // a keyed call came before: the next builds the table
    bool settled = false;      // scanned from a settled file and unchanged since
    bool builtInCall = false;  // scanned under the lock of the running call
  };
  // A buffer that keeps its memory from one use to the next and is never
  // value-initialised, as every byte used is read over.
  struct Buffer {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t capacity = 0;
    std::size_t size = 0;
    std::uint8_t* Reserve(std::size_t n);
  };
  // Part of one file in memory, from offset start.
  struct Window {
    int number = -1;  // data file number; -1 when empty
    std::int64_t start = 0;
    Buffer buffer;
    bool Covers(int n, std::int64_t at, std::size_t count) const;
  };

  class TableGuard;
  bool CheckTable(platform::files::File& index, const platform::files::FileStamp& stamp, bool build);
  bool BuildTable(platform::files::File& index);
  template <class Visit>
  void ScanIndex(platform::files::File& index, Visit&& visit);
  std::vector<std::int64_t> ReusableEntries(platform::files::File& index, std::int32_t length);
  std::int64_t FindEntry(platform::files::File& index, std::string_view key, IndexEntry& entry,
                         std::vector<std::int64_t>* others = nullptr);
  bool RetireEntries(platform::files::File& index, const std::vector<std::int64_t>& entries);
  platform::files::File* OpenData(CallFiles& f, int number);
  std::uint8_t ReadKeyed(std::string_view key, void* buffer, std::int32_t size, bool current,
                         std::int32_t* version, std::int32_t* currentCode);
  bool MarkDeleted(CallFiles& f, std::int64_t entryAt, IndexEntry entry);
  bool ReplaceAt(CallFiles& f, std::int64_t entryAt, IndexEntry entry, std::span<const std::uint8_t> data,
                 std::string_view key, std::string_view description);
  bool WriteRecordAt(platform::files::File& file, std::int64_t headAt,
                     const std::array<std::uint8_t, store_layout::kHeadSize>& head,
                     std::span<const std::uint8_t> data);
  bool RetireEntriesFrom(platform::files::File& index, int number, std::int64_t from);
  std::int64_t Append(CallFiles& f, std::span<const std::uint8_t> data, std::string_view key,
                      std::string_view description);
  int LastDataFile();
  const std::uint8_t* IndexEntryAt(std::int64_t at);
  const std::uint8_t* DataBytes(int number, std::int64_t at, std::size_t count);
  const std::uint8_t* IteratedRecord(const std::uint8_t* e, std::int64_t at, std::int32_t size,
                                     std::int32_t& length);
  void TouchUpdateMarker();
  void ReleaseImages();
  bool MakeLocalCopy(bool force);
  std::string PathIn(const std::string& folder, std::string_view extension) const;

  std::string name_;
  std::string folder_;
  std::string givenFolder_;
  std::int64_t iteration_ = 0;
  std::string indexPath_;
  std::int32_t markerOn_ = 1;
  KeyTable table_;
  int lastDataFile_ = -1;  // as last found; checked before use
  Buffer record_;          // one record and its head, for keyed reads
  Buffer scan_;            // a piece of the index, for scans
  // An iteration: the index as far as it reached at ReadFirst, read a piece
  // at a time, and one piece of one data file at a time.
  bool haveIndex_ = false;
  std::int64_t indexEnd_ = 0;
  Window indexWindow_;
  Window dataWindow_;
  std::vector<std::string> dataPaths_;    // by number; empty when missing
  std::vector<std::uint8_t> dataVisits_;  // by number: 0 not read yet, 1 read, 2 refused
  int highestDataFile_ = -1;
  bool damaged_ = false;
  std::string iteratedKey_;
};
