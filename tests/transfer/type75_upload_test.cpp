// The upload of the 512-byte flow-control loggers (types 75, 77, 79, 83):
// the dialog's rows and choice, the session's steps and the records of each
// step from an image of distinct bytes, and whole sessions against the
// simulated logger on a fake port.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "common/stamp_conversions.h"
#include "loggersim/sim_logger_peer.h"
#include "params/model/logger_session.h"
#include "params/sheet_test_support.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "platform/ui/list_view.h"
#include "support/test_names.h"
#include "transfer/type75_upload_dlg.h"
#include "transfer/type75_upload_session_dlg.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using S = CType75UploadSessionDlg;
using commstest::CommsDialogFixture;
namespace clk = platform::clock;

// Byte i holds (i * 7 + 3) & 0xFF.
void FillDistinct(std::uint8_t* b, std::size_t n) {
  // 7 is odd, so any 256 consecutive bytes are all distinct. For example, byte 2 holds 17 and byte
  // 37 holds 4 after wrapping past 0xFF.
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
}

// One record: the code byte, then count image bytes from offset from. For example, Span(0x12,
// image, 2, 8) is 0x12 followed by bytes 2-9.
Bytes Span(std::uint8_t code, const std::uint8_t* b, int from, int count) {
  Bytes r{code};
  r.insert(r.end(), b + from, b + from + count);
  return r;
}

