// The upload wizard from the host program: the type page to the finished-tests
// page over a pseudo-terminal against loggersim; the logger keeps the block
// the wizard's pages left, the location is stored.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "entry/entry_test_support.h"
#include "entry/host_run.h"
#include "loggersim_process.h"
#include "params/model/block74_view.h"
#include "params/model/parameter_view_factory.h"
#include "platform/files.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"
#include "support/test_names.h"
#include "upload_road_support.h"

namespace {

namespace files = platform::files;
using nlohmann::json;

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

bool WriteCableJob(const std::string& path, int type) {
  ConnectionJob job{};
  std::memset(&job, 0, sizeof job);
  job.connectionKind = 1;
  job.loggerType = static_cast<std::uint8_t>(type);
  job.baudIndex = 4;
  job.channelCount = 1;
  return files::WriteFileAtomic(path, &job, sizeof job);
}

class UploadWizardRoad : public e2e::UploadRoadFixture<::testing::TestWithParam<WizardRoadCase>> {};

TEST_P(UploadWizardRoad, FromTheTypePageToTheTests) {
  const WizardRoadCase& c = GetParam();
  // Every type is offered on the type page.
  for (int i = 0; i < 104; ++i) settings_.Bytes()[settings_pos::kOfferedTypes + i] = 1;
  ASSERT_EQ(settings_.ReadWriteFile(true, nullptr), 1);
  e2e::LoggersimProcess sim;
  const std::string saved = tmp_.Path("saved");
  ASSERT_TRUE(sim.Start({"--logger", std::to_string(c.type), "--save", saved, "--limit", "180000"}));
  ASSERT_TRUE(WriteCableJob(tmp_.Path("job.bin"), c.type));
  const std::string script =
      "when dialog 7055 is shown\npress 1\npress 1\npress 1\n" + c.pages + "press 2\n" + c.afterClose;
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("script.txt"), script));
  const auto run =
      entry_test::RunHost("XDG_DATA_HOME=" + tmp_.Path("xdg") + " BRELVINOR_COM1=" + sim.SlavePath(),
                          "--data " + data_ + " --script " + tmp_.Path("script.txt") + " --transcript " +
                              tmp_.Path("t.jsonl") + " BrelvinorWizardUpload --job " + tmp_.Path("job.bin"));
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();

  std::vector<int> shown;
  std::vector<std::string> road;
  for (const json& e : entry_test::ReadTranscript(tmp_.Path("t.jsonl"))) {
    const std::string kind = e["event"];
    if (kind == "page" && e.contains("template")) shown.push_back(e["template"].get<int>());
    if (kind == "dialog" || kind == "dialog_end")
      road.push_back(kind + " " + std::to_string(e["template"].get<int>()));
    else if (kind == "message_box")
      road.push_back("box " + e["text"].get<std::string>());
    else if (kind == "result")
      road.push_back("result " + std::to_string(e["value"].get<long long>()));
  }
  std::string roadText;
  for (const auto& r : road) roadText += r + "\n";
  EXPECT_EQ(shown, c.shown) << roadText;
  ASSERT_FALSE(road.empty());
  EXPECT_EQ(road.front(), "dialog 7055");
  EXPECT_EQ(road.back(), "result 0");

  std::vector<char> commands;
  std::vector<std::uint8_t> block;
  for (const e2e::SavedWrite& w : e2e::ReadSavedWrites(saved + ".writes")) {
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

const char kIds[] = "when dialog 7055 is shown\nset edit 7331 to \"12\"\nset edit 7337 to \"34\"\npress 1\n";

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
