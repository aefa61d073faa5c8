// The calibration value entry of a logger whose memory is read as a text
// dump, from the host program's advanced download over a pseudo-terminal:
// the logger link reads the reference points with the register dump text,
// the entry dialog takes the values, the text write dialog sends one
// register write per byte, the type-12 family upload follows. Compared with
// a logger of newer firmware, whose points and words travel in binary pages
// and one framed block, and with a logger that falls silent at the writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "loggersim_process.h"
#include "operation_road.h"
#include "platform/bytes.h"
#include "support/test_names.h"
#include "upload_road_support.h"

namespace {

using e2e::Bytes;
using e2e::kPortQuestion;

constexpr int kCalibrationEntryRadio = 7285;
// The reference points of calibration block 0 of a four-channel logger:
// settings addresses 640-647; of a one-record logger: 344-351.
constexpr int kFourChannelPoints = 640;
constexpr int kOneRecordPoints = 344;
// 0 / 1000 and 10.000 / 11000: with 0.5, 2.0 and 10 the words 1500 and 2000.
constexpr std::uint16_t kPoints[4] = {0, 1000, 10000, 11000};
const Bytes kWords = {0xDC, 0x05, 0xD0, 0x07};

class CalibrationTextWriteRoad : public e2e::OperationRoad {
 protected:
  // A logger of the type and firmware, whose channel 1 is its one analogue
  // channel with calibration block 0, holding the points in its settings.
  std::vector<std::string> Logger(const std::string& firmware, int type = 56,
                                  int pointsAt = kFourChannelPoints) {
    std::vector<std::string> args = {
        "--logger", std::to_string(type), "--firmware", firmware, "--block-byte", "282=22",
        "--save",   tmp_.Path("saved"),   "--limit",    "240000"};
    for (std::size_t i = 0; i < 4; ++i)
      for (std::size_t k = 0; k < 2; ++k)
        args.insert(args.end(), {"--page-byte", std::to_string(pointsAt + 2 * i + k) + "=" +
                                                    std::to_string((kPoints[i] >> (8 * k)) & 0xFF)});
    return args;
  }

  entry_test::HostRun Enter(const std::string& com3, const std::string& after, int type = 56) {
    WriteJob(type);
    return RunOperation(com3, kCalibrationEntryRadio,
                        "when dialog 7368 is shown\n"
                        "set edit 7149 to \"0.5\"\n"
                        "set edit 7283 to \"2.0\"\n"
                        "set edit 7284 to \"10\"\n"
                        "press 1\n" +
                            after);
  }
};

// What the host wrote to the logger: the bytes of loggersim's trace.
std::string Heard(const std::string& trace) {
  static const std::string kMark = "loggersim: > ";
  std::string heard;
  for (std::size_t at = 0; (at = trace.find(kMark, at)) != std::string::npos;) {
    at += kMark.size();
    const std::size_t end = trace.find('\n', at);
    Bytes chunk;
    EXPECT_TRUE(bytes::FromHex(trace.substr(at, end - at), chunk));
    heard.append(chunk.begin(), chunk.end());
    at = end;
  }
  return heard;
}

// Every register text heard, from its three dots to its CR.
std::vector<std::string> RegisterTexts(const std::string& heard) {
  std::vector<std::string> texts;
  for (std::size_t at = 0; (at = heard.find("PDAE", at)) != std::string::npos; at += 6) {
    const std::size_t dots = heard.rfind("...", at);
    texts.push_back(dots == std::string::npos ? heard.substr(at, 6) : heard.substr(dots, at + 6 - dots));
  }
  return texts;
}

// The logger's settings pages as loggersim saves them: pages 0 and 1 and on
// to the page of the points, each byte i of page p 7 i + 0x70 + p, with the
// reference points in place.
Bytes PagesWithPoints(int pointsAt = kFourChannelPoints) {
  Bytes pages(static_cast<std::size_t>(std::max(2, pointsAt / 256 + 1)) * 256);
  for (std::size_t a = 0; a < pages.size(); ++a)
    pages[a] = static_cast<std::uint8_t>((a % 256) * 7 + 0x70 + a / 256);
  for (std::size_t i = 0; i < 4; ++i) {
    pages[static_cast<std::size_t>(pointsAt) + 2 * i] = static_cast<std::uint8_t>(kPoints[i]);
    pages[static_cast<std::size_t>(pointsAt) + 2 * i + 1] = static_cast<std::uint8_t>(kPoints[i] >> 8);
  }
  return pages;
}

std::vector<std::string> ExpectedRoad(const std::vector<std::string>& middle) {
  std::vector<std::string> road = {"dialog 7042", "box " + kPortQuestion, "end 7042 1",
                                   // identified, then read for the entry
                                   "dialog 7038", "end 7038 1", "dialog 7038", "end 7038 1", "dialog 7368",
                                   "end 7368 1"};
  road.insert(road.end(), middle.begin(), middle.end());
  road.insert(road.end(), {"dialog 7042", "end 7042 2", "result 0"});
  return road;
}

struct FirmwareCase {
  const char* name;
  int type;
  const char* firmware;
  bool dumpRead;    // the link read the page as a text dump (last)
  bool textWrites;  // the words written by register texts
  int pointsAt = kFourChannelPoints;
  const char* dump = "...002PDAE0\r";  // the link's dump text
};

class CalibrationTextWriteFirmware : public CalibrationTextWriteRoad,
                                     public ::testing::WithParamInterface<FirmwareCase> {};

// Action 13 on a four-channel logger (channel 1 analogue, calibration block 0):
// the points 0 / 1000 and 10.000 / 11000 and the entries 0.5, 2.0 and 10
// give the words 1500 and 2000, written low byte first at settings
// addresses 32 to 35, then the type-12 family upload, and the box says the
// values were written. Firmware before 3.19 reads the points with the
// register dump "...002PDAE0" and writes each byte with its own register
// text "...%04X%02XPDAEW" CR; from 3.19 on the page is read with 'M' and
// the bytes go in one framed 'W' block of {0x83, 'E'} items. Either way the
// logger's settings hold the same bytes afterwards. A type-12 logger before
// 3.19 is read both ways, the dump last: its points come from the dump, its
// words go in the framed block; so does a one-record logger (type 68, points
// at 344 on page 1), whose follow-up is the parameter write session.
TEST_P(CalibrationTextWriteFirmware, WordsLandAtAddresses32To35) {
  const FirmwareCase& c = GetParam();
  std::vector<std::string> args = Logger(c.firmware, c.type, c.pointsAt);
  args.push_back("--trace");
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start(args));
  const auto run = Enter(sim.SlavePath(),
                         "answer message box containing \"Calibration values written\" with ok\n", c.type);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();

