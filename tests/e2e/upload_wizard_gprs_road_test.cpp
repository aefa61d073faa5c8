// The upload wizard from the host program for the GPRS loggers (types 12
// and 14): the type page through the GPRS destination, call-time and
// network pages to the finished-tests page, over a pseudo-terminal against
// loggersim. What the logger took equals, byte for byte, the records the
// test builds from the block it gave and what the pages were told.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "loggersim/sim_logger_peer.h"
#include "platform/files.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"
#include "store/zone_table.h"
#include "upload_wizard_road_support.h"

namespace {

namespace files = platform::files;
using e2e::Bytes;

constexpr std::uint8_t kPcZone = 132;  // UTC + 1 hour

// The logger's own record times (stop 2-7, start 8-13) and interval (20-22):
// 2026-06-01 06:00 to 2026-06-30 18:00, every 15 minutes.
const std::vector<std::pair<int, std::uint8_t>> kBlockBytes = {
    {2, 0}, {3, 0}, {4, 18}, {5, 30}, {6, 6}, {7, 26}, {8, 0},  {9, 0},
    {10, 6}, {11, 1}, {12, 6}, {13, 26}, {20, 0}, {21, 15}, {22, 0}};

// The destination page: e-mail to two addresses.
// The call-time page (call times, the first at 06:30) and the network page
// (the stored network "Road"), each left with Next.
std::string CallAndNetworkPages() {
  return "select combo 7185 by data 0\n" + e2e::FirstGprsCallScript(6, 30) + "press 1\n" +
         e2e::NewGprsNetworkScript("Road") + "press 1\n";
}

const char kGprsDestinationPage[] =
    "check 7349\n"
    "select combo 7263 by data 1\n"
    "set edit 7177 to \"data@road.example\"\n"
    "set edit 7178 to \"spare@road.example\"\n"
    "press 1\n";

Bytes Stamp(std::uint8_t code, const Bytes& b, int at) {
  Bytes r{code};
  r.insert(r.end(), b.begin() + at, b.begin() + at + 6);
  if (r[6] < 50) r[6] = static_cast<std::uint8_t>(r[6] + 100);
  return r;
}

void Add(Bytes& out, const Bytes& r) { out.insert(out.end(), r.begin(), r.end()); }

// The first-recording step of the wizard's choice (identity, channel 'A',
// clock and zone, the recording set, meter values) from the block, with the
// clock the logger was sent.
Bytes ExpectedFirstRecordingStep(const Bytes& b, const Bytes& clock, std::uint8_t zone) {
  Bytes out;
  out.push_back(0x09);
  out.insert(out.end(), b.begin() + 120, b.begin() + 136);
  out.push_back(0x0D);
  out.insert(out.end(), b.begin() + 298, b.begin() + 426);
  out.push_back(0x12);
  out.insert(out.end(), b.begin() + 38, b.begin() + 46);
  for (int i = 0; i < 4; ++i) Add(out, {'A', static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(b[56 + 2 * i] & 3), 0, 0});
  out.push_back(0x01);
  Add(out, clock);
  Add(out, {0x83, 'E', 125, 0, 0, zone});
  for (int i = 0; i < 4; ++i) {
    std::uint8_t v = b[static_cast<std::size_t>(30 + i)] & 0xDF;
    if (b[static_cast<std::size_t>(56 + 2 * i)] & 0x80) v |= 0x20;
    Add(out, {'@', static_cast<std::uint8_t>(i + 1), v});
  }
  Add(out, Stamp(0x10, b, 8));
  Add(out, Stamp(0x11, b, 2));
  Add(out, {0x1F, b[20], b[21], b[22]});
  Add(out, {'#', static_cast<std::uint8_t>((b[28] & 0x80) ? 1 : 0)});
  out.push_back(0x1C);
  for (int i = 0; i < 4; ++i)
    Add(out, {'D', static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(b[56 + 2 * i] & 0x30),
              b[static_cast<std::size_t>(57 + 2 * i)]});
  for (int q = 0; q < 4; ++q) {
    Add(out, {'I', static_cast<std::uint8_t>(q + 1)});
    out.insert(out.end(), b.begin() + 394 + 4 * q, b.begin() + 398 + 4 * q);
    Add(out, {'J', static_cast<std::uint8_t>(q + 1), 0, b[static_cast<std::size_t>(104 + 2 * q)],
              b[static_cast<std::size_t>(105 + 2 * q)]});
  }
  for (int i = 0; i < 4; ++i)
    Add(out, {'o', static_cast<std::uint8_t>(i + 1), 0, b[static_cast<std::size_t>(112 + 2 * i)],
              b[static_cast<std::size_t>(113 + 2 * i)]});
  out.push_back('_');
  return out;
}

class UploadWizardGprsRoad : public e2e::UploadWizardRoadFixture<> {
 protected:
  void SetUp() override {
    OfferEveryType();
    ASSERT_TRUE(e2e::SetPcTimeZone(settings_, kPcZone));
    ASSERT_TRUE(e2e::StoreGprsNetwork("Road", "road.apn", "smtp.road.example", "roaduser", "roadpw", "mailuser",
                                      "mailpw"));
  }

