/*
 * Checks the frame builders and checksums of the comms engine: printable CRC, the two-byte sum
 * check, framed SYN blocks, plain blocks, DLE-stuffed SYN frames, escape stuffing, Intel HEX lines
 * and SOH frames. Builders follow one pattern. A Begin call reserves header room and returns the
 * write position, Append calls add stuffed payload while counting raw bytes, and a Finish call
 * fills the header, check and trailer and reports where the frame starts. Several results are
 * compared with outside tools, the Python crcmod Modbus CRC run through python3 and srec_cat
 * reading hex files, so both must be installed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "comms/logger_comms.h"
#include "comms_test_support.h"
#include "platform/bytes.h"
#include "support/command_run.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Trailing CR and LF are stripped so the output compares equal to a bare hex string.
std::string CommandOutput(const std::string& command) {
  std::string out = RunCommand(command).out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Printable CRC characters computed by crcmod's Modbus CRC, outside our code.
std::string PythonPrintableCrc(const Bytes& data) {
  const std::string hex = bytes::ToHex(data, false);
  // The lambda keeps each CRC byte's low 7 bits and adds 64 to values under 32. For example, 0x05
  // becomes 0x45 ('E') and 0x85 also becomes 0x45. The two characters print as four hex digits.
  return CommandOutput(
      "/usr/bin/python3 -c \"import sys,crcmod.predefined as p;"
      "c=p.mkCrcFun('modbus')(bytes.fromhex(sys.argv[1]));"
      "f=lambda v:(v&0x7F)+64 if (v&0x7F)<32 else (v&0x7F);"
      "print('%02X%02X'%(f(c>>8),f(c&0xFF)))\" '" +
      hex + "'");
}

// The Modbus CRC of "123456789" is 0x4B37. Both bytes are already printable, so the result is 'K'
// then '7'.
TEST(LoggerFrames, Crc16Printable_CheckString_GivesK7) {
  const std::string check = "123456789";
  char out[2];
  Crc16Printable(reinterpret_cast<const std::uint8_t*>(check.data()), check.size(), out);
  EXPECT_EQ(out[0], 'K');
  EXPECT_EQ(out[1], '7');
}

TEST(LoggerFrames, Crc16Printable_AgreesWithCrcmod) {
  // The cases cover a single zero byte, control characters, high-bit bytes and a 115-byte run.
  const Bytes cases[] = {
      {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39},
      {0x00},
      {0x01, 0x40, 0x7D, '!', 'A', 'A', 'A', 'A'},
      {0xFF, 0xFE, 0x10, 0x16, 0x04, 0x0D, 0x80, 0x7F, 0x00, 0x20},
      Bytes(115, 0xA5),
  };
  for (const auto& data : cases) {
    char out[2];
    Crc16Printable(data.data(), data.size(), out);
    const Bytes ours = {static_cast<std::uint8_t>(out[0]), static_cast<std::uint8_t>(out[1])};
    EXPECT_EQ(bytes::ToHex(ours, false), PythonPrintableCrc(data)) << bytes::ToHex(data);
  }
}

// SumCheck keeps s as the running byte sum and t as the sum of the s values. The check is set so
// that check + s + t is 0 mod 256, and sum returns t. With the last argument 1, input is
// DLE-stuffed and 0x10 x stands for x - 0x20, so 10 24 is 04 and 10 36 is 16. The stuffed run
// therefore gives the same pair as the plain one.
TEST(LoggerFrames, SumCheck_ReceiverRuleAccepts_AndUnstuffingGivesSameCheck) {
  const Bytes plain = {0x80, 0x00, 0x00, 0x00, 0x04, 0x10, 0x16, 0x0D, 0x5F, 0xFF};
  std::uint8_t check = 0;
  std::uint8_t sum = 0;
  CLoggerComms::SumCheck(plain.data(), plain.size(), check, sum, 0);
  std::uint8_t s = 0;
  std::uint8_t t = 0;
  for (auto b : plain) {
    s = static_cast<std::uint8_t>(s + b);
    t = static_cast<std::uint8_t>(t + s);
  }
  EXPECT_EQ(static_cast<std::uint8_t>(check + s + t), 0);
  EXPECT_EQ(sum, t);

  const Bytes stuffed = {0x80, 0x00, 0x00, 0x00, 0x10, 0x24, 0x10, 0x30, 0x10, 0x36, 0x10, 0x2D, 0x5F, 0xFF};
  std::uint8_t check2 = 0;
  std::uint8_t sum2 = 0;
  CLoggerComms::SumCheck(stuffed.data(), stuffed.size(), check2, sum2, 1);
  EXPECT_EQ(check2, check);
  EXPECT_EQ(sum2, sum);
}

TEST(LoggerFrames, SumCheck_HandExample) {
  // s: 1, 3, 6; t: 1, 4, 10; -(6 + 10) = 0xF0.
  const Bytes plain = {1, 2, 3};
  std::uint8_t check = 0;
  std::uint8_t sum = 0;
  CLoggerComms::SumCheck(plain.data(), plain.size(), check, sum, 0);
  EXPECT_EQ(check, 0xF0);
  EXPECT_EQ(sum, 10);
}

TEST(LoggerFrames, FinishFramedBlock_PlainCount_StartsAtOffset3) {
  Bytes buf;
  // BeginFramedBlock reserves 11 bytes before the payload for the largest header.
  std::size_t pos = CLoggerComms::BeginFramedBlock(buf, 64);
  ASSERT_EQ(pos, 11u);
  std::uint32_t raw = 0;
  const Bytes payload = {'A', 0x10};
  // raw counts unstuffed bytes, giving 2, even though 0x10 goes out as 10 30.
  CLoggerComms::AppendStuffed(buf, pos, payload.data(), payload.size(), raw);
  EXPECT_EQ(raw, 2u);
  std::size_t start = 0;
  std::size_t length = 0;
  // Finish adds '_', so the count field is 3. That needs no stuffing, so the header starts at
  // offset 3 and ends where the payload begins.
  const std::size_t end = CLoggerComms::FinishFramedBlock(buf, pos, raw, start, length, 0);
  EXPECT_EQ(start, 3u);
  EXPECT_EQ(end, start + length);
  // SYN 80 000000, count 3 (2 + '_'), 'A', DLE 30, '_', check pair, EOT CR.
  const Bytes head = {0x16, 0x80, 0, 0, 0, 0x03, 0, 0, 'A', 0x10, 0x30, '_'};
  EXPECT_EQ(Bytes(buf.begin() + 3, buf.begin() + 15), head);
  EXPECT_EQ(buf[end - 2], 0x04);
  EXPECT_EQ(buf[end - 1], 0x0D);
}

// A count of 0x16 (0x15 bytes plus '_') equals SYN, so it is stuffed as 10 36. The header grows by
// one and starts at 2, while the payload stays at offset 11.
TEST(LoggerFrames, FinishFramedBlock_CountOf0x16_TakesTwoBytesAndStartsEarlier) {
  Bytes buf;
  std::size_t pos = CLoggerComms::BeginFramedBlock(buf, 64);
  std::uint32_t raw = 0;
  const Bytes payload(0x15, 'x');  // plus '_' gives 0x16
  CLoggerComms::AppendStuffed(buf, pos, payload.data(), payload.size(), raw);
  std::size_t start = 0;
  std::size_t length = 0;
  CLoggerComms::FinishFramedBlock(buf, pos, raw, start, length, 0);
  EXPECT_EQ(start, 2u);
  EXPECT_EQ(buf[start + 5], 0x10);
  EXPECT_EQ(buf[start + 6], 0x36);
  EXPECT_EQ(buf[start + 7], 0x00);
  EXPECT_EQ(buf[start + 8], 0x00);
  EXPECT_EQ(buf[11], 'x');
}

// The independent parser reads back type 128 with 310 payload bytes: the 300 given plus 10
// underscores added when the last Finish argument is 1.
TEST(LoggerFrames, FinishFramedBlock_ParsesBackAsType128BlockWithGoodCheck) {
  Bytes buf;
  std::size_t pos = CLoggerComms::BeginFramedBlock(buf, 600);
  std::uint32_t raw = 0;
  Bytes payload(300);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7);
  CLoggerComms::AppendStuffed(buf, pos, payload.data(), payload.size(), raw);
  std::size_t start = 0;
  std::size_t length = 0;
  CLoggerComms::FinishFramedBlock(buf, pos, raw, start, length, 1);
  const Bytes block(buf.begin() + static_cast<long>(start), buf.begin() + static_cast<long>(start + length));
  const auto parsed = commstest::ParseSynBlockIndependently(block);
  ASSERT_TRUE(parsed.ok) << parsed.problem;
  EXPECT_EQ(parsed.type, 128);
  EXPECT_EQ(parsed.number, 0u);
  ASSERT_EQ(parsed.payload.size(), 310u);
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), parsed.payload.begin()));
  EXPECT_EQ(std::string(parsed.payload.end() - 10, parsed.payload.end()), std::string(10, '_'));
  EXPECT_EQ(parsed.trailer, "\x04\r");
}

// The plain block is EOT at 0, data at 1-3, '_' at 4 and one sum byte at 5 that makes all six
// bytes total 0 mod 256.
TEST(LoggerFrames, PlainBlock_EndsWithUnderscoreAndNegatedSum) {
  Bytes buf;
  std::size_t pos = BeginPlainBlock(buf, 16);
  std::uint32_t raw = 0;
  const Bytes data = {1, 2, 3};
  AppendPlain(buf, pos, data.data(), data.size(), raw);
  const std::size_t end = AppendUnderscoreSum(buf, pos);
  ASSERT_EQ(end, 6u);
  EXPECT_EQ(buf[0], 0x04);
  EXPECT_EQ(buf[4], '_');
  std::uint8_t total = 0;
  for (std::size_t i = 0; i < end; ++i) total = static_cast<std::uint8_t>(total + buf[i]);
  EXPECT_EQ(total, 0);
}

TEST(LoggerFrames, SynFrame_StuffsSetB_AndSumsToZero) {
  Bytes buf;
  std::size_t pos = BeginSynFrame(buf);
  // The frame starts with four SYNs, then SOH and two count bytes, so data starts at 7.
  ASSERT_EQ(pos, 7u);
  std::uint16_t sum = 0;
  const Bytes data = {0x01, 0x41, 0x0D, 0x16};
  // Bytes in set B (01 and 16 here, not 41 or 0D) go out as DLE plus value + 0x20, while the sum
  // takes the unstuffed values.
  CLoggerComms::AppendDleSum(buf, data.data(), data.size(), pos, sum);
  const std::size_t end = CLoggerComms::FinishSynFrame(buf, pos, 4, sum);
  const Bytes frame(buf.begin(), buf.begin() + static_cast<long>(end));
  // SYN x4, SOH, count 5 as 05 00, 10 21 (SOH), 41, 0D (not in set B), 10 36, '_', EOT, sum.
  const Bytes head = {0x16, 0x16, 0x16, 0x16, 0x01, 0x05, 0x00, 0x10, 0x21, 0x41, 0x0D, 0x10, 0x36, '_', 0x04};
  ASSERT_GE(frame.size(), head.size() + 2);
  EXPECT_EQ(Bytes(frame.begin(), frame.begin() + static_cast<long>(head.size())), head);
  // The sum covers the count bytes 05 00, the unstuffed data and '_', but not SYN, SOH or EOT. The
  // count 5 is 4 data bytes plus '_'.
  const std::uint16_t total = static_cast<std::uint16_t>(5 + 0 + 0x01 + 0x41 + 0x0D + 0x16 + '_');
  const std::uint16_t negated = static_cast<std::uint16_t>(-total);
  EXPECT_EQ(frame[head.size()], negated & 0xFF);
  EXPECT_EQ(frame[head.size() + 1], negated >> 8);
}

// The count 0x10 (0x0F + '_') is DLE and becomes 10 30, so the count takes bytes 5-7 and data move
// from 7 to 8. The end is 8 + 15 data, then '_', EOT and two sum bytes: 27.
TEST(LoggerFrames, SynFrame_CountThatNeedsStuffing_MovesPayloadUp) {
  Bytes buf;
  std::size_t pos = BeginSynFrame(buf);
  std::uint16_t sum = 0;
  const Bytes data(0x0F, 'a');  // count 0x10 needs DLE
  CLoggerComms::AppendDleSum(buf, data.data(), data.size(), pos, sum);
  const std::size_t end = CLoggerComms::FinishSynFrame(buf, pos, 0x0F, sum);
  EXPECT_EQ(buf[5], 0x10);
  EXPECT_EQ(buf[6], 0x30);
  EXPECT_EQ(buf[7], 0x00);
  EXPECT_EQ(buf[8], 'a');
  EXPECT_EQ(buf[8 + 0x0F], '_');
  EXPECT_EQ(end, 8u + 0x0F + 2 + 2);
}

// 0x0A, 0x1B and 0x0D go out as ESC followed by the inverted byte (0x0A becomes 0xF5). The check
// is kept so it plus the unstuffed bytes totals 0 mod 256.
TEST(LoggerFrames, EscStuffByte_InvertsEscapedBytes_AndKeepsNegatedSum) {
  Bytes buf;
  std::uint8_t check = 0;
  std::size_t pos = 0;
  for (std::uint8_t b : {std::uint8_t{'R'}, std::uint8_t{0x0A}, std::uint8_t{0x1B}, std::uint8_t{0x0D}}) {
    pos = CLoggerComms::EscStuffByte(buf, pos, b, check);
  }
  const Bytes expected = {'R', 0x1B, 0xF5, 0x1B, 0xE4, 0x1B, 0xF2};
  EXPECT_EQ(Bytes(buf.begin(), buf.begin() + static_cast<long>(pos)), expected);
  EXPECT_EQ(static_cast<std::uint8_t>(check + 'R' + 0x0A + 0x1B + 0x0D), 0);
}

class HexLinesTest : public commstest::CommsFixture {};

// The 40 bytes split as 32 at 0x1234 and 8 at 0x1254 (0x1234 + 0x20). The third argument 1 adds
// the end line.
TEST_F(HexLinesTest, FortyBytes_GiveLinesOf32And8_ReadBackBySrecCat) {
  Bytes data(40);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(0xF0 - i);
  comms->BuildIntelHexLines(data.data(), data.size(), 1, 0x1234, 0);
  const auto& lines = comms->hexLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 9), ":20123400");
  EXPECT_EQ(lines[1].substr(0, 9), ":08125400");
  EXPECT_EQ(lines[2], ":00000001FF");

  const std::string hexPath = "lines.hex";
  {
    std::ofstream f(hexPath);
    for (const auto& l : lines) f << l << "\n";
  }
  // "echo $?" makes the last output character the exit status, which is checked for 0.
  const std::string rc =
      CommandOutput("srec_cat " + hexPath + " -Intel -offset -0x1234 -o lines.bin -Binary 2>&1; echo $?");
  ASSERT_EQ(rc.substr(rc.size() - 1), "0") << rc;
  std::vector<std::uint8_t> back;
  ASSERT_TRUE(platform::files::ReadWholeFile("lines.bin", back));
  EXPECT_EQ(back, data);
}

// CR mode comes from SetLine's second argument. The extra byte 0x55 leads each line and raises its
// count, 32 + 1 = 0x21 and 8 + 1 = 0x09. The address counts only real data, so it goes to 0x0020.
// With no end line there are two lines. Each is 1 + 2 + 4 + 2 + 66 + 2 = 77 characters plus CR =
// 78.
TEST_F(HexLinesTest, ExtraByte_RaisesEachCount_AndLeadsEachLine_CrModeEndsLines) {
  ASSERT_EQ(comms->SetLine(9600, 1, 0, 0), 0);
  Bytes data(40, 0x11);
  comms->BuildIntelHexLines(data.data(), data.size(), 0, 0x0000, 0x55);
  const auto& lines = comms->hexLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 11), ":2100000055");
  EXPECT_EQ(lines[1].substr(0, 11), ":0900200055");
  EXPECT_EQ(lines[0].back(), '\r');
  EXPECT_EQ(lines[0].size(), 78u);

  // srec_cat reads each line's extra byte as its first data byte; the next
  // line's address counts only the real data, so each line is read alone.
  const std::size_t sizes[] = {33, 9};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    {
      std::ofstream f("extra.hex");
      // The CR is stripped and an end record added so srec_cat accepts each line alone.
      f << lines[i].substr(0, lines[i].size() - 1) << "\n:00000001FF\n";
    }
    const std::string rc = CommandOutput("srec_cat extra.hex -Intel -crop 0 0x10000 -offset -" +
                                         std::to_string(i * 32) + " -o extra.bin -Binary 2>&1; echo $?");
    ASSERT_EQ(rc.substr(rc.size() - 1), "0") << rc;
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(platform::files::ReadWholeFile("extra.bin", back));
    ASSERT_EQ(back.size(), sizes[i]);
    EXPECT_EQ(back[0], 0x55);
    EXPECT_EQ(back[1], 0x11);
  }
}

TEST_F(HexLinesTest, SlowLines_LengthenTheStepTimeout) {
  struct Case {
    std::uint32_t baud;
    std::int32_t extra;
  };
  // At 300 baud one build adds 3 to the step timeout and at 600 it adds 1. At 947 and at 9600 it
  // adds nothing.
  for (const Case& c : {Case{300, 3}, Case{600, 1}, Case{947, 0}, Case{9600, 0}}) {
    ASSERT_EQ(comms->SetLine(c.baud, 0, 0, 0), 0);
    const std::int32_t before = comms->stepTimeout();
    const std::uint8_t d = 1;
    comms->BuildIntelHexLines(&d, 1, 0, 0, 0);
    EXPECT_EQ(comms->stepTimeout() - before, c.extra) << c.baud;
  }
}

// The frame holds SOH, 0x40 + 17 (one less than the 18-byte length), 0x70, "!AAAA", a printable
// CRC of the first 8 bytes, the text, a printable CRC of the text, and CR. That is 13 bytes plus
// the text. A 116-character text is refused with 0.
TEST_F(HexLinesTest, SohFrame_LayoutAndCrcs) {
  const std::string text = "HELLO";
  const std::size_t n = commstest::Access::BuildSoh(*comms, text);
  ASSERT_EQ(n, text.size() + 13);
  const Bytes f = commstest::Access::SendText(*comms, n);
  EXPECT_EQ(f[0], 0x01);
  EXPECT_EQ(f[1], 0x40 + 17);
  EXPECT_EQ(f[2], 0x70);
  EXPECT_EQ(std::string(f.begin() + 3, f.begin() + 8), "!AAAA");
  EXPECT_EQ(bytes::ToHex(Bytes(f.begin() + 8, f.begin() + 10), false),
            PythonPrintableCrc(Bytes(f.begin(), f.begin() + 8)));
  EXPECT_EQ(std::string(f.begin() + 10, f.begin() + 15), text);
  EXPECT_EQ(bytes::ToHex(Bytes(f.begin() + 15, f.begin() + 17), false),
            PythonPrintableCrc(Bytes(text.begin(), text.end())));
  EXPECT_EQ(f[17], 0x0D);
  EXPECT_EQ(commstest::Access::BuildSoh(*comms, std::string(116, 'x')), 0u);
}

}  // namespace
