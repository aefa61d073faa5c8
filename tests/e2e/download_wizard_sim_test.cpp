// The download wizard with its real logger link dialog against the
// simulated type-68 logger on the fake port, under the manual clock: the
// logger's type is learnt from the logger, its data downloaded, named and
// stored into a new location.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "common/container_bytes.h"
#include "common/logger_type_table.h"
#include "entry/entry_test_support.h"
#include "host_logger_support.h"
#include "loggersim/sim_logger_peer.h"
#include "params/model/logger_session.h"
#include "platform/files.h"
#include "store/store_environment.h"
#include "wizards/download_wizard_dlg.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace files = platform::files;

constexpr std::uint32_t kMemoryStart = 0x1000;
constexpr std::uint32_t kWritten = 40;  // 20 one-channel records

// A logging type-68 logger with id "0001"/"001", channel 1 recorded, its
// memory from 0x1000 written up to 0x1028.
Bytes Header() {
  return e2e::LoggingType68Header(kMemoryStart, 0x8FFF, kWritten);
}

// Record k holds 500 - 7k.
std::uint16_t Value(std::uint32_t k) {
  return static_cast<std::uint16_t>(500 - 7 * k);
}

class DownloadWizardSim : public commstest::CommsDialogFixture {
 protected:
  DownloadWizardSim() {
    data_ = folder_.Path("data");
    EXPECT_TRUE(files::CreateFolderPath(data_));
    entry_test::PointAt(settings, data_);
    entry_test::CreateLocationTables(data_);
    StoreEnvironment env;
    env.dataFolder = data_;
    SetStoreEnvironment(env);
  }
  ~DownloadWizardSim() override { ClearStoreEnvironment(); }

  std::string data_;
  CLoggerSession session;
};

TEST_F(DownloadWizardSim, LinkDialogDownloadsTheSimulatedLogger_TheSeriesAreStored) {
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = 68;
  o.header = Header();
  // The written records; "all data" sends the lead-in and the block first.
  for (std::uint32_t k = 0; k < kWritten / 2; ++k) {
    o.memory.push_back(static_cast<std::uint8_t>(Value(k)));
    o.memory.push_back(static_cast<std::uint8_t>(Value(k) >> 8));
  }
  o.baseAddress = kMemoryStart;
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);

  // The job as the export makes it: a direct cable, the data download.
  ConnectionJob job = Job(1, 0, kUnknownLoggerType);
  job.actionCode = 1;
  job.baudIndex = 4;
  job.channelCount = 4;
  CDownloadWizardDlg wizard(&job, nullptr, nullptr, 0, &session, nullptr);
  Run(wizard, e2e::WizardDownloadSteps("sim road"));
  EXPECT_EQ(wizard.GetSavedFlag(), 1) << logger.Problem();
  EXPECT_EQ(wizard.GetLoggerType(), 68);
  EXPECT_EQ(job.loggerType, 68);
  EXPECT_EQ(wizard.GetZoneId(), "0001");
  EXPECT_EQ(wizard.GetLocationId(), "001");
  EXPECT_GE(logger.headerAnswers(), 1);
  EXPECT_EQ(logger.readsSeen(), 1);

  Bytes values;
  for (const auto& r : container_bytes::Records(data_ + "/R0001___/R0001001/M0001001.01D"))
    values.insert(values.end(), r.payload.begin(), r.payload.end());
  EXPECT_EQ(values, o.memory);
}

}  // namespace
