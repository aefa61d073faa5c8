#pragma once

#include "platform/ui/dialog_template.h"

// The type sheets' own pages and the upload dialog they open.
namespace resources {
// The power-windows page of the dial-out loggers (its template is a list page's).
constexpr int kPowerWindowsPageTemplate = 7005;
// The upload dialog every logger family's upload starts from.
constexpr int kUploadDialogTemplate = 7037;

// Makes them known by id (once; later calls do nothing).
void RegisterSheetsTemplates();
}  // namespace resources