// Records joined in order, as they travel in one frame before its closing '_'.
Bytes Joined(const std::vector<command_records::Record>& records) {
  Bytes out;
  for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

std::vector<int> Codes(const std::vector<command_records::Record>& records) {
  std::vector<int> codes;
  for (const auto& r : records) codes.push_back(r[0]);
  return codes;
}

// Clock stamp bytes given to the steps; they appear unchanged after the leading 1 of a clock
// record.
const std::uint8_t kClock[6] = {20, 30, 22, 28, 2, 126};

// --- the dialog --------------------------------------------------------------------------------

constexpr std::pair<int, const char*> kWords[] = {
    {797, "Upload"},  {894, "Parameters"}, {1225, "Clock"},   {895, "Call-out"}, {1224, "SIM number"},
    {889, "Restart"}, {1096, "Choose something to upload."}, {490, "No offset"}, {491, "+%d hour"},
    {492, "-%d hour"}, {493, "+%d hours"}, {494, "-%d hours"}, {578, "Bad number %s"}, {1194, "SIM"},
};

struct RowCase {
  const char* name;
  int jobType;
  std::vector<std::string> rows;
  std::vector<std::intptr_t> data;
  // List position counted from 0, so 3 is the fourth row, "SIM number".
  int simRow;          // list position of the SIM row, -1 none
  std::string checks;  // steps of the script between showing and OK
  bool production;
  std::vector<int> choice;  // the choice's fields in order
  std::string sim;          // the SIM voice number after OK
};

// Each checked row's data sets one choice field: 1 parameters, 2 clock, 3 call-out, 4 SIM, 5
// restart to commandFlag. The number typed as "0777 123 456" comes back without spaces.
const RowCase kRowCases[] = {
    {"Type75ParametersAndClock", 75, {"Parameters", "Clock"}, {1, 2}, -1,
     "check list item 7014 by data 1\ncheck list item 7014 by data 2\n", false, {1, 1, 0, 0, 0, 0}, ""},
    {"Type77ClockOnly", 77, {"Parameters", "Clock"}, {1, 2}, -1, "check list item 7014 by data 2\n", true,
     {0, 1, 0, 0, 0, 1}, ""},
    {"Type79RestartRow", 79, {"Parameters", "Clock", "Restart"}, {1, 2, 5}, -1,
     "check list item 7014 by data 5\n", false, {0, 0, 1, 0, 0, 0}, ""},
    {"Type83EveryRow", 83, {"Parameters", "Clock", "Call-out", "SIM number", "Restart"}, {1, 2, 3, 4, 5}, 3,
     "check list item 7014 by data 1\ncheck list item 7014 by data 2\ncheck list item 7014 by data 3\n"
     "check list item 7014 by data 4\nset edit 7017 to \"0777 123 456\"\ncheck list item 7014 by data 5\n",
     false, {1, 1, 1, 1, 1, 0}, "0777123456"},
    {"Type83CallOutAlone", 83, {"Parameters", "Clock", "Call-out", "SIM number", "Restart"}, {1, 2, 3, 4, 5}, 3,
     "check list item 7014 by data 3\n", false, {0, 0, 0, 1, 0, 0}, ""},
};

template <class Base>
class Probed : public Base {
 public:
  using Base::Base;
  std::function<void(ui::Dialog&)> seen;
  // seen runs after the base has filled the list, so the test reads the rows before the script
  // presses OK and the dialog closes.
  bool OnInitDialog() override {
    const bool r = Base::OnInitDialog();
    if (seen) seen(*this);
    return r;
  }
};

class Type75Dialog : public sheet_test::SheetTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(Type75Dialog, ListsTheTypesRowsAndGivesItsChoice) {
  const RowCase& c = GetParam();
  for (const auto& [number, text] : kWords) words_.Set(number, text);
  ConnectionJob job{};
  // The whole job is zeroed first, so only the connection kind and type set here differ between
  // cases.
  std::memset(&job, 0, sizeof job);
  job.connectionKind = 1;
  job.loggerType = static_cast<std::uint8_t>(c.jobType);
  // With the host flag set the script also checks control 7104, which sets productionFlag.
  settings_.SetHostFlag(c.production ? 1 : 0);
  Play("when dialog 7037 is shown\n" + c.checks + (c.production ? "check 7104\n" : "") + "press 1\n");
  Probed<CType75UploadDlg> dlg(c.jobType, &job, "0001", "North", "002", "Inlet");
  std::vector<std::string> rows;
  std::vector<std::intptr_t> data;
  dlg.seen = [&](ui::Dialog& d) {
    auto* list = d.Item<ui::ListView>(7014);
    for (int i = 0; i < list->GetItemCount(); ++i) {
      rows.push_back(list->GetItemText(i, 0));
      data.push_back(list->GetItemData(i));
    }
  };
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  UploadChoice75 out{};
  dlg.GetChoice(out);
  EXPECT_EQ(rows, c.rows);
  EXPECT_EQ(data, c.data);
  // Every type shown puts the clock row at list position 1.
  EXPECT_EQ(dlg.GetTimeRow(), 1);
  EXPECT_EQ(dlg.GetSimRow(), c.simRow);
  EXPECT_EQ((std::vector<int>{out.parametersFlag, out.clockFlag, out.commandFlag, out.callOutFlag, out.simFlag,
                              out.productionFlag}),
            c.choice);
  EXPECT_EQ(dlg.GetSimVoiceNumber(), c.sim);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type75Dialog, ::testing::ValuesIn(kRowCases), test_names::ByName{});

// --- steps -------------------------------------------------------------------------------------

struct StepCase {
  const char* name;
  UploadChoice75 choice;
  bool optionBit;
  bool sim;
  std::vector<std::int32_t> steps;
};

// Step 36 carries the clock when parameters are chosen, so 38 runs only for the clock alone, and
// 37 follows 36 only with the option bit. Restart 39 comes first when chosen. The SIM step 42
// needs a number, and production alone adds no step.
const StepCase kStepCases[] = {
    {"ParametersAndClockWithOptionBit", {1, 1, 0, 0, 0, 0}, true, false, {36, 37}},
    {"ParametersWithoutOptionBit", {1, 1, 0, 0, 0, 0}, false, false, {36}},
    {"ClockAlone", {0, 1, 0, 0, 0, 0}, true, false, {38}},
    {"RestartAlone", {0, 0, 1, 0, 0, 0}, true, false, {39}},
    {"EveryRowOfType83", {1, 1, 1, 1, 1, 0}, true, true, {39, 36, 37, 42, 40, 41}},
    {"SimFlagWithoutANumber", {0, 0, 0, 0, 1, 0}, true, false, {}},
    {"CallOutAfterClockOnly", {0, 1, 0, 1, 0, 0}, false, false, {38, 40, 41}},
    {"Nothing", {0, 0, 0, 0, 0, 1}, true, true, {}},
};

class Type75Steps : public ::testing::TestWithParam<StepCase> {};

TEST_P(Type75Steps, FollowTheChoice) {
  const StepCase& c = GetParam();
  EXPECT_EQ(S::Steps(c.choice, c.optionBit, c.sim), c.steps);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type75Steps, ::testing::ValuesIn(kStepCases), test_names::ByName{});

TEST(Type75Channels, TwoOrOneAndTheSecondForLayout9) {
  EXPECT_EQ(S::ChannelCount(75), 2);
  EXPECT_EQ(S::ChannelCount(77), 2);
  EXPECT_EQ(S::ChannelCount(79), 1);
  EXPECT_EQ(S::ChannelCount(83), 1);
  // Layout 9 moves one-channel types to channel 1; two-channel types and other layouts start at 0.
  EXPECT_EQ(S::FirstChannel(83, 9), 1);
  EXPECT_EQ(S::FirstChannel(79, 9), 1);
  EXPECT_EQ(S::FirstChannel(83, 8), 0);
  EXPECT_EQ(S::FirstChannel(75, 9), 0);
  EXPECT_EQ(S::Selector(36), 2);
  EXPECT_EQ(S::Selector(39), 2);
  for (int code : {37, 38, 40, 41, 42}) EXPECT_EQ(S::Selector(code), 0) << code;
}

// --- records -----------------------------------------------------------------------------------

// The parameters step of two channels with the clock and production: every
// record from its bytes of the copy, the 'C' year in the form the logger
// takes, written into the copy only.
TEST(Type75Records, ParametersStepCarriesTheBlockBytes) {
  // 768 bytes cover both blocks; the 512-byte copy holds only the first, which is the one records
  // may change.
  std::uint8_t image[768];
  FillDistinct(image, sizeof image);
  // After the run the copy holds 26 + 100 = 126 here, while the image keeps 26.
  image[220] = 26;  // the production year
  std::uint8_t copy[512];
  std::memcpy(copy, image, sizeof copy);
  S::StepInput in;
  in.production = 1;
  in.clock = kClock;
  const UploadChoice75 choice{1, 1, 0, 0, 0, 1};
  const auto records = S::StepRecords(36, choice, in, copy, image);
  // The 0x51 record is 45 bytes with everything after the code zero.
  Bytes q(45, 0);
  q[0] = 0x51;
  Bytes c = Span(0x43, image, 204, 8);
  c.insert(c.end(), {image[216], image[217], image[218], image[219], 126});
  const std::vector<Bytes> want = {
      {1, 20, 30, 22, 28, 2, 126},
      Span(0x12, image, 2, 8),
      q,
      Span(0x09, image, 10, 16),
      Span(0x0D, image, 226, 128),
      {0x1F, image[26], image[27], 0},
      Span(0x47, image, 64, 6),
      Span(0x48, image, 76, 128),
      {0x49, 1, image[40], image[41], image[42], image[43]},
      {0x4A, 1, 0, image[28], image[29]},
      {0x49, 2, image[44], image[45], image[46], image[47]},
      {0x4A, 2, 0, image[30], image[31]},
      {0x4B, image[60], image[61], image[62], image[63], static_cast<std::uint8_t>(image[59] & 0x0F)},
      c,
      {0x0B},
  };
  EXPECT_EQ(records, want);
  // Only the copy takes the converted year; the image passed alongside must stay 26.
  EXPECT_EQ(copy[220], 126);
  EXPECT_EQ(image[220], 26);
}

TEST(Type75Records, OneChannelTypesSendTheSecondChannelForLayout9) {
  std::uint8_t image[768];
  FillDistinct(image, sizeof image);
  std::uint8_t copy[512];
  std::memcpy(copy, image, sizeof copy);
  S::StepInput in;
  in.firstChannel = 1;
  in.channels = 1;
  in.clock = kClock;
  const auto records = S::StepRecords(36, UploadChoice75{1, 0, 0, 0, 0, 0}, in, copy, image);
  // Without the clock flag no 0x01 record leads, and without production no 0x43 record is sent;
  // channel 1 sends its records under number 2.
  EXPECT_EQ(Codes(records), (std::vector<int>{0x12, 0x51, 0x09, 0x0D, 0x1F, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x0B}));
  EXPECT_EQ(records[7], (Bytes{0x49, 2, image[44], image[45], image[46], image[47]}));
  EXPECT_EQ(records[8], (Bytes{0x4A, 2, 0, image[30], image[31]}));
}

// The second block's records come from the image beyond the 512-byte copy:
// the interval at 544-546, the channel bytes 548+i with bit 5 set where bit
// 7 of 558+2i is set (the byte otherwise as stored).
TEST(Type75Records, SecondBlockStepReadsTheImage) {
  // With 548 = 0x41 and 558 = 0x80, bit 5 is added to give 0x61. With 560 = 0x00, byte 549 = 0x3F
  // goes as stored.
  std::uint8_t image[768];
  FillDistinct(image, sizeof image);
  image[548] = 0x41;
  image[549] = 0x3F;
  image[558] = 0x80;
  image[560] = 0x00;
  std::uint8_t copy[512] = {};
  S::StepInput in;
  in.clock = kClock;
  const auto records = S::StepRecords(37, UploadChoice75{1, 0, 0, 0, 0, 0}, in, copy, image);
  const std::vector<Bytes> want = {{0x1F, image[544], image[545], image[546]}, {0x40, 1, 0x61}, {0x40, 2, 0x3F},
                                   {0x0B}};
  EXPECT_EQ(records, want);
}

TEST(Type75Records, ClockSimAndClockTimeSteps) {
  std::uint8_t image[768] = {};
  std::uint8_t copy[512] = {};
  S::StepInput in;
  in.clock = kClock;
  in.simVoiceNumber = "0777123456";
  const UploadChoice75 choice{0, 1, 0, 1, 1, 0};
  EXPECT_EQ(S::StepRecords(38, choice, in, copy, image), (std::vector<Bytes>{{1, 20, 30, 22, 28, 2, 126}}));
  // The clock-time record is 0x64, five zeros, the clock's first three bytes and a zero.
  EXPECT_EQ(S::StepRecords(41, choice, in, copy, image), (std::vector<Bytes>{{0x64, 0, 0, 0, 0, 0, 20, 30, 22, 0}}));
  const auto sim = S::StepRecords(42, choice, in, copy, image);
  ASSERT_EQ(sim.size(), 1u);
  // The SIM record is 22 bytes: 0x6A, the number with a CR, zero padding, and 'P' at byte 21.
  Bytes j(22, 0);
  j[0] = 0x6A;
  std::memcpy(j.data() + 1, "0777123456\r", 11);
  j[21] = 'P';
  EXPECT_EQ(sim[0], j);
  // Twenty characters or more fill the record without a CR.
  in.simVoiceNumber = "012345678901234567890";
  const auto full = S::StepRecords(42, choice, in, copy, image);
  // A 21-character number keeps its first 20 characters and has no room for the CR.
  EXPECT_EQ(Bytes(full[0].begin() + 1, full[0].begin() + 21), Bytes(in.simVoiceNumber.begin(), in.simVoiceNumber.begin() + 20));
  EXPECT_EQ(full[0][21], 'P');
}

// --- whole sessions ----------------------------------------------------------------------------

class Type75Run : public CommsDialogFixture {
 protected:
  Type75Run() { settings.SetHostFlag(1); }

  // Tries every second between before and after, adding 100 to year bytes below 50, so a stamp
  // sent any time during the run matches.
  static bool ClockBetween(const std::uint8_t* stamp, std::int64_t before, std::int64_t after) {
    for (std::int64_t t = before; t <= after; ++t) {
      TimeStamp s;
      StampConversions::SecondsToStamp(t, s);
      std::uint8_t b[6];
      s.ToBytes(b);
      if (b[5] < 50) b[5] = static_cast<std::uint8_t>(b[5] + 100);
      if (std::equal(b, b + 6, stamp)) return true;
    }
    return false;
  }

  std::vector<char> Letters(const loggersim::SimLoggerPeer& logger) {
    std::vector<char> out;
    for (const auto& w : logger.writes()) out.push_back(w.command);
    return out;
  }

  CLoggerSession session_;
};

// Type 75 with the parameters, the clock and the production row and the
// option bit set: step 36 (selector 2) and step 37 (selector 0), frames
// without acknowledgement; the working image keeps its production year.
TEST_F(Type75Run, Type75ParametersClockAndSecondBlock) {
  // The logger answers as type 75 with default memory; only the frames it takes are checked.
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 75;
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  std::uint8_t* image = session_.GetWorkingImage().blockArea;
  FillDistinct(image, 764);
  // Byte 224 set to 1 makes step 37 follow step 36.
  image[224] = 0x01;
  image[220] = 26;
  const UploadChoice75 choice{1, 1, 0, 0, 0, 1};
  ConnectionJob job = Job(1, 0, 75);
  CType75UploadSessionDlg dlg(&choice, 0, nullptr, &job, nullptr, session_);
  // Taken on both sides of the run to bracket the clock stamp sent in the first record.
  const std::int64_t before = clk::NowUtc();
  ASSERT_EQ(Run(dlg), ui::IDOK) << logger.Problem();
  const std::int64_t after = clk::NowUtc();
  ASSERT_EQ(Letters(logger), (std::vector<char>{'W', 'W'}));
  EXPECT_EQ(logger.writes()[0].selector, 2);
  EXPECT_EQ(logger.writes()[1].selector, 0);
  for (const auto& f : logger.flaggedFrames()) EXPECT_FALSE(f.acknowledged);
  ASSERT_EQ(logger.flaggedFrames().size(), 2u);

  const Bytes& first = logger.writes()[0].bytes;
  ASSERT_GE(first.size(), 8u);
  EXPECT_TRUE(ClockBetween(first.data() + 1, before, after));
  std::uint8_t copy[512];
  // The expected frame is rebuilt from a fresh copy and the stamp actually sent, followed by the
  // '_' that closes each frame.
  std::memcpy(copy, image, sizeof copy);
  S::StepInput in;
  in.production = 1;
  in.clock = first.data() + 1;
  Bytes want = Joined(S::StepRecords(36, choice, in, copy, image));
  want.push_back('_');
  EXPECT_EQ(first, want);
  Bytes second = Joined(S::StepRecords(37, choice, in, copy, image));
  second.push_back('_');
  EXPECT_EQ(logger.writes()[1].bytes, second);
  EXPECT_EQ(image[220], 26) << "the working image keeps its year";
}

// Type 83 with every row: restart, parameters (no second block without the
// option bit), SIM, call-out and clock time, each frame acknowledged; one
// channel, the second one for layout 9.
TEST_F(Type75Run, Type83EveryRowOneChannelAcknowledged) {
  // The logger answers as type 83, and each frame is expected to be acknowledged.
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 83;
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  std::uint8_t* image = session_.GetWorkingImage().blockArea;
  FillDistinct(image, 764);
  image[224] = 0x00;
  // Bytes 2-9 feed the 0x12 record that opens the parameters frame.
  std::memcpy(image + 2, "B1234567", 8);
  // Layout 9 with one channel sends channel number 2 only, which the searches below confirm.
  session_.BlockArea()[0] = 9;
  const UploadChoice75 choice{1, 0, 1, 1, 1, 0};
  ConnectionJob job = Job(1, 0, 83);
  CType75UploadSessionDlg dlg(&choice, 0, "0777123456", &job, nullptr, session_);
  ASSERT_EQ(Run(dlg), ui::IDOK) << logger.Problem();
  ASSERT_EQ(Letters(logger), (std::vector<char>{'Q', 'W', 'W', 'W', 'W'}));
  const std::vector<std::uint8_t> selectors = {2, 2, 0, 0, 0};
  // -1 marks the 'Q' restart write, whose bytes are not checked; 0x12, 0x6A, 0x63 and 0x64 open
  // the parameters, SIM, call-out and clock-time frames.
  const std::vector<int> codes = {-1, 0x12, 0x6A, 0x63, 0x64};
  for (std::size_t i = 0; i < selectors.size(); ++i) {
    EXPECT_EQ(logger.writes()[i].selector, selectors[i]) << i;
    if (codes[i] >= 0) {
      EXPECT_EQ(logger.writes()[i].bytes.at(0), codes[i]) << i;
    }
  }
  ASSERT_EQ(logger.flaggedFrames().size(), 5u);
  for (const auto& f : logger.flaggedFrames()) EXPECT_TRUE(f.acknowledged);
  // One channel: the second.
  const Bytes& params = logger.writes()[1].bytes;
  const Bytes i2{0x49, 2, image[44], image[45], image[46], image[47]};
  EXPECT_NE(std::search(params.begin(), params.end(), i2.begin(), i2.end()), params.end());
  const Bytes i1{0x49, 1};
  EXPECT_EQ(std::search(params.begin(), params.end(), i1.begin(), i1.end()), params.end());
  // The narrow call-out record and the clock time with its ten '_'.
  EXPECT_EQ(logger.writes()[3].bytes.size(), 193u + 1u);
  EXPECT_EQ(logger.writes()[4].bytes.size(), 10u + 10u);
}

}  // namespace
