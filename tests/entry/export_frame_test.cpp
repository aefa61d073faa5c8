/*
 * Tests the host-facing export calls through the call frame they share: the word table, the
 * session, the host context copy, permissions, the image list and office names. The fixture writes
 * the word files into a temporary folder and points the settings at it. It also installs a
 * BoxDriver whose onBox and onDialog hooks run while a box or dialog is up, so a test can inspect
 * the frame's state from inside a call, or start a nested call there. TearDown then requires zero
 * call and session counts and no word table or session. This is how release after nested calls and
 * exceptions is proved.
 */
#include "entry/export_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

#include "common/date_utils.h"
#include "common/host_context.h"
#include "common/office_name_table.h"
#include "common/permission_table.h"
#include "common/word_table.h"
#include "common/connection_job.h"
#include "common/system_settings.h"
#include "entry/advanced_download.h"
#include "entry/download_dialogs.h"
#include "entry/export_calls.h"
#include "entry_test_support.h"
#include "params/model/logger_session.h"
#include "common/parameter_image.h"
#include "platform/ui/image_list.h"
#include "resources/type_icons.h"

namespace {

using entry_test::BoxDriver;

class ExportFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    entry_test::WriteWordFiles(folder_.path());
    entry_test::PointAt(settings_, folder_.path());
    args_.settings = &settings_;
    image_ = std::make_unique<ParameterImage>();
    image_->Clear();
  }
  void TearDown() override {
    // A frame left open by a nested or throwing call would leave these counts above zero.
    EXPECT_EQ(frame_testing::CallCount(), 0);
    EXPECT_EQ(frame_testing::SessionUseCount(), 0);
    EXPECT_EQ(GetWordTable(), nullptr);
    EXPECT_EQ(GetSession(), nullptr);
  }

  // A type without a sheet: its box is all the display shows, so the frame's
  // own work is what these tests see.
  std::int32_t Display() { return entry::DisplayParams(args_, image_.get(), 7, 0, 0, 1, 1); }

  CurrentTempFolder folder_;
  CSystemSettings settings_;
  HostCallArgs args_;
  std::unique_ptr<ParameterImage> image_;
  BoxDriver* driver_ = nullptr;
  // The driver is built inside the ScopedDriver initialiser so driver_ can keep a raw pointer to
  // it; scoped_ takes the unique_ptr, and driver_ is valid only while scoped_ lives.
  ui::ScopedDriver scoped_{[this] {
    auto d = std::make_unique<BoxDriver>();
    driver_ = d.get();
    return d;
  }()};
};

TEST_F(ExportFrame, NestedCall_ReusesWordTableAndSession_LastOutFreesThem) {
  CWordTable* outerWords = nullptr;
  CLoggerSession* outerSession = nullptr;
  int innerResult = -1;
  driver_->onBox = [&](const ui::MessageBoxRequest&) {
    // The first box belongs to the outer Display, and the nested Display started inside it
    // produces the second.
    if (driver_->boxes.size() == 1) {  // the outer call's box
      outerWords = GetWordTable();
      outerSession = GetSession();
      EXPECT_EQ(frame_testing::CallCount(), 1);
      EXPECT_EQ(frame_testing::SessionUseCount(), 1);
      // A reload would now find no word files.
      platform::files::DeleteFile(folder_.Path("gnrlword.eng"));
      platform::files::DeleteFile(folder_.Path("manlword.eng"));
      // The nested call runs while the outer frame is open, so both counts read 2 inside its box
      // and fall back to 1 once it returns.
      innerResult = Display();
      EXPECT_EQ(frame_testing::CallCount(), 1);
      EXPECT_EQ(frame_testing::SessionUseCount(), 1);
      EXPECT_EQ(GetWordTable(), outerWords);
      EXPECT_EQ(GetSession(), outerSession);
    } else {  // the nested call's box
      EXPECT_EQ(frame_testing::CallCount(), 2);
      EXPECT_EQ(frame_testing::SessionUseCount(), 2);
      EXPECT_EQ(GetWordTable(), outerWords);
      EXPECT_EQ(GetSession(), outerSession);
      // Word 1530 still reads as listed although the files are gone, so the nested call must be
      // using the table the outer call loaded.
      EXPECT_EQ(GetWord(1530), entry_test::ListedWord(1530));
    }
  };
  EXPECT_EQ(Display(), 0);
  ASSERT_EQ(driver_->boxes.size(), 2u);
  EXPECT_NE(outerWords, nullptr);
  EXPECT_NE(outerSession, nullptr);
  EXPECT_EQ(innerResult, 0);
}

