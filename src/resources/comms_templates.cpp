/*
 * Holds three comms session dialog templates: a download progress dialog, a variant with a
 * battery-voltage readout, and the USB transceiver dialog. Getters hand them out by reference, and
 * a single registration call makes them known by id. The progress and battery dialogs share their
 * first five controls (two icons, the animation and two status lines) and their Abort button, with
 * matching ids and positions, so one handler can drive either dialog. Each Abort button uses id 2,
 * the same id the Cancel buttons in the other template files use.
 */
#include "resources/comms_templates.h"

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

// Sets no style, so the DialogTemplate member default applies. kBattery, by contrast, sets the
// caption and maximize box styles.
const ui::DialogTemplate kProgress{
    .id = kCommsProgressTemplate,
    .cx = 252,
    .cy = 82,
    .caption = "<Downloading>",
    .controls =
        {
            {.id = 7125, .kind = Kind::Icon, .x = 10, .y = 5, .cx = 20, .cy = 20},
            {.id = 7126, .kind = Kind::Icon, .x = 177, .y = 5, .cx = 20, .cy = 20},
            {.id = 7127, .kind = Kind::Animation, .x = 35, .y = 5, .cx = 139, .cy = 21},
            {.id = 7120, .kind = Kind::Static, .text = "Port Info", .x = 5, .y = 30, .cx = 240, .cy = 8},
            {.id = 7122, .kind = Kind::Static, .text = "...", .x = 5, .y = 41, .cx = 240, .cy = 8},
            {.id = 7121,
             .kind = Kind::Button,
             .text = "Progress Bar",
             .x = 5,
             .y = 55,
             .cx = 190,
             .cy = 10,
             .style = st::kHidden},
            {.id = 2,
             .kind = Kind::Button,
             .text = "<Abort>",
             .x = 205,
             .y = 51,
             .cx = 40,
             .cy = 14,
             .style = st::kTabStop},
            {.id = 7123,
             .kind = Kind::Static,
             .text = "<Estimated Time Remaining:>",
             .x = 5,
             .y = 70,
             .cx = 120,
             .cy = 8},
            {.id = 7124,
             .kind = Kind::Static,
             .text = "xx Minutes xx Seconds",
             .x = 135,
             .y = 70,
             .cx = 110,
             .cy = 8},
        },
};

// Port Info and the status line are 195 wide here, not 240 as in kProgress, so they end at x 200
// and leave room for button 7146 at x 205. The list view fills y 70 to 145, and the battery label
// and its value sit below it at y 149. That is why this dialog is 161 tall, against kProgress's
// 82.
const ui::DialogTemplate kBattery{
    .id = kCommsBatteryTemplate,
    .cx = 252,
    .cy = 161,
    .caption = "<Downloading>",
    .style = st::kCaption | st::kMaximizeBox,
    .controls =
        {
            {.id = 7125, .kind = Kind::Icon, .x = 10, .y = 5, .cx = 20, .cy = 20},
            {.id = 7126, .kind = Kind::Icon, .x = 177, .y = 5, .cx = 20, .cy = 20},
            {.id = 7127, .kind = Kind::Animation, .x = 35, .y = 5, .cx = 139, .cy = 21},
            {.id = 7120, .kind = Kind::Static, .text = "Port Info", .x = 5, .y = 30, .cx = 195, .cy = 8},
            {.id = 7122, .kind = Kind::Static, .x = 5, .y = 41, .cx = 195, .cy = 8},
            {.id = 7121,
             .kind = Kind::Button,
             .text = "Progress Bar",
             .x = 5,
             .y = 55,
             .cx = 190,
             .cy = 10,
             .style = st::kHidden},
            {.id = 2,
             .kind = Kind::Button,
             .text = "<Abort>",
             .x = 205,
             .y = 51,
             .cx = 40,
             .cy = 14,
             .style = st::kTabStop},
            {.id = 7146,
             .kind = Kind::Button,
             .text = "<Button1>",
             .x = 205,
             .y = 33,
             .cx = 40,
             .cy = 14,
             .style = st::kTabStop},
            {.id = 7164,
             .kind = Kind::ListView,
             .x = 5,
             .y = 70,
             .cx = 240,
             .cy = 75,
             .style = st::kBorder | st::kTabStop},
            {.id = 7354,
             .kind = Kind::Static,
             .text = "<Battery Voltage:>",
             .x = 5,
             .y = 149,
             .cx = 59,
             .cy = 8},
            {.id = 7355, .kind = Kind::Static, .text = "n/a", .x = 85, .y = 149, .cx = 160, .cy = 8},
        },
};

// Has no icons or animation. Its hidden progress bar 7360 and its Abort button sit on other rows
// and, apart from Abort's id 2, use other ids than the two download dialogs.
const ui::DialogTemplate kUSBTranceiver{
    .id = kUSBTranceiverTemplate,
    .cx = 252,
    .cy = 86,
    .caption = "<USB Tranceiver Comms>",
    .controls =
        {
            {.id = 7358, .kind = Kind::Static, .text = "Status", .x = 5, .y = 6, .cx = 40, .cy = 8},
            {.id = 7306, .kind = Kind::Static, .text = "...", .x = 50, .y = 6, .cx = 195, .cy = 8},
            {.id = 7359, .kind = Kind::Static, .x = 5, .y = 20, .cx = 240, .cy = 8},
            {.id = 7307, .kind = Kind::Static, .x = 5, .y = 32, .cx = 240, .cy = 8},
            {.id = 7360,
             .kind = Kind::Button,
             .text = "Progress Bar",
             .x = 5,
             .y = 50,
             .cx = 190,
             .cy = 10,
             .style = st::kHidden},
            {.id = 2,
             .kind = Kind::Button,
             .text = "<Abort>",
             .x = 205,
             .y = 66,
             .cx = 40,
             .cy = 14,
             .style = st::kTabStop},
        },
};
}  // namespace

// Each getter returns a reference to a namespace-scope constant, so the reference stays valid for
// the whole run and does not depend on registration.
const ui::DialogTemplate& CommsProgressTemplate() {
  return kProgress;
}
const ui::DialogTemplate& CommsBatteryTemplate() {
  return kBattery;
}
const ui::DialogTemplate& USBTranceiverTemplate() {
  return kUSBTranceiver;
}

void RegisterCommsTemplates() {
  // Initialising this function-local static runs the three registrations once; concurrent first
  // callers wait for that single run. If a registration throws, the static stays uninitialised and
  // the next call repeats all three. The (void) cast only silences the unused-variable warning.
  static const bool registered = [] {
    ui::RegisterTemplate(kProgress);
    ui::RegisterTemplate(kBattery);
    ui::RegisterTemplate(kUSBTranceiver);
    return true;
  }();
  (void)registered;
}

}  // namespace resources
