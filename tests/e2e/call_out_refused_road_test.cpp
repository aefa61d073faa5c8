// A calling sixteen-channel logger (type 10) uploaded from its sheet in
// production mode that takes the identity and production block and then
// refuses the call-out block with a version error: the user sees one box,
// the session ends without success, the logger keeps the first block alone
// (no call-out record, no clock time), and the production loop offers the
// upload again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_out_site.h"
#include "params/model/block384_view.h"
#include "production_records.h"
#include "upload_road_support.h"

namespace {

using e2e::Bytes;

class CallOutRefusedRoad : public e2e::call_out::CallOutSiteRoad<::testing::Test> {};

TEST_F(CallOutRefusedRoad, Type10_TheCallOutBlockRefused_TheLoggerKeepsTheFirstBlockOnly) {
  const std::string image = StoreSite(10, e2e::call_out::SiteSettings());
  e2e::RoadOptions options;
  options.production = true;
  sheetSteps_ = "press 7002\n";
  const std::string saved = tmp_.Path("sim-saved");
  // The second upload command of the run is the call-out block's.
  options.simArgs = {"--logger", "10", "--save", saved, "--refuse-upload", "V", "--refuse-only", "2"};
  sessionSteps_ = "answer message box containing \"version error\" with ok\n";
  sessionEnd_ = 2;
  // Row 1: identity and recording; row 3: the call-out and the clock time.
  const e2e::UploadRun run = RunUpload(10, image, {1, 3}, options);

  EXPECT_EQ(run.road, e2e::call_out::kVersionRefusedRoad);
  const std::vector<e2e::SavedWrite> writes = e2e::ReadSavedWrites(saved + ".writes");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].command, 'W');
  EXPECT_EQ(writes[0].bytes, e2e::ExpectedProductionBlock(10, SavedBlock(block384::kSize)));
}

}  // namespace
