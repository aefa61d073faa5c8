/*
 * Drives the logger protocol's modem, pager and transceiver dialogues against simulated peers on a
 * fake serial port and a manual clock, then checks the exact bytes written, when they went out,
 * and the error codes that result. ModemDialogueTest opens the engine either against a scripted
 * FnPeer through Replying, which treats each CR as one command and answers it from a queue, or
 * against a HayesModemPeer or TapPagerPeer simulation. Each test calls one dialogue method, and
 * Run ticks the engine until it ends. After that, errorCode, the fake port's write log and the
 * peer's state are inspected. Most table-driven tests open a fresh engine for each case so no
 * state carries from one case to the next.
 */
#include "comms/modem_dialogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "comms/protocol_test_support.h"
#include "loggersim/hayes_modem_peer.h"
#include "loggersim/tap_pager_peer.h"

namespace {

using commstest::Bytes;
using commstest::FnPeer;
using commstest::ProtocolFixture;
using loggersim::HayesModemPeer;
using loggersim::TapPagerPeer;
using platform::serial::PeerOutput;

class ModemDialogueTest : public ProtocolFixture {
 protected:
  // Echo off keeps the peer's copy of a command from being read back as its reply; the echoing
  // test further down shows a dial ending in 11 when echo stays on.
  static HayesModemPeer::Options Quiet() {
    HayesModemPeer::Options o;
    o.echo = false;
    return o;
  }
  // A modem that answers every CR with the given replies, one per command.
  void Replying(std::vector<std::string> replies) {
    replies_ = std::move(replies);
    // A CR counts as a command even when it arrives in a later write than the rest of the command.
    // Each counted CR takes the next queued reply. An empty queued string answers nothing, and
    // commands after the queue runs out go unanswered, which is how time-outs are provoked.
    peer_.onBytes = [this](const Bytes& w, PeerOutput& out) {
      for (auto b : w) {
        if (b != '\r') continue;
        ++commands;
        if (next_ < replies_.size()) {
          const std::string r = replies_[next_++];
          if (!r.empty()) out.SendText(r, 50);
        }
      }
    };
    // Open builds a new TestProtocol, so calling Replying again replaces the engine. Neither next_
    // nor commands is reset here, which is why the looping tests zero them themselves.
    Open(0, &peer_);
  }
  // When each byte written went out, from a start.
  std::vector<std::int64_t> ByteTimes(std::int64_t start = 0) const {
    std::vector<std::int64_t> at;
    // Each write adds one entry per byte, all stamped with that write's tick, so bytes sent in one
    // write share a time; a 3-byte write at tick 500 with start 100 gives 400, 400, 400.
    for (const auto& w : fake.Writes()) at.insert(at.end(), w.bytes.size(), w.tickMs - start);
    return at;
  }
  FnPeer peer_;
  std::vector<std::string> replies_;
  // Index of the next queued reply to hand out; it survives across Replying calls.
  std::size_t next_ = 0;
  // CRs the peer has seen, so a repeated command counts twice.
  int commands = 0;
};

// --- AT commands and their words ------------------------------------------------------------

TEST_F(ModemDialogueTest, EveryCommandSendsItsTextWithACr) {
  // The dial cases show ModemDial's arguments as these cases use them. The third argument 1 turns
  // ATDT into ATDP. With the fourth argument 0, a leading "9" prefix is stripped ("901" becomes
  // "01"). With the fourth argument 1, the prefix is made present ("01" becomes "901", while "901"
  // stays as it is).
  struct Case {
    std::function<void(CLoggerProtocol&)> call;
    std::string text;
  } cases[] = {
      {[](CLoggerProtocol& p) { p.ModemReset(); }, "ATZ\r"},
      {[](CLoggerProtocol& p) { p.ModemSetAutoAnswer(1); }, "ATE0V0S0=1\r"},
      {[](CLoggerProtocol& p) { p.ModemSetAutoAnswer(0); }, "ATE0V0S0=0\r"},
      {[](CLoggerProtocol& p) { p.ModemSetWaitForCarrier(45); }, "ATS0=0S7=45V0E0Q0X0\r"},
      {[](CLoggerProtocol& p) { p.ModemSendAT("&F"); }, "AT&F\r"},
      {[](CLoggerProtocol& p) { p.ModemHangUp(); }, "ATH0\r"},
      {[](CLoggerProtocol& p) { p.SendATE0(); }, "ATE0\r"},
      {[](CLoggerProtocol& p) { p.SendOperatorQuery(); }, "AT+COPS?\r"},
      {[](CLoggerProtocol& p) { p.ModemDial("901", "9", 0, 0, 1000, 30, 0); }, "ATDT01\r"},
      {[](CLoggerProtocol& p) { p.ModemDial("01", "9", 0, 1, 1000, 30, 0); }, "ATDT901\r"},
      {[](CLoggerProtocol& p) { p.ModemDial("901", "9", 1, 1, 1000, 30, 0); }, "ATDP901\r"},
      {[](CLoggerProtocol& p) { p.ModemDial("5551234", "", 0, 0, 1000, 30, 0); }, "ATDT5551234\r"},
      // Control characters from a stored number or text never split the command.
      {[](CLoggerProtocol& p) { p.ModemDial("555\rATS0=1", "", 0, 0, 1000, 30, 0); }, "ATDT555ATS0=1\r"},
      {[](CLoggerProtocol& p) { p.ModemSendAT("&F\rE0"); }, "AT&FE0\r"},
  };
  // Each case gets its own echo-off modem and engine. comms is reset before the modem leaves scope
  // at the end of the iteration, so the engine never outlives the peer it talks to.
  for (const auto& c : cases) {
    HayesModemPeer modem(nullptr, Quiet());
    Open(0, &modem);
    c.call(*comms);
    comms->Run();
    EXPECT_EQ(fake.WrittenText(), c.text);
    EXPECT_EQ(comms->errorCode(), 0) << c.text;
    comms.reset();
  }
}

TEST_F(ModemDialogueTest, Replies_GiveTheirErrorCodes) {
  struct Case {
    std::string reply;
    int error;
  } cases[] = {
      {"0\r", 0},  {"1\r", 0},  {"2\r", 12}, {"3\r", 10}, {"4\r", 11},
      {"6\r", 10}, {"7\r", 10}, {"8\r", 10}, {"\r\nOK\r\n", 0},
      {"\r\nCONNECT 9600\r\n", 0}, {"\r\nRING\r\n", 12}, {"\r\nNO CARRIER\r\n", 10},
      {"\r\nERROR\r\n", 11},
      // Noise around and inside the word: only capitals are collected.
      {std::string("\x07q\r\nO\x00K\r\n", 9), 0}, {"#%\r\nCO\x13NNECT\r\n", 0},
      {"zz\r\nNO CA\x7fRRIER\r\n", 10},
  };
  // Replying opens a new engine per case, but the reply index must be zeroed first, since Replying
  // does not zero it.
  for (const auto& c : cases) {
    next_ = 0;
    Replying({c.reply});
    comms->ModemReset();
    comms->Run();
    EXPECT_EQ(comms->errorCode(), c.error) << c.reply;
    // A ring or an error gets the command repeated once, as a time-out does;
    // the repeat keeps the known code.
    EXPECT_EQ(commands, c.error == 11 || c.error == 12 ? 2 : 1) << c.reply;
    commands = 0;
  }
}

// With nothing queued, ATZ times out, is sent once more, times out again, and the dialogue ends
// with 16, so exactly two commands appear on the wire.
TEST_F(ModemDialogueTest, NoReply_RepeatsOnceThenError16) {
  Replying({});
  comms->ModemReset();
  comms->Run();
  EXPECT_EQ(comms->errorCode(), 16);
  EXPECT_EQ(fake.WrittenText(), "ATZ\rATZ\r");
}

// The first reply stops before its CR, so no word is ever completed. The empty second reply
// answers nothing, so the repeat times out and the result is the same 16 that silence gives.
TEST_F(ModemDialogueTest, ReplyCutShort_RunsIntoError16) {
  Replying({"\r\nNO CAR", ""});
  comms->ModemReset();
  comms->Run();
  EXPECT_EQ(comms->errorCode(), 16);
  EXPECT_EQ(commands, 2);
}

TEST_F(ModemDialogueTest, NumericReply5_IsKeptThroughTheRepeatAndEndsWithError16) {
  // Code 5 is not in the table of the reply test, so the command is repeated; the repeat's 0
  // arrives but does not change the outcome.
  Replying({"5\r", "0\r"});
  comms->ModemReset();
  comms->Run();
  // The code known after the first reply stays known: the OK of the repeat
  // is read but never parsed.
  EXPECT_EQ(comms->errorCode(), 16);
  EXPECT_EQ(commands, 2);
}

// Even NO CARRIER, which gives 10 for other commands, leaves a hang-up with 0.
TEST_F(ModemDialogueTest, HangUp_AcceptsAnyAnswer) {
  Replying({"\r\nNO CARRIER\r\n"});
  comms->ModemHangUp();
  comms->Run();
  EXPECT_EQ(comms->errorCode(), 0);
}

// The dial time is stored by the call itself, before Run. With the last argument 1, at least 4000
// ms of manual-clock time must pass between the start of Run and its end, after CONNECT.
TEST_F(ModemDialogueTest, Dial_KeepsTheDialTimeAndWaitsItsPauseAfterConnect) {
  Replying({"\r\nCONNECT\r\n"});
  comms->ModemDial("123", "", 0, 0, 1700000000, 30, 1);
  EXPECT_EQ(comms->dialTime(), 1700000000u);
  const std::int64_t start = Clock().TickMs();
  comms->Run();
  EXPECT_EQ(comms->errorCode(), 0);
  EXPECT_GE(Clock().TickMs() - start, 4000);
}

// The sixth ModemDial argument is 2 here, so a result the engine does not recognise runs out of
// time quickly and ends in 16.
TEST_F(ModemDialogueTest, DialAgainstHayesModem_ResultsByModemMode) {
  struct Case {
    std::string result;
    bool numeric;
    int error;
  } cases[] = {{"CONNECT", false, 0}, {"NO CARRIER", false, 10}, {"BUSY", true, 10},
               {"NO ANSWER", true, 10}, {"NO DIALTONE", true, 10}, {"ERROR", false, 11},
               // A busy line in words is none of the five: the dial runs out of time.
               {"BUSY", false, 16}};
  for (const auto& c : cases) {
    HayesModemPeer::Options o = Quiet();
    o.dialResult = c.result;
    HayesModemPeer modem(nullptr, o);
    Open(0, &modem);
    // The auto-answer command carries V0, which switches the simulated modem to digit results
    // before the dial; the word cases skip it and keep word results.
    if (c.numeric) {
      comms->ModemSetAutoAnswer(0);
      comms->Run();
      ASSERT_EQ(comms->errorCode(), 0);
    }
    comms->ModemDial("5551234", "", 0, 0, 0, 2, 0);
    comms->Run();
    EXPECT_EQ(comms->errorCode(), c.error) << c.result << (c.numeric ? " numeric" : "");
    comms.reset();
  }
}

// Runs twice, once with a paced escape (quick 0) and once with an immediate one (quick 1). Each
// run first dials so the modem is online, then checks that the three escape bytes return it to
// command mode, where a hang-up still succeeds.
TEST_F(ModemDialogueTest, EscapeSequence_BringsAConnectedModemBackToCommands) {
  for (int quick : {0, 1}) {
    HayesModemPeer modem(nullptr, Quiet());
    Open(0, &modem);
    comms->ModemDial("1", "", 0, 0, 0, 5, 0);
    comms->Run();
    ASSERT_TRUE(modem.online());
    // Clearing the log after the dial leaves only the three escape bytes to be timed.
    fake.ClearWritten();
    comms->SendEscapeSequence(quick);
    comms->Run();
    EXPECT_EQ(fake.WrittenText(), "+++");
    const std::vector<std::int64_t> at = ByteTimes();
    ASSERT_EQ(at.size(), 3u);
    // 400 ms apart, one a tick; or together.
    if (quick) {
      EXPECT_EQ(at[2], at[0]);
    } else {
      EXPECT_GE(at[1] - at[0], 400);
      EXPECT_GE(at[2] - at[1], 400);
    }
    EXPECT_FALSE(modem.online()) << quick;
    // Back in command mode, ATH0 is answered normally, and the simulated modem reports Done.
    comms->ModemHangUp();
    comms->Run();
    EXPECT_EQ(comms->errorCode(), 0);
    EXPECT_TRUE(modem.Done());
    comms.reset();
  }
}

// With echo on, the digit before the CR of an echoed command reads as a
// numeric reply: "ATDT...4" echoed ends the dial with error 11 before the
// modem has answered. The dialogue turns echo off first.
TEST_F(ModemDialogueTest, EchoingModem_ReadsItsEchoUnlessEchoIsTurnedOff) {
  // Default options leave echo on.
  HayesModemPeer modem(nullptr);
  Open(0, &modem);
  comms->ModemDial("5551234", "", 0, 0, 0, 2, 0);
  comms->Run();
  EXPECT_EQ(comms->errorCode(), 11);
  comms.reset();

  // A fresh modem starts with echo on again. The echoed ATZ has no digit before its CR, and the
  // echoed ATE0 ends in 0, which reads as success, so both commands pass. After ATE0 the dial
  // reaches the online state.
  HayesModemPeer fresh(nullptr);
  Open(0, &fresh);
  comms->ModemReset();
  EXPECT_EQ(comms->Run(), 0);
  comms->SendATE0();
  EXPECT_EQ(comms->Run(), 0);
  comms->ModemDial("5551234", "", 0, 0, 0, 2, 0);
  EXPECT_EQ(comms->Run(), 0);
  EXPECT_TRUE(fresh.online());
}

// Runs to completion inside the call, with no Run needed. The four bytes go out as four writes,
// the first two 10 ms apart. No progress step is recorded, and the engine has already ended on
// return.
TEST_F(ModemDialogueTest, QuietReset_WritesATZOneByteAt10msWithoutAReply) {
  FnPeer silent;
  Open(0, &silent);
  comms->ResetModemQuietly();
  EXPECT_EQ(fake.WrittenText(), "ATZ\r");
  const auto& writes = fake.Writes();
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_EQ(writes[1].tickMs - writes[0].tickMs, 10);
  EXPECT_TRUE(comms->progress.empty()) << "not counted";
  EXPECT_TRUE(comms->ended());
}

// --- replies to file and clear replies --------------------------------------------------------

TEST_F(ModemDialogueTest, RegistrationQuery_LeavesTheWholeAnswerInTheDecodedFile) {
  // The whole answer, trailing OK included, is copied byte for byte into the decoded file rather
  // than being reduced to an error code.
  const std::string answer = "\r\n+CREG: 0,1\r\n\r\nOK\r\n";
  Replying({answer});
  comms->SendRegistrationQuery();
  comms->Run();
  EXPECT_EQ(comms->errorCode(), 0);
  EXPECT_EQ(fake.WrittenText(), "AT+CREG?\r");
  EXPECT_EQ(commstest::S(commstest::ReadFileBytes(comms->decodedPath())), answer);
}

TEST_F(ModemDialogueTest, RegistrationQuery_DecodedFileFailsToOpen_Gives18AndSendsNothing) {
  Replying({"\r\nOK\r\n"});
  // Every open in the next 1000 attempts fails as Denied, so the decoded file cannot be created.
  // Reset restores normal opens right after Run, before any check can stop the test.
  platform::files::testing::FailNextOpens(1000, platform::files::OpenError::Denied);
  comms->SendRegistrationQuery();
  comms->Run();
  platform::files::testing::Reset();
  EXPECT_EQ(comms->errorCode(), 18);
  // The file failure comes before any sending: the transaction still completes exactly once, with
  // 18, the port stays untouched, and no file is left open.
  EXPECT_EQ(comms->doneCount, 1);
  EXPECT_TRUE(fake.Written().empty());
  EXPECT_FALSE(comms->filesOpen());
}

TEST_F(ModemDialogueTest, ClearReplies) {
  struct Case {
    std::string reply;
    int error;
  } cases[] = {{"CLR 7\r", 1007},  {"CLR CONF\r", 0}, {"CLR\r", 0},     {"*\r", 0},     {"ERR\r", 14},
               {"CLR 300\r", 14},  {"CLR X\r", 14},   {"COM\n", 0},     {"\xc3LR\r", 0},
               // No reply at all: the wait ends without an error.
               {"", 0}};
  // As the table shows, CLR followed by a number gives 1000 plus that number (CLR 7 gives 1007).
  // CLR 300, CLR X and ERR give 14, while a bare CLR, CLR CONF, * and COM give 0. Replying reopens
  // the engine for each case.
  for (const auto& c : cases) {
    next_ = 0;
    Replying({c.reply});
    comms->SendClear();
    comms->Run();
    EXPECT_EQ(comms->errorCode(), c.error) << c.reply;
    EXPECT_EQ(fake.WrittenText(), "CLR\r");
    fake.ClearWritten();
  }
}

// The byte 0x10 goes out alone, with no CR added, unlike the AT commands.
TEST_F(ModemDialogueTest, SendDle_IsOneByteWithoutCr) {
  Replying({"CLR\r"});
  comms->SendDle();
  comms->Run();
  EXPECT_EQ(fake.Written(), Bytes{0x10});
  EXPECT_EQ(comms->errorCode(), 0);
}

// --- the paging script ------------------------------------------------------------------------

TEST(PagerScript, Checksum_BlockFor1234AndHI_Is17Colon) {
  const std::string block = std::string("\x02") + "1234\rHI\r\x03";
  EXPECT_EQ(TapChecksum(block), "17:");
}

TEST(PagerScript, NodesSendAndExpect) {
  // The script is a singly linked list held through next, checked node by node: what each node
  // sends, what it expects back, its retry count and, for the last node, its time-out in seconds.
  auto script = BuildPagerScript("1234", "HI");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->sendText, "\r");
  EXPECT_EQ(script->expected, "ID=\r");
  EXPECT_EQ(script->retries, 10);
  const ScriptNode* second = script->next.get();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->sendText, "\x1bPG1\r");
  EXPECT_EQ(second->expected, "\x1b[p\r");
  EXPECT_EQ(second->retries, 2);
  const ScriptNode* third = second->next.get();
  ASSERT_TRUE(third);
  EXPECT_EQ(third->sendText, "\x02" "1234\rHI\r\x03" "17:\r");
  EXPECT_EQ(third->expected, "\x06\r");
  EXPECT_EQ(third->timeoutSeconds, 3);
  EXPECT_FALSE(third->next);
  // A null message still yields a block, with nothing between the two CRs.
  auto bare = BuildPagerScript("1234", nullptr);
  EXPECT_EQ(bare->next->next->sendText.substr(0, 8), "\x02" "1234\r\r\x03");
  // FreeScript leaves the pointer it was given empty.
  FreeScript(script);
  EXPECT_FALSE(script);
}

