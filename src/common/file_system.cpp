#include "common/file_system.h"

#include "platform/files.h"

namespace files = platform::files;

namespace {

constexpr int kMade = 0;
constexpr int kNotMade = 255;

std::string Native(const std::string& path) {
  std::string out;
  return files::NativePath(path, out) ? out : std::string();
}

}  // namespace

int CreateFolderPath(std::string& path) {
  const std::string native = Native(path);
  if (native.empty()) return kNotMade;
  if (files::IsDirectory(native)) return kMade;
  if (files::Exists(native)) return kNotMade;
  // A last name with an extension is a file name, not a folder.
  const std::string last = files::FileNameOf(native);
  if (last.find('.') != std::string::npos && last != "." && last != "..") return kNotMade;
  if (native.front() != '/') return kNotMade;
  if (!files::CreateFolderPath(native)) return kNotMade;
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
