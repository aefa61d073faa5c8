#pragma once

#include "platform/ui/dialog_template.h"

// The parameter sheet and its shared pages.
namespace resources {
constexpr int kParametersSheetTemplate = 7007;
constexpr int kGeneralPageTemplate = 9;
constexpr int kStatusPageTemplate = 7006;
constexpr int kDataCalibrationPageTemplate = 7008;
constexpr int kLoggingParamsPageTemplate = 7001;
constexpr int kChannelConfigPageTemplate = 7036;
constexpr int kLoggingModePageTemplate = 7003;
constexpr int kRecordChannelsPageTemplate = 7002;
constexpr int kRecordPageTemplate = 7004;
constexpr int kTwoListPageTemplate = 7107;
// The icon of a page item in the sheet's tree.
constexpr int kPageItemIcon = 7109;

// Makes them known by id (once; later calls do nothing).
void RegisterParamsTemplates();
}  // namespace resources