TEST(PagerScript, ControlCharactersInIdOrMessage_AreLeftOut) {
  // Control bytes in the id and in the message are dropped before the block is built, so the
  // checksum covers the cleaned block.
  auto script = BuildPagerScript("12\r34", "HI\x03\rX\x1b");
  const std::string block = std::string("\x02") + "1234\rHIX\r\x03";
  EXPECT_EQ(script->next->next->sendText, block + TapChecksum(block) + "\r");
}

class PagerTest : public ProtocolFixture {};

// The simulated service decodes the page with no protocol problem, and the engine reports one
// completed transaction with 0.
TEST_F(PagerTest, MessageReachesTheService) {
  TapPagerPeer pager;
  Open(0, &pager);
  auto script = BuildPagerScript("1234", "PUMP 3 HIGH");
  comms->RunScriptNode(script.get());
  comms->Run();
  EXPECT_EQ(comms->errorCode(), 0);
  EXPECT_EQ(pager.Problem(), "");
  ASSERT_EQ(pager.messages().size(), 1u);
  EXPECT_EQ(pager.messages()[0].pagerId, "1234");
  EXPECT_EQ(pager.messages()[0].text, "PUMP 3 HIGH");
  EXPECT_EQ(comms->doneCount, 1);
}

// The service ignores three wake-ups and rejects one block, so four wake-ups and two blocks are
// needed. The four wake-ups fit inside the first node's 10 tries.
TEST_F(PagerTest, SlowServiceAndARejectedBlock_AreRetried) {
  TapPagerPeer::Options o;
  o.ignoredWakeUps = 3;
  o.nakBlocks = 1;
  TapPagerPeer pager(o);
  Open(0, &pager);
  auto script = BuildPagerScript("77", "X");
  comms->RunScriptNode(script.get());
  comms->Run();
  EXPECT_EQ(comms->errorCode(), 0);
  EXPECT_EQ(pager.wakeUps(), 4);
  EXPECT_EQ(pager.blocks(), 2);
  ASSERT_EQ(pager.messages().size(), 1u);
}

