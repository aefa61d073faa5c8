#pragma once

#include "platform/ui/dialog_template.h"

// The dialogs of radio loggers heard through the USB radio transceiver: the
// list of loggers heard, their instant values, and their calibration and
// zeroing.
namespace resources {
constexpr int kChirpListTemplate = 7380;
constexpr int kChirpInstantValuesTemplate = 7382;
constexpr int kChirpCalibrationTemplate = 7383;

const ui::DialogTemplate& ChirpListTemplate();
const ui::DialogTemplate& ChirpInstantValuesTemplate();
const ui::DialogTemplate& ChirpCalibrationTemplate();
}  // namespace resources