TEST_F(ExportFrame, WordFiles_LoadedFromTheCurrentFolder) {
  std::string seen;
  driver_->onBox = [&](const ui::MessageBoxRequest&) { seen = GetWord(1531); };
  entry::SynchroniseHarborix(args_);
  EXPECT_EQ(seen, entry_test::ListedWord(1531));
}

// With one word file deleted, the call still returns 0 and shows one box, the word table's
// missing-files text.
TEST_F(ExportFrame, MissingWordFiles_DoNotStopTheCall) {
  platform::files::DeleteFile(folder_.Path("manlword.eng"));
  EXPECT_EQ(entry::SynchroniseHarborix(args_), 0);
  ASSERT_EQ(driver_->boxes.size(), 1u);
  EXPECT_EQ(driver_->boxes[0].text, CWordTable::kMissingText);
}

// The first call copies the 20 context bytes, 1 to 20. The second call passes a null context and
// must leave that copy unchanged.
TEST_F(ExportFrame, NullContext_KeepsThePreviousCopy) {
  HostContext context{};
  for (int i = 0; i < 20; ++i) context.bytes[i] = static_cast<std::uint8_t>(i + 1);
  args_.context = &context;
  Display();
  EXPECT_EQ(std::memcmp(GetHostContext()->bytes, context.bytes, 20), 0);

  args_.context = nullptr;
  Display();
  EXPECT_EQ(std::memcmp(GetHostContext()->bytes, context.bytes, 20), 0);
}

