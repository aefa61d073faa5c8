#pragma once

#include "platform/ui/dialog_template.h"

// The download options dialog and its three action pages.
namespace resources {
constexpr int kDownloadOptionsTemplate = 7042;
constexpr int kDownloadActionsTemplate = 7040;
constexpr int kDownloadOperationsTemplate = 7041;
constexpr int kDownloadSignalTemplate = 7365;

const ui::DialogTemplate& DownloadOptionsTemplate();
const ui::DialogTemplate& DownloadActionsTemplate();
const ui::DialogTemplate& DownloadOperationsTemplate();
const ui::DialogTemplate& DownloadSignalTemplate();
// Makes them known by id (once; later calls do nothing).
void RegisterDownloadOptionsTemplates();
}  // namespace resources
