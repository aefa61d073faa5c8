/*
 * Runs CParameterWriteSessionDlg against a simulated type 13 logger on the fixture's fake port.
 * With the third action chosen, one 'W' block of channel records is written. Without it, the
 * session connects and ends with no writes. With no peer attached, the session retries twice and
 * then cancels. RecordingSession captures the status line at the start of each step, and the
 * fixture's image sets the four channel bytes the records are built from.
 */
#include "transfer/parameter_write_session_dlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "loggersim/sim_logger_peer.h"
#include "platform/serial/fake_serial_port.h"

namespace {

using commstest::CommsDialogFixture;

// The session with the status line of every step kept.
class RecordingSession : public CParameterWriteSessionDlg {
 public:
  using CParameterWriteSessionDlg::CParameterWriteSessionDlg;
  // One entry per step, in the order the steps run.
  std::vector<std::string> statuses;

 protected:
  int BeforeStep() override {
    // The base runs first, so the text captured is the one it set for the coming step.
    const int r = CParameterWriteSessionDlg::BeforeStep();
    statuses.push_back(GetDlgItemText(kStatusLine));
    return r;
  }
};

class ParameterWriteSession : public CommsDialogFixture {
 protected:
  ParameterWriteSession() {
    image_ = std::make_unique<ParameterImage>();
    image_->Clear();
    // The four channel bytes at 56, 58, 60 and 62. In the expected block they become the values 3,
    // 1, 2 and 0 in the channel records 1-4.
    image_->blockArea[56] = 0x07;
    image_->blockArea[58] = 0x01;
    image_->blockArea[60] = 0xFE;
    image_->blockArea[62] = 0x00;
    // Only action index 2 is set.
    choice_ = ParameterWriteChoice{{0, 0, 1, 0, 0, 0, 0, 0}, 0};
  }
  std::unique_ptr<ParameterImage> image_;
  ParameterWriteChoice choice_{};
};

TEST_F(ParameterWriteSession, ChannelStates_OneBlockOfTheTypesRecords) {
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 13;
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  ConnectionJob job = Job(1, 0, 13);
  RecordingSession dlg(&choice_, 0, "", &job, image_.get(), nullptr);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  EXPECT_EQ(logger.Problem(), "");
  ASSERT_EQ(logger.writes().size(), 1u);
  const auto& w = logger.writes()[0];
  EXPECT_EQ(w.command, 'W');
  EXPECT_EQ(w.selector, 0);
  // 0x0B, then four five-byte 0x41 records, each holding a channel number, its state and two
  // zeros. Only this prefix is compared, so anything after it is free.
  const std::vector<std::uint8_t> expected{0x0B, 0x41, 0x01, 0x03, 0x00, 0x00, 0x41, 0x02, 0x01, 0x00, 0x00,
                                           0x41, 0x03, 0x02, 0x00, 0x00, 0x41, 0x04, 0x00, 0x00, 0x00};
  ASSERT_GE(w.bytes.size(), expected.size());
  EXPECT_EQ(std::vector<std::uint8_t>(w.bytes.begin(), w.bytes.begin() + static_cast<long>(expected.size())),
            expected);
  ASSERT_FALSE(dlg.statuses.empty());
  EXPECT_EQ(dlg.statuses.front(), "t830 t1371");
}

TEST_F(ParameterWriteSession, WithoutTheThirdAction_OnlyConnectsAndEnds) {
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 13;
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  ConnectionJob job = Job(1, 0, 13);
  // Swapping action 2 for action 0 leaves the session nothing to write.
  choice_.actions[2] = 0;
  choice_.actions[0] = 1;
  CParameterWriteSessionDlg dlg(&choice_, 0, nullptr, &job, image_.get(), nullptr);
  EXPECT_EQ(Run(dlg, ""), ui::IDOK);
  EXPECT_TRUE(logger.writes().empty());
}

TEST_F(ParameterWriteSession, SilentLogger_RetriedTwiceInTheSession_ThenFails) {
  // No peer is attached, so the port stays silent. The script answers dialog 7038 with OK, and the
  // session ends with IDCANCEL after two retries.
  ConnectionJob job = Job(1, 0, 13);
  CParameterWriteSessionDlg dlg(&choice_, 0, "", &job, image_.get(), nullptr);
  EXPECT_EQ(Run(dlg, "when dialog 7038 is shown\nanswer message box with ok\n"), ui::IDCANCEL);
  EXPECT_EQ(dlg.retryCount(), 2);
}

}  // namespace
