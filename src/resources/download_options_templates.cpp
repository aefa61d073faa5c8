/*
 * Builds the download options dialog and three child pages of choices for it, exposes each through
 * a getter, and registers all four by id on the first call. The main dialog puts logger identity
 * and connection fields above a tab control at y 111. Each page is a kChild template 346 by 81,
 * which fits inside the tab's 355-wide area. On every page the radio buttons form one set: its
 * first member carries kRadioFirst and the others carry no style, so their order in the list
 * decides which radio opens the set.
 */
#include "resources/download_options_templates.h"

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

// Only the first radio of each page gets this value. kActions also gives kGroup to combo 7154, the
// first control after its radios.
constexpr std::uint32_t kRadioFirst = st::kGroup | st::kTabStop;
constexpr std::uint32_t kPage = st::kChild;

// Labels sit at x 15 and inputs at x 111, with the Baud and Port pairs in a second column at x 251
// and 295. Tab control 7163 fills y 111 to 216, and OK (id 1, kDefault) and Cancel (id 2) sit
// beneath it at y 220. Id 7147 here is the Port label, while kActions uses 7147 for its first
// radio; the two are in separate templates.
const ui::DialogTemplate kOptions{
    .id = kDownloadOptionsTemplate,
    .cx = 367,
    .cy = 236,
    .caption = "<Download Options>",
    .controls =
        {
            {.id = 7140, .kind = Kind::GroupBox, .text = "Logger", .x = 5, .y = 5, .cx = 355, .cy = 104},
            {.id = 7138, .kind = Kind::Button, .text = "<Zone...>", .x = 16, .y = 15, .cx = 50, .cy = 14,
             .style = st::kTabStop},
            {.id = 7130, .kind = Kind::Static, .x = 76, .y = 18, .cx = 35, .cy = 8},
            {.id = 7129, .kind = Kind::Static, .x = 111, .y = 18, .cx = 200, .cy = 8},
            {.id = 7139, .kind = Kind::Button, .text = "<Location...>", .x = 16, .y = 31, .cx = 50, .cy = 14,
             .style = st::kTabStop},
            {.id = 7132, .kind = Kind::Static, .x = 76, .y = 34, .cx = 34, .cy = 8},
            {.id = 7131, .kind = Kind::Static, .x = 111, .y = 34, .cx = 200, .cy = 8},
            {.id = 7142, .kind = Kind::Static, .text = "<Type:>", .x = 15, .y = 50, .cx = 90, .cy = 8},
            {.id = 7137, .kind = Kind::ComboBoxEx, .x = 111, .y = 48, .cx = 131, .cy = 120,
             .style = st::kTabStop},
            {.id = 7143, .kind = Kind::Static, .text = "<Baud:>", .x = 251, .y = 50, .cx = 40, .cy = 8},
            {.id = 7135, .kind = Kind::ComboBoxEx, .x = 295, .y = 48, .cx = 60, .cy = 120,
             .style = st::kTabStop},
            {.id = 7144, .kind = Kind::Static, .text = "<Connection Type:>", .x = 15, .y = 64, .cx = 90, .cy = 8},
            {.id = 7136, .kind = Kind::ComboBoxEx, .x = 111, .y = 62, .cx = 131, .cy = 120,
             .style = st::kTabStop},
            {.id = 7147, .kind = Kind::Static, .text = "<Port:>", .x = 251, .y = 64, .cx = 40, .cy = 8},
            {.id = 7141, .kind = Kind::ComboBoxEx, .x = 295, .y = 62, .cx = 60, .cy = 120,
             .style = st::kTabStop},
            {.id = 7145, .kind = Kind::Static, .text = "<Telephone Number:>", .x = 15, .y = 79, .cx = 90, .cy = 8},
            {.id = 7133, .kind = Kind::Edit, .x = 111, .y = 76, .cx = 131, .cy = 14, .style = st::kTabStop},
            {.id = 7146, .kind = Kind::Static, .text = "<Pager Number:>", .x = 15, .y = 93, .cx = 90, .cy = 8},
            {.id = 7134, .kind = Kind::Edit, .x = 111, .y = 90, .cx = 131, .cy = 14, .style = st::kTabStop},
            {.id = 7254, .kind = Kind::Button, .text = "<Last Known Power Windows...>", .x = 250, .y = 90,
             .cx = 105, .cy = 14, .style = st::kTabStop},
            {.id = 7163, .kind = Kind::Tab, .x = 5, .y = 111, .cx = 355, .cy = 105, .style = st::kTabStop},
            {.id = 1, .kind = Kind::Button, .text = "<OK>", .x = 255, .y = 220, .cx = 50, .cy = 14,
             .style = st::kTabStop | st::kDefault},
            {.id = 2, .kind = Kind::Button, .text = "<Cancel>", .x = 311, .y = 220, .cx = 50, .cy = 14,
             .style = st::kTabStop},
        },
};

