#pragma once

#include "platform/ui/dialog_template.h"

// The wizard frame and the pages of the download wizard (and those the upload
// wizard shares with it).
namespace resources {
constexpr int kWizardFrameTemplate = 7055;
constexpr int kMessagePageTemplate = 7056;
constexpr int kComboChoicePageTemplate = 7053;
constexpr int kComboSelection2PageTemplate = 7086;
constexpr int kNameEntryPageTemplate = 7054;
constexpr int kTelNumberPageTemplate = 7057;
constexpr int kFileNamePageTemplate = 7062;
constexpr int kLoggerIdentityPageTemplate = 7063;
constexpr int kConnectionTypePageTemplate = 7065;
constexpr int kBaudRateTemplate = 7066;

// Makes them known by id (once; later calls do nothing).
void RegisterWizardTemplates();
}  // namespace resources
