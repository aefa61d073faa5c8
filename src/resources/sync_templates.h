#pragma once

#include "platform/ui/dialog_template.h"

// The synchronisation with the web data service and its differences dialog.
namespace resources {
constexpr int kSynchroniseHarborixTemplate = 7385;
constexpr int kSynchroniseDifferencesTemplate = 7386;

const ui::DialogTemplate& SynchroniseHarborixTemplate();
const ui::DialogTemplate& SynchroniseDifferencesTemplate();
// Makes them known by id (once; later calls do nothing).
void RegisterSyncTemplates();
}  // namespace resources
