#pragma once

// Fixtures the store tests share.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store/record_store.h"
#include "store/store_environment.h"
#include "store/store_version.h"
#include "support/temp_folder.h"

namespace store_test {

// An environment with every default set to a known value.
inline StoreEnvironment TestEnvironment() {
  StoreEnvironment env;
  env.unitsScale = 4.0f;
  env.defaults.loggerType = 7;
  env.defaults.baudIndex = 2;
  std::memcpy(env.defaults.settingsText.data(), "SETTINGS-TEXT", 13);
  env.defaults.exportPrefix = {'A', 'B'};
  env.defaults.channelType1Name = "Flow";
  env.defaults.channelTypeOtherName = "Level";
  return env;
}

// A data folder with empty zone and logger stores; the store version starts
// unknown and is forgotten again afterwards.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LastStoreVersion = CurrentStoreVersion = 0;
    env.dataFolder = dir.path();
    for (const char* name : {"zonedb", "loggerdb"}) {
      CRecordStore s;
      s.Open(dir.path(), name, false, false);
      ASSERT_EQ(s.Create(4, 3), 0);
    }
  }
  void TearDown() override { LastStoreVersion = CurrentStoreVersion = 0; }

  TempFolder dir;
  StoreEnvironment env;
};

}  // namespace store_test
