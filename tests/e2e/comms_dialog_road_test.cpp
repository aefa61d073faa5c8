// The comms progress dialog over a pseudo-terminal against loggersim on the
// real clock: the modem is reset and set up, the logger dialled and woken,
// the line hung up; the transcript shows what the user saw.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "loggersim_process.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/transcript.h"
#include "road_support.h"

namespace {

using e2e::ScopedCom;

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(CommsDialogRoad, ModemKind_ResetDialWakeTheLoggerHangUp) {
  CurrentTempFolder folder;
  CSystemSettings settings;
  SetSystemSettings(&settings);
  commstest::TestWords words;
  SetWordTable(&words);
  bytes::PutI32(settings.Bytes() + commstest::setting::kCarrierWait, 20);

  e2e::LoggersimProcess sim;
  // The modem still answers the command after the hang-up.
  ASSERT_TRUE(sim.Start({"--modem", "--logger", "56", "--limit", "60000", "--linger", "3000"}));
  constexpr int kPortIndex = 7;  // COM8
  ScopedCom com(kPortIndex + 1, sim.SlavePath());

  const std::string transcriptPath = folder.path() + "/transcript.jsonl";
  auto transcript = std::make_unique<ui::Transcript>();
  ASSERT_TRUE(transcript->Open(transcriptPath, false));
  std::string error;
  auto driver = ui::ScriptedDriver::FromText("when dialog 7038 is shown\n", error);
  ASSERT_TRUE(driver) << error;
  driver->SetFailureHandler([](const std::string& e) { ADD_FAILURE() << e; });
  int code = 0;
  std::vector<std::int32_t> codes;
  {
    ui::ScopedDriver scoped(std::move(driver), std::move(transcript));
    ConnectionJob job{};
    job.connectionKind = 0;
    job.loggerType = 56;
    job.portIndex = kPortIndex;
    job.baudRate = 9600;
    job.lineFlag = 1;
    text::CopyText(job.number, "5551234");
    commstest::TestLinkDlg dlg(job, {36});
    code = dlg.DoModal();
    codes = dlg.Codes();
    EXPECT_EQ(dlg.commsWindow()->GetIdentifiedType(), 56);
    EXPECT_EQ(dlg.result(), 0);
  }
  EXPECT_EQ(code, ui::IDOK);
  EXPECT_EQ(codes, (std::vector<std::int32_t>{-6, -1, -2, -3, -4, 0, 36, -6, -7, -2, 3}));
  EXPECT_EQ(sim.Wait(), 0) << sim.Errors();

  const auto lines = Lines(transcriptPath);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines.front().find("\"event\":\"dialog\""), std::string::npos) << lines.front();
  EXPECT_NE(lines.front().find("\"template\":7038"), std::string::npos);
  EXPECT_NE(lines.front().find("\"text\":\"Comm 8 - 9600 ("), std::string::npos) << lines.front();
  // When it ends the status line still says whom it dialled.
  EXPECT_NE(lines.back().find("\"event\":\"dialog_end\""), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find("\"code\":1"), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find("\"text\":\"t468 : 5551234\""), std::string::npos) << lines.back();

  SetWordTable(nullptr);
  SetSystemSettings(nullptr);
}

}  // namespace
