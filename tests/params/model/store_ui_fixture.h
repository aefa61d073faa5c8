/*
 * Builds on the data-folder fixture: a manual clock at a fixed count of seconds, a zone with zero
 * offset, word texts for numbers 0 to 1575, and a scripted user. Play parses a script, wraps it in
 * a recording driver and installs that through a scoped driver, replacing the one before. user_
 * points into the installed driver and is valid only until the next Play or teardown.
 */
#pragma once

// A session over a data folder (SessionStoreFixture) with a manual clock,
// word texts "t<number>" and a recording scripted user.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "common/page_test_support.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "platform/ui/message_loop.h"
#include "session_store_fixture.h"

class StoreUiFixture : public SessionStoreFixture {
 protected:
  StoreUiFixture()
      : clock_(std::make_unique<platform::clock::ManualClock>(1262304000)),
        zone_(platform::clock::TimeZone::Fixed(0)) {
    for (int n = 0; n < 1576; ++n) words_.Set(n, text::Format("t%d", n));
    Play("");
  }
  ~StoreUiFixture() override {
    scoped_.reset();
    ui::testing::ResetMessageState();
  }

  page_test::RecordingDriver& Play(std::string_view script) {
    std::string error;
    auto inner = ui::ScriptedDriver::FromText(script, error);
    EXPECT_TRUE(inner) << error;
    // A script that fails to parse is reported, then replaced by an empty one, so a driver is
    // always installed.
    if (!inner) inner = std::make_unique<ui::ScriptedDriver>(std::vector<ui::Step>{});
    inner->SetFailureHandler([](const std::string& e) { ADD_FAILURE() << e; });
    auto driver = std::make_unique<page_test::RecordingDriver>(std::move(inner));
    user_ = driver.get();
    // The old scoped driver is destroyed before the new one is constructed.
    scoped_.reset();
    scoped_ = std::make_unique<ui::ScopedDriver>(std::move(driver));
    return *user_;
  }

  platform::clock::ScopedClock clock_;
  platform::clock::ScopedZone zone_;
  page_test::ScopedWords words_;
  page_test::RecordingDriver* user_ = nullptr;

 private:
  std::unique_ptr<ui::ScopedDriver> scoped_;
};