  // The zone and the location are stored, the location with the logger's
  // type and the GPRS connection.
  void ExpectLocation(int type) {
    CZoneTable zones(CurrentStoreEnvironment());
    zones.Open(data_, false);
    ZoneRecord zone{};
    EXPECT_EQ(zones.Read("__12", zone), 0);
    EXPECT_STREQ(zone.zoneId, "__12");
    zones.Close();
    CLocationTable table(CurrentStoreEnvironment());
    table.Open(data_, false);
    LocationRecord record;
    ASSERT_EQ(table.Read("__12_34", record), 0);
    EXPECT_EQ(LocationView(record).LoggerType(), type);
    EXPECT_EQ(LocationView(record).ConnectionKind(), 6);
    table.Close();
  }

  // Ids; connection GPRS; telephone number; interval; record times; the
  // GPRS pages; power windows; upload ("no channel logs": go on); tests.
  void RunType12Road(const std::vector<std::string>& simArgs, e2e::WizardRoadRun& run) {
    const std::string pages = std::string(e2e::kWizardIds) + "press 1\npress 1\npress 1\npress 1\n" +
                              kGprsDestinationPage + CallAndNetworkPages() +
                              "press 1\npress 1\nanswer message box containing \"No channel\" with yes\n"
                              "when dialog 7055 is shown\n";
    RunWizardRoad(12, e2e::WizardRoadScript(pages, "answer message box containing \"not done\" with ok\n"), run,
                  simArgs);
    if (HasFatalFailure()) return;
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.simStatus, 0) << run.simErrors;
    // 7358 destinations, 7359 call times, 7360 network, 7059 power windows.
    EXPECT_EQ(run.road.shown, (std::vector<int>{7053, 7065, 7056, 7063, 7065, 7057, 7053, 7061, 7358, 7359, 7360,
                                                7059, 7056, 7378}))
        << run.road.Text();
  }

  static std::vector<std::string> SimArgs(const std::vector<std::pair<int, std::uint8_t>>& block) {
    std::vector<std::string> args;
    for (const auto& [offset, value] : block) {
      args.push_back("--block-byte");
      args.push_back(std::to_string(offset) + "=" + std::to_string(value));
    }
    return args;
  }
};

