/*
 * Tests the General page through a subclass that records name, site-information and identity
 * writes in public fields, over zone and location tables the fixture seeds in folder_. Clock-error
 * and location-picker cases are parameterised. Each test queues a script, runs the page in a
 * TestSheet, reads controls in onInit, and then checks the recorded writes and the message boxes
 * the script answered. The static helpers SiteInfoForEdit and SiteInfoForBlock are checked on
 * their own for the CR/CRLF conversion and the padding.
 */
#include "params/logger_parameters_general_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "params/sheet_test_support.h"
#include "platform/bytes.h"
#include "platform/siblings/location_select.h"
#include "platform/ui/message_box.h"
#include "resources/params_templates.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/zone_record.h"
#include "store/zone_table.h"

namespace {

using sheet_test::kNow;
using sheet_test::SheetTest;
using sheet_test::TestSheet;

// A General page over a name and site-information field of its own.
class TestGeneral : public CLoggerParametersGeneralDlg {
 public:
  using CLoggerParametersGeneralDlg::CLoggerParametersGeneralDlg;
  std::string GetName() override { return name; }
  std::string GetSiteInfo() override { return siteInfo; }
  // Copies exactly nameLength characters from n, so padding blanks show up in storedName and no
  // terminator is needed. nameLength must not exceed the buffer the page passes.
  void SetName(const char* n) override { storedName.assign(n, static_cast<std::size_t>(nameLength)); }
  void SetSiteInfo(const char* s) override {
    // Assigning from a C string stops at the first NUL, so the padded block's terminators never
    // reach storedSiteInfo.
    storedSiteInfo = s;
    siteInfoCalls++;
  }
  // Adds one "zone/location" entry per call, so tests can count stores.
  void SetIdentity(const char* zone, const char* location) override {
    identities.push_back(std::string(zone) + "/" + location);
  }
  int nameLength = 0;
  std::string name;
  std::string siteInfo;
  std::string storedName;
  std::string storedSiteInfo;
  int siteInfoCalls = 0;
  std::vector<std::string> identities;
};

class GeneralPage : public SheetTest {
 protected:
  // Seeds zone 0012 "North Zone" and location key 0012345 "Pump House" with logger type 1. A page
  // built with zone 0012 and location 345 finds both names.
  GeneralPage() {
    CZoneTable zones;
    zones.Open(folder_, false);
    ZoneRecord zone{};
    std::strcpy(zone.zoneId, "0012");
    std::strcpy(zone.zoneName, "North Zone");
    zones.Write(zone, "0012", "North Zone", 1);
    zones.Close();
    CLocationTable locations;
    locations.Open(folder_, false);
    LocationRecord record{};
    LocationView view(record);
    view.SetKey("0012345");
    view.SetName("Pump House");
    view.SetLoggerType(1);
    locations.Write(record, "0012345", "Pump House", 1);
    locations.Close();
  }

