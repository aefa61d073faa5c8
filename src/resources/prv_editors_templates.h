#pragma once

#include "platform/ui/dialog_template.h"

// The flow-control and valve-controller editor pages and their entry dialogs.
namespace resources {
constexpr int kFlowCalibrationPageTemplate = 7071;
constexpr int kFlowControlPageTemplate = 7067;
constexpr int kFlowControlListPageTemplate = 7068;
constexpr int kFlowLevelDialogTemplate = 7078;
constexpr int kSwitchTimeListPageTemplate = 7069;
constexpr int kSwitchTimeDialogTemplate = 7072;
constexpr int kTimePressureListPageTemplate = 7079;
constexpr int kTimePressureDialogTemplate = 7080;
constexpr int kSecondaryTimeControlPageTemplate = 7083;
constexpr int kSecondaryStateDialogTemplate = 7108;
constexpr int kManualOverridePageTemplate = 7081;
constexpr int kPRVControlStatusPageTemplate = 7082;
// The two icons of the switching-time lists: no conflict, conflict.
constexpr int kSwitchTimeIcon = 271;
constexpr int kSwitchConflictIcon = 148;

// Makes them known by id (once; later calls do nothing).
void RegisterPRVEditorTemplates();
}  // namespace resources
