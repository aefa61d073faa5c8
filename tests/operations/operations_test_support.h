#pragma once

// The operations' comms dialogs under test: the comms dialogs' fixture, a
// peer that answers the lines it hears by rule, and the list of a dialog as
// the user saw it when the session ended.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "platform/ui/list_view.h"

namespace optest {

// Answers each text it hears that holds a rule's text (checked in order of
// the rules; the heard bytes up to the match are dropped).
class RulePeer : public platform::serial::FakePeer {
 public:
  struct Rule {
    std::string heard;
    std::function<std::string()> answer;
    std::int64_t delayMs = 50;
  };
  void OnBytes(std::span<const std::uint8_t> written, platform::serial::PeerOutput& out) override {
    heard_.append(written.begin(), written.end());
    all.append(written.begin(), written.end());
    for (bool again = true; again;) {
      again = false;
      for (const Rule& r : rules) {
        const std::size_t at = heard_.find(r.heard);
        if (at == std::string::npos) continue;
        heard_.erase(0, at + r.heard.size());
        const std::string a = r.answer ? r.answer() : std::string();
        if (!a.empty()) out.SendText(a, r.delayMs);
        ++counts[r.heard];
        again = true;
        break;
      }
    }
  }
  int Count(const std::string& heard) const {
    auto it = counts.find(heard);
    return it == counts.end() ? 0 : it->second;
  }
  std::vector<Rule> rules;
  std::map<std::string, int> counts;
  std::string all;

 private:
  std::string heard_;
};

using Rows = std::vector<std::vector<std::string>>;

inline Rows ReadRows(ui::Dialog& dlg, int listId = 7164) {
  Rows rows;
  auto* list = dlg.Item<ui::ListView>(listId);
  for (int i = 0; list && i < list->GetItemCount(); ++i) {
    std::vector<std::string> row;
    for (int c = 0; c < list->GetColumnCount(); ++c) row.push_back(list->GetItemText(i, c));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace optest
