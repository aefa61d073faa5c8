#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/script_step.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/transcript.h"

namespace ui_test {

// A scripted user that also keeps every message box it answered and where
// it was asked for its next step after each: the dialog and the control that
// held the focus.
class RecordingScript : public ui::ScriptedDriver {
 public:
  using ui::ScriptedDriver::ScriptedDriver;
  struct AfterBox {
    int dialog = 0;
    int focus = 0;
  };
  int AnswerMessageBox(const ui::MessageBoxRequest& box) override {
    boxes.push_back(box);
    return ui::ScriptedDriver::AnswerMessageBox(box);
  }
  ui::InputResult Input(ui::Dialog& active, const ui::InputContext& context) override {
    if (afterBoxes.size() < boxes.size()) {
      const ui::Window* focus = ui::Window::GetFocus();
      afterBoxes.push_back({active.GetTemplateId(), focus ? focus->GetDlgCtrlID() : 0});
    }
    return ui::ScriptedDriver::Input(active, context);
  }
  std::vector<ui::MessageBoxRequest> boxes;
  std::vector<AfterBox> afterBoxes;
};

// Every window-model test runs on a manual clock with a scripted user whose
// failures fail the test (unless the test expects them).
class UiTest : public ::testing::Test {
 protected:
  UiTest() : clock_(std::make_unique<platform::clock::ManualClock>()) {}
  ~UiTest() override {
    driver_.reset();
    ui::testing::ResetMessageState();
  }

  platform::clock::ManualClock& Clock() { return *platform::clock::Manual(); }
  std::int64_t Now() { return platform::clock::TickMs(); }

  // Installs a script; expectFailure keeps its failure from failing the test.
  ui::ScriptedDriver& Script(std::string_view text, bool expectFailure = false) {
    std::string error;
    auto driver = ui::ScriptedDriver::FromText(text, error);
    EXPECT_TRUE(driver) << error;
    if (!driver) driver = std::make_unique<ui::ScriptedDriver>(std::vector<ui::Step>{});
    if (!expectFailure) driver->SetFailureHandler([](const std::string& e) { ADD_FAILURE() << e; });
    script_ = driver.get();
    driver_.reset();
    driver_ = std::make_unique<ui::ScopedDriver>(std::move(driver));
    return *script_;
  }

  // The same with the boxes kept.
  RecordingScript& RecordedScript(std::string_view text) {
    std::vector<ui::Step> steps;
    std::string error;
    EXPECT_TRUE(ui::ParseScript(text, steps, error)) << error;
    auto driver = std::make_unique<RecordingScript>(std::move(steps));
    driver->SetFailureHandler([](const std::string& e) { ADD_FAILURE() << e; });
    RecordingScript& recording = *driver;
    script_ = driver.get();
    driver_.reset();
    driver_ = std::make_unique<ui::ScopedDriver>(std::move(driver));
    return recording;
  }

  ui::ScriptedDriver* script_ = nullptr;

 private:
  platform::clock::ScopedClock clock_;
  std::unique_ptr<ui::ScopedDriver> driver_;
};

}  // namespace ui_test
