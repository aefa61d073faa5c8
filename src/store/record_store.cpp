#include "store/record_store.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "common/retry_stdio_file.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "store/store_version.h"

namespace files = platform::files;
using namespace store_layout;

namespace {

using Header = std::array<std::uint8_t, kHeaderSize>;
using IndexBytes = std::array<std::uint8_t, kIndexEntrySize>;
using NameBytes = std::array<std::uint8_t, kNameEntrySize>;
using HeadBytes = std::array<std::uint8_t, kHeadSize>;

Header MakeHeader(std::string_view name, int part1, int part2, std::int32_t bytesUsed) {
  Header h{};
  text::CopyText(reinterpret_cast<char*>(h.data() + kHeaderName), kHeaderNameSize, name);
  h[kHeaderIdPart1] = static_cast<std::uint8_t>(part1);
  h[kHeaderIdPart2] = static_cast<std::uint8_t>(part2);
  bytes::PutF32(h.data() + kHeaderVersion, kCurrentVersion);
  bytes::PutI32(h.data() + kHeaderBytesUsed, bytesUsed);
  return h;
}

template <std::size_t N>
bool ReadAt(files::File& f, std::int64_t offset, std::array<std::uint8_t, N>& out) {
  return offset >= 0 && f.Seek(offset) == offset && f.ReadExact(out.data(), N);
}

bool WriteAt(files::File& f, std::int64_t offset, const void* data, std::size_t size) {
  return offset >= 0 && f.Seek(offset) == offset && f.Write(data, size);
}

template <std::size_t N>
bool WriteAt(files::File& f, std::int64_t offset, const std::array<std::uint8_t, N>& data) {
  return WriteAt(f, offset, data.data(), N);
}

std::string_view KeyOf(const std::uint8_t* entry) {
  return text::FieldText(entry + kIndexKey, kIndexKeySize);
}

bool Deleted(const std::uint8_t* entry) {
  return entry[kIndexDeleted] != 0;
}

// Index and names entries sit on a fixed grid after the header; a torn
// tail left by an interrupted writer is overwritten rather than built on.
std::int64_t GridEnd(std::int64_t length, std::size_t entrySize) {
  if (length < static_cast<std::int64_t>(kHeaderSize)) return static_cast<std::int64_t>(kHeaderSize);
  const auto step = static_cast<std::int64_t>(entrySize);
  return static_cast<std::int64_t>(kHeaderSize) +
         (length - static_cast<std::int64_t>(kHeaderSize)) / step * step;
}

bool ValidDataNumber(std::int32_t n) {
  return n >= 0 && n <= kLastDataFile;
}

// Places an entry or head offset read from a file may point at.
bool Inside(std::int64_t offset, std::size_t size, std::int64_t length) {
  return offset >= static_cast<std::int64_t>(kHeaderSize) && offset <= length &&
         static_cast<std::int64_t>(size) <= length - offset;
}

// Walks the index entries in order, reading the file in large pieces: a
// keyed read of a big store would otherwise cost one read per entry.
class IndexScan {
 public:
  explicit IndexScan(files::File& index) : index_(index) {}
  const std::uint8_t* Next() {
    if (pos_ + kIndexEntrySize > buffer_.size()) {
      fileAt_ += static_cast<std::int64_t>(pos_);
      buffer_.resize(kIndexEntrySize * 2048);
      if (index_.Seek(fileAt_) != fileAt_) return nullptr;
      buffer_.resize(index_.Read(buffer_.data(), buffer_.size()));
      pos_ = 0;
      if (buffer_.size() < kIndexEntrySize) return nullptr;  // a short read ends the scan
    }
    at_ = fileAt_ + static_cast<std::int64_t>(pos_);
    const std::uint8_t* e = buffer_.data() + pos_;
    pos_ += kIndexEntrySize;
    return e;
  }
  std::int64_t at() const { return at_; }

