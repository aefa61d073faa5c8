/*
 * Defines three child-page dialog templates for the channel wizards and registers them by id. Each
 * page is a kChild template sized to the wizard frame's place holder, and its controls are built
 * with the local C helper. The configuration page and the units-per-pulse page open with the same
 * four controls (ids 7308, 7309, 7310 and 7306) at the same positions, so code keyed on those ids
 * serves both pages. RegisterChannelPageTemplates must run before a page is looked up by id, and
 * it registers all three only on its first call.
 */
#include "resources/channel_page_templates.h"

#include <mutex>

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

constexpr std::uint32_t kTab = st::kTabStop;
constexpr std::uint32_t kPage = st::kChild;
// Every page has the size of the wizard frame's place holder.
constexpr int kPageWidth = 205;
// gprs_templates.cpp declares the same 205 by 134 size separately for its own wizard pages.
constexpr int kPageHeight = 134;

// Arguments run id, kind, rectangle, style and then text, unlike the editors file's helper, which
// takes text before the rectangle. Style and text default to 0 and empty, so most entries omit
// both. The designated initializers must keep ControlTemplate's member order or the code will not
// compile.
ui::ControlTemplate C(int id, Kind kind, int x, int y, int cx, int cy, std::uint32_t style = 0,
                      const char* text = "") {
  return {.id = id, .kind = kind, .text = text, .x = x, .y = y, .cx = cx, .cy = cy, .style = style};
}

const ui::DialogTemplate kChannelConfigPage{
    .id = kChannelConfigPageTemplate,
    .cx = kPageWidth,
    .cy = kPageHeight,
    .style = kPage,
    .controls =
        {
            C(7308, Kind::CheckBox, 5, 3, 90, 10, kTab, "<Enabled>"),
            C(7309, Kind::ComboBox, 100, 2, 100, 60, kTab),
            C(7310, Kind::ComboBox, 5, 16, 90, 60, kTab),
            C(7306, Kind::ComboBox, 100, 16, 100, 60, kTab),
            C(7307, Kind::GroupBox, 5, 30, 195, 70, 0, "<Transducer>"),
            C(7311, Kind::ComboBox, 10, 41, 120, 80, kTab),
            C(7313, Kind::Button, 135, 40, 60, 14, kTab, "<Configure...>"),
            C(7312, Kind::ListView, 10, 57, 185, 40, kTab | st::kNoColumnHeader | st::kSingleSelection | st::kBorder),
            C(7059, Kind::Static, 5, 107, 60, 8),
            C(7064, Kind::Edit, 70, 105, 70, 12, kTab),
            C(7282, Kind::Static, 145, 107, 55, 8),
        },
};

const ui::DialogTemplate kCalibrationValuePage{
    .id = kCalibrationValuePageTemplate,
    .cx = kPageWidth,
    .cy = kPageHeight,
    .style = kPage,
    .controls =
        {
            C(7239, Kind::Static, 10, 12, 185, 8),
            C(7077, Kind::Edit, 10, 24, 60, 12, kTab),
            C(7078, Kind::Edit, 80, 24, 60, 12, kTab),
            C(7075, Kind::Static, 10, 45, 185, 8),
            C(7079, Kind::Edit, 10, 57, 60, 12, kTab),
            C(7340, Kind::Static, 10, 78, 185, 8),
            C(7341, Kind::ComboBox, 10, 90, 60, 80, kTab),
        },
};

// Starts with kChannelConfigPage's top four controls, then puts labels at x 5 and fields at x 70
// on rows at y 31, 47, 63 and 81. Combo 7363 starts hidden, one row below combo 7362.
const ui::DialogTemplate kUnitsPulsePage{
    .id = kUnitsPulsePageTemplate,
    .cx = kPageWidth,
    .cy = kPageHeight,
    .style = kPage,
    .controls =
        {
            C(7308, Kind::CheckBox, 5, 3, 90, 10, kTab, "<Enabled>"),
            C(7309, Kind::ComboBox, 100, 2, 100, 60, kTab),
            C(7310, Kind::ComboBox, 5, 16, 90, 60, kTab),
            C(7306, Kind::ComboBox, 100, 16, 100, 60, kTab),
            C(7356, Kind::Static, 5, 33, 60, 8),
            C(7311, Kind::ComboBox, 70, 31, 130, 80, kTab),
            C(7058, Kind::Static, 5, 49, 60, 8),
            C(7063, Kind::Edit, 70, 47, 70, 12, kTab),
            C(7028, Kind::Static, 5, 65, 60, 8),
            C(7065, Kind::Edit, 70, 63, 70, 12, kTab),
            C(7313, Kind::Button, 145, 47, 55, 14, kTab, "<Advanced...>"),
            C(7353, Kind::Button, 145, 63, 55, 14, kTab, "<Enter Calibration...>"),
            C(7059, Kind::Static, 5, 83, 60, 8),
            C(7064, Kind::Edit, 70, 81, 70, 12, kTab),
            C(7362, Kind::ComboBox, 145, 81, 55, 80, kTab),
            C(7363, Kind::ComboBox, 145, 97, 55, 80, kTab | st::kHidden),
            C(7367, Kind::Static, 5, 99, 135, 8),
        },
};

}  // namespace

void RegisterChannelPageTemplates() {
  static std::once_flag once;
  // std::call_once runs the lambda a single time even when callers race. If RegisterTemplate
  // throws, the flag stays unset and the next call tries all three again.
  std::call_once(once, [] {
    for (const ui::DialogTemplate* t : {&kChannelConfigPage, &kCalibrationValuePage, &kUnitsPulsePage})
      ui::RegisterTemplate(*t);
  });
}

}  // namespace resources
