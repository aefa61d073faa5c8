// Whole roads over a pseudo-terminal against loggersim, on the real clock:
// a logger behind a Hayes modem is dialled, identified at a rate it alone
// knows, read and hung up on; a pager message goes through the modem to a
// paging service.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "comms/comms_test_support.h"
#include "comms/logger_protocol.h"
#include "comms/modem_dialogue.h"
#include "loggersim_process.h"
#include "road_support.h"

namespace {

using e2e::Bytes;
using e2e::RoadProtocol;
using e2e::ScopedCom;

// Index 6 is zero-based; ScopedCom takes the one-based number, hence kPortIndex + 1.
constexpr int kPortIndex = 6;  // COM7

// Each step runs to completion and must return 0 before the next is queued: reset, then echo off,
// then dial.
void DialUp(RoadProtocol& road) {
  road.ModemReset();
  ASSERT_EQ(road.Run(), 0) << "ATZ";
  road.SendATE0();
  ASSERT_EQ(road.Run(), 0) << "ATE0";
  road.ModemDial("95551234", "9", 0, 1, 1700000000, 10, 0);
  ASSERT_EQ(road.Run(), 0) << "dial";
}

void HangUp(RoadProtocol& road) {
  // The escape sequence precedes ATH0, which the modem then hears as a command.
  road.SendEscapeSequence(1);
  ASSERT_EQ(road.Run(), 0) << "escape";
  road.ModemHangUp();
  ASSERT_EQ(road.Run(), 0) << "ATH0";
}

TEST(ModemRoad, IdentifyLoggerBehindModemAtItsOwnRate_ReadMemory_HangUp) {
  CurrentTempFolder folder;
  Bytes memory(3000);
  // The pattern varies along the buffer, so a read at the wrong offset fails the comparison. For
  // example, i = 700 gives 9100 ^ 87 = 0x23DB, stored as 0xDB.
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>((i * 13) ^ (i >> 3));
  const std::string memoryFile = folder.path() + "/memory.bin";
  e2e::WriteAll(memoryFile, memory);
  e2e::LoggersimProcess sim;
  // The file's byte 0 is served at address 0x43F000.
  ASSERT_TRUE(sim.Start({"--modem", "--logger", "14", "--rate", "19200", "--memory", memoryFile, "--base",
                         std::to_string(0x43F000), "--limit", "60000", "--linger", "100"}));
  ScopedCom com(kPortIndex + 1, sim.SlavePath());

  RoadProtocol road(1);
  ASSERT_EQ(road.OpenPort(kPortIndex, 9600, 0), 0);
  road.StartTimer(100);
  DialUp(road);

  road.StartIdentification();
  ASSERT_EQ(road.Run(), 0) << "identification";
  EXPECT_EQ(road.GetIdentifiedType(), 14);
  EXPECT_FALSE(road.probeAnswered());
  // The port was opened at 9600, so 19200 here shows that identification found the logger's rate.
  EXPECT_EQ(road.baudRate(), 19200u);

  // Offset 700 from the base, for 1200 bytes, maps to file bytes 700 to 1899, which is the slice
  // compared below.
  road.ReadMemory(14, 0x43F000 + 700, 1200, 0);
  ASSERT_EQ(road.Run(), 0) << "memory read";
  Bytes back(1200);
  EXPECT_EQ(road.ReadDecodedData(back.data(), back.size()), 0);
  EXPECT_EQ(back, Bytes(memory.begin() + 700, memory.begin() + 1900));

  HangUp(road);
  road.ClosePort();
  // A zero exit means the simulator saw the whole exchange end as it expected.
  EXPECT_EQ(sim.Wait(), 0) << sim.Errors();
}

TEST(ModemRoad, PagerMessageThroughTheModem) {
  CurrentTempFolder folder;
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start({"--modem", "--pager", "--limit", "30000", "--linger", "100"}));
  ScopedCom com(kPortIndex + 1, sim.SlavePath());

  RoadProtocol road(0);
  ASSERT_EQ(road.OpenPort(kPortIndex, 9600, 0), 0);
  road.StartTimer(100);
  // Paging services take seven bits with even parity.
  ASSERT_EQ(road.SetLine(9600, 0, 1, 0), 0);
  DialUp(road);

  // The pager number and message text are built into one script node, which Run then executes.
  auto script = BuildPagerScript("1234", "LEVEL HIGH AT 7");
  road.RunScriptNode(script.get());
  EXPECT_EQ(road.Run(), 0) << "message";

  HangUp(road);
  road.ClosePort();
  EXPECT_EQ(sim.Wait(), 0) << sim.Errors();
}

TEST(ModemRoad, BusyNumber_DialEndsWithNoCarrier) {
  CurrentTempFolder folder;
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start({"--modem", "--dial-result", "NO CARRIER", "--logger", "56", "--limit", "10000"}));
  ScopedCom com(kPortIndex + 1, sim.SlavePath());

  RoadProtocol road(0);
  ASSERT_EQ(road.OpenPort(kPortIndex, 9600, 0), 0);
  road.StartTimer(100);
  road.ModemReset();
  ASSERT_EQ(road.Run(), 0);
  road.SendATE0();
  ASSERT_EQ(road.Run(), 0);
  road.ModemDial("5551234", "", 0, 0, 0, 5, 0);
  // The dial fails with a nonzero result (10) instead of 0 when the modem answers NO CARRIER.
  EXPECT_EQ(road.Run(), 10);
  // No connection was made, so there is no hang-up. The simulator is not waited for, and its
  // destructor ends it.
  road.ClosePort();
}

}  // namespace