 private:
  files::File& index_;
  std::vector<std::uint8_t> buffer_;
  std::size_t pos_ = 0;
  std::int64_t fileAt_ = static_cast<std::int64_t>(kHeaderSize);
  std::int64_t at_ = -1;
};

// Every store file is opened through the retrying file class, so a file the
// host or the server holds for a moment is waited for and a real failure is
// logged; the work itself is done on the plain file it opened.
bool OpenFile(files::File& file, const std::string& path, unsigned mode) {
  CRetryStdioFile retrying;
  if (!retrying.OpenWithRetry(path, mode)) return false;
  file = std::move(retrying.file());
  return true;
}

}  // namespace

CRecordStore::~CRecordStore() {
  Close();
}

std::string CRecordStore::IndexPath() const {
  return text::Format("%s/%s.idx", folder_.c_str(), name_.c_str());
}
std::string CRecordStore::NamesPath() const {
  return text::Format("%s/%s.nmx", folder_.c_str(), name_.c_str());
}
std::string CRecordStore::MarkerPath() const {
  return text::Format("%s/%s.upd", folder_.c_str(), name_.c_str());
}
std::string CRecordStore::DataPath(int number) const {
  return text::Format("%s/%s.%03d", folder_.c_str(), name_.c_str(), number);
}

std::uint16_t CRecordStore::Checksum(std::span<const std::uint8_t> data) {
  std::uint16_t sum = 0;
  for (std::uint8_t b : data) sum = static_cast<std::uint16_t>(sum + static_cast<std::int8_t>(b));
  return sum;
}

void CRecordStore::Open(std::string_view folder, std::string_view name, bool useLocalCopy,
                        bool forceLocalCopy) {
  Close();
  name_ = std::string(name);
  givenFolder_ = std::string(folder);
  folder_ = givenFolder_;
  markerOn_ = 1;
  if (useLocalCopy && MakeLocalCopy(forceLocalCopy))
    folder_ = files::JoinPath(files::CurrentFolder(), "localdbs");
}

void CRecordStore::Close() {
  ReleaseImages();
  indexPath_.clear();
  name_.clear();
  folder_.clear();
  givenFolder_.clear();
}

std::int32_t CRecordStore::SetUpdateMarker(std::int32_t on) {
  const std::int32_t previous = markerOn_;
  markerOn_ = on;
  return previous;
}

void CRecordStore::TouchUpdateMarker() {
  if (!markerOn_) return;
  const std::string path = MarkerPath();
  files::DeleteFile(path);
  files::File f;
  OpenFile(f, path, files::File::kWrite | files::File::kCreate);
}

bool CRecordStore::Image::Load(const std::string& path) {
  bytes.reset();
  size = 0;
  files::File f;
  if (!OpenFile(f, path, files::File::kRead)) return false;
  const std::int64_t length = f.Length();
  if (length <= 0) return false;
  bytes = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(length));
  size = f.Read(bytes.get(), static_cast<std::size_t>(length));
  return size > 0;
}

void CRecordStore::ReleaseImages() {
  indexImage_ = Image{};
  haveIndexImage_ = false;
  dataImages_.clear();
  highestDataFile_ = -1;
  iteration_ = 0;
}

std::uint8_t CRecordStore::Create(int idPart1Length, int idPart2Length) {
  if (files::Exists(DataPath(0))) return 0;
  files::FileLock lock;
  if (lock.Acquire(IndexPath(), true, true, true) != files::OpenError::None) return 255;
  if (files::Exists(DataPath(0))) return 0;  // another writer was first
  files::File data, index, names;
  const unsigned mode = files::File::kReadWrite | files::File::kCreate;
  if (!OpenFile(data, DataPath(0), mode) || !OpenFile(index, IndexPath(), mode) ||
      !OpenFile(names, NamesPath(), mode))
    return 255;
  const Header h = MakeHeader(name_, idPart1Length, idPart2Length, static_cast<std::int32_t>(kHeaderSize));
  if (!WriteAt(data, 0, h) || !WriteAt(index, 0, h) || !WriteAt(names, 0, h)) return 255;
  data.Close();
  index.Close();
  names.Close();
  lock.Release();
  TouchUpdateMarker();
  return 0;
}

