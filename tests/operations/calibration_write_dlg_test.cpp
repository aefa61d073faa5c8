/*
 * Tests the calibration write dialogs that send a list of memory byte writes to a logger: the
 * block form packs all writes into one 'W' block, and the text form sends one CR-terminated text
 * command per byte. Probe wraps either dialog, records at each step the code, status line, caption
 * and icons, and can replace the write step's transaction results in turn to drive the retry rule.
 * Peers either simulate a logger, answer each text command with "OK", drop bytes for a while, or
 * are absent. CalibrationWriteRetry is also checked on its own: only result 3 repeats a step, at
 * most twice per dialog.
 */
#include "operations/calibration_write_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms_dialogs/calibration_write_retry.h"
#include "comms_dialogs/comms_dialog_test_support.h"
#include "loggersim/sim_logger_peer.h"
#include "platform/clock.h"
#include "platform/ui/controls.h"

namespace {

using commstest::CommsDialogFixture;
using commstest::FnPeer;
using platform::serial::PeerOutput;
namespace clk = platform::clock;
using Bytes = std::vector<std::uint8_t>;

// A write dialog as a user meets it, with what it showed at every code;
// forced results stand in for the engine's result of the own steps in turn.
template <typename Dlg>
class Probe : public Dlg {
 public:
  // An empty list is passed as a null pointer with count 0.
  Probe(const ConnectionJob& job, const std::vector<MemoryByteWrite>& list, const std::string& status)
      : Dlg(&job, static_cast<std::int32_t>(list.size()), list.empty() ? nullptr : list.data(), status, nullptr) {}

  int BeforeStep() override {
    // The base runs first and its return value is passed on unchanged, so recording never alters
    // the run.
    const int r = Dlg::BeforeStep();
    codes.push_back(this->CurrentCode());
    statuses.push_back(this->GetDlgItemText(CCommsProgressDlg::kStatusLine));
    caption = this->GetWindowText();
    const auto* left = this->template Item<ui::Static>(CCommsProgressDlg::kLeftIcon);
    const auto* right = this->template Item<ui::Static>(CCommsProgressDlg::kRightIcon);
    // -1 stands for a missing icon control.
    icons = {left ? left->GetIcon() : -1, right ? right->GetIcon() : -1};
    return r;
  }
  int OnTransactionResult() override {
    // Only the write step is touched: the engine's result is saved, then replaced by the next
    // forced value before the base sees it, so the retry rule acts on the forced value; once
    // forced is used up, results pass through.
    if (this->CurrentCode() == CCalibrationWriteBase::kWriteStep) {
      seenResults.push_back(this->result_);
      if (forcedDone_ < forced.size()) this->result_ = forced[forcedDone_++];
    }
    return Dlg::OnTransactionResult();
  }

  std::vector<std::int32_t> codes;
  std::vector<std::string> statuses;
  std::vector<std::int32_t> seenResults;
  std::vector<std::int32_t> forced;
  std::string caption;
  std::pair<int, int> icons;