// Only the first node ever goes out: it is written its full 10 tries, after which the script ends
// with 3 and completes once.
TEST_F(PagerTest, SilentService_FirstNodeSentTenTimesThenError3) {
  FnPeer silent;
  Open(0, &silent);
  auto script = BuildPagerScript("1234", "HI");
  comms->RunScriptNode(script.get());
  comms->Run();
  EXPECT_EQ(comms->errorCode(), 3);
  EXPECT_EQ(fake.WrittenText(), std::string(10, '\r'));
  EXPECT_EQ(comms->doneCount, 1);
}

// Every expected reply is preceded by junk bytes and the script still succeeds, so the reader
// finds the expected text after noise instead of requiring it first.
TEST_F(PagerTest, NoiseBeforeTheExpectedText_IsSkipped) {
  FnPeer peer;
  std::string heard;
  // heard collects every write, so each answer fires on everything sent so far, however the engine
  // splits its writes.
  peer.onBytes = [&heard](const Bytes& w, PeerOutput& out) {
    heard.append(w.begin(), w.end());
    if (heard == "\r") out.SendText("\x01garbage I\x05" "D ID=\r", 20);
    if (heard.ends_with("PG1\r")) out.SendText("\x1b\x1b[\x1b[p\r", 20);
    if (heard.ends_with(std::string("\x03") + TapChecksum("\x02" "1\rA\r\x03") + "\r")) {
      out.SendText("\x15\x06\r", 20);
    }
  };
  Open(0, &peer);
  auto script = BuildPagerScript("1", "A");
  comms->RunScriptNode(script.get());
  comms->Run();
  EXPECT_EQ(comms->errorCode(), 0);
}

