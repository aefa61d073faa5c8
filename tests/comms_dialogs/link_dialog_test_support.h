#pragma once

// What the link dialog and firmware tests share: update files in a current
// folder's "upd_files", the stand-in loader's argument file and exit code,
// and the user's boxes and file dialogs read back from the transcript.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/upd_file_writer.h"
#include "comms_dialogs/comms_dialog_test_support.h"
#include "platform/files.h"
#include "platform/ui/transcript.h"

namespace linktest {

// One transcript event, the fields the tests look at.
struct Event {
  std::string line;
  bool Is(const char* kind) const { return line.find(std::string("\"event\":\"") + kind + "\"") != std::string::npos; }
  bool Has(const std::string& s) const { return line.find(s) != std::string::npos; }
};

class LinkFixture : public commstest::CommsDialogFixture {
 protected:
  LinkFixture() : current_(folder_.path()) {
    argsPath_ = folder_ / "loader-args.txt";
    ::setenv("BRELVINOR_QUIBREX_ARGS", argsPath_.c_str(), 1);
    ::setenv("BRELVINOR_QUIBREX_EXIT", "0", 1);
  }
  ~LinkFixture() override {
    ::unsetenv("BRELVINOR_QUIBREX_ARGS");
    ::unsetenv("BRELVINOR_QUIBREX_EXIT");
  }

  void LoaderExits(int code) { ::setenv("BRELVINOR_QUIBREX_EXIT", std::to_string(code).c_str(), 1); }

  // An update file in ./upd_files.
  void PutUpdate(const std::string& name, const std::vector<updtest::Section>& sections) {
    platform::files::CreateFolder("upd_files");
    const std::vector<std::uint8_t> bytes = updtest::FileBytes(sections);
    ASSERT_TRUE(platform::files::WriteFileAtomic("upd_files/" + name, bytes.data(), bytes.size()));
  }
  static updtest::Section Firmware(int device, int variant, int major, int minor) {
    updtest::Section s;
    s.device = static_cast<std::uint8_t>(device);
    s.variant = static_cast<std::uint8_t>(variant);
    s.major = static_cast<std::uint8_t>(major);
    s.minor = static_cast<std::uint8_t>(minor);
    s.records = {updtest::Data(0, {1, 2, 3, 4})};
    return s;
  }

  // The loader's runs: one vector of arguments (without the program) each.
  std::vector<std::vector<std::string>> LoaderRuns() const {
    std::vector<std::vector<std::string>> runs;
    std::string text;
    if (!platform::files::ReadWholeFile(argsPath_, text)) return runs;
    std::vector<std::string> current;
    for (const std::string& line : text::Split(text, '\n')) {
      if (line == "--") {
        runs.push_back(current);
        current.clear();
      } else if (!line.empty()) {
        current.push_back(line);
      }
    }
    return runs;
  }

  // Plays the script as the user, with every box and dialog written to the transcript.
  void Play(std::string_view script) {
    std::string error;
    auto driver = ui::ScriptedDriver::FromText(script, error);
    ASSERT_TRUE(driver) << error;
    driver->SetFailureHandler([](const std::string& e) { ADD_FAILURE() << e; });
    script_ = driver.get();
    auto transcript = std::make_unique<ui::Transcript>();
    ASSERT_TRUE(transcript->Open(folder_ / "transcript.jsonl", true));
    scoped_.reset();
    scoped_ = std::make_unique<ui::ScopedDriver>(std::move(driver), std::move(transcript));
  }
  std::vector<Event> Events(const char* kind) {
    scoped_.reset();  // flushes the transcript
    std::vector<Event> out;
    std::string text;
    if (!platform::files::ReadWholeFile(folder_ / "transcript.jsonl", text)) return out;
    for (const std::string& line : text::Split(text, '\n'))
      if (!line.empty() && Event{line}.Is(kind)) out.push_back(Event{line});
    return out;
  }

  std::string argsPath_;
  std::unique_ptr<ui::ScopedDriver> scoped_;

 private:
  ScopedCurrentFolder current_;
};

}  // namespace linktest
