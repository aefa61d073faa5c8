// The upload session of the four-channel loggers: the steps a choice gives,
// the records each step sends from a distinct-byte image, and whole runs
// against the simulated logger, repeats of failed steps included.
#include "transfer/type12_upload_session_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "common/comms_settings_image.h"
#include "loggersim/sim_logger_peer.h"
#include "params/model/block426_ext_view.h"
#include "params/model/logger_session.h"
#include "support/test_names.h"
#include "transfer/record_test_support.h"

namespace {

using commstest::CommsDialogFixture;
using platform::serial::PeerOutput;
using Bytes = std::vector<std::uint8_t>;
using Group = CFramedBlockUploadSessionDlg::Group;
namespace cr = command_records;
using record_test::Codes;
using record_test::Join;
using record_test::Repeat;

// The choice with the named flags set (11: production).
UploadChoice12 Flags(std::initializer_list<int> set) {
  // Twelve int32 values copied over the choice; this assumes UploadChoice12 is laid out as twelve
  // int32 fields in the order of the flag indexes, 11 being production.
  std::int32_t f[12] = {};
  for (int i : set) f[i] = 1;
  UploadChoice12 c;
  std::memcpy(&c, f, sizeof c);
  return c;
}

// --- steps -----------------------------------------------------------------------------------

struct StepCase {
  const char* name;
  UploadChoice12 choice;
  int type;
  int capability;
  bool sim;
  std::vector<std::int32_t> steps;
};

// Examples: with capability 4, CallOutWithCapability puts step 44 between 40 and 41;
// SimFlagWithoutNumber gives no step at all; ClockWithCallOutNoSecondCallTimes keeps one 41 and
// adds the clock's 36 after it; Flags5And3 gives only 36, the channel mode going into that step as
// a 0x0B record.
const StepCase kSteps[] = {
    // The text-message rows all ticked, sent over a line instead.
    {"Flags5To10Type12", Flags({5, 7, 8, 9, 10}), 12, 0, true, {36, 40, 41, 43}},
    {"Flags5And3SendOneStep", Flags({5, 3}), 12, 0, false, {36}},
    {"SecondRecordingAndIdentityAlone", Flags({6, 0, 10}), 12, 0, false, {37}},
    {"CallOutWithoutCapability", Flags({8}), 12, 0, false, {40, 41}},
    {"CallOutWithCapability", Flags({8}), 65, 4, false, {40, 44, 41}},
    {"SimFlagWithoutNumber", Flags({9}), 12, 0, false, {}},
    {"SimFlagWithNumber", Flags({9}), 12, 0, true, {43}},
    {"ClockType12AddsCallTimes", Flags({7}), 12, 0, false, {36, 41}},
    {"ClockType56NoCallTimes", Flags({7}), 56, 0, false, {36}},
    {"ClockWithCallOutNoSecondCallTimes", Flags({7, 8}), 60, 0, false, {40, 41, 36}},
    {"ChannelModeAlone", Flags({3}), 12, 0, false, {45}},
    {"ChannelsAlone", Flags({4}), 13, 0, false, {36}},
    {"BothRestarts", Flags({1, 2}), 12, 0, false, {38, 39}},
    {"EveryRowType12", Flags({0, 1, 2, 4, 5, 6, 7, 8, 9, 10}), 12, 2, true, {38, 39, 36, 37, 40, 44, 41, 43}},
    {"NothingChosen", Flags({}), 12, 0, true, {}},
};

class Type12Steps : public ::testing::TestWithParam<StepCase> {};

TEST_P(Type12Steps, FollowTheChoice) {
  const StepCase& c = GetParam();
  // Steps is static, so no dialog or session is needed.
  EXPECT_EQ(CType12UploadSessionDlg::Steps(c.choice, c.type, c.capability, c.sim), c.steps);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type12Steps, ::testing::ValuesIn(kSteps), test_names::ByName{});

// --- records of each step ------------------------------------------------------------------------

// A block of distinct bytes: byte i holds (i * 7 + 3) & 0xFF.
void FillDistinct(std::uint8_t* block, std::size_t n) {
  // The product is truncated to a byte: byte 0 holds 3, byte 1 holds 10, byte 37 holds 262 & 0xFF
  // = 6; since 7 is odd, any 256 consecutive bytes all differ.
  for (std::size_t i = 0; i < n; ++i) block[i] = static_cast<std::uint8_t>(i * 7 + 3);
}

// Six clock bytes passed to every StepGroups call; the 0x01 clock record is expected to carry them
// verbatim.
const std::uint8_t kClock[6] = {20, 30, 22, 28, 2, 126};
constexpr std::int64_t kNow = 1'780'000'000;
// Passed as the dialog's zone, it comes back as the last byte of the 0x83 record.
constexpr std::uint8_t kZone = 116;

class Type12StepRecords : public CommsDialogFixture {
 protected:
  Type12StepRecords() {
    // Host flag 1 lets production records through; ProductionNeedsTheHostFlag clears it.
    settings.SetHostFlag(1);
    // Fills 536 bytes, then zeroes the comms bits so the dialog sees no comms capability.
    FillDistinct(Block(), 426 + 110);
    Block()[block426ext::kCommsBits] = 0;  // no comms capability
    job_ = Job(1, 0, 12);
  }
  std::uint8_t* Block() { return session_.GetWorkingImage().blockArea; }
  std::vector<Group> Groups(const UploadChoice12& choice, std::int32_t code, std::int32_t previous = 0,
                            const char* sim = nullptr) {
    // A fresh dialog is built over the shared session each call, so changes a step makes to the
    // working image, such as the converted year, carry into later calls.
    CType12UploadSessionDlg dlg(&choice, 0, kZone, sim, &job_, nullptr, session_);
    return dlg.StepGroups(code, previous, kClock, kNow);
  }

