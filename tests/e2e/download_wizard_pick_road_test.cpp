// The download wizard from the host program over a pseudo-terminal, with a
// location picked on the identity page after ids were typed there: the
// download is stored where the user picked, under the picked names, and
// nothing lands under a mix of the typed and the picked ids.
#include <gtest/gtest.h>

#include <string>

#include "common/container_bytes.h"
#include "common/logger_type_table.h"
#include "entry/entry_test_support.h"
#include "entry/host_run.h"
#include "host_logger_support.h"
#include "loggersim_process.h"
#include "platform/files.h"
#include "platform/text.h"
#include "road_support.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"
#include "store/zone_record.h"
#include "store/zone_table.h"
#include "support/temp_folder.h"

namespace {

namespace files = platform::files;
using e2e::Bytes;

constexpr std::uint32_t kMemoryStart = 0x1000;
constexpr std::uint32_t kMemoryEnd = 0x8FFF;
constexpr std::uint32_t kWritten = 40;  // 20 one-channel records
constexpr std::size_t kPreamble = 12;   // the header reply's bytes before the block
constexpr int kBlockTag = 1;            // a header file's block records

// Record k holds 500 + k.
Bytes Memory() {
  Bytes m;
  for (std::uint32_t k = 0; k < kWritten / 2; ++k) {
    m.push_back(static_cast<std::uint8_t>(500 + k));
    m.push_back(static_cast<std::uint8_t>((500 + k) >> 8));
  }
  return m;
}

// The road of the host wizard's other download tests (0001 / 001 typed on
// the identity page), with zone 0002 "Zone Two" / location 007 "Loc Seven"
// picked with Select... before Next.
std::string TypeThenPickSteps() {
  std::string steps = e2e::WizardDownloadSteps("picked");
  const std::string typed = "set edit 7337 to \"001\"\n";
  const std::size_t at = steps.find(typed);
  if (at == std::string::npos) return "";
  steps.insert(at + typed.size(),
               "press 7333\n"
               "when dialog 9601 is shown\n"
               "set edit 101 to \"0002\"\n"
               "set edit 102 to \"Zone Two\"\n"
               "set edit 103 to \"007\"\n"
               "set edit 104 to \"Loc Seven\"\n"
               "press 1\n");
  return steps;
}

bool ReadLocation(const std::string& data, const std::string& key, LocationRecord& record) {
  const StoreEnvironment& env = CurrentStoreEnvironment();
  CLocationTable table(env);
  table.Open(data, false);
  const bool found = table.Read(key, record) == 0;
  table.Close();
  return found;
}

TEST(DownloadWizardPickRoad, TypedIdsThenAPickedLocation_TheSeriesGoWhereThePickSaid) {
  TempFolder tmp;
  const std::string data = tmp.Path("data");
  e2e::MakeHostDataFolder(data);
  e2e::WriteAll(tmp.Path("params.bin"), e2e::LoggingType68Header(kMemoryStart, kMemoryEnd, kWritten));
  e2e::WriteAll(tmp.Path("memory.bin"), Memory());
  e2e::LoggersimProcess sim;
  ASSERT_TRUE(sim.Start({"--logger", "68", "--params", tmp.Path("params.bin"), "--memory", tmp.Path("memory.bin"),
                         "--base", std::to_string(kMemoryStart), "--limit", "120000"}));
  ASSERT_TRUE(e2e::WriteCableJob(tmp.Path("job.bin"), kUnknownLoggerType));
  const std::string script = TypeThenPickSteps();
  ASSERT_FALSE(script.empty());
  ASSERT_TRUE(files::WriteFileAtomic(tmp.Path("script.txt"), script));
  std::string env = "XDG_DATA_HOME=" + tmp.Path("xdg");
  for (int n = 1; n <= 8; ++n) env += " BRELVINOR_COM" + std::to_string(n) + "=" + sim.SlavePath();
  const auto run = entry_test::RunHost(env, "--data " + data + " --script " + tmp.Path("script.txt") +
                                                " --account BrelvinorWizardDownload --job " + tmp.Path("job.bin"));
  EXPECT_EQ(sim.Stop(), 0) << sim.Errors();
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("result: 1"), std::string::npos) << run.out;

  // The picked location holds the series, and the header's block carries
  // the picked id.
  const std::string site = data + "/R0002___/R0002007";
  Bytes values;
  for (const auto& r : container_bytes::Records(site + "/M0001001.01D"))
    values.insert(values.end(), r.payload.begin(), r.payload.end());
  EXPECT_EQ(values, Memory()) << run.out;
  Bytes block;
  for (const auto& r : container_bytes::Records(site + "/M0001001.01H"))
    if (r.tag == kBlockTag && r.id == 68) block = r.payload;
  ASSERT_GE(block.size(), 426u);
  EXPECT_EQ(std::string(block.begin() + 38, block.begin() + 46), "_0002007");

  // Its records carry the picked names.
  LocationRecord record;
  ASSERT_TRUE(ReadLocation(data, "0002007", record));
  EXPECT_EQ(std::string(LocationView(record).Name()), "Loc Seven");
  const StoreEnvironment& store = CurrentStoreEnvironment();
  CZoneTable zones(store);
  zones.Open(data, false);
  ZoneRecord zone{};
  ASSERT_EQ(zones.Read("0002", zone), 0);
  EXPECT_EQ(text::FieldText(zone.zoneName, sizeof zone.zoneName), "Zone Two");
  zones.Close();

  // Nothing under the picked zone with the typed location, nor under the
  // typed ids.
  EXPECT_FALSE(ReadLocation(data, "0002001", record));
  EXPECT_FALSE(ReadLocation(data, "0001001", record));
  for (const char* folder : {"/R0002___/R0002001", "/R0001___"})
    EXPECT_FALSE(files::Exists(data + folder)) << folder;
}

}  // namespace
