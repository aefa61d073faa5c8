// A keyed store used through its API while its files are damaged between the
// calls, as a share, a restore or a hand at the disk leaves them: files cut
// short, older copies of them put back, a data file gone. Besides staying
// inside files and buffers, the store must never hand out one key's record
// for another, nor lose a record while its files were left alone.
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
constexpr std::int32_t kBuffer = 96;

// Each key has a length of its own: a deleted record's place is reused only
// by a record of its length, so a place once a key's stays that key's, and a
// file put back older can hold only older records of the same key there.
std::int32_t LengthOf(int key) { return 20 + 12 * key; }

// A record names its key and version and is filled from both, so a record
// read back whole tells whose it is and that nothing else got mixed in.
std::vector<std::uint8_t> RecordOf(int key, std::uint32_t version) {
  std::vector<std::uint8_t> r(static_cast<std::size_t>(LengthOf(key)));
  r[0] = static_cast<std::uint8_t>(key);
  bytes::PutU32(r.data() + 1, version);
  for (std::size_t i = 5; i < r.size(); ++i) r[i] = static_cast<std::uint8_t>(key * 31 + version * 7 + i);
  return r;
}

// The key and version of a buffer that holds a whole record of this harness
// and zeros after it; none when it holds anything else.
std::optional<std::pair<int, std::uint32_t>> Identify(const std::vector<std::uint8_t>& buffer) {
  const int key = buffer[0];
  if (key >= kKeys) return std::nullopt;
  const std::uint32_t version = bytes::U32(buffer.data() + 1);
  const std::vector<std::uint8_t> r = RecordOf(key, version);
  for (std::size_t i = 0; i < buffer.size(); ++i)
    if (buffer[i] != (i < r.size() ? r[i] : 0)) return std::nullopt;
  return std::pair{key, version};
}

// What the harness knows of a key: every version ever sent, and, while the
// files were left alone since the key's last change, what it must read.
struct Known {
  std::set<std::uint32_t> sent;
  bool exact = true;                     // false once damage may have touched it
  std::optional<std::uint32_t> current;  // with exact: the version, or none for missing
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

  void Write(int key) {
    const std::uint32_t version = ++version_;
    known_[key].sent.insert(version);
    const auto r = RecordOf(key, version);
    if (store_.Write(r.data(), LengthOf(key), kKeyNames[key], "d", 1, true) == 0) {
      known_[key].exact = true;
      known_[key].current = version;
    } else {
      known_[key].exact = false;
    }
  }

  void Delete(int key) {
    const bool present = known_[key].exact && known_[key].current;
    if (store_.Delete(kKeyNames[key]) == 0) {
      known_[key].exact = true;
      known_[key].current.reset();
    } else if (present && !forged_) {
      abort();  // a record the files still hold was not found
    }
  }

  void Read(int key) {
    std::vector<std::uint8_t> buffer(kBuffer, 0xA5);
    const Known& k = known_[key];
    if (store_.Read(kKeyNames[key], buffer.data(), kBuffer) != 0) {
      if (k.exact && k.current && !forged_) abort();  // lost while its files were left alone
      return;
    }
    const auto id = Identify(buffer);
    if (forged_) return;
    if (!id || id->first != key || !k.sent.contains(id->second)) abort();  // another key's record
    if (k.exact && k.current != id->second) abort();
  }

  void Iterate() {
    std::vector<std::uint8_t> buffer(kBuffer, 0xA5);
    std::int32_t version = 0, current = 0;
    std::map<int, std::uint32_t> seen;
    for (auto r = store_.ReadFirst(buffer.data(), kBuffer, version, current); r == 1;
         r = store_.ReadNext(buffer.data(), kBuffer)) {
      if (forged_) continue;
      const auto id = Identify(buffer);
      if (!id || !known_[id->first].sent.contains(id->second)) abort();
      if (!seen.emplace(id->first, id->second).second) abort();  // a record listed twice
    }
    for (int key = 0; key < kKeys; ++key) {
      const Known& k = known_[key];
      if (!k.exact || forged_) continue;
      const auto it = seen.find(key);
      if (k.current ? it == seen.end() || it->second != *k.current : it != seen.end()) abort();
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
    switch (op % 13) {
      case 0:
      case 1:
      case 2:
        h.Write(arg % kKeys);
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
