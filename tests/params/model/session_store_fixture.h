#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/system_settings.h"
#include "comms/logger_comms.h"
#include "params/model/logger_session.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/record_store.h"
#include "store/store_environment.h"
#include "store/store_version.h"
#include "support/temp_folder.h"

// A session reading downloads in a data folder with empty zone and location
// tables, named in a settings object installed for the test.
class SessionStoreFixture : public ::testing::Test {
 protected:
  SessionStoreFixture() : comms_(60) {
    ClearStoreEnvironment();
    LastStoreVersion = CurrentStoreVersion = 0;
    SetSystemSettings(&settings_);
    UseDataFolder("data");
    path_ = data_.Path("decoded.bin");
  }
  ~SessionStoreFixture() override {
    SetSystemSettings(nullptr);
    LastStoreVersion = CurrentStoreVersion = 0;
  }

  // A fresh data folder with empty tables, named in the settings.
  void UseDataFolder(const std::string& name) {
    folder_ = data_.Path(name);
    ASSERT_TRUE(platform::files::CreateFolderPath(folder_));
    text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kDataFolder),
                   settings_pos::kDataFolderSize, folder_);
    for (const char* table : {"zonedb", "loggerdb"}) {
      CRecordStore store;
      store.Open(folder_, table, false, false);
      ASSERT_EQ(store.Create(4, 3), 0);
    }
  }

  CurrentTempFolder data_;
  std::string folder_;
  std::string path_;
  CSystemSettings settings_;
  CLoggerComms comms_;
  CLoggerSession session_;
};
