/*
 * Checks two calibration services against a simulated logger: the operation's parameter session
 * must send the channel states after the byte writes, and the type-12 upload must send the channel
 * modes. The fixture keeps the default services and replaces only the link and the byte writer
 * with lambdas. The link sets the session to type 68, fills block-area bytes and returns a
 * successful link with a page read. The byte writer only counts the writes. Each test attaches a
 * SimLoggerPeer to the fixture's fake port before the call, then checks the single write the peer
 * recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "entry/download_dialogs.h"
#include "loggersim/sim_logger_peer.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/serial/fake_serial_port.h"

namespace {

using commstest::CommsDialogFixture;

// The loop's calibration entry for a type-68 logger: the link and the byte
// writes are stand-ins, the parameter write session after them is the real
// one, talking to the simulated logger.
class EntryWithSessions : public CommsDialogFixture {
 protected:
  EntryWithSessions() {
    // The tests assert that parameterWrite, recordWrite and type12Upload are set, so they come
    // from this default object; only runLink and writeBytes are overwritten below.
    services = EntryCalibrationServices();
    services.runLink = [](ConnectionJob&, CLoggerSession& s) {
      s.SetType(68, 1, 0);
      std::uint8_t* block = s.Image().BlockArea();
      block[282] = 2;  // channels 1 and 2 analogue, 3 and 4 counters
      block[283] = 2;
      block[284] = 1;
      block[285] = 1;
      // The calibration states the parameter session sends.
      block[56] = 0x07;
      block[58] = 0x01;
      CalibrationEntryLink link;
      link.ok = true;
      link.lineSpeed = 9600;
      link.pageRead = true;
      link.pageOk = true;
      // Four 16-bit values go at page offsets 88, 90, 92 and 94. The link also reports the page as
      // read and valid.
      bytes::PutU16(link.page.data() + 88, 0);
      bytes::PutU16(link.page.data() + 90, 1000);
      bytes::PutU16(link.page.data() + 92, 10000);
      bytes::PutU16(link.page.data() + 94, 11000);
      return link;
    };
    // Records only the number of writes asked for and always answers IDOK; the test expects 4.
    services.writeBytes = [this](ConnectionJob&, const std::vector<MemoryByteWrite>& w, bool) {
      byteWrites = w.size();
      return ui::IDOK;
    };
  }
  CalibrationEntryServices services;
  CLoggerSession session;
  std::size_t byteWrites = 0;
};

TEST_F(EntryWithSessions, OneRecordGroup_AfterTheByteWrites_TheParameterSessionSendsTheChannelStates) {
  EXPECT_TRUE(services.parameterWrite);
  EXPECT_TRUE(services.recordWrite);
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 68;
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  ConnectionJob job = Job(1, 0, 68);
  // Four channels, matching the four channel-kind bytes 282 to 285 that the link fills.
  job.channelCount = 4;
  // The script sets three edits in dialog 7368 and presses 1. When dialog 7038 appears, it answers
  // the box containing t1373 with OK. The test then requires the script to have finished and
  // exactly one box to have been shown.
  ui_test::RecordingScript& recorded = RecordedScript(
      "when dialog 7368 is shown\nset edit 7149 to \"0.5\"\nset edit 7283 to \"2.0\"\nset edit 7284 to \"10\"\n"
      "press 1\nwhen dialog 7038 is shown\nanswer message box containing \"t1373\" with ok\n");
  EXPECT_EQ(RunCalibrationEntryOperation(&job, &session, services), 1);
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(byteWrites, 4u);
  EXPECT_EQ(logger.Problem(), "");
  // The logger must receive exactly one write, command 'W' with selector 0, from the parameter
  // session.
  ASSERT_EQ(logger.writes().size(), 1u);
  const auto& w = logger.writes()[0];
  EXPECT_EQ(w.command, 'W');
  EXPECT_EQ(w.selector, 0);
  const std::vector<std::uint8_t> states{0x0B, 0x41, 0x01, 0x03, 0x00, 0x00, 0x41, 0x02, 0x01, 0x00, 0x00};
  // Only the first eleven bytes are compared, so whatever follows the states in the write is not
  // checked.
  ASSERT_GE(w.bytes.size(), states.size());
  EXPECT_EQ(std::vector<std::uint8_t>(w.bytes.begin(), w.bytes.begin() + static_cast<long>(states.size())), states);
  ASSERT_EQ(recorded.boxes.size(), 1u);
  EXPECT_EQ(recorded.boxes[0].text, "t1373") << "no box says a session is not built";
}

// The four-channel loggers' follow-up: the type-12 session with the channel
// modes alone, in one block with selector 0.
TEST_F(EntryWithSessions, FourChannels_TheType12SessionSendsTheChannelModesAlone) {
  ASSERT_TRUE(services.type12Upload);
  // No link runs here: the session is set to type 12 directly, and the values 0x05 to 0x08 go into
  // every second byte from offset 56.
  session.SetType(12, 1, 0);
  std::uint8_t* block = session.GetWorkingImage().blockArea;
  for (int i = 0; i < 4; ++i) block[56 + 2 * i] = static_cast<std::uint8_t>(0x05 + i);
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 12;
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  ConnectionJob job = Job(1, 0, 12);
  // Only a wait for dialog 7038 is scripted; no input is given.
  Script("when dialog 7038 is shown\n");
  EXPECT_EQ(services.type12Upload(job, session), ui::IDOK);
  EXPECT_EQ(logger.Problem(), "");
  ASSERT_EQ(logger.writes().size(), 1u);
  const auto& w = logger.writes()[0];
  EXPECT_EQ(w.command, 'W');
  EXPECT_EQ(w.selector, 0);
  const std::vector<std::uint8_t> modes{0x0B, 0x41, 1, 1, 0, 0, 0x41, 2, 2, 0, 0,
                                        0x41, 3, 3, 0, 0, 0x41, 4, 0, 0, 0, '_'};
  // Unlike the first test, the whole write is compared, so nothing may follow the final '_'.
  EXPECT_EQ(w.bytes, modes);
}

}  // namespace
