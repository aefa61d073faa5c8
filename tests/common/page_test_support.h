/*
 * Shared fixtures for the parameter page tests. ScopedWords installs a word table holding the
 * English texts below. RecordingDriver passes each step to a scripted user and keeps every message
 * box shown. PageTest combines these with a copy of the host context, which is put back when the
 * test ends; tests call Play first to install the scripted user. NamePage is a minimal parameters
 * page with one edit, whose UpdateParameters logs every call and can refuse a check.
 */
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/host_context.h"
#include "common/logger_parameters_page.h"
#include "common/word_table.h"
#include "platform/ui/driver.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/ui_test_support.h"

namespace page_test {

// The English texts of the word numbers these tests meet.
inline constexpr std::pair<int, const char*> kEnglish[] = {
    {15, "Logger type 49"},
    {22, "Logger type 1"},
    {126, "Channel %d"},
    {392, "Direct connection"},
    {393, "Telephone modem"},
    {394, "A dialled data-network connection"},
    {395, "Modem, ring first"},
    {396, "Modem, page first"},
    {547, "%s is not a whole number from %d to %d."},
    {548, "%s is not a number from %g to %g."},
    {595, "SMS"},
    {652, "Logger type 64"},
    {668, "Connection method"},
    {722, "Unknown logger type"},
    {748, "A second modem kind"},
    {763, "GPRS"},
    {770, "Logger type 160"},
    {779, "Logger type 73"},
    {780, "USB radio transceiver"},
    {785, "No offset"},
    {786, "UTC %s hour"},
    {787, "UTC %s hours"},
};

// A word table of given texts, the library's table while it lives.
class ScopedWords {
 public:
  // Remembers the table in use so the destructor can put it back.
  ScopedWords() : previous_(GetWordTable()) {
    // The table is loaded from a word file name that no test creates; the texts the tests rely on
    // are then stored one by one.
    table_.Load({{"no-such-word-file", 0, 1576}});
    for (const auto& [number, text] : kEnglish) Set(number, text);
    // The table is installed only after every text is stored, so the library never sees it half
    // filled.
    SetWordTable(&table_);
  }
  ~ScopedWords() { SetWordTable(previous_); }
  // Lets a test add a text for a number beyond the kEnglish list after construction.
  void Set(int number, std::string_view text) { table_.StoreText(text.data(), text.size(), number); }

 private:
  class Table : public CWordTable {
   protected:
    std::string HostProgramFolder() const override { return {}; }
  };
  Table table_;
  CWordTable* previous_;
};

// Passes everything to a scripted user and keeps every message box it was shown.
class RecordingDriver : public ui::Driver {
 public:
  explicit RecordingDriver(std::unique_ptr<ui::ScriptedDriver> inner) : inner_(std::move(inner)) {}
  ui::InputResult Input(ui::Dialog& active, const ui::InputContext& context) override {
    return inner_->Input(active, context);
  }
  int AnswerMessageBox(const ui::MessageBoxRequest& box) override {
    // The box is recorded before it is answered, so it is kept even if the scripted answer fails
    // the test.
    boxes.push_back(box);
    return inner_->AnswerMessageBox(box);
  }
  std::optional<std::string> AnswerFileDialog(const ui::FileDialogRequest& request) override {
    return inner_->AnswerFileDialog(request);
  }
  void DialogShown(ui::Dialog& dialog) override { inner_->DialogShown(dialog); }
  void DialogEnded(ui::Dialog& dialog, int code) override { inner_->DialogEnded(dialog, code); }
  // Forwards to the scripted user; the tests expect this to be true once the dialog has closed.
  bool Finished() const { return inner_->Finished(); }

  std::vector<ui::MessageBoxRequest> boxes;

 private:
  std::unique_ptr<ui::ScriptedDriver> inner_;
};

// A window-model test with the English words installed, a recording
// scripted user and the host context put back afterwards.
class PageTest : public ui_test::UiTest {
 protected:
  // Copies the host context at construction so the destructor can restore it after the test
  // changes it.
  PageTest() : savedContext_(*GetHostContext()) {}
  ~PageTest() override {
    // The driver is removed before the host context is restored.
    scoped_.reset();
    *GetHostContext() = savedContext_;
  }

  RecordingDriver& Play(std::string_view script) {
    std::string error;
    auto inner = ui::ScriptedDriver::FromText(script, error);
    // A script that fails to parse is reported as a failure, and an empty script takes its place
    // so the test still runs to its end.
    EXPECT_TRUE(inner) << error;
    if (!inner) inner = std::make_unique<ui::ScriptedDriver>(std::vector<ui::Step>{});
    // Errors reported by the scripted user become gtest failures.
    inner->SetFailureHandler([](const std::string& e) { ADD_FAILURE() << e; });
    auto driver = std::make_unique<RecordingDriver>(std::move(inner));
    // user_ points into the driver that scoped_ will own, so it stays valid until the next Play or
    // the end of the fixture.
    user_ = driver.get();
    // Releases any earlier driver before the new one is installed.
    scoped_.reset();
    scoped_ = std::make_unique<ui::ScopedDriver>(std::move(driver));
    return *user_;
  }

  // Declared first among the members, so the word table is in place before the rest of the fixture
  // is built.
  ScopedWords words_;
  RecordingDriver* user_ = nullptr;

 private:
  HostContext savedContext_;
  std::unique_ptr<ui::ScopedDriver> scoped_;
};

// A page with one edit (kNameEdit) whose check may insist on a name; it logs
// every check and store as "check N" / "store N".
class NamePage : public CLoggerParametersPage {
 public:
  static constexpr int kNameEdit = 30;

  NamePage(int templateId, int number, std::vector<std::string>& log)
      : CLoggerParametersPage(templateId, nullptr), number_(number), log_(log) {}

  int UpdateParameters(int checkOnly) override {
    // The call is logged before the check, so a refused check also appears in the log.
    log_.push_back((checkOnly ? "check " : "store ") + std::to_string(number_));
    const std::string name = GetDlgItemText(kNameEdit);
    // Only a check can refuse. A store call with an empty name still succeeds and stores the empty
    // name.
    if (checkOnly && needsName && name.empty()) {
      ui::MessageBox(this, "Enter a name.", "Sheet", ui::MB_OK | ui::MB_ICONWARNING);
      // Returning zero refuses the page change; the warning box is the one the test scripts
      // answer.
      return 0;
    }
    if (!checkOnly) stored = name;
    return 1;
  }

  bool needsName = false;
  std::string stored;

 private:
  int number_;
  std::vector<std::string>& log_;
};

}  // namespace page_test
