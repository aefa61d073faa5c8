// A keyed store used through its API while its files are damaged between the
// calls, as a share, a restore or a hand at the disk leaves them: files cut
// short, older copies of them put back, a data file gone; and while a writer
// is killed part-way through a change (every write after a given one
// fails). Besides staying inside files and buffers, the store must never
// hand out one key's record for another, nor lose a record while its files
// were left alone, nor anything beyond the change in flight when a writer
// was killed.
//
// Keys share record lengths as the tables' keys do, so a deleted record's
// place passes to another key. After an older file was put back an entry
// can then name another key's record, which the format cannot tell; the
// tables tell by the key every record of theirs carries, and so does this
// harness: a record whose own key is not its entry's reads as missing. Up
// to such a put-back, no key may read another's record even so.
//
// Bytes written into a file from the input can forge any record under any
// key; after that only the first promise is held to.
//
// Input: byte 0 sets how full data file 000 starts (so appends reach 001);
// then one operation per byte, its arguments in the bytes after it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "store/record_store.h"

namespace {

namespace files = platform::files;

constexpr int kKeys = 6;
const std::array<std::string, kKeys> kKeyNames = {"0001002", "0002002", "0003002", "0004002", "A", "bb"};
const std::array<const char*, 4> kFiles = {".idx", ".nmx", ".000", ".001"};
// Every key writes records of these lengths, and may change from one to the
// other (the store then moves the record).
constexpr std::array<std::int32_t, 2> kLengths = {20, 44};
constexpr std::int32_t kBuffer = 96;

// A record names its key, version and length and is filled from them, so a
// record read back whole tells whose it is and that nothing else got mixed in.
std::vector<std::uint8_t> RecordOf(int key, std::uint32_t version, int length) {
  std::vector<std::uint8_t> r(static_cast<std::size_t>(kLengths[static_cast<std::size_t>(length)]));
  r[0] = static_cast<std::uint8_t>(key);
  bytes::PutU32(r.data() + 1, version);
  r[5] = static_cast<std::uint8_t>(length);
  for (std::size_t i = 6; i < r.size(); ++i) r[i] = static_cast<std::uint8_t>(key * 31 + version * 7 + i);
  return r;
}

// The key and version of a buffer that holds a whole record of this harness
// and zeros after it; none when it holds anything else.
std::optional<std::pair<int, std::uint32_t>> Identify(const std::vector<std::uint8_t>& buffer) {
  const int key = buffer[0];
  const int length = buffer[5];
  if (key >= kKeys || length >= static_cast<int>(kLengths.size())) return std::nullopt;
  const std::uint32_t version = bytes::U32(buffer.data() + 1);
  const std::vector<std::uint8_t> r = RecordOf(key, version, length);
  for (std::size_t i = 0; i < buffer.size(); ++i)
    if (buffer[i] != (i < r.size() ? r[i] : 0)) return std::nullopt;
  return std::pair{key, version};
}

int KeyIndex(const std::string& name) {
  for (int k = 0; k < kKeys; ++k)
    if (CRecordStore::SameKey(kKeyNames[static_cast<std::size_t>(k)], name)) return k;
  return -1;
}

// What the harness knows of a key: every version ever sent, and, while the
// files were left alone since the key's last change, what it must read.
struct Known {
  std::set<std::uint32_t> sent;
  bool exact = true;                     // false once damage may have touched it
  std::optional<std::uint32_t> current;  // with exact: the version, or none for missing
  // A change of the key was killed since its last whole one: the key may
  // have an entry more until its next write or delete. An older index put
  // back may bring such an entry back.
  bool killed = false;
  bool everKilled = false;
};

class Harness {
 public:
  explicit Harness(const std::string& folder) : folder_(folder) {}

