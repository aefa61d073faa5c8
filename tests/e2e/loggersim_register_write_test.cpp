// loggersim's register text commands: the text as a logger reads it (good
// writes and dumps, and the malformed texts it ignores), and what a
// simulated logger does with them as they come over the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loggersim/register_write.h"
#include "loggersim/sim_logger_peer.h"
#include "peer_recorder.h"
#include "platform/text.h"
#include "support/test_names.h"

namespace {

using loggersim::ParseRegisterCommand;
using loggersim::RegisterCommand;
using Kind = RegisterCommand::Kind;

struct ParseCase {
  const char* name;
  std::string text;
  bool whole;
  Kind kind = Kind::Write;
  std::uint16_t address = 0;
  std::uint8_t value = 0;
};

class RegisterTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RegisterTextParse, TakesOnlyWhatTheHostSends) {
  const ParseCase& c = GetParam();
  const auto command = ParseRegisterCommand(c.text);
  ASSERT_EQ(command.has_value(), c.whole);
  if (!command) return;
  EXPECT_EQ(command->kind, c.kind);
  EXPECT_EQ(command->address, c.address);
  EXPECT_EQ(command->value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RegisterTextParse,
    ::testing::Values(
        // The four writes of a calibration: addresses 0020-0023.
        ParseCase{"FirstCalibrationByte", "...0020DCPDAEW\r", true, Kind::Write, 0x20, 0xDC},
        ParseCase{"LastCalibrationByte", "...002307PDAEW\r", true, Kind::Write, 0x23, 0x07},
        ParseCase{"LowestAddressAndValue", "...000000PDAEW\r", true, Kind::Write, 0, 0},
        ParseCase{"HighestAddressAndValue", "...FFFFFFPDAEW\r", true, Kind::Write, 0xFFFF, 0xFF},
        ParseCase{"DumpOfPage2", "...002PDAE0\r", true, Kind::Dump, 2, 0},
        ParseCase{"DumpOfPage1", "...001PDAE0\r", true, Kind::Dump, 1, 0},
        ParseCase{"DumpOfHighestPage", "...FFFPDAE0\r", true, Kind::Dump, 0xFFF, 0},
        // Malformed: the logger ignores them.
        ParseCase{"LowerCaseValue", "...0020dcPDAEW\r", false},
        ParseCase{"LowerCaseAddress", "...00a0DCPDAEW\r", false},
        ParseCase{"LetterNotHex", "...00G0DCPDAEW\r", false},
        ParseCase{"SignInAddress", "...+020DCPDAEW\r", false},
        ParseCase{"BlankInValue", "...0020 CPDAEW\r", false},
        ParseCase{"FiveDigits", "...0020DPDAEW\r", false},
        ParseCase{"SevenDigits", "...0020DCAPDAEW\r", false}, ParseCase{"NoDigits", "...PDAEW\r", false},
        ParseCase{"WriteWithDumpDigits", "...002PDAEW\r", false},
        ParseCase{"DumpWithFourDigits", "...0002PDAE0\r", false},
        ParseCase{"DumpWithWriteDigits", "...0020DCPDAE0\r", false},
        ParseCase{"TwoDots", "..0020DCPDAEW\r", false}, ParseCase{"NoCr", "...0020DCPDAEW", false},
        ParseCase{"LfForCr", "...0020DCPDAEW\n", false}, ParseCase{"UnknownKind", "...0020DCPDAEX\r", false},
        ParseCase{"LowerCaseMark", "...0020DCpdaeW\r", false}, ParseCase{"Empty", "", false}),
    test_names::ByName());

loggersim::SimLoggerPeer::Options Type56() {
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 56;
  return o;
}

// Writes the text to the peer a byte at a time, as the host's 50 ms gaps
// bring it.
void Trickle(loggersim::SimLoggerPeer& peer, e2e::Recorder& out, const std::string& text) {
  for (char c : text) e2e::Write(peer, out, std::string(1, c));
}

// The row of a dump that holds the address.
std::string DumpRow(const std::string& dump, unsigned address) {
  const std::string key = text::Format("%04x ", address & 0xFFF0u);
  const std::size_t at = dump.find(key);
  if (at == std::string::npos) return {};
  return dump.substr(at, dump.find("\r\n", at) - at);
}

// A write lands in the settings pages (the dump of page 0 shows it) and in
// the write log as an 'E' write of its byte; it is not answered.
TEST(LoggersimRegisters, WriteIsStoredLoggedAndNotAnswered) {
  loggersim::SimLoggerPeer peer(Type56());
  e2e::Recorder out;
  for (const char* text : {"...0020DCPDAEW\r", "...002105PDAEW\r", "...0022D0PDAEW\r", "...002307PDAEW\r"})
    Trickle(peer, out, text);
  EXPECT_EQ(out.Take(), "");
  ASSERT_EQ(peer.writes().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(peer.writes()[i].command, 'E');
    EXPECT_EQ(peer.writes()[i].address, 0x20u + i);
  }
  EXPECT_EQ(peer.writes()[0].bytes, (std::vector<std::uint8_t>{0xDC}));
  EXPECT_EQ(peer.writes()[3].bytes, (std::vector<std::uint8_t>{0x07}));

  Trickle(peer, out, "...000PDAE0\r");
  const std::string dump = out.Take();
  // Sixteen rows of 4 + 16 x 3 characters and CR LF.
  EXPECT_EQ(dump.size(), 16u * (4 + 48 + 2));
  // Byte i of page 0 reads 7 i + 0x70 until written.
  EXPECT_EQ(DumpRow(dump, 0x20), "0020 DC 05 D0 07 6C 73 7A 81 88 8F 96 9D A4 AB B2 B9");
  EXPECT_EQ(DumpRow(dump, 0x00), "0000 70 77 7E 85 8C 93 9A A1 A8 AF B6 BD C4 CB D2 D9");
}

// A dump's rows carry their memory addresses: page 2 starts at 0200.
TEST(LoggersimRegisters, DumpRowsCarryTheirAddresses) {
  loggersim::SimLoggerPeer::Options o = Type56();
  o.pages.Put(0x280, 0x00);
  o.pages.Put(0x282, 0xE8);
  o.pages.Put(0x283, 0x03);
  loggersim::SimLoggerPeer peer(o);
  e2e::Recorder out;
  Trickle(peer, out, "...002PDAE0\r");
  const std::string dump = out.Take();
  EXPECT_EQ(dump.substr(0, 5), "0200 ");
  EXPECT_EQ(DumpRow(dump, 0x280).substr(0, 19), "0280 00 F9 E8 03 0E");
  EXPECT_NE(dump.find("02f0 "), std::string::npos) << dump;
  EXPECT_TRUE(peer.writes().empty());
}

// Malformed texts are ignored (nothing stored, logged or answered); what
// comes after them is heard as usual, and noise before a command does not
// spoil it.
TEST(LoggersimRegisters, MalformedTextsAreIgnored) {
  loggersim::SimLoggerPeer peer(Type56());
  e2e::Recorder out;
  for (const char* text : {"...0020dcPDAEW\r", "...0020DPDAEW\r", "..0020DCPDAEW\r", "...00G0DCPDAEW\r",
                           "...0020DCPDAEX\r", "...0002PDAE0\r"})
    Trickle(peer, out, text);
  EXPECT_EQ(out.Take(), "");
  EXPECT_TRUE(peer.writes().empty());
  // Noise, and a mark without dots before it (the bytes of something else).
  Trickle(peer, out, "\x1b\rABCDEFGHPDAEW\r...0021AAPDAEW\r");
  ASSERT_EQ(peer.writes().size(), 1u);
  EXPECT_EQ(peer.writes()[0].address, 0x21u);
  EXPECT_EQ(peer.writes()[0].bytes, (std::vector<std::uint8_t>{0xAA}));
  Trickle(peer, out, "...000PDAE0\r");
  EXPECT_EQ(DumpRow(out.Take(), 0x20), "0020 50 AA 5E 65 6C 73 7A 81 88 8F 96 9D A4 AB B2 B9");
}

// Fallen silent at the first write: that write and all after it are lost,
// and nothing is answered, not even a dump.
TEST(LoggersimRegisters, SilentAtTheFirstWrite) {
  loggersim::SimLoggerPeer::Options o = Type56();
  o.registers.silentAtWrite = true;
  loggersim::SimLoggerPeer peer(o);
  e2e::Recorder out;
  Trickle(peer, out, "...001PDAE0\r");
  EXPECT_FALSE(out.Take().empty());  // still answering before the write
  Trickle(peer, out, "...0020DCPDAEW\r...002105PDAEW\r...000PDAE0\r");
  EXPECT_EQ(out.Take(), "");
  EXPECT_TRUE(peer.writes().empty());
}

}  // namespace
