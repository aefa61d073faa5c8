/*
 * Tests the USB transceiver comms dialog in two ways: end to end against a simulated transceiver
 * behind a fake serial port, and then by calling its static helpers directly. For the end-to-end
 * tests, the fixture builds a radio image, attaches a TransceiverPeer that may carry line faults,
 * and runs the dialog modally under a UI script. It then checks the read requests the peer heard,
 * the blocks and data the dialog kept, and the session block it filled. The helper tests feed
 * hand-built setup, status and identity images to FillRadioBlock, PutInTimeOrder, DataSizeToRead,
 * BuildChannelCurve and ConvertCurveChannels, and check the results offset by offset. A test that
 * never calls Transceiver() runs with no peer attached, so nothing answers.
 */
#include "comms_dialogs/usb_tranceiver_comms_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "loggersim/transceiver_peer.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"

namespace {

using commstest::Bytes;
using loggersim::TransceiverPeer;
using Dlg = CUSBTranceiverCommsDialog;

// The dialog with the lines it showed when it finished or was cancelled.
class WatchedDialog : public Dlg {
 public:
  using Dlg::Dlg;
  // Records the shown texts before the base Finish runs, so they are read while the dialog still
  // shows them.
  int Finish() override {
    Note();
    return Dlg::Finish();
  }
  void OnCancel() override {
    Note();
    Dlg::OnCancel();
  }
  // Called from both Finish and OnCancel, so the last status, step and cancel-button texts are
  // kept whichever way the dialog ends.
  void Note() {
    status = GetDlgItemText(kStatusLabel);
    step = GetDlgItemText(kStepText);
    abort = GetDlgItemText(ui::IDCANCEL);
  }
  std::string status;
  std::string step;
  std::string abort;
};

// Radio logger number used by both the peer's default radio and the job; its digits come back as
// the id text "_1234567" and the joined id strings.
constexpr std::uint32_t kRadio = 1234567;

// Writes v through bytes::PutU32 at byte offset at; the buffer must already hold at + 4 bytes.
void PutLe32(Bytes& b, std::size_t at, std::uint32_t v) {
  bytes::PutU32(b.data() + at, v);
}

// Takes a by value, appends b and returns it, so expected byte runs can be built up with +.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A '1' request as the transceiver heard it: kind, start, length.
using Read = std::tuple<int, std::uint32_t, std::uint32_t>;

// Keeps only '1' frames with exactly seven data bytes: a kind byte, a 24-bit start at 1 and a
// 24-bit length at 4. Wake frames and any other commands are skipped.
std::vector<Read> ReadsHeard(const TransceiverPeer& t) {
  std::vector<Read> out;
  for (const auto& f : t.Heard()) {
    if (f.command != '1' || f.data.size() != 7) continue;
    out.emplace_back(f.data[0], loggersim::radio::Get24(&f.data[1]), loggersim::radio::Get24(&f.data[4]));
  }
  return out;
}

// '1' frames the link wrote, whoever heard them.
int ReadFramesWritten(const Bytes& written) {
  // Scans the raw bytes the host wrote, so requests that no peer ever answered still count; i + 5
  // < size keeps written[i + 5] in range.
  int n = 0;
  for (std::size_t i = 0; i + 5 < written.size(); ++i)
    if (written[i] == 0x02 && written[i + 1] == 12 && written[i + 5] == '1') ++n;
  return n;
}

class UsbTranceiverCommsDialogTest : public commstest::CommsDialogFixture {
 protected:
  // The radio is built once per test; tests may edit its memory before Transceiver(), which pushes
  // a copy into the peer options, so edits made after that call don't reach the peer.
  UsbTranceiverCommsDialogTest() : radio(TransceiverPeer::DefaultRadio(kRadio)) {}

  // The type code 73 passed to Job reappears as the session's type code; action 0 reads only the
  // three blocks, action 1 also reads the data.
  ConnectionJob RadioJob(std::uint32_t action) {
    ConnectionJob job = Job(1, 0, 73);
    job.baudRate = 115200;
    job.radioLogger = kRadio;
    job.actionCode = action;
    return job;
  }
  // The transceiver with the test's radio logger, behind the fake port.
  TransceiverPeer& Transceiver(TransceiverPeer::Faults faults = {}) {
    TransceiverPeer::Options options;
    options.radios.push_back(radio);
    options.faults = faults;
    transceiver = std::make_unique<TransceiverPeer>(options);
    fake.SetPeer(transceiver.get());
    return *transceiver;
  }
  // The default script only waits for dialog 7381 to appear; a test fails if any scripted step is
  // still pending when DoModal returns.
  int Run(Dlg& dlg, const std::string& script = "when dialog 7381 is shown\n") {
    Script(script);
    const int code = dlg.DoModal();
    EXPECT_TRUE(script_->Finished()) << "steps left in the script";
    return code;
  }
  // The setup block is read whole from memory area 2; the status block is 161 bytes at offset 256
  // of area 1.
  Bytes& SetupArea() { return radio.memory[2]; }
  Bytes& Status() { return radio.memory[1]; }

