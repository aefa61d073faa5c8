// The logger link dialog over a pseudo-terminal against loggersim on the real
// clock: a logger of which only the boot loader answers is probed, its
// identity page dumped, and the firmware loader started with the file the
// user picks among those made for its hardware.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/upd_file_writer.h"
#include "comms_dialogs/comms_dialog_test_support.h"
#include "comms_dialogs/logger_link_dlg.h"
#include "loggersim_process.h"
#include "params/model/logger_session.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/transcript.h"
#include "road_support.h"

namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Every global the dialog reads is set before it runs and reset at the end, so later tests in the
// process do not see pointers to these locals.
TEST(LoggerLinkRoad, BootLoaderOnly_IdentityPageToTheLoader) {
  CurrentTempFolder folder;
  CSystemSettings settings;
  SetSystemSettings(&settings);
  commstest::TestWords words;
  SetWordTable(&words);

  // Update files for the hardware the identity page names, and one for another.
  updtest::Section mine;
  // These two identity words match the bytes placed in the memory image below; `other` differs
  // only in idWord1, so only LOGGERV2_05.upd should be offered by the file filter checked at the
  // end.
  mine.idWord1 = 0x41;
  mine.idWord2 = 0x07;
  mine.records = {updtest::Data(0, {1, 2, 3})};
  updtest::Section other = mine;
  other.idWord1 = 0x42;
  ASSERT_TRUE(platform::files::CreateFolder("upd_files"));
  for (const auto& [name, section] : {std::pair{"LOGGERV2_05.upd", mine}, std::pair{"OTHERSV9_00.upd", other}}) {
    const std::vector<std::uint8_t> bytes = updtest::FileBytes({section});
    ASSERT_TRUE(platform::files::WriteFileAtomic(std::string("upd_files/") + name, bytes.data(), bytes.size()));
  }
  // The image holds 0x1F8 pages of 256 bytes, erased to 0xFF, with the identity bytes in the last
  // page (0x1F7) at offsets 236 and 237, e.g. index 0x1F7*256+236 = 129004.
  std::vector<std::uint8_t> memory(0x1F8 * 256, 0xFF);
  memory[0x1F7 * 256 + 236] = 0x41;
  memory[0x1F7 * 256 + 237] = 0x07;
  const std::string memoryPath = folder.path() + "/memory.bin";
  ASSERT_TRUE(platform::files::WriteFileAtomic(memoryPath, memory.data(), memory.size()));
  // The test reads back this file after the dialog, one argument per line; both variables are
  // unset at the end.
  const std::string argsPath = folder.path() + "/loader-args.txt";
  ::setenv("BRELVINOR_QUIBREX_ARGS", argsPath.c_str(), 1);
  ::setenv("BRELVINOR_QUIBREX_EXIT", "0", 1);

  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start({"--logger", "56", "--boot-loader", "--memory", memoryPath, "--limit", "120000"}));
  // The job takes the zero-based index 6, while the pseudo-terminal is mapped as port 7, and the
  // loader is expected to get "-C7".
  constexpr int kPortIndex = 6;  // COM7
  e2e::ScopedCom com(kPortIndex + 1, sim.SlavePath());

  const std::string transcriptPath = folder.path() + "/transcript.jsonl";
  auto transcript = std::make_unique<ui::Transcript>();
  ASSERT_TRUE(transcript->Open(transcriptPath, false));
  std::string error;
  auto driver = ui::ScriptedDriver::FromText("when dialog 7038 is shown\n"
                                             "answer message box containing \"t1432\" with ok\n"
                                             "choose file \"LOGGERV2_05.upd\"\n",
                                             error);
  ASSERT_TRUE(driver) << error;
  // Script mismatches become non-fatal test failures, so the dialog still returns and the checks
  // below still run.
  driver->SetFailureHandler([](const std::string& e) { ADD_FAILURE() << e; });
  int code = 0;
  int result = 0;
  {
    ui::ScopedDriver scoped(std::move(driver), std::move(transcript));
    CLoggerSession session;
    ConnectionJob job{};
    job.connectionKind = 1;
    job.loggerType = 56;
    job.portIndex = kPortIndex;
    job.baudRate = 9600;
    job.lineFlag = 1;
    CLoggerLinkDlg dlg(&job, &session, nullptr);
    code = dlg.DoModal();
    result = dlg.result();
  }
  // The dialog closes as cancelled even though the loader ran; only result() tells the two apart.
  EXPECT_EQ(code, ui::IDCANCEL);
  EXPECT_EQ(result, CLoggerLinkDlg::kLoaderRan);
  sim.Stop();

  std::ifstream args(argsPath);
  std::vector<std::string> argv;
  for (std::string line; std::getline(args, line);) argv.push_back(line);
  // Exactly four arguments: quiet flag, port, the chosen file's full path under the temp folder,
  // and the terminator.
  ASSERT_EQ(argv.size(), 4u);
  EXPECT_EQ(argv[0], "-Q");
  EXPECT_EQ(argv[1], "-C7");
  EXPECT_EQ(argv[2], "-N" + folder.path() + "/upd_files/LOGGERV2_05.upd");
  EXPECT_EQ(argv[3], "--");

  // Only the last file_dialog event decides the outcome, because each matching line overwrites
  // sawFilter.
  bool sawFilter = false;
  for (const std::string& line : Lines(transcriptPath))
    if (line.find("\"event\":\"file_dialog\"") != std::string::npos)
      sawFilter = line.find("[\"Latest Firmware Files (LOGGERV2_05*.upd)\",\"LOGGERV2_05*.upd\"]") != std::string::npos;
  EXPECT_TRUE(sawFilter);

  ::unsetenv("BRELVINOR_QUIBREX_ARGS");
  ::unsetenv("BRELVINOR_QUIBREX_EXIT");
  SetWordTable(nullptr);
  SetSystemSettings(nullptr);
}

}  // namespace
