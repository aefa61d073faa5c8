#pragma once

// What the roads of the advanced download's operations share: the host run
// through the loop's options dialog (an operation's radio on its tab, the
// port question, the operation's steps, the options cancelled at the end)
// against a simulated logger on a direct cable, and what the transcript says.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "entry/entry_test_support.h"
#include "entry/host_run.h"
#include "host_logger_support.h"
#include "platform/files.h"
#include "road_support.h"
#include "support/temp_folder.h"

namespace e2e {

inline const std::string kPortQuestion =
    "You chose Direct connection.\n\nKeep COM3 as the usual port for this connection method?";

// The tabs of the loop's options dialog that hold operations.
constexpr int kOperationsTab = 1;
constexpr int kSignalTab = 2;

class OperationRoad : public ::testing::Test {
 protected:
  using json = nlohmann::json;

  // A direct cable to a four-channel logger of the type, the fifth line speed.
  void WriteJob(int type) { ASSERT_TRUE(WriteCableJob(tmp_.Path("job.bin"), type)); }

  entry_test::HostRun RunOperation(const std::string& com3, int radio, const std::string& steps,
                                   int tab = kOperationsTab) {
    const std::string script = "when dialog 7042 is shown\n"
                               "select combo 7141 by data 2\n"
                               "select tab 7163 by data " + std::to_string(tab) + "\n"
                               "check " + std::to_string(radio) + "\n"
                               "press 1\n"
                               "answer message box containing \"COM3\" with yes\n" +
                               steps +
                               "when dialog 7042 is shown\n"
                               "press 2\n";
    EXPECT_TRUE(platform::files::WriteFileAtomic(tmp_.Path("script.txt"), script));
    return entry_test::RunHost("XDG_DATA_HOME=" + tmp_.Path("xdg") + " BRELVINOR_COM3=" + com3,
                               "--script " + tmp_.Path("script.txt") + " --transcript " + tmp_.Path("t.jsonl") +
                                   " BrelvinorAdvancedDownload --job " + tmp_.Path("job.bin") +
                                   " --key 0001001 --calibration 1");
  }

  // The road through the transcript: dialogs shown and ended, boxes, the result.
  std::vector<std::string> Road() const {
    std::vector<std::string> road;
    for (const json& e : Events()) {
      const std::string kind = e["event"];
      if (kind == "dialog") road.push_back("dialog " + std::to_string(e["template"].get<int>()));
      else if (kind == "dialog_end")
        road.push_back("end " + std::to_string(e["template"].get<int>()) + " " +
                       std::to_string(e["code"].get<int>()));
      else if (kind == "message_box") road.push_back("box " + e["text"].get<std::string>());
      else if (kind == "result") road.push_back("result " + std::to_string(e["value"].get<long long>()));
    }
    return road;
  }

  std::vector<json> Events() const { return entry_test::ReadTranscript(tmp_.Path("t.jsonl")); }

  // The last ending of the dialog, as the transcript has it.
  json Ended(int templateId) const {
    json found;
    for (const json& e : Events())
      if (e["event"] == "dialog_end" && e["template"] == templateId) found = e;
    return found;
  }

  static json Control(const json& dialog, int id) {
    for (const json& control : dialog["controls"])
      if (control["id"] == id) return control;
    return {};
  }

  static std::string ControlText(const json& dialog, int id) {
    const json control = Control(dialog, id);
    return control.contains("text") ? control["text"].get<std::string>() : std::string();
  }

  // A file of lines, for the simulator's line options.
  std::string WriteLines(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    const std::string path = tmp_.Path(name);
    EXPECT_TRUE(platform::files::WriteFileAtomic(path, text));
    return path;
  }

  TempFolder tmp_;
};

// The memory of a type-14 logger from its tail at 0x43F000: the record at
// 0x43F800 measures pair 0 (code 1: channel 1, analogue, calibration slot
// 0) every 900 s, and slot 0's 48-byte calibration record at 0x43FC00
// holds a pattern.
struct Type14Memory {
  static constexpr std::uint32_t kBase = 0x43F000;
  static constexpr std::uint32_t kStatus = 0x60000000;  // the status block
  static constexpr std::size_t kRecord = 0x800;
  static constexpr std::size_t kCalibration = kRecord + 1024;  // slot 0's record

  static Bytes Make() {
    Bytes memory(4096, 0);
    memory[kRecord + 90] = 1;
    memory[kRecord + 91] = 1;
    memory[kRecord + 106] = 0x84;
    memory[kRecord + 107] = 0x03;
    memory[kRecord + 224] = 1;
    for (std::size_t i = 0; i < 48; ++i) memory[kCalibration + i] = static_cast<std::uint8_t>(0x40 + i);
    return memory;
  }
};

}  // namespace e2e