  CLoggerSession session_;
  ConnectionJob job_;
};

TEST_F(Type12StepRecords, ChannelModeWithTheFirstRecordingSends0x0BAndNo0x1C) {
  std::vector<int> texts;
  const auto codes = Codes(Groups(Flags({5, 3}), 36), &texts);
  // With the channel mode chosen the record after '#' is 0x0B, where the next test without it has
  // 0x1C.
  EXPECT_EQ(codes, Join({Repeat('@', 4), {0x10, 0x11, 0x1F, '#', 0x0B}, Repeat('D', 4)}));
  EXPECT_EQ(texts, std::vector<int>{1263});
}

TEST_F(Type12StepRecords, FirstRecordingWithoutChannelModeClosesWith0x1C) {
  const auto groups = Groups(Flags({5}), 36);
  EXPECT_EQ(Codes(groups), Join({Repeat('@', 4), {0x10, 0x11, 0x1F, '#', 0x1C}, Repeat('D', 4)}));
  // The clearing form of '@': bit 5 from bit 7 of the channel byte.
  const std::uint8_t* b = Block();
  for (int ch = 0; ch < 4; ++ch) {
    // Worked example for channel 0: b[30] is 213 (0xD5), bit 5 already clear; b[56] is 395 & 0xFF
    // = 0x8B with bit 7 set, so the expected byte is 0xF5.
    const std::uint8_t want = static_cast<std::uint8_t>((b[30 + ch] & 0xDF) | ((b[56 + 2 * ch] & 0x80) ? 0x20 : 0));
    EXPECT_EQ(groups.back().records[static_cast<std::size_t>(ch)], (Bytes{'@', static_cast<std::uint8_t>(ch + 1), want}));
  }
  // The seventh record of the step is 0x1F followed by image bytes 20-22.
  EXPECT_EQ(groups.back().records[6], (Bytes{0x1F, b[20], b[21], b[22]}));
}

TEST_F(Type12StepRecords, IdentityProductionAndTheClockWithItsTimeZone) {
  // Read before the step runs: the step rewrites the year in the image, a value below 50 gaining
  // 100; here byte 294 holds 2061 & 0xFF = 13, which becomes 113.
  const std::uint8_t year = Block()[294];
  std::vector<int> texts;
  const auto groups = Groups(Flags({0, 7, 11}), 36);
  // Identity with production gives 0x09, 0x0D, 0x12, 'B', 'B', 'C' in the first group; the clock
  // group holds 0x01 and 0x83.
  EXPECT_EQ(Codes(groups, &texts), (std::vector<int>{0x09, 0x0D, 0x12, 'B', 'B', 'C', 0x01, 0x83}));
  EXPECT_EQ(texts, (std::vector<int>{1269, 1268}));
  const auto& clock = groups[1].records;
  EXPECT_EQ(clock[0], (Bytes{0x01, 20, 30, 22, 28, 2, 126}));
  // The 0x83 record ends with the zone passed to the dialog.
  EXPECT_EQ(clock[1], (Bytes{0x83, 'E', 125, 0, 0, kZone}));
  EXPECT_EQ(groups[0].records[3], (Bytes{'B', 0, 0, Block()[52]}));
  EXPECT_EQ(Block()[294], year < 50 ? year + 100 : year) << "the converted year stays in the image";
}

TEST_F(Type12StepRecords, ProductionNeedsTheHostFlag) {
  settings.SetHostFlag(0);
  // Without the host flag only the three identity records remain.
  EXPECT_EQ(Codes(Groups(Flags({0, 11}), 36)), (std::vector<int>{0x09, 0x0D, 0x12}));
}

TEST_F(Type12StepRecords, ChannelRecordsAndMeterReadingsGoInTheFirstStep) {
  std::vector<int> texts;
  const auto groups = Groups(Flags({4, 10}), 36);
  const CBlock426ExtView view(Block());
  std::vector<int> meters;
  // The expected meter codes come from the same encoder over the same image, with totalisers taken
  // from the block view.
  for (const auto& r : cr::MeterReadingSet(Block(), view.HasTotalisers() != 0, kNow)) meters.push_back(r[0]);
  EXPECT_EQ(Codes(groups, &texts), Join({Repeat('A', 4), meters}));
  EXPECT_EQ(texts, std::vector<int>{1270});
}

TEST_F(Type12StepRecords, SecondRecordingCarriesIdentityUnlessTheFirstStepWentBefore) {
  const UploadChoice12 choice = Flags({6, 0, 10});
  // The second step carries 0x10 but no 0x11, unlike the first.
  const auto second = Join({Repeat('@', 4), {0x10, 0x1F, '#', 0x1C}});
  std::vector<int> texts;
  // With previous step 0 the identity records open the second step; after step 36 they do not
  // repeat.
  EXPECT_EQ(Codes(Groups(choice, 37, 0), &texts), Join({{0x09, 0x0D, 0x12}, second}))
      << "no meter readings in the second step";
  EXPECT_EQ(texts, (std::vector<int>{1264, 1269}));
  EXPECT_EQ(Codes(Groups(choice, 37, 36)), second);
  // The second recording's bytes and the clearing form from bit 6.
  const auto groups = Groups(choice, 37, 36);
  const std::uint8_t* b = Block();
  // Worked example: b[34] is 241 (0xF1), which becomes 0xD1 with bit 5 cleared; b[56] is 0x8B with
  // bit 6 clear, so the expected byte is 0xD1.
  const std::uint8_t want = static_cast<std::uint8_t>((b[34] & 0xDF) | ((b[56] & 0x40) ? 0x20 : 0));
  EXPECT_EQ(groups.back().records[0], (Bytes{'@', 1, want}));
  // The second recording's 0x1F record takes image bytes 24-26 instead of 20-22.
  EXPECT_EQ(groups.back().records[5], (Bytes{0x1F, b[24], b[25], b[26]}));
}

TEST_F(Type12StepRecords, ChannelModeStep) {
  // Step 45 alone is 0x0B followed by four 'A' records.
  EXPECT_EQ(Codes(Groups(Flags({3}), 45)), Join({{0x0B}, Repeat('A', 4)}));
}

TEST_F(Type12StepRecords, SimClockTimeAndCallOutSteps) {
  // The SIM, clock-time and call-out steps each hold exactly the one record of their
  // command_records encoder.
  const auto sim = Groups(Flags({9}), 43, 0, "0555123456");
  ASSERT_EQ(sim.size(), 1u);
  EXPECT_EQ(sim[0].records, std::vector<Bytes>{cr::SimVoiceNumber("0555123456")});
  const auto d = Groups(Flags({8}), 41);
  EXPECT_EQ(d[0].records, std::vector<Bytes>{cr::ClockTime(kClock)});
  const auto c = Groups(Flags({8}), 40);
  EXPECT_EQ(c[0].records, std::vector<Bytes>{cr::CallOut(session_.GetCommsSettings(), 12, true)});
}

struct GprsCase {
  const char* name;
  // capability is also what Capability() must report for the block the test writes.
  int capability;  // 1, 2 (bits only) or 3-5 (firmware)
  std::uint8_t dataDestination;
  std::vector<int> codes;
};

const GprsCase kGprs[] = {
    {"Capability1Short", 1, 2, {'s', 's', 't', 'u', 0x83}},
    {"Capability2Long", 2, 2, {'s', 's', 't', 'v', 0x83}},
    {"Capability3FtpWithDestination", 3, 2, {'s', 's', 't', 'c', 't', 0x80, 0x80, 0x81, 'v', 0x83}},
    {"Capability4NoDestinationNoV", 4, 0, {'s', 's', 't', 'c', 't', 0x80, 0x80, 0x81, 0x83}},
    {"Capability5WithDestination", 5, 3, {'s', 's', 't', 'c', 't', 0x80, 0x80, 0x81, 'v', 0x83}},
};

class Type12GprsStep : public Type12StepRecords, public ::testing::WithParamInterface<GprsCase> {};

TEST_P(Type12GprsStep, SendsTheSetOfItsCapability) {
  const GprsCase& c = GetParam();
  std::uint8_t* b = Block();
  // Bit 1 or 2 gives capability 1 or 2; with bit 4 the firmware tells 3-5.
  if (c.capability <= 2) {
    // Bit 1 (0x02) gives capability 1 and bit 2 (0x04) gives 2.
    b[block426ext::kCommsBits] = c.capability == 1 ? 0x02 : 0x04;
  } else {
    // 0x12 sets bits 1 and 4; the four firmware digits then decide 3, 4 or 5, one table row each.
    b[block426ext::kCommsBits] = 0x12;
    const std::uint8_t firmware[3][4] = {{0, 2, 3, 0}, {0, 2, 3, 4}, {0, 2, 4, 0}};
    std::memcpy(b + block426::kFirmwareDigits, firmware[c.capability - 3], 4);
  }
  // Destination 0 in the capability-4 case drops the 'v' record, while destinations 2 and 3 keep
  // it.
  session_.GetCommsSettings().bytes[CommsSettingsImage::kDataDestination] = c.dataDestination;
  // A null choice is enough here, since only Capability is queried.
  CType12UploadSessionDlg dlg(nullptr, 0, kZone, nullptr, &job_, nullptr, session_);
  ASSERT_EQ(dlg.Capability(), c.capability);
  std::vector<int> texts;
  EXPECT_EQ(Codes(Groups(Flags({8}), 44), &texts), c.codes);
  EXPECT_EQ(texts, std::vector<int>{1303});
}

INSTANTIATE_TEST_SUITE_P(Cases, Type12GprsStep, ::testing::ValuesIn(kGprs), test_names::ByName{});

// --- whole sessions on the fake line ---------------------------------------------------------

Bytes Framed(const std::vector<Group>& groups, int fill) {
  Bytes out;
  for (const auto& g : groups)
    for (const auto& r : g.records) out.insert(out.end(), r.begin(), r.end());
  // Each write the logger receives is its step's records back to back plus fill '_' bytes; the
  // runs below expect one.
  out.insert(out.end(), static_cast<std::size_t>(fill), '_');
  return out;
}

class Type12Run : public Type12StepRecords {
 protected:
  loggersim::SimLoggerPeer::Options Logger() {
    loggersim::SimLoggerPeer::Options o;
    o.typeCode = 12;
    return o;
  }
};

TEST_F(Type12Run, EachStepReachesTheLoggerWithItsSelector) {
  loggersim::SimLoggerPeer logger(Logger());
  fake.SetPeer(&logger);
  // Restarts, both recordings, channels and SIM give five writes: Q with selectors 0 and 1 for the
  // restarts, then W 0, W 1 and W 0 for steps 36, 37 and 43.
  const UploadChoice12 choice = Flags({1, 2, 5, 6, 4, 9});
  // Snapshot of the 536 filled bytes, since the run changes the image.
  std::vector<std::uint8_t> image(Block(), Block() + 536);
  CType12UploadSessionDlg dlg(&choice, 0, kZone, "0555123456", &job_, nullptr, session_);
  ASSERT_EQ(Run(dlg), ui::IDOK) << logger.Problem();
  const auto& w = logger.writes();
  ASSERT_EQ(w.size(), 5u);
  std::vector<std::pair<char, int>> heads;
  for (const auto& one : w) heads.emplace_back(one.command, one.selector);
  EXPECT_EQ(heads, (std::vector<std::pair<char, int>>{{'Q', 0}, {'Q', 1}, {'W', 0}, {'W', 1}, {'W', 0}}));
  // The same session's groups over the image as it was give the bytes sent.
  std::memcpy(Block(), image.data(), image.size());
  CType12UploadSessionDlg again(&choice, 0, kZone, "0555123456", &job_, nullptr, session_);
  // Each step is rebuilt with the step that ran before it in the session, 39, 36 and 37, so
  // identity placement matches what was sent.
  EXPECT_EQ(w[2].bytes, Framed(again.StepGroups(36, 39, kClock, kNow), 1));
  EXPECT_EQ(w[3].bytes, Framed(again.StepGroups(37, 36, kClock, kNow), 1));
  EXPECT_EQ(w[4].bytes, Framed(again.StepGroups(43, 37, kClock, kNow), 1));
  EXPECT_EQ(dlg.retryCount(), 0);
}

// The logger on the line, with some of its block acknowledgements (counted
// from 1 over the run) turned into refusals: each is a failed step.
class RefusingLine : public platform::serial::FakePeer {
 public:
  RefusingLine(platform::serial::FakePeer& logger, std::vector<int> refused)
      : logger_(logger), refused_(std::move(refused)) {}
  void OnConnect(PeerOutput& out) override {
    Filter f(*this, out);
    logger_.OnConnect(f);
  }
  void OnBytes(std::span<const std::uint8_t> written, PeerOutput& out) override {
    Filter f(*this, out);
    logger_.OnBytes(written, f);
  }
  void OnLine(const platform::serial::LineSettings& line, PeerOutput& out) override {
    Filter f(*this, out);
    logger_.OnLine(line, f);
  }
  void OnPoll(PeerOutput& out) override {
    Filter f(*this, out);
    logger_.OnPoll(f);
  }

