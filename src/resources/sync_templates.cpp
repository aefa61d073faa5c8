/*
 * Defines the synchronise and differences dialog templates, hands them out by reference, and
 * registers both on the first call to RegisterSyncTemplates.
 */
#include "resources/sync_templates.h"

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

// The buttons are centred: OK spans 67 to 117 and Cancel 123 to 173, and (67 + 173) / 2 = 120 is
// half the 240 width.
const ui::DialogTemplate kSynchroniseHarborix{
    .id = kSynchroniseHarborixTemplate,
    .cx = 240,
    .cy = 86,
    .caption = "<Synchronise>",
    .controls =
        {
            {.id = -1, .kind = Kind::Icon, .x = 7, .y = 7, .cx = 20, .cy = 20},
            {.id = 7358, .kind = Kind::Static, .text = "<Text>", .x = 35, .y = 7, .cx = 198, .cy = 26},
            {.id = 7306, .kind = Kind::Static, .text = "<Status>", .x = 35, .y = 40, .cx = 198, .cy = 8},
            {.id = 1,
             .kind = Kind::Button,
             .text = "<OK>",
             .x = 67,
             .y = 64,
             .cx = 50,
             .cy = 14,
             .style = st::kTabStop | st::kDefault},
            {.id = 2, .kind = Kind::Button, .text = "<Cancel>", .x = 123, .y = 64, .cx = 50, .cy = 14, .style = st::kTabStop},
        },
};

// The buttons are right-aligned with the list: both end at 293 (7 + 286, 243 + 50), 7 short of the
// 300 width.
const ui::DialogTemplate kSynchroniseDifferences{
    .id = kSynchroniseDifferencesTemplate,
    .cx = 300,
    .cy = 230,
    .caption = "<Differences>",
    .controls =
        {
            {.id = 7145, .kind = Kind::ListView, .x = 7, .y = 7, .cx = 286, .cy = 192, .style = st::kBorder},
            {.id = 1,
             .kind = Kind::Button,
             .text = "<OK>",
             .x = 187,
             .y = 208,
             .cx = 50,
             .cy = 14,
             .style = st::kTabStop | st::kDefault},
            {.id = 2, .kind = Kind::Button, .text = "<Cancel>", .x = 243, .y = 208, .cx = 50, .cy = 14, .style = st::kTabStop},
        },
};

}  // namespace

const ui::DialogTemplate& SynchroniseHarborixTemplate() {
  return kSynchroniseHarborix;
}

const ui::DialogTemplate& SynchroniseDifferencesTemplate() {
  return kSynchroniseDifferences;
}

// Both registrations run once inside a function-local static's initializer; if one throws, the
// next call retries both.
void RegisterSyncTemplates() {
  static const bool registered = [] {
    ui::RegisterTemplate(kSynchroniseHarborix);
    ui::RegisterTemplate(kSynchroniseDifferences);
    return true;
  }();
  (void)registered;
}

}  // namespace resources
