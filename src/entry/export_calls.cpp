/*
 * Does the work behind each export: each function checks the host's settings, builds a CallFrame
 * with the needs of that export, runs one dialog, wizard or loop, and returns its result. The
 * Needs constants pair each export with its tear-down order, whether office names are built and
 * whether the session is acquired at start. Guarded holds the frame and the work in one try block,
 * so the frame's destructor has run before any result or the fallback value goes back.
 */
#include "entry/export_calls.h"

#include <memory>

#include "common/word_table.h"
#include "wizards/wizard_runners.h"
#include "entry/advanced_download.h"
#include "entry/parameter_display.h"
#include "params/model/logger_session.h"
#include "common/parameter_image.h"
#include "platform/ui/message_box.h"
#include "transfer/pending_exports.h"
#include "transfer/synchronise_harborix_dlg.h"
#include "transfer/upload_to_ftp_dlg.h"

namespace entry {

namespace {

using Release = CallFrame::Release;

// Parameter display: session released before the image list, no office names, session acquired as
// the frame starts.
constexpr CallFrame::Needs kDisplay{Release::SessionFirst, false, true};
// Wizards and the advanced download build office names and release the image list before the
// session.
constexpr CallFrame::Needs kWizard{Release::ImageListFirst, true, true};
// The upload prompt and the synchronisation use the wizards' order but build no office names.
constexpr CallFrame::Needs kWebService{Release::ImageListFirst, false, true};
// The data-header exports acquire the session inside their work.
constexpr CallFrame::Needs kDataHeader{Release::SessionFirst, false, false};

constexpr int kTextNoWebService = 1531;
constexpr int kCaptionNoWebService = 1530;

// Runs one export's work; anything thrown gives `none`. The frame lives
// inside, so it has released everything before the result goes back.
template <class Result, class Work>
Result Guarded(Result none, Work&& work) {
  // A throw from the CallFrame constructor lands here too, after the constructor has undone its
  // own set-up.
  try {
    return work();
  } catch (...) {
    return none;
  }
}

}  // namespace

std::int32_t DisplayParams(const HostCallArgs& args, ParameterImage* image, std::int32_t type,
                           std::int32_t optionA, std::int32_t optionB, std::int32_t showUpload,
                           std::int32_t showLoadSave) {
  // Without settings or an image nothing is set up and 0 comes back.
  if (!args.settings || !image) return 0;
  return Guarded<std::int32_t>(0, [&] {
    CallFrame frame(args, kDisplay);
    // Only the low byte of type is kept, so a type of 0x10C gives the code 12.
    const int code = type & 0xFF;
    // The working image is set with the full struct size and the same code before the display
    // runs.
    frame.Session()->SetWorkingImage(image, static_cast<int>(sizeof(ParameterImage)), code);
    return DisplayParametersForType(image, code, frame.imageList(), optionA, optionB, showUpload,
                                    showLoadSave, nullptr);
  });
}

std::int32_t WizardDownload(const HostCallArgs& args, ConnectionJob* job, const char* locationKey) {
  if (!args.settings) return 0;
  return Guarded<std::int32_t>(0, [&] {
    CallFrame frame(args, kWizard);
    return RunDownloadWizard(frame.imageList(), frame.officeNames(), frame.Session(), job, locationKey);
  });
}

std::int32_t WizardUpload(const HostCallArgs& args, ConnectionJob* job, const char* locationKey) {
  if (!args.settings) return 0;
  return Guarded<std::int32_t>(0, [&] {
    CallFrame frame(args, kWizard);
    RunUploadWizard(frame.imageList(), frame.officeNames(), frame.Session(), job, locationKey);
    // The wizard's own outcome is discarded; the export reports 0 once it finishes.
    return 0;
  });
}

std::int32_t CheckPromptPerformUpload(const HostCallArgs& args) {
  if (!args.settings) return 0;
  return Guarded<std::int32_t>(0, [&] {
    CallFrame frame(args, kWebService);
    // The prompt appears only when at least one export is waiting; otherwise the call shows
    // nothing.
    if (CountPendingExports(nullptr) > 0) {
      CUploadToFTPDlg prompt(nullptr);
      prompt.DoModal();
    }
    return 0;
  });
}

std::int32_t SynchroniseHarborix(const HostCallArgs& args) {
  if (!args.settings) return 0;
  return Guarded<std::int32_t>(0, [&] {
    CallFrame frame(args, kWebService);
    // A negative result means no connection was found, and the user gets an error box built from
    // word texts instead of the dialog.
    if (FindHarborixConnection() < 0) {
      ui::MessageBox(static_cast<ui::Window*>(nullptr), GetWord(kTextNoWebService),
                     GetWord(kCaptionNoWebService), ui::MB_OK | ui::MB_ICONERROR);
    } else {
      auto dialog = std::make_unique<CSynchroniseHarborixDlg>(frame.imageList(), nullptr);
      dialog->DoModal();
    }
    return 0;
  });
}

std::int32_t DisplayParamsFromDataHeaderFile(const HostCallArgs& args, const char* path) {
  if (!args.settings) return 0;
  return Guarded<std::int32_t>(0, [&] {
    CallFrame frame(args, kDataHeader);
    // A null path is passed on as an empty string.
    return ShowDataHeaderFileParameters(frame, path ? path : "");
  });
}

std::int32_t DisplayLastKnownParams(const HostCallArgs& args, const char* locationKey) {
  if (!args.settings) return 0;
  return Guarded<std::int32_t>(0, [&] {
    CallFrame frame(args, kDataHeader);
    return ShowLastKnownParameters(frame, locationKey ? locationKey : "");
  });
}

std::intptr_t AdvancedDownload(const HostCallArgs& args, ConnectionJob* job, char* locationKey,
                               std::int32_t calibration) {
  if (!args.settings) return 0;
  return Guarded<std::intptr_t>(0, [&] {
    CallFrame frame(args, kWizard);
    const std::intptr_t stored = RunAdvancedDownload(frame.imageList(), frame.officeNames(), frame.Session(),
                                                     job, locationKey, calibration);
    // Any stored value other than 1 is reported as 0; 2 and -1 both give 0.
    return stored == 1 ? std::intptr_t{1} : std::intptr_t{0};
  });
}

}  // namespace entry
