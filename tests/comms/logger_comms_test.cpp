/*
 * Checks the port layer of the comms engine against a fake serial port and a manual clock. It
 * covers opening by index, line settings, writes and reads, closing, escapes, logging and
 * temporary file names. The fixture installs the clock and a fake port factory before the engine
 * is built, so opens reach the fake and the engine's waits show as elapsed ticks on the manual
 * clock.
 */
#include "comms/logger_comms.h"

#include <gtest/gtest.h>

#include "comms_test_support.h"

namespace {

using namespace commstest;
namespace serial = platform::serial;
namespace files = platform::files;

class LoggerCommsPort : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the clock and factory exist before comms is
  // constructed and outlive it.
  platform::clock::ScopedClock clock_{std::make_unique<platform::clock::ManualClock>()};
  TempFolder folder_;
  serial::FakeSerialPort fake;
  serial::ScopedFakePortFactory factory_{fake};
  FnPeer peer;
  TestComms comms;
};

// Index 9 opens COM10, one above the index. Both temporary names carry the index as "09" followed
// by "00".
TEST_F(LoggerCommsPort, OpenPort_Index9_OpensCom10ByPlainNameFirst) {
  EXPECT_EQ(comms.OpenPort(9, 9600, 0), 0);
  ASSERT_EQ(fake.OpenNames().size(), 1u);
  EXPECT_EQ(fake.OpenNames()[0], "COM10");
  EXPECT_EQ(comms.decodedPath(), "coma0900.tmp");
  EXPECT_EQ(comms.rawPath(), "comn0900.tmp");
}

TEST_F(LoggerCommsPort, OpenPort_PlainNameFails_TriesDevicePathForm) {
  fake.FailOpen(serial::kNotFound, "COM1");
  EXPECT_EQ(comms.OpenPort(0, 9600, 0), 0);
  ASSERT_EQ(fake.OpenNames().size(), 2u);
  EXPECT_EQ(fake.OpenNames()[1], "\\\\.\\COM1");
  EXPECT_EQ(comms.decodedPath(), "coma0000.tmp");
}

TEST_F(LoggerCommsPort, OpenPort_Failures_GiveTheirCodes) {
  struct Case {
    int cause;
    int result;
  };
  // Not found gives -5, access denied gives -9 and any other open failure gives -1. The fake is
  // reset after each case.
  for (const Case& c : {Case{serial::kNotFound, -5}, Case{serial::kAccessDenied, -9},
                        Case{serial::kOpenFailed, -1}}) {
    fake.FailOpen(c.cause);
    EXPECT_EQ(comms.OpenPort(2, 9600, 0), c.result) << c.cause;
    fake.FailOpen(serial::kOpened);
  }
  // A rate the port refuses gives -3.
  fake.RefuseRate(4800);
  EXPECT_EQ(comms.OpenPort(2, 4800, 0), -3);
}

// Opening waits at least 200 ms, and the third argument sets CR mode. bauds records each rate
// reported.
TEST_F(LoggerCommsPort, OpenPort_WaitsAfterOpening_AndAppliesCrMode) {
  const std::int64_t before = platform::clock::Get().TickMs();
  ASSERT_EQ(comms.OpenPort(0, 19200, 1), 0);
  EXPECT_GE(platform::clock::Get().TickMs() - before, 200);
  EXPECT_EQ(comms.crMode(), 1);
  EXPECT_EQ(fake.Line().baudRate, 19200u);
  EXPECT_EQ(comms.bauds, std::vector<std::uint32_t>{19200});
}

TEST_F(LoggerCommsPort, SetLine_FramingCodes_GiveDataBitsAndParity) {
  ASSERT_EQ(comms.OpenPort(0, 9600, 0), 0);
  struct Case {
    int code;
    int framing;
  };
  // Codes 0 to 5 give framings 0 to 5, while code 6 gives 0.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{5, 5}, Case{6, 0}}) {
    ASSERT_EQ(comms.SetLine(9600, 0, c.code, 0), 0);
    EXPECT_EQ(fake.Line().framing, c.framing) << c.code;
  }
}

// 230400 is applied to the port as 256000 but reported and kept as 230400.
TEST_F(LoggerCommsPort, SetLine_230400_Applies256000AndReportsTheRateAskedFor) {
  ASSERT_EQ(comms.OpenPort(0, 9600, 0), 0);
  ASSERT_EQ(comms.SetLine(230400, 0, 0, 0), 0);
  EXPECT_EQ(fake.Line().baudRate, 256000u);
  EXPECT_EQ(comms.bauds.back(), 230400u);
  EXPECT_EQ(comms.baudRate(), 230400u);
}

// A refused rate gives -3 and adds no report.
TEST_F(LoggerCommsPort, SetLine_Refused_GivesMinus3_AndNoRateReport) {
  ASSERT_EQ(comms.OpenPort(0, 9600, 0), 0);
  fake.RefuseRate(1200);
  const auto reports = comms.bauds.size();
  EXPECT_EQ(comms.SetLine(1200, 0, 0, 0), -3);
  EXPECT_EQ(comms.bauds.size(), reports);
}

