// The wizard pages on a small host wizard that shows one page, driven as the
// user would.
#include <gtest/gtest.h>

#include "support/test_names.h"

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "common/system_settings.h"
#include "params/model/logger_session.h"
#include "platform/files.h"
#include "platform/ui/controls.h"
#include "store/location_folders.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/zone_record.h"
#include "store/zone_table.h"
#include "store/store_environment.h"
#include "wizard_test_support.h"
#include "wizards/combo_choice_wizard_page.h"
#include "wizards/connection_type_wizard_page.h"
#include "wizards/file_name_wizard_page.h"
#include "wizards/location_wizard_page.h"
#include "wizards/logger_identity_wizard_page.h"
#include "wizards/logger_type_wizard_page.h"
#include "wizards/message_wizard_page.h"
#include "wizards/name_entry_wizard_page.h"
#include "wizards/stored_logger_wizard_page.h"
#include "wizards/tel_number_wizard_page.h"

namespace {

using wizard_test::SummaryRows;

using wizard_test::PageHost;

class WizardPagesTest : public wizard_test::WizardTest {
 protected:
  // Builds a fresh host per call, so a test may call Show twice and reads only the second host.
  // The recorded script waits for the host's dialog, runs the test's own steps, and presses 2
  // last. DoModal blocks until the wizard ends, so every hook has run by the time Show returns.
  void Show(int templateId, PageHost::Factory make, const std::string& script) {
    user_ = &Play("when dialog 7055 is shown\n" + script + "press 2\n");
    host_ = std::make_unique<PageHost>(templateId, std::move(make));
    // Hooks are handed over only when set, so the host's own hooks stay empty and PageHost skips
    // them.
    if (onClose_) host_->onClose = onClose_;
    if (onNext_) host_->onNext = onNext_;
    host_->DoModal();
  }
  std::string ControlText(ui::Dialog& page, int id) { return page.GetDlgItemText(id); }
  // A control the page lacks counts as hidden, so the tests can check for hidden rows without
  // knowing the template.
  bool Visible(ui::Dialog& page, int id) {
    ui::Window* w = page.GetDlgItem(id);
    return w && w->IsWindowVisible();
  }
  // Writes one location record straight into the table in the current data folder. The key is the
  // zone id followed by the location id: the tests pair "0001001" with a page made for zone "0001"
  // and location "001".
  void StoreLocation(const std::string& key, const std::string& name, int type) {
    const StoreEnvironment& env = CurrentStoreEnvironment();
    CLocationTable table(env);
    table.Open(env.dataFolder, false);
    auto record = std::make_unique<LocationRecord>();
    InitLocationRecord(*record, env);
    LocationView view(*record);
    view.SetKey(key);
    view.SetName(name);
    view.SetLoggerType(static_cast<std::uint8_t>(type));
    table.Write(*record, key, name, 1);
    table.Close();
  }

