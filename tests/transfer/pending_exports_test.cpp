/*
 * Tests FindHarborixConnection and CountPendingExports against a CSystemSettings installed
 * process-wide through SetSystemSettings. SetUp creates a fresh temporary folder, stores it as the
 * settings' data folder and only then installs the settings. TearDown uninstalls them before
 * deleting the tree. SetRow writes port-table rows, and Put creates files under the data folder.
 */
#include "transfer/pending_exports.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

namespace files = platform::files;

void SetRow(CSystemSettings& s, int index, std::uint8_t enabled, std::uint8_t kind) {
  // Rows are kPortRowSize bytes apart in the port table. Byte 0 is the enabled flag and byte 2 is
  // the kind, and other bytes are left as they are.
  std::uint8_t* row = s.Bytes() + settings_pos::kPortTable + index * settings_pos::kPortRowSize;
  row[0] = enabled;
  row[2] = kind;
}

class PendingExports : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/brelvinor-transfer-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kDataFolder),
                   settings_pos::kDataFolderSize, folder_);
    SetSystemSettings(&settings_);
  }
  void TearDown() override {
    SetSystemSettings(nullptr);
    files::RemoveTree(folder_);
  }
  void Put(const std::string& relative) {
    // Creates the missing parent folders first, then writes a short file.
    const std::string path = files::JoinPath(folder_, relative);
    ASSERT_TRUE(files::CreateFolderPath(files::FolderOf(path)));
    ASSERT_TRUE(files::WriteFileAtomic(path, std::string("line")));
  }

  std::string folder_;
  CSystemSettings settings_;
};

TEST_F(PendingExports, FindHarborixConnection_LastEnabledKind19Row) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 3>> rows;  // index, enabled, kind
    int expected;
  } cases[] = {
      {"none", {}, -1},
      {"one", {{0, 1, 19}}, 0},
      {"last of several", {{3, 1, 19}, {7, 1, 19}, {31, 0, 19}}, 7},
      {"enabled must be 1", {{5, 2, 19}}, -1},
      {"other kinds", {{6, 1, 20}, {8, 1, 0}}, -1},
      {"row 31", {{2, 1, 19}, {31, 1, 19}}, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All 32 rows are cleared for each case, so rows from an earlier case cannot leak in. The
    // expected index is the highest row with enabled exactly 1 and kind 19, or -1 when there is
    // none.
    for (int i = 0; i < 32; ++i) SetRow(settings_, i, 0, 0);
    for (const auto& r : c.rows)
      SetRow(settings_, r[0], static_cast<std::uint8_t>(r[1]), static_cast<std::uint8_t>(r[2]));
    EXPECT_EQ(FindHarborixConnection(), c.expected);
  }
}

TEST_F(PendingExports, CountPendingExports_TextFilesOfTheExportFolder) {
  Put("FTP2AutoExport/one.txt");
  Put("FTP2AutoExport/TWO.TXT");
  Put("FTP2AutoExport/three.dat");
  Put("elsewhere/four.txt");
  // Files are present, but no enabled kind-20 row exists yet, so nothing is counted.
  EXPECT_EQ(CountPendingExports(nullptr), 0);  // no export port yet
  SetRow(settings_, 9, 1, 20);
  // Counts one.txt and TWO.TXT in FTP2AutoExport, so the extension check ignores case. It skips
  // three.dat and the other folder.
  EXPECT_EQ(CountPendingExports(nullptr), 2);
  // A folder passed in is counted instead of the default one. A folder that does not exist counts
  // 0.
  EXPECT_EQ(CountPendingExports(files::JoinPath(folder_, "elsewhere").c_str()), 1);
  EXPECT_EQ(CountPendingExports(files::JoinPath(folder_, "missing").c_str()), 0);
}

}  // namespace