  TransceiverPeer::Radio radio;
  std::unique_ptr<TransceiverPeer> transceiver;
  CLoggerSession session;
};

// The value a sample of the default logger's second channel becomes: its
// curve runs (100, 0), (1100, 10), (2100, 110) and is carried on past both
// ends; rounded half away from zero, kept inside 16 bits.
std::uint16_t DefaultCurveValue(std::uint16_t v) {
  // Worked values: 600 gives (500) * 0.01 = 5; 1150 gives 10 + 50 * 0.1 = 15; 50 gives -0.5, which
  // rounds to -1 and is clamped to 0.
  const double y = v < 1100 ? (v - 100.0) * 0.01 : 10.0 + (v - 1100.0) * 0.1;
  const double r = std::round(y);
  return static_cast<std::uint16_t>(std::clamp(r, 0.0, 65535.0));
}

TEST_F(UsbTranceiverCommsDialogTest, ActionZero_ReadsTheThreeBlocksAndFillsTheSessionsBlock) {
  TransceiverPeer& t = Transceiver();
  ConnectionJob job = RadioJob(0);
  WatchedDialog dlg(&job, &session, 1, nullptr);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  // Order heard: 12 identity bytes from area 6 at offset 4, then the 512-byte setup block, then
  // the 161 status bytes.
  EXPECT_EQ(ReadsHeard(t), (std::vector<Read>{{6, 4, 12}, {2, 0, 512}, {1, 256, 161}}));
  ASSERT_FALSE(t.Heard().empty());
  EXPECT_EQ(t.Heard()[0].command, 'R') << "the session wakes the transceiver first";
  EXPECT_EQ(Bytes(dlg.GetSetupBlock(), dlg.GetSetupBlock() + 512), SetupArea());
  EXPECT_EQ(Bytes(dlg.GetStatusBlock(), dlg.GetStatusBlock() + 161),
            Bytes(Status().begin() + 256, Status().begin() + 417));
  EXPECT_EQ(Bytes(dlg.GetIdentityBlock(), dlg.GetIdentityBlock() + 12),
            Bytes(radio.memory[6].begin() + 4, radio.memory[6].begin() + 16));
  EXPECT_EQ(dlg.GetDataSize(), 0u);
  const std::vector<std::int32_t> script(dlg.script().begin(), dlg.script().begin() + 8);
  EXPECT_EQ(script, (std::vector<std::int32_t>{36, 39, 41, 37, 41, 38, 41, 3}));

  EXPECT_EQ(session.GetTypeCode(), 73);
  EXPECT_EQ(session.IsValid(), 1);
  const std::uint8_t* p = session.BlockArea();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 38), 8), "_1234567");
  Bytes block(p, p + 426);
  Bytes expected(7924, 0);
  // The expected block is filled from the same three sources into a 7924-byte buffer; only its
  // first 426 bytes are compared with the session's block.
  Dlg::FillRadioBlock(SetupArea().data(), Status().data() + 256, radio.memory[6].data() + 4, expected.data());
  // The clock stamps of the defaults differ by the time the fill took.
  std::memcpy(expected.data() + 46, p + 46, 6);
  EXPECT_EQ(block, Bytes(expected.begin(), expected.begin() + 426));
  ASSERT_NE(session.GetIdString(0), nullptr);
  ASSERT_NE(session.GetIdString(2), nullptr);
  // The session's id strings 0 and 2 together spell the radio number.
  EXPECT_EQ(std::string(session.GetIdString(0)) + session.GetIdString(2), "1234567");
  EXPECT_EQ(dlg.GetWindowText(), "t803");
  EXPECT_EQ(dlg.status, "1234567:");
  EXPECT_EQ(dlg.step, "t479 3");
  EXPECT_EQ(dlg.abort, "t519");
}

TEST_F(UsbTranceiverCommsDialogTest, ActionOne_ReadsTheDataAndConvertsTheCurveChannel) {
  TransceiverPeer& t = Transceiver();
  ConnectionJob job = RadioJob(1);
  WatchedDialog dlg(&job, &session, 1, nullptr);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  const auto reads = ReadsHeard(t);
  // Three block reads plus one data read.
  ASSERT_EQ(reads.size(), 4u);
  // Not wrapped: the write address says how much there is.
  EXPECT_EQ(reads[3], (Read{3, 0, 4096}));
  const Bytes& memory = radio.memory[3];
  const Bytes& data = dlg.GetData();
  ASSERT_EQ(data.size(), 4096u);
  // Records are 4 bytes, two 16-bit channels, so 4096 bytes hold 1024 records; only the second
  // channel goes through the default curve.
  for (std::size_t r = 0; r < 1024; ++r) {
    ASSERT_EQ(bytes::U16(&data[4 * r]), bytes::U16(&memory[4 * r])) << "channel 1 stays, record " << r;
    ASSERT_EQ(bytes::U16(&data[4 * r + 2]), DefaultCurveValue(bytes::U16(&memory[4 * r + 2])))
        << "record " << r;
  }
  EXPECT_EQ(dlg.step, "t481");
}