  // Points at the driver Play returns, so a test can count and read the message boxes the script
  // answered.
  page_test::RecordingDriver* user_ = nullptr;
  std::unique_ptr<PageHost> host_;
  std::function<void(ui::Dialog&)> onClose_;
  std::function<void()> onNext_;
};

// --- message page ------------------------------------------------------------------------

TEST_F(WizardPagesTest, MessagePage_SetLineOutsideTheFourLinesChangesNothing) {
  // Writes all four lines, then writes at index 4 and -1. The test expects those two calls to
  // leave every control as it was.
  class Lines : public CMessageWizardPage {
   public:
    using CMessageWizardPage::CMessageWizardPage;

   protected:
    void ShowLines() override {
      for (int i = 0; i < 4; ++i) SetLine(i, "line " + std::to_string(i));
      SetLine(4, "fifth");
      SetLine(-1, "before");
    }
  };
  std::vector<std::string> seen;
  onClose_ = [&](ui::Dialog& p) {
    // Reads nine neighbouring controls, so a write that spilled past either end would show up in
    // the first or the last five slots.
    for (int id = 7297; id <= 7305; ++id) seen.push_back(p.GetDlgItemText(id));
  };
  Show(7056, [](CWizardFrameDlg* w) { return new Lines(w, w); }, "");
  EXPECT_EQ(seen, (std::vector<std::string>{"", "line 0", "line 1", "line 2", "line 3", "", "", "", "<Button>"}));
}

// --- file-name page ----------------------------------------------------------------------

TEST_F(WizardPagesTest, FileName_AfterSeries0011_ShowsSeries0012) {
  std::string folder;
  // Makes the folder for zone 0001, location 001 and puts in a file whose name starts with series
  // M0011. The page made for the same ids is then expected to offer M0012.
  ASSERT_TRUE(GetLocationFolder(std::string_view("0001"), "001", {}, folder));
  ASSERT_TRUE(platform::files::CreateFolderPath(folder));
  ASSERT_TRUE(platform::files::WriteFileAtomic(folder + "/M0011001.01H", std::string("x")));
  std::string shown;
  onClose_ = [&](ui::Dialog& page) { shown = page.GetDlgItemText(CFileNameWizardPage::kFileName); };
  Show(7062, [](CWizardFrameDlg* w) { return new CFileNameWizardPage(w, 79, "0001", "001", "", w); }, "");
  EXPECT_EQ(shown, "M0012");
}

// One GetComment case: the settings byte for a required comment, the text typed, the expected
// return value, the comment handed back and how many message boxes appeared.
struct CommentCase {
  const char* name;
  int required;
  const char* typed;
  int accepted;
  const char* taken;
  int boxes;
};

// A required comment of blanks is refused with one box. A comment that is not required is kept
// with its blanks. A required comment is trimmed, so "  pipe " gives "pipe".
const CommentCase kComments[] = {
    {"Required_BlanksRefused", 1, "   ", 0, "", 1},
    {"NotRequired_BlanksKeptAsTyped", 0, "   ", 1, "   ", 0},
    {"Required_TakenTrimmed", 1, "  pipe ", 1, "pipe", 0},
    {"NotRequired_Empty", 0, "", 1, "", 0},
};

class FileNameComment : public WizardPagesTest, public ::testing::WithParamInterface<CommentCase> {};

TEST_P(FileNameComment, GetComment) {
  const CommentCase& c = GetParam();
  // The flag goes straight into the settings bytes before Show, so the page sees it when it is
  // built.
  settings_.Bytes()[settings_pos::kCommentRequired] = static_cast<std::uint8_t>(c.required);
  CFileNameWizardPage* page = nullptr;
  int accepted = -1;
  std::string taken;
  // The press after typing reaches the host's GetNextStep, which calls this with the page still
  // up, so GetComment reads the live edit.
  onNext_ = [&] { accepted = page->GetComment(taken); };
  Show(7062,
       [&](CWizardFrameDlg* w) {
         page = new CFileNameWizardPage(w, 79, "0001", "001", "", w);
         return page;
       },
       std::string("set edit 7327 to \"") + c.typed + "\"\npress 1\n" +
           (c.boxes ? "answer message box containing \"comment\" with ok\n" : ""));
  EXPECT_EQ(accepted, c.accepted);
  EXPECT_EQ(taken, c.taken);
  EXPECT_EQ(static_cast<int>(user_->boxes.size()), c.boxes);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileNameComment, ::testing::ValuesIn(kComments),
                         test_names::ByName());

TEST_F(WizardPagesTest, FileName_DefaultCommentFillsTheEdit) {
  // The prefill flag and the stored comment are set before the page is made; the test expects the
  // stored text in the comment edit.
  settings_.Bytes()[settings_pos::kCommentPrefilled] = 1;
  text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kDownloadComment),
                 settings_pos::kDownloadCommentSize, "weekly round");
  std::string shown;
  onClose_ = [&](ui::Dialog& page) { shown = page.GetDlgItemText(CFileNameWizardPage::kCommentEdit); };
  Show(7062, [](CWizardFrameDlg* w) { return new CFileNameWizardPage(w, 79, "0001", "001", "", w); }, "");
  EXPECT_EQ(shown, "weekly round");
}

// --- telephone number page ------------------------------------------------------------------

TEST_F(WizardPagesTest, TelNumber_LettersRefused_TheEditAndTheWizardKeepThePreviousNumber) {
  CTelNumberWizardPage* page = nullptr;
  std::string read;
  std::string shown;
  // Read on Next, after the refused entry. It must still give the constructor's number, not the
  // typed one.
  onNext_ = [&] { read = page->GetTelNumber(); };
  onClose_ = [&](ui::Dialog& p) { shown = p.GetDlgItemText(7304); };
  Show(7057,
       [&](CWizardFrameDlg* w) {
         page = new CTelNumberWizardPage(w, 2, "012345", "", 1, w);
         return page;
       },
       "set edit 7304 to \"01A23\"\npress tab\nanswer message box containing \"not a valid\" with ok\n"
       "press 1\n");
  EXPECT_EQ(read, "012345");
  EXPECT_EQ(shown, "012345");
  ASSERT_EQ(user_->boxes.size(), 1u);
  EXPECT_EQ(user_->boxes[0].text, "01A23 is not a valid telephone number.");
}

TEST_F(WizardPagesTest, TelNumber_DialLettersAccepted_BlanksRemoved) {
  CTelNumberWizardPage* page = nullptr;
  std::string read;
  onNext_ = [&] { read = page->GetTelNumber(); };
  Show(7057,
       [&](CWizardFrameDlg* w) {
         page = new CTelNumberWizardPage(w, 2, "", "", 1, w);
         return page;
       },
       "set edit 7304 to \"9W 0123 R45\"\npress 1\n");
  EXPECT_EQ(read, "9W0123R45");
  EXPECT_TRUE(user_->boxes.empty());
}

TEST_F(WizardPagesTest, TelNumber_WithoutThePagerFlag_PagerHiddenAndNotSummarisedButStillRead) {
  CTelNumberWizardPage* page = nullptr;
  std::string pager;
  bool pagerVisible = true;
  onNext_ = [&] { pager = page->GetPagerNumber(); };
  onClose_ = [&](ui::Dialog& p) { pagerVisible = Visible(p, 7305) || Visible(p, 7303); };
  Show(7057,
       [&](CWizardFrameDlg* w) {
         // Made with a 0 flag. The test expects both pager controls hidden and only the telephone
         // row in the summary, yet GetPagerNumber still returns the "456" handed in.
         page = new CTelNumberWizardPage(w, 2, "123", "456", 0, w);
         return page;
       },
       "press 1\n");
  EXPECT_EQ(pager, "456");
  EXPECT_FALSE(pagerVisible);
  EXPECT_EQ(host_->rows, (std::vector<std::string>{"2:Telephone number=123"}));
}