 private:
  // Index of the next forced result, shared by every write step.
  std::size_t forcedDone_ = 0;
};

// The example list of four bytes at 32-35; the values are ones the frame
// must stuff (DLE, CR, SYN) and one it need not.
const std::vector<MemoryByteWrite> kFour = {{32, 0x10}, {33, 0x0D}, {34, 0x16}, {35, 0xA5}};

// The text lines a logger on the line heard, each up to its CR.
std::vector<std::string> Lines(const Bytes& heard) {
  // Bytes after the last CR are dropped, and any '\n' would start the next line.
  std::vector<std::string> out;
  std::string line;
  for (const std::uint8_t b : heard) {
    if (b == '\r') {
      out.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(b);
    }
  }
  return out;
}

class CalibrationWrite : public CommsDialogFixture {
 protected:
  static loggersim::SimLoggerPeer::Options Logger(int type) {
    loggersim::SimLoggerPeer::Options o;
    o.typeCode = type;
    return o;
  }
  // Heard text commands are answered with a line, except the ones named
  // (counted from 1), which get nothing.
  void AnswerTextWrites(std::vector<int> silentOnes = {}) {
    // The counter is never reset, so silentOnes numbers count from the first command this fixture
    // heard.
    text_.onBytes = [this, silentOnes](const Bytes& written, PeerOutput& out) {
      for (const std::uint8_t b : written) {
        if (b != '\r') continue;
        ++textCommands_;
        if (std::find(silentOnes.begin(), silentOnes.end(), textCommands_) == silentOnes.end())
          out.SendText("OK\r\n", 50);
      }
    };
    fake.SetPeer(&text_);
  }
  // The text peer whose heard bytes the text tests read back.
  FnPeer text_;
  int textCommands_ = 0;
};

TEST_F(CalibrationWrite, Block_GoldenPayload_OfTheFourByteExample) {
  // Each write becomes six bytes: 0x83 0x45, the address low then high, 0x00, and the value; for
  // example {33, 0x0D} gives 83 45 21 00 00 0D, and the values are not stuffed here.
  EXPECT_EQ(CCalibrationWriteDlg::BlockPayload(kFour),
            (Bytes{0x83, 0x45, 0x20, 0x00, 0x00, 0x10, 0x83, 0x45, 0x21, 0x00, 0x00, 0x0D,
                   0x83, 0x45, 0x22, 0x00, 0x00, 0x16, 0x83, 0x45, 0x23, 0x00, 0x00, 0xA5}));
  // The address goes low byte first: 0x43FC gives FC 43.
  EXPECT_EQ(CCalibrationWriteDlg::BlockPayload({{0x43FC & 0xFFFF, 7}}), (Bytes{0x83, 0x45, 0xFC, 0x43, 0x00, 7}));
}

TEST_F(CalibrationWrite, Block_OneWBlockReachesTheLogger_WithTheStatusCaptionAndIcons) {
  loggersim::SimLoggerPeer logger(Logger(56));
  fake.SetPeer(&logger);
  const ConnectionJob job = Job(1);
  Probe<CCalibrationWriteDlg> dlg(job, kFour, "t1372");
  EXPECT_EQ(Run(dlg), ui::IDOK);
  EXPECT_EQ(logger.Problem(), "");
  ASSERT_EQ(logger.writes().size(), 1u);
  EXPECT_EQ(logger.writes()[0].command, 'W');
  Bytes expected = CCalibrationWriteDlg::BlockPayload(kFour);
  expected.push_back('_');  // the frame's one byte of padding
  EXPECT_EQ(logger.writes()[0].bytes, expected);
  // One write step (36), then 3.
  EXPECT_EQ(dlg.codes, (std::vector<std::int32_t>{36, 3}));
  // The given status text is appended to "t830" while writing, and the final step shows "t830"
  // alone.
  EXPECT_EQ(dlg.statuses, (std::vector<std::string>{"t830 t1372", "t830"}));
  EXPECT_EQ(dlg.caption, "t829");
  EXPECT_EQ(dlg.icons, (std::pair<int, int>{153, 149}));
}

TEST_F(CalibrationWrite, Block_EmptyList_StillSendsOneBlockWithoutItems) {
  loggersim::SimLoggerPeer logger(Logger(56));
  fake.SetPeer(&logger);
  const ConnectionJob job = Job(1);
  Probe<CCalibrationWriteDlg> dlg(job, {}, "t1372");
  EXPECT_EQ(Run(dlg), ui::IDOK);
  ASSERT_EQ(logger.writes().size(), 1u);
  // Only the padding byte arrives.
  EXPECT_EQ(logger.writes()[0].bytes, (Bytes{'_'}));
}

TEST_F(CalibrationWrite, Text_OneCommandPerByte_InListOrder) {
  AnswerTextWrites();
  const ConnectionJob job = Job(1);
  Probe<CCalibrationTextWriteDlg> dlg(job, kFour, "t1372");
  EXPECT_EQ(Run(dlg), ui::IDOK);
  // Each line is "..." plus four hex digits of address, two of value, then PDAEW; for example {34,
  // 0x16} gives "...002216PDAEW".
  EXPECT_EQ(Lines(text_.heard), (std::vector<std::string>{"...002010PDAEW", "...00210DPDAEW", "...002216PDAEW",
                                                          "...0023A5PDAEW"}));
  EXPECT_EQ(dlg.codes, (std::vector<std::int32_t>{36, 36, 36, 36, 3}));
  EXPECT_EQ(dlg.statuses[0], "t830 t1372");
}

TEST_F(CalibrationWrite, Text_EmptyList_AddsNoStepAndEndsOk) {
  AnswerTextWrites();
  const ConnectionJob job = Job(2);
  Probe<CCalibrationTextWriteDlg> dlg(job, {}, "t1372");
  EXPECT_EQ(Run(dlg), ui::IDOK);
  // Job(2) runs its own steps but adds no 36, and no line carries a write command.
  EXPECT_EQ(dlg.codes, (std::vector<std::int32_t>{20, 21, 22, 20, 23, 24, 22, 3}));
  for (const std::string& line : Lines(text_.heard)) EXPECT_EQ(line.find("PDAEW"), std::string::npos) << line;
}

TEST_F(CalibrationWrite, Text_AListLongerThanTheScriptHolds_WritesNothingAndFails) {
  AnswerTextWrites();
  const ConnectionJob job = Job(1);
  // kScriptLength writes cannot fit in a script that also needs its other steps.
  const std::vector<MemoryByteWrite> many(CommsSessionCore::kScriptLength, MemoryByteWrite{40, 1});
  Probe<CCalibrationTextWriteDlg> dlg(job, many, "t1372");
  // Nothing to send: the run ends before the dialog is shown.
  EXPECT_EQ(Run(dlg, ""), ui::IDCANCEL);
  EXPECT_FALSE(dlg.fits());
  EXPECT_TRUE(text_.heard.empty());
}

TEST_F(CalibrationWrite, KeepsPrivateCopiesOfJobListAndText) {
  ConnectionJob job = Job(1, 0, 63);
  std::vector<MemoryByteWrite> list = kFour;
  std::string status = "t1372";
  CCalibrationWriteDlg dlg(&job, static_cast<std::int32_t>(list.size()), list.data(), status, nullptr);
  // Changing the caller's job, list and text after construction must not reach the dialog.
  job.loggerType = 12;
  list[0].value = 0;
  status = "changed";
  EXPECT_EQ(dlg.job().loggerType, 63);
  EXPECT_EQ(dlg.writes()[0].value, 0x10);
  EXPECT_EQ(dlg.statusText(), "t1372");
  // A new dialog starts with no retries.
  EXPECT_EQ(dlg.retryCount(), 0);
}

TEST(CalibrationWriteRetryRule, OnlyATimeOutRepeats_AtMostTwice) {
  struct Case {
    const char* name;
    std::int32_t result;
    std::uint8_t retries;
    std::int32_t resultAfter;
    std::int32_t positionAfter;
    std::uint8_t retriesAfter;
  } cases[] = {
      {"first time-out", 3, 0, 0, 9, 1},
      {"second time-out", 3, 1, 0, 9, 2},
      {"third time-out stands", 3, 2, 3, 10, 2},
      {"success", 0, 0, 0, 10, 0},
      {"success keeps the counter", 0, 1, 0, 10, 1},
      {"a refused block is no time-out", 13, 0, 13, 10, 0},
      {"abort", 5, 0, 5, 10, 0},
      {"no answer from the modem", 16, 0, 16, 10, 0},
  };
  for (const Case& c : cases) {
    std::int32_t result = c.result;
    std::int32_t position = 10;
    std::uint8_t retries = c.retries;
    // The rule always returns 0. On a time-out with fewer than two retries it clears the result,
    // steps the position back one (10 to 9) so the step repeats, and adds one retry; success keeps
    // the counter, and every other result is left as it is.
    EXPECT_EQ(CalibrationWriteRetry(result, position, retries), 0) << c.name;
    EXPECT_EQ(result, c.resultAfter) << c.name;
    EXPECT_EQ(position, c.positionAfter) << c.name;
    EXPECT_EQ(retries, c.retriesAfter) << c.name;
  }
}

TEST_F(CalibrationWrite, Text_ATimeOutRepeatsTheStep_ThreeInARowFail) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> forced;
    int end;
    std::vector<std::int32_t> codes;
  } cases[] = {
      {"time-out, then done", {3, 0, 0}, ui::IDOK, {36, 36, 36, 3}},
      {"three time-outs in a row", {3, 3, 3}, ui::IDCANCEL, {36, 36, 36, 3}},
      {"time-outs in two steps share the counter", {3, 0, 3, 3}, ui::IDCANCEL, {36, 36, 36, 36, 3}},
      {"another failure is not repeated", {13}, ui::IDCANCEL, {36, 3}},
  };
  for (const Case& c : cases) {
    AnswerTextWrites();
    const ConnectionJob job = Job(1);
    // Two bytes give two write steps, so the counter can be shared between them.
    Probe<CCalibrationTextWriteDlg> dlg(job, {{32, 1}, {33, 2}}, "t1372");
    dlg.forced = c.forced;
    // A failing run raises a message box that must be answered.
    const std::string script = c.end == ui::IDOK ? "when dialog 7038 is shown\n"
                                                 : "when dialog 7038 is shown\nanswer message box with ok\n";
    EXPECT_EQ(Run(dlg, script), c.end) << c.name;
    EXPECT_EQ(dlg.codes, c.codes) << c.name;
  }
}

