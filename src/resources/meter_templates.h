#pragma once

#include "platform/ui/dialog_template.h"

// The meter pages of a channel connected to a water meter, and the dialog
// that edits one meter reading.
namespace resources {
constexpr int kMeterDetailsPageTemplate = 7074;
constexpr int kMeterReadingPageTemplate = 7089;
constexpr int kUpdateMeterReadingTemplate = 7090;

// Makes them known by id (once; later calls do nothing).
void RegisterMeterTemplates();
}  // namespace resources
