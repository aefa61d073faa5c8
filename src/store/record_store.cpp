#include "store/record_store.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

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

constexpr auto kFirstEntry = static_cast<std::int64_t>(kHeaderSize);
constexpr auto kEntrySize = static_cast<std::int64_t>(kIndexEntrySize);
// Index pieces of a scan or an iteration, and the piece of a data file an
// iteration reads at once: about one data file.
constexpr std::size_t kIndexPiece = kIndexEntrySize * 4096;
constexpr std::size_t kDataPiece = 1024 * 1024;
constexpr std::int64_t kMaxTableEntries = 1 << 20;
// The deleted mark of an entry whose place in its data file is no longer its
// own: deleted as any non-zero mark is, and never reused, as a write reuses
// only places marked 1.
constexpr std::uint8_t kRetired = 2;

Header MakeHeader(std::string_view name, int part1, int part2, std::int32_t bytesUsed) {
  Header h{};
  text::CopyText(reinterpret_cast<char*>(h.data() + kHeaderName), kHeaderNameSize, name);
  h[kHeaderIdPart1] = static_cast<std::uint8_t>(part1);
  h[kHeaderIdPart2] = static_cast<std::uint8_t>(part2);
  bytes::PutF32(h.data() + kHeaderVersion, kCurrentVersion);
  bytes::PutI32(h.data() + kHeaderBytesUsed, bytesUsed);
  return h;
}

// Entries, heads and names all lie behind the file header.
template <std::size_t N>
bool ReadAt(files::File& f, std::int64_t offset, std::array<std::uint8_t, N>& out) {
  return offset >= 0 && f.ReadAt(offset, out.data(), N) == N;
}

template <std::size_t N>
bool WriteAt(files::File& f, std::int64_t offset, const std::array<std::uint8_t, N>& data) {
  return f.WriteAt(offset, data.data(), N);
}