 private:
  class Filter : public PeerOutput {
   public:
    Filter(RefusingLine& line, PeerOutput& out) : line_(line), out_(out) {}
    void Send(std::span<const std::uint8_t> bytes, std::int64_t delayMs) override {
      // Only a one-byte ACK counts; acks_ lives on the line, so the count runs over the whole
      // session, and a listed count sends NAK in its place.
      if (bytes.size() == 1 && bytes[0] == kAck) {
        const int n = ++line_.acks_;
        if (std::find(line_.refused_.begin(), line_.refused_.end(), n) != line_.refused_.end()) {
          const std::uint8_t nak = kNak;
          out_.Send(std::span<const std::uint8_t>(&nak, 1), delayMs);
          return;
        }
      }
      // All other bytes pass through unchanged with their delay.
      out_.Send(bytes, delayMs);
    }

   private:
    RefusingLine& line_;
    PeerOutput& out_;
  };
  static constexpr std::uint8_t kAck = 0x06;
  static constexpr std::uint8_t kNak = 0x15;

  platform::serial::FakePeer& logger_;
  std::vector<int> refused_;
  int acks_ = 0;
};

struct RetryCase {
  const char* name;
  std::vector<int> refused;  // acknowledgements turned into refusals
  int code;                  // the dialog's end
  std::size_t blocks;        // blocks the logger received
  int retries;
};

// Example: in TheCountSpansTheSteps, ack 1 is refused (retry 1), ack 2 completes step 36, ack 3 is
// refused (retry 2), and ack 4's refusal has no repeat left, so the session cancels after 4
// blocks.
const RetryCase kRetries[] = {
    {"EveryBlockTaken", {}, ui::IDOK, 2, 0},
    {"OneRefusalRepeatsTheStep", {1}, ui::IDOK, 3, 1},
    {"TwoRefusalsOfOneStep", {1, 2}, ui::IDOK, 4, 2},
    {"OneRefusalInEachStep", {1, 3}, ui::IDOK, 4, 2},
    {"AThirdRefusalEndsTheSession", {1, 2, 3}, ui::IDCANCEL, 3, 2},
    // The count is never cleared: a later step has no repeats left.
    {"TheCountSpansTheSteps", {1, 3, 4}, ui::IDCANCEL, 4, 2},
};

class Type12Retry : public Type12Run, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(Type12Retry, RepeatsFailedStepsTwiceInOneSession) {
  const RetryCase& c = GetParam();
  loggersim::SimLoggerPeer logger(Logger());
  RefusingLine line(logger, c.refused);
  fake.SetPeer(&line);
  const UploadChoice12 choice = Flags({5, 6});
  CType12UploadSessionDlg dlg(&choice, 0, kZone, nullptr, &job_, nullptr, session_);
  // When cancel is expected, the script also answers the message box that ends the session with
  // OK.
  const int code = Run(dlg, c.code == ui::IDOK ? "when dialog 7038 is shown\n"
                                               : "when dialog 7038 is shown\nanswer message box with ok\n");
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(logger.writes().size(), c.blocks);
  EXPECT_EQ(dlg.retryCount(), c.retries);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type12Retry, ::testing::ValuesIn(kRetries), test_names::ByName{});

}  // namespace
