#pragma once

#include "platform/ui/dialog_template.h"

// The dial-out schedule's list pages and the small dialogs that edit one
// entry of them, the upload wizard's autocall and record-times pages, and
// the recording choice of a data download.
namespace resources {
constexpr int kListEditPageTemplate = 7005;
constexpr int kTelNumberDialogTemplate = 7015;
constexpr int kPowerWindowDialogTemplate = 7016;
constexpr int kCallTimeDialogTemplate = 7017;
constexpr int kListWizardPageTemplate = 7059;
constexpr int kAutocallPageTemplate = 7060;
constexpr int kRecordTimesPageTemplate = 7061;
constexpr int kSelectRecordingTemplate = 7099;

// Makes them known by id (once; later calls do nothing).
void RegisterListTemplates();
}  // namespace resources