  void Start(std::uint8_t fill) {
    for (const char* ext : kFiles) files::DeleteFile(Path(ext));
    files::DeleteFile(Path(".upd"));
    store_.Open(folder_, "s", false, false);
    if (store_.Create(4, 3) != 0) abort();
    // Data file 000 as full as the input says, so that appends start 001.
    files::File data;
    if (data.Open(Path(".000"), files::File::kReadWrite) != files::OpenError::None) abort();
    std::uint8_t used[4];
    bytes::PutI32(used, store_layout::kDataFileFull - 64 * static_cast<std::int32_t>(fill));
    if (!data.WriteAt(static_cast<std::int64_t>(store_layout::kHeaderBytesUsed), used, 4)) abort();
  }

  // Writes a new version of the key; with a kill, every write of the store
  // after the first passes ones fails.
  void Write(int key, int length, std::optional<int> passes = std::nullopt) {
    const std::uint32_t version = ++version_;
    Known& k = known_[key];
    k.sent.insert(version);
    const auto r = RecordOf(key, version, length);
    if (passes) files::testing::FailWritesAfter(*passes);
    const bool done =
        store_.Write(r.data(), static_cast<std::int32_t>(r.size()), kKeyNames[key], "d", 1, true) == 0;
    files::testing::Reset();
    if (done) {
      k.exact = true;
      k.current = version;
      k.killed = false;
    } else {
      k.exact = false;
      if (passes) k.killed = k.everKilled = true;
    }
  }

  void Delete(int key, std::optional<int> passes = std::nullopt) {
    Known& k = known_[key];
    const bool present = k.exact && k.current;
    if (passes) files::testing::FailWritesAfter(*passes);
    const bool done = store_.Delete(kKeyNames[key]) == 0;
    files::testing::Reset();
    if (done) {
      k.exact = true;
      k.current.reset();
      k.killed = false;
    } else if (passes) {
      k.exact = false;
      k.killed = k.everKilled = true;
    } else if (present && !forged_) {
      abort();  // a record the files still hold was not found
    }
  }

  void Read(int key) {
    std::vector<std::uint8_t> buffer(kBuffer, 0xA5);
    const Known& k = known_[key];
    std::optional<std::pair<int, std::uint32_t>> id;
    if (store_.Read(kKeyNames[key], buffer.data(), kBuffer) == 0) {
      id = Identify(buffer);
      if (forged_) return;
      if (!id) abort();  // not a whole record of this harness
      if (id->first != key) {
        if (!putBack_) abort();  // another key's record
        id.reset();              // as the tables take it: missing
      }
    }
    if (forged_) return;
    if (!id) {
      if (k.exact && k.current) abort();  // lost while its files were left alone
      return;
    }
    if (!k.sent.contains(id->second)) abort();
    if (k.exact && k.current != id->second) abort();
  }

  void Iterate() {
    std::vector<std::uint8_t> buffer(kBuffer, 0xA5);
    std::int32_t version = 0, current = 0;
    std::map<int, std::vector<std::uint32_t>> seen;
    for (auto r = store_.ReadFirst(buffer.data(), kBuffer, version, current); r == 1;
         r = store_.ReadNext(buffer.data(), kBuffer)) {
      if (forged_) continue;
      const auto id = Identify(buffer);
      if (!id || !known_[id->first].sent.contains(id->second)) abort();
      if (KeyIndex(store_.IteratedKey()) != id->first) {
        if (!putBack_) abort();  // listed under another key's entry
        continue;                // the tables pass it over
      }
      seen[id->first].push_back(id->second);
    }
    if (forged_) return;
    for (int key = 0; key < kKeys; ++key) {
      const Known& k = known_[key];
      const auto it = seen.find(key);
      // A record listed twice: only a key whose change was killed has two entries.
      if (it != seen.end() && it->second.size() > 1 && !k.killed) abort();
      if (!k.exact) continue;
      if (k.current ? it == seen.end() || it->second != std::vector<std::uint32_t>{*k.current}
                    : it != seen.end())
        abort();
    }
  }

  // Damage: the files no longer say what the calls left; every key may now
  // read as missing or as an older version of its own.
  void Damaged() {
    for (Known& k : known_) k.exact = false;
  }

