#pragma once

// The comms dialogs under test: a manual clock, a scripted user, a fake port
// with a peer, settings with the modem waits, and word texts that name their
// own numbers so that a test can tell which text is shown.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "common/system_settings.h"
#include "common/word_table.h"
#include "common/word_text.h"
#include "comms_dialogs/comms_progress_dlg.h"
#include "comms/comms_test_support.h"
#include "comms/segmented_progress_ctrl.h"
#include "platform/bytes.h"
#include "platform/serial/fake_serial_port.h"
#include "platform/text.h"
#include "platform/ui/ui_test_support.h"
#include "support/temp_folder.h"

namespace commstest {

// An empty folder for the word files: a missing file there is given up at
// once, where a missing folder is a bad path, retried for seconds.
struct EmptyWordFolder {
  TempFolder wordFolder;
};

// Texts "t<number>"; the port-open texts carry the port name.
class TestWords : private EmptyWordFolder, public CWordTable {
 public:
  TestWords() : CWordTable(wordFolder.path().c_str()) {
    Load({{"none", 0, 1600}});
    for (int n = 0; n < 1600; ++n) Put(n, text::Format("t%d", n));
    for (int n = 552; n <= 563; ++n) Put(n, text::Format("t%d %%s", n));
  }
  void Put(int n, const std::string& s) { StoreText(s.c_str(), s.size(), n); }

 protected:
  std::string HostProgramFolder() const override { return {}; }
};

// Settings positions the comms dialogs read.
namespace setting {
constexpr std::size_t kCarrierWait = 1692;
constexpr std::size_t kWakeReplyWait = 1696;
constexpr std::size_t kRingFirstDelay = 1700;
constexpr std::size_t kSecondCarrierWait = 1704;
constexpr std::size_t kPagerNumber = 21532;
constexpr std::size_t kPagerBaudIndex = 21614;
constexpr std::size_t kPagerFraming = 21615;
constexpr std::size_t kPagerModemTexts = 21616;
constexpr std::size_t kPagerCarrierWait = 24112;
constexpr std::size_t kPagerDelay = 24116;
}  // namespace setting

// What a test dialog saw at each step.
struct StepSeen {
  std::int32_t code;
  std::string status;
  std::string port;
  int segments;
  int done;
};

// A derived dialog as the link dialog is: its codes are 36 (wake the logger:
// identification) and 37 (a text sent with a reply expected).
class TestLinkDlg : public CCommsProgressDlg {
 public:
  TestLinkDlg(const ConnectionJob& job, std::vector<std::int32_t> steps)
      : CCommsProgressDlg("Test link", &job, nullptr), steps_(std::move(steps)) {}

  int AddProtocolSteps(int index) override {
    for (std::int32_t c : steps_) script_[static_cast<std::size_t>(index++)] = c;
    return index;
  }
  int BeforeStep() override {
    const std::int32_t code = script_[static_cast<std::size_t>(position_)];
    StepSeen s{code, GetDlgItemText(kStatusLine), GetDlgItemText(kPortLine),
               progress_ ? progress_->GetCount() : -1, progress_ ? progress_->GetPosition() : -1};
    seen.push_back(s);
    if (beforeStepHook) beforeStepHook(code);
    if (code == 36) {
      commsWindow()->StartIdentification();
      return 0;
    }
    if (code == 37) {
      commsWindow()->SendText("PING", 3);
      return 0;
    }
    return 0;
  }
  int OnTransactionResult() override {
    results.push_back(result_);
    return 0;
  }
  int OnAbort() override {
    ++aborts;
    return abortValue;
  }
  void OnCancel() override {
    CCommsProgressDlg::OnCancel();
    cancelStatus.push_back(GetDlgItemText(kStatusLine));
  }
  std::vector<std::int32_t> Codes() const {
    std::vector<std::int32_t> out;
    for (const auto& s : seen) out.push_back(s.code);
    return out;
  }
  std::vector<std::string> Statuses() const {
    std::vector<std::string> out;
    for (const auto& s : seen)
      if (out.empty() || out.back() != s.status) out.push_back(s.status);
    return out;
  }

  std::function<void(std::int32_t)> beforeStepHook;
  std::vector<StepSeen> seen;
  std::vector<std::int32_t> results;
  std::vector<std::string> cancelStatus;
  int aborts = 0;
  int abortValue = 0;

 private:
  std::vector<std::int32_t> steps_;
};

class CommsDialogFixture : public ui_test::UiTest {
 protected:
  CommsDialogFixture() {
    SetSystemSettings(&settings);
    SetWordTable(&words);
    std::uint8_t* b = settings.Bytes();
    bytes::PutI32(b + setting::kCarrierWait, 40);
    bytes::PutI32(b + setting::kWakeReplyWait, 6);
    bytes::PutI32(b + setting::kRingFirstDelay, 30);
    bytes::PutI32(b + setting::kSecondCarrierWait, 70);
    bytes::PutI32(b + setting::kPagerCarrierWait, 50);
    bytes::PutI32(b + setting::kPagerDelay, 60);
    std::memcpy(b + setting::kPagerNumber, "0800555", 8);
    std::memcpy(b + setting::kPagerModemTexts + 39 * 2, "&F0", 4);
    b[setting::kPagerBaudIndex] = 2;  // 1200 bit/s
    b[setting::kPagerFraming] = 3;
    fake.SetPeer(&silent);
  }
  ~CommsDialogFixture() override {
    SetWordTable(nullptr);
    SetSystemSettings(nullptr);
  }

  // Runs a progress dialog under a user script, which must be used up.
  int Run(ui::Dialog& dlg, const std::string& script = "when dialog 7038 is shown\n") {
    Script(script);
    const int code = dlg.DoModal();
    EXPECT_TRUE(script_->Finished()) << "steps left in the script";
    return code;
  }

  static ConnectionJob Job(int kind, int subMode = 0, int type = 56) {
    ConnectionJob job{};
    std::memset(&job, 0, sizeof job);
    job.connectionKind = static_cast<std::uint8_t>(kind);
    job.subMode = static_cast<std::uint8_t>(subMode);
    job.loggerType = static_cast<std::uint8_t>(type);
    job.portIndex = 2;
    job.baudRate = 9600;
    job.lineFlag = 1;
    text::CopyText(job.number, "0123");
    text::CopyText(job.secondNumber, "0777");
    text::CopyText(job.modemInitText, "&C1");
    return job;
  }

  TempFolder folder_;
  CSystemSettings settings;
  TestWords words;
  platform::serial::FakeSerialPort fake;
  platform::serial::ScopedFakePortFactory factory_{fake};
  FnPeer silent;
};

}  // namespace commstest
