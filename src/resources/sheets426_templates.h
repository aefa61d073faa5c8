#pragma once

#include "platform/ui/dialog_template.h"

// Pages of the sheets of the four-channel loggers with the 426-byte block.
namespace resources {
// The GPRS settings page.
constexpr int kGprsSettingsPageTemplate = 7101;

// Makes them known by id (once; later calls do nothing).
void RegisterSheets426Templates();
}  // namespace resources
