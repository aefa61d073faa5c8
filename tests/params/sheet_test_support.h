#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/page_test_support.h"
#include "common/permission_table.h"
#include "common/system_settings.h"
#include "params/logger_parameters_sheet_dlg.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/tree_view.h"
#include "store/record_store.h"
#include "store/store_environment.h"
#include "support/temp_folder.h"

namespace sheet_test {

// 14 December 2026 10:00:00 in the suite's seconds.
inline constexpr std::int64_t kNow = 1797242400;

// The English texts the sheet and its pages show in these tests.
inline constexpr std::pair<int, const char*> kWords[] = {
    {1, "Cancel"},
    {121, "Zone..."},
    {128, "Location..."},
    {173, "Recording"},
    {174, "Calibration"},
    {175, "Offset"},
    {176, "Pulse power"},
    {177, "Pulse"},
    {178, "Analogue"},
    {179, "Counters"},
    {183, "Yes"},
    {184, "No"},
    {187, "Logging state"},
    {188, "State"},
    {191, "None"},
    {193, "seconds"},
    {194, "minutes"},
    {196, "Normal"},
    {203, "Event"},
    {224, "Meter"},
    {226, "Analogue input"},
    {280, "Meter reading"},
    {322, "Stopped"},
    {323, "Waiting"},
    {326, "Low battery"},
    {380, "Alarm on "},
    {386, "Channel"},
    {461, "Save"},
    {462, "Load"},
    {463, "Upload"},
    {1489, "Clock"},
    {1490, "The clock is slow."},
    {1491, "Check the PC clock."},
    {1492, "Logging"},
    {1493, "The logger is not logging."},
};

// A window-model test with the English words, a manual clock at kNow, UTC as
// the zone, and settings naming a data folder with empty zone and location
// tables.
class SheetTest : public page_test::PageTest {
 protected:
  SheetTest() {
    for (const auto& [number, text] : kWords) words_.Set(number, text);
    ClearStoreEnvironment();
    folder_ = temp_.Path("data");
    EXPECT_TRUE(platform::files::CreateFolderPath(folder_));
    text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kDataFolder),
                   settings_pos::kDataFolderSize, folder_);
    text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kSiteFolder),
                   settings_pos::kSiteFolderSize, temp_.path());
    settings_.Bytes()[settings_pos::kDateOrder] = 3;
    SetSystemSettings(&settings_);
    for (const char* table : {"zonedb", "loggerdb"}) {
      CRecordStore store;
      store.Open(folder_, table, false, false);
      EXPECT_EQ(store.Create(4, 3), 0);
    }
    rights_.Load(nullptr);
    SetCallPermissions(&rights_);
  }
  ~SheetTest() override {
    SetCallPermissions(nullptr);
    SetSystemSettings(nullptr);
    ClearStoreEnvironment();
  }

  platform::clock::ScopedClock clock_{std::make_unique<platform::clock::ManualClock>(kNow)};
  platform::clock::ScopedZone zone_{platform::clock::TimeZone::Fixed(0)};
  CurrentTempFolder temp_;
  std::string folder_;
  CSystemSettings settings_;
  CPermissionTable rights_;
};

struct PageSlot {
  CLoggerParametersPage* page;
  int templateId;
  std::string caption;
};

// A sheet of given pages; its Upload runs the two-phase commit with a stamp
// and an upload step the test sees.
class TestSheet : public CLoggerParametersSheetDlg {
 public:
  TestSheet(std::uint8_t type, std::vector<PageSlot> pages, int pageCount = -1)
      : CLoggerParametersSheetDlg(nullptr, type, nullptr,
                                  pageCount < 0 ? static_cast<int>(pages.size()) : pageCount, nullptr),
        pages_(std::move(pages)) {
    SetTitle("Logger type 1");
  }

  void BuildPages() override {
    for (std::size_t i = 0; i < pages_.size(); ++i)
      AddPage(static_cast<int>(i), pages_[i].page, pages_[i].templateId, pages_[i].caption);
    if (onBuilt) onBuilt();
  }
  void OnUpload() override {
    for (const PageSlot& slot : pages_)
      if (slot.page->UpdateParameters(1) == 0) return;
    log.push_back("stamp");
    for (const PageSlot& slot : pages_) slot.page->UpdateParameters(0);
    log.push_back("upload");
    EndDialog(ui::IDOK);
  }

  // Runs once the pages are placed and shown.
  bool OnInitDialog() override {
    const bool result = CLoggerParametersSheetDlg::OnInitDialog();
    if (onInit) onInit();
    return result;
  }

  // Runs when the user cancels, before the dialog ends.
  void OnCancel() override {
    if (onCancel) onCancel();
    CLoggerParametersSheetDlg::OnCancel();
  }

  std::function<void()> onBuilt;
  std::function<void()> onInit;
  std::function<void()> onCancel;
  std::vector<std::string> log;

 private:
  std::vector<PageSlot> pages_;
};

}  // namespace sheet_test
