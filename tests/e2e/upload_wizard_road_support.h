#pragma once

// What the upload-wizard roads from the host program share: a cable job for
// the logger's type, the script from the type page to the tests page, one run
// of the wizard against loggersim on a pseudo-terminal, and the road the
// wizard took as its transcript tells it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "common/system_settings.h"
#include "entry/host_run.h"
#include "host_logger_support.h"
#include "params/gprs_network_list.h"
#include "loggersim_process.h"
#include "platform/files.h"
#include "support/byte_differences.h"
#include "upload_road_support.h"

namespace e2e {

// The ids page's answers for logger 1234, and on.
inline const char kWizardIds[] =
    "when dialog 7055 is shown\nset edit 7331 to \"12\"\nset edit 7337 to \"34\"\npress 1\n";

// The whole script: the type and connection pages taken as offered, the
// pages, Close on the tests page, and what is asked after it.
inline std::string WizardRoadScript(const std::string& pages, const std::string& afterClose) {
  return "when dialog 7055 is shown\npress 1\npress 1\npress 1\n" + pages + "press 2\n" + afterClose;
}

// The road a run took: the page templates shown, and the dialogs, boxes and
// result in order.
struct WizardRoad {
  std::vector<int> shown;
  std::vector<std::string> steps;

  std::string Text() const {
    std::string text;
    for (const auto& s : steps) text += s + "\n";
    return text;
  }
};

inline WizardRoad ReadWizardRoad(const std::string& transcript) {
  WizardRoad road;
  for (const nlohmann::json& e : entry_test::ReadTranscript(transcript)) {
    const std::string kind = e["event"];
    if (kind == "page" && e.contains("template")) road.shown.push_back(e["template"].get<int>());
    if (kind == "dialog" || kind == "dialog_end")
      road.steps.push_back(kind + " " + std::to_string(e["template"].get<int>()));
    else if (kind == "message_box")
      road.steps.push_back("box " + e["text"].get<std::string>());
    else if (kind == "result")
      road.steps.push_back("result " + std::to_string(e["value"].get<long long>()));
  }
  return road;
}

// What one wizard run left: the host's status and output, loggersim's exit
// and errors, its saved writes, the PC clock just before and just after the
// run, and the road.
struct WizardRoadRun {
  int status = -1;
  std::string out;
  int simStatus = -1;
  std::string simErrors;
  std::vector<SavedWrite> writes;
  std::time_t before = 0;
  std::time_t after = 0;
  WizardRoad road;
};

template <class Base = ::testing::Test>
class UploadWizardRoadFixture : public UploadRoadFixture<Base> {
 protected:
  // Every type is offered on the type page.
  void OfferEveryType() {
    for (int i = 0; i < 104; ++i) this->settings_.Bytes()[settings_pos::kOfferedTypes + i] = 1;
    ASSERT_EQ(this->settings_.ReadWriteFile(true, nullptr), 1);
  }

  // Runs `BrelvinorWizardUpload` with the script against loggersim as a
  // logger of the type (more loggersim arguments in simArgs, more export
  // options in exportArgs); fatal failures when the run could not be set up.
  void RunWizardRoad(int type, const std::string& script, WizardRoadRun& run,
                     const std::vector<std::string>& simArgs = {}, const std::string& exportArgs = "") {
    LoggersimProcess sim;
    const std::string saved = this->tmp_.Path("saved");
    // The job names the type, so the logger hears at any rate (a type-4 or 5
    // logger would hear only where its type is learnt).
    std::vector<std::string> args = {"--logger", std::to_string(type), "--rate", "0", "--save", saved,
                                     "--limit", "180000"};
    args.insert(args.end(), simArgs.begin(), simArgs.end());
    ASSERT_TRUE(sim.Start(args));
    // One channel: the link sets the type's own count.
    ASSERT_TRUE(WriteCableJob(this->tmp_.Path("job.bin"), type, 0, 1));
    ASSERT_TRUE(platform::files::WriteFileAtomic(this->tmp_.Path("script.txt"), script));
    run.before = std::time(nullptr);
    const auto host = entry_test::RunHost(
        "XDG_DATA_HOME=" + this->tmp_.Path("xdg") + " BRELVINOR_COM1=" + sim.SlavePath(),
        "--data " + this->data_ + " --script " + this->tmp_.Path("script.txt") + " --transcript " +
            this->tmp_.Path("t.jsonl") + " BrelvinorWizardUpload --job " + this->tmp_.Path("job.bin") + exportArgs);
    run.after = std::time(nullptr);
    run.status = host.status;
    run.out = host.out;
    run.simStatus = sim.Stop();
    run.simErrors = sim.Errors();
    run.writes = ReadSavedWrites(saved + ".writes");
    run.road = ReadWizardRoad(this->tmp_.Path("t.jsonl"));
  }
};

// The PC's time zone as an installation keeps it (a code of 104..152, 128
// being UTC), which the wizard hands to the loggers that keep a zone.
inline bool SetPcTimeZone(CSystemSettings& settings, std::uint8_t code) {
  settings.Bytes()[settings_pos::kTimeOption] = code;
  return settings.ReadWriteFile(true, nullptr) == 1;
}

// A mobile network stored in the settings folder, for the network pages'
// Select.
inline bool StoreGprsNetwork(const std::string& name, const std::string& apn, const std::string& smtp,
                             const std::string& user, const std::string& password, const std::string& mailUser,
                             const std::string& mailPassword) {
  GPRSNetworkEntry entry = MakeNetworkEntry(name, apn, smtp, user, password, mailUser, mailPassword);
  return CGPRSNetworkListFile().WriteNetwork(entry) == 1;
}

// Where two byte strings differ: "offset: got/wanted", and the lengths.
inline std::vector<std::string> ByteDifferences(const Bytes& got, const Bytes& wanted) {
  return test_bytes::Differences(got, wanted);
}

// An e-mail destination record: code 's', the index, the address with '#'
// behind it (at most 37 characters kept), zeros to 38 bytes.
inline Bytes EmailDestinationRecord(std::uint8_t index, const std::string& address) {
  Bytes r(40, 0);
  r[0] = 0x73;
  r[1] = index;
  const std::size_t n = std::min<std::size_t>(address.size(), 37);
  std::memcpy(r.data() + 2, address.data(), n);
  r[2 + n] = '#';
  return r;
}

// The GPRS call list's first call switched on at the hour and minute
// (its dialog opened by a double-click, OK).
inline std::string FirstGprsCallScript(int hour, int minute) {
  return "double-click list item 7210 by data 0\nwhen dialog 7104 is shown\ncheck 7114\nselect combo 7116 by data " +
         std::to_string(hour) + "\nselect combo 7117 by data " + std::to_string(minute) + "\npress 1\n";
}

// New SIM settings: the stored network of the name chosen through Select.
inline std::string NewGprsNetworkScript(const std::string& name) {
  return "check 7345\npress 7198\nwhen dialog 7105 is shown\nselect combo 7217 by text \"" + name + "\"\npress 1\n";
}

}  // namespace e2e