  // Runs a sheet with the page and returns the controls' state once shown.
  void Run(TestGeneral& page, const std::string& script) {
    Play(script);
    TestSheet sheet(1, {{&page, resources::kGeneralPageTemplate, "General"}});
    sheet.SetUploadVisible(1);
    sheet.DoModal();
  }
};

struct ClockCase {
  const char* name;
  std::int64_t loggerOffset;  // logger time - PC time, seconds
  std::int32_t summer;        // the settings' daylight offset, seconds
  const char* shown;
  bool warning;
};
class ClockError : public GeneralPage, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockError, ErrorInMinutesTowardZeroAndTheWarningAboveADay) {
  const ClockCase& c = GetParam();
  // Written into the settings before the page is built; the cases show the page adds it to the PC
  // time when it computes the error.
  bytes::PutU32(settings_.Bytes() + settings_pos::kFixedDaylightOffset, static_cast<std::uint32_t>(c.summer));
  TestGeneral page(1, "0012", "345", kNow + c.loggerOffset, 1, 0, 0, nullptr, nullptr, nullptr);
  // The warning line comes before the dialog line, so its box is answered as the page starts,
  // ahead of dialog 7007.
  Play(std::string(c.warning ? "answer message box containing \"slow\" with ok\n" : "") +
       "when dialog 7007 is shown\npress 2\n");
  TestSheet sheet(1, {{&page, resources::kGeneralPageTemplate, "General"}});
  std::string shown, loggerTime;
  bool errorShown = false;
  sheet.onInit = [&] {
    shown = page.GetDlgItemText(7013);
    errorShown = page.GetDlgItem(7013)->HasStyle(ui::style::kVisible);
    loggerTime = page.GetDlgItemText(7011);
  };
  sheet.DoModal();
  EXPECT_EQ(shown, c.shown);
  EXPECT_TRUE(errorShown);
  ASSERT_EQ(user_->boxes.size(), c.warning ? 1u : 0u);
  if (c.warning) {
    EXPECT_EQ(user_->boxes[0].text, "The clock is slow.\n\nCheck the PC clock.");
    EXPECT_EQ(user_->boxes[0].caption, "Clock");
    EXPECT_EQ(user_->boxes[0].type & ui::MB_ICONMASK, ui::MB_ICONWARNING);
  }
  if (c.loggerOffset == 0) {
    EXPECT_EQ(loggerTime, "10:00:00  14/12/2026");
  }
}
// The error is logger time minus (PC time plus daylight offset), in minutes cut toward zero.
// -(90*60+59) s gives -90, and -1381 min with 3600 s gives -1441 and warns. Only a clock slower
// than 1440 minutes warns; fast by 1441 and slow by exactly 1440 do not.
const ClockCase kClockCases[] = {
    {"Slow1441Minutes_Warns", -1441 * 60, 0, "-1441 minutes", true},
    {"Fast1441Minutes_NoWarning", 1441 * 60, 0, "1441 minutes", false},
    {"SlowExactlyADay_NoWarning", -1440 * 60, 0, "-1440 minutes", false},
    {"PartMinutesTowardZero", -(90 * 60 + 59), 0, "-90 minutes", false},
    {"InStep", 0, 0, "0 minutes", false},
    {"SummerTimeIsAddedToThePcTime", 0, 3600, "-60 minutes", false},
    {"SummerTimeTipsOverADay", -1381 * 60, 3600, "-1441 minutes", true},
};
INSTANTIATE_TEST_SUITE_P(Cases, ClockError, ::testing::ValuesIn(kClockCases),
                         [](const auto& c) { return std::string(c.param.name); });

// With the fifth argument 0, items 7012, 7013 and 7014 are hidden. 7021 and 7022 appear only when
// GSM clock bytes are passed, and 7, 8, 9 show reversed as "09:08:07".
TEST_F(GeneralPage, WithoutTheFlagTheErrorAndWithoutAGsmClockItsLineAreHidden) {
  const std::uint8_t gsm[3] = {7, 8, 9};
  TestGeneral page(1, "0012", "345", kNow, 0, 0, 0, nullptr, gsm, nullptr);
  TestGeneral plain(1, "0012", "345", kNow, 0, 0, 0, nullptr, nullptr, nullptr);
  // Both pages run the same script, each in its own sheet.
  for (TestGeneral* p : {&page, &plain}) {
    Play("when dialog 7007 is shown\npress 2\n");
    TestSheet sheet(1, {{p, resources::kGeneralPageTemplate, "General"}});
    std::vector<bool> visible;
    std::string gsmText;
    sheet.onInit = [&] {
      for (int id : {7012, 7013, 7021, 7022, 7014})
        visible.push_back(p->GetDlgItem(id)->HasStyle(ui::style::kVisible));
      gsmText = p->GetDlgItemText(7022);
    };
    sheet.DoModal();
    const bool withGsm = p == &page;
    EXPECT_EQ(visible, (std::vector<bool>{false, false, withGsm, withGsm, false}));
    if (withGsm) {
      EXPECT_EQ(gsmText, "09:08:07");
    }
  }
}

