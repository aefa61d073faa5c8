/*
 * Builds and registers the calibration entry dialog, whose four channel rows are generated by
 * EntryControls. Registration runs once, on the first call.
 */
#include "resources/operations_templates.h"

#include <vector>

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

constexpr std::uint32_t kTab = st::kTabStop;

ui::ControlTemplate C(int id, Kind kind, int x, int y, int cx, int cy, std::uint32_t style = 0,
                      const char* text = "") {
  return {.id = id, .kind = kind, .text = text, .x = x, .y = y, .cx = cx, .cy = cy, .style = style};
}

// Four rows: a channel box, value 1, then "(" value 2 value 3 ")".
std::vector<ui::ControlTemplate> EntryControls() {
  // The parenthesis statics have ids that follow no formula, so they come from tables indexed by
  // row.
  static constexpr int kOpen[] = {7297, 7299, 7300, 7301};
  static constexpr int kClose[] = {7298, 7302, 7303, 7304};
  std::vector<ui::ControlTemplate> c;
  for (int k = 0; k < 4; ++k) {
    // Rows are 18 units apart (y 10, 28, 46, 64), and each row's edits start one unit higher. Row
    // k's bracketed edits get 7283 + 2k and the next id; for example, row 1 gets 7285 and 7286.
    const int y = 10 + 18 * k;
    c.push_back(C(7141 + k, Kind::CheckBox, 8, y, 70, 10, kTab, "<Channel>"));
    c.push_back(C(7149 + k, Kind::Edit, 82, y - 1, 50, 12, kTab));
    c.push_back(C(kOpen[k], Kind::Static, 138, y, 6, 8, 0, "("));
    c.push_back(C(7283 + 2 * k, Kind::Edit, 146, y - 1, 50, 12, kTab));
    c.push_back(C(7284 + 2 * k, Kind::Edit, 200, y - 1, 50, 12, kTab));
    c.push_back(C(kClose[k], Kind::Static, 254, y, 6, 8, 0, ")"));
  }
  // The buttons at y 86 sit below the last row, which ends at 64 + 12 = 76.
  c.push_back(C(1, Kind::Button, 150, 86, 50, 14, kTab | st::kDefault, "<OK>"));
  c.push_back(C(2, Kind::Button, 206, 86, 50, 14, kTab, "<Cancel>"));
  return c;
}

}  // namespace

void RegisterOperationsTemplates() {
  static const bool done = [] {
    // Kept static inside the lambda so the template object outlives the registration call.
    static const ui::DialogTemplate entry{.id = kCalibrationEntryTemplate,
                                          .cx = 266,
                                          .cy = 106,
                                          .caption = "<Calibration Entry>",
                                          .controls = EntryControls()};
    ui::RegisterTemplate(entry);
    return true;
  }();
  (void)done;
}

}  // namespace resources
