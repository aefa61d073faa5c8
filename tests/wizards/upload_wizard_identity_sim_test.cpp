// The identity step of the upload wizard after a real link to the simulated
// logger: ids the logger type cannot hold are refused with the type's text
// and the form it expects, the wizard stays on the ids page and the logger
// takes nothing; ids it can hold go on to the location's connection page.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "loggersim/sim_logger_peer.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "support/test_names.h"
#include "upload_wizard_sim_support.h"

namespace {

struct IdentityCase {
  const char* name;
  int type;
  int channels;
  std::uint8_t idForm;     // the installation's stored-id form
  const char* storedSite;  // a location stored before the run, or null
  std::string first;       // the ids typed first
  std::string refusal;     // the box they get ("" : none)
  std::string then;        // the script after the box, up to the location's connection page
};

void PrintTo(const IdentityCase& c, std::ostream* os) {
  *os << c.name;
}

std::string Ids(const std::string& zone, const std::string& location) {
  return "set edit 7331 to \"" + zone + "\"\nset edit 7337 to \"" + location + "\"\npress 1\n";
}

class UploadWizardIdentitySim : public upload_wizard_sim::Fixture,
                                public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(UploadWizardIdentitySim, RefusedIdsStayOnTheIdsPage_IdsTheTypeHoldsGoOn) {
  const IdentityCase& c = GetParam();
  settings.Bytes()[settings_pos::kLoggerIdForm] = c.idForm;
  if (c.storedSite) {
    CLocationTable table;
    table.Open(data_, false);
    LocationRecord r;
    InitLocationRecord(r);
    LocationView(r).SetKey(c.storedSite);
    ASSERT_EQ(table.Write(r, c.storedSite, "site", 1), 0);
    table.Close();
  }
  loggersim::SimLoggerPeer::Options o;
  o.typeCode = c.type;
  loggersim::SimLoggerPeer logger(o);
  fake.SetPeer(&logger);

  // Type, connection, link; the ids (refused: the box, then the ids page
  // again); Cancel on the page that follows.
  std::string script =
      "when dialog 7055 is shown\npress 1\npress 1\npress 1\nwhen dialog 7055 is shown\n" + c.first;
  if (!c.refusal.empty()) script += "answer message box containing \"" + c.refusal + "\" with ok\n";
  script += c.then + "press 2\n";
  RunWizard(c.type, c.channels, script);
  EXPECT_EQ(logger.Problem(), "");
  EXPECT_TRUE(logger.writes().empty());
}

// The location's connection page follows the ids page.
const char kGoesOn[] = "when dialog 7065 is shown\n";
// The ids page again.
const char kStays[] = "when dialog 7063 is shown\n";

const IdentityCase kCases[] = {
    // A number type holds two digits of each part: letters are refused,
    // digits typed then go on.
    {"NumberType_LettersRefusedWith1202", 1, 2, 2, nullptr, Ids("AB", "CD"), "t1202 __AB _CD __nn_nn",
     kStays + Ids("12", "34") + kGoesOn},
    {"NumberType_DigitsGoOn", 1, 2, 2, nullptr, Ids("12", "34"), "", kGoesOn},
    // The plain stored form holds the typed parts as they are.
    {"StoredType_PlainForm_GoesOn", 3, 7, 2, nullptr, Ids("12", "34"), "", kGoesOn},
    // The numeric stored form finds a site again only when it is stored.
    {"StoredType_NumericForm_NewSiteRefusedWith1201", 3, 7, 0, nullptr, Ids("12", "34"),
     "t1201 __12 _34 nnnnnnn", kStays},
    {"StoredType_NumericForm_StoredSiteGoesOn", 3, 7, 0, "__12_34", Ids("12", "34"), "", kGoesOn},
};
INSTANTIATE_TEST_SUITE_P(Ids, UploadWizardIdentitySim, ::testing::ValuesIn(kCases), test_names::ByName());

}  // namespace