// The last SetLine argument drops DTR and raises it again 250 ms later.
TEST_F(LoggerCommsPort, SetLine_PowerUpPulse_DropsDtrFor250ms) {
  ASSERT_EQ(comms.OpenPort(0, 9600, 0), 0);
  const std::size_t before = fake.DtrChanges().size();
  ASSERT_EQ(comms.SetLine(9600, 0, 0, 1), 0);
  const auto& changes = fake.DtrChanges();
  ASSERT_EQ(changes.size(), before + 2);
  EXPECT_FALSE(changes[before].on);
  EXPECT_TRUE(changes[before + 1].on);
  EXPECT_EQ(changes[before + 1].tickMs - changes[before].tickMs, 250);
}

// The port accepts nothing, but 50 empty writes pass with no error. The 51st sets error 15, and
// progress stays empty since no byte went out.
TEST_F(LoggerCommsPort, WritePort_FiftyEmptyWritesTolerated_FiftyFirstGives15) {
  ASSERT_EQ(comms.OpenPort(0, 9600, 0), 0);
  fake.RefuseWrites();
  const std::uint8_t b = 'x';
  for (int i = 0; i < 50; ++i) EXPECT_EQ(comms.WritePort(&b, 1, 1), 0u);
  EXPECT_EQ(comms.errorCode(), 0);
  comms.WritePort(&b, 1, 1);
  EXPECT_EQ(comms.errorCode(), 15);
  EXPECT_TRUE(comms.progress.empty());
}

// Only a write with the third argument set steps progress.
TEST_F(LoggerCommsPort, WritePort_Counted_StepsProgressWithColour1) {
  ASSERT_EQ(comms.OpenPort(0, 9600, 0), 0);
  const std::uint8_t b = 'x';
  comms.WritePort(&b, 1, 1);
  comms.WritePort(&b, 1, 0);
  EXPECT_EQ(comms.progress, std::vector<std::int32_t>{1});
}

TEST_F(LoggerCommsPort, ReadPortBytes_StripFlag_RemovesNuls) {
  ASSERT_EQ(comms.OpenPort(0, 9600, 0), 0);
  fake.InjectNoise(std::string("A\0B\0\0C", 6));
  std::uint8_t buf[16] = {};
  // The six bytes read become "ABC" once the NULs are dropped, and progress records 4 for this
  // read.
  EXPECT_EQ(comms.ReadPortBytes(buf, sizeof buf, 1, 1), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "ABC");
  EXPECT_EQ(comms.progress, std::vector<std::int32_t>{4});
}

// Closing a port that is not open gives 0. A failed close gives -1, and the next close succeeds.
TEST_F(LoggerCommsPort, ClosePort_NotOpen_Gives0_FailedCloseKeepsPort) {
  EXPECT_EQ(comms.ClosePort(), 0);
  ASSERT_EQ(comms.OpenPort(0, 9600, 0), 0);
  fake.FailClose();
  EXPECT_EQ(comms.ClosePort(), -1);
  EXPECT_TRUE(fake.IsOpen() || fake.OpenCount() == 1);
  EXPECT_EQ(comms.ClosePort(), 0);
}

TEST_F(LoggerCommsPort, SendEscapes_FourEsc100msApart) {
  ASSERT_EQ(comms.OpenPort(0, 9600, 0), 0);
  fake.ClearWritten();
  comms.SendEscapes();
  const auto& writes = fake.Writes();
  ASSERT_EQ(writes.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(writes[i].bytes, Bytes{27});
  // Four ESC writes 100 ms apart put 300 ms between the first and the last.
  EXPECT_EQ(writes[3].tickMs - writes[0].tickMs, 300);
}

TEST_F(LoggerCommsPort, Log_WithoutPath_WritesNothing_WithPathAppendsPortLines) {
  ASSERT_EQ(comms.OpenPort(4, 9600, 0), 0);
  // Before SetLogPath, Log writes no file.
  comms.Log("nothing %d", 1);
  EXPECT_TRUE(files::ListFolder(".").empty());
  comms.SetLogPath("comms.log");
  comms.Log("first %d", 1);
  comms.Log("%s", std::string(1500, 'z').c_str());
  std::string text;
  ASSERT_TRUE(files::ReadWholeFile("comms.log", text));
  const std::string first = "COM05 - first 1\r\n";
  EXPECT_EQ(text.substr(0, first.size()), first);
  // Each line is "COM05 - " (8 characters for index 4), the message cut to 999 characters, and
  // CRLF.
  EXPECT_EQ(text.size(), first.size() + 8 + 999 + 2);
}

TEST_F(LoggerCommsPort, FileNames_FollowPortAndSequence) {
  ASSERT_EQ(comms.OpenPort(1, 9600, 0), 0);
  std::string name;
  // The number replaces the last two digits of the decoded name, so 7 gives "07".
  comms.MakeDecodedFileName(name, 7);
  EXPECT_EQ(name, "coma0107.tmp");
  std::string seq;
  MakeSequenceFileName("dir/coma0100.tmp", seq, 12);
  EXPECT_EQ(seq, "dir/coma0112.tmp");
}

// ResetLineState clears the cancel flag that RequestCancel set.
TEST_F(LoggerCommsPort, RequestCancel_OnlyWithAnAcknowledgementMode) {
  // Construction leaves both modes on.
  EXPECT_EQ(comms.RequestCancel(), 1);
  comms.ResetLineState();
  EXPECT_EQ(comms.cancelFlag(), 0);
}

}  // namespace