// --- transceiver and GSM logger texts ---------------------------------------------------------

TEST_F(ModemDialogueTest, TransceiverTexts_OnTheWire) {
  struct Case {
    std::function<void(CLoggerProtocol&)> call;
    std::string text;
  } cases[] = {
      {[](CLoggerProtocol& p) { p.RequestSignalStrength(0); }, "...AT+CSQ\r"},
      {[](CLoggerProtocol& p) { p.SendAttention(); }, "\x1b\x1b\r\r"},
      {[](CLoggerProtocol& p) { p.SendTerminate(); }, "...TERM"},
      {[](CLoggerProtocol& p) { p.SendEscape(); }, "\x1b"},
      {[](CLoggerProtocol& p) { p.RequestSignalText(); }, "...SIGSTRENGTH\r"},
      {[](CLoggerProtocol& p) { p.ReadRegister(0x1A); }, "...01APDAE0\r"},
      {[](CLoggerProtocol& p) { p.WriteRegister(0x12, 0x3); }, "...001203PDAEW\r"},
      {[](CLoggerProtocol& p) { p.SendPfCommand(0x1234); }, "..234PDAPF\r"},
      {[](CLoggerProtocol& p) { p.SendPfCommand(5); }, "..005PDAPF\r"},
      {[](CLoggerProtocol& p) { p.SendCalibrate(0); }, "...1cal"},
      {[](CLoggerProtocol& p) { p.SendZero(2); }, "...3zero"},
      {[](CLoggerProtocol& p) { p.SendCalibrationCheck(1); }, "...2check"},
      {[](CLoggerProtocol& p) { p.StartNetworkTest(); }, "...NETTEST0"},
      {[](CLoggerProtocol& p) { p.GetNetworkTestResult(); }, "...NETTESTD"},
      {[](CLoggerProtocol& p) { p.SendSReceiveLines(); }, "S"},
      {[](CLoggerProtocol& p) { p.WaitForE(); }, ""},
  };
  Replying({});
  // The peer never answers and the engine is not reopened between cases. Clearing the log before
  // each call isolates its bytes, and each call still runs to its end.
  for (const auto& c : cases) {
    fake.ClearWritten();
    c.call(*comms);
    comms->Run();
    EXPECT_EQ(fake.WrittenText(), c.text);
  }
}

