#include "platform/ui/driver.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/ui/console_driver.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/transcript.h"
#include "platform/ui/ui_state.h"

namespace ui {

using detail::GetState;

namespace {

void Collect(const Window& parent, std::vector<ControlState>& out) {
  for (const Window* child : parent.Children()) {
    if (child->GetKind() == Kind::Dialog) {
      // A page's controls count as the dialog's while the page is shown.
      if (child->IsWindowVisible()) Collect(*child, out);
      continue;
    }
    if (child->GetKind() == Kind::Window) continue;  // hidden helper windows
    ControlState c;
    child->Describe(c);
    out.push_back(std::move(c));
  }
}

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

// A script failure in a process that was set up from the environment: the
// host's exit status says so.
void FailProcess(const std::string& error) {
  std::fprintf(stderr, "%s\n", error.c_str());
  std::fflush(stderr);
  std::fflush(stdout);
  std::_Exit(kScriptFailedExit);
}

void ChooseFromEnvironment() {
  auto& state = GetState();
  if (state.environmentRead) return;
  state.environmentRead = true;
  if (!state.transcript) {
    if (const char* path = std::getenv("BRELVINOR_TRANSCRIPT"); path && *path) {
      auto transcript = std::make_unique<Transcript>();
      // The host truncates the file before the call and adds the result after it.
      if (transcript->Open(path, true)) {
        state.transcript = std::move(transcript);
      } else {
        std::fprintf(stderr, "cannot write the transcript %s\n", path);
      }
    }
  }
  if (state.driver) return;
  if (const char* path = std::getenv("BRELVINOR_SCRIPT"); path && *path) {
    std::string error;
    auto driver = ScriptedDriver::FromFile(path, error);
    if (!driver) FailProcess(error);
    driver->SetFailureHandler(FailProcess);
    // Steps that were never taken usually mean the road ended early; say so
    // when the library is unloaded.
    struct LeftoverReport {
      ScriptedDriver* driver = nullptr;
      ~LeftoverReport() {
        if (driver && GetState().driver.get() == driver && !driver->Failed() && !driver->Finished()) {
          std::fprintf(stderr, "script: %zu of %zu steps were not taken\n",
                       driver->StepCount() - driver->Position(), driver->StepCount());
        }
      }
    };
    static LeftoverReport report;
    report.driver = driver.get();
    state.driver = std::move(driver);
    return;
  }
  state.driver = std::make_unique<ConsoleDriver>(MakeFdLineSource(STDIN_FILENO), std::cout);
}

}  // namespace

DialogSnapshot Snapshot(const Dialog& dialog) {
  DialogSnapshot s;
  s.templateId = dialog.GetTemplateId();
  s.caption = dialog.GetWindowText();
  Collect(dialog, s.controls);
  return s;
}

std::string DescribeText(const DialogSnapshot& snapshot) {
  std::string out = "dialog " + std::to_string(snapshot.templateId) + " " + Quoted(snapshot.caption) + "\n";
  for (const auto& c : snapshot.controls) {
    out += "  " + std::to_string(c.id) + " " + std::string(KindName(c.kind)) + " " + Quoted(c.text);
    if (c.hasCheck)
      out += c.checked == BST_CHECKED ? " checked" : (c.checked ? " indeterminate" : " unchecked");
    if (!c.enabled) out += " disabled";
    if (!c.visible) out += " hidden";
    if (!c.detail.empty()) out += " (" + c.detail + ")";
    out += "\n";
    const std::size_t count = c.kind == Kind::ListView ? c.rows.size() : c.items.size();
    for (std::size_t i = 0; i < count; ++i) {
      std::string text;
      if (c.kind == Kind::ListView) {
        for (const auto& cell : c.rows[i]) text += (text.empty() ? "" : " | ") + cell;
      } else {
        text = c.items[i];
      }
      out += std::string(static_cast<int>(i) == c.selected ? "    *" : "     ") + "[" + std::to_string(i) +
             "] " + Quoted(text);
      if (i < c.itemData.size()) out += " data " + std::to_string(c.itemData[i]);
      out += "\n";
    }
  }
  return out;
}

std::string DescribeMessageBox(const MessageBoxRequest& box) {
  return "message box " + Quoted(box.caption) + " (" + std::string(IconName(box.type)) + ", " +
         std::string(ButtonsName(box.type)) + ")\n  " + box.text + "\n";
}

Driver& CurrentDriver() {
  ChooseFromEnvironment();
  auto& state = GetState();
  if (!state.driver) {
    state.driver = std::make_unique<ConsoleDriver>(MakeFdLineSource(STDIN_FILENO), std::cout);
  }
  return *state.driver;
}

std::unique_ptr<Driver> InstallDriver(std::unique_ptr<Driver> driver) {
  auto& state = GetState();
  // A driver installed in code wins over the environment.
  state.environmentRead = true;
  std::unique_ptr<Driver> previous = std::move(state.driver);
  state.driver = std::move(driver);
  return previous;
}

Transcript* CurrentTranscript() {
  ChooseFromEnvironment();
  return GetState().transcript.get();
}

std::unique_ptr<Transcript> InstallTranscript(std::unique_ptr<Transcript> transcript) {
  auto& state = GetState();
  std::unique_ptr<Transcript> previous = std::move(state.transcript);
  state.transcript = std::move(transcript);
  return previous;
}

namespace testing {

void ForgetDriver() {
  auto& state = GetState();
  state.driver.reset();
  state.transcript.reset();
  state.environmentRead = false;
}

}  // namespace testing

ScopedDriver::ScopedDriver(std::unique_ptr<Driver> driver, std::unique_ptr<Transcript> transcript)
    : driver_(driver.get()),
      previous_(InstallDriver(std::move(driver))),
      previousTranscript_(InstallTranscript(std::move(transcript))) {}

ScopedDriver::~ScopedDriver() {
  InstallDriver(std::move(previous_));
  InstallTranscript(std::move(previousTranscript_));
}

}  // namespace ui
