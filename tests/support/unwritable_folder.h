#pragma once

#include <string>
#include <utility>
#include <vector>

// A folder whose files stay readable while nothing in it can be written or
// created, for the life of the object, in one of two ways a user meets:
// - a read-only medium: the folder mounted over itself read-only (in a
//   mount namespace of the test's own where it may make one, so no mount
//   outlives the test); where the test may not mount, every open that would
//   write in the folder fails with EROFS at the file layer;
// - a folder the user may not write: its write bits and its files' taken
//   away; where the test runs with rights that pass over permission bits,
//   every open that would write in it fails with EACCES at the file layer.
class UnwritableFolder {
 public:
  enum class Kind { ReadOnlyMedium, Denied };

  UnwritableFolder(const std::string& folder, Kind kind);
  ~UnwritableFolder();
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;

  // How the folder was made unwritable, for a test's trace.
  const std::string& how() const { return how_; }

 private:
  void TakeWriteBits(const std::string& path);

  std::string folder_;
  std::string how_;
  bool mounted_ = false;
  std::vector<std::pair<std::string, unsigned>> modes_;  // as they were
};