int CRecordStore::GetStoreVersion(std::int32_t& version, std::int32_t& current, int& idPart1Length,
                                  int& idPart2Length) {
  current = kCurrentStoreVersionCode;
  Header h{};
  bool read = false;
  {
    files::FileLock lock;
    files::File index;
    if (lock.Acquire(IndexPath(), false, true) == files::OpenError::None &&
        OpenFile(index, IndexPath(), files::File::kRead))
      read = ReadAt(index, 0, h);
  }
  if (!read) {
    version = -100;
    return 0;
  }
  version = StoreVersionCode(bytes::F32(h.data() + kHeaderVersion));
  if (version > 210) {
    idPart1Length = h[kHeaderIdPart1];
    idPart2Length = h[kHeaderIdPart2];
  } else {
    idPart1Length = 4;
    idPart2Length = 3;
  }
  return 1;
}

std::int64_t CRecordStore::FindKey(files::File& index, std::string_view key, std::int64_t& lastDeleted) {
  const std::int64_t saved = index.Position();
  lastDeleted = -1;
  std::int64_t found = -1;
  IndexScan scan(index);
  for (const std::uint8_t* e; found < 0 && (e = scan.Next()) != nullptr;) {
    if (Deleted(e))
      lastDeleted = scan.at();
    else if (text::EqualsNoCase(KeyOf(e), key))
      found = scan.at();
  }
  index.Seek(saved);
  return found;
}

std::uint8_t CRecordStore::Write(const void* data, std::int32_t length, std::string_view key,
                                 std::string_view description, int replace, bool checkVersion) {
  // A longer key would be cut to seven characters and land on another record.
  if (key.size() > kMaxKey || length < 0 || length > kMaxRecordLength || (!data && length > 0)) return 255;
  const std::span<const std::uint8_t> record(static_cast<const std::uint8_t*>(data),
                                             static_cast<std::size_t>(length));
  files::FileLock lock;
  if (lock.Acquire(IndexPath(), true, true) != files::OpenError::None) return 255;
  files::File index, names;
  Header h{};
  if (!OpenFile(index, IndexPath(), files::File::kReadWrite) || !ReadAt(index, 0, h)) return 255;
  if (checkVersion && StoreVersionCode(bytes::F32(h.data() + kHeaderVersion)) != kCurrentStoreVersionCode)
    return 255;
  if (!OpenFile(names, NamesPath(), files::File::kReadWrite)) return 255;

  bool done = false;
  std::int64_t stale = -1;
  if (replace == 1) {
    std::int64_t lastDeleted = -1;
    const std::int64_t at = FindKey(index, key, lastDeleted);
    IndexBytes e{};
    if (at >= 0 && ReadAt(index, at, e)) {
      if (bytes::I32(e.data() + kIndexLength) == length)
        done = ReplaceAt(index, names, at, record, key, description);
      // The stored record has another length or its place cannot be
      // trusted: writing there would run into the next record. It is
      // marked deleted once the new record is safely elsewhere.
      if (!done) stale = at;
    }
    if (!done) {
      // A deleted record of the same length gives its place to the new one.
      std::vector<std::int64_t> candidates;
      IndexScan scan(index);
      for (const std::uint8_t* d; (d = scan.Next()) != nullptr;) {
        if (d[kIndexDeleted] == 1 && bytes::I32(d + kIndexLength) == length) candidates.push_back(scan.at());
      }
      for (std::size_t i = 0; !done && i < candidates.size(); ++i)
        done = ReplaceAt(index, names, candidates[i], record, key, description);
    }
  }
  if (!done && !Append(index, names, record, key, description)) return 255;
  // Until the old entry is marked, key look-ups still find the old record:
  // a failure here leaves the store as it was before the write.
  if (stale >= 0 && !MarkDeleted(index, names, stale)) return 255;
  index.Close();
  names.Close();
  lock.Release();
  TouchUpdateMarker();
  return 0;
}