TEST_F(UploadWizardGprsRoad, Type12ThroughTheGprsPages) {
  // A fresh logger's settings: no numbers, call times or texts.
  const std::string settings = tmp_.Path("settings456.bin");
  ASSERT_TRUE(files::WriteFileAtomic(settings, std::string(456, '\0')));
  std::vector<std::string> args = SimArgs(kBlockBytes);
  args.insert(args.end(), {"--settings", settings});
  e2e::WizardRoadRun run;
  RunType12Road(args, run);
  if (HasFatalFailure()) return;
  const std::string roadText = run.road.Text();
  ASSERT_FALSE(run.road.steps.empty());
  EXPECT_EQ(run.road.steps.front(), "dialog 7055");
  EXPECT_EQ(run.road.steps.back(), "result 0");
  ExpectLocation(12);

  // Steps 36, 40, 44 and 41, each a 'W' on the first recording.
  ASSERT_EQ(run.writes.size(), 4u) << roadText;
  for (const e2e::SavedWrite& w : run.writes) {
    EXPECT_EQ(w.command, 'W');
    EXPECT_EQ(w.address, 0u);
  }

  // Step 36: the block the logger gave, with the wizard's id, the PC clock
  // and the PC's time zone.
  Bytes block = loggersim::SimLoggerPeer::DefaultHeader(12);
  block.erase(block.begin(), block.begin() + 12);
  for (const auto& [offset, value] : kBlockBytes) block[static_cast<std::size_t>(offset)] = value;
  const std::uint8_t id[8] = {'_', '_', '_', '1', '2', '_', '3', '4'};
  std::memcpy(block.data() + 38, id, 8);
  const Bytes& first = run.writes[0].bytes;
  const std::size_t clockAt = 1 + 16 + 1 + 128 + 1 + 8 + 4 * 5 + 1;
  ASSERT_GT(first.size(), clockAt + 6);
  const Bytes clock(first.begin() + static_cast<std::ptrdiff_t>(clockAt),
                    first.begin() + static_cast<std::ptrdiff_t>(clockAt + 6));
  EXPECT_TRUE(e2e::IsClockBetween(clock.data(), run.before, run.after, 100));
  EXPECT_EQ(e2e::ByteDifferences(first, ExpectedFirstRecordingStep(block, clock, kPcZone)), std::vector<std::string>{});

  // Step 40: the wide call-out record: the one call at 06:30 to number 1,
  // four empty dial strings, no power window.
  Bytes callOut(194, 0);
  callOut[0] = 0x63;
  callOut[1] = 1;
  callOut[3] = 30;
  callOut[4] = 6;
  for (int k = 1; k < 8; ++k) callOut[static_cast<std::size_t>(1 + 4 * k)] = 5;  // disabled calls
  for (int i = 0; i < 4; ++i) std::memcpy(callOut.data() + 33 + 32 * i, "ATD\r", 4);
  callOut[193] = '_';
  EXPECT_EQ(e2e::ByteDifferences(run.writes[1].bytes, callOut), std::vector<std::string>{});

  // Step 44 at capability 1: both addresses, the frequencies (call times:
  // none) with the switch hours of the logger's settings, the short network text, the
  // option byte 101 (no first page was read: every bit set).
  Bytes gprs;
  Add(gprs, e2e::EmailDestinationRecord(0, "data@road.example"));
  Add(gprs, e2e::EmailDestinationRecord(1, "spare@road.example"));
  Add(gprs, {0x74, 255, 255, 0, 0});
  Bytes text(60, 0);
  const std::string network = "roaduser$roadpw$road.apn$smtp.road.example\r";
  std::memcpy(text.data(), network.data(), network.size());
  gprs.push_back(0x75);
  Add(gprs, text);
  Add(gprs, {0x83, 'E', 101, 0, 0, 255, '_'});
  EXPECT_EQ(e2e::ByteDifferences(run.writes[2].bytes, gprs), std::vector<std::string>{});

  // Step 41: the clock's time of day, ten '_'.
  const Bytes& last = run.writes[3].bytes;
  ASSERT_EQ(last.size(), 20u);
  EXPECT_EQ(Bytes(last.begin(), last.begin() + 6), (Bytes{0x64, 0, 0, 0, 0, 0}));
  std::uint8_t dayClock[6] = {last[6], last[7], last[8], clock[3], clock[4], clock[5]};
  EXPECT_TRUE(e2e::IsClockBetween(dayClock, run.before, run.after, 100));
  EXPECT_EQ(Bytes(last.begin() + 9, last.end()), (Bytes{0, '_', '_', '_', '_', '_', '_', '_', '_', '_', '_'}));
}

// An FTP server record of clear settings: host, port 0, user and password
// empty, passive, then a folder of a lone CR.
Bytes EmptyFtpServerRecord(std::uint8_t index) {
  Bytes r(98, 0);
  r[0] = 0x80;
  r[1] = index;
  const std::string text = "\":0\",\"\",\"\",1\r";
  std::memcpy(r.data() + 2, text.data(), text.size());
  r[66] = '\r';
  return r;
}

