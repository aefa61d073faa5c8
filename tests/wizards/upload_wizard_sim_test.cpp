// The upload wizard with its real link dialog and its family's real upload
// session, against the simulated logger on the fake port under the manual
// clock in a fixed zone: the logger receives the clock of that moment and
// the block the pages left, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "loggersim/sim_logger_peer.h"
#include "upload_wizard_sim_support.h"

namespace {

using upload_wizard_sim::Bytes;
using upload_wizard_sim::IsStampOfRun;
using upload_wizard_sim::kNow;
using UploadWizardSim = upload_wizard_sim::Fixture;

TEST_F(UploadWizardSim, Type4TakesTheClockOfTheMomentAndTheBlockThePagesLeft) {
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 4;
  o.header = loggersim::SimLoggerPeer::DefaultHeader(4);
  // It starts on 2026-06-01 06:00:00; its stop time, 2026-06-30 18:00:00,
  // is off.
  const Bytes start = {0, 0, 6, 1, 6, 26};
  const Bytes stop = {0x80, 0, 18, 30, 6, 26};
  std::copy(start.begin(), start.end(), o.header.begin() + 38);
  std::copy(stop.begin(), stop.end(), o.header.begin() + 52);
  const Bytes given = o.header;
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);

  // Type, connection, link; ids 12/34; the channel page on; calibration,
  // interval, record times, ready; the tests page closes.
  const std::int64_t end = RunWizard(
      4, 1,
      "when dialog 7055 is shown\npress 1\npress 1\npress 1\n"
      "when dialog 7055 is shown\nset edit 7331 to \"12\"\nset edit 7337 to \"34\"\npress 1\npress 1\n"
      "check 7308\npress 1\npress 1\npress 1\npress 1\npress 1\nwhen dialog 7055 is shown\npress 2\n");
  ASSERT_EQ(logger.writes().size(), 3u) << logger.Problem();
  std::string commands;
  for (const auto& w : logger.writes()) commands += w.command;
  EXPECT_EQ(commands, "QtW");

  // The block's first 64 bytes: the logger's own, with number 1234, channel
  // 0 on, a 15-minute interval and the PC clock of the moment in the zone.
  const Bytes& sent = logger.writes()[2].bytes;
  ASSERT_EQ(sent.size(), 64u);
  const Bytes clock(sent.begin() + 12, sent.begin() + 18);
  EXPECT_TRUE(IsStampOfRun(clock, kNow, end)) << "the clock bytes are the local time of the run";
  EXPECT_EQ(clock[2], 10) << "09 UTC is 10 in the zone";
  Bytes expected(given.begin(), given.begin() + 64);
  expected[0] = 1234 & 0xFF;
  expected[1] = 1234 >> 8;
  expected[2] |= 1;
  expected[10] = 0;
  expected[11] = 15;
  std::copy(clock.begin(), clock.end(), expected.begin() + 12);
  EXPECT_EQ(upload_wizard_sim::Differences(sent, expected), std::vector<std::string>{});
}

TEST_F(UploadWizardSim, Type12TakesTheClockAndTheZoneOfTheMoment) {
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 12;
  o.settings.assign(456, 0);  // a fresh logger's settings
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  settings.Bytes()[settings_pos::kTimeOption] = 132;  // the PC's zone: UTC + 1 hour

  // Type, connection, link; ids; GPRS connection; number; interval; record
  // times; the GPRS pages as they come (no call: a note); power windows;
  // ready (no channel logs: go on); the tests page closes with a note.
  const std::int64_t end = RunWizard(
      12, 4,
      "when dialog 7055 is shown\npress 1\npress 1\npress 1\n"
      "when dialog 7055 is shown\nset edit 7331 to \"12\"\nset edit 7337 to \"34\"\npress 1\n"
      "press 1\npress 1\npress 1\npress 1\npress 1\npress 1\nanswer message box with ok\npress 1\npress 1\n"
      "press 1\nanswer message box with yes\nwhen dialog 7055 is shown\npress 2\nanswer message box with "
      "ok\n");
  std::string commands;
  for (const auto& w : logger.writes()) commands += w.command;
  ASSERT_EQ(commands, "WWWW") << logger.Problem();

  // Step 36: the clock record and the zone record after the identity, the
  // comment and the four 'A' records.
  const Bytes& first = logger.writes()[0].bytes;
  const std::size_t clockAt = 1 + 16 + 1 + 128 + 1 + 8 + 4 * 5;
  ASSERT_GT(first.size(), clockAt + 13);
  EXPECT_EQ(first[clockAt], 0x01);
  Bytes clock(first.begin() + static_cast<std::ptrdiff_t>(clockAt + 1),
              first.begin() + static_cast<std::ptrdiff_t>(clockAt + 7));
  clock[5] = static_cast<std::uint8_t>(clock[5] - 100);  // years since 1900
  EXPECT_TRUE(IsStampOfRun(clock, kNow, end)) << "the clock record is the local time of the run";
  EXPECT_EQ(Bytes(first.begin() + static_cast<std::ptrdiff_t>(clockAt + 7),
                  first.begin() + static_cast<std::ptrdiff_t>(clockAt + 13)),
            (Bytes{0x83, 'E', 125, 0, 0, 132}));
  // Step 41: the time of day of the moment, ten '_'.
  const Bytes& last = logger.writes()[3].bytes;
  ASSERT_EQ(last.size(), 20u);
  EXPECT_TRUE(IsStampOfRun(Bytes(last.begin() + 6, last.begin() + 9), kNow, end, 3));
  EXPECT_EQ(Bytes(last.begin(), last.begin() + 6), (Bytes{0x64, 0, 0, 0, 0, 0}));
}

}  // namespace