// Rewrites the record whose index entry is at entryAt, when its place holds
// exactly this many bytes. False when the place does not fit or cannot be
// read; nothing is written then.
bool CRecordStore::ReplaceAt(files::File& index, files::File& names, std::int64_t entryAt,
                             std::span<const std::uint8_t> data, std::string_view key,
                             std::string_view description) {
  const auto length = static_cast<std::int32_t>(data.size());
  IndexBytes e{};
  if (!ReadAt(index, entryAt, e)) return false;
  const std::int32_t number = bytes::I16(e.data() + kIndexFile);
  if (!ValidDataNumber(number)) return false;
  files::File file;
  if (!OpenFile(file, DataPath(number), files::File::kReadWrite)) return false;
  const std::int64_t fileLength = file.Length();
  const std::int64_t headAt = bytes::I32(e.data() + kIndexHead);
  HeadBytes head{};
  if (!Inside(headAt, kHeadSize, fileLength) || !ReadAt(file, headAt, head)) return false;
  if (bytes::I32(head.data() + kHeadLength) != length ||
      !Inside(headAt + static_cast<std::int64_t>(kHeadSize), data.size(), fileLength))
    return false;
  const std::int64_t nameAt = bytes::I32(head.data() + kHeadNameEntry);
  NameBytes n{};
  if (!Inside(nameAt, kNameEntrySize, names.Length()) || !ReadAt(names, nameAt, n)) return false;

  bytes::PutI32(head.data() + kHeadLength2, length);
  head[kHeadDeleted] = 0;
  bytes::PutU16(head.data() + kHeadChecksum, Checksum(data));
  if (!WriteAt(file, headAt + static_cast<std::int64_t>(kHeadSize), data.data(), data.size()) ||
      !WriteAt(file, headAt, head))
    return false;
  bytes::PutI32(n.data() + kNameLength, length);
  n[kNameDeleted] = 0;
  text::CopyText(reinterpret_cast<char*>(n.data() + kNameDescription), kNameDescriptionSize, description);
  if (!WriteAt(names, nameAt, n)) return false;
  text::CopyText(reinterpret_cast<char*>(e.data() + kIndexKey), kIndexKeySize, key);
  bytes::PutI32(e.data() + kIndexLength, length);
  e[kIndexDeleted] = 0;
  return WriteAt(index, entryAt, e);
}

bool CRecordStore::MarkDeleted(files::File& index, files::File& names, std::int64_t entryAt) {
  IndexBytes e{};
  if (!ReadAt(index, entryAt, e)) return false;
  e[kIndexDeleted] = 1;
  if (!WriteAt(index, entryAt, e)) return false;
  const std::int32_t number = bytes::I16(e.data() + kIndexFile);
  files::File file;
  if (!ValidDataNumber(number) || !OpenFile(file, DataPath(number), files::File::kReadWrite))
    return true;  // only the index entry can be marked
  const std::int64_t headAt = bytes::I32(e.data() + kIndexHead);
  HeadBytes head{};
  if (!Inside(headAt, kHeadSize, file.Length()) || !ReadAt(file, headAt, head)) return true;
  // The index entry decides; the marks in the head and the name entry are
  // copies, so a failure to write them does not undo the delete.
  head[kHeadDeleted] = 1;
  if (!WriteAt(file, headAt, head)) return true;
  const std::int64_t nameAt = bytes::I32(head.data() + kHeadNameEntry);
  NameBytes n{};
  if (!Inside(nameAt, kNameEntrySize, names.Length()) || !ReadAt(names, nameAt, n)) return true;
  n[kNameDeleted] = 1;
  WriteAt(names, nameAt, n);
  return true;
}