TEST_F(GeneralPage, IdentityShowsTheNamesFromTheDatabaseByIdForm) {
  for (bool freeForm : {false, true}) {
    // A 0 in the free-form byte selects free form: zone and location show separately and button
    // 7020 is visible. A 1 shows the joined key 0012345 under "Location...".
    settings_.Bytes()[settings_pos::kFreeFormId] = freeForm ? 0 : 1;
    TestGeneral page(1, "0012", "345", kNow, 0, 0, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(page.GetZoneName(), "North Zone");
    EXPECT_EQ(page.GetLocationName(), "Pump House");
    Play("when dialog 7007 is shown\npress 2\n");
    TestSheet sheet(1, {{&page, resources::kGeneralPageTemplate, "General"}});
    std::vector<std::string> texts;
    bool locationButton = false;
    sheet.onInit = [&] {
      for (int id : {7019, 7005, 7006, 7007, 7008}) texts.push_back(page.GetDlgItemText(id));
      locationButton = page.GetDlgItem(7020)->HasStyle(ui::style::kVisible);
    };
    sheet.DoModal();
    if (freeForm) {
      EXPECT_EQ(texts, (std::vector<std::string>{"Zone...", "0012", "North Zone", "345", "Pump House"}));
      EXPECT_TRUE(locationButton);
    } else {
      EXPECT_EQ(texts[0], "Location...");
      EXPECT_EQ(texts[1], "0012345");
      EXPECT_EQ(texts[2], "Pump House");
      EXPECT_FALSE(locationButton);
    }
  }
  // Ids absent from the tables give empty names.
  TestGeneral unknown(1, "0099", "999", kNow, 0, 0, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(unknown.GetZoneName(), "");
  EXPECT_EQ(unknown.GetLocationName(), "");
}

// Typed "AB" is stored as AB plus ten blanks, 12 characters in all, while onInit still saw the
// getter's "OLD NAME".
TEST_F(GeneralPage, NameIsStoredBlankPaddedToItsLengthWithoutTerminator) {
  TestGeneral page(1, "0012", "345", kNow, 0, 12, 0, nullptr, nullptr, nullptr);
  page.nameLength = 12;
  page.name = "OLD NAME";
  Play(
      "when dialog 7007 is shown\n"
      "set edit 7016 to \"AB\"\n"
      "press 1\n"
      "press 2\n");
  TestSheet sheet(1, {{&page, resources::kGeneralPageTemplate, "General"}});
  sheet.SetUploadVisible(1);
  std::string shown;
  sheet.onInit = [&] { shown = page.GetDlgItemText(7016); };
  sheet.DoModal();
  EXPECT_EQ(shown, "OLD NAME");
  EXPECT_EQ(page.storedName, "AB          ");
  // The page stores on the check pass too.
  EXPECT_EQ(page.identities, (std::vector<std::string>{"0012/345", "0012/345"}));
}

TEST_F(GeneralPage, SiteInformationIsStoredWithLoneCrAndShownWithCrLf) {
  EXPECT_EQ(CLoggerParametersGeneralDlg::SiteInfoForEdit("Line one\rLine two\r", 40), "Line one\r\nLine two");
  // The getter's text may be shorter than the field: no reading past its end.
  EXPECT_EQ(CLoggerParametersGeneralDlg::SiteInfoForEdit("ab", 40), "ab");
  // The length includes a slot for the terminator, so 5 keeps 4 characters.
  EXPECT_EQ(CLoggerParametersGeneralDlg::SiteInfoForEdit("abcdefgh", 5), "abcd");
  // An embedded NUL ends the copy.
  EXPECT_EQ(CLoggerParametersGeneralDlg::SiteInfoForEdit(std::string("ab\0cd", 5), 40), "ab");
  // Every CR grows by one; the copy stops at length + 27 characters.
  // 33 pairs fit in 67 characters; the last line break is then cut.
  EXPECT_EQ(CLoggerParametersGeneralDlg::SiteInfoForEdit(std::string(39, '\r'), 40).size(), 64u);

  const std::string stored = CLoggerParametersGeneralDlg::SiteInfoForBlock("Line one\r\nLine two", 20);
  // Padded with blanks to the length before the terminator goes in.
  EXPECT_EQ(stored, std::string("Line one\rLine two \0\0", 20));
  EXPECT_EQ(CLoggerParametersGeneralDlg::SiteInfoForBlock("", 6), std::string("     \0", 6));

  // Built with 20, as in the SiteInfoForBlock call above, and a name length of 0, which hides edit
  // 7016. After press 1 the stored text ends with the padding blank, before the terminators.
  TestGeneral page(1, "0012", "345", kNow, 0, 0, 20, nullptr, nullptr, nullptr);
  page.siteInfo = "Line one\rLine two";
  Play("when dialog 7007 is shown\npress 1\n");
  TestSheet sheet(1, {{&page, resources::kGeneralPageTemplate, "General"}});
  sheet.SetUploadVisible(1);
  std::string shown;
  bool nameShown = true;
  sheet.onInit = [&] {
    shown = page.GetDlgItemText(7018);
    nameShown = page.GetDlgItem(7016)->HasStyle(ui::style::kVisible);
  };
  sheet.DoModal();
  EXPECT_EQ(shown, "Line one\r\nLine two");
  EXPECT_FALSE(nameShown);
  EXPECT_EQ(page.storedSiteInfo, "Line one\rLine two ");
}

struct PickCase {
  const char* name;
  std::uint8_t type;
  const char* zone;
  const char* location;
  const char* box;  // null: accepted
};
class LocationPicker : public GeneralPage, public ::testing::WithParamInterface<PickCase> {};

// In free form, the script types a zone and a location into picker 9601 and presses 1. An accepted
// pick calls SetIdentity once and takes its names from the picker. A refused pick keeps ids 0012
// and 345, stores nothing, and shows one "Error" box built from word 1201 or 1202.
TEST_P(LocationPicker, APickInTheTypesFormReplacesTheIdAtOnceElseTheBoxAndNothing) {
  const PickCase& c = GetParam();
  // The templates are set so that each box contains the phrase its case waits for.
  words_.Set(1201, "Zone %s %s does not fit; use %s.");
  words_.Set(1202, "Zone %s %s is not valid; expected %s.");
  settings_.Bytes()[settings_pos::kFreeFormId] = 0;
  TestGeneral page(c.type, "0012", "345", kNow, 0, 0, 0, nullptr, nullptr, nullptr);
  std::string script =
      "when dialog 7007 is shown\n"
      "press 7019\n"
      "when dialog 9601 is shown\n"
      "set edit 101 to \"" +
      std::string(c.zone) +
      "\"\n"
      "set edit 102 to \"South\"\n"
      "set edit 103 to \"" +
      c.location +
      "\"\n"
      "set edit 104 to \"Tower\"\n"
      "press 1\n";
  if (c.box) script += "answer message box containing \"" + std::string(c.box) + "\" with ok\n";
  script += "press 2\n";
  Play(script);
  TestSheet sheet(c.type, {{&page, resources::kGeneralPageTemplate, "General"}});
  std::string zoneShown;
  sheet.DoModal();
  if (c.box) {
    EXPECT_TRUE(page.identities.empty());
    EXPECT_EQ(page.GetZoneId(), "0012");
    EXPECT_EQ(page.GetLocationId(), "345");
    ASSERT_EQ(user_->boxes.size(), 1u);
    EXPECT_EQ(user_->boxes[0].caption, "Error");
  } else {
    EXPECT_EQ(page.identities, std::vector<std::string>{std::string(c.zone) + "/" + c.location});
    EXPECT_EQ(page.GetZoneName(), "South");
    EXPECT_EQ(page.GetLocationName(), "Tower");
    EXPECT_TRUE(user_->boxes.empty());
  }
}
// Type 1 accepts "__12"/"_34" and refuses "AB"/"CD" with 1202. Type 3 refuses them with 1201. Type
// 12 accepts any form.
const PickCase kPickCases[] = {
    {"NumberTypeInForm", 1, "__12", "_34", nullptr},
    {"NumberTypeOutOfForm_1202", 1, "AB", "CD", "is not valid"},
    {"StoredTypeOutOfForm_1201", 3, "AB", "CD", "does not fit"},
    {"AnyFormType", 12, "XY", "Z", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Cases, LocationPicker, ::testing::ValuesIn(kPickCases),
                         [](const auto& c) { return std::string(c.param.name); });

// Button 2 is pressed in the picker and then on the page: no identity is stored and no box comes
// up.
TEST_F(GeneralPage, ACancelledPickChangesNothing) {
  TestGeneral page(1, "0012", "345", kNow, 0, 0, 0, nullptr, nullptr, nullptr);
  Play(
      "when dialog 7007 is shown\n"
      "press 7019\n"
      "when dialog 9601 is shown\n"
      "press 2\n"
      "press 2\n");
  TestSheet sheet(1, {{&page, resources::kGeneralPageTemplate, "General"}});
  sheet.DoModal();
  EXPECT_TRUE(page.identities.empty());
  EXPECT_TRUE(user_->boxes.empty());
}

}  // namespace