TEST_F(UsbTranceiverCommsDialogTest, ADroppedChunk_IsFetchedByOneGapRequest) {
  TransceiverPeer::Faults faults;
  faults.dropChunk = 2;  // the setup block's second frame: bytes 245-489
  TransceiverPeer& t = Transceiver(faults);
  ConnectionJob job = RadioJob(0);
  Dlg dlg(&job, &session, 1, nullptr);
  const std::int64_t start = Now();
  EXPECT_EQ(Run(dlg), ui::IDOK);
  // The repeat asks only for the missing range: start 245, length 245, inside the 512-byte setup
  // read.
  EXPECT_EQ(ReadsHeard(t), (std::vector<Read>{{6, 4, 12}, {2, 0, 512}, {2, 245, 245}, {1, 256, 161}}));
  EXPECT_EQ(Bytes(dlg.GetSetupBlock(), dlg.GetSetupBlock() + 512), SetupArea());
  // A missing chunk is asked for again only after at least 5000 ms of silence.
  EXPECT_GE(Now() - start, 5000) << "asked again only after five silent seconds";
}

TEST_F(UsbTranceiverCommsDialogTest, FaultsOnTheLine_TheReadStillComesWhole) {
  struct Case {
    const char* name;
    TransceiverPeer::Faults faults;
  } cases[] = {
      {"WrongCheck", {.badCheck = 1}},
      {"SplitFrame", {.splitFrame = 2}},
      {"ReplyForAnotherAddress", {.foreignReply = 1}},
      {"Noise", {.noise = true}},
  };
  // Each case builds a new peer and dialog; up to five reads allows the four needed ones plus at
  // most one repeat.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransceiverPeer& t = Transceiver(c.faults);
    ConnectionJob job = RadioJob(1);
    Dlg dlg(&job, &session, 1, nullptr);
    EXPECT_EQ(Run(dlg), ui::IDOK);
    EXPECT_EQ(Bytes(dlg.GetSetupBlock(), dlg.GetSetupBlock() + 512), SetupArea());
    EXPECT_EQ(dlg.GetDataSize(), 4096u);
    // One repeat at most, whatever the fault.
    EXPECT_LE(ReadsHeard(t).size(), 5u);
  }
}

TEST_F(UsbTranceiverCommsDialogTest, EndPairsInTheData_ComeThroughUnchanged) {
  TransceiverPeer::PutEndPairsInData(radio);
  SetupArea()[4] = 0x11;  // no curve channel, so the data stay as read
  Transceiver();
  ConnectionJob job = RadioJob(1);
  Dlg dlg(&job, &session, 1, nullptr);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  // Compared byte for byte with the first 4096 bytes of area 3.
  EXPECT_EQ(dlg.GetData(), Bytes(radio.memory[3].begin(), radio.memory[3].begin() + 4096));
}

TEST_F(UsbTranceiverCommsDialogTest, ATransceiverThatNeverAnswers_FourRequestsAgainThen566) {
  // No Transceiver() call here, so the fake port has no peer and no request is ever answered.
  ConnectionJob job = RadioJob(0);
  Dlg dlg(&job, &session, 1, nullptr);
  EXPECT_EQ(Run(dlg, "when dialog 7381 is shown\nanswer message box containing \"t566\" with ok\n"),
            ui::IDCANCEL);
  std::vector<std::int64_t> reads;
  for (const auto& w : fake.Writes())
    if (ReadFramesWritten(w.bytes) > 0) reads.push_back(w.tickMs);
  // Timestamps of host writes holding a '1' frame: the first request and four repeats, each spaced
  // more than 5000 ms and at most 7000 ms apart.
  ASSERT_EQ(reads.size(), 5u) << "the request and four more";
  for (std::size_t i = 1; i < reads.size(); ++i) {
    EXPECT_GT(reads[i] - reads[i - 1], 5000) << i;
    EXPECT_LE(reads[i] - reads[i - 1], 7000) << i;
  }
  EXPECT_EQ(dlg.retryCount(), 4);
  EXPECT_FALSE(session.IsValid()) << "the session's block is left alone";
}

TEST_F(UsbTranceiverCommsDialogTest, LoggerFallsSilentMidRead_GivesUpWith566) {
  TransceiverPeer::Faults faults;
  // The peer goes silent partway through; the setup block that had already arrived must survive
  // the 566 failure.
  faults.silentAfter = 2;
  Transceiver(faults);
  ConnectionJob job = RadioJob(0);
  Dlg dlg(&job, &session, 1, nullptr);
  EXPECT_EQ(Run(dlg, "when dialog 7381 is shown\nanswer message box containing \"t566\" with ok\n"),
            ui::IDCANCEL);
  EXPECT_EQ(Bytes(dlg.GetSetupBlock(), dlg.GetSetupBlock() + 512), SetupArea()) << "what came before is kept";
}