bool CRecordStore::Append(files::File& index, files::File& names, std::span<const std::uint8_t> data,
                          std::string_view key, std::string_view description) {
  const auto length = static_cast<std::int32_t>(data.size());
  const std::int32_t recordBytes = static_cast<std::int32_t>(kHeadSize) + length;
  int n = -1;
  while (n < kLastDataFile && files::Exists(DataPath(n + 1))) ++n;

  files::File file;
  int number = -1;
  std::int32_t bytesUsed = 0;
  if (n >= 0 && OpenFile(file, DataPath(n), files::File::kReadWrite)) {
    Header h{};
    if (ReadAt(file, 0, h)) {
      const std::int32_t used = bytes::I32(h.data() + kHeaderBytesUsed);
      if (used < kDataFileFull || n == kLastDataFile) {
        number = n;
        bytesUsed = used;
      }
    }
    if (number < 0) file.Close();
  }
  if (number < 0) {
    if (n >= kLastDataFile) return false;
    number = n + 1;
    if (!OpenFile(file, DataPath(number), files::File::kReadWrite | files::File::kCreate)) return false;
    const Header h = MakeHeader(name_, 0, 0, static_cast<std::int32_t>(kHeaderSize));
    if (!WriteAt(file, 0, h)) return false;
    bytesUsed = static_cast<std::int32_t>(kHeaderSize);
  }

  const std::int64_t headAt = file.Length();
  const std::int64_t entryAt = GridEnd(index.Length(), kIndexEntrySize);
  const std::int64_t nameAt = GridEnd(names.Length(), kNameEntrySize);
  if (headAt < static_cast<std::int64_t>(kHeaderSize) || headAt > INT32_MAX - recordBytes ||
      entryAt > INT32_MAX || nameAt > INT32_MAX)
    return false;

  IndexBytes e{};
  text::CopyText(reinterpret_cast<char*>(e.data() + kIndexKey), kIndexKeySize, key);
  bytes::PutI32(e.data() + kIndexLength, length);
  bytes::PutI16(e.data() + kIndexFile, static_cast<std::int16_t>(number));
  bytes::PutI32(e.data() + kIndexHead, static_cast<std::int32_t>(headAt));
  bytes::PutI32(e.data() + kIndexLength2, length);
  NameBytes nm{};
  text::CopyText(reinterpret_cast<char*>(nm.data() + kNameDescription), kNameDescriptionSize, description);
  bytes::PutI32(nm.data() + kNameLength, length);
  std::memcpy(nm.data() + kNameIndexCopy, e.data() + kIndexFile, kIndexEntrySize - kIndexFile);
  HeadBytes head{};
  bytes::PutI32(head.data() + kHeadLength, length);
  bytes::PutI32(head.data() + kHeadLength2, length);
  bytes::PutI32(head.data() + kHeadIndexEntry, static_cast<std::int32_t>(entryAt));
  bytes::PutI32(head.data() + kHeadNameEntry, static_cast<std::int32_t>(nameAt));
  bytes::PutU16(head.data() + kHeadChecksum, Checksum(data));

  // The index entry goes last: until it is there, no reader can reach the
  // record, so an interrupted append leaves nothing half visible.
  std::vector<std::uint8_t> block(head.begin(), head.end());
  block.insert(block.end(), data.begin(), data.end());
  std::uint8_t used[4];
  bytes::PutI32(used, static_cast<std::int32_t>(std::min<std::int64_t>(
                          static_cast<std::int64_t>(bytesUsed) + recordBytes, INT32_MAX)));
  return WriteAt(file, headAt, block.data(), block.size()) &&
         WriteAt(file, static_cast<std::int64_t>(kHeaderBytesUsed), used, sizeof used) &&
         WriteAt(names, nameAt, nm) && WriteAt(index, entryAt, e);
}

std::uint8_t CRecordStore::Delete(std::string_view key) {
  files::FileLock lock;
  if (lock.Acquire(IndexPath(), true, true) != files::OpenError::None) return 255;
  files::File index, names;
  if (!OpenFile(index, IndexPath(), files::File::kReadWrite) ||
      !OpenFile(names, NamesPath(), files::File::kReadWrite))
    return 255;
  std::int64_t lastDeleted = -1;
  const std::int64_t at = FindKey(index, key, lastDeleted);
  if (at < 0 || !MarkDeleted(index, names, at)) return 255;
  index.Close();
  names.Close();
  lock.Release();
  TouchUpdateMarker();
  return 0;
}