TEST_F(ModemDialogueTest, Terminate_EndsWhenTheTransceiverAnswersT) {
  Replying({});
  // Replaces the handler that Replying installed: only a write ending in M, the last byte of the
  // terminate text, gets the lowercase t back.
  peer_.onBytes = [](const Bytes& w, PeerOutput& out) {
    if (!w.empty() && w.back() == 'M') out.SendText("t", 20);
  };
  comms->SendTerminate();
  comms->Run();
  EXPECT_EQ(comms->errorCode(), 0);
  const std::vector<std::int64_t> at = ByteTimes();
  ASSERT_EQ(at.size(), 7u);
  // 200 ms before each of the first three bytes (one a tick), no gap after
  // the third.
  EXPECT_GE(at[1] - at[0], 200);
  EXPECT_GE(at[2] - at[1], 200);
  EXPECT_GE(at[3] - at[2], 200);
  EXPECT_EQ(at[6], at[3]);
}

// The attention bytes wait 100 ms before the first byte only, then go as
// one burst: 100 ms of pre-delay, the 100 ms gap, four bytes at once.
TEST_F(ModemDialogueTest, Attention_GapBeforeTheFirstByteOnlyThenABurst) {
  Replying({});
  const std::int64_t start = Clock().TickMs();
  comms->SendAttention();
  comms->Run();
  EXPECT_EQ(comms->errorCode(), 0);
  EXPECT_EQ(fake.WrittenText(), "\x1b\x1b\r\r");
  const std::vector<std::int64_t> at = ByteTimes(start);
  ASSERT_EQ(at.size(), 4u);
  // 200 ms comes from two steps: Run's first tick advances the clock by the 100 ms timer interval
  // before anything is sent, and the 100 ms pre-delay follows.
  EXPECT_EQ(at[0], 200);
  EXPECT_EQ(at[3], at[0]) << "no gap after the first byte";
}

}  // namespace
