// The upload wizard for a type-12 logger whose firmware offers FTP, with
// its real link dialog and upload session, against the simulated logger:
// FTP with a backup text-message number chosen on the destination page (the
// kind listed by the firmware's level, or by the logger's offered-kinds
// mask), or the logger's own FTP settings kept. The server typed into the
// server dialog, the kind and the backup number reach the logger in the
// GPRS settings and the call-out record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "loggersim/sim_logger_peer.h"
#include "support/ftp_server_script.h"
#include "support/test_names.h"
#include "upload_wizard_sim_support.h"

namespace {

using test_ftp::FtpServerRecord;
using test_ftp::TypeServer;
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

// The first server of a logger whose stored settings are kept.
constexpr char kStoredServer[] = "\"keep.sim.example:2021\",\"keepuser\",\"keeppw\",0\r";

struct Case {
  const char* name;
  std::uint8_t offeredKinds;  // the logger's settings byte 456
  std::uint8_t storedKind;    // the logger's settings byte 213
  std::string destination;    // the destination page's script, up to leaving it
  std::uint8_t sentKind;
  const char* server1;
  const char* folder1;
  const char* server2;
  const char* folder2;
  const char* dial1;
};

const Case kCases[] = {
    {"Kind3_BackupNumber_Server1Typed", 0, 0,
     std::string("check 7349\nselect combo 7263 by data 3\n") +
         TypeServer(7179, "ftp.sim.example", "simuser", "simpw", "in", "21", true) +
         "set edit 7149 to \"07700900456\"\npress 1\n",
     3, "\"ftp.sim.example:21\",\"simuser\",\"simpw\",1\r", "in/\r", "\":0\",\"\",\"\",1\r", "\r",
     "ATD07700900456\r"},
    // Mask 0: the firmware's level (5) lists kind 4.
    {"Kind4_ListedByLevel_Server1Typed", 0, 0,
     std::string("check 7349\nselect combo 7263 by data 4\n") +
         TypeServer(7179, "four.sim.example", "u4", "p4", "up", "2021", true) +
         "set edit 7149 to \"07700900444\"\npress 1\n",
     4, "\"four.sim.example:2021\",\"u4\",\"p4\",1\r", "up/\r", "\":0\",\"\",\"\",1\r", "\r",
     "ATD07700900444\r"},
    // Mask bit 2 alone offers kind 4; the second server typed, active mode,
    // a folder with back-slashes.
    {"Kind4_OfferedByMask_Server2Typed", 4, 0,
     std::string("check 7349\nselect combo 7263 by data 4\n") +
         TypeServer(7182, "spare.sim.example", "spareuser", "sparepw", "data\\\\in", "2121", false) +
         "set edit 7149 to \"07700900888\"\npress 1\n",
     4, "\":0\",\"\",\"\",1\r", "\r", "\"spare.sim.example:2121\",\"spareuser\",\"sparepw\",0\r",
     "data/in/\r", "ATD07700900888\r"},
    // The logger's stored kind 44 kept with its servers: sent as 4.
    {"StoredKind44_Kept_SentAs4", 0, 44, "press 1\n", 4, kStoredServer, "keep/\r", "\":0\",\"\",\"\",1\r",
     "\r", "ATD\r"},
};

class UploadWizardFtpSim : public upload_wizard_sim::Fixture, public ::testing::WithParamInterface<Case> {};

TEST_P(UploadWizardFtpSim, Type12_ServerKindAndNumberReachTheLogger) {
  const Case& c = GetParam();
  // Firmware 2.40 with the level-by-firmware bit: capability 5; a fresh
  // logger's 768-byte settings but for its destination bytes and, for the
  // kept case, its first server.
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 12;
  o.firmware = 240;
  o.blockBytes = {{55, 22}};
  o.settings.assign(768, 0);
  o.settings[213] = c.storedKind;
  o.settings[456] = c.offeredKinds;
  if (c.storedKind == 44) {
    std::memcpy(o.settings.data() + 512, kStoredServer, std::strlen(kStoredServer));
    std::memcpy(o.settings.data() + 576, "keep", 4);
  }
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);
  settings.Bytes()[settings_pos::kTimeOption] = 132;

  // Type, connection, link; ids; GPRS connection; number; interval; record
  // times; destinations; GPRS call times in call-time mode (no call: a
  // note); the SIM kept; power windows; ready (no channel logs: go on); the
  // tests page closes with a note.
  RunWizard(
      12, 4,
      std::string("when dialog 7055 is shown\npress 1\npress 1\npress 1\n"
                  "when dialog 7055 is shown\nset edit 7331 to \"12\"\nset edit 7337 to \"34\"\npress 1\n"
                  "press 1\npress 1\npress 1\npress 1\n") +
          c.destination +
          "select combo 7185 by data 0\npress 1\nanswer message box with ok\npress 1\npress 1\n"
          "press 1\nanswer message box with yes\nwhen dialog 7055 is shown\npress 2\nanswer message box "
          "with ok\n");
  std::string commands;
  for (const auto& w : logger.writes()) commands += w.command;
  ASSERT_EQ(commands, "WWWW") << logger.Problem();

  // Step 40: the wide call-out record: no call, the backup number as the
  // first dial string.
  Bytes callOut = Record(0x63, 194, {{33, c.dial1}, {65, "ATD\r"}, {97, "ATD\r"}, {129, "ATD\r"}});
  for (std::size_t k = 0; k < 8; ++k) callOut[1 + 4 * k] = 5;
  callOut[193] = '_';
  EXPECT_EQ(Differences(logger.writes()[1].bytes, callOut), std::vector<std::string>{});

  // Step 44: empty e-mail addresses, 't', the call-out record, 't', the two
  // servers, the kinds {kind, 0}, the long network text of empty fields,
  // the option byte.
  Bytes gprs;
  Add(gprs, Record(0x73, 40, {{2, "#"}}));
  Bytes email2 = Record(0x73, 40, {{2, "#"}});
  email2[1] = 1;
  Add(gprs, email2);
  const Bytes t = {0x74, 255, 255, 0, 0};
  Add(gprs, t);
  Add(gprs, Bytes(callOut.begin(), callOut.end() - 1));
  Add(gprs, t);
  Add(gprs, FtpServerRecord(0, c.server1, c.folder1));
  Add(gprs, FtpServerRecord(1, c.server2, c.folder2));
  Add(gprs, {0x81, c.sentKind, 0, 0});
  Add(gprs, Record(0x76, 121, {{1, "$$$$$\r"}}));
  Add(gprs, {0x83, 'E', 101, 0, 0, 255, '_'});
  EXPECT_EQ(Differences(logger.writes()[2].bytes, gprs), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, UploadWizardFtpSim, ::testing::ValuesIn(kCases), test_names::ByName());

}  // namespace
