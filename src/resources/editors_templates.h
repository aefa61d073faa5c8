#pragma once

#include "platform/ui/dialog_template.h"

// The production pages, the recording set-up page and the record pages of
// the parameter editors, with the record page's channel dialog.
namespace resources {
constexpr int kProductionPageTemplate = 7073;
constexpr int kProductionTavroPageTemplate = 7077;
constexpr int kRecordSetupPageTemplate = 7049;
constexpr int kCompressedRecordPageTemplate = 7110;
constexpr int kLogModeListRecordPageTemplate = 7051;
constexpr int kChannelLogModeDialogTemplate = 7052;
constexpr int kTwoChannelRecordPageTemplate = 7070;

// Makes them known by id (once; later calls do nothing).
void RegisterEditorsTemplates();
}  // namespace resources
