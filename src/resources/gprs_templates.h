#pragma once

#include "platform/ui/dialog_template.h"

// The GPRS settings dialogs: server destinations, the network list, the call
// time and the three call frequency dialogs; the wizard pages that use them.
namespace resources {
constexpr int kFtpUpdateTemplate = 7363;
constexpr int kHttpUpdateTemplate = 7370;
constexpr int kGprsSelectTemplate = 7105;
constexpr int kGprsCallTimeTemplate = 7104;
constexpr int kGprsSingleFrequencyTemplate = 7103;
constexpr int kGprsDualFrequencyTemplate = 7102;
constexpr int kGprsDualAlarmFrequencyTemplate = 7375;
// The upload wizard's GPRS pages and its last page.
constexpr int kGprsDestinationPageTemplate = 7358;
constexpr int kGprsCallTimesPageTemplate = 7359;
constexpr int kGprsNetworkPageTemplate = 7360;
constexpr int kFinishedUploadTestsPageTemplate = 7378;

// Makes them known by id (once; later calls do nothing).
void RegisterGprsTemplates();
}  // namespace resources