TEST_F(UploadWizardGprsRoad, Type12OfCapability5SendsTheServerBranch) {
  // Firmware 2.40 with the level-by-firmware bit: capability 5; a fresh
  // logger's 768-byte settings.
  const std::string settings = tmp_.Path("settings768.bin");
  ASSERT_TRUE(files::WriteFileAtomic(settings, std::string(768, '\0')));
  std::vector<std::string> args = SimArgs(kBlockBytes);
  args.insert(args.end(), {"--block-byte", "55=22", "--firmware", "240", "--settings", settings});
  e2e::WizardRoadRun run;
  RunType12Road(args, run);
  if (HasFatalFailure()) return;
  const std::string roadText = run.road.Text();
  ASSERT_EQ(run.writes.size(), 4u) << roadText;

  // Step 44: the addresses, 't', the wide call-out record as step 40 sent
  // it, 't' again, both (clear) servers, the destination kinds (e-mail for
  // data; alarms as the settings held them: none), the long network text,
  // the option byte 101.
  Bytes callOut = run.writes[1].bytes;
  ASSERT_EQ(callOut.size(), 194u);
  callOut.pop_back();
  Bytes gprs;
  Add(gprs, e2e::EmailDestinationRecord(0, "data@road.example"));
  Add(gprs, e2e::EmailDestinationRecord(1, "spare@road.example"));
  const Bytes t = {0x74, 255, 255, 0, 0};
  Add(gprs, t);
  Add(gprs, callOut);
  Add(gprs, t);
  Add(gprs, EmptyFtpServerRecord(0));
  Add(gprs, EmptyFtpServerRecord(1));
  Add(gprs, {0x81, 1, 0, 0});
  Bytes v(121, 0);
  v[0] = 0x76;
  const std::string network = "road.apn$smtp.road.example$roaduser$roadpw$mailuser$mailpw\r";
  std::memcpy(v.data() + 1, network.data(), network.size());
  Add(gprs, v);
  Add(gprs, {0x83, 'E', 101, 0, 0, 255, '_'});
  EXPECT_EQ(e2e::ByteDifferences(run.writes[2].bytes, gprs), std::vector<std::string>{});
}

// The type-14 logger's destination page offers SMS and UDP: UDP to one
// server; its settings memory (at 0x43F800) starts cleared.
const char kType14DestinationPage[] =
    "check 7349\n"
    "select combo 7263 by data 5\n"
    "press 7179\n"
    "when dialog 7370 is shown\n"
    "set edit 7291 to \"udp.road.example\"\n"
    "set edit 7275 to \"5005\"\n"
    "press 1\n"
    "press 1\n";

constexpr std::uint32_t kMemoryBase = 0x43F800;
constexpr std::uint32_t kInterval14 = 900;

Bytes U32(std::uint32_t v) {
  return Bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
               static_cast<std::uint8_t>(v >> 24)};
}

// The first recording's start the type-14 logger keeps, in seconds since
// 1970: 2026-06-01 06:00:00.
std::uint32_t Start14() {
  std::tm start{};
  start.tm_hour = 6;
  start.tm_mday = 1;
  start.tm_mon = 5;
  start.tm_year = 126;
  return static_cast<std::uint32_t>(timegm(&start));
}
constexpr std::size_t kMemorySize = 2048;