// Only a process that has made no call yet shows the first-call state; the
// threadsafe death-test child runs this test alone in a fresh process.
TEST_F(ExportFrame, FirstCallWithoutContext_LeavesTheCopyAllZero) {
  // The block exits with 0 only if Display returned 0 and the context copy is all zero; any other
  // outcome exits with 1 and fails the expectation.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        args_.context = nullptr;
        const std::int32_t result = Display();
        const HostContext zero{};
        const bool allZero = std::memcmp(GetHostContext()->bytes, zero.bytes, sizeof zero.bytes) == 0;
        std::exit(result == 0 && allZero ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The outer call has no table, so IsAllowed(2, 11) gives 1. The nested call passes an all-zero
// table, yet its box still sees 1, because only the first caller's table counts.
TEST_F(ExportFrame, PermissionTable_IsTheFirstCallersAndNestedRightsAreIgnored) {
  const std::vector<std::uint8_t> none(CPermissionTable::kSize, 0);
  int outerRight = -1, innerRight = -1;
  driver_->onBox = [&](const ui::MessageBoxRequest&) {
    if (driver_->boxes.size() == 1) {
      outerRight = GetPermissionTable()->IsAllowed(2, 11);
      HostCallArgs nested = args_;
      nested.permissions = none.data();
      entry::DisplayParams(nested, image_.get(), 7, 0, 0, 1, 1);
    } else {
      innerRight = GetPermissionTable()->IsAllowed(2, 11);
    }
  };
  Display();  // no table: everything allowed
  EXPECT_EQ(outerRight, 1);
  EXPECT_EQ(innerRight, 1);

  // The same all-zero table given to an outermost call does deny the right, so the result is 0.
  driver_->boxes.clear();
  driver_->onBox = [&](const ui::MessageBoxRequest&) { outerRight = GetPermissionTable()->IsAllowed(2, 11); };
  args_.permissions = none.data();
  Display();
  EXPECT_EQ(outerRight, 0);
}

// With no host list, the frame builds and owns its own list of type icons. With the host's
// one-icon list, it uses that list as is and does not own it.
TEST_F(ExportFrame, DefaultImageList_BuiltOnlyWhenTheHostPassesNone) {
  ui::ImageList hostList;
  hostList.Create(16, 16, 0, 1, 0);
  hostList.Add(130);
  struct Case {
    ui::ImageList* given;
    bool built;
  } cases[] = {{nullptr, true}, {&hostList, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.built ? "no list" : "host list");
    args_.imageList = c.given;
    ui::ImageList* seen = nullptr;
    bool owned = false;
    int count = 0, first = 0, at101 = 0;
    driver_->onBox = [&](const ui::MessageBoxRequest&) {
      CallFrame* frame = CallFrame::Innermost();
      ASSERT_NE(frame, nullptr);
      seen = frame->imageList();
      owned = frame->ownsImageList();
      count = seen->GetImageCount();
      first = seen->GetIcon(0);
      // Icon 101 is read only when the list has more than 101 images, so the one-image host list
      // leaves at101 at 0.
      at101 = count > 101 ? seen->GetIcon(101) : 0;
    };
    Display();
    EXPECT_EQ(owned, c.built);
    if (c.built) {
      EXPECT_NE(seen, nullptr);
      EXPECT_EQ(count, kTypeIconCount);
      EXPECT_EQ(first, 130);
      EXPECT_EQ(at101, 7091);
    } else {
      EXPECT_EQ(seen, &hostList);
      EXPECT_EQ(count, 1);
    }
    // In both cases the frame is gone once Display returns.
    EXPECT_EQ(CallFrame::Innermost(), nullptr);
  }
}

// Only the two wizards and the advanced download give the frame an office name table, built on the
// settings' data folder; display and last-known leave it null.
TEST_F(ExportFrame, OfficeNames_OnlyForTheWizardsAndTheAdvancedDownload) {
  struct Case {
    const char* name;
    std::function<void(const HostCallArgs&)> run;
    bool officeNames;
  } cases[] = {
      {"display", [this](const HostCallArgs& a) { entry::DisplayParams(a, image_.get(), 1, 0, 0, 1, 1); },
       false},
      {"download wizard", [](const HostCallArgs& a) { entry::WizardDownload(a, nullptr, nullptr); }, true},
      {"upload wizard", [](const HostCallArgs& a) { entry::WizardUpload(a, nullptr, nullptr); }, true},
      {"advanced download", [](const HostCallArgs& a) { entry::AdvancedDownload(a, nullptr, nullptr, 0); },
       true},
      {"last known", [](const HostCallArgs& a) { entry::DisplayLastKnownParams(a, "0001001"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const COfficeNameTable* seen = nullptr;
    std::string folder;
    driver_->onBox = [&](const ui::MessageBoxRequest&) {
      seen = CallFrame::Innermost()->officeNames();
      if (seen) folder = seen->dataFolder();
    };
    // The advanced download opens its options dialog: looked at, then cancelled.
    driver_->onDialog = [&](ui::Dialog& dialog) {
      seen = CallFrame::Innermost()->officeNames();
      if (seen) folder = seen->dataFolder();
      // Cancelling ends the dialog, so the call does not wait for more input.
      dialog.EndDialog(ui::IDCANCEL);
    };
    c.run(args_);
    EXPECT_EQ(seen != nullptr, c.officeNames);
    if (c.officeNames) {
      EXPECT_EQ(folder, folder_.path());
    }
  }
}

TEST_F(ExportFrame, WizardDownload_RunsTheDownloadWizardAndCancelGivesZero) {
  int shown = 0;
  std::string caption;
  driver_->onDialog = [&](ui::Dialog& dialog) {
    // Template 7055 is counted and its caption taken; every dialog, this one included, is then
    // cancelled.
    if (dialog.GetTemplateId() == 7055) {
      ++shown;
      caption = dialog.GetWindowText();
    }
    dialog.EndDialog(ui::IDCANCEL);
  };
  EXPECT_EQ(entry::WizardDownload(args_, nullptr, "0001001"), 0);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(caption, entry_test::ListedWord(1175));
}

// The image is filled with the low byte of i*7, so byte 40 holds 280 mod 256 = 24; the session's
// working image must match it byte for byte while the box is up.
TEST_F(ExportFrame, DisplayParams_HostImageBecomesTheWorkingImage) {
  for (std::size_t i = 0; i < sizeof(ParameterImage); ++i)
    reinterpret_cast<std::uint8_t*>(image_.get())[i] = static_cast<std::uint8_t>(i * 7);
  bool same = false;
  driver_->onBox = [&](const ui::MessageBoxRequest&) {
    same = std::memcmp(&GetSession()->GetWorkingImage(), image_.get(), sizeof(ParameterImage)) == 0;
  };
  EXPECT_EQ(entry::DisplayParams(args_, image_.get(), 0x307, 0, 0, 1, 1), 0);
  EXPECT_TRUE(same);
}

TEST_F(ExportFrame, PersianCalendar_FlagSetWhenTheSettingsAskForIt) {
  // The flag is global, so it is cleared before and after the test to keep its state from leaking
  // in or out.
  SetPersianCalendarFlag(false);
  Display();
  EXPECT_FALSE(PersianCalendarFlag());
  settings_.Bytes()[settings_pos::kPersianCalendar] = 1;
  Display();
  EXPECT_TRUE(PersianCalendarFlag());
  SetPersianCalendarFlag(false);
}

TEST_F(ExportFrame, ExceptionInsideTheWork_GivesZeroAndReleasesEverything) {
  // The first throw comes from the box hook inside Display, and the call must still give 0.
  driver_->onBox = [](const ui::MessageBoxRequest&) { throw std::runtime_error("inside a dialog"); };
  EXPECT_EQ(Display(), 0);
  // The advanced download throws from an action after its options dialog.
  settings_.Bytes()[settings_pos::kCurrentLoggerType] = 12;
  AdvancedDownloadServices services;
  services.runLoggerLink = [](ConnectionJob&, CLoggerSession&, bool) -> LinkOutcome {
    throw std::runtime_error("inside the link");
  };
  SetAdvancedDownloadServices(std::move(services));
  driver_->onDialog = [](ui::Dialog& dialog) { dialog.EndDialog(ui::IDOK); };
  EXPECT_EQ(entry::AdvancedDownload(args_, nullptr, nullptr, 1), 0);
  // The default services are restored so later tests do not meet the throwing link.
  SetAdvancedDownloadServices(DefaultAdvancedDownloadServices());
  // TearDown checks that the counters and objects are back to none.
}

// Without a settings object, both calls give 0 and show no box.
TEST_F(ExportFrame, NoSettingsObject_DoesNothing) {
  args_.settings = nullptr;
  EXPECT_EQ(Display(), 0);
  EXPECT_EQ(entry::SynchroniseHarborix(args_), 0);
  EXPECT_TRUE(driver_->boxes.empty());
}

// The data-header export holds the session while it reads; the last-known
// export takes it only once it has found a file. Neither shows anything but
// the read failure's box.
TEST_F(ExportFrame, DataHeaderExports_NoFileShowsText551AndGivesZero) {
  // uses is the session count read while the error box is up: 1 for the data-header read and 0 for
  // last-known. The last-known text is prefixed with the id and " : ".
  struct Case {
    const char* name;
    bool lastKnown;
    int uses;
    std::string text;
  } cases[] = {
      {"data-header file", false, 1, entry_test::ListedWord(551)},
      {"last-known", true, 0, "0001001 : " + entry_test::ListedWord(551)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driver_->boxes.clear();
    int uses = -1;
    driver_->onBox = [&](const ui::MessageBoxRequest&) { uses = frame_testing::SessionUseCount(); };
    const int result = c.lastKnown ? entry::DisplayLastKnownParams(args_, "0001001")
                                   : entry::DisplayParamsFromDataHeaderFile(args_, "missing.01H");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(uses, c.uses);
    ASSERT_EQ(driver_->boxes.size(), 1u);
    EXPECT_EQ(driver_->boxes[0].text, c.text);
    // The caption is the literal "Error", not a listed word.
    EXPECT_EQ(driver_->boxes[0].caption, "Error");
  }
}

// The upload export opens the upload wizard under its caption; a cancel
// gives 0.
TEST_F(ExportFrame, WizardUpload_RunsTheUploadWizardAndCancelGivesZero) {
  int shown = 0;
  std::string caption;
  driver_->onDialog = [&](ui::Dialog& dialog) {
    if (dialog.GetTemplateId() == 7055) {
      ++shown;
      caption = dialog.GetWindowText();
    }
    dialog.EndDialog(ui::IDCANCEL);
  };
  EXPECT_EQ(entry::WizardUpload(args_, nullptr, "0001001"), 0);
  EXPECT_EQ(shown, 1);
  // The same template 7055 opens as for the download wizard; only the caption word differs, 1035
  // here against 1175 there.
  EXPECT_EQ(caption, entry_test::ListedWord(1035));
}

// Without an enabled export port, or with nothing waiting, the upload prompt
// does not open.
TEST_F(ExportFrame, CheckPrompt_NothingToUpload_ShowsNothing) {
  struct Case {
    const char* name;
    std::uint8_t enabled;
    std::uint8_t kind;
    bool files;
  } cases[] = {
      {"no export port", 1, 19, true},
      {"export port disabled", 0, 20, true},
      {"no files waiting", 1, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh settings object per case keeps a port row set in one case from carrying into the
    // next.
    CSystemSettings settings;
    entry_test::PointAt(settings, folder_.path());
    entry_test::SetPortRow(settings, 2, c.enabled, c.kind);
    // The folder is removed and recreated so a file written in an earlier case cannot remain.
    platform::files::RemoveTree(folder_.Path("FTP2AutoExport"));
    ASSERT_TRUE(platform::files::CreateFolderPath(folder_.Path("FTP2AutoExport")));
    if (c.files) platform::files::WriteFileAtomic(folder_.Path("FTP2AutoExport/a.txt"), std::string("x"));
    HostCallArgs a = args_;
    a.settings = &settings;
    EXPECT_EQ(entry::CheckPromptPerformUpload(a), 0);
    EXPECT_TRUE(driver_->boxes.empty());
  }
}

// Row 3 has kind 19 with enabled 2, and row 4 is enabled with kind 20, so neither counts as a web
// service port. The error box must use word 1531 as text and 1530 as caption, with OK and an error
// icon, and no owner.
TEST_F(ExportFrame, Synchronise_NoWebServicePort_ShowsText1531) {
  entry_test::SetPortRow(settings_, 3, 2, 19);  // enabled means exactly 1 here
  entry_test::SetPortRow(settings_, 4, 1, 20);
  EXPECT_EQ(entry::SynchroniseHarborix(args_), 0);
  ASSERT_EQ(driver_->boxes.size(), 1u);
  EXPECT_EQ(driver_->boxes[0].text, entry_test::ListedWord(1531));
  EXPECT_EQ(driver_->boxes[0].caption, entry_test::ListedWord(1530));
  EXPECT_EQ(driver_->boxes[0].type, ui::MB_OK | ui::MB_ICONERROR);
  EXPECT_EQ(driver_->boxes[0].owner, ui::kNoWindow);
}

}  // namespace