TEST_F(UsbTranceiverCommsDialogTest, EmptySetupArea_Shows1488AndLeavesTheSessionAlone) {
  // With setup byte 28 zeroed, the dialog shows 1488, cancels, and reads no data.
  SetupArea()[28] = 0;
  Transceiver();
  // A marker at offset 38, where the id text would go, shows whether the session block was
  // written.
  session.BlockArea()[38] = 'Q';
  ConnectionJob job = RadioJob(1);
  Dlg dlg(&job, &session, 1, nullptr);
  EXPECT_EQ(Run(dlg, "when dialog 7381 is shown\nanswer message box containing \"t1488\" with ok\n"),
            ui::IDCANCEL);
  EXPECT_EQ(session.BlockArea()[38], 'Q');
  EXPECT_NE(session.GetTypeCode(), 73);
  // Only the three block requests reach the peer.
  EXPECT_EQ(transceiver->requests(), 3) << "no data read";
}

TEST_F(UsbTranceiverCommsDialogTest, APortThatWillNotOpen_ShowsThePortErrorAndSendsNothing) {
  // Opening the port fails with -5; the script has no dialog step, because the error box comes
  // before the dialog is shown.
  fake.FailOpen(-5);
  ConnectionJob job = RadioJob(0);
  Dlg dlg(&job, &session, 1, nullptr);
  EXPECT_EQ(Run(dlg, "answer message box containing \"t552 COM3\" with ok\n"), ui::IDCANCEL);
  EXPECT_TRUE(fake.Written().empty());
}

TEST_F(UsbTranceiverCommsDialogTest, AbortMidRead_EndsWithoutAMessageAndReleasesThePort) {
  {
    ConnectionJob job = RadioJob(0);
    WatchedDialog dlg(&job, &session, 1, nullptr);
    EXPECT_EQ(Run(dlg, "when dialog 7381 is shown\nwait 3 s\npress 2\n"), ui::IDCANCEL);
    EXPECT_EQ(dlg.abort, "t519");
    EXPECT_EQ(dlg.step, "t479 1");
    // Three seconds is shorter than the five-second repeat, so only the first request went out.
    EXPECT_EQ(ReadFramesWritten(fake.Written()), 1);
  }
  // A second open succeeds only if the dialog released COM3.
  auto port = platform::serial::CreatePort();
  EXPECT_EQ(port->Open("COM3"), platform::serial::kOpened) << "the dialog let go of the port";
}