// A logger line that hears nothing until a moment has passed since the
// first byte: the first 'W' command goes unanswered.
class DeafAtFirst : public platform::serial::FakePeer {
 public:
  // Every callback except OnBytes goes straight to inner.
  DeafAtFirst(platform::serial::FakePeer* inner, std::int64_t deafMs) : inner_(inner), deafMs_(deafMs) {}
  void OnConnect(PeerOutput& out) override { inner_->OnConnect(out); }
  void OnLine(const platform::serial::LineSettings& line, PeerOutput& out) override { inner_->OnLine(line, out); }
  void OnPoll(PeerOutput& out) override { inner_->OnPoll(out); }
  void OnBytes(std::span<const std::uint8_t> written, PeerOutput& out) override {
    const std::int64_t now = clk::TickMs();
    // -1 means no byte has been heard yet; the clock starts at the first written byte.
    if (firstMs_ < 0) firstMs_ = now;
    // Bytes inside the deaf window are dropped, not delayed.
    if (now - firstMs_ < deafMs_) return;
    inner_->OnBytes(written, out);
  }

 private:
  platform::serial::FakePeer* inner_;
  std::int64_t deafMs_;
  std::int64_t firstMs_ = -1;
};

TEST_F(CalibrationWrite, Block_AnUnansweredCommandTimesOut_AndTheSecondSendingLands) {
  loggersim::SimLoggerPeer logger(Logger(56));
  // 4000 ms of deafness swallows the first block, so it times out (3) and the repeated sending
  // lands.
  DeafAtFirst line(&logger, 4000);
  fake.SetPeer(&line);
  const ConnectionJob job = Job(1);
  Probe<CCalibrationWriteDlg> dlg(job, kFour, "t1372");
  EXPECT_EQ(Run(dlg), ui::IDOK);
  EXPECT_EQ(dlg.seenResults, (std::vector<std::int32_t>{3, 0}));
  EXPECT_EQ(dlg.codes, (std::vector<std::int32_t>{36, 36, 3}));
  // The logger saw the block only once.
  ASSERT_EQ(logger.writes().size(), 1u);
  EXPECT_EQ(dlg.retryCount(), 1);
}

TEST_F(CalibrationWrite, Block_ASilentLogger_ThreeSendingsThenTheErrorTextAndCancel) {
  // No peer is set here, so every sending times out.
  const ConnectionJob job = Job(1);
  Probe<CCalibrationWriteDlg> dlg(job, kFour, "t1372");
  EXPECT_EQ(Run(dlg, "when dialog 7038 is shown\nanswer message box with ok\n"), ui::IDCANCEL);
  // Three time-outs: the first sending and two repeats, after which the third stands.
  EXPECT_EQ(dlg.seenResults, (std::vector<std::int32_t>{3, 3, 3}));
  EXPECT_EQ(dlg.codes, (std::vector<std::int32_t>{36, 36, 36, 3}));
}

}  // namespace
