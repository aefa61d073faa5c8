#pragma once

// The library's nine entry points, with C linkage and their own names. The
// host finds them by name (dlsym). Every export but the version query takes
// the same five leading arguments: host window (may be null), host context
// (may be null: the copy of an earlier call stays), the host's 12000 bytes
// of option rights (may be null: everything allowed), the host's settings
// object (never null; a call without one does nothing and gives 0) and an
// image list in the library's icon order (may be null: the library builds its
// own for the call). Texts are plain zero-terminated byte strings.

#include <cstdint>

#include "common/host_context.h"

class CSystemSettings;
struct ConnectionJob;
struct ParameterImage;
namespace ui {
class ImageList;
class Window;
}  // namespace ui

#define BRELVINOR_API __attribute__((visibility("default")))

// A location key buffer (in and out of BrelvinorAdvancedDownload) holds at
// least the two id parts of 7 characters and a terminator.
inline constexpr int kLocationKeyBufferSize = 16;

extern "C" {

BRELVINOR_API const char* BrelvinorDLLGetVersion();

// 1 when a sheet was shown, 0 for a type without one. Only the low byte of
// the type counts; `unused` is not read.
BRELVINOR_API std::int32_t BrelvinorDisplayParams(ui::Window* hostWindow, const HostContext* context,
                                                  const std::uint8_t* permissions, CSystemSettings* settings,
                                                  ui::ImageList* imageList, ParameterImage* image,
                                                  std::int32_t type, std::int32_t optionA,
                                                  std::int32_t optionB, std::int32_t unused,
                                                  std::int32_t showUpload, std::int32_t showLoadSave);

// 1 when the wizard stored a download, else 0.
BRELVINOR_API std::int32_t BrelvinorWizardDownload(ui::Window* hostWindow, const HostContext* context,
                                                   const std::uint8_t* permissions, CSystemSettings* settings,
                                                   ui::ImageList* imageList, ConnectionJob* job,
                                                   const char* locationKey);

// 0.
BRELVINOR_API std::int32_t BrelvinorWizardUpload(ui::Window* hostWindow, const HostContext* context,
                                                 const std::uint8_t* permissions, CSystemSettings* settings,
                                                 ui::ImageList* imageList, ConnectionJob* job,
                                                 const char* locationKey);

// 0.
BRELVINOR_API std::int32_t CheckPromptPerformFTP2ToHarborixUpload(ui::Window* hostWindow,
                                                                  const HostContext* context,
                                                                  const std::uint8_t* permissions,
                                                                  CSystemSettings* settings,
                                                                  ui::ImageList* imageList);

// 0.
BRELVINOR_API std::int32_t BrelvinorSynchroniseHarborixDlg(ui::Window* hostWindow, const HostContext* context,
                                                           const std::uint8_t* permissions,
                                                           CSystemSettings* settings,
                                                           ui::ImageList* imageList);

// 1 when a sheet was shown, else 0. `unused` is not read.
BRELVINOR_API std::int32_t BrelvinorDisplayParamsFromDataHeaderFile(
    ui::Window* hostWindow, const HostContext* context, const std::uint8_t* permissions,
    CSystemSettings* settings, ui::ImageList* imageList, const char* path, std::int32_t unused);

// 1 when a sheet was shown, else 0.
BRELVINOR_API std::int32_t BrelvinorDisplayLastKnownParams(ui::Window* hostWindow, const HostContext* context,
                                                           const std::uint8_t* permissions,
                                                           CSystemSettings* settings,
                                                           ui::ImageList* imageList, const char* locationKey);

// 1 when the loop's last data download was stored, else 0. The key buffer
// (kLocationKeyBufferSize bytes at least, or null) comes back holding the
// key of the location last chosen.
BRELVINOR_API std::intptr_t BrelvinorAdvancedDownload(ui::Window* hostWindow, const HostContext* context,
                                                      const std::uint8_t* permissions,
                                                      CSystemSettings* settings, ui::ImageList* imageList,
                                                      ConnectionJob* job, char* locationKey,
                                                      std::int32_t calibration);

}  // extern "C"