TEST_F(UsbTranceiverCommsDialogTest, DataSizeTheLoggerCannotHave_Fails566WithoutReading) {
  struct Case {
    const char* name;
    std::uint8_t wraps;
    std::uint32_t memorySize;
    std::uint32_t writeAddress;
    std::size_t reads;  // 0: not counted
  } cases[] = {
      {"NotWrappedNothingWritten", 0, 65536, 0, 3},
      {"WrappedSizeZero", 1, 0, 100, 3},
      {"WrappedBeyondThreeByteOffsets", 1, 0x1000001, 100, 3},
      {"WriteAddressBeyondTheWrappedMemory", 1, 65536, 70000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case resets the radio, because the fixture's radio keeps the previous case's edits.
    radio = TransceiverPeer::DefaultRadio(kRadio);
    SetupArea()[49] = c.wraps;
    PutLe32(SetupArea(), 32, c.memorySize);
    // The write address is the 32-bit value at status offset 12, that is, offset 256 + 12 of area
    // 1.
    PutLe32(Status(), 256 + 12, c.writeAddress);
    TransceiverPeer& t = Transceiver();
    ConnectionJob job = RadioJob(1);
    Dlg dlg(&job, &session, 1, nullptr);
    EXPECT_EQ(Run(dlg, "when dialog 7381 is shown\nanswer message box containing \"t566\" with ok\n"),
              ui::IDCANCEL);
    EXPECT_TRUE(dlg.GetData().empty());
    // In the last case the read count isn't checked.
    if (c.reads != 0) {
      EXPECT_EQ(ReadsHeard(t).size(), c.reads) << "no data read asked for";
    }
  }
}

TEST_F(UsbTranceiverCommsDialogTest, WrappedCyclicMemory_IsReadInPiecesAndPutInTimeOrder) {
  // 0x11 leaves no curve channel, so the data stay as read; byte 49 is the wrap count.
  SetupArea()[4] = 0x11;
  SetupArea()[49] = 3;
  PutLe32(Status(), 256 + 12, 5000);
  TransceiverPeer& t = Transceiver();
  ConnectionJob job = RadioJob(1);
  Dlg dlg(&job, &session, 1, nullptr);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  const Bytes& m = radio.memory[3];
  // Writing is at 5000, so the page holding it ends at 8192. The oldest data run from 8192 to the
  // end, followed by bytes 0 to 4999.
  Bytes expected(m.begin() + 8192, m.end());
  expected.insert(expected.end(), m.begin(), m.begin() + 5000);
  EXPECT_EQ(dlg.GetData(), expected);
  const auto reads = ReadsHeard(t);
  ASSERT_GE(reads.size(), 5u);
  EXPECT_EQ(reads[3], (Read{3, 0, 0x7FFF})) << "a request is at most 0x7FFF bytes";
  EXPECT_EQ(reads[4], (Read{3, 0x7FFF, 0x7FFF})) << "the rest is the first gap";
  // The wrap word is 0x8000 plus the wrap count 3.
  EXPECT_EQ(bytes::U16(session.BlockArea() + 202), 0x8003);
}

// --- the type-73 block, offset by offset ------------------------------------------------------

struct Images {
  // Setup, status and identity images, plus a 7924-byte block filled with 0xAA so that bytes left
  // untouched stand out.
  Bytes s = Bytes(512);
  Bytes t = Bytes(161);
  Bytes i = Bytes(12);
  Bytes p = Bytes(7924, 0xAA);
};

Images MakeImages() {
  Images m;
  // Position-based fill patterns let a copied byte be traced back to its source offset.
  for (std::size_t k = 0; k < m.s.size(); ++k) m.s[k] = static_cast<std::uint8_t>(k * 5 + 1);
  for (std::size_t k = 0; k < m.t.size(); ++k) m.t[k] = static_cast<std::uint8_t>(k * 3 + 2);
  for (std::size_t k = 0; k < m.i.size(); ++k) m.i[k] = static_cast<std::uint8_t>(k + 1);
  m.s[4] = 0x16;                 // channel 1 class 1, channel 2 class 6
  m.s[6] = 0x40;                 // the clock is checked
  m.s[7] = 0;                    // cyclic
  PutLe32(m.s, 8, 1767225600);   // start 2026-01-01 00:00:00
  PutLe32(m.s, 12, 1772600767);  // stop 2026-03-04 05:06:07
  PutLe32(m.s, 20, 3723);        // 1 h 2 min 3 s
  PutLe32(m.s, 32, 65536);
  m.s[48] = 4;
  m.s[49] = 2;
  m.s[114] = 0xFF;  // inside the name
  m.s[200] = 0xFF;  // inside the comment
  m.s[256] = 1;
  m.s[257] = 7;
  m.s[258] = 1;
  bytes::PutF32(m.s.data() + 272, 1.5F);
  m.s[384] = 0;
  m.s[385] = 5;
  PutLe32(m.t, 8, 1767225598);  // the clock, before the start
  PutLe32(m.t, 12, 4000);
  PutLe32(m.t, 65, 111111);
  PutLe32(m.t, 113, 222222);
  PutLe32(m.t, 105, 5000);
  PutLe32(m.t, 153, 7000);
  return m;
}

// Writes the low width bytes of v, lowest first.
Bytes Le(std::uint64_t v, int width) {
  Bytes b;
  for (int k = 0; k < width; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  return b;
}

TEST(UsbTranceiverFill, EveryFieldFromItsSource) {
  CSystemSettings settings;
  // FillRadioBlock is run with system settings installed; they are cleared at the end so later
  // tests don't see them.
  SetSystemSettings(&settings);
  Images m = MakeImages();
  Dlg::FillRadioBlock(m.s.data(), m.t.data(), m.i.data(), m.p.data());
  const Bytes& s = m.s;
  const Bytes& t = m.t;
  const Bytes& i = m.i;
  auto S = [&](int from, int n) { return Bytes(s.begin() + from, s.begin() + from + n); };
  auto T32 = [&](int at) { return bytes::U32(t.data() + at); };
  // Worked rows: interval 3723 s gives seconds 3, minutes 2, hours 1. Log code 7 with the interval
  // flag at setup byte 258 gives 0x80 | 4. The channel 1 interval times multiplier byte 48 is 3723
  // * 4. Rate code 7 plus 1 is 8. Factor 1.5 is stored as 15 and turns reading 5000 into 750. An
  // enabled flag of 1 becomes 128. Stamps are six bytes, seconds first, up to a two-digit year.
  struct Row {
    const char* name;
    int offset;
    Bytes expected;
  } rows[] = {
      {"IdText", 38, Bytes{'_'} + S(105, 7)},
      {"ClockStampFromT8", 46, {58, 59, 23, 31, 12, 25}},
      {"IntervalSecondsMinutesHours", 20, {3, 2, 1}},
      {"NameWithFFAsZero", 120,
       [&] {
         // Setup byte 114 is index 2 of the name run at 112, so its 0xFF becomes 0.
         Bytes b = S(112, 16);
         b[2] = 0;
         return b;
       }()},
      {"CommentWithFFAsZero", 298,
       [&] {
         // Setup byte 200 is index 72 of the 95-byte comment run at 128; a zero byte follows the
         // run.
         Bytes b = S(128, 95);
         b[72] = 0;
         b.push_back(0);
         return b;
       }()},
      {"ChannelClasses", 282, {1, 6}},
      {"ChannelsEnabled", 56, {128}},
      {"ChannelTwoDisabled", 58, {0}},
      {"LogCodeSevenIsFourWithTheIntervalFlag", 30, {0x80 | 4}},
      {"LogCodeFiveIsNone", 31, {0}},
      {"DataStart", 136, Le(0, 4)},
      {"DataEnd", 140, Le(65535, 4)},
      {"WriteAddress", 144, Le(4000, 4)},
      {"Totals", 178, Le(111111, 4) + Le(222222, 4)},
      {"StartStamp", 8, {0, 0, 0, 1, 1, 26}},
      {"StopStamp", 2, {7, 6, 5, 4, 3, 26}},
      {"SerialNumber", 290, S(0, 2)},
      {"SerialDate", 292, {s[101], static_cast<std::uint8_t>((s[2] & 15) * 16 + (s[102] & 15)), s[103]}},
      {"RadioSerial", 262, S(0, 4)},
      {"ClockBeforeTheStart", 270, {1}},
      {"Cyclic", 28, {128}},
      {"WrapWord", 202, Le(0x8002, 2)},
      {"ChannelOneIntervalTimesMultiplier", 72, Le(bytes::U16(s.data() + 20) * 4, 2)},
      {"ChannelOneRateCodePlusOne", 74, Le(8, 2)},
      {"ChannelOneFactor", 104, Le(15, 2)},
      {"ChannelOneReadingScaled", 394, Le(750, 4)},
      {"ChannelTwoOtherClass", 76, Le(1, 2) + Le(1, 2)},
      {"ChannelTwoFactor", 106, Le(100, 2)},
      {"ChannelTwoReadingZero", 398, Le(0, 4)},
      {"Offsets", 112, Le(0, 4)},
      {"Readings", 206, Le(T32(105), 4) + Le(T32(153), 4)},
      {"Rates", 238, Le(0, 8)},
      {"Windows", 156, {255, 255, 255}},
      {"Firmware", 286, {0, i[0], 0, i[1]}},
      {"ModelWords", 274, {i[2], i[3], i[4], i[5]}},
      {"State", 0, {i[8]}},
  };
  // Each row compares only as many bytes as it expects, starting at its offset.
  for (const Row& r : rows) {
    EXPECT_EQ(Bytes(m.p.begin() + r.offset, m.p.begin() + r.offset + static_cast<long>(r.expected.size())),
              r.expected)
        << r.name;
  }
  SetSystemSettings(nullptr);
}

TEST(UsbTranceiverFill, SpecialValues) {
  CSystemSettings settings;
  SetSystemSettings(&settings);
  // Each case edits fresh images. A zero stop time gives 128 and four zeros. A write address of
  // 65536, equal to the memory size, gives 0. A clock after the start gives 3, and an unchecked
  // clock gives 0. A factor of 0 or NaN counts as 10, 1e9 clamps to 65535, and a huge reading
  // clamps to 0x7FFFFFFF.
  struct Case {
    const char* name;
    std::function<void(Images&)> change;
    int offset;
    Bytes expected;
  } cases[] = {
      {"UnnamedLogger",
       [](Images& m) { std::memset(m.s.data() + 105, 0xFF, 7); },
       38,
       {'_', '_', '_', '0', '0', '_', '0', 'F'}},
      {"NoStopTime", [](Images& m) { PutLe32(m.s, 12, 0); }, 2, {128, 0, 0, 0, 0}},
      {"WriteAddressPastTheEnd", [](Images& m) { PutLe32(m.t, 12, 65536); }, 144, Le(0, 4)},
      {"ClockAfterTheStart", [](Images& m) { PutLe32(m.t, 8, 1767225601); }, 270, {3}},
      {"ClockNotChecked", [](Images& m) { m.s[6] = 0; }, 270, {0}},
      {"BlockMemory", [](Images& m) { m.s[7] = 1; }, 28, {0}},
      {"NotWrapped", [](Images& m) { m.s[49] = 0; }, 202, Le(0, 2)},
      {"NoIntervalFlag", [](Images& m) { m.s[258] = 0; }, 72, Le(3723, 2)},
      {"FactorZeroCountsAsTen", [](Images& m) { bytes::PutF32(m.s.data() + 272, 0.0F); }, 104, Le(10, 2)},
      {"FactorNaNCountsAsTen", [](Images& m) { bytes::PutF32(m.s.data() + 272, std::nanf("")); }, 104,
       Le(10, 2)},
      {"FactorTooLargeIsKept16Bit", [](Images& m) { bytes::PutF32(m.s.data() + 272, 1e9F); }, 104,
       Le(65535, 2)},
      {"ReadingBeyond32BitIsKeptInRange",
       [](Images& m) {
         bytes::PutF32(m.s.data() + 272, 1e4F);
         PutLe32(m.t, 105, 0x7FFFFFFF);
       },
       394, Le(0x7FFFFFFF, 4)},
  };
  for (const Case& c : cases) {
    Images m = MakeImages();
    c.change(m);
    Dlg::FillRadioBlock(m.s.data(), m.t.data(), m.i.data(), m.p.data());
    EXPECT_EQ(Bytes(m.p.begin() + c.offset, m.p.begin() + c.offset + static_cast<long>(c.expected.size())),
              c.expected)
        << c.name;
  }
  SetSystemSettings(nullptr);
}

// --- data put in order, curves -----------------------------------------------------------------

TEST(UsbTranceiverData, PutInTimeOrder) {
  // firstFrom is w rounded up to the next 4096 boundary above it, capped at the size. For example,
  // 5000 gives 8192, 8192 gives 12288, 0 gives 4096, and 65000 or 65536 give 65536. Any w above
  // the size fails and leaves the data unchanged.
  struct Case {
    const char* name;
    std::size_t size;
    std::uint32_t w;
    bool ok;
    std::size_t firstFrom;  // the data: bytes firstFrom to the end, then 0 to w - 1
  } cases[] = {
      {"Wrapped65536At5000", 65536, 5000, true, 8192},
      {"AtAPageStart", 65536, 8192, true, 12288},
      {"AtZero", 65536, 0, true, 4096},
      {"InTheLastPage", 65536, 65000, true, 65536},
      {"AtTheEnd", 65536, 65536, true, 65536},
      {"SizeNotAPageMultiple", 10000, 9000, true, 10000},
      {"BeyondTheData", 65536, 65537, false, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> data(c.size);
    // The k ^ (k >> 8) pattern keeps runs that are shifted by whole pages from comparing equal.
    for (std::size_t k = 0; k < c.size; ++k) data[k] = static_cast<std::uint8_t>(k ^ (k >> 8));
    const auto original = data;
    EXPECT_EQ(Dlg::PutInTimeOrder(data, c.w), c.ok) << c.name;
    Bytes expected = original;
    if (c.ok) {
      expected.assign(original.begin() + static_cast<long>(c.firstFrom), original.end());
      expected.insert(expected.end(), original.begin(), original.begin() + c.w);
    }
    EXPECT_EQ(data, expected) << c.name;
  }
}

TEST(UsbTranceiverData, DataSizeToRead) {
  // Not wrapped: the size is the write address, but a write address past the memory size gives 0.
  // Wrapped: the size is the memory size, as long as it is nonzero and at most 0x1000000, the
  // largest that 24-bit offsets reach.
  struct Case {
    std::uint8_t wraps;
    std::uint32_t memorySize;
    std::uint32_t writeAddress;
    std::uint32_t size;
  } cases[] = {{0, 65536, 4096, 4096},       {1, 65536, 4096, 65536}, {0, 65536, 0, 0},
               {1, 0x1000000, 0, 0x1000000}, {1, 0x1000001, 0, 0},    {0, 0, 0xFFFFFFFF, 0}};
  for (const Case& c : cases) {
    Bytes s(512, 0);
    Bytes t(161, 0);
    s[49] = c.wraps;
    PutLe32(s, 32, c.memorySize);
    PutLe32(t, 12, c.writeAddress);
    EXPECT_EQ(Dlg::DataSizeToRead(s.data(), t.data()), c.size) << c.memorySize << " " << c.writeAddress;
  }
}

// A setup block whose channel k has the curve given: first x, then (y, x)
// points.
void PutCurve(Bytes& s, int k, std::uint16_t firstX, std::vector<std::pair<float, std::uint16_t>> points,
              int count = -1) {
  // Channel k's curve sits 128 bytes per channel: the count at 269, the first x at 270, then
  // 8-byte points with a float y at 272 and a 16-bit x at 276.
  const std::size_t c = 128 * static_cast<std::size_t>(k);
  // A nonnegative count overrides the number of points, to describe points that aren't written.
  s[269 + c] = static_cast<std::uint8_t>(count >= 0 ? count : static_cast<int>(points.size()));
  bytes::PutU16(s.data() + 270 + c, firstX);
  // Stops writing before any point would run past the buffer.
  for (std::size_t j = 0; j < points.size() && 272 + c + 8 * j + 6 <= s.size(); ++j) {
    bytes::PutF32(s.data() + 272 + c + 8 * j, points[j].first);
    bytes::PutU16(s.data() + 276 + c + 8 * j, points[j].second);
  }
}

Bytes Samples(std::vector<std::uint16_t> v) {
  Bytes b(2 * v.size());
  for (std::size_t k = 0; k < v.size(); ++k) bytes::PutU16(&b[2 * k], v[k]);
  return b;
}

TEST(UsbTranceiverData, BuildChannelCurve_PointsAndTheCountsThatGiveNone) {
  Bytes s(512, 0);
  PutCurve(s, 1, 10, {{1.5F, 20}, {-2.0F, 40}});
  // The first x becomes a point with y 0, followed by the given points in order.
  const auto curve = Dlg::BuildChannelCurve(s.data(), 1);
  ASSERT_EQ(curve.size(), 3u);
  EXPECT_EQ(curve[0].x, 10);
  EXPECT_EQ(curve[0].y, 0.0);
  EXPECT_EQ(curve[1].x, 20);
  EXPECT_EQ(curve[1].y, 1.5);
  EXPECT_EQ(curve[2].x, 40);
  EXPECT_EQ(curve[2].y, -2.0);
  // A count of 255 gives no curve.
  s[269 + 128] = 255;
  EXPECT_TRUE(Dlg::BuildChannelCurve(s.data(), 1).empty());
  s[269 + 128] = 15;  // the fifteenth point would lie past the block
  EXPECT_TRUE(Dlg::BuildChannelCurve(s.data(), 1).empty());
  // Fourteen points end at 400 + 104 + 6 = 510, inside the block, giving 15 points with the first
  // x.
  s[269 + 128] = 14;
  EXPECT_EQ(Dlg::BuildChannelCurve(s.data(), 1).size(), 15u);
  // Channel 2's count byte would sit at 525, past the 512-byte block, so there is no curve.
  EXPECT_TRUE(Dlg::BuildChannelCurve(s.data(), 2).empty());
}

TEST(UsbTranceiverData, ConvertCurveChannels) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> setup;
    Bytes data;
    Bytes expected;
  } cases[] = {
      // Channel 1 on the curve (100, 0), (200, 50), (300, 150), carried on
      // to 50 (a value below 0, kept at 0) and to 400.
      {"ExtrapolatedAtBothEnds",
       [](Bytes& s) {
         // The high nibble of byte 4 is channel 1's class; 6 marks a curve channel. With only
         // channel 1 enabled, each sample is a record: 50 gives -25, which is kept at 0, 250 gives
         // 100, and 400 gives 250.
         s[4] = 0x60;
         s[256] = 1;
         PutCurve(s, 0, 100, {{50.0F, 200}, {150.0F, 300}});
       },
       Samples({50, 100, 150, 250, 300, 400}), Samples({0, 0, 25, 100, 150, 250})},
      {"ChannelTwoOnlyInterleaved",
       [](Bytes& s) {
         // Both channels are enabled, so samples alternate; only channel 2 is on the curve (0, 0),
         // (10, 20), so 3 gives 6 and 20 gives 40.
         s[4] = 0x16;
         s[256] = 1;
         s[384] = 1;
         PutCurve(s, 1, 0, {{20.0F, 10}});
       },
       Samples({7, 3, 7, 5, 7, 20}), Samples({7, 6, 7, 10, 7, 40})},
      {"HalvesAwayFromZero",
       [](Bytes& s) {
         // Curve (0, 0), (2, 1), (4, 2): sample 3 gives 1.5, which rounds to 2; channel 1 stays 1.
         s[4] = 0x06;
         s[384] = 1;
         PutCurve(s, 1, 0, {{1.0F, 2}, {2.0F, 4}});
       },
       Samples({1, 3}), Samples({1, 2})},
      {"NoCurveChannel", [](Bytes& s) { s[4] = 0x11, s[256] = s[384] = 1; }, Samples({1, 2, 3}),
       Samples({1, 2, 3})},
      {"DisabledCurveChannel",
       [](Bytes& s) {
         // Channel 1 has the curve class but is disabled; the records hold only channel 2 samples,
         // whose class is 1.
         s[4] = 0x61;
         s[384] = 1;
         PutCurve(s, 0, 0, {{10.0F, 10}});
       },
       Samples({5, 6}), Samples({5, 6})},
      {"CountPastTheChannelLeavesTheSamples",
       [](Bytes& s) {
         s[4] = 0x60;
         s[256] = 1;
         // A count of 20 claims points past the channel's area, so no curve is used.
         PutCurve(s, 0, 0, {{10.0F, 10}}, 20);
       },
       Samples({5, 6}), Samples({5, 6})},
      {"EqualXValuesNeverDivide",
       [](Bytes& s) {
         s[4] = 0x60;
         s[256] = 1;
         // Three points share x 100; the results 0, 9 and 5 show the equal x values cause no
         // division.
         PutCurve(s, 0, 100, {{5.0F, 100}, {9.0F, 100}});
       },
       Samples({50, 100, 150}), Samples({0, 9, 5})},
      {"ValuesOutside16BitsAreClamped",
       [](Bytes& s) {
         s[4] = 0x60;
         s[256] = 1;
         // -500 clamps to 0, about 5e8 clamps to 65535, and the NaN segment gives 0.
         PutCurve(s, 0, 0, {{-1000.0F, 10}, {1e9F, 20}, {std::nanf(""), 30}});
       },
       Samples({5, 15, 25, 40}), Samples({0, 65535, 0, 0})},
      {"TrailingIncompleteRecordAndOddByte",
       [](Bytes& s) {
         // Both channels use curves that multiply by ten; the half record holding 3 and the odd
         // trailing byte 9 stay unchanged.
         s[4] = 0x66;
         s[256] = 1;
         s[384] = 1;
         PutCurve(s, 0, 0, {{100.0F, 10}});
         PutCurve(s, 1, 0, {{100.0F, 10}});
       },
       Samples({1, 2, 3}) + Bytes{9}, Samples({10, 20, 3}) + Bytes{9}},
  };
  for (const Case& c : cases) {
    Bytes s(512, 0);
    c.setup(s);
    Bytes data = c.data;
    // Converts the data in place, using the setup block's classes, enabled flags and curves.
    Dlg::ConvertCurveChannels(s.data(), data);
    EXPECT_EQ(data, c.expected) << c.name;
  }
}

}  // namespace
