// The upload wizard for a type-14 logger, with its real link dialog and
// upload session, against the simulated logger that keeps its settings in
// memory at 0x43F800: the destination page's text-message branch (no GPRS
// call times, no network page) goes on to the number and call-time pages,
// the enabled tick of a channel with a sensor decides its channel-table
// state, and the session writes the settings memory stretch by stretch.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "loggersim/sim_logger_peer.h"
#include "platform/clock.h"
#include "support/test_names.h"
#include "upload_wizard_sim_support.h"

namespace {

using upload_wizard_sim::Bytes;
using upload_wizard_sim::Differences;
using upload_wizard_sim::IsStampOfRun;
using upload_wizard_sim::kNow;

constexpr std::uint32_t kSettingsBase = 0x43F800;
constexpr std::size_t kSettingsSize = 2048;
constexpr std::uint8_t kPcZone = 132;  // UTC + 1 hour, as the fixture's zone
constexpr std::uint32_t kInterval = 900;
// 2026-06-01 06:00:00 UTC, the first recording's start.
constexpr std::uint32_t kStart = 1780293600;

Bytes U32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}

Bytes Text(const std::string& t, std::size_t n) {
  Bytes r(n, 0);
  std::memcpy(r.data(), t.data(), t.size());
  return r;
}

void Add(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// The logger with or without a sensor on channel 1, and the wizard's page
// of that channel.
struct Type14Case {
  const char* name;
  bool sensor;               // channel 1: code 1, enabled, scale 2.5 and offset 0.5
  std::string channelPage;   // the script of its page
  bool logs;                 // whether the logger is left logging a channel
  std::uint8_t state;        // the channel table's state byte of channel 1
  std::uint8_t settingsZone = kPcZone;  // the settings' time-zone code
  std::uint8_t sentZone = kPcZone;      // the code the logger is given
};

void PrintTo(const Type14Case& c, std::ostream* os) { *os << c.name; }

class UploadWizardType14Sim : public upload_wizard_sim::Fixture,
                              public ::testing::WithParamInterface<Type14Case> {};

TEST_P(UploadWizardType14Sim, TextMessageBranch_TheSettingsMemoryTakesWhatThePagesLeft) {
  const Type14Case& c = GetParam();
  // The settings memory of a fresh logger: clear but for its interval, its
  // first recording's start and the sensor.
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 14;
  o.baseAddress = kSettingsBase;
  o.memory.assign(kSettingsSize, 0);
  std::memcpy(o.memory.data() + 106, U32(kInterval).data(), 4);
  std::memcpy(o.memory.data() + 110, U32(kStart).data(), 4);
  const float scale = 2.5f, offset = 0.5f;
  if (c.sensor) {
    o.memory[90] = 1;   // the first pair: kind 1 (logged), code 1
    o.memory[91] = 1;
    o.memory[224] = 1;  // code 1 listed first
    std::memcpy(o.memory.data() + 18, &scale, 4);
    std::memcpy(o.memory.data() + 22, &offset, 4);
  }
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  settings.Bytes()[settings_pos::kTimeOption] = c.settingsZone;

  // Type, connection, link; ids; the location's GPRS connection; its
  // mobile number; the channel's page; interval; record times;
  // destinations: text messages to the number typed; the number page as
  // it shows; the call-time page: the first call at 07:15; ready; the
  // session; the tests page closes with a note.
  const std::int64_t end =
      RunWizard(14, 4,
                "when dialog 7055 is shown\npress 1\npress 1\npress 1\n"
                "when dialog 7055 is shown\nset edit 7331 to \"12\"\nset edit 7337 to \"34\"\npress 1\n"
                "press 1\npress 1\n" +
                    c.channelPage +
                    "press 1\npress 1\n"
                    "check 7349\nselect combo 7263 by data 0\nset edit 7149 to \"07700900123\"\npress 1\n"
                    "press 1\n"
                    "double-click list item 7087 by index 0\nwhen dialog 7017 is shown\ncheck 7114\n"
                    "select combo 7116 by data 7\nselect combo 7117 by data 15\npress 1\npress 1\n"
                    "press 1\n" +
                    (c.logs ? "" : "answer message box containing \"t1245\" with yes\n") +
                    "when dialog 7055 is shown\npress 2\nanswer message box with ok\n");
  ASSERT_EQ(logger.Problem(), "");

  const auto& writes = logger.writes();
  ASSERT_EQ(writes.size(), 19u);
  // The clock record: the PC's local time of the moment, the year past 1900.
  const Bytes& clockRecord = writes[14].bytes;
  ASSERT_EQ(clockRecord.size(), 8u);
  EXPECT_EQ(clockRecord[0], 0x01);
  EXPECT_EQ(clockRecord[7], '_');
  Bytes clock(clockRecord.begin() + 1, clockRecord.begin() + 7);
  EXPECT_EQ(clock[5], 126);
  clock[5] = static_cast<std::uint8_t>(clock[5] - 100);
  EXPECT_TRUE(IsStampOfRun(clock, kNow, end)) << "the clock record is the local time of the run";
  EXPECT_EQ(clock[2], 10) << "09 UTC is 10 in the zone";

  // Channel 1 alone: its table entry (a channel without a sensor is 'I'),
  // the rest clear; its calibration entry, those behind it 1.0 and 0.0.
  Bytes channelMap(16, 0);
  channelMap[0] = c.state;
  channelMap[1] = c.sensor ? 1 : 0x49;
  Bytes calibration(64, 0);
  if (c.sensor) {
    std::memcpy(calibration.data(), &scale, 4);
    std::memcpy(calibration.data() + 4, &offset, 4);
  }
  for (std::size_t k = 1; k < 8; ++k) {
    calibration[8 * k + 2] = 0x80;
    calibration[8 * k + 3] = 0x3F;
  }
  // Text messages (kind 0x20); table mode (2); the first call at 07:15 to
  // number 1, the others off at 00:00; number 1 at 50.
  Bytes schedule(82, 0);
  for (std::size_t k = 0; k < 8; ++k) {
    schedule[16 + 4 * k] = 0x20;
    schedule[17 + 4 * k] = 2;
  }
  schedule[16] = 0x21;
  schedule[18] = 15;
  schedule[19] = 7;
  const std::string number = "07700900123";
  std::memcpy(schedule.data() + 50, number.data(), number.size());
  Bytes channelRecords;
  for (std::uint8_t k = 1; k <= 4; ++k) Add(channelRecords, {'I', k, 0, 0, 0, 0});
  Add(channelRecords, {0x0B, '_'});

  const std::vector<loggersim::SimLoggerPeer::Write> expected = {
      {'#', 0, 0x43FDE0, Text("R4.84.1", 8)},
      {'#', 0, 0x43F802, {'_', '_', '1', '2', '_', '3', '4', '_'}},
      {'#', 0, 0x43FA50, Bytes(16, 0)},
      {'#', 0, 0x43F85A, channelMap},
      {'#', 0, 0x43FAF2, {0x80}},
      {'#', 0, 0x43F812, calibration},
      {'#', 0, 0x43FD10, Bytes(44, 0)},
      {'#', 0, 0x43F86A, U32(kInterval)},
      {'#', 0, 0x43FA12, U32(30)},
      {'#', 0, 0x43F86E, U32(kStart)},
      {'#', 0, 0x43F900, Bytes(192, 0)},  // no server: the page kept them
      {'#', 0, 0x43F9C0, schedule},
      {'#', 0, 0x43F880, Bytes(64, 0)},  // no network page on this branch
      {'#', 0, 0x43FA60, {0xFF}},
      {'.', 0, 0, clockRecord},
      {'#', 0, 0x43FA61, {c.sentZone}},
      {'#', 0, 0x43F878, {0}},
      {'#', 0, 0x43F879, {0}},
      {'.', 0, 0, channelRecords},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(writes[i].command, expected[i].command) << i;
    EXPECT_EQ(writes[i].address, expected[i].address) << i;
    EXPECT_EQ(Differences(writes[i].bytes, expected[i].bytes), std::vector<std::string>{}) << i;
  }
}

const Type14Case kCases[] = {
    {"NoSensor", false, "", false, 0},
    {"SensorLeftOn", true, "check 7308\npress 1\n", true, 1},
    {"SensorSwitchedOff", true, "uncheck 7308\npress 1\nanswer message box containing \"t1448\" with yes\n", false,
     0},
    // A fresh settings file holds no code of the list: the logger gets UTC.
    {"FreshSettings", false, "", false, 0, 0, 128},
};
INSTANTIATE_TEST_SUITE_P(Channel1, UploadWizardType14Sim, ::testing::ValuesIn(kCases), test_names::ByName());

}  // namespace
