#pragma once

#include <cstddef>
#include <cstdint>

// What the upload dialog of families 11 and 71 hands its session: one flag
// per action (0 or 1), then the production flag. The type-73 transceiver
// upload reads the first five flags.
struct UploadChoice11 {
  std::int32_t settingsFlag;
  std::int32_t commandFlag;
  std::int32_t recordingFlagCopy;
  std::int32_t recordingFlag;
  std::int32_t clockFlag;
  std::int32_t productionFlag;
};
static_assert(sizeof(UploadChoice11) == 24);
static_assert(offsetof(UploadChoice11, commandFlag) == 4 && offsetof(UploadChoice11, recordingFlag) == 12 &&
              offsetof(UploadChoice11, clockFlag) == 16 && offsetof(UploadChoice11, productionFlag) == 20);