std::uint8_t CRecordStore::ReadKeyed(std::string_view key, void* buffer, std::int32_t size, bool current,
                                     std::int32_t* version, std::int32_t* currentCode) {
  if (size < 0 || (!buffer && size > 0)) return 255;
  files::FileLock lock;
  files::File index;
  if (lock.Acquire(IndexPath(), false, true) != files::OpenError::None ||
      !OpenFile(index, IndexPath(), files::File::kRead))
    return 255;
  if (current) {
    Header h{};
    if (!ReadAt(index, 0, h)) return 255;
    *version = StoreVersionCode(bytes::F32(h.data() + kHeaderVersion));
    *currentCode = kCurrentStoreVersionCode;
    if (*version != *currentCode) return 255;
  }
  std::int64_t lastDeleted = -1;
  const std::int64_t at = FindKey(index, key, lastDeleted);
  IndexBytes e{};
  if (at < 0 || !ReadAt(index, at, e)) return 255;
  const std::int32_t number = bytes::I16(e.data() + kIndexFile);
  files::File file;
  if (!ValidDataNumber(number) || !OpenFile(file, DataPath(number), files::File::kRead)) return 255;
  const std::int64_t headAt = bytes::I32(e.data() + kIndexHead);
  HeadBytes head{};
  if (!Inside(headAt, kHeadSize, file.Length()) || !ReadAt(file, headAt, head)) return 255;
  const std::int32_t length = bytes::I32(head.data() + kHeadLength2);
  if (length < 0 || length > size) return 255;
  std::vector<std::uint8_t> record(static_cast<std::size_t>(length));
  if (file.Seek(headAt + static_cast<std::int64_t>(kHeadSize)) < 0 ||
      !file.ReadExact(record.data(), record.size()))
    return 255;  // a store cut short
  if (Checksum(record) != bytes::U16(head.data() + kHeadChecksum)) return 255;
  auto* out = static_cast<std::uint8_t*>(buffer);
  if (length > 0) std::memcpy(out, record.data(), record.size());
  if (size > length) std::memset(out + length, 0, static_cast<std::size_t>(size - length));
  return 0;
}

std::uint8_t CRecordStore::Read(std::string_view key, void* buffer, std::int32_t size) {
  return ReadKeyed(key, buffer, size, false, nullptr, nullptr);
}

std::uint8_t CRecordStore::ReadCurrent(std::string_view key, void* buffer, std::int32_t size,
                                       std::int32_t& version, std::int32_t& current) {
  return ReadKeyed(key, buffer, size, true, &version, &current);
}

std::uint8_t CRecordStore::ReadFirst(void* buffer, std::int32_t size, std::int32_t& version,
                                     std::int32_t& current) {
  ReleaseImages();
  indexPath_ = IndexPath();
  files::FileLock lock;
  if (lock.Acquire(indexPath_, false, true) == files::OpenError::None) {
    haveIndexImage_ = indexImage_.Load(indexPath_);
  }
  if (haveIndexImage_) {
    // Data files by the numbers actually present, opened under the name found.
    std::map<int, std::string> found;
    for (const auto& f : files::Find(text::Format("%s/%s.???", folder_.c_str(), name_.c_str()))) {
      const std::string& n = f.name;
      if (f.isDirectory || n.size() < 4 || n[n.size() - 4] != '.') continue;
      int number = 0;
      bool digits = true;
      for (std::size_t i = n.size() - 3; i < n.size(); ++i) {
        if (n[i] < '0' || n[i] > '9')
          digits = false;
        else
          number = number * 10 + (n[i] - '0');
      }
      if (digits) found[number] = f.path;
    }
    highestDataFile_ = found.empty() ? -1 : found.rbegin()->first;
    dataImages_.clear();
    dataImages_.resize(static_cast<std::size_t>(highestDataFile_ + 1));
    for (const auto& [number, path] : found) dataImages_[static_cast<std::size_t>(number)].Load(path);
    if (indexImage_.size >= kHeaderSize) {
      version = StoreVersionCode(bytes::F32(indexImage_.bytes.get() + kHeaderVersion));
      current = kCurrentStoreVersionCode;
    }
  }
  lock.Release();
  iteration_ = 0;
  return ReadNext(buffer, size);
}

