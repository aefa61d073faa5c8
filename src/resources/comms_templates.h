#pragma once

#include "platform/ui/dialog_template.h"

// The comms session dialogs: the progress dialog, its battery-voltage twin
// and the USB radio transceiver's session dialog.
namespace resources {
constexpr int kCommsProgressTemplate = 7038;
constexpr int kCommsBatteryTemplate = 7044;
constexpr int kCommsAnimation = 7128;
constexpr int kUSBTranceiverTemplate = 7381;

const ui::DialogTemplate& CommsProgressTemplate();
const ui::DialogTemplate& CommsBatteryTemplate();
const ui::DialogTemplate& USBTranceiverTemplate();
// Makes them known by id (once; later calls do nothing).
void RegisterCommsTemplates();
}  // namespace resources
