#pragma once

// The work behind the nine exports, each inside its call frame. None lets an
// exception out: anything thrown ends the call with the result of doing
// nothing, after the frame has released what it made.

#include <cstdint>

#include "entry/export_frame.h"

struct ConnectionJob;
struct ParameterImage;

namespace entry {

std::int32_t DisplayParams(const HostCallArgs& args, ParameterImage* image, std::int32_t type,
                           std::int32_t optionA, std::int32_t optionB, std::int32_t showUpload,
                           std::int32_t showLoadSave);
std::int32_t WizardDownload(const HostCallArgs& args, ConnectionJob* job, const char* locationKey);
std::int32_t WizardUpload(const HostCallArgs& args, ConnectionJob* job, const char* locationKey);
std::int32_t CheckPromptPerformUpload(const HostCallArgs& args);
std::int32_t SynchroniseHarborix(const HostCallArgs& args);
std::int32_t DisplayParamsFromDataHeaderFile(const HostCallArgs& args, const char* path);
std::int32_t DisplayLastKnownParams(const HostCallArgs& args, const char* locationKey);
std::intptr_t AdvancedDownload(const HostCallArgs& args, ConnectionJob* job, char* locationKey,
                               std::int32_t calibration);

}  // namespace entry