// --- connection type page --------------------------------------------------------------------

struct ConnectionCase {
  // Arguments for the connection page and what it is expected to show: whether the baud button is
  // visible and how many summary rows there are.
  const char* name;
  int type;
  int kind;
  int subMode;
  int baud;
  int optionFlag;
  bool baudButton;
  std::size_t lines;
};

// Type 255 and the kind-3 case both expect no baud button and one row; type 12 with kind 1 expects
// the button and a second row.
const ConnectionCase kConnections[] = {
    {"UnknownType_NoBaudButtonNorLine", 255, 1, 0, -1, 0, false, 1},
    {"SmsKind_NoBaudButtonNorLine", 12, 3, 0, -1, 1, false, 1},
    {"DirectLine_BaudButtonAndLine", 12, 1, 0, -1, 0, true, 2},
};

class ConnectionPage : public WizardPagesTest, public ::testing::WithParamInterface<ConnectionCase> {};

TEST_P(ConnectionPage, BaudButtonAndLines) {
  const ConnectionCase& c = GetParam();
  bool button = false;
  int baud = -2;
  int shownKind = -1;
  onClose_ = [&](ui::Dialog& p) {
    button = Visible(p, 7344);
    // The dialog handed to onClose is the page the factory made, so casting it back gives access
    // to the page's getters.
    baud = static_cast<CConnectionTypeWizardPage&>(p).GetBaudIndex();
    shownKind = static_cast<CConnectionTypeWizardPage&>(p).GetConnectionKind();
  };
  Show(7065,
       [&](CWizardFrameDlg* w) {
         return new CConnectionTypeWizardPage(w, 1, c.type, c.kind, c.subMode, 0, c.optionFlag, c.baud, w);
       },
       "");
  ASSERT_EQ(shownKind, c.kind);
  EXPECT_EQ(button, c.baudButton);
  EXPECT_EQ(host_->rows.size(), c.lines);
  std::uint16_t bit = 0;
  int kind = 0;
  int subMode = 0;
  // The kind and sub-mode go through Join and Split so the expected index is worked out from the
  // same values the page would hold.
  SplitConnectionMethod(JoinConnectionMethod(c.kind, c.subMode), kind, subMode);
  // With -1 passed as the baud, the page's index must equal what PickBaudIndex gives for the same
  // type, kind and sub-mode.
  EXPECT_EQ(baud, PickBaudIndex(-1, bit, c.type, kind, subMode));
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectionPage, ::testing::ValuesIn(kConnections),
                         test_names::ByName());

TEST_F(WizardPagesTest, Connection_BackToTheInitialKind_RestoresTheInitialBaudIndex) {
  std::vector<int> seen;
  CConnectionTypeWizardPage* page = nullptr;
  onNext_ = [&] { seen.push_back(page->GetBaudIndex()); };
  Show(7065,
       [&](CWizardFrameDlg* w) {
         // Made with baud index 2. The first Next must give back 2. Picking the other combo entry
         // gives PickBaudIndex's value for type 12 with kind and sub-mode 0. Picking the first
         // entry again must give 2 again.
         page = new CConnectionTypeWizardPage(w, 1, 12, 1, 0, 0, 0, 2, w);
         return page;
       },
       "press 1\nselect combo 7343 by data 1\npress 1\nselect combo 7343 by data 0\npress 1\n");
  std::uint16_t bit = 0;
  // Three presses give three readings, because the host's GetNextStep keeps the page rather than
  // stepping on.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], 2);
  EXPECT_EQ(seen[1], PickBaudIndex(-1, bit, 12, 0, 0));
  EXPECT_EQ(seen[2], 2);
}

// --- identity pages ------------------------------------------------------------------------------

TEST_F(WizardPagesTest, LoggerIdentity_TypedCharactersFilteredAndShortIdsPadded) {
  CLoggerIdentityWizardPage* page = nullptr;
  std::vector<std::string> zones;
  std::vector<std::string> rows;
  onNext_ = [&] {
    zones.push_back(page->GetZoneId());
    rows = SummaryRows(*host_);
  };
  Show(7063,
       [&](CWizardFrameDlg* w) {
         page = new CLoggerIdentityWizardPage(w, 5, nullptr, "", "", 1, w);
         return page;
       },
       "set edit 7331 to \"ab c\"\npress 1\nset edit 7331 to \"7\"\npress 1\n");
  // Letters are made upper case and a blank becomes an underscore, so "ab c" gives "AB_C". A short
  // id is padded on the left with underscores to four, so "7" gives "___7".
  EXPECT_EQ(zones, (std::vector<std::string>{"AB_C", "___7"}));
  EXPECT_NE(std::find(rows.begin(), rows.end(), "5:Zone=___7 : "), rows.end());
}

