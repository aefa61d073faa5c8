/*
 * Maps each incoming path to its native form before any platform file call, and turns the
 * platform's results into the suite's integer codes. CreateFolderPath settles its answer through a
 * fixed order of checks, and only a path that passes all of them is made.
 */
#include "common/file_system.h"

#include <cctype>

#include "platform/files.h"

namespace files = platform::files;

namespace {

constexpr int kMade = 0;
constexpr int kCannotMake = 253;
constexpr int kNoSuchDrive = 254;
constexpr int kNotAFolderPath = 255;

bool IsDrivePath(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

}  // namespace

int CreateFolderPath(std::string& path) {
  std::string native;
  const bool mapped = files::NativePath(path, native);
  if (native.empty()) return kNotAFolderPath;
  // This runs before the extension test, so an existing folder whose name holds a dot still
  // returns 0, and path is left as given.
  if (mapped && files::IsDirectory(native)) return kMade;
  // A last name with an extension is a file name, not a folder.
  const std::string last = files::FileNameOf(native);
  if (last.find('.') != std::string::npos && last != "." && last != "..") return kNotAFolderPath;
  if (!mapped) return IsDrivePath(path) ? kNoSuchDrive : kCannotMake;
  if (native.front() != '/') return kNotAFolderPath;
  // A file of that name, or on the way, leaves no room for the folder.
  if (files::Exists(native)) return kCannotMake;
  if (!files::CreateFolderPath(native)) return kCannotMake;
  std::string made = native;
  while (made.size() > 1 && made.back() == '/') made.pop_back();
  path = made;
  return kMade;
}

void RemoveFolder(const std::string& path) { files::RemoveFolder(files::NativePath(path)); }

int DeleteFileIfPresent(const std::string& path, bool lookFirst) {
  const std::string native = files::NativePath(path);
  if (lookFirst && !files::Exists(native)) return 1;
  return files::DeleteFile(native) ? 1 : 0;
}

int CopyFileWritable(const std::string& source, const std::string& target) {
  const std::string to = files::NativePath(target);
  if (!files::CopyFile(files::NativePath(source), to, false)) return 255;
  // The result code does not depend on whether clearing the read-only flag works.
  ClearReadOnly(to);
  return 0;
}

int ClearReadOnly(const std::string& path) {
  const std::string native = files::NativePath(path);
  if (!files::Exists(native)) return 0;
  if (files::IsReadOnly(native)) files::ClearReadOnly(native);
  return 1;
}

int FileExists(const std::string& path) { return files::Exists(files::NativePath(path)) ? 1 : 0; }