TEST_F(UploadWizardGprsRoad, Type14ThroughTheGprsPages) {
  const std::string memory = tmp_.Path("memory14.bin");
  Bytes settingsMemory(kMemorySize, 0);
  std::memcpy(settingsMemory.data() + 106, U32(kInterval14).data(), 4);
  std::memcpy(settingsMemory.data() + 110, U32(Start14()).data(), 4);
  ASSERT_TRUE(files::WriteFileAtomic(memory, settingsMemory.data(), settingsMemory.size()));
  const std::string pages = std::string(e2e::kWizardIds) + "press 1\npress 1\npress 1\npress 1\n" +
                            kType14DestinationPage + CallAndNetworkPages() +
                            "press 1\nanswer message box containing \"No channel\" with yes\n"
                            "when dialog 7055 is shown\n";
  e2e::WizardRoadRun run;
  const std::vector<std::string> args = {"--memory", memory, "--base", std::to_string(kMemoryBase)};
  RunWizardRoad(14, e2e::WizardRoadScript(pages, "answer message box containing \"not done\" with ok\n"), run,
                args);
  if (HasFatalFailure()) return;
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.simStatus, 0) << run.simErrors;
  std::string roadText = run.road.Text();
  for (const e2e::SavedWrite& w : run.writes) {
    roadText += std::string(1, w.command) + " " + std::to_string(w.address) + ":";
    for (auto b : w.bytes) roadText += " " + std::to_string(b);
    roadText += "\n";
  }
  // No power-windows page for type 14: 88 follows the network page.
  EXPECT_EQ(run.road.shown,
            (std::vector<int>{7053, 7065, 7056, 7063, 7065, 7057, 7053, 7061, 7358, 7359, 7360, 7056, 7378}))
      << roadText;
  ASSERT_FALSE(run.road.steps.empty());
  EXPECT_EQ(run.road.steps.front(), "dialog 7055");
  EXPECT_EQ(run.road.steps.back(), "result 0");
  ExpectLocation(14);

  // The writes, each built here from the settings memory the logger gave
  // (clear but for its interval and first-recording start), the wizard's id
  // and what the pages were told.
  ASSERT_GE(run.writes.size(), 15u) << roadText;
  const Bytes& clockRecord = run.writes[14].bytes;
  ASSERT_EQ(clockRecord.size(), 8u) << roadText;
  EXPECT_TRUE(e2e::IsClockBetween(clockRecord.data() + 1, run.before, run.after, 100));

  auto zeros = [](std::size_t n) { return Bytes(n, 0); };
  auto text = [](const std::string& t, std::size_t n) {
    Bytes r(n, 0);
    std::memcpy(r.data(), t.data(), t.size());
    return r;
  };
  Bytes channelMap = zeros(16);
  channelMap[1] = 0x49;  // no channel has a sensor
  // Entry 0 keeps its (clear) calibration; the others 1.0 and 0.0.
  Bytes calibration = zeros(64);
  for (std::size_t k = 1; k < 8; ++k) {
    calibration[8 * k + 2] = 0x80;
    calibration[8 * k + 3] = 0x3F;
  }
  Bytes servers = zeros(192);
  std::memcpy(servers.data(), "udp.road.example", 16);
  servers[32] = 5005 & 0xFF;
  servers[33] = 5005 >> 8;
  // Call-time mode: window entries clear, call 0 at 06:30 to destination 1
  // (0x10: a data destination is set), the others off.
  Bytes schedule = zeros(82);
  for (std::size_t k = 0; k < 8; ++k) {
    schedule[16 + 4 * k] = 0x10;
    schedule[17 + 4 * k] = 2;
  }
  schedule[16] = 0x11;
  schedule[18] = 30;
  schedule[19] = 6;
  Bytes network = text("road.apn", 32);
  Add(network, text("roaduser", 16));
  Add(network, text("roadpw", 16));
  Bytes channelRecords;
  for (std::uint8_t c = 1; c <= 4; ++c) Add(channelRecords, {'I', c, 0, 0, 0, 0});
  Add(channelRecords, {0x0B, '_'});

  const std::vector<e2e::SavedWrite> expected = {
      {'#', 0x43FDE0, {'R', '4', '.', '8', '4', '.', '1', 0}},
      {'#', 0x43F802, {'_', '_', '1', '2', '_', '3', '4', '_'}},
      {'#', 0x43FA50, zeros(16)},  // the name, clear in the memory as read
      {'#', 0x43F85A, channelMap},
      {'#', 0x43FAF2, {0x80}},
      {'#', 0x43F812, calibration},
      {'#', 0x43FD10, zeros(44)},
      {'#', 0x43F86A, U32(kInterval14)},
      {'#', 0x43FA12, U32(30)},
      {'#', 0x43F86E, U32(Start14())},
      {'#', 0x43F900, servers},
      {'#', 0x43F9C0, schedule},
      {'#', 0x43F880, network},
      {'#', 0x43FA60, {0xFF}},
      {'.', 0, clockRecord},
      {'#', 0x43FA61, {kPcZone}},
      {'#', 0x43F878, {0}},
      {'#', 0x43F879, {0}},  // the logger's own byte, as read
      {'.', 0, channelRecords},
  };
  ASSERT_EQ(run.writes.size(), expected.size()) << roadText;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(run.writes[i].command, expected[i].command) << i;
    if (expected[i].command == '#') {
      EXPECT_EQ(run.writes[i].address, expected[i].address) << i;
    }
    EXPECT_EQ(e2e::ByteDifferences(run.writes[i].bytes, expected[i].bytes), std::vector<std::string>{}) << i;
  }
}

}  // namespace
