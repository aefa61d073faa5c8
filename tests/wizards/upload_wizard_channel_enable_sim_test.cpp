// The enabled tick of the upload wizard's channel pages on the loggers that
// keep one enabled bit per channel (the two-channel 74-byte types and the
// seven-channel 184-byte types, each also in its calling-out models, which
// add the dial-out pages and records): the wizard with its real link dialog
// and upload session against the simulated logger. A channel switched off skips
// its calibration page and reaches the logger off; a channel switched on
// reaches it on; every other bit of the channel bytes and the calibration
// the skipped page would have shown stay as the logger gave them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "loggersim/sim_logger_peer.h"
#include "support/test_names.h"
#include "upload_wizard_sim_support.h"

namespace {

using upload_wizard_sim::Bytes;
using upload_wizard_sim::Differences;
using upload_wizard_sim::IsStampOfRun;
using upload_wizard_sim::kNow;

// The pages up to the ids (logger 1234).
const char kToTheIds[] =
    "when dialog 7055 is shown\npress 1\npress 1\npress 1\n"
    "when dialog 7055 is shown\nset edit 7331 to \"12\"\nset edit 7337 to \"34\"\npress 1\n";
// The location's connection as the page selects it: a telephone line, with
// its number and the autocall page; or, for the calling-out models, whose
// default text-message kind their type does not list, the first listed
// method, the direct link, which goes to the channels.
const char kTelephoneLine[] = "press 1\npress 1\npress 1\n";
const char kDirectLink[] = "press 1\n";

// Channel k's page with its tick taken off: the warning names the channel;
// No keeps the page, Yes goes on without the calibration page.
std::string SwitchOff() {
  return "uncheck 7308\npress 1\nanswer message box containing \"t1448\" with no\n"
         "press 1\nanswer message box containing \"t1448\" with yes\n";
}

// Channel k's page with its tick put on, and its calibration page as shown.
const char kSwitchOn[] = "check 7308\npress 1\npress 1\n";

// Bytes put at the offset.
void Put(Bytes& b, std::size_t at, const Bytes& value) {
  std::copy(value.begin(), value.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

// The ready page; the upload session runs; the tests page closes.
const char kToTheEnd[] = "press 1\nwhen dialog 7055 is shown\npress 2\n";

// A type of the family: the location pages before its channels, the pages
// after them up to the ready page, and the writes the logger gets.
struct Case {
  const char* name;
  int type;
  const char* locationPages;
  const char* closingPages;
  const char* commands;
  bool callsOut;
};

// Interval and record times.
const char kPlainClosing[] = "press 1\npress 1\n";
// Interval, record times, then the dial-out pages as shown: numbers, call
// times, power windows.
const char kCallOutClosing[] = "press 1\npress 1\npress 1\npress 1\npress 1\n";

// The 238-byte dial-out settings of a calling-out model: 24 calls of
// {16-bit number index + 1 (0: off), minute, hour} from 8, the first two on
// (07:15 to number 1, 19:30 to number 2); four numbers of 32 bytes from 107;
// its power window {on, -, start minute, start hour, end minute, end hour}
// at 232: 22:00 to 06:00.
Bytes DialOutSettings() {
  Bytes b(238, 0);
  Put(b, 8, {1, 0, 15, 7});
  Put(b, 12, {2, 0, 30, 19});
  const std::string one = "07700900111", two = "07700900222";
  Put(b, 107, Bytes(one.begin(), one.end()));
  Put(b, 139, Bytes(two.begin(), two.end()));
  Put(b, 232, {1, 0, 0, 22, 0, 6});
  return b;
}

class UploadWizardChannelEnableSim : public upload_wizard_sim::Fixture,
                                     public ::testing::WithParamInterface<Case> {
 protected:
  // Runs the wizard for a logger of the type, which gives the header; the
  // logger's writes in order.
  std::vector<loggersim::SimLoggerPeer::Write> Program(int channels, const Bytes& header,
                                                       const std::string& channelPages) {
    const Case& c = GetParam();
    loggersim::SimLoggerPeer::Options o;
    o.typeCode = c.type;
    o.header = header;
    if (c.callsOut) o.settings = DialOutSettings();
    loggersim::SimLoggerPeer logger(o);
    fake.SetPeer(&logger);
    end_ = RunWizard(c.type, channels,
                     std::string(kToTheIds) + c.locationPages + channelPages + c.closingPages + kToTheEnd);
    EXPECT_EQ(logger.Problem(), "");
    return logger.writes();
  }

  static std::string Commands(const std::vector<loggersim::SimLoggerPeer::Write>& writes) {
    std::string commands;
    for (const auto& w : writes) commands += w.command;
    return commands;
  }

  std::int64_t end_ = 0;
};

// After the block, a calling-out model takes back its own dial-out settings
// as the pages showed them: the call-out table (an off call: number index
// 4) with the dial strings, its power window, and the time of day of the
// run.
void ExpectDialOutRecords(const std::vector<loggersim::SimLoggerPeer::Write>& writes, std::int64_t end) {
  ASSERT_EQ(writes.size(), 6u);
  Bytes table(226, 0);
  table[0] = 0x09;
  for (std::size_t j = 0; j < 24; ++j) table[2 + 4 * j] = 5;
  Put(table, 2, {1, 0, 15, 7, 2, 0, 30, 19});
  const std::string dial = "ATD07700900111\r";
  Put(table, 98, Bytes(dial.begin(), dial.end()));
  const std::string dial2 = "ATD07700900222\r";
  Put(table, 130, Bytes(dial2.begin(), dial2.end()));
  Put(table, 162, {'A', 'T', 'D', '\r'});
  Put(table, 194, {'A', 'T', 'D', '\r'});
  EXPECT_EQ(Differences(writes[3].bytes, table), std::vector<std::string>{});
  EXPECT_EQ(writes[4].bytes, (Bytes{0x0B, 0, 1, 0, 0, 22, 0, 6}));
  const Bytes& time = writes[5].bytes;
  ASSERT_EQ(time.size(), 10u);
  EXPECT_EQ(Bytes(time.begin(), time.begin() + 6), (Bytes{0x0A, 0, '0', '0', '0', '0'}));
  EXPECT_TRUE(IsStampOfRun(Bytes(time.begin() + 6, time.end()), kNow, end, 3))
      << "second, minute, hour of the run";
  EXPECT_EQ(time[9], 0);
}

using TwoChannelLogger = UploadWizardChannelEnableSim;
using SevenChannelLogger = UploadWizardChannelEnableSim;

TEST_P(TwoChannelLogger, ChannelSwitchedOffAndOnReachTheLogger) {
  // The 74-byte block: number word 0-1, channel bytes 2-3 (bit 0
  // enabled), clock 4-9, intervals 10-15, calibration 16-37, start 38, stop
  // 52; the upload sends its first 64 bytes.
  Bytes header = loggersim::SimLoggerPeer::DefaultHeader(GetParam().type);
  header[2] = 0x17;                           // channel 1: on, with other bits set
  header[3] = 0x16;                           // channel 2: off, with other bits set
  Put(header, 10, {0, 15, 0});                // channel 1 every 15 minutes
  Put(header, 13, {0, 0, 1});                 // channel 2 every hour
  Put(header, 38, {0, 0, 6, 1, 6, 26});       // start 2026-06-01 06:00
  Put(header, 52, {0x80, 0, 18, 30, 6, 26});  // no stop time
  const auto writes = Program(2, header, SwitchOff() + kSwitchOn);
  ASSERT_EQ(Commands(writes), GetParam().commands);

  const Bytes& sent = writes[2].bytes;
  ASSERT_EQ(sent.size(), 64u);
  const Bytes clock(sent.begin() + 4, sent.begin() + 10);
  EXPECT_TRUE(IsStampOfRun(clock, kNow, end_)) << "the clock bytes are the local time of the run";
  Bytes expected(header.begin(), header.begin() + 64);
  expected[0] = 1234 & 0xFF;
  expected[1] = (1234 >> 8) | (header[1] & 0x80);
  expected[2] = 0x16;  // off: bit 0 alone cleared
  expected[3] = 0x17;  // on: bit 0 alone set
  Put(expected, 4, clock);
  // With only channel 2 on, the interval page showed channel 2's hour and
  // gave it to both channels.
  Put(expected, 10, {0, 0, 1, 0, 0, 1});
  EXPECT_EQ(Differences(sent, expected), std::vector<std::string>{});
  if (GetParam().callsOut) ExpectDialOutRecords(writes, end_);
}

TEST_P(SevenChannelLogger, ChannelSwitchedOffAndOnReachTheLogger) {
  // The 184-byte block: stop 0 (bit 7: stop time on), start 6, memory
  // byte 12, id 14-21, channel bytes 22-28 (bit 0 enabled, bit 4 not a
  // pulse channel), interval 37-39, calibration 40-88, clock 89-94; the
  // upload sends its first 135 bytes.
  // The installation keeps the plain stored id form: '_', zone, location.
  settings.Bytes()[settings_pos::kLoggerIdForm] = 2;
  Bytes header = loggersim::SimLoggerPeer::DefaultHeader(GetParam().type);
  Put(header, 0, {0, 0, 18, 30, 6, 26});                      // stop time off
  Put(header, 6, {0, 0, 6, 1, 6, 26});                        // start 2026-06-01 06:00
  header[12] = 0;                                             // block memory
  header[22] = 0x11;                                          // channel 1: on, not a pulse channel
  header[23] = 0x10;                                          // channel 2: off, not a pulse channel
  for (std::size_t k = 2; k < 7; ++k) header[22 + k] = 0x01;  // the others on
  Put(header, 37, {0, 30, 0});                                // every 30 minutes
  // Channels 3-7 as shown: their pages and calibration pages passed.
  std::string others;
  for (int k = 2; k < 7; ++k) others += "press 1\npress 1\n";
  const auto writes = Program(7, header, SwitchOff() + kSwitchOn + others);
  ASSERT_EQ(Commands(writes), GetParam().commands);

  const Bytes& sent = writes[2].bytes;
  ASSERT_EQ(sent.size(), 135u);
  const Bytes clock(sent.begin() + 89, sent.begin() + 95);
  EXPECT_TRUE(IsStampOfRun(clock, kNow, end_)) << "the clock bytes are the local time of the run";
  Bytes expected(header.begin(), header.begin() + 135);
  const std::string id = "___12_34";
  Put(expected, 14, Bytes(id.begin(), id.end()));
  expected[22] = 0x10;  // off: bit 0 alone cleared
  expected[23] = 0x11;  // on: bit 0 alone set
  Put(expected, 89, clock);
  EXPECT_EQ(Differences(sent, expected), std::vector<std::string>{});
  if (GetParam().callsOut) ExpectDialOutRecords(writes, end_);
}

// The types that keep one enabled bit per channel: without and with the
// dial-out pages and records.
const Case kTwoChannelCases[] = {
    {"Type1", 1, kTelephoneLine, kPlainClosing, "QtW", false},
    {"Type51_CallsOut", 51, kDirectLink, kCallOutClosing, "QtWZZZ", true},
    {"Type52_CallsOut", 52, kDirectLink, kCallOutClosing, "QtWZZZ", true},
};
const Case kSevenChannelCases[] = {
    {"Type3", 3, kTelephoneLine, kPlainClosing, "QtW", false},
    {"Type50_CallsOut", 50, kDirectLink, kCallOutClosing, "QtWZZZ", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, TwoChannelLogger, ::testing::ValuesIn(kTwoChannelCases),
                         test_names::ByName());
INSTANTIATE_TEST_SUITE_P(Cases, SevenChannelLogger, ::testing::ValuesIn(kSevenChannelCases),
                         test_names::ByName());

}  // namespace