TEST_F(WizardPagesTest, LoggerIdentity_TypedBlankBecomesAnUnderscore) {
  std::string shown;
  onClose_ = [&](ui::Dialog& p) { shown = p.GetDlgItemText(7331); };
  Show(7063, [](CWizardFrameDlg* w) { return new CLoggerIdentityWizardPage(w, 5, nullptr, "", "", 1, w); },
       "set edit 7331 to \"ab c\"\n");
  EXPECT_EQ(shown, "AB_C");
}

TEST_F(WizardPagesTest, LoggerIdentity_NotFreeForm_OneRowAndTheLocationFromThePaddedId) {
  // With this settings byte set, the second row of controls is hidden. One typed id is split: the
  // last three characters become the location and the rest is padded, so "12345" gives "__12" and
  // "345".
  settings_.Bytes()[settings_pos::kFreeFormId] = 1;
  CLoggerIdentityWizardPage* page = nullptr;
  std::string zone;
  std::string location;
  bool secondRow = true;
  onNext_ = [&] {
    zone = page->GetZoneId();
    location = page->GetLocationId();
  };
  onClose_ = [&](ui::Dialog& p) { secondRow = Visible(p, 7337) || Visible(p, 7338); };
  Show(7063,
       [&](CWizardFrameDlg* w) {
         page = new CLoggerIdentityWizardPage(w, 5, nullptr, "", "", 1, w);
         return page;
       },
       "set edit 7331 to \"12345\"\npress 1\n");
  EXPECT_FALSE(secondRow);
  EXPECT_EQ(zone, "__12");
  EXPECT_EQ(location, "345");
}

TEST_F(WizardPagesTest, LoggerIdentity_JoinedIdOfShortPartsLeavesTheZoneUnpadded) {
  settings_.Bytes()[settings_pos::kFreeFormId] = 1;
  // Part lengths 3 and 2 split "12345" into "123" and "45". The zone already fills its length, so
  // it gets no padding.
  settings_.SetIdPartLengths(3, 2);
  CLoggerIdentityWizardPage* page = nullptr;
  std::string zone;
  std::string location;
  onNext_ = [&] {
    zone = page->GetZoneId();
    location = page->GetLocationId();
  };
  Show(7063,
       [&](CWizardFrameDlg* w) {
         page = new CLoggerIdentityWizardPage(w, 5, nullptr, "", "", 1, w);
         return page;
       },
       "set edit 7331 to \"12345\"\npress 1\n");
  EXPECT_EQ(zone, "123");
  EXPECT_EQ(location, "45");
}

TEST_F(WizardPagesTest, LoggerIdentity_StoredNamesAreLookedUp) {
  // The page made for 0001 and 001 is expected to show the stored record's name in its
  // location-name control.
  StoreLocation("0001001", "Pump house", 1);
  std::string name;
  onClose_ = [&](ui::Dialog& p) { name = p.GetDlgItemText(7338); };
  Show(7063, [](CWizardFrameDlg* w) { return new CLoggerIdentityWizardPage(w, 5, nullptr, "0001", "001", 1, w); },
       "");
  EXPECT_EQ(name, "Pump house");
}

// What the identity page shows and gives back when the host closes it.
struct IdentityShown {
  // The page's four edits, what its four getters return and its own summary rows, read at one
  // moment.
  std::vector<std::string> edits;  // 7331, 7332, 7337, 7338
  std::vector<std::string> given;  // zone id, location id, zone name, location name
  std::vector<std::string> rows;   // the page's summary rows after the type's
};

IdentityShown ReadIdentity(CLoggerIdentityWizardPage& page, const std::vector<std::string>& rows) {
  IdentityShown shown;
  for (int id : {7331, 7332, 7337, 7338}) shown.edits.push_back(page.GetDlgItemText(id));
  shown.given = {page.GetZoneId(), page.GetLocationId(), page.GetZoneName(), page.GetLocationName()};
  // Keeps only step 5's rows and drops the type's row, so the cases compare just the identity
  // rows.
  for (const std::string& row : rows)
    if (row.starts_with("5:") && !row.starts_with("5:Logger type=")) shown.rows.push_back(row);
  return shown;
}

// The picker's answer: zone 0002 "Zone Two", location 007 "Loc Seven".
const char kPickZoneTwoLocSeven[] =
    "press 7333\n"
    "when dialog 9601 is shown\n"
    "set edit 101 to \"0002\"\nset edit 102 to \"Zone Two\"\n"
    "set edit 103 to \"007\"\nset edit 104 to \"Loc Seven\"\n"
    "press 1\n";

// One identity case: whether the settings join the ids, the typed script, an optional Next action,
// and the expected edits, getters and rows.
struct IdentityCase {
  const char* name;
  bool oneId;          // the settings join the two ids
  std::string script;  // on a page made with 0001 / 001
  // What the wizard does on Next; the page is read right after it, as a
  // step that stays makes the page anew.
  std::function<void(CLoggerIdentityWizardPage&)> onNext;
  std::vector<std::string> edits;
  std::vector<std::string> given;
  std::vector<std::string> rows;
};

// Gives gtest a printable form, since the std::function member has none; the case's name is
// printed instead.
void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

