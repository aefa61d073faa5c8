/*
 * Holds the layouts of a water-meter channel's details and readings pages and of the dialog that
 * edits one reading, and registers all three once. Both pages share kPageWidth by kPageHeight and
 * carry st::kChild. The reading dialog has a caption and its own OK and Cancel.
 */
#include "resources/meter_templates.h"

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

constexpr std::uint32_t kTab = st::kTabStop;
constexpr int kPageWidth = 205;
constexpr int kPageHeight = 134;

// Unlike the list-template helper, the text comes last and defaults to "", so controls without a
// caption can stop after the style.
ui::ControlTemplate C(int id, Kind kind, int x, int y, int cx, int cy, std::uint32_t style = 0,
                      const char* text = "") {
  return {.id = id, .kind = kind, .text = text, .x = x, .y = y, .cx = cx, .cy = cy, .style = style};
}

const ui::DialogTemplate kMeterDetailsPage{
    .id = kMeterDetailsPageTemplate,
    .cx = kPageWidth,
    .cy = kPageHeight,
    .style = st::kChild,
    .controls =
        {
            C(7073, Kind::Static, 5, 4, 80, 8, 0, "<Serial>"),
            C(7072, Kind::Edit, 90, 2, 110, 12, kTab),
            C(7074, Kind::Static, 5, 20, 80, 8, 0, "<Customer>"),
            C(7075, Kind::Edit, 90, 18, 110, 12, kTab),
        },
};

// The list leaves 5-unit margins (5 + 195 = 200 of 205) and ends at y 110; Add, Edit and Delete
// sit 55 units apart on the row at y 115.
const ui::DialogTemplate kMeterReadingPage{
    .id = kMeterReadingPageTemplate,
    .cx = kPageWidth,
    .cy = kPageHeight,
    .style = st::kChild,
    .controls =
        {
            C(7152, Kind::ListView, 5, 2, 195, 108, kTab | st::kSingleSelection | st::kBorder),
            C(7153, Kind::Button, 5, 115, 50, 14, kTab, "<Add>"),
            C(7047, Kind::Button, 60, 115, 50, 14, kTab, "<Edit>"),
            C(7155, Kind::Button, 115, 115, 50, 14, kTab, "<Delete>"),
        },
};

// OK and Cancel carry the literal ids 1 and 2. The value edit and its unit label share the row at
// y 50, inside the box ending at y 71.
const ui::DialogTemplate kUpdateMeterReading{
    .id = kUpdateMeterReadingTemplate,
    .cx = 200,
    .cy = 100,
    .caption = "<Update Meter Reading>",
    .controls =
        {
            C(7156, Kind::GroupBox, 5, 5, 190, 66, 0, "<Reading>"),
            C(7159, Kind::Static, 12, 18, 50, 8, 0, "<Time>"),
            C(7157, Kind::DateTime, 65, 16, 60, 12, st::kTimeFormat | kTab),
            C(7160, Kind::Static, 12, 34, 50, 8, 0, "<Date>"),
            C(7158, Kind::DateTime, 65, 32, 60, 12, kTab),
            C(7084, Kind::Edit, 12, 50, 110, 12, kTab),
            C(7161, Kind::Static, 127, 52, 60, 8, 0, "<Unit>"),
            C(1, Kind::Button, 40, 80, 50, 14, kTab | st::kDefault, "<OK>"),
            C(2, Kind::Button, 110, 80, 50, 14, kTab, "<Cancel>"),
        },
};
}  // namespace

void RegisterMeterTemplates() {
  // Once-only registration through a function-local static, as in the other template files.
  static const bool done = [] {
    for (const ui::DialogTemplate* t : {&kMeterDetailsPage, &kMeterReadingPage, &kUpdateMeterReading})
      ui::RegisterTemplate(*t);
    return true;
  }();
  (void)done;
}

}  // namespace resources
