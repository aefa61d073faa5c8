#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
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
  std::int32_t SetUpdateMarker(std::int32_t on);

  static std::uint16_t Checksum(std::span<const std::uint8_t> data);

  const std::string& name() const { return name_; }
  const std::string& folder() const { return folder_; }
  const std::string& givenFolder() const { return givenFolder_; }
  std::string IndexPath() const;
  std::string NamesPath() const;
  std::string DataPath(int number) const;
  std::string MarkerPath() const;

 private:
  struct Entry;
  std::int64_t FindKey(platform::files::File& index, std::string_view key, std::int64_t& lastDeleted);
  std::uint8_t ReadKeyed(std::string_view key, void* buffer, std::int32_t size, bool current,
                         std::int32_t* version, std::int32_t* currentCode);
  bool MarkDeleted(platform::files::File& index, platform::files::File& names, std::int64_t entryAt);
  bool ReplaceAt(platform::files::File& index, platform::files::File& names, std::int64_t entryAt,
                 std::span<const std::uint8_t> data, std::string_view key, std::string_view description);
  bool Append(platform::files::File& index, platform::files::File& names, std::span<const std::uint8_t> data,
              std::string_view key, std::string_view description);
  void TouchUpdateMarker();
  void ReleaseImages();
  bool MakeLocalCopy(bool force);

  std::string name_;
  std::string folder_;
  std::string givenFolder_;
  std::int64_t iteration_ = 0;
  std::string indexPath_;
  std::int32_t markerOn_ = 1;
  // A whole file in memory; not value-initialised, as every byte is read over.
  struct Image {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    bool Load(const std::string& path);
  };
  Image indexImage_;
  bool haveIndexImage_ = false;
  std::vector<Image> dataImages_;
  int highestDataFile_ = -1;
};
