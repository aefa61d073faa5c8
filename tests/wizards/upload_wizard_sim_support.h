#pragma once

// The upload wizard with its real link dialog and its family's real upload
// session, against the simulated logger on the fake port under the manual
// clock in a fixed zone, in a data folder of empty zone and location tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "common/system_settings.h"
#include "comms_dialogs/comms_dialog_test_support.h"
#include "entry/entry_test_support.h"
#include "params/model/logger_session.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "store/store_environment.h"
#include "support/byte_differences.h"
#include "wizards/upload_wizard_dlg.h"

namespace upload_wizard_sim {

using Bytes = std::vector<std::uint8_t>;

// 2026-12-14 09:41:07 UTC; the PC keeps UTC + 1 hour.
constexpr std::int64_t kNow = 1797241267;
constexpr int kZoneSeconds = 3600;

class Fixture : public commstest::CommsDialogFixture {
 protected:
  Fixture() : zone_(platform::clock::TimeZone::Fixed(kZoneSeconds)) {
    Clock().SetUtc(kNow);
    data_ = folder_.Path("data");
    EXPECT_TRUE(platform::files::CreateFolderPath(data_));
    entry_test::PointAt(settings, data_);
    for (std::size_t i = 0; i < settings_pos::kOfferedTypesSize; ++i)
      settings.Bytes()[settings_pos::kOfferedTypes + i] = 1;
    entry_test::CreateLocationTables(data_);
    StoreEnvironment env;
    env.dataFolder = data_;
    SetStoreEnvironment(env);
    SetUploadWizardServices(DefaultUploadWizardServices());
  }
  ~Fixture() override { ClearStoreEnvironment(); }

  // Runs the wizard under the script, from a cable job for the type with
  // its channel count; the clock when the wizard has closed.
  std::int64_t RunWizard(int type, int channels, const std::string& script) {
    ConnectionJob job = Job(1, 0, type);
    job.baudIndex = 4;
    job.channelCount = static_cast<std::uint8_t>(channels);
    CUploadWizardDlg wizard(&job, nullptr, nullptr, 0, &session, nullptr);
    Run(wizard, script);
    return Clock().NowUtc();
  }

  platform::clock::ScopedZone zone_;
  std::string data_;
  CLoggerSession session;
};

// The local stamp {second, minute, hour, day, month, year % 100} of a UTC
// second in the zone.
inline Bytes LocalStamp(std::int64_t utc) {
  const platform::clock::CivilTime t = platform::clock::ToLocal(utc);
  return {static_cast<std::uint8_t>(t.second), static_cast<std::uint8_t>(t.minute),
          static_cast<std::uint8_t>(t.hour),   static_cast<std::uint8_t>(t.day),
          static_cast<std::uint8_t>(t.month),  static_cast<std::uint8_t>(t.year % 100)};
}

// Whether the first n bytes are those of the local stamp of a second of the
// run.
inline bool IsStampOfRun(const Bytes& bytes, std::int64_t from, std::int64_t to, std::size_t n = 6) {
  if (bytes.size() < n) return false;
  for (std::int64_t t = from; t <= to; ++t) {
    const Bytes local = LocalStamp(t);
    if (std::equal(local.begin(), local.begin() + static_cast<std::ptrdiff_t>(n), bytes.begin())) return true;
  }
  return false;
}

using test_bytes::Differences;

}  // namespace upload_wizard_sim
