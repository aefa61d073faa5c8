// The upload wizard from the host program: the type page to the finished-tests
// page over a pseudo-terminal against loggersim; the logger keeps the block
// the wizard's pages left, the location is stored.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "entry/entry_test_support.h"
#include "params/model/block74_view.h"
#include "params/model/parameter_view_factory.h"
#include "platform/files.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"
#include "support/test_names.h"
#include "upload_wizard_road_support.h"

namespace {

struct WizardRoadCase {
  const char* name;
  int type;
  std::string pages;                               // the script after the type and connection pages
  std::vector<int> shown;                          // the page templates the wizard showed, in order
  std::vector<char> writes;                        // the commands loggersim saved
  std::function<void(std::uint8_t* block)> check;  // the pages' values in the block the logger keeps
  int locationKind = 1;
  std::string afterClose;  // what the tests page asks before the wizard closes
};

void PrintTo(const WizardRoadCase& c, std::ostream* os) {
  *os << c.name;
}

// The job the host got back holds the connection step 4 linked with: the
// cable on the first port at the rate the link took, whatever kind the
// location was given at step 11.
void ExpectLinkConnection(const std::string& jobOut, int type) {
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(platform::files::ReadWholeFile(jobOut, bytes));
  ASSERT_EQ(bytes.size(), sizeof(ConnectionJob));
  ConnectionJob job;
  std::memcpy(&job, bytes.data(), sizeof job);
  EXPECT_EQ(job.connectionKind, 1);
  EXPECT_EQ(job.loggerType, type);
  EXPECT_EQ(job.channelCount, TypeChannelCount(type));
  EXPECT_EQ(job.portIndex, 0u);
  // The job handed in had no rate: this is the link's.
  EXPECT_NE(job.baudRate, 0u);
  EXPECT_EQ(job.baudIndex, BaudRateToIndex(static_cast<long>(job.baudRate)));
  EXPECT_EQ(job.number[0], 0);
}

class UploadWizardRoad : public e2e::UploadWizardRoadFixture<::testing::TestWithParam<WizardRoadCase>> {};

TEST_P(UploadWizardRoad, FromTheTypePageToTheTests) {
  const WizardRoadCase& c = GetParam();
  OfferEveryType();
  if (HasFatalFailure()) return;
  e2e::WizardRoadRun run;
  const std::string jobOut = tmp_.Path("job-out.bin");
  RunWizardRoad(c.type, e2e::WizardRoadScript(c.pages, c.afterClose), run, {}, " --job-out " + jobOut);
  if (HasFatalFailure()) return;
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.simStatus, 0) << run.simErrors;
  ExpectLinkConnection(jobOut, c.type);

  const std::string roadText = run.road.Text();
  EXPECT_EQ(run.road.shown, c.shown) << roadText;
  ASSERT_FALSE(run.road.steps.empty());
  EXPECT_EQ(run.road.steps.front(), "dialog 7055");
  EXPECT_EQ(run.road.steps.back(), "result 0");

  std::vector<char> commands;
  std::vector<std::uint8_t> block;
  for (const e2e::SavedWrite& w : run.writes) {
    commands.push_back(w.command);
    if (w.command == 'W' || w.command == 'B') block = w.bytes;
  }
  EXPECT_EQ(commands, c.writes) << roadText;
  // The block the logger keeps carries what the pages wrote.
  ASSERT_FALSE(block.empty());
  block.resize(8192, 0);
  if (c.check) c.check(block.data());

  // The location is stored with the logger's type and the connection it was reached on.
  const StoreEnvironment& env = CurrentStoreEnvironment();
  CLocationTable table(env);
  table.Open(data_, false);
  LocationRecord record;
  ASSERT_EQ(table.Read("__12_34", record), 0);
  EXPECT_EQ(LocationView(record).LoggerType(), c.type);
  EXPECT_EQ(LocationView(record).ConnectionKind(), c.locationKind);
  table.Close();
}

const char* const kIds = e2e::kWizardIds;

const WizardRoadCase kRoads[] = {
    {"Type51",
     51,
     std::string(kIds) + "press 1\npress 1\npress 1\npress 1\nanswer message box containing \"Channel 2\" "
                         "with yes\npress 1\npress 1\npress 1\npress 1\nanswer message box containing \"No "
                         "call times\" with ok\npress 1\npress 1\nwhen dialog 7055 is shown\n",
     {7053, 7065, 7056, 7063, 7065, 7058, 7064, 7058, 7053, 7061, 7059, 7059, 7059, 7056, 7378},
     {'Q', 't', 'W', 'Z', 'Z', 'Z'},
     [](std::uint8_t* b) {
       std::unique_ptr<CBlock74View> view = MakeBlock74View(51, b);
       std::string zone, location;
       view->GetLoggerId(zone, location);
       EXPECT_EQ(zone + location, "__12_34");
     },
     1,
     ""},
    {"Type1",
     1,
     std::string(kIds) + "press 1\npress 1\npress 1\ncheck 7308\npress 1\npress 1\ncheck 7308\npress "
                         "1\npress 1\npress 1\npress 1\npress 1\nwhen dialog 7055 is shown\n",
     {7053, 7065, 7056, 7063, 7065, 7057, 7060, 7058, 7064, 7058, 7064, 7053, 7061, 7056, 7378},
     {'Q', 't', 'W'},
     [](std::uint8_t* b) {
       std::unique_ptr<CBlock74View> view = MakeBlock74View(1, b);
       std::string zone, location;
       view->GetLoggerId(zone, location);
       EXPECT_EQ(zone + location, "__12_34");
       EXPECT_EQ(view->IsChannelEnabled(0), 1);
       EXPECT_EQ(view->IsChannelEnabled(1), 1);
     },
     0,
     ""},
    {"Type49",
     49,
     std::string(kIds) + "press 1\npress 1\npress 1\npress 1\npress 1\nwhen dialog 7055 is shown\n",
     {7053, 7065, 7056, 7063, 7065, 7058, 7058, 7053, 7056, 7378},
     {'W'},
     nullptr,
     1,
     ""},
    {"Type11",
     11,
     std::string(kIds) + "press 1\npress 1\npress 1\npress 1\npress 1\nanswer message box containing \"No "
                         "channel\" with yes\nwhen dialog 7055 is shown\n",
     {7053, 7065, 7056, 7063, 7065, 7053, 7086, 7061, 7056, 7378},
     {'W'},
     nullptr,
     1,
     "answer message box containing \"Not done\" with ok\n"},
    {"Type4",
     4,
     "when dialog 7055 is shown\nset edit 7331 to \"12\"\nset edit 7337 to \"34\"\npress 1\npress 1\ncheck "
     "7308\npress 1\npress 1\npress 1\npress 1\npress 1\nwhen dialog 7055 is shown\n",
     {7053, 7065, 7056, 7063, 7065, 7058, 7064, 7053, 7061, 7056, 7378},
     {'Q', 't', 'W'},
     [](std::uint8_t* b) {
       std::unique_ptr<CBlock74View> view = MakeBlock74View(4, b);
       std::string zone, location;
       view->GetLoggerId(zone, location);
       EXPECT_EQ(zone + location, "__12_34");
       EXPECT_EQ(view->IsChannelEnabled(0), 1);
     },
     1,
     ""},
};

INSTANTIATE_TEST_SUITE_P(Types, UploadWizardRoad, ::testing::ValuesIn(kRoads), test_names::ByName());

}  // namespace
