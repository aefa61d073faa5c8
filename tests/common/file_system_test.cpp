/*
 * Tests path and file helpers that take Windows-style names. The fixture clears the platform
 * prefix map. It then maps "C:" to the temporary folder and a UNC share to the folder's share
 * subfolder, so drive and share paths resolve into the test folder. TearDown clears the map again
 * so no mapping outlives a test.
 */
#include "common/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "common/file_finder.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace files = platform::files;

namespace {

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files::ClearPrefixMap();
    files::MapPrefix("C:", folder_.path());
    files::MapPrefix("\\\\server\\share", folder_.Path("share"));
    files::CreateFolder(folder_.Path("share"));
  }
  void TearDown() override { files::ClearPrefixMap(); }
  CurrentTempFolder folder_;
};

// Return codes traced by the cases: 0 for made or already there, 255 for a last name with an
// extension or a relative path, 254 for an unmapped drive, and 253 for an unmapped share or a file
// in the way. A made folder leaves its mapped path in the buffer, while an existing one leaves the
// buffer as given.
TEST_F(FileSystemTest, CreateFolderPath_Cases) {
  files::CreateFolder(folder_.Path("one"));
  files::WriteFileAtomic(folder_.Path("afile"), "x");
  struct Case {
    const char* name;
    std::string in;
    int expected;
    std::string out;       // the buffer afterwards
    std::string madePath;  // a folder that must exist afterwards ("" for none)
  };
  const Case cases[] = {
      {"three deep, first exists", folder_.Path("one/two/three"), 0, folder_.Path("one/two/three"),
       folder_.Path("one/two/three")},
      {"exists already: buffer unchanged", "C:\\one", 0, "C:\\one", folder_.Path("one")},
      {"drive path, made", "C:\\d1\\d2", 0, folder_.Path("d1/d2"), folder_.Path("d1/d2")},
      {"share path, made", "\\\\server\\share\\u1\\u2", 0, folder_.Path("share/u1/u2"), folder_.Path("share/u1/u2")},
      {"last name with an extension", folder_.Path("x1/name.txt"), 255, folder_.Path("x1/name.txt"), ""},
      {"relative path", "rel/folder", 255, "rel/folder", ""},
      {"unmapped drive: cannot be selected", "Q:\\data", 254, "Q:\\data", ""},
      {"unmapped drive, name with an extension", "Q:\\data\\x.txt", 255, "Q:\\data\\x.txt", ""},
      {"unmapped share", "\\\\nobody\\none\\data", 253, "\\\\nobody\\none\\data", ""},
      {"a file of that name", folder_.Path("afile"), 253, folder_.Path("afile"), ""},
      {"a file on the way", folder_.Path("afile/below"), 253, folder_.Path("afile/below"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string buffer = c.in;
    EXPECT_EQ(CreateFolderPath(buffer), c.expected);
    EXPECT_EQ(buffer, c.out);
    // An empty madePath skips the folder check.
    EXPECT_TRUE(c.madePath.empty() || files::IsDirectory(c.madePath));
  }
  // Failing cases leave no partial folders behind, and the current folder is unchanged afterwards.
  EXPECT_FALSE(files::Exists(folder_.Path("x1")));
  EXPECT_FALSE(files::Exists(folder_.Path("rel")));
  EXPECT_EQ(files::CurrentFolder(), folder_.path());
}

TEST_F(FileSystemTest, CopyFileWritable_ReadOnlySource_GivesWritableCopy) {
  files::WriteFileAtomic(folder_.Path("src.bin"), "data");
  ::chmod(folder_.Path("src.bin").c_str(), 0444);
  // The copy is writable while the source keeps its read-only mode. A missing source gives 255 and
  // no destination.
  EXPECT_EQ(CopyFileWritable(folder_.Path("src.bin"), folder_.Path("dst.bin")), 0);
  EXPECT_FALSE(files::IsReadOnly(folder_.Path("dst.bin")));
  EXPECT_TRUE(files::IsReadOnly(folder_.Path("src.bin")));
  std::string s;
  files::ReadWholeFile(folder_.Path("dst.bin"), s);
  EXPECT_EQ(s, "data");
  EXPECT_EQ(CopyFileWritable(folder_.Path("absent.bin"), folder_.Path("dst2.bin")), 255);
  EXPECT_FALSE(files::Exists(folder_.Path("dst2.bin")));
}

TEST_F(FileSystemTest, DeleteFileIfPresent_ClearReadOnly_FileExists) {
  files::WriteFileAtomic(folder_.Path("f.bin"), "x");
  // FileExists accepts the mapped drive path.
  EXPECT_EQ(FileExists("C:\\f.bin"), 1);
  ::chmod(folder_.Path("f.bin").c_str(), 0444);
  EXPECT_EQ(ClearReadOnly(folder_.Path("f.bin")), 1);
  EXPECT_FALSE(files::IsReadOnly(folder_.Path("f.bin")));
  EXPECT_EQ(ClearReadOnly(folder_.Path("none.bin")), 0);
  // Once the file is gone, the second argument decides the result: true still reports 1, false
  // reports 0.
  EXPECT_EQ(DeleteFileIfPresent(folder_.Path("f.bin"), false), 1);
  EXPECT_EQ(FileExists(folder_.Path("f.bin")), 0);
  EXPECT_EQ(DeleteFileIfPresent(folder_.Path("f.bin"), true), 1);
  EXPECT_EQ(DeleteFileIfPresent(folder_.Path("f.bin"), false), 0);
  files::CreateFolder(folder_.Path("empty"));
  RemoveFolder("C:\\empty");
  EXPECT_FALSE(files::Exists(folder_.Path("empty")));
}

TEST_F(FileSystemTest, FileFinder_GivesFoundNamesAndWriteTimes) {
  files::WriteFileAtomic(folder_.Path("Data1.txt"), "x");
  files::SetLastWriteTime(folder_.Path("Data1.txt"), 1234567890);
  CFileFinder finder;
  // The upper-case pattern matches the lower-case extension, and FindNextFile is called before the
  // found name is read.
  finder.FindFile(folder_.Path("*.TXT"));
  finder.FindNextFile();
  EXPECT_STREQ(finder.GetFoundName(false), "Data1.txt");
  EXPECT_STREQ(finder.GetFoundName(true), "DATA1.TXT");
  // high starts at 7 so the check shows it is overwritten with 0.
  std::uint32_t low = 0, high = 7;
  finder.GetLastWriteTime(low, high);
  EXPECT_EQ(low, 1234567890u);
  EXPECT_EQ(high, 0u);
}

}  // namespace
