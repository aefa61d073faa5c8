#pragma once

#include "platform/ui/dialog_template.h"

// The comms session dialogs: the progress dialog and its battery-voltage twin.
namespace resources {
constexpr int kCommsProgressTemplate = 7038;
constexpr int kCommsBatteryTemplate = 7044;
constexpr int kCommsAnimation = 7128;

const ui::DialogTemplate& CommsProgressTemplate();
const ui::DialogTemplate& CommsBatteryTemplate();
// Makes both known by id (once; later calls do nothing).
void RegisterCommsTemplates();
}  // namespace resources