bool Deleted(const std::uint8_t* entry) {
  return entry[kIndexDeleted] != 0;
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A key as the table holds it: its characters upper-cased, zero-filled to
// eight bytes. A stored key field without its terminator fills all eight
// and so never equals a key of at most seven characters.
std::uint64_t PackStoredKey(const std::uint8_t* entry) {
  std::uint64_t packed = 0;
  for (std::size_t i = 0; i < kIndexKeySize && entry[kIndexKey + i] != 0; ++i)
    packed |= std::uint64_t{static_cast<std::uint8_t>(UpperAscii(static_cast<char>(entry[kIndexKey + i])))}
              << (8 * i);
  return packed;
}

// None for a key no entry can hold. A key is stored as a text, up to its
// first NUL.
std::optional<std::uint64_t> PackKey(std::string_view key) {
  key = key.substr(0, key.find('\0'));
  if (key.size() > kMaxKey) return std::nullopt;
  std::uint64_t packed = 0;
  for (std::size_t i = 0; i < key.size(); ++i)
    packed |= std::uint64_t{static_cast<std::uint8_t>(UpperAscii(key[i]))} << (8 * i);
  return packed;
}

// Index and names entries sit on a fixed grid after the header; a torn
// tail left by an interrupted writer is overwritten rather than built on.
std::int64_t GridEnd(std::int64_t length, std::size_t entrySize) {
  if (length < kFirstEntry) return kFirstEntry;
  const auto step = static_cast<std::int64_t>(entrySize);
  return kFirstEntry + (length - kFirstEntry) / step * step;
}

bool ValidDataNumber(std::int32_t n) {
  return n >= 0 && n <= kLastDataFile;
}

std::int64_t DataFileBound(int number) {
  return number == kLastDataFile ? kMaxLastDataFileLength : kMaxDataFileLength;
}

// Whether the head read at an entry's offset is that entry's record: a head
// names its own index entry and keeps the length the record was appended
// with. A data file cut short or put back older than its index holds, at a
// stale entry's offset, another key's record or nothing.
bool HeadOfEntry(const std::uint8_t* head, std::int64_t entryAt, const std::uint8_t* entry) {
  return bytes::I32(head + kHeadIndexEntry) == entryAt &&
         bytes::I32(head + kHeadLength) == bytes::I32(entry + kIndexLength2);
}

// The longest a file of the store may be, by its name: a data file as its
// number allows, the index, the names and any other file as far as the
// 32-bit offsets into them reach.
std::int64_t StoreFileBound(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (ext.size() == 3 && std::all_of(ext.begin(), ext.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return DataFileBound((ext[0] - '0') * 100 + (ext[1] - '0') * 10 + (ext[2] - '0'));
  if (text::EqualsNoCase(ext, "idx")) return kMaxIndexLength;
  return std::int64_t{INT32_MAX} + std::int64_t{kNameEntrySize};
}

// Places an entry or head offset read from a file may point at.
bool Inside(std::int64_t offset, std::size_t size, std::int64_t length) {
  return offset >= kFirstEntry && offset <= length && static_cast<std::int64_t>(size) <= length - offset;
}

// Every store file is opened through the retrying file class, so a file the
// host or the server holds for a moment is waited for and a real failure is
// logged; the work itself is done on the plain file it opened.
bool OpenFile(files::File& file, const std::string& path, unsigned mode) {
  CRetryStdioFile retrying;
  if (!retrying.OpenWithRetry(path, mode)) return false;
  file = std::move(retrying.file());
  return true;
}

// The index opened and locked for one call: shared to read, exclusive to
// change the store, the lock taken on the descriptor the call works through.
// An index that cannot be opened for reading, or is missing, fails at once,
// as a lock on it cannot be had; one that a change cannot open for writing
// is waited for as every store file is.
bool OpenIndex(files::File& index, const std::string& path, bool change, files::FileStamp* stamp = nullptr) {
  const unsigned mode = change ? files::File::kReadWrite : files::File::kRead;
  const files::OpenError e = index.Open(path, mode);
  if (e != files::OpenError::None) {
    if (!change || e == files::OpenError::Missing || e == files::OpenError::BadPath) return false;
    if (!OpenFile(index, path, mode)) return false;
  }
  return index.Lock(change, stamp) == files::OpenError::None;
}

// A data file for reading, refused when it is longer than the format makes
// one: such a file is damaged, and its length says nothing about its records.
bool OpenDataForReading(files::File& file, const std::string& path, int number) {
  if (!OpenFile(file, path, files::File::kRead)) return false;
  const std::int64_t length = file.Length();
  if (length >= 0 && length <= DataFileBound(number)) return true;
  file.Close();
  return false;
}

}  // namespace

// The files one call works on, each opened once.
struct CRecordStore::CallFiles {
  files::File index;
  files::File names;
  files::File data;
  int dataNumber = -1;
  void Close() {
    data.Close();
    names.Close();
    index.Close();
  }
};

std::uint8_t* CRecordStore::Buffer::Reserve(std::size_t n) {
  if (n > capacity) {
    bytes = std::make_unique_for_overwrite<std::uint8_t[]>(n);
    capacity = n;
  }
  size = n;
  return bytes.get();
}

bool CRecordStore::Window::Covers(int n, std::int64_t at, std::size_t count) const {
  return number == n && at >= start && at - start <= static_cast<std::int64_t>(buffer.size) &&
         static_cast<std::int64_t>(count) <= static_cast<std::int64_t>(buffer.size) - (at - start);
}

CRecordStore::~CRecordStore() {
  Close();
}

std::string CRecordStore::PathIn(const std::string& folder, std::string_view extension) const {
  std::string file = name_;
  file += extension;
  return files::JoinPath(folder, file);
}

std::string CRecordStore::IndexPath() const {
  return PathIn(folder_, ".idx");
}
std::string CRecordStore::NamesPath() const {
  return PathIn(folder_, ".nmx");
}
std::string CRecordStore::MarkerPath() const {
  return PathIn(folder_, ".upd");
}
std::string CRecordStore::DataPath(int number) const {
  return PathIn(folder_, text::Format(".%03d", number));
}

std::uint16_t CRecordStore::Checksum(std::span<const std::uint8_t> data) {
  // A byte b counts as b - 256 when its top bit is set, which is (b ^ 0x80)
  // - 128: the sum is that of the bytes with their top bits flipped, less
  // 128 for each byte, kept to 16 bits. Eight bytes are added at a time in
  // four 16-bit lanes, which cannot overflow within a block.
  constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
  constexpr std::uint64_t kTopBits = 0x8080808080808080ull;
  constexpr std::size_t kBlock = 8 * 128;
  std::uint32_t sum = 0;
  std::size_t i = 0;
  while (data.size() - i >= 8) {
    const std::size_t end = i + std::min(kBlock, (data.size() - i) / 8 * 8);
    std::uint64_t lanes = 0;
    for (; i < end; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, data.data() + i, 8);
      w ^= kTopBits;
      lanes += (w & kLowBytes) + ((w >> 8) & kLowBytes);
    }
    sum += static_cast<std::uint32_t>((lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) +
                                      (lanes >> 48));
  }
  sum -= static_cast<std::uint32_t>(i) * 128u;
  for (; i < data.size(); ++i) sum += static_cast<std::uint32_t>(static_cast<std::int8_t>(data[i]));
  return static_cast<std::uint16_t>(sum);
}

bool CRecordStore::SameKey(std::string_view a, std::string_view b) {
  const std::optional<std::uint64_t> x = PackKey(a);
  return x && x == PackKey(b);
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
  table_ = KeyTable{};
  lastDataFile_ = -1;
  record_ = Buffer{};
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

void CRecordStore::ReleaseImages() {
  haveIndex_ = false;
  iteratedKey_.clear();
  indexEnd_ = 0;
  indexWindow_.number = -1;
  dataWindow_.number = -1;
  dataPaths_.clear();
  dataVisits_.clear();
  highestDataFile_ = -1;
  iteration_ = 0;
}

std::uint8_t CRecordStore::Create(int idPart1Length, int idPart2Length) {
  if (files::Exists(DataPath(0))) return 0;
  files::FileLock lock;
  if (lock.Acquire(IndexPath(), true, true, true) != files::OpenError::None) return 255;
  if (files::Exists(DataPath(0))) return 0;  // another writer was first
  table_.valid = false;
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
    files::File index;
    if (OpenIndex(index, IndexPath(), false)) read = ReadAt(index, 0, h);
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

// --- the key table ------------------------------------------------------------------

// Keys differ mostly in their last characters, the high bytes: every bit is
// mixed into the low ones the slot number takes.
std::size_t CRecordStore::KeyTable::Offsets::Home(std::uint64_t key) const {
  key ^= key >> 33;
  key *= 0xFF51AFD7ED558CCDull;
  key ^= key >> 33;
  key *= 0xC4CEB9FE1A85EC53ull;
  key ^= key >> 33;
  return static_cast<std::size_t>(key) & (slots_.size() - 1);
}

void CRecordStore::KeyTable::Offsets::Clear() {
  std::fill(slots_.begin(), slots_.end(), Slot{});
  used_ = 0;
}

void CRecordStore::KeyTable::Offsets::Reserve(std::size_t count) {
  std::size_t size = 16;
  while (size < count * 2) size *= 2;
  if (size <= slots_.size()) return;
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
  used_ = 0;
  for (const Slot& s : old)
    if (s.at >= 0) Add(s.key, s.at);
}

bool CRecordStore::KeyTable::Offsets::Add(std::uint64_t key, std::int64_t at) {
  if ((used_ + 1) * 2 > slots_.size()) Reserve(used_ + 1);
  for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
    if (slots_[i].at < 0) {
      slots_[i] = {key, at};
      ++used_;
      return true;
    }
    if (slots_[i].key == key) return false;
  }
}

void CRecordStore::KeyTable::Offsets::Set(std::uint64_t key, std::int64_t at) {
  Remove(key);
  Add(key, at);
}

void CRecordStore::KeyTable::Offsets::Remove(std::uint64_t key) {
  if (slots_.empty()) return;
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Home(key);
  while (slots_[i].at >= 0 && slots_[i].key != key) i = (i + 1) & mask;
  if (slots_[i].at < 0) return;
  // Later slots of the run move up unless they already sit at or after their home.
  for (std::size_t j = (i + 1) & mask; slots_[j].at >= 0; j = (j + 1) & mask) {
    const std::size_t home = Home(slots_[j].key);
    if (((j - home) & mask) >= ((j - i) & mask)) {
      slots_[i] = slots_[j];
      i = j;
    }
  }
  slots_[i] = Slot{};
  --used_;
}

std::int64_t CRecordStore::KeyTable::Offsets::Find(std::uint64_t key) const {
  if (slots_.empty()) return -1;
  for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
    if (slots_[i].at < 0) return -1;
    if (slots_[i].key == key) return slots_[i].at;
  }
}

// Calls visit(offset, entry) for the index entries in order, reading the
// file in large pieces, until visit returns false or the entries end. An
// index longer than the format makes one is not read at all.
template <class Visit>
void CRecordStore::ScanIndex(files::File& index, Visit&& visit) {
  const std::int64_t length = index.Length();
  if (length < 0 || length > kMaxIndexLength) return;
  std::uint8_t* bytes = scan_.Reserve(kIndexPiece);
  for (std::int64_t at = kFirstEntry;;) {
    const std::size_t n = index.ReadAt(at, bytes, kIndexPiece);
    for (std::size_t i = 0; i + kIndexEntrySize <= n; i += kIndexEntrySize, at += kEntrySize) {
      if (!visit(at, bytes + i)) return;
    }
    if (n < kIndexPiece) return;  // a short read ends the scan
  }
}

// Called under the lock at the start of every keyed call, with the index's
// stamp as the lock found it: the table stands while the index file is the
// one it was built from, unchanged. A store opened for one keyed call, as
// most are, scans for it; one that serves more builds its table from the
// second call on. False when there is no table.
bool CRecordStore::CheckTable(files::File& index, const files::FileStamp& stamp, bool build) {
  table_.builtInCall = false;
  if (table_.valid && stamp == table_.stamp) return true;
  if (table_.valid) lastDataFile_ = -1;  // another process changed the store
  table_.valid = false;
  if (!build) return false;
  if (!table_.wanted) {
    table_.wanted = true;
    return false;
  }
  // No store of the suite comes near this many entries; a damaged index
  // that claims more is scanned call by call instead of filling memory.
  if (stamp.size > kFirstEntry + kMaxTableEntries * kEntrySize) return false;
  return BuildTable(index);
}

// One scan of the index. The first live entry of a key is the one every
// keyed call finds; deleted entries are remembered by length for a write
// to reuse.
bool CRecordStore::BuildTable(files::File& index) {
  KeyTable& t = table_;
  t.valid = false;
  t.live.Clear();
  t.repeated.clear();
  t.deleted.clear();
  if (!index.Stamp(t.stamp)) return false;
  const std::int64_t entries = std::max<std::int64_t>(t.stamp.size - kFirstEntry, 0) / kEntrySize;
  t.live.Reserve(static_cast<std::size_t>(std::min(entries, kMaxTableEntries)));
  ScanIndex(index, [&t](std::int64_t at, const std::uint8_t* e) {
    if (Deleted(e)) {
      if (e[kIndexDeleted] == 1) t.deleted[bytes::I32(e + kIndexLength)].insert(at);
    } else if (const std::uint64_t key = PackStoredKey(e); !t.live.Add(key, at)) {
      t.repeated.insert(key);
    }
    return true;
  });
  t.settled = files::StampSettled(t.stamp);
  t.valid = true;
  t.builtInCall = true;
  return true;
}

// Entries marked 1 that hold a record of this length, in index order: the
// places a write may reuse. With a table that may have missed a change of
// another process, the index is scanned again first.
std::vector<std::int64_t> CRecordStore::ReusableEntries(files::File& index, std::int32_t length) {
  std::vector<std::int64_t> found;
  if (table_.valid && (table_.builtInCall || table_.settled || BuildTable(index))) {
    const auto same = table_.deleted.find(length);
    if (same != table_.deleted.end()) found.assign(same->second.begin(), same->second.end());
    return found;
  }
  ScanIndex(index, [&](std::int64_t at, const std::uint8_t* e) {
    if (e[kIndexDeleted] == 1 && bytes::I32(e + kIndexLength) == length) found.push_back(at);
    return true;
  });
  return found;
}

// A writing call drops the table unless it ends with the table brought up
// to date: a failure half-way leaves files the table may not describe.
class CRecordStore::TableGuard {
 public:
  explicit TableGuard(KeyTable& t) : t_(t) {}
  ~TableGuard() {
    if (!kept_) t_.valid = false;
  }
  TableGuard(const TableGuard&) = delete;
  TableGuard& operator=(const TableGuard&) = delete;
  // After our own change under the exclusive lock the table is exact again,
  // but the file's new stamp can hide a later change of another process for
  // one tick of the file system's clock.
  void Keep(files::File& index) {
    kept_ = index.Stamp(t_.stamp);
    t_.settled = false;
  }

 private:
  KeyTable& t_;
  bool kept_ = false;
};

// The live entry of the key, read from the file into entry; -1 when there is
// none. The entry a table hit points at is checked, so a stale table costs a
// scan and never gives a wrong record. With others, the key's further live
// entries go there: a change cut short between adding a key's new entry and
// marking its old one leaves two.
std::int64_t CRecordStore::FindEntry(files::File& index, std::string_view key, IndexBytes& entry,
                                     std::vector<std::int64_t>* others) {
  if (others) others->clear();
  const std::optional<std::uint64_t> packed = PackKey(key);
  if (!packed) return -1;
  std::int64_t found = -1;
  if (table_.valid) {
    for (;;) {
      const std::int64_t at = table_.live.Find(*packed);
      if (at >= 0) {
        if (ReadAt(index, at, entry) && !Deleted(entry.data()) && PackStoredKey(entry.data()) == *packed) {
          found = at;
          break;
        }
      } else if (table_.builtInCall || table_.settled) {
        return -1;
      }
      if (table_.builtInCall || !BuildTable(index)) return -1;
    }
    // The table knows which keys have more than one entry.
    if (!others || !table_.repeated.contains(*packed)) return found;
  }
  ScanIndex(index, [&](std::int64_t at, const std::uint8_t* e) {
    if (Deleted(e) || PackStoredKey(e) != *packed) return true;
    if (found < 0) {
      std::memcpy(entry.data(), e, kIndexEntrySize);
      found = at;
      return others != nullptr;
    }
    if (at != found) others->push_back(at);
    return true;
  });
  return found;
}

// --- writing ------------------------------------------------------------------------

files::File* CRecordStore::OpenData(CallFiles& f, int number) {
  if (f.dataNumber == number) return &f.data;
  f.dataNumber = -1;
  f.data.Close();
  if (!ValidDataNumber(number) || !OpenFile(f.data, DataPath(number), files::File::kReadWrite))
    return nullptr;
  f.dataNumber = number;
  return &f.data;
}

std::uint8_t CRecordStore::Write(const void* data, std::int32_t length, std::string_view key,
                                 std::string_view description, int replace, bool checkVersion) {
  // A longer key would be cut to seven characters and land on another record.
  if (key.size() > kMaxKey || length < 0 || length > kMaxRecordLength || (!data && length > 0)) return 255;
  const std::optional<std::uint64_t> packed = PackKey(key);
  if (!packed) return 255;
  const std::span<const std::uint8_t> record(static_cast<const std::uint8_t*>(data),
                                             static_cast<std::size_t>(length));
  CallFiles f;
  Header h{};
  files::FileStamp stamp;
  if (!OpenIndex(f.index, IndexPath(), true, &stamp) || !ReadAt(f.index, 0, h)) return 255;
  if (checkVersion && StoreVersionCode(bytes::F32(h.data() + kHeaderVersion)) != kCurrentStoreVersionCode)
    return 255;
  if (!OpenFile(f.names, NamesPath(), files::File::kReadWrite)) return 255;
  // Appending needs no look-up, so a table that does not stand is left to
  // the next keyed call to build.
  const bool haveTable = CheckTable(f.index, stamp, replace == 1);
  KeyTable& t = table_;
  TableGuard guard(t);

  std::int64_t placed = -1;
  bool reused = false;
  std::int64_t stale = -1;
  IndexBytes staleEntry{};
  if (replace == 1) {
    IndexBytes e{};
    std::vector<std::int64_t> others;
    const std::int64_t at = FindEntry(f.index, key, e, &others);
    if (!RetireEntries(f.index, others)) return 255;
    if (at >= 0) {
      if (ReplaceAt(f, at, e, record, key, description)) {
        placed = at;
      } else {
        // The stored record has another length or its place cannot be
        // trusted: writing there would run into the next record. It is
        // marked deleted once the new record is safely elsewhere.
        stale = at;
        staleEntry = e;
      }
    }
    if (placed < 0) {
      // A deleted record of the same length gives its place to the new one.
      for (std::int64_t c : ReusableEntries(f.index, length)) {
        IndexBytes d{};
        if (!ReadAt(f.index, c, d) || d[kIndexDeleted] != 1 || bytes::I32(d.data() + kIndexLength) != length)
          continue;
        if (ReplaceAt(f, c, d, record, key, description)) {
          placed = c;
          reused = true;
          if (haveTable) t.deleted[length].erase(c);
          break;
        }
      }
    }
  }
  const bool appended = placed < 0;
  if (appended && (placed = Append(f, record, key, description)) < 0) return 255;
  // Until the old entry is marked, key look-ups still find the old record:
  // a failure here leaves the store as it was before the write.
  if (stale >= 0 && !MarkDeleted(f, stale, staleEntry)) return 255;

  if (haveTable && (stale >= 0 || reused)) {
    t.live.Set(*packed, placed);
    if (stale >= 0) t.deleted[bytes::I32(staleEntry.data() + kIndexLength)].insert(stale);
    // With more than one entry of the key, which comes first is for a scan to say.
    if (!t.repeated.contains(*packed)) guard.Keep(f.index);
  } else if (haveTable) {
    if (appended && !t.live.Add(*packed, placed)) t.repeated.insert(*packed);
    guard.Keep(f.index);
  }
  f.Close();
  TouchUpdateMarker();
  return 0;
}

// A record head and the record's bytes behind it, in one write.
bool CRecordStore::WriteRecordAt(files::File& file, std::int64_t headAt, const HeadBytes& head,
                                 std::span<const std::uint8_t> data) {
  std::uint8_t* block = record_.Reserve(kHeadSize + data.size());
  std::memcpy(block, head.data(), kHeadSize);
  if (!data.empty()) std::memcpy(block + kHeadSize, data.data(), data.size());
  return file.WriteAt(headAt, block, record_.size);
}

// Rewrites the record whose index entry (read as entry) is at entryAt, when
// its place holds exactly this many bytes. False when the place does not fit
// or cannot be read; nothing is written then.
bool CRecordStore::ReplaceAt(CallFiles& f, std::int64_t entryAt, IndexBytes entry,
                             std::span<const std::uint8_t> data, std::string_view key,
                             std::string_view description) {
  const auto length = static_cast<std::int32_t>(data.size());
  files::File* file = OpenData(f, bytes::I16(entry.data() + kIndexFile));
  if (!file) return false;
  const std::int64_t fileLength = file->Length();
  const std::int64_t headAt = bytes::I32(entry.data() + kIndexHead);
  HeadBytes head{};
  if (!Inside(headAt, kHeadSize, fileLength) || !ReadAt(*file, headAt, head)) return false;
  if (!HeadOfEntry(head.data(), entryAt, entry.data()) || bytes::I32(head.data() + kHeadLength) != length ||
      !Inside(headAt + static_cast<std::int64_t>(kHeadSize), data.size(), fileLength))
    return false;
  const std::int64_t nameAt = bytes::I32(head.data() + kHeadNameEntry);
  NameBytes n{};
  if (nameAt < kFirstEntry || !ReadAt(f.names, nameAt, n)) return false;
  // The name entry keeps a copy of where the entry's record lies.
  if (std::memcmp(n.data() + kNameIndexCopy, entry.data() + kIndexFile, kIndexLength2 - kIndexFile) != 0)
    return false;

  bytes::PutI32(head.data() + kHeadLength2, length);
  head[kHeadDeleted] = 0;
  bytes::PutU16(head.data() + kHeadChecksum, Checksum(data));
  if (!WriteRecordAt(*file, headAt, head, data)) return false;
  bytes::PutI32(n.data() + kNameLength, length);
  n[kNameDeleted] = 0;
  text::CopyText(reinterpret_cast<char*>(n.data() + kNameDescription), kNameDescriptionSize, description);
  if (!WriteAt(f.names, nameAt, n)) return false;
  text::CopyText(reinterpret_cast<char*>(entry.data() + kIndexKey), kIndexKeySize, key);
  bytes::PutI32(entry.data() + kIndexLength, length);
  entry[kIndexDeleted] = 0;
  return WriteAt(f.index, entryAt, entry);
}

bool CRecordStore::MarkDeleted(CallFiles& f, std::int64_t entryAt, IndexBytes entry) {
  // The entry may have been retired since it was read, by the append that
  // took its place: lowering that mark to 1 would offer the place for reuse
  // over the record now in it. Only the mark is written, so nothing else of
  // the copy read before goes back either.
  std::uint8_t mark = 0;
  if (f.index.ReadAt(entryAt + static_cast<std::int64_t>(kIndexDeleted), &mark, 1) != 1) return false;
  if (mark > 1) return true;
  mark = 1;
  if (!f.index.WriteAt(entryAt + static_cast<std::int64_t>(kIndexDeleted), &mark, 1)) return false;
  files::File* file = OpenData(f, bytes::I16(entry.data() + kIndexFile));
  if (!file) return true;  // only the index entry can be marked
  const std::int64_t headAt = bytes::I32(entry.data() + kIndexHead);
  HeadBytes head{};
  // The index entry decides; the marks in the head and the name entry are
  // copies, so a failure to write them does not undo the delete. A head that
  // is not the entry's own belongs to another record and keeps its marks.
  if (headAt < kFirstEntry || !ReadAt(*file, headAt, head) || !HeadOfEntry(head.data(), entryAt, entry.data()))
    return true;
  head[kHeadDeleted] = 1;
  if (!WriteAt(*file, headAt, head)) return true;
  const std::int64_t nameAt = bytes::I32(head.data() + kHeadNameEntry);
  NameBytes n{};
  if (nameAt < kFirstEntry || !ReadAt(f.names, nameAt, n)) return true;
  n[kNameDeleted] = 1;
  WriteAt(f.names, nameAt, n);
  return true;
}

// The highest data file number of the unbroken run from ".000"; -1 when
// there is none. The number found last is checked rather than every file
// probed again.
int CRecordStore::LastDataFile() {
  int n = lastDataFile_;
  if (n >= 0 && !files::Exists(DataPath(n))) n = -1;
  while (n < kLastDataFile && files::Exists(DataPath(n + 1))) ++n;
  lastDataFile_ = n;
  return n;
}

// Entries whose record does not end before the place an append is about to
// use are left from a data file cut short or put back older than its index:
// the new record would lie under them, a key that is gone would read
// another's record, and rewriting theirs in place, or reusing a deleted
// one's, would overwrite the new one. Before anything is written they are
// marked deleted with a mark other than 1, which no write reuses. False
// when one could not be marked.
bool CRecordStore::RetireEntriesFrom(files::File& index, int number, std::int64_t from) {
  std::vector<std::int64_t> stale;
  ScanIndex(index, [&](std::int64_t at, const std::uint8_t* e) {
    if (e[kIndexDeleted] > 1 || bytes::I16(e + kIndexFile) != number) return true;
    // The place a record owns is the longer of its two lengths.
    const std::int64_t owned = std::max({bytes::I32(e + kIndexLength), bytes::I32(e + kIndexLength2), 0});
    if (bytes::I32(e + kIndexHead) + static_cast<std::int64_t>(kHeadSize) + owned > from) stale.push_back(at);
    return true;
  });
  return RetireEntries(index, stale);
}

// Marks the entries deleted with the mark no write reuses. False when one
// could not be marked.
bool CRecordStore::RetireEntries(files::File& index, const std::vector<std::int64_t>& entries) {
  if (entries.empty()) return true;
  // Which entry of a key now comes first is for a scan to say.
  table_.valid = false;
  return std::all_of(entries.begin(), entries.end(), [&](std::int64_t at) {
    return index.WriteAt(at + static_cast<std::int64_t>(kIndexDeleted), &kRetired, 1);
  });
}

// The offset of the new index entry, -1 when the record could not be added.
std::int64_t CRecordStore::Append(CallFiles& f, std::span<const std::uint8_t> data, std::string_view key,
                                  std::string_view description) {
  const auto length = static_cast<std::int32_t>(data.size());
  const std::int32_t recordBytes = static_cast<std::int32_t>(kHeadSize) + length;
  const int n = LastDataFile();

  files::File* file = n >= 0 ? OpenData(f, n) : nullptr;
  int number = -1;
  std::int32_t bytesUsed = 0;
  if (file) {
    Header h{};
    if (ReadAt(*file, 0, h)) {
      const std::int32_t used = bytes::I32(h.data() + kHeaderBytesUsed);
      if (used < kDataFileFull || n == kLastDataFile) {
        number = n;
        bytesUsed = used;
      }
    }
  }
  if (number < 0) {
    if (n >= kLastDataFile) return -1;
    number = n + 1;
    f.data.Close();
    f.dataNumber = -1;
    if (!OpenFile(f.data, DataPath(number), files::File::kReadWrite | files::File::kCreate)) return -1;
    f.dataNumber = number;
    file = &f.data;
    lastDataFile_ = number;
    const Header h = MakeHeader(name_, 0, 0, static_cast<std::int32_t>(kHeaderSize));
    if (!WriteAt(*file, 0, h)) return -1;
    bytesUsed = static_cast<std::int32_t>(kHeaderSize);
  }

  const std::int64_t headAt = file->Length();
  const std::int64_t entryAt = GridEnd(f.index.Length(), kIndexEntrySize);
  const std::int64_t nameAt = GridEnd(f.names.Length(), kNameEntrySize);
  if (headAt < kFirstEntry || headAt > INT32_MAX - recordBytes || entryAt > INT32_MAX || nameAt > INT32_MAX)
    return -1;
  if (!RetireEntriesFrom(f.index, number, headAt)) return -1;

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
  std::uint8_t used[4];
  bytes::PutI32(used, static_cast<std::int32_t>(std::min<std::int64_t>(
                          static_cast<std::int64_t>(bytesUsed) + recordBytes, INT32_MAX)));
  if (!WriteRecordAt(*file, headAt, head, data) ||
      !file->WriteAt(static_cast<std::int64_t>(kHeaderBytesUsed), used, sizeof used) ||
      !WriteAt(f.names, nameAt, nm) || !WriteAt(f.index, entryAt, e))
    return -1;
  return entryAt;
}

std::uint8_t CRecordStore::Delete(std::string_view key) {
  const std::optional<std::uint64_t> packed = PackKey(key);
  CallFiles f;
  files::FileStamp stamp;
  if (!packed || !OpenIndex(f.index, IndexPath(), true, &stamp) ||
      !OpenFile(f.names, NamesPath(), files::File::kReadWrite))
    return 255;
  const bool haveTable = CheckTable(f.index, stamp, true);
  TableGuard guard(table_);
  IndexBytes e{};
  std::vector<std::int64_t> others;
  const std::int64_t at = FindEntry(f.index, key, e, &others);
  if (at < 0 || !RetireEntries(f.index, others) || !MarkDeleted(f, at, e)) return 255;
  // With the key's first entry gone, which one comes next is for a scan to say.
  if (haveTable && !table_.repeated.contains(*packed)) {
    table_.live.Remove(*packed);
    table_.deleted[bytes::I32(e.data() + kIndexLength)].insert(at);
    guard.Keep(f.index);
  }
  f.Close();
  TouchUpdateMarker();
  return 0;
}

// --- reading --------------------------------------------------------------------------

std::uint8_t CRecordStore::ReadKeyed(std::string_view key, void* buffer, std::int32_t size, bool current,
                                     std::int32_t* version, std::int32_t* currentCode) {
  if (size < 0 || (!buffer && size > 0)) return 255;
  files::File index;
  files::FileStamp stamp;
  if (!OpenIndex(index, IndexPath(), false, &stamp)) return 255;
  if (current) {
    Header h{};
    if (!ReadAt(index, 0, h)) return 255;
    *version = StoreVersionCode(bytes::F32(h.data() + kHeaderVersion));
    *currentCode = kCurrentStoreVersionCode;
    if (*version != *currentCode) return 255;
  }
  IndexBytes e{};
  CheckTable(index, stamp, true);
  const std::int64_t at = FindEntry(index, key, e);
  if (at < 0) return 255;
  const std::int32_t number = bytes::I16(e.data() + kIndexFile);
  files::File file;
  if (!ValidDataNumber(number) || !OpenDataForReading(file, DataPath(number), number)) return 255;
  const std::int64_t headAt = bytes::I32(e.data() + kIndexHead);
  if (headAt < kFirstEntry) return 255;
  // Head and record in one read when the entry's length is the record's, as
  // it is unless the store is damaged.
  const std::int32_t guess = std::clamp(bytes::I32(e.data() + kIndexLength), 0, size);
  std::uint8_t* bytes = record_.Reserve(kHeadSize + static_cast<std::size_t>(guess));
  std::size_t got = file.ReadAt(headAt, bytes, record_.size);
  if (got < kHeadSize || !HeadOfEntry(bytes, at, e.data())) return 255;
  const std::int32_t length = bytes::I32(bytes + kHeadLength2);
  if (length < 0 || length > size) return 255;
  const std::size_t need = kHeadSize + static_cast<std::size_t>(length);
  if (need > record_.size) {
    bytes = record_.Reserve(need);  // the head is read again with the record
    got = file.ReadAt(headAt, bytes, need);
    if (bytes::I32(bytes + kHeadLength2) != length || !HeadOfEntry(bytes, at, e.data())) return 255;
  }
  if (got < need) return 255;  // a store cut short
  const std::uint8_t* data = bytes + kHeadSize;
  if (Checksum({data, static_cast<std::size_t>(length)}) != bytes::U16(bytes + kHeadChecksum)) return 255;
  auto* out = static_cast<std::uint8_t*>(buffer);
  if (length > 0) std::memcpy(out, data, static_cast<std::size_t>(length));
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

// An iteration visits the entries the index held at ReadFirst. It reads the
// index and the data files a piece at a time, each piece whole under the
// shared lock, so it never holds more than about one data file in memory
// and never sees half a change.
std::uint8_t CRecordStore::ReadFirst(void* buffer, std::int32_t size, std::int32_t& version,
                                     std::int32_t& current) {
  ReleaseImages();
  damaged_ = false;
  indexPath_ = IndexPath();
  files::File index;
  if (OpenIndex(index, indexPath_, false)) {
    const std::int64_t length = index.Length();
    haveIndex_ = length > 0 && length <= kMaxIndexLength;
    damaged_ = length > kMaxIndexLength;
    Header h{};
    if (haveIndex_ && ReadAt(index, 0, h)) {
      version = StoreVersionCode(bytes::F32(h.data() + kHeaderVersion));
      current = kCurrentStoreVersionCode;
    }
    indexEnd_ = haveIndex_ ? GridEnd(length, kIndexEntrySize) : 0;
  }
  index.Close();
  if (haveIndex_) {
    // Data files by the numbers actually present, opened under the name found.
    std::string pattern = name_;
    pattern += ".???";
    for (const auto& f : files::Find(files::JoinPath(folder_, pattern))) {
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
      if (!digits) continue;
      if (number >= static_cast<int>(dataPaths_.size()))
        dataPaths_.resize(static_cast<std::size_t>(number) + 1);
      dataPaths_[static_cast<std::size_t>(number)] = f.path;
    }
    highestDataFile_ = static_cast<int>(dataPaths_.size()) - 1;
    dataVisits_.assign(dataPaths_.size(), 0);
  }
  iteration_ = 0;
  return ReadNext(buffer, size);
}

// The entry at offset at of the index as ReadFirst found it; null past its end.
const std::uint8_t* CRecordStore::IndexEntryAt(std::int64_t at) {
  if (at + kEntrySize > indexEnd_) return nullptr;
  if (!indexWindow_.Covers(0, at, kIndexEntrySize)) {
    indexWindow_.number = -1;
    // Data read from here on is at least as new as the entries that point at it.
    dataWindow_.number = -1;
    files::File index;
    if (!OpenIndex(index, indexPath_, false)) return nullptr;
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(indexEnd_ - at, kIndexPiece));
    std::uint8_t* bytes = indexWindow_.buffer.Reserve(want);
    indexWindow_.buffer.size = index.ReadAt(at, bytes, want) / kIndexEntrySize * kIndexEntrySize;
    indexWindow_.start = at;
    indexWindow_.number = 0;
    if (indexWindow_.buffer.size == 0) return nullptr;  // the index was cut since
  }
  return indexWindow_.buffer.bytes.get() + (at - indexWindow_.start);
}

// count bytes of data file number from offset at; null when the file is
// missing, refused or shorter.
const std::uint8_t* CRecordStore::DataBytes(int number, std::int64_t at, std::size_t count) {
  if (number < 0 || number > highestDataFile_) return nullptr;
  const auto n = static_cast<std::size_t>(number);
  if (dataPaths_[n].empty() || dataVisits_[n] == 2) return nullptr;
  if (!dataWindow_.Covers(number, at, count)) {
    // Records of a file in the order they were appended come one piece after
    // the other; a file met again out of that order gives only its record.
    const bool onwards = dataVisits_[n] == 0 || (dataWindow_.number == number && at >= dataWindow_.start);
    const std::size_t want = onwards ? std::max(kDataPiece, count) : count;
    dataWindow_.number = -1;
    files::FileLock lock;
    files::File file;
    if (lock.Acquire(indexPath_, false, true) != files::OpenError::None) return nullptr;
    if (!OpenDataForReading(file, dataPaths_[n], number)) {
      dataVisits_[n] = 2;
      return nullptr;
    }
    dataVisits_[n] = 1;
    std::uint8_t* bytes = dataWindow_.buffer.Reserve(want);
    dataWindow_.buffer.size = file.ReadAt(at, bytes, want);
    dataWindow_.start = at;
    dataWindow_.number = number;
    if (!dataWindow_.Covers(number, at, count)) return nullptr;
  }
  return dataWindow_.buffer.bytes.get() + (at - dataWindow_.start);
}

// The head and bytes of the record of the live entry e at offset at, or null
// with length -1 when the files do not hold that entry's record whole, or
// with the record's length when it is longer than size.
const std::uint8_t* CRecordStore::IteratedRecord(const std::uint8_t* e, std::int64_t at, std::int32_t size,
                                                 std::int32_t& length) {
  length = -1;
  const std::int32_t number = bytes::I16(e + kIndexFile);
  const std::int64_t headAt = bytes::I32(e + kIndexHead);
  if (headAt < kFirstEntry) return nullptr;
  const std::uint8_t* head = DataBytes(number, headAt, kHeadSize);
  if (!head || !HeadOfEntry(head, at, e)) return nullptr;
  const std::int32_t stored = bytes::I32(head + kHeadLength2);
  if (stored < 0) return nullptr;
  if (stored > size) {
    length = stored;
    return nullptr;
  }
  // Only the record's own bytes, and only when the file holds all of them.
  head = DataBytes(number, headAt, kHeadSize + static_cast<std::size_t>(stored));
  if (!head || bytes::I32(head + kHeadLength2) != stored) return nullptr;
  if (Checksum({head + kHeadSize, static_cast<std::size_t>(stored)}) != bytes::U16(head + kHeadChecksum))
    return nullptr;
  length = stored;
  return head;
}

std::uint8_t CRecordStore::ReadNext(void* buffer, std::int32_t size) {
  if (!haveIndex_) return 0;
  std::int64_t pos = iteration_ ? iteration_ : kFirstEntry;
  while (const std::uint8_t* e = IndexEntryAt(pos)) {
    pos += kEntrySize;
    if (Deleted(e)) continue;
    iteration_ = pos;
    std::int32_t length = -1;
    const std::uint8_t* head = IteratedRecord(e, pos - kEntrySize, size, length);
    if (!head) {
      if (length < 0) damaged_ = true;
      continue;
    }
    auto* out = static_cast<std::uint8_t*>(buffer);
    if (length > 0) std::memcpy(out, head + kHeadSize, static_cast<std::size_t>(length));
    if (size > length) std::memset(out + length, 0, static_cast<std::size_t>(size - length));
    iteratedKey_.assign(text::FieldText(e + kIndexKey, kIndexKeySize));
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
  if (lock.Acquire(PathIn(givenFolder_, ".idx"), false, true) != files::OpenError::None) return false;
  const auto given = files::Find(PathIn(givenFolder_, ".*"));
  auto same = [](const files::FoundFile& a, const std::vector<files::FoundFile>& list) {
    return std::any_of(list.begin(), list.end(), [&](const files::FoundFile& b) {
      return !b.isDirectory && text::EqualsNoCase(a.name, b.name) && a.size == b.size &&
             a.lastWrite == b.lastWrite;
    });
  };
  // A file longer than the format makes one is damaged; the reader refuses
  // it, and copying it (a sparse file on a share) could fill the disk.
  for (const auto& f : given) {
    if (!f.isDirectory && f.size > StoreFileBound(f.name)) return false;
  }
  const std::string localPattern = PathIn(local, ".*");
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