// Five radios stack at x 10, 12 units apart, from y 16 to 64. Combo 7154 and edit 7253 share the
// same rectangle at x 195, y 50, beside the hours radio at y 52. The address edit 7155 and the
// length edit 7156 line up with the memory radio at y 64.
const ui::DialogTemplate kActions{
    .id = kDownloadActionsTemplate,
    .cx = 346,
    .cy = 81,
    .style = kPage,
    .controls =
        {
            {.id = 7147, .kind = Kind::RadioButton, .text = "<Enter New Parameters>", .x = 10, .y = 16,
             .cx = 180, .cy = 10, .style = kRadioFirst},
            {.id = 7148, .kind = Kind::RadioButton, .text = "<Download Parameter Settings For Last Recording>",
             .x = 10, .y = 28, .cx = 180, .cy = 10},
            {.id = 7149, .kind = Kind::RadioButton, .text = "<Download Parameters Settings And All Recorded Data>",
             .x = 10, .y = 40, .cx = 180, .cy = 10},
            {.id = 7150, .kind = Kind::RadioButton, .text = "<Download Last Number Of Hours Data:>", .x = 10,
             .y = 52, .cx = 180, .cy = 10},
            {.id = 7151, .kind = Kind::RadioButton, .text = "<Download Logger Memory From Address:>", .x = 10,
             .y = 64, .cx = 180, .cy = 10},
            {.id = 7154, .kind = Kind::ComboBoxEx, .x = 195, .y = 50, .cx = 50, .cy = 100,
             .style = st::kGroup | st::kTabStop},
            {.id = 7253, .kind = Kind::Edit, .x = 195, .y = 50, .cx = 50, .cy = 12, .style = st::kTabStop},
            {.id = 7155, .kind = Kind::Edit, .x = 195, .y = 63, .cx = 50, .cy = 12, .style = st::kTabStop},
            {.id = 7153, .kind = Kind::Static, .text = "<Of Length:>", .x = 250, .y = 65, .cx = 40, .cy = 8},
            {.id = 7156, .kind = Kind::Edit, .x = 290, .y = 63, .cx = 50, .cy = 12, .style = st::kTabStop},
        },
};

// Six radios form one set across two columns, four at x 10 and two at x 180. Only 7159 carries
// kRadioFirst, so 7285 and 7343 in the right column belong to the same set.
const ui::DialogTemplate kOperations{
    .id = kDownloadOperationsTemplate,
    .cx = 346,
    .cy = 81,
    .style = kPage,
    .controls =
        {
            {.id = 7159, .kind = Kind::RadioButton, .text = "<Instantaneous Value>", .x = 10, .y = 16, .cx = 150,
             .cy = 10, .style = kRadioFirst},
            {.id = 7158, .kind = Kind::RadioButton, .text = "<Calibration>", .x = 10, .y = 28, .cx = 150,
             .cy = 10},
            {.id = 7160, .kind = Kind::RadioButton, .text = "<Re-Zero>", .x = 10, .y = 40, .cx = 150, .cy = 10},
            {.id = 7161, .kind = Kind::RadioButton, .text = "<Calibration Check>", .x = 10, .y = 52, .cx = 150,
             .cy = 10},
            {.id = 7285, .kind = Kind::RadioButton, .text = "<Enter Calibration Values>", .x = 180, .y = 16,
             .cx = 150, .cy = 10},
            {.id = 7343, .kind = Kind::RadioButton, .text = "<GPRS Test>", .x = 180, .y = 28, .cx = 150,
             .cy = 10},
        },
};

// Four radios in a single column at x 10, 12 units apart, with 7157 opening the set.
const ui::DialogTemplate kSignal{
    .id = kDownloadSignalTemplate,
    .cx = 346,
    .cy = 81,
    .style = kPage,
    .controls =
        {
            {.id = 7157, .kind = Kind::RadioButton, .text = "<Monitor Signal Strength>", .x = 10, .y = 16,
             .cx = 150, .cy = 10, .style = kRadioFirst},
            {.id = 7277, .kind = Kind::RadioButton, .text = "<Signal Strength Data>", .x = 10, .y = 28, .cx = 150,
             .cy = 10},
            {.id = 7278, .kind = Kind::RadioButton, .text = "<Network test>", .x = 10, .y = 40, .cx = 150,
             .cy = 10},
            {.id = 7280, .kind = Kind::RadioButton, .text = "<Last Network Test Results>", .x = 10, .y = 52,
             .cx = 150, .cy = 10},
        },
};

}  // namespace

// These getters return the namespace-scope constants by reference, valid for the whole run.
const ui::DialogTemplate& DownloadOptionsTemplate() {
  return kOptions;
}
const ui::DialogTemplate& DownloadActionsTemplate() {
  return kActions;
}
const ui::DialogTemplate& DownloadOperationsTemplate() {
  return kOperations;
}
const ui::DialogTemplate& DownloadSignalTemplate() {
  return kSignal;
}

void RegisterDownloadOptionsTemplates() {
  // Initialising this function-local static runs the four registrations once; concurrent first
  // callers wait for that single run. A throw leaves the static uninitialised, so the next call
  // repeats all four.
  static const bool registered = [] {
    ui::RegisterTemplate(kOptions);
    ui::RegisterTemplate(kActions);
    ui::RegisterTemplate(kOperations);
    ui::RegisterTemplate(kSignal);
    return true;
  }();
  (void)registered;
}

}  // namespace resources
