#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/parameter_image.h"
#include "params/model/block512_view.h"
#include "params/model/prv_control_view.h"
#include "params/editors/editor_test_support.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_view.h"

namespace editor_test {

// The English texts the flow and valve-controller pages show in these tests,
// chosen so that every cell tells which text it came from.
inline constexpr std::pair<int, const char*> kWords[] = {
    {0, "OK"},
    {135, "Edit"},
    {170, "Channel"},
    {233, "Units per pulse"},
    {234, "Offset"},
    {280, "Meter reading"},
    {282, "Averaging factor"},
    {284, "Upper flow limit"},
    {285, "Lower flow limit"},
    {287, "On"},
    {288, "Off"},
    {289, "Fault timeout"},
    {292, "Summer time"},
    {293, "Winter time"},
    {295, "Adjust by %d"},
    {296, "Expand"},
    {302, "Collapse"},
    {308, "Mon"},
    {309, "Tue"},
    {310, "Wed"},
    {311, "Thu"},
    {312, "Fri"},
    {313, "Sat"},
    {314, "Sun"},
    {315, "Mon-Fri"},
    {316, "Sat-Sun"},
    {317, "Every day"},
    {318, "Enabled"},
    {319, "Unused"},
    {343, "Fault present"},
    {344, "No fault"},
    {929, "Dead band"},
    {930, "Control gain"},
    {931, "Differential term"},
    {932, "Integral term"},
    {934, "Fault pressure"},
    {939, "Mode 0"},
    {940, "Mode 1"},
    {941, "Mode 2"},
    {942, "Mode 3"},
    {947, "Pressure"},
    {949, "Second type"},
    {950, "First type"},
    {957, "State %c"},
    {960, "Duration"},
    {967, "Override duration"},
    {969, "Not running"},
    {971, "Position %d"},
    {1015, "Switching times conflict"},
    {1466, "Time control"},
    {1467, "No time entries"},
    {1468, "Flow modulation"},
    {1469, "No level enabled"},
    {1471, "Continue without entries?"},
    {1472, "Continue without levels?"},
    {1473, "Fault-pressure"},
    {1474, "Fault pressure out of range"},
    {1475, "Set a fault pressure first."},
    {1504, "Target selection"},
    {1505, "Target 0"},
    {1506, "Target 1"},
};

// A page test over one working image, with the sheet run around the page
// and its commit log kept.
class EditorTest : public EditorPageTest {
 protected:
  EditorTest() {
    for (const auto& [number, text] : kWords) words_.Set(number, text);
    image_.Clear();
  }

  // Opens a test sheet holding the page, runs the script and calls seen once
  // the page is shown.
  void Run(CLoggerParametersPage& page, int templateId, const std::string& script,
           const std::function<void()>& seen = {}, std::uint8_t type = 81) {
    Play(script);
    sheet_test::TestSheet sheet(type, {{&page, templateId, "Page"}});
    sheet.SetUploadVisible(1);
    if (seen) sheet.onInit = seen;
    if (atCancel_) sheet.onCancel = atCancel_;
    sheet.DoModal();
    log_ = sheet.log;
  }

  std::uint8_t* Area() { return image_.blockArea; }
  std::vector<std::uint8_t> Bytes(int offset, int count) const {
    return {image_.blockArea + offset, image_.blockArea + offset + count};
  }
  std::vector<std::uint8_t> All() const { return Bytes(0, static_cast<int>(kBlockAreaSize)); }

  // Every row of a list view as "cell|cell|cell".
  static std::vector<std::string> ListRows(const ui::ListView* list) {
    std::vector<std::string> out;
    if (!list) return out;
    for (const auto& item : list->Items()) {
      std::string row;
      for (std::size_t i = 0; i < item.texts.size(); ++i) row += (i ? "|" : "") + item.texts[i];
      out.push_back(row);
    }
    return out;
  }
  static std::vector<int> ListImages(const ui::ListView* list) {
    std::vector<int> out;
    if (!list) return out;
    for (int i = 0; i < list->GetItemCount(); ++i) out.push_back(list->GetItemImage(i));
    return out;
  }

  ParameterImage image_{};
  std::vector<std::string> log_;
  // Runs when the user cancels the sheet, while the page is still shown.
  std::function<void()> atCancel_;
};

}  // namespace editor_test
