/*
 * Makes a folder unwritable for the life of an object and undoes it in the destructor.
 * ReadOnlyMedium tries a read-only bind mount and, where that fails, has the file layer fail
 * writing opens with EROFS. Denied takes the write bits from the folder and its direct entries,
 * and adds the EACCES hook when the effective user is root.
 */
#include "support/unwritable_folder.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace {

// A mount namespace of the process's own, made once: mounts made in it go
// with the process, whatever ends it.
bool OwnMountNamespace() {
  // The static means unshare runs at most once per process. Marking every mount private keeps the
  // bind mounts made later from spreading outside this namespace.
  static const bool own =
      ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return own;
}

bool MountReadOnly(const std::string& folder) {
  if (!OwnMountNamespace()) return false;
  if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
  // The bind cannot be made read-only in the same call, so it is remounted read-only. If that
  // fails, the bind is detached rather than left in place.
  if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) return true;
  ::umount2(folder.c_str(), MNT_DETACH);
  return false;
}

}  // namespace

UnwritableFolder::UnwritableFolder(const std::string& folder, Kind kind) : folder_(folder) {
  if (kind == Kind::ReadOnlyMedium) {
    mounted_ = MountReadOnly(folder);
    if (mounted_) {
      how_ = "a read-only bind mount";
    } else {
      platform::files::testing::FailWritingOpensIn(folder, EROFS);
      how_ = "opens failing with EROFS at the file layer";
    }
    return;
  }
  // The folder's files lose their write bits with it.
  for (const std::string& name : platform::files::ListFolder(folder))
    TakeWriteBits(platform::files::JoinPath(folder, name));
  // Only direct entries lose their bits; the contents of subfolders keep their modes.
  TakeWriteBits(folder);
  if (::geteuid() == 0) {
    platform::files::testing::FailWritingOpensIn(folder, EACCES);
    how_ =
        "write bits taken away, and opens failing with EACCES at the file layer (root passes over the bits)";
  } else {
    how_ = "write bits taken away";
  }
}

void UnwritableFolder::TakeWriteBits(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;
  // The mode is saved before the chmod so the destructor can put it back; a path that stat cannot
  // read is skipped and never restored.
  modes_.emplace_back(path, st.st_mode & 07777);
  ::chmod(path.c_str(), (st.st_mode & 07777) & ~0222u);
}

UnwritableFolder::~UnwritableFolder() {
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  // Modes are restored in the reverse of the order they were taken.
  for (auto it = modes_.rbegin(); it != modes_.rend(); ++it) ::chmod(it->first.c_str(), it->second);
  platform::files::testing::FailWritingOpensIn("", 0);
}
