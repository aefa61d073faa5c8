// The upload wizard for a type-12 logger whose firmware offers FTP, with
// its real link dialog and upload session, against the simulated logger:
// FTP with a backup text-message number chosen on the destination page. The
// server typed into the server dialog, the kind and the backup number reach
// the logger in the GPRS settings and the call-out record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "loggersim/sim_logger_peer.h"
#include "upload_wizard_sim_support.h"

namespace {

using upload_wizard_sim::Bytes;
using upload_wizard_sim::Differences;

void Add(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// A record of the code and length, the texts at their offsets, zeros
// elsewhere.
Bytes Record(std::uint8_t code, std::size_t length,
             std::initializer_list<std::pair<std::size_t, std::string>> texts) {
  Bytes r(length, 0);
  r[0] = code;
  for (const auto& [at, text] : texts) std::memcpy(r.data() + at, text.data(), text.size());
  return r;
}

using UploadWizardFtpSim = upload_wizard_sim::Fixture;

TEST_F(UploadWizardFtpSim, Type12_FtpWithBackupNumber_ServerKindAndNumberReachTheLogger) {
  // Firmware 2.40 with the level-by-firmware bit: capability 5; a fresh
  // logger's 768-byte settings.
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 12;
  o.firmware = 240;
  o.blockBytes = {{55, 22}};
  o.settings.assign(768, 0);
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  settings.Bytes()[settings_pos::kTimeOption] = 132;

  // Type, connection, link; ids; GPRS connection; number; interval; record
  // times; destinations: FTP with a backup number (kind 3), server 1 typed,
  // the number typed; GPRS call times in call-time mode (no call: a note);
  // the SIM kept; power windows; ready (no channel logs: go on); the tests
  // page closes with a note.
  RunWizard(12, 4,
            "when dialog 7055 is shown\npress 1\npress 1\npress 1\n"
            "when dialog 7055 is shown\nset edit 7331 to \"12\"\nset edit 7337 to \"34\"\npress 1\n"
            "press 1\npress 1\npress 1\npress 1\n"
            "check 7349\nselect combo 7263 by data 3\n"
            "press 7179\nwhen dialog 7363 is shown\nset edit 7264 to \"ftp.sim.example\"\n"
            "set edit 7265 to \"simuser\"\nset edit 7084 to \"simpw\"\nset edit 7266 to \"in\"\n"
            "set edit 7275 to \"21\"\ncheck 7141\npress 1\n"
            "set edit 7149 to \"07700900456\"\npress 1\n"
            "select combo 7185 by data 0\npress 1\nanswer message box with ok\npress 1\npress 1\n"
            "press 1\nanswer message box with yes\nwhen dialog 7055 is shown\npress 2\nanswer message box "
            "with ok\n");
  std::string commands;
  for (const auto& w : logger.writes()) commands += w.command;
  ASSERT_EQ(commands, "WWWW") << logger.Problem();

  // Step 40: the wide call-out record: no call, the backup number as the
  // first dial string.
  Bytes callOut = Record(0x63, 194, {{33, "ATD07700900456\r"}, {65, "ATD\r"}, {97, "ATD\r"}, {129, "ATD\r"}});
  for (std::size_t k = 0; k < 8; ++k) callOut[1 + 4 * k] = 5;
  callOut[193] = '_';
  EXPECT_EQ(Differences(logger.writes()[1].bytes, callOut), std::vector<std::string>{});

  // Step 44: empty e-mail addresses, 't', the call-out record, 't', server
  // 1 as typed (passive), server 2 clear, the kinds {3, 0}, the long
  // network text of empty fields, the option byte.
  Bytes gprs;
  Add(gprs, Record(0x73, 40, {{2, "#"}}));
  Bytes email2 = Record(0x73, 40, {{2, "#"}});
  email2[1] = 1;
  Add(gprs, email2);
  const Bytes t = {0x74, 255, 255, 0, 0};
  Add(gprs, t);
  Add(gprs, Bytes(callOut.begin(), callOut.end() - 1));
  Add(gprs, t);
  Add(gprs, Record(0x80, 98, {{2, "\"ftp.sim.example:21\",\"simuser\",\"simpw\",1\r"}, {66, "in/\r"}}));
  Bytes server2 = Record(0x80, 98, {{2, "\":0\",\"\",\"\",1\r"}, {66, "\r"}});
  server2[1] = 1;
  Add(gprs, server2);
  Add(gprs, {0x81, 3, 0, 0});
  Add(gprs, Record(0x76, 121, {{1, "$$$$$\r"}}));
  Add(gprs, {0x83, 'E', 101, 0, 0, 255, '_'});
  EXPECT_EQ(Differences(logger.writes()[2].bytes, gprs), std::vector<std::string>{});
}

}  // namespace