  void Cut(int file, std::uint16_t share) {
    const std::string path = Path(kFiles[file]);
    const std::int64_t length = files::FileSize(path);
    if (length <= 0) return;
    files::File f;
    if (f.Open(path, files::File::kReadWrite) != files::OpenError::None) return;
    f.SetLength(length * share / 65536);
    Damaged();
  }

  void Snapshot(int file) {
    std::vector<std::uint8_t> bytes;
    if (files::ReadWholeFile(Path(kFiles[file]), bytes)) snapshots_[file] = std::move(bytes);
  }

  // An older copy put back, as a whole new file or over the old one's bytes.
  void PutBack(int file, bool inPlace) {
    const auto it = snapshots_.find(file);
    if (it == snapshots_.end()) return;
    const std::string path = Path(kFiles[file]);
    if (inPlace) {
      files::File f;
      if (f.Open(path, files::File::kWrite | files::File::kCreate) != files::OpenError::None) return;
      f.Write(it->second.data(), it->second.size());
    } else if (!files::WriteFileAtomic(path, it->second.data(), it->second.size())) {
      return;
    }
    Damaged();
    putBack_ = true;
    for (Known& k : known_) k.killed = k.killed || k.everKilled;
  }

  void Forge(int file, std::int64_t offset, const std::uint8_t* bytes, std::size_t count) {
    files::File f;
    if (f.Open(Path(kFiles[file]), files::File::kReadWrite | files::File::kCreate | files::File::kNoTruncate) !=
        files::OpenError::None)
      return;
    f.WriteAt(offset, bytes, count);
    forged_ = true;
  }

  void RemoveSecondDataFile() {
    if (files::DeleteFile(Path(".001"))) Damaged();
  }

  // Another process's view: a store object without the table of the last.
  void Reopen() {
    store_.Close();
    store_.Open(folder_, "s", false, false);
  }

 private:
  std::string Path(const char* extension) const { return folder_ + "/s" + extension; }

  std::string folder_;
  CRecordStore store_;
  std::array<Known, kKeys> known_;
  std::map<int, std::vector<std::uint8_t>> snapshots_;
  std::uint32_t version_ = 0;
  bool putBack_ = false;
  bool forged_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz_support::InFreshFolder inFolder;
  Harness h(fuzz_support::FreshFolder());
  h.Start(data[0]);
  std::size_t at = 1;
  auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  while (at < size) {
    const std::uint8_t op = next();
    const std::uint8_t arg = next();
    switch (op % 15) {
      case 0:
      case 1:
      case 2:
        h.Write(arg % kKeys, arg / kKeys % 2);
        break;
      case 3:
        h.Delete(arg % kKeys);
        break;
      case 4:
        h.Read(arg % kKeys);
        break;
      case 5:
        h.Iterate();
        break;
      case 6: {
        const std::uint16_t share = static_cast<std::uint16_t>(next() | (next() << 8));
        h.Cut(arg % 4, share);
        break;
      }
      case 7:
        h.Snapshot(arg % 4);
        break;
      case 8:
        h.PutBack(arg % 4, (arg & 0x80) != 0);
        break;
      case 9:
        h.RemoveSecondDataFile();
        break;
      case 10:
        h.Reopen();
        break;
      case 11:
        for (int key = 0; key < kKeys; ++key) h.Read(key);
        h.Iterate();
        break;
      case 12:
        // A writer killed part-way; another process takes over.
        h.Write(arg % kKeys, arg / kKeys % 2, next() % 12);
        h.Reopen();
        break;
      case 13:
        h.Delete(arg % kKeys, next() % 6);
        h.Reopen();
        break;
      default: {
        const std::int64_t offset = next() | (next() << 8);
        const std::size_t count = std::min<std::size_t>(next(), size - at);
        h.Forge(arg % 4, offset, data + at, count);
        at += count;
        break;
      }
    }
  }
  for (int key = 0; key < kKeys; ++key) h.Read(key);
  h.Iterate();
  return 0;
}