class LoggerIdentityPage : public WizardPagesTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(LoggerIdentityPage, ShowsAndGivesBackWhatItWasHanded) {
  const IdentityCase& c = GetParam();
  if (c.oneId) settings_.Bytes()[settings_pos::kFreeFormId] = 1;
  CLoggerIdentityWizardPage* page = nullptr;
  IdentityShown shown;
  // Reads the page and the host's live summary list together, so edits, getters and rows come from
  // the same moment.
  const auto read = [&] { shown = ReadIdentity(*page, SummaryRows(*host_)); };
  // With a Next action, the page is read right after it inside GetNextStep. Without one, it is
  // read when the host closes.
  if (c.onNext)
    onNext_ = [&] {
      c.onNext(*page);
      read();
    };
  else
    onClose_ = [&](ui::Dialog&) { read(); };
  Show(7063,
       [&](CWizardFrameDlg* w) {
         page = new CLoggerIdentityWizardPage(w, 5, nullptr, "0001", "001", 12, w);
         return page;
       },
       c.script);
  EXPECT_EQ(shown.edits, c.edits);
  EXPECT_EQ(shown.given, c.given);
  EXPECT_EQ(shown.rows, c.rows);
}

// With one joined id, a pick of 0002 and 007 shows "0002007" and the location text, and the zone
// name becomes word 1191. The padded case types "7" and hands back PadIdLeft of both ids, giving
// "0001" and "__7". Typing "8 " after a pick shows "8_" but the getter pads it to three, giving
// "_8_".
const IdentityCase kIdentityCases[] = {
    // A pick after typing takes both ids and both names.
    {"Split_PickAfterTyping_TakesBothIdsAndNames",
     false,
     std::string("set edit 7332 to \"Zone One\"\nset edit 7338 to \"Loc One\"\n") + kPickZoneTwoLocSeven,
     nullptr,
     {"0002", "Zone Two", "007", "Loc Seven"},
     {"0002", "007", "Zone Two", "Loc Seven"},
     {"5:Zone=0002 : Zone Two", "5:Location=007 : Loc Seven"}},
    // One id: the joined keys and the location's text.
    {"OneId_PickAfterTyping_TakesTheJoinedIdAndTheLocationText",
     true,
     std::string("set edit 7332 to \"Loc One\"\n") + kPickZoneTwoLocSeven,
     nullptr,
     {"0002007", "Loc Seven", "", ""},
     {"0002", "007", "(zone not stored)", "Loc Seven"},
     {"5:Logger=0002007 : Loc Seven"}},
    {"Split_SetIdentity_ShowsBothIds",
     false,
     "press 1\n",
     [](CLoggerIdentityWizardPage& p) { p.SetIdentity("ZZ01", "099"); },
     {"ZZ01", "", "099", ""},
     {"ZZ01", "099", "", ""},
     {"5:Zone=ZZ01 : ", "5:Location=099 : "}},
    {"OneId_SetIdentity_ShowsTheJoinedId",
     true,
     "press 1\n",
     [](CLoggerIdentityWizardPage& p) { p.SetIdentity("ZZ01", "099"); },
     {"ZZ01099", "", "", ""},
     {"ZZ01", "099", "(zone not stored)", ""},
     {"5:Logger=ZZ01099 : "}},
    // The upload wizard hands a refused id back padded to the part lengths.
    {"Split_RefusedIdHandedBackPadded_ShowsThePaddedIds",
     false,
     "set edit 7337 to \"7\"\npress 1\n",
     [](CLoggerIdentityWizardPage& p) { p.SetIdentity(PadIdLeft(p.GetZoneId(), 4), PadIdLeft(p.GetLocationId(), 3)); },
     {"0001", "", "__7", ""},
     {"0001", "__7", "", ""},
     {"5:Zone=0001 : ", "5:Location=__7 : "}},
    // After a pick the page still hears the user: the id is filtered and
    // padded, a name goes into the summary.
    {"Split_TypingAfterAPick_FiltersPadsAndRewritesTheSummary",
     false,
     std::string(kPickZoneTwoLocSeven) + "set edit 7337 to \"8 \"\nset edit 7338 to \"Loc Eight\"\n",
     nullptr,
     {"0002", "Zone Two", "8_", "Loc Eight"},
     {"0002", "_8_", "Zone Two", "Loc Eight"},
     {"5:Zone=0002 : Zone Two", "5:Location=_8_ : Loc Eight"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, LoggerIdentityPage, ::testing::ValuesIn(kIdentityCases), test_names::ByName());

TEST_F(WizardPagesTest, Identity_ShortIdentityPaddedInTheSummary_LongOneKeptWhole) {
  // Both Shows run in one test; host_ is replaced, so the second check reads only the second
  // host's rows. "12" is padded to "__12", while "123456" is longer than that and kept whole.
  Show(7054, [](CWizardFrameDlg* w) { return new CIdentityWizardPage(w, 7, "", 8, 40); },
       "set edit 7188 to \"12\"\n");
  EXPECT_EQ(host_->rows, (std::vector<std::string>{"7:Zone=__12 : "}));
  Show(7054, [](CWizardFrameDlg* w) { return new CIdentityWizardPage(w, 7, "", 8, 40); },
       "set edit 7188 to \"123456\"\n");
  EXPECT_EQ(host_->rows, (std::vector<std::string>{"7:Zone=123456 : "}));
}

TEST_F(WizardPagesTest, NameEntry_SpaceBecomesUnderscoreAndANameChangeKeepsTheIdentity) {
  CNameWizardPage* page = nullptr;
  std::string identity;
  onNext_ = [&] { identity = page->GetIdentity(); };
  Show(7054,
       [&](CWizardFrameDlg* w) {
         page = new CNameWizardPage(w, 9, "", 3, 50, 1);
         return page;
       },
       "set edit 7188 to \"a b\"\nset edit 7016 to \"Reservoir\"\npress 1\n");
  EXPECT_EQ(identity, "A_B");
  EXPECT_EQ(host_->rows.size(), 1u);
  EXPECT_EQ(host_->rows[0], "9:Location=A_B : Reservoir");
}

// --- location page -----------------------------------------------------------------------------

TEST_F(WizardPagesTest, Location_NoStoredLocations_OffersTheNewOneSelectedAndTheFurtherChoice) {
  std::vector<std::string> items;
  int selected = -2;
  onClose_ = [&](ui::Dialog& p) {
    auto* combo = p.Item<ui::ComboBox>(7343);
    for (const auto& i : combo->Items()) items.push_back(i.text);
    selected = combo->GetCurSel();
  };
  // Set before Show so the page built inside it can use the text for its last combo entry.
  words_.Set(1077, "Another location");
  Show(7053, [](CWizardFrameDlg* w) { return new CLocationWizardPage(w, 8, "0002", "005", 1); }, "");
  // With nothing stored, the first entry is the page's own location 005 marked as new, and it is
  // selected.
  EXPECT_EQ(items, (std::vector<std::string>{"005  :  <NEW LOCATION>", "Another location"}));
  EXPECT_EQ(selected, 0);
}

TEST_F(WizardPagesTest, Location_StoredLocationsSortedByIdWhateverTheTableOrder) {
  // Written out of order, with one record in another zone. The combo must list only zone 0001,
  // sorted by id, before the further choice.
  StoreLocation("0001003", "Third", 1);
  StoreLocation("0001001", "First", 1);
  StoreLocation("0002001", "Other zone", 1);
  std::vector<std::string> items;
  CLocationWizardPage* page = nullptr;
  std::string chosen;
  int choice = -1;
  onNext_ = [&] {
    chosen = page->GetLocationId();
    choice = page->GetChoice();
  };
  onClose_ = [&](ui::Dialog& p) {
    for (const auto& i : p.Item<ui::ComboBox>(7343)->Items()) items.push_back(i.text);
  };
  words_.Set(1077, "Another location");
  Show(7053,
       [&](CWizardFrameDlg* w) {
         page = new CLocationWizardPage(w, 8, "0001", "003", 1);
         return page;
       },
       "press 1\nselect combo 7343 by data 2\npress 1\n");
  EXPECT_EQ(items, (std::vector<std::string>{"001  :  First", "003  :  Third", "Another location"}));
  EXPECT_EQ(chosen, "");
  EXPECT_EQ(choice, CLocationWizardPage::kFurtherChoice);
}

// --- stored zone page ----------------------------------------------------------------------

class StoredZonePageTest : public WizardPagesTest {
 protected:
  // Writes one zone record with its id and name into the zone table of the current data folder.
  void StoreZone(const std::string& id, const std::string& name) {
    const StoreEnvironment& env = CurrentStoreEnvironment();
    CZoneTable zones(env);
    zones.Open(env.dataFolder, false);
    ZoneRecord z{};
    text::CopyText(z.zoneId, id);
    text::CopyText(z.zoneName, name);
    zones.Write(z, id, name, 1);
    zones.Close();
  }
  // Folders are made under the data folder, which this fixture's page reads as possible zones.
  void MakeFolder(const std::string& name) {
    ASSERT_TRUE(platform::files::CreateFolderPath(platform::files::JoinPath(CurrentStoreEnvironment().dataFolder, name)));
  }
  // The rows as "data|text", the selected one marked with '*'.
  std::vector<std::string> Rows(ui::Dialog& page) {
    // For example, "*0|AB01  :  Hill" is the selected row with item data 0.
    std::vector<std::string> out;
    auto* combo = page.Item<ui::ComboBox>(CComboChoiceWizardPage::kCombo);
    for (int i = 0; i < combo->GetCount(); ++i)
      out.push_back(std::string(i == combo->GetCurSel() ? "*" : "") + std::to_string(combo->GetItemData(i)) + "|" +
                    combo->GetLBText(i));
    return out;
  }
};

TEST_F(StoredZonePageTest, ZonesFromLocationsAndFolders_SortedOnlyWithRecords_SelectionIgnoresCase) {
  StoreZone("0002", "North");
  StoreZone("0001", "South");
  StoreZone("AB01", "Hill");
  StoreLocation("0002001", "Pump", 1);
  // 0001 and AB01 come from folders, the lower-case one included, and 0002 from a location record.
  // R0009 has no zone record and the ".X" folder adds no row, so only four rows appear.
  MakeFolder("R0001___");
  MakeFolder("rab01___");  // a folder in lower case
  MakeFolder("R0009___");  // no zone record: not listed
  MakeFolder("R0001___.X");
  std::vector<std::string> rows;
  std::string zone;
  CStoredLoggerWizardPage* page = nullptr;
  onClose_ = [&](ui::Dialog& p) {
    rows = Rows(p);
    zone = page->GetZoneId();
  };
  // Made with "ab01", yet the AB01 row is selected and GetZoneId gives "AB01", so the match
  // ignores case.
  Show(7053, [&](CWizardFrameDlg* w) { return page = new CStoredLoggerWizardPage(w, 6, "ab01"); }, "");
  EXPECT_EQ(rows, (std::vector<std::string>{"2|New zone", "0|0001  :  South", "0|0002  :  North", "*0|AB01  :  Hill"}));
  EXPECT_EQ(zone, "AB01");
  EXPECT_EQ(host_->rows, std::vector<std::string>{"6:Zone=AB01  :  Hill"});
}

TEST_F(StoredZonePageTest, UnknownZoneListedUnderTheFirstRowAndTheFirstRowEmptiesIt) {
  StoreZone("0001", "South");
  StoreLocation("0001001", "Pump", 1);
  std::vector<std::string> rows;
  std::string zone = "unset";
  CStoredLoggerWizardPage* page = nullptr;
  std::string emptied = "unset";
  int data = -1;
  onClose_ = [&](ui::Dialog& p) {
    rows = Rows(p);
    emptied = page->GetZoneId();
    data = page->GetChoiceData();
  };
  onNext_ = [&] { zone = page->GetZoneId(); };
  Show(7053, [&](CWizardFrameDlg* w) { return page = new CStoredLoggerWizardPage(w, 6, "0007"); },
       "press 1\nselect combo 7343 by index 0\n");
  // The unknown zone is listed right under the first row with data 1. The first row is selected
  // because the combo was set to index 0 before closing.
  EXPECT_EQ(rows, (std::vector<std::string>{"*2|New zone", "1|0007  :  <NOT IN DATABASE>", "0|0001  :  South"}));
  EXPECT_EQ(zone, "0007");
  EXPECT_EQ(emptied, "");
  EXPECT_EQ(data, CStoredLoggerWizardPage::kNoZone);
}

// --- sample-rate page ------------------------------------------------------------------------

TEST_F(WizardPagesTest, SampleRate_OutsideTheRange_SelectsNothingAndWritesNoLine) {
  CSampleRateWizardPage* page = nullptr;
  int rate = 0;
  onNext_ = [&] { rate = page->GetSampleRate(); };
  Show(7086,
       [&](CWizardFrameDlg* w) {
         // 300 is expected to match no entry, so nothing is selected and no summary row is
         // written, while the rate is still given back.
         page = new CSampleRateWizardPage(w, 3, 300);
         return page;
       },
       "press 1\n");
  EXPECT_EQ(rate, 300);
  EXPECT_EQ(page->GetSelectedIndex(), -1);
  EXPECT_TRUE(host_->rows.empty());
}

// --- logger type page --------------------------------------------------------------------------

class TypePageTest : public WizardPagesTest {
 protected:
  // Fills every offered-type byte in settings with one value, so a test offers all types or none.
  void OfferAll(std::uint8_t value) {
    std::memset(settings_.Bytes() + settings_pos::kOfferedTypes, value, settings_pos::kOfferedTypesSize);
  }
  // Passed by pointer to each page, so they must outlive every Show in the test.
  ConnectionJob job_{};
  CLoggerSession session_;
};

TEST_F(TypePageTest, CreatedWithType15_ShowsAndGivesType12) {
  OfferAll(1);
  InitDefaultJob(job_, 1);
  CLoggerTypeWizardPage* page = nullptr;
  int type = 0;
  onNext_ = [&] { type = page->GetLoggerType(); };
  Show(7053,
       [&](CWizardFrameDlg* w) {
         // Made with type 15, the download page is expected to give back 12 on Next, with no box
         // raised.
         page = new CDownloadLoggerTypeWizardPage(w, 0, 15, &job_, nullptr, nullptr, &session_);
         return page;
       },
       "press 1\n");
  EXPECT_EQ(type, 12);
  EXPECT_TRUE(user_->boxes.empty());
}

TEST_F(TypePageTest, OfferLists_DownloadOffers15to17AndItsGroups_UploadNot) {
  OfferAll(0);
  InitDefaultJob(job_, 1);
  // Every offered-type byte is zeroed, so whatever each list offers comes from the page class
  // alone.
  CLoggerTypeWizardPage::OfferList download{};
  CLoggerTypeWizardPage::OfferList upload{};
  onClose_ = [&](ui::Dialog& p) {
    download = static_cast<CLoggerTypeWizardPage&>(p).BuildOfferList(CLoggerTypeWizardPage::kDownloadFill);
  };
  Show(7053, [&](CWizardFrameDlg* w) {
    return new CDownloadLoggerTypeWizardPage(w, 0, 255, &job_, nullptr, nullptr, &session_);
  }, "");
  onClose_ = [&](ui::Dialog& p) {
    upload = static_cast<CLoggerTypeWizardPage&>(p).BuildOfferList(CLoggerTypeWizardPage::kDownloadFill);
  };
  Show(7053, [&](CWizardFrameDlg* w) {
    return new CLoggerTypeWizardPage(w, 0, 255, &job_, nullptr, nullptr, &session_);
  }, "");
  // Both lists are built with kDownloadFill. The download page offers 15 to 17 and 32, 39 and 54,
  // while the base page offers only 15 to 17.
  for (int i : {15, 16, 17, 32, 39, 54}) EXPECT_EQ(download[static_cast<std::size_t>(i)], 1) << i;
  for (int i : {15, 16, 17}) EXPECT_EQ(upload[static_cast<std::size_t>(i)], 1) << i;
  for (int i : {32, 39, 54}) EXPECT_EQ(upload[static_cast<std::size_t>(i)], 0) << i;
}

TEST_F(TypePageTest, Select_TakesTheUnknownTypeAndStepsOn) {
  OfferAll(1);
  InitDefaultJob(job_, 1);
  CLoggerTypeWizardPage* page = nullptr;
  int type = 0;
  onNext_ = [&] { type = page->GetLoggerType(); };
  Show(7053,
       [&](CWizardFrameDlg* w) {
         page = new CDownloadLoggerTypeWizardPage(w, 0, 12, &job_, nullptr, nullptr, &session_);
         return page;
       },
       "press 7185\n");
  EXPECT_EQ(type, kUnknownLoggerType);
  EXPECT_EQ(host_->nexts, 1);
}

TEST_F(TypePageTest, PickedLocationOfATypeNotOffered_BoxResetJobAndTheOldTypeKept) {
  OfferAll(0);
  // Nothing is offered, the settings' current type is 65, and the stored location has type 12.
  // Picking that location is expected to raise the not-offered box.
  settings_.Bytes()[settings_pos::kCurrentLoggerType] = 65;
  StoreLocation("0001001", "Pump house", 12);
  InitDefaultJob(job_, 1);
  job_.connectionKind = 0;
  text::CopyText(job_.number, "555");
  CLoggerTypeWizardPage* page = nullptr;
  int type = 0;
  onClose_ = [&](ui::Dialog& p) { type = static_cast<CLoggerTypeWizardPage&>(p).GetLoggerType(); };
  Show(7053,
       [&](CWizardFrameDlg* w) {
         page = new CLoggerTypeWizardPage(w, 0, 255, &job_, nullptr, nullptr, &session_);
         return page;
       },
       "press 7186\nwhen dialog 9601 is shown\nset edit 101 to \"0001\"\nset edit 103 to \"001\"\npress 1\n"
       "answer message box containing \"not offered\" with ok\n");
  // The test expects the page's type to be unknown. The job is reset to kind 1 and the settings'
  // type 65, its number is emptied, and the page does not step on.
  EXPECT_EQ(type, kUnknownLoggerType);
  EXPECT_EQ(job_.connectionKind, 1);
  EXPECT_EQ(job_.loggerType, 65);
  EXPECT_STREQ(job_.number, "");
  EXPECT_EQ(host_->nexts, 0);
}

TEST_F(TypePageTest, PickedLocationOfATypeNotOffered_TheWizardTakesTheResetJobLast) {
  OfferAll(0);
  settings_.Bytes()[settings_pos::kCurrentLoggerType] = 65;
  StoreLocation("0001001", "Pump house", 12);
  InitDefaultJob(job_, 1);
  std::vector<std::string> taken;
  Show(7053,
       [&](CWizardFrameDlg* w) {
         auto* page = new CLoggerTypeWizardPage(w, 0, 255, &job_, nullptr, nullptr, &session_);
         // Records the job each time the page reports it loaded. The test expects two reports, the
         // last being the reset job "1/65".
         page->SetJobLoaded([&] { taken.push_back(std::to_string(job_.connectionKind) + "/" +
                                                  std::to_string(job_.loggerType)); });
         return page;
       },
       "press 7186\nwhen dialog 9601 is shown\nset edit 101 to \"0001\"\nset edit 103 to \"001\"\npress 1\n"
       "answer message box containing \"not offered\" with ok\n");
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken.back(), "1/65");
  // None of the session's four id strings may be left set; a null string is treated as empty.
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(session_.GetIdString(i) ? session_.GetIdString(i) : "", "") << i;
}

TEST_F(TypePageTest, CancelledPicker_ChangesNothing) {
  OfferAll(1);
  InitDefaultJob(job_, 1);
  const ConnectionJob before = job_;
  Show(7053, [&](CWizardFrameDlg* w) {
    return new CDownloadLoggerTypeWizardPage(w, 0, 12, &job_, nullptr, nullptr, &session_);
  }, "press 7186\nwhen dialog 9601 is shown\npress 2\n");
  // Compared byte for byte against the copy taken before Show, so any field the cancelled picker
  // touched fails the test.
  EXPECT_EQ(std::memcmp(&before, &job_, sizeof job_), 0);
  EXPECT_EQ(host_->nexts, 0);
}

}  // namespace