  // The link, the entry, the write dialog, the follow-up session.
  EXPECT_EQ(Road(), ExpectedRoad({"dialog 7038", "end 7038 1", "dialog 7038", "end 7038 1",
                                  "box Calibration values written"}));
  const std::vector<std::string> texts = RegisterTexts(Heard(sim.Errors()));
  const auto writes = e2e::ReadSavedWrites(tmp_.Path("saved.writes"));
  ASSERT_GE(writes.size(), 2u);
  std::vector<std::string> expectedTexts;
  if (c.dumpRead) expectedTexts.push_back(c.dump);
  if (c.textWrites)
    expectedTexts.insert(expectedTexts.end(),
                         {"...0020DCPDAEW\r", "...002105PDAEW\r", "...0022D0PDAEW\r", "...002307PDAEW\r"});
  EXPECT_EQ(texts, expectedTexts);
  if (c.textWrites) {
    ASSERT_EQ(writes.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(writes[i].command, 'E');
      EXPECT_EQ(writes[i].address, 32u + i);
      EXPECT_EQ(writes[i].bytes, Bytes{kWords[i]});
    }
  } else {
    EXPECT_EQ(writes[0].command, 'W');
    Bytes items;
    for (std::size_t i = 0; i < 4; ++i)
      items.insert(items.end(), {0x83, 'E', static_cast<std::uint8_t>(32 + i), 0, 0, kWords[i]});
    items.push_back('_');
    EXPECT_EQ(writes[0].bytes, items);
  }
  // Then the upload's block.
  EXPECT_EQ(writes.back().command, 'W');
  Bytes pages = PagesWithPoints(c.pointsAt);
  std::copy(kWords.begin(), kWords.end(), pages.begin() + 32);
  EXPECT_EQ(e2e::ReadAll(tmp_.Path("saved.pages")), pages);
}

INSTANTIATE_TEST_SUITE_P(Firmware, CalibrationTextWriteFirmware,
                         ::testing::Values(FirmwareCase{"TextDumpBefore319", 56, "318", true, true},
                                           FirmwareCase{"BinaryPagesFrom319", 56, "319", false, false},
                                           FirmwareCase{"Type12PageAndDumpBefore319", 12, "318", true, false},
                                           FirmwareCase{"Type12PagesFrom319", 12, "319", false, false},
                                           FirmwareCase{"OneRecordType68PageAndDumpBefore319", 68, "318",
                                                        true, false, kOneRecordPoints, "...001PDAE0\r"}),
                         test_names::ByName());

// A logger that falls silent at the first register write: the four texts
// still go out (the host awaits no answer to them, so the write dialog ends
// as done), then the upload gets no answer and says so, and nothing claims
// the values were written; the logger's settings are as they were.
TEST_F(CalibrationTextWriteRoad, SilentLogger_UploadFailsAndNothingIsReportedWritten) {
  std::vector<std::string> args = Logger("318");
  args.insert(args.end(), {"--registers-silent", "--trace"});
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start(args));
  const auto run =
      Enter(sim.SlavePath(), "answer message box containing \"Logger did not respond\" with ok\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();

  EXPECT_EQ(Road(), ExpectedRoad({"dialog 7038", "end 7038 1", "dialog 7038", "box Logger did not respond",
                                  "end 7038 2"}));
  EXPECT_EQ(RegisterTexts(Heard(sim.Errors())),
            (std::vector<std::string>{"...002PDAE0\r", "...0020DCPDAEW\r", "...002105PDAEW\r",
                                      "...0022D0PDAEW\r", "...002307PDAEW\r"}));
  EXPECT_TRUE(e2e::ReadSavedWrites(tmp_.Path("saved.writes")).empty());
  EXPECT_EQ(e2e::ReadAll(tmp_.Path("saved.pages")), PagesWithPoints());
}

}  // namespace
