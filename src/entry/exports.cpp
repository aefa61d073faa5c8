// The library's only entry points: thin C-linkage wrappers. The work, and the
// catching of everything thrown, lives in brelvinor_core.
#include "entry/exports.h"

#include "entry/export_calls.h"
#include "common/version.h"

namespace {
// Packs the five leading host arguments, in the order every export receives them, into the struct
// the work functions take.
HostCallArgs Args(ui::Window* w, const HostContext* c, const std::uint8_t* p, CSystemSettings* s,
                  ui::ImageList* i) {
  return HostCallArgs{w, c, p, s, i};
}
}  // namespace

extern "C" {

// The version query takes no host arguments and sets up no call frame.
const char* BrelvinorDLLGetVersion() {
  return GetVersionText();
}

// Each export passes its five host arguments into HostCallArgs unchanged and its remaining
// arguments to the matching entry function.
std::int32_t BrelvinorDisplayParams(ui::Window* hostWindow, const HostContext* context,
                                    const std::uint8_t* permissions, CSystemSettings* settings,
                                    ui::ImageList* imageList, ParameterImage* image, std::int32_t type,
                                    std::int32_t optionA, std::int32_t optionB, std::int32_t /*unused*/,
                                    std::int32_t showUpload, std::int32_t showLoadSave) {
  // type goes on whole; the work keeps only its low byte as the display code.
  return entry::DisplayParams(Args(hostWindow, context, permissions, settings, imageList), image, type,
                              optionA, optionB, showUpload, showLoadSave);
}

std::int32_t BrelvinorWizardDownload(ui::Window* hostWindow, const HostContext* context,
                                     const std::uint8_t* permissions, CSystemSettings* settings,
                                     ui::ImageList* imageList, ConnectionJob* job, const char* locationKey) {
  // Returns the download wizard's result, or 0 when settings are missing or anything is thrown.
  return entry::WizardDownload(Args(hostWindow, context, permissions, settings, imageList), job, locationKey);
}

std::int32_t BrelvinorWizardUpload(ui::Window* hostWindow, const HostContext* context,
                                   const std::uint8_t* permissions, CSystemSettings* settings,
                                   ui::ImageList* imageList, ConnectionJob* job, const char* locationKey) {
  // This export reports 0 in every case, whatever the upload wizard did.
  return entry::WizardUpload(Args(hostWindow, context, permissions, settings, imageList), job, locationKey);
}

std::int32_t CheckPromptPerformFTP2ToHarborixUpload(ui::Window* hostWindow, const HostContext* context,
                                                    const std::uint8_t* permissions,
                                                    CSystemSettings* settings, ui::ImageList* imageList) {
  // Shows the upload prompt only when exports are waiting, and reports 0.
  return entry::CheckPromptPerformUpload(Args(hostWindow, context, permissions, settings, imageList));
}

std::int32_t BrelvinorSynchroniseHarborixDlg(ui::Window* hostWindow, const HostContext* context,
                                             const std::uint8_t* permissions, CSystemSettings* settings,
                                             ui::ImageList* imageList) {
  // Shows an error box when no connection is found, otherwise the synchronisation dialog; reports
  // 0 either way.
  return entry::SynchroniseHarborix(Args(hostWindow, context, permissions, settings, imageList));
}

std::int32_t BrelvinorDisplayParamsFromDataHeaderFile(ui::Window* hostWindow, const HostContext* context,
                                                      const std::uint8_t* permissions,
                                                      CSystemSettings* settings, ui::ImageList* imageList,
                                                      const char* path, std::int32_t /*unused*/) {
  // The data-header work acquires the session itself rather than at frame start.
  return entry::DisplayParamsFromDataHeaderFile(Args(hostWindow, context, permissions, settings, imageList),
                                                path);
}

std::int32_t BrelvinorDisplayLastKnownParams(ui::Window* hostWindow, const HostContext* context,
                                             const std::uint8_t* permissions, CSystemSettings* settings,
                                             ui::ImageList* imageList, const char* locationKey) {
  // A null location key reaches the work as an empty string.
  return entry::DisplayLastKnownParams(Args(hostWindow, context, permissions, settings, imageList),
                                       locationKey);
}

std::intptr_t BrelvinorAdvancedDownload(ui::Window* hostWindow, const HostContext* context,
                                        const std::uint8_t* permissions, CSystemSettings* settings,
                                        ui::ImageList* imageList, ConnectionJob* job, char* locationKey,
                                        std::int32_t calibration) {
  // The result is pointer-sized, yet only 1 (the last data download was stored) or 0 ever comes
  // back.
  return entry::AdvancedDownload(Args(hostWindow, context, permissions, settings, imageList), job,
                                 locationKey, calibration);
}

}  // extern "C"
