#pragma once

#include "platform/ui/dialog_template.h"

// The dialogs that name and save a finished download and show a downloaded
// signal-strength record.
namespace resources {
constexpr int kDownloadedDataTemplate = 7043;
constexpr int kSignalStrengthTemplate = 7366;

const ui::DialogTemplate& DownloadedDataTemplate();
const ui::DialogTemplate& SignalStrengthTemplate();
}  // namespace resources
