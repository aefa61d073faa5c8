// The uploads of the four-channel loggers (type 12) and of types 63 and 67
// from the host program: the sheet's Upload, the family's rows, the session
// over a pseudo-terminal against loggersim. The blocks loggersim saved equal,
// byte for byte, the records the test builds from the saved parameter block.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "family_road.h"
#include "params/model/block426_view.h"
#include "platform/files.h"
#include "support/test_names.h"
#include "upload_road_support.h"

namespace {

namespace files = platform::files;
using e2e::Bytes;

struct FamilyCase {
  const char* name;
  int type;
  std::vector<int> rows;  // item data (row index + 1) ticked on the upload dialog
  int channels;
  bool clearingForm;   // '@' with bit 5 cleared first (type 12) or kept (63, 67)
  bool sensorRecords;  // 'D' for the channels (type 12)
  bool meterValues;    // 'I', 'J' and 'o' of both channels (type 67)
};

void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.name; }

// A stamp record with its year in the years-since-1900 form.
Bytes Stamp(std::uint8_t code, const Bytes& b, int at) {
  Bytes r{code};
  r.insert(r.end(), b.begin() + at, b.begin() + at + 6);
  if (r[6] < 50) r[6] = static_cast<std::uint8_t>(r[6] + 100);
  return r;
}

// The records of the first recording's step as the families' tables give
// them from the block, with the block's one '_'.
Bytes ExpectedRecording(const FamilyCase& c, const Bytes& b) {
  Bytes out;
  for (int ch = 0; ch < c.channels; ++ch) {
    std::uint8_t v = b[static_cast<std::size_t>(30 + ch)];
    if (c.clearingForm) v &= 0xDF;
    if (b[static_cast<std::size_t>(56 + 2 * ch)] & 0x80) v |= 0x20;
    out.insert(out.end(), {'@', static_cast<std::uint8_t>(ch + 1), v});
  }
  for (const Bytes& r : {Stamp(0x10, b, 8), Stamp(0x11, b, 2)}) out.insert(out.end(), r.begin(), r.end());
  out.insert(out.end(), {0x1F, b[20], b[21], b[22]});
  out.insert(out.end(), {'#', static_cast<std::uint8_t>((b[28] & 0x80) ? 1 : 0)});
  out.push_back(0x1C);
  if (c.sensorRecords) {
    for (int ch = 0; ch < c.channels; ++ch)
      out.insert(out.end(), {'D', static_cast<std::uint8_t>(ch + 1), static_cast<std::uint8_t>(b[56 + 2 * ch] & 0x30),
                             b[static_cast<std::size_t>(57 + 2 * ch)]});
  }
  if (c.meterValues) {
    for (int ch = 0; ch < 2; ++ch) {
      out.insert(out.end(), {'I', static_cast<std::uint8_t>(ch + 1)});
      out.insert(out.end(), b.begin() + 394 + 4 * ch, b.begin() + 398 + 4 * ch);
      out.insert(out.end(), {'J', static_cast<std::uint8_t>(ch + 1), 0, b[104 + 2 * ch], b[105 + 2 * ch]});
    }
    for (int ch = 0; ch < 2; ++ch)
      out.insert(out.end(), {'o', static_cast<std::uint8_t>(ch + 1), 0, b[112 + 2 * ch], b[113 + 2 * ch]});
  }
  out.push_back('_');
  return out;
}

class FamilyUploadRoad : public e2e::HostUploadRoad<>, public ::testing::WithParamInterface<FamilyCase> {
 protected:
  std::string WriteBlockImage() {
    image_.Clear();
    std::uint8_t* b = image_.blockArea;
    CBlock426View view(b);
    view.SetDefaults("__12", "_34");
    b[270] = 1;  // logging, so no warning box
    // Channel bytes whose source bits differ, and stamps, intervals and
    // meter values of distinct bytes.
    for (int i = 0; i < 8; ++i) b[56 + i] = static_cast<std::uint8_t>(0x91 + 0x17 * i);
    for (int i = 0; i < 8; ++i) b[30 + i] = static_cast<std::uint8_t>(0x2A + 0x31 * i);
    for (int i = 0; i < 16; ++i) b[104 + i] = static_cast<std::uint8_t>(0x41 + 3 * i);
    for (int i = 0; i < 8; ++i) b[394 + i] = static_cast<std::uint8_t>(0x61 + 5 * i);
    const std::string path = tmp_.Path("image.bin");
    EXPECT_TRUE(files::WriteFileAtomic(path, &image_, sizeof image_));
    return path;
  }
};

TEST_P(FamilyUploadRoad, TheLoggerTakesTheRestartAndTheRecordingSet) {
  const FamilyCase& c = GetParam();
  const e2e::UploadRun run = RunUpload(c.type, WriteBlockImage(), c.rows);
  EXPECT_EQ(run.road, e2e::kUploadRoad);
  const std::string saved = tmp_.Path("saved");

  // Each saved line: command, selector, address, then the bytes.
  std::vector<std::string> heads;
  std::string line;
  for (std::uint8_t ch : e2e::ReadAll(saved + ".writes")) {
    if (ch != '\n') {
      line += static_cast<char>(ch);
      continue;
    }
    heads.push_back(line.substr(0, 4));
    line.clear();
  }
  EXPECT_EQ(heads, (std::vector<std::string>{"Q 00", "W 00"}));
  const auto& writes = run.writes;
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_TRUE(writes[0].bytes.empty());
  // The parameter block the sheet saved (record 56 of the site file).
  const Bytes expected = ExpectedRecording(c, SavedBlock(426, 56));
  ASSERT_EQ(writes[1].bytes.size(), expected.size());
  std::vector<std::size_t> differ;
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (writes[1].bytes[i] != expected[i]) differ.push_back(i);
  EXPECT_EQ(differ, std::vector<std::size_t>{}) << "bytes that differ from the records";
}

// Rows: type 12 recording (1) and restart (8); type 63 recording (1) and
// restart (7); type 67 recording (1) and restart (6).
INSTANTIATE_TEST_SUITE_P(
    Host, FamilyUploadRoad,
    ::testing::Values(FamilyCase{"Type12RecordingAndRestart", 12, {1, 8}, 4, true, true, false},
                      FamilyCase{"Type63RecordingAndRestart", 63, {1, 7}, 2, false, false, false},
                      FamilyCase{"Type67RecordingAndRestart", 67, {1, 6}, 2, false, false, true}),
    test_names::ByName());

}  // namespace
