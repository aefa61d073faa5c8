#pragma once

#include "platform/ui/dialog_template.h"

// Remote delivery: the SMS upload dialog and the export upload prompt.
namespace resources {
constexpr int kSMSUploadTemplate = 7050;
constexpr int kUploadToFTPTemplate = 7371;

const ui::DialogTemplate& SMSUploadTemplate();
const ui::DialogTemplate& UploadToFTPTemplate();
// Makes them known by id (once; later calls do nothing).
void RegisterTransferTemplates();
}  // namespace resources