std::uint8_t CRecordStore::ReadNext(void* buffer, std::int32_t size) {
  if (!haveIndexImage_) return 0;
  std::int64_t pos = iteration_ ? iteration_ : static_cast<std::int64_t>(kHeaderSize);
  const auto indexSize = static_cast<std::int64_t>(indexImage_.size);
  while (pos >= 0 && pos + static_cast<std::int64_t>(kIndexEntrySize) <= indexSize) {
    const std::uint8_t* e = indexImage_.bytes.get() + pos;
    pos += kIndexEntrySize;
    if (Deleted(e)) continue;
    iteration_ = pos;
    const std::int32_t number = bytes::I16(e + kIndexFile);
    if (number < 0 || number > highestDataFile_) continue;
    const auto& image = dataImages_[static_cast<std::size_t>(number)];
    const auto imageSize = static_cast<std::int64_t>(image.size);
    const std::int64_t headAt = bytes::I32(e + kIndexHead);
    if (!Inside(headAt, kHeadSize, imageSize)) continue;
    const std::uint8_t* head = image.bytes.get() + headAt;
    const std::int32_t length = bytes::I32(head + kHeadLength2);
    if (length < 0 || length > size) continue;
    // Only the record's own bytes, and only when the image holds all of them.
    const std::int64_t dataAt = headAt + static_cast<std::int64_t>(kHeadSize);
    if (length > imageSize - dataAt) continue;
    const std::span<const std::uint8_t> record(image.bytes.get() + dataAt, static_cast<std::size_t>(length));
    if (Checksum(record) != bytes::U16(head + kHeadChecksum)) continue;
    auto* out = static_cast<std::uint8_t*>(buffer);
    if (length > 0) std::memcpy(out, record.data(), record.size());
    if (size > length) std::memset(out + length, 0, static_cast<std::size_t>(size - length));
    return 1;
  }
  ReleaseImages();
  return 255;
}

bool CRecordStore::MakeLocalCopy(bool force) {
  const std::string local = files::JoinPath(files::CurrentFolder(), "localdbs");
  if (!force && files::SameDeviceAsCurrent(givenFolder_)) return false;
  if (!files::CreateFolderPath(local)) return false;
  // Hold off writers of the store while it is copied, so the copy is one state.
  files::FileLock lock;
  const std::string givenIndex = text::Format("%s/%s.idx", givenFolder_.c_str(), name_.c_str());
  if (lock.Acquire(givenIndex, false, true) != files::OpenError::None) return false;
  const auto given = files::Find(text::Format("%s/%s.*", givenFolder_.c_str(), name_.c_str()));
  auto same = [](const files::FoundFile& a, const std::vector<files::FoundFile>& list) {
    return std::any_of(list.begin(), list.end(), [&](const files::FoundFile& b) {
      return !b.isDirectory && text::EqualsNoCase(a.name, b.name) && a.size == b.size &&
             a.lastWrite == b.lastWrite;
    });
  };
  const std::string localPattern = text::Format("%s/%s.*", local.c_str(), name_.c_str());
  const auto before = files::Find(localPattern);
  for (const auto& f : given) {
    if (f.isDirectory || same(f, before)) continue;
    if (!files::CopyFile(f.path, files::JoinPath(local, f.name), false)) return false;
  }
  const auto after = files::Find(localPattern);
  for (const auto& f : given) {
    if (!f.isDirectory && !same(f, after)) return false;
  }
  return true;
}
