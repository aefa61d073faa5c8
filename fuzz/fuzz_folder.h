#pragma once

// What the targets that read files share: a folder of their own, made once,
// current while an input runs; and the repair of a container's checksum and
// length, so that a mutated container reaches the readers behind its check.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"

namespace fuzz_support {

// The folder temporary files go in: TMPDIR when set, else /tmp.
inline std::string TempBase() {
  const char* base = std::getenv("TMPDIR");
  return base && *base ? std::string(base) : std::string("/tmp");
}

// A folder made in base for the life of the process, removed when it exits;
// the process stops when none can be made.
struct ProcessFolder {
  explicit ProcessFolder(const std::string& base) {
    std::string name = platform::files::JoinPath(base, "brelvinor_fuzz_XXXXXX");
    if (!mkdtemp(name.data())) abort();
    path = name;
  }
  ~ProcessFolder() { platform::files::RemoveTree(path); }
  ProcessFolder(const ProcessFolder&) = delete;
  ProcessFolder& operator=(const ProcessFolder&) = delete;
  std::string path;
};

// A folder made once for the process, removed when it exits.
inline const std::string& FreshFolder() {
  static const ProcessFolder folder(TempBase());
  return folder.path;
}

// The library writes and reads relative files in the current folder: it is
// the fresh folder while one input runs, and the folder the fuzzer was
// started in between inputs, where its corpus and artifact paths are
// relative to.
class InFreshFolder {
 public:
  InFreshFolder() : previous_(platform::files::CurrentFolder()) {
    if (!platform::files::SetCurrentFolder(FreshFolder())) abort();
  }
  ~InFreshFolder() { platform::files::SetCurrentFolder(previous_); }
  InFreshFolder(const InFreshFolder&) = delete;
  InFreshFolder& operator=(const InFreshFolder&) = delete;

 private:
  std::string previous_;
};

// A crash inside an input is written where the fuzzer was started, not in
// the fresh folder: without an artifact prefix, one naming that folder is
// added to the arguments.
inline void AnchorArtifacts(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0) return;
  }
  static std::string prefix;
  static std::vector<char*> args;
  prefix = "-artifact_prefix=" + platform::files::CurrentFolder() + "/";
  args.assign(*argv, *argv + *argc);
  args.push_back(prefix.data());
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
}

// Every target that reads files includes this header once: libFuzzer calls
// this before it reads its flags.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  AnchorArtifacts(argc, argv);
  return 0;
}

// A container's checksum (the sum of every byte after it) and total length
// (at 8) made right, when the bytes are long enough to hold them.
inline void RepairContainer(std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 12) return;
  const auto put = [&bytes](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(8, static_cast<std::uint32_t>(bytes.size()));
  std::uint32_t sum = 0;
  for (std::size_t i = 4; i < bytes.size(); ++i) sum += bytes[i];
  put(0, sum);
}

// Writes the bytes to a file of the fresh folder; its path.
inline std::string PutFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = platform::files::JoinPath(FreshFolder(), name);
  if (!platform::files::WriteFileAtomic(path, data, size)) abort();
  return path;
}

}  // namespace fuzz_support
