// The remote upload of a logger with a pressure controller (type 84) from
// the host program's sheet: the upload dialog's command-file connection, the
// controller's '^' row, and the message the communications server is left
// in its command folder, byte for byte from the block the sheet stored.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "common/system_settings.h"
#include "entry/entry_test_support.h"
#include "entry/host_run.h"
#include "params/model/block426_ext_view.h"
#include "params/model/prv_control_view.h"
#include "platform/files.h"
#include "platform/text.h"
#include "transfer/record_test_support.h"
#include "upload_road_support.h"

namespace {

namespace files = platform::files;
using e2e::Bytes;
using record_test::Message;
using nlohmann::json;

// Writes each byte as two uppercase hex digits, so {0x5E, 0x0A} gives "5E0A"; the upload file is
// compared with this text.
std::string Hex(const Bytes& bytes) {
  std::string hex;
  for (std::uint8_t x : bytes) hex += text::Format("%02X", x);
  return hex;
}

// Prepares a command-folder port in the settings, writes a type-84 parameter image, runs the host
// sheet over it and reads back what the sheet stored.
class PrvRemoteUploadRoad : public e2e::UploadRoadFixture<> {
 protected:
  // The command-folder port (row 2, kind 21) naming the server's folder
  // srv/in; the upload files go beside it, into srv/cmd.
  void PointCommandFolder() {
    const std::string in = tmp_.Path("srv/in");
    folder = tmp_.Path("srv/cmd");
    ASSERT_TRUE(files::CreateFolderPath(in));
    std::uint8_t* row = settings_.Bytes() + settings_pos::kPortTable + 2 * settings_pos::kPortRowSize;
    row[0] = 1;
    row[2] = 21;
    // The upload settings hold 456-byte text entries; entry 2 gets the server's inbox path, cut to
    // fit 456 bytes.
    text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kUploadSettings + 2 * 456), 456,
                   in);
    // The settings must be saved before the host starts, because the host run reads them from the
    // file.
    ASSERT_EQ(settings_.ReadWriteFile(true, nullptr), 1);
  }

  std::string WriteImage(bool keepEndPressure) {
    image_.Clear();
    std::uint8_t* b = image_.blockArea;
    // The names "__12" and "_34" given here are the ones that name the stored file R__12_34.HHH.
    CBlock426ExtView(b).SetDefaults("__12", "_34");
    CPRVControlView(b).SetDefaults("__12", "_34");
    // The controller's bytes begin 536 into the block area. The loop stores 0x30 + i % 16, so 512
    // gets 0x30 and 514 to 517 get 0x32 to 0x35. Setting bit 2 then makes 512 read 0x34, and
    // clearing it leaves 0x30.
    std::uint8_t* p = b + 536;
    for (int i : {512, 514, 515, 516, 517}) p[i] = static_cast<std::uint8_t>(0x30 + i % 16);
    if (keepEndPressure) p[512] |= 0x04;
    else p[512] &= static_cast<std::uint8_t>(~0x04);
    const std::string path = tmp_.Path("image.bin");
    EXPECT_TRUE(files::WriteFileAtomic(path, &image_, sizeof image_));
    return path;
  }

  std::vector<std::string> Run(const std::string& image) {
    // The script presses 7003 and OK on the sheet, picks combo data 8 and list item data 13 in the
    // upload dialog, then confirms 7050.
    const std::string script =
        "when dialog 7007 is shown\npress 7003\npress 1\n"
        "when dialog 7037 is shown\nselect combo 7136 by data 8\ncheck list item 7014 by data 13\npress 1\n"
        "when dialog 7050 is shown\npress 1\n";
    EXPECT_TRUE(files::WriteFileAtomic(tmp_.Path("script.txt"), script));
    const auto run = entry_test::RunHost("XDG_DATA_HOME=" + tmp_.Path("xdg"),
                                         "--data " + data_ + " --script " + tmp_.Path("script.txt") +
                                             " --transcript " + tmp_.Path("t.jsonl") +
                                             " BrelvinorDisplayParams --type 84 --image " + image +
                                             " --option-a 0 --upload 1 --load-save 1");
    EXPECT_EQ(run.status, 0) << run.out;
    std::vector<std::string> road;
    for (const json& e : entry_test::ReadTranscript(tmp_.Path("t.jsonl"))) {
      const std::string kind = e["event"];
      // Unlike the operation roads, this road records dialog endings without their return code.
      if (kind == "dialog" || kind == "dialog_end") road.push_back(kind + " " + std::to_string(e["template"].get<int>()));
      if (kind == "message_box") road.push_back("box " + e["text"].get<std::string>());
      if (kind == "result") road.push_back("result " + std::to_string(e["value"].get<long long>()));
    }
    return road;
  }

  // The stored controller block.
  Bytes StoredPrv() {
    // Takes the payload of record 80 from the stored file. An empty result makes the size check in
    // the test fail.
    for (const auto& r : container_bytes::Records(folder_ + "/R__12_34.HHH"))
      if (r.id == 80) return r.payload;
    return {};
  }

  // The srv/cmd folder where the upload files land, set by PointCommandFolder.
  std::string folder;
};

class PrvCaretRoad : public PrvRemoteUploadRoad, public ::testing::WithParamInterface<bool> {};

// With bit 2 of the override byte set the end pressure (516-517) goes as it
// stands; with it clear the record carries zeros there.
TEST_P(PrvCaretRoad, OneMessageInTheCommandFolder) {
  const bool keep = GetParam();
  PointCommandFolder();
  // An ASSERT inside the helper only leaves the helper, so the test stops here itself.
  if (HasFatalFailure()) return;
  EXPECT_EQ(Run(WriteImage(keep)),
            (std::vector<std::string>{"dialog 7007", "dialog 7037", "dialog_end 7037", "dialog 7050", "dialog_end 7050",
                                      "dialog_end 7007", "result 1"}));
  const Bytes p = StoredPrv();
  ASSERT_EQ(p.size(), 768u);
  ASSERT_EQ((p[512] & 0x04) != 0, keep);
  const auto found = files::Find(files::JoinPath(folder, "Upload*.txt"));
  ASSERT_EQ(found.size(), 1u);
  std::string file;
  ASSERT_TRUE(files::ReadWholeFile(files::JoinPath(folder, found[0].name), file));
  // When bit 2 is clear the record carries zeros in place of bytes 516 and 517.
  const std::uint8_t end0 = keep ? p[516] : 0, end1 = keep ? p[517] : 0;
  // The file must hold exactly one message with one '^' record, written as hex.
  EXPECT_EQ(file, Hex(Message({{'^', p[512], p[514], p[515], end0, end1}})));
}

INSTANTIATE_TEST_SUITE_P(Host, PrvCaretRoad, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "EndPressureKept" : "EndPressureCleared");
                         });

}  // namespace
