#pragma once

#include "platform/ui/dialog_template.h"

// The channel pages of the wizards: channel configuration, calibration value
// and units per pulse.
namespace resources {
constexpr int kChannelConfigPageTemplate = 7058;
constexpr int kCalibrationValuePageTemplate = 7064;
constexpr int kUnitsPulsePageTemplate = 7379;

// Makes them known by id (once; later calls do nothing).
void RegisterChannelPageTemplates();
}  // namespace resources
