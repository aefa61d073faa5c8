// What the simulated logger answers for the operations: the built-in modem
// of types 14 and 15 behind its pass-through switch, and the instant-value
// page a framed logger answers 'I' with (in-process, and read by the
// engine over a pseudo-terminal).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/parameter_image.h"
#include "family_road.h"
#include "loggersim/instant_page.h"
#include "loggersim/logger_wire.h"
#include "loggersim/option_failure.h"
#include "loggersim/sim_logger_peer.h"
#include "params/model/parameter_set.h"
#include "peer_recorder.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/temp_folder.h"
#include "support/test_names.h"

namespace {

using loggersim::InstantPages;
using loggersim::SimLoggerPeer;
using loggersim::wire::Bytes;

using e2e::Recorder;

class PassThrough : public ::testing::Test {
 protected:
  void Write(SimLoggerPeer& peer, const std::string& text) { e2e::Write(peer, out, text); }
  static SimLoggerPeer::Options Logger(int type) {
    SimLoggerPeer::Options o;
    o.typeCode = type;
    o.signalQuality = "17,3";
    return o;
  }
  platform::clock::ScopedClock clock_{std::make_unique<platform::clock::ManualClock>()};
  Recorder out;
};

std::string Ok(const std::string& reply) { return "\r\n" + reply + "\r\n\r\nOK\r\n"; }

// "...TERM" switches through ('t', then 'y'); the modem echoes until ATE0,
// answers the three questions (a command may come in pieces, and what came
// before "AT" is no part of it); ESC switches back, and the logger answers
// its own requests again.
TEST_F(PassThrough, Type14_SwitchedThroughTheModemAnswersThenEscSwitchesBack) {
  SimLoggerPeer::Options o = Logger(14);
  o.modem.options().operatorName = "Carrier";
  o.modem.options().registration = "0,5";
  SimLoggerPeer logger(o);
  Write(logger, "\x1b\x1b\r\r");
  EXPECT_EQ(out.Take(), "") << "the attention bytes are no request";
  Write(logger, "...TE");
  Write(logger, "RM");
  EXPECT_EQ(out.Take(), "ty");
  Write(logger, "AT+C");
  EXPECT_EQ(out.Take(), "");
  Write(logger, "SQ\r");
  EXPECT_EQ(out.Take(), "AT+CSQ\r" + Ok("+CSQ: 17,3")) << "echoed before ATE0";
  Write(logger, "ATE0\r");
  EXPECT_EQ(out.Take(), "ATE0\r\r\nOK\r\n");
  Write(logger, "AT+COPS?\r");
  EXPECT_EQ(out.Take(), Ok("+COPS: 0,0,\"Carrier\""));
  Write(logger, "AT+CREG?\r");
  EXPECT_EQ(out.Take(), Ok("+CREG: 0,5"));
  Write(logger, "...AT+CSQ\r");
  EXPECT_EQ(out.Take(), Ok("+CSQ: 17,3"));
  Write(logger, "\x1b");
  EXPECT_EQ(out.Take(), "t");
  // The header request, escape-framed: LF, ' ', its check, CR.
  Write(logger, std::string("\n \xE0\r"));
  const Bytes header = loggersim::wire::EscReply(' ', SimLoggerPeer::DefaultHeader(14));
  EXPECT_EQ(out.Take(), std::string(header.begin(), header.end()));
  EXPECT_EQ(logger.headerAnswers(), 1);
  EXPECT_TRUE(logger.Problem().empty()) << logger.Problem();

  TempFolder tmp;
  std::string error;
  ASSERT_TRUE(logger.Save(tmp.Path("saved"), error)) << error;
  const e2e::Bytes saved = e2e::ReadAll(tmp.Path("saved.modem"));
  EXPECT_EQ(std::string(saved.begin(), saved.end()), "TERM\nAT+CSQ\nATE0\nAT+COPS?\nAT+CREG?\nAT+CSQ\nESC\n");
}

// A second switch echoes again; an ESC in the middle of a line ends the
// switch and the rest is the logger's.
TEST_F(PassThrough, SecondSwitchEchoesAgain_EscMidLineEndsIt) {
  SimLoggerPeer logger(Logger(15));
  Write(logger, "...TERM");
  Write(logger, "ATE0\r");
  out.Take();
  Write(logger, "AT+CS\x1b");
  EXPECT_EQ(out.Take(), "t");
  Write(logger, "...TERM");
  Write(logger, "AT\r");
  EXPECT_EQ(out.Take(), "tyAT\r\r\nOK\r\n");
}

// A framed logger has no modem to switch to: TERM gets its 't' and the
// signal question is the logger's own.
TEST_F(PassThrough, FramedLogger_TermIsOnlyAcknowledged) {
  SimLoggerPeer::Options o = Logger(12);
  SimLoggerPeer logger(o);
  Write(logger, "...TERM");
  EXPECT_EQ(out.Take(), "t");
  Write(logger, "...AT+CSQ\r");
  EXPECT_EQ(out.Take(), Ok("+CSQ: 17,3"));
  TempFolder tmp;
  std::string error;
  ASSERT_TRUE(logger.Save(tmp.Path("saved"), error)) << error;
  EXPECT_TRUE(e2e::ReadAll(tmp.Path("saved.modem")).empty());
}

// "...<n>check": the channel's value lines a second apart, from the first
// line again after the last, until the logger hears anything (here the
// escapes); with a count it falls silent after that many lines.
TEST_F(PassThrough, CheckLines_ASecondApartUntilTheEscapesOrTheCount) {
  SimLoggerPeer::Options o = Logger(12);
  o.checkLines = {"X?[%d1]", "X?[%d2]"};
  auto poll = [&](SimLoggerPeer& logger, std::int64_t ms) {
    platform::clock::Manual()->Advance(ms);
    logger.OnPoll(out);
    return out.Take();
  };
  SimLoggerPeer logger(o);
  Write(logger, "...3check");
  EXPECT_EQ(poll(logger, 10), "");
  EXPECT_EQ(poll(logger, 10), "X?[31]\r\n");
  EXPECT_EQ(poll(logger, 990), "");
  EXPECT_EQ(poll(logger, 10), "X?[32]\r\n");
  EXPECT_EQ(poll(logger, 1000), "X?[31]\r\n");
  EXPECT_EQ(poll(logger, 1000), "X?[32]\r\n");
  Write(logger, "\x1b");
  EXPECT_EQ(poll(logger, 5000), "");

  o.checkLineCount = 3;
  SimLoggerPeer counted(o);
  Write(counted, "...1check");
  std::string said;
  for (int i = 0; i < 10; ++i) said += poll(counted, 1000);
  EXPECT_EQ(said, "X?[11]\r\nX?[12]\r\nX?[11]\r\n");
  EXPECT_TRUE(counted.Problem().empty()) << counted.Problem();
}

struct RowCase {
  const char* name;
  const char* line;
  bool good;
};

class InstantRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(InstantRow, ParsesOnlyWholeRowsInRange) {
  InstantPages::Row row;
  EXPECT_EQ(InstantPages::ParseRow(GetParam().line, row), GetParam().good);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, InstantRow,
    ::testing::Values(RowCase{"Plain", "12:00:10 123 110 -5 0 32767 1050 0 4294967295 7", true},
                      RowCase{"Edges", "23:59:59 255 -32768 0 0 0 0 0 0 0", true},
                      RowCase{"Hour24", "24:00:00 123 0 0 0 0 0 0 0 0", false},
                      RowCase{"ValueTooBig", "12:00:00 123 32768 0 0 0 0 0 0 0", false},
                      RowCase{"CounterNegative", "12:00:00 123 0 0 0 0 -1 0 0 0", false},
                      RowCase{"BatteryTooBig", "12:00:00 256 0 0 0 0 0 0 0 0", false},
                      RowCase{"EightNumbers", "12:00:00 123 0 0 0 0 0 0 0", false},
                      RowCase{"NotANumber", "12:00:00 123 x 0 0 0 0 0 0 0", false},
                      RowCase{"ShortTime", "12:0:00 123 0 0 0 0 0 0 0 0", false}),
    test_names::ByName());

// The page's layout, by hand: stamp, battery, values and counters low byte
// first, the rest erased; the last row repeats; without rows a page a second.
TEST(InstantPage, LayoutLastRowRepeats_WithoutRowsASecondAPage) {
  InstantPages pages;
  InstantPages::Row a, b;
  ASSERT_TRUE(InstantPages::ParseRow("12:00:00 124 100 -2 0 0 1000 0 0 0", a));
  ASSERT_TRUE(InstantPages::ParseRow("12:00:10 123 110 -2 0 0 1050 0 0 70000", b));
  pages.SetRows({a, b});
  const Bytes first = pages.Next();
  Bytes expected(256, 0xFF);
  const Bytes head = {0, 0, 12, 1, 1, 25, 124, 100, 0, 0xFE, 0xFF, 0, 0, 0, 0,
                      0xE8, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::copy(head.begin(), head.end(), expected.begin());
  EXPECT_EQ(first, expected);
  const Bytes second = pages.Next();
  EXPECT_EQ(second[0], 10);
  EXPECT_EQ(second[6], 123);
  EXPECT_EQ(Bytes(second.begin() + 27, second.begin() + 31), (Bytes{0x70, 0x11, 0x01, 0x00}));
  EXPECT_EQ(pages.Next(), second);
  EXPECT_EQ(pages.answered(), 3);

  InstantPages plain;
  EXPECT_EQ(plain.Next()[0], 0);
  const Bytes next = plain.Next();
  EXPECT_EQ(Bytes(next.begin(), next.begin() + 7), (Bytes{1, 0, 12, 1, 1, 25, 36}));
}

// The engine's 'I' over a pseudo-terminal: each reply's page, read as the
// instant values dialog reads it, is the logger's row after row.
TEST(InstantPageRoad, EngineReadsEachRowsPage) {
  TempFolder tmp;
  const std::string rows = tmp.Path("rows.txt");
  ASSERT_TRUE(platform::files::WriteFileAtomic(rows, "# two rows\n12:00:00 124 100 0 0 0 1000 0 0 0\n"
                                                     "12:00:10 123 110 0 0 0 1050 0 0 0\n"));
  InstantPages mirror;
  InstantPages::Row a, b;
  ASSERT_TRUE(InstantPages::ParseRow("12:00:00 124 100 0 0 0 1000 0 0 0", a));
  ASSERT_TRUE(InstantPages::ParseRow("12:00:10 123 110 0 0 0 1050 0 0 0", b));
  mirror.SetRows({a, b});

  e2e::FamilyRoad road;
  ASSERT_TRUE(road.Start(12, 19200, 1, {}, {}, 0, {"--instant-values", rows}));
  ParameterImage image{};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(road.road().SendCommandI(12, &image), 0);
    ASSERT_EQ(road.road().Run(), 0);
    CParameterSet set;
    const auto page = set.ReadPageBlock(&road.road(), 12, nullptr);
    ASSERT_TRUE(page);
    const Bytes want = mirror.Next();
    EXPECT_EQ(Bytes(page->begin(), page->end()), want);
  }
  EXPECT_EQ(road.Stop(), 0) << road.SimErrors();
}

// A rows file that is not one is refused as a file that does not hold what
// the option wants, naming its line.
TEST(InstantPageOption, BadRowIsRefusedNamingItsLine) {
  TempFolder tmp;
  const std::string rows = tmp.Path("rows.txt");
  ASSERT_TRUE(platform::files::WriteFileAtomic(rows, "12:00:00 124 100 0 0 0 1000 0 0 0\n12:00 1\n"));
  InstantPages pages;
  std::string why;
  std::string a0 = "--instant-values", a1 = rows;
  char* argv[] = {a0.data(), a1.data()};
  EXPECT_EQ(loggersim::TakeInstantPageOption(2, argv, 0, pages, why), loggersim::kBadFileContent);
  EXPECT_NE(why.find("line 2"), std::string::npos) << why;
}

}  // namespace
