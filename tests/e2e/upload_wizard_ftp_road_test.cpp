// The upload wizard from the host program for a type-12 logger whose
// firmware offers FTP: two FTP servers typed into the destination page's
// server dialog, over a pseudo-terminal against loggersim. The GPRS
// settings the logger takes carry both servers and their folders byte for
// byte, and the destination kinds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/ftp_server_script.h"
#include "upload_wizard_road_support.h"

namespace {

using e2e::Bytes;
using test_ftp::FtpServerRecord;
using test_ftp::TypeServer;

constexpr std::uint8_t kPcZone = 132;  // UTC + 1 hour

// The logger's record times (stop 2-7, start 8-13), all in the past, and a
// 15-minute interval (20-22); firmware 2.40 with the level-by-firmware bit
// (55): communications capability 5, which offers FTP.
const std::vector<std::string> kLogger = {
    "--block-byte", "2=0",  "--block-byte", "4=12",  "--block-byte", "5=15", "--block-byte", "6=3",
    "--block-byte", "7=26", "--block-byte", "8=0",   "--block-byte", "10=8", "--block-byte", "11=2",
    "--block-byte", "12=3", "--block-byte", "13=26", "--block-byte", "20=0", "--block-byte", "21=15",
    "--block-byte", "22=0", "--block-byte", "55=22", "--firmware",   "240"};

void Add(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

class UploadWizardFtpRoad : public e2e::UploadWizardRoadFixture<> {};

TEST_F(UploadWizardFtpRoad, Type12_FtpServersTypedIntoTheDestinationPageReachTheLogger) {
  OfferEveryType();
  ASSERT_TRUE(e2e::SetPcTimeZone(settings_, kPcZone));
  // A fresh logger's 768-byte settings: no servers, numbers, calls or texts.
  const std::string settings = tmp_.Path("settings768.bin");
  ASSERT_TRUE(platform::files::WriteFileAtomic(settings, std::string(768, '\0')));
  std::vector<std::string> args = kLogger;
  args.insert(args.end(), {"--settings", settings});

  // Ids; the location's GPRS connection; its mobile number; interval;
  // record times; destinations: FTP, server 1 with a folder written the
  // other way round and passive mode off, server 2 without a folder,
  // passive; GPRS call times in call-time mode with no call (a note); the
  // SIM kept; power windows; ready (no channel logs: go on); the tests page.
  const std::string pages =
      std::string(e2e::kWizardIds) + "press 1\npress 1\npress 1\npress 1\n" +
      "check 7349\nselect combo 7263 by data 2\n" +
      TypeServer(7179, "ftp.road.example", "roaduser", "roadpw", "data\\\\in", "2121", false) +
      TypeServer(7182, "spare.road.example", "spareuser", "sparepw", "", "21", true) +
      "press 1\n"
      "select combo 7185 by data 0\npress 1\nanswer message box containing \"No calls enabled\" with ok\n"
      "press 1\n"
      "press 1\n"
      "press 1\nanswer message box containing \"No channel\" with yes\n"
      "when dialog 7055 is shown\n";
  e2e::WizardRoadRun run;
  RunWizardRoad(12, e2e::WizardRoadScript(pages, "answer message box containing \"not done\" with ok\n"), run,
                args);
  if (HasFatalFailure()) return;
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.simStatus, 0) << run.simErrors;
  const std::string roadText = run.road.Text();
  // 7358 destinations (with the server dialog twice), 7359 GPRS call
  // times, 7360 network, 7059 power windows.
  EXPECT_EQ(run.road.shown, (std::vector<int>{7053, 7065, 7056, 7063, 7065, 7057, 7053, 7061, 7358, 7359,
                                              7360, 7059, 7056, 7378}))
      << roadText;
  ASSERT_FALSE(run.road.steps.empty());
  EXPECT_EQ(run.road.steps.back(), "result 0");
  // Neither password shows in the transcript.
  std::string transcript;
  ASSERT_TRUE(platform::files::ReadWholeFile(tmp_.Path("t.jsonl"), transcript));
  EXPECT_EQ(transcript.find("roadpw"), std::string::npos);
  EXPECT_EQ(transcript.find("sparepw"), std::string::npos);

  // Steps 36, 40, 44 and 41, each a 'W' on the first recording.
  ASSERT_EQ(run.writes.size(), 4u) << roadText;
  // Step 40: the wide call-out record with no call (every entry number
  // index 4 + 1), four empty dial strings, no power window.
  Bytes callOut(194, 0);
  callOut[0] = 0x63;
  for (std::size_t k = 0; k < 8; ++k) callOut[1 + 4 * k] = 5;
  for (std::size_t i = 0; i < 4; ++i) std::memcpy(callOut.data() + 33 + 32 * i, "ATD\r", 4);
  callOut[193] = '_';
  EXPECT_EQ(e2e::ByteDifferences(run.writes[1].bytes, callOut), std::vector<std::string>{});

  // Step 44: the (empty) e-mail addresses, 't' (call-time mode), the
  // call-out record as step 40 sent it, 't' again, both servers: host and
  // port, log-in and passive flag; the folder with '/' for '\' and a '/'
  // behind it, an empty folder a lone CR; the destination kinds (FTP for
  // data, alarms as the logger had them: none); the long network text of
  // six empty fields; the option byte 101.
  Bytes gprs;
  Add(gprs, e2e::EmailDestinationRecord(0, ""));
  Add(gprs, e2e::EmailDestinationRecord(1, ""));
  const Bytes t = {0x74, 255, 255, 0, 0};
  Add(gprs, t);
  Add(gprs, Bytes(callOut.begin(), callOut.end() - 1));
  Add(gprs, t);
  Add(gprs, FtpServerRecord(0, "\"ftp.road.example:2121\",\"roaduser\",\"roadpw\",0\r", "data/in/\r"));
  Add(gprs, FtpServerRecord(1, "\"spare.road.example:21\",\"spareuser\",\"sparepw\",1\r", "\r"));
  Add(gprs, {0x81, 2, 0, 0});
  Bytes v(121, 0);
  v[0] = 0x76;
  std::memcpy(v.data() + 1, "$$$$$\r", 6);
  Add(gprs, v);
  Add(gprs, {0x83, 'E', 101, 0, 0, 255, '_'});
  EXPECT_EQ(e2e::ByteDifferences(run.writes[2].bytes, gprs), std::vector<std::string>{});
}

}  // namespace
