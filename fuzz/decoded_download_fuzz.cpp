// A decoded download as a logger's answers, a damaged disk or another program
// may leave it: the engine's readers of the decoded file, and the parameter
// set's reads of every type's blocks over it, must stay inside their buffers,
// answer 0 or 255 (1 or 0 for the parameter reads) and, when a read fails,
// leave the image as it was.
//
// Input: a selector byte, an argument byte, then the decoded file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "comms/logger_comms.h"
#include "fuzz_folder.h"
#include "params/model/logger_session.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/record_store.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckResult(int r) { Check(r == 0 || r == 255); }

// Guard bytes after each destination show a write past its end.
struct Guarded {
  explicit Guarded(std::size_t n) : bytes(n + 16, 0xCC), size(n) {}
  std::uint8_t* data() { return bytes.data(); }
  void CheckGuard() const {
    for (std::size_t i = size; i < bytes.size(); ++i) Check(bytes[i] == 0xCC);
  }
  std::vector<std::uint8_t> bytes;
  std::size_t size;
};

void EngineReaders(CLoggerComms& comms, const std::string& path, std::uint8_t arg) {
  const std::size_t n = 1 + arg * 37u;
  Guarded a(n);
  Guarded rest(64);
  std::size_t restCount = 999;
  CheckResult(comms.ReadDecodedBlocks(a.data(), n, arg & 1, path, arg & 2, rest.data(), 64, &restCount));
  Check(restCount <= 64);
  CheckResult(comms.ReadDecodedRecords(a.data(), n, arg & 1, path));
  (void)comms.CountDecodedBytes(path);
  CheckResult(comms.ReadDecodedData(a.data(), n, path));
  CheckResult(comms.ReadDecodedHead(a.data(), n, path));
  a.CheckGuard();
  rest.CheckGuard();
}

// Every type the parameter set reads, with and without the full read.
constexpr int kTypes[] = {1,  2,  3,  4,  5,  6,  10, 11, 12, 13, 14, 15, 48, 49, 50, 51, 52, 53, 56,
                          57, 58, 60, 61, 62, 63, 65, 66, 67, 68, 69, 71, 72, 75, 77, 79, 81, 82, 83, 84};

void ParameterReads(CLoggerComms& comms, const std::string& path, std::uint8_t arg) {
  CLoggerSession session;
  std::memset(session.BlockArea(), 0x5A, kBlockAreaSize);
  const std::vector<std::uint8_t> before(session.BlockArea(), session.BlockArea() + kBlockAreaSize);
  const int type = kTypes[arg % (sizeof kTypes / sizeof kTypes[0])];
  const int read = session.ReadParameters(&comms, type, (arg >> 7) & 1, path.c_str(), 0);
  Check(read == 0 || read == 1);
  // Types 14 and 15 report their kind header read only.
  if (read == 0 && type != 14 && type != 15) {
    Check(std::memcmp(session.BlockArea(), before.data(), kBlockAreaSize) == 0);
  }
  const int prv = session.ReadPRVControlBlock(&comms, 81 + arg % 4, arg & 1, path.c_str());
  Check(prv == 0 || prv == 1);
  const int b512 = session.ReadBlock512(&comms, 75 + 2 * (arg % 5), arg & 1, path.c_str());
  Check(b512 == 0 || b512 == 1);
  const int kind = session.ReadKindHeader(&comms, 14, path.c_str());
  Check(kind == 0 || kind == 1);
  (void)session.IsKind138();
  (void)session.ReadPage1(&comms, path.c_str());
  (void)session.ReadPage2(&comms, path.c_str());
  (void)session.ReadPage3(&comms, path.c_str());
}

// Types 3 and 50 look their stored id up in the store: a data folder with
// empty tables, named in the settings.
CSystemSettings& Settings() {
  static CSystemSettings* settings = [] {
    auto* s = new CSystemSettings();
    const std::string data = platform::files::JoinPath(fuzz_support::FreshFolder(), "data");
    platform::files::CreateFolderPath(data);
    text::CopyText(reinterpret_cast<char*>(s->Bytes() + settings_pos::kDataFolder),
                   settings_pos::kDataFolderSize, data);
    for (const char* table : {"zonedb", "loggerdb"}) {
      CRecordStore store;
      store.Open(data, table, false, false);
      store.Create(4, 3);
    }
    return s;
  }();
  return *settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzz_support::InFreshFolder folder;
  SetSystemSettings(&Settings());
  const std::string path = fuzz_support::PutFile("decoded.tmp", data + 2, size - 2);
  CLoggerComms comms(60);
  if (data[0] & 1) {
    ParameterReads(comms, path, data[1]);
  } else {
    EngineReaders(comms, path, data[1]);
  }
  SetSystemSettings(nullptr);
  return 0;
}
