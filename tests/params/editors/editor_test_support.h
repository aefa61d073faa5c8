#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/logger_parameters_page.h"
#include "params/sheet_test_support.h"
#include "platform/ui/controls.h"

namespace editor_test {

// Every accessor call a recording page subclass makes, by name, in order.
class CallLog {
 public:
  void Add(std::string call) { calls_.push_back(std::move(call)); }
  void Clear() { calls_.clear(); }
  // Logs "name channel" and gives back the result, for one-line getters.
  int Channel(std::string_view name, int channel, int result = 0) {
    calls_.push_back(std::string(name) + " " + std::to_string(channel));
    return result;
  }
  const std::vector<std::string>& Calls() const { return calls_; }
  // How many calls begin with the text.
  int Count(std::string_view prefix) const {
    int n = 0;
    for (const std::string& c : calls_) n += c.starts_with(prefix) ? 1 : 0;
    return n;
  }
  // How many calls are exactly the text.
  int Times(std::string_view call) const {
    int n = 0;
    for (const std::string& c : calls_) n += c == call ? 1 : 0;
    return n;
  }
  // The calls that begin with the text, in order.
  std::vector<std::string> Only(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls_)
      if (c.starts_with(prefix)) out.push_back(c);
    return out;
  }

 private:
  std::vector<std::string> calls_;
};

// An editor page in the test sheet, under the sheet tests' clock, zone,
// settings and words.
class EditorPageTest : public sheet_test::SheetTest {
 protected:
  // Opens a sheet of the given type holding the page and runs the script;
  // seen runs once the page is shown.
  void Run(CLoggerParametersPage& page, int templateId, const std::string& script,
           const std::function<void()>& seen = {}, std::uint8_t type = 12) {
    Play(script);
    sheet_test::TestSheet sheet(type, {{&page, templateId, "Editor"}});
    sheet.SetUploadVisible(1);
    if (seen) sheet.onInit = seen;
    if (atCancel) sheet.onCancel = atCancel;
    sheet.DoModal();
  }
  // Runs when the user cancels the sheet, before it ends: the page's
  // controls as the script left them.
  std::function<void()> atCancel;

  // Item data of a list's selection; -1 without one.
  static std::intptr_t Selected(const ui::Dialog& page, int id) {
    const auto* combo = page.Item<ui::ComboBox>(id);
    return combo && combo->GetCurSel() >= 0 ? combo->GetItemData(combo->GetCurSel()) : -1;
  }
  static std::vector<std::string> Texts(const ui::Dialog& page, int id) {
    std::vector<std::string> out;
    if (const auto* combo = page.Item<ui::ComboBox>(id))
      for (int i = 0; i < combo->GetCount(); ++i) out.push_back(combo->GetLBText(i));
    return out;
  }
  static std::vector<std::intptr_t> Data(const ui::Dialog& page, int id) {
    std::vector<std::intptr_t> out;
    if (const auto* combo = page.Item<ui::ComboBox>(id))
      for (int i = 0; i < combo->GetCount(); ++i) out.push_back(combo->GetItemData(i));
    return out;
  }
  static bool Visible(const ui::Dialog& page, int id) {
    const ui::Window* w = page.GetDlgItem(id);
    return w && w->HasStyle(ui::style::kVisible);
  }
  static bool Enabled(const ui::Dialog& page, int id) {
    const ui::Window* w = page.GetDlgItem(id);
    return w && w->IsWindowEnabled();
  }
  // A picker's value as "yyyy-mm-dd hh:mm:ss".
  static std::string Picker(const ui::Dialog& page, int id) {
    const auto* p = page.Item<ui::DateTimePicker>(id);
    if (!p) return "-";
    ui::SystemTime t;
    p->GetTime(t);
    return text::Format("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  }
};

}  // namespace editor_test
