/*
 * Checks that WriteFilesAtomic writes a list of WholeFile path-and-bytes entries as one batch.
 * Results are checked through std::filesystem listings and ReadWholeFile. The cases cover a mixed
 * batch that replaces one file and keeps its mode, a batch with one unwritable path that must
 * leave every file untouched, and an empty batch.
 */
#include "platform/file_batch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/temp_folder.h"

namespace files = platform::files;

namespace {

// Sorted so the comparison does not depend on the order the directory iterator happens to return.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Content(const std::string& path) {
  std::string s;
  EXPECT_TRUE(files::ReadWholeFile(path, s)) << path;
  return s;
}

// A view over the string's own storage, not a copy, so each string must outlive any WholeFile
// entry built from it.
std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

TEST(FileBatch, WritesEveryFileWholeAndKeepsAReplacedFilesMode) {
  TempFolder dir;
  ASSERT_TRUE(files::WriteFileAtomic(dir / "b", std::string_view("old"), 0600));
  // The large file and the empty one check that sizes at both extremes come out whole.
  const std::string a(70000, 'a');
  const std::string b = "new b";
  const std::string c;
  const std::vector<files::WholeFile> batch = {{dir / "a", Bytes(a)}, {dir / "b", Bytes(b)}, {dir / "c", Bytes(c)}};
  ASSERT_TRUE(files::WriteFilesAtomic(batch));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Content(dir / "a"), a);
  EXPECT_EQ(Content(dir / "b"), b);
  EXPECT_EQ(Content(dir / "c"), c);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "b").c_str(), &st), 0);
  // File b already existed at 0600 and keeps that mode; a is new and is expected at 0644.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((dir / "a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A file that cannot be written: none of the batch appears, nothing is
// replaced, and no temporary file is left.
TEST(FileBatch, AFileThatCannotBeWrittenLeavesEveryFileAsItWas) {
  TempFolder dir;
  ASSERT_TRUE(files::WriteFileAtomic(dir / "a", std::string_view("old a")));
  const std::string data = "data";
  const std::vector<files::WholeFile> batch = {
      {dir / "a", Bytes(data)}, {dir / "b", Bytes(data)}, {dir / "missing/c", Bytes(data)}};
  EXPECT_FALSE(files::WriteFilesAtomic(batch));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Content(dir / "a"), "old a");
}

TEST(FileBatch, AnEmptyBatchWritesNothing) {
  TempFolder dir;
  // The braces give an empty span: success with nothing written.
  EXPECT_TRUE(files::WriteFilesAtomic({}));
  EXPECT_TRUE(Names(dir.path()).empty());
}
