// Whole upload sessions of every comms family against the simulated logger:
// a logger that answers the request for the data with 'S' or 'V' gets one
// box naming why and nothing more; a session dialled through a modem waits
// for the logger to settle only where its family does (51 and 50), and the
// logger takes the same writes as on a direct line.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "loggersim/hayes_modem_peer.h"
#include "loggersim/sim_logger_peer.h"
#include "params/model/logger_session.h"
#include "platform/clock.h"
#include "support/test_names.h"
#include "transfer/command_word_upload_session_dlg.h"
#include "transfer/framed_block_upload_session_dlg.h"
#include "transfer/record_frame_upload_session_dlg.h"
#include "transfer/upload_choice.h"

namespace {

using commstest::CommsDialogFixture;
namespace clk = platform::clock;

// The flags of the family's choice record, in its own field order:
//   49, 53:       parameters, record 10, record 12, clock, production
//   11, 66, 71:   settings, command, recording (twice), clock, production
//   10, 61, 62:   identity, command, recording, call-out, clock time, clock, production
//   1-52, 3, 50:  block, clock, command, dial-out, dial-out time, production
using Flags = std::array<std::int32_t, 7>;

// A session that notes the codes it runs and how long each transaction
// result kept it.
template <class Session>
class Timed : public Session {
 public:
  using Session::Session;
  std::vector<std::int32_t> codes;
  std::vector<std::pair<std::int32_t, std::int64_t>> heldMs;  // finished code, time in the result handler

  int BeforeStep() override {
    codes.push_back(this->CurrentCode());
    return Session::BeforeStep();
  }
  int OnTransactionResult() override {
    const std::int32_t code = this->CurrentCode();
    const std::int64_t start = clk::TickMs();
    const int r = Session::OnTransactionResult();
    heldMs.emplace_back(code, clk::TickMs() - start);
    return r;
  }
};

struct Outcome {
  int end = 0;
  std::vector<std::int32_t> ownCodes;  // 36 and above
  std::vector<std::pair<std::int32_t, std::int64_t>> heldMs;
  std::vector<std::string> boxes;
  std::vector<char> writes;  // the commands the logger took
};

class UploadSessionRuns : public CommsDialogFixture {
 protected:
  UploadSessionRuns() {
    std::uint8_t* b = session_.GetWorkingImage().blockArea;
    for (std::size_t i = 0; i < 426; ++i) b[i] = static_cast<std::uint8_t>((i * 7 + 3) % 120);
  }

  // Runs the family's session of the type over a modem (kind 0) or a direct
  // line (kind 1) with the user script, answering every box.
  Outcome RunSession(int type, int kind, const Flags& flags, char refusal, const std::string& script) {
    loggersim::SimLoggerPeer::Options options;
    options.typeCode = type;
    options.faults.readyRefusal = refusal;
    loggersim::SimLoggerPeer logger(options);
    loggersim::HayesModemPeer modem(&logger);
    if (kind == 0) fake.SetPeer(&modem);
    else fake.SetPeer(&logger);
    ConnectionJob job = Job(kind, 0, type);
    Outcome out;
    switch (type) {
      case 49: Run<CType49UploadSessionDlg, UploadChoice49>(flags, job, script, out); break;
      case 53: Run<CType53UploadSessionDlg, UploadChoice49>(flags, job, script, out); break;
      case 11: case 66: Run<CType11UploadSessionDlg, UploadChoice11>(flags, job, script, out); break;
      case 71: Run<CType71UploadSessionDlg, UploadChoice11>(flags, job, script, out); break;
      case 10: case 61: case 62: Run<CType10UploadSessionDlg, UploadChoice10>(flags, job, script, out); break;
      case 3: case 50: Run<CType3UploadSessionDlg, UploadChoice1>(flags, job, script, out); break;
      default: Run<CType1UploadSessionDlg, UploadChoice1>(flags, job, script, out); break;
    }
    for (const auto& w : logger.writes()) out.writes.push_back(w.command);
    EXPECT_EQ(logger.Problem(), "");
    return out;
  }

  template <class Session, class Choice>
  void Run(const Flags& flags, ConnectionJob& job, const std::string& script, Outcome& out) {
    static_assert(sizeof(Choice) <= sizeof(Flags));
    Choice choice{};
    std::memcpy(&choice, flags.data(), sizeof choice);
    Timed<Session> dlg(&choice, 0, &job, nullptr, session_);
    auto& recorded = RecordedScript(script);
    out.end = dlg.DoModal();
    EXPECT_TRUE(script_->Finished()) << "steps left in the script";
    for (std::int32_t c : dlg.codes)
      if (c >= CUploadSessionDlg::kFirstStep) out.ownCodes.push_back(c);
    out.heldMs = dlg.heldMs;
    for (const auto& box : recorded.boxes) out.boxes.push_back(box.text);
  }

