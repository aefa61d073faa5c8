#pragma once

#include "platform/ui/dialog_template.h"

// The operations' own dialogs: the calibration value entry.
namespace resources {
constexpr int kCalibrationEntryTemplate = 7368;

// Makes them known by id (once; later calls do nothing).
void RegisterOperationsTemplates();
}  // namespace resources
