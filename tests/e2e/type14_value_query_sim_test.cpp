// The value query and the instant values of a type-14 logger against the
// simulated logger on the fake port under the manual clock: the live block
// read again and again, a row each time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "loggersim/sim_logger_peer.h"
#include "operation_road.h"
#include "operations/channel_value_query_dlg.h"
#include "params/model/logger_session.h"
#include "platform/ui/list_view.h"

namespace {

using M = e2e::Type14Memory;

class ValueQueryDlgRows : public CChannelValueQueryDlg {
 public:
  using CChannelValueQueryDlg::CChannelValueQueryDlg;
  int BeforeStep() override {
    codes.push_back(script_[static_cast<std::size_t>(position_)]);
    return CChannelValueQueryDlg::BeforeStep();
  }
  int RunProtocolStep() override {
    Keep();
    return CChannelValueQueryDlg::RunProtocolStep();
  }
  int FinishAborted() override {
    Keep();
    return CChannelValueQueryDlg::FinishAborted();
  }
  void Keep() {
    auto* list = Item<ui::ListView>(7164);
    rows.clear();
    for (int i = 0; list && i < list->GetItemCount(); ++i) rows.push_back(list->GetItemText(i, 1));
  }
  std::vector<std::int32_t> codes;
  std::vector<std::string> rows;
};

class Type14Sim : public commstest::CommsDialogFixture {
 protected:
  static loggersim::SimLoggerPeer::Options Logger() {
    loggersim::SimLoggerPeer::Options o;
    o.typeCode = 14;
    o.baseAddress = M::kBase;
    o.memory = M::Make();
    o.areas = {{M::kStatus, e2e::Bytes(234, 0)}};
    std::vector<std::int16_t> rising;
    for (int k = 0; k < 300; ++k) rising.push_back(static_cast<std::int16_t>(1000 + 10 * k));
    o.liveWord = loggersim::LiveWord(M::kStatus + 38, rising);
    return o;
  }
  CLoggerSession session;
};

// The parameters and the three blocks, then block 3 (the live block) again
// and again, each read a row of channel 1's raw value as six digits, newest
// on top; Cancel during a read ends the run quietly.
TEST_F(Type14Sim, ValueQuery_ReadsTheLiveBlockUntilCancel) {
  loggersim::SimLoggerPeer logger(Logger());
  fake.SetPeer(&logger);
  ConnectionJob job = Job(1, 0, 14);
  job.channelCount = 4;
  ValueQueryDlgRows dlg(&job, &session, nullptr);
  Script("when dialog 7044 is shown\nwait 20 s\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL) << logger.Problem();
  EXPECT_TRUE(script_->Finished()) << "no message";
  ASSERT_GE(dlg.codes.size(), 10u);
  EXPECT_EQ(std::vector<std::int32_t>(dlg.codes.begin(), dlg.codes.begin() + 10),
            (std::vector<std::int32_t>{36, 37, 47, 48, 49, 42, 49, 42, 49, 42}));
  ASSERT_GE(dlg.rows.size(), 3u);
  // The first value went to the first read of block 3.
  EXPECT_EQ(dlg.rows.back(), "001000");
  for (std::size_t i = 1; i < dlg.rows.size(); ++i)
    EXPECT_EQ(std::stoi(dlg.rows[i - 1]) - std::stoi(dlg.rows[i]), 10) << dlg.rows[i];
}

}  // namespace