  CLoggerSession session_;
};

// --- 'S' or 'V' where the logger should ask for the data -------------------------------------

struct RefusalCase {
  const char* name;
  int type;
  Flags flags;
  char reply;
  const char* text;
  std::vector<std::int32_t> codes;  // the own steps run until the refusal
  std::vector<char> taken;          // what the logger took before it
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusedUpload : public UploadSessionRuns, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedUpload, OneBoxByTheReplyLetter_NothingTaken_Cancel) {
  const RefusalCase& c = GetParam();
  const Outcome out = RunSession(c.type, 1, c.flags, c.reply,
                                 std::string("when dialog 7038 is shown\nanswer message box containing \"") + c.text +
                                     "\" with ok\n");
  EXPECT_EQ(out.end, ui::IDCANCEL);
  EXPECT_EQ(out.boxes, std::vector<std::string>{c.text}) << "one box, no standard text after it";
  EXPECT_EQ(out.ownCodes, c.codes) << "the refused step ends the run";
  EXPECT_EQ(out.writes, c.taken);
}

INSTANTIATE_TEST_SUITE_P(
    Families, RefusedUpload,
    ::testing::Values(
        // Record frames: ".BSC10W" gets 'S' or 'V' in place of 'U'.
        RefusalCase{"Type49ParametersStatus", 49, {1, 0, 0, 0, 0}, 'S', "t1007", {36}, {}},
        RefusalCase{"Type53ClockVersion", 53, {0, 0, 0, 1, 0}, 'V', "t1008", {36}, {}},
        // Framed blocks: the binary 'W' gets 'S' or 'V' in place of 'W'.
        RefusalCase{"Type11SettingsStatus", 11, {1, 0, 0, 0, 0, 0}, 'S', "t1007", {36}, {}},
        RefusalCase{"Type66ClockVersion", 66, {0, 0, 0, 0, 1, 0}, 'V', "t1008", {36}, {}},
        RefusalCase{"Type71RestartTakenThenVersion", 71, {1, 1, 0, 0, 0, 0}, 'V', "t1008", {37, 36}, {'Q'}},
        RefusalCase{"Type10IdentityStatus", 10, {1, 0, 0, 0, 0, 0, 0}, 'S', "t1007", {38}, {}},
        RefusalCase{"Type62ClockVersionNoClockTime", 62, {0, 0, 0, 0, 0, 1, 0}, 'V', "t1008", {38}, {}},
        // The twenty words of types 3 and 50: 'Q' and 't' go, the block does not.
        RefusalCase{"Type3BlockVersion", 3, {1, 0, 0, 0, 0, 0}, 'V', "t1008", {36, 37, 38}, {'Q', 't'}},
        RefusalCase{"Type50BlockStatus", 50, {1, 1, 0, 0, 0, 0}, 'S', "t1007", {36, 37, 38}, {'Q', 't'}}),
    test_names::ByName());

// --- dialled through a modem ---------------------------------------------------------------------

struct DialCase {
  const char* name;
  int type;
  int kind;  // 0 through the modem, 1 direct
  Flags flags;
  bool settles;
  std::vector<char> taken;
};

void PrintTo(const DialCase& c, std::ostream* os) { *os << c.name; }

class DialledUpload : public UploadSessionRuns, public ::testing::WithParamInterface<DialCase> {};

TEST_P(DialledUpload, SettlesOnlyAfterDiallingTheFamilysCallingModel) {
  const DialCase& c = GetParam();
  const Outcome out = RunSession(c.type, c.kind, c.flags, 0, "when dialog 7038 is shown\n");
  EXPECT_EQ(out.end, ui::IDOK);
  EXPECT_EQ(out.boxes, std::vector<std::string>{});
  EXPECT_EQ(out.writes, c.taken);
  std::int64_t afterDial = -1;
  std::int64_t elsewhere = 0;
  for (const auto& [code, ms] : out.heldMs) {
    if (code == 0) afterDial = ms;
    else elsewhere = std::max(elsewhere, ms);
  }
  EXPECT_EQ(afterDial >= 0, c.kind == 0) << "only a modem line has code 0";
  if (c.settles) {
    EXPECT_GE(afterDial, 3000);
    EXPECT_LE(afterDial, 4100);
  } else {
    EXPECT_LE(afterDial, 0);
  }
  EXPECT_EQ(elsewhere, 0) << "no wait after any other code";
}

INSTANTIATE_TEST_SUITE_P(
    Families, DialledUpload,
    ::testing::Values(
        DialCase{"Type51Dialled", 51, 0, {0, 0, 1, 0, 0, 0}, true, {'Q', 't'}},
        DialCase{"Type52Dialled", 52, 0, {0, 0, 1, 0, 0, 0}, false, {'Q', 't'}},
        DialCase{"Type1Dialled", 1, 0, {0, 0, 1, 0, 0, 0}, false, {'Q', 't'}},
        DialCase{"Type50Dialled", 50, 0, {0, 1, 0, 0, 0, 0}, true, {'w'}},
        DialCase{"Type3Dialled", 3, 0, {0, 1, 0, 0, 0, 0}, false, {'w'}},
        DialCase{"Type50Direct", 50, 1, {0, 1, 0, 0, 0, 0}, false, {'w'}},
        DialCase{"Type51Direct", 51, 1, {0, 0, 1, 0, 0, 0}, false, {'Q', 't'}},
        DialCase{"Type49Dialled", 49, 0, {1, 0, 0, 1, 0}, false, {'W'}},
        DialCase{"Type53Dialled", 53, 0, {0, 1, 1, 0, 0}, false, {'W'}},
        DialCase{"Type11Dialled", 11, 0, {1, 1, 0, 0, 1, 0}, false, {'Q', 'W'}},
        DialCase{"Type71Dialled", 71, 0, {0, 0, 1, 1, 0, 0}, false, {'W'}},
        DialCase{"Type62Dialled", 62, 0, {0, 0, 0, 0, 0, 1, 0}, false, {'W', 'W'}}),
    test_names::ByName());

}  // namespace
