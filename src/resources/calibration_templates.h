#pragma once

#include "platform/ui/dialog_template.h"

// The calibration and zeroing dialogs: the two calibration session
// dialogs, the options dialog, and the channel and method choices.
namespace resources {
constexpr int kCalibrationCommsTemplate = 7045;
constexpr int kCalibrationChannelSelectTemplate = 7046;
constexpr int kCalibrationOptionsTemplate = 7047;
constexpr int kCalibrationMethodTemplate = 7373;
constexpr int kMultiPointCalibrationTemplate = 7374;

const ui::DialogTemplate& CalibrationCommsTemplate();
const ui::DialogTemplate& MultiPointCalibrationTemplate();
const ui::DialogTemplate& CalibrationOptionsTemplate();
const ui::DialogTemplate& CalibrationChannelSelectTemplate();
const ui::DialogTemplate& CalibrationMethodTemplate();
}  // namespace resources
