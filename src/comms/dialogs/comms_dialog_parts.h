#pragma once

#include <memory>
#include <string>

#include "comms/serial_comms_wnd.h"

namespace ui {
class Dialog;
}
class CSegmentedProgressCtrl;

// What the progress dialog and its battery twin build the same way on their
// shared control ids: icons, animation, caption, the abort button, and the
// segmented bar put where the template's placeholder stands.
namespace comms_dialog {

constexpr int kProgressPlaceholder = 7121;
constexpr int kLeftIcon = 7125;
constexpr int kRightIcon = 7126;
constexpr int kAnimation = 7127;

void StartTop(ui::Dialog& dlg, int leftIcon, int rightIcon, const std::string& title);
std::unique_ptr<CSegmentedProgressCtrl> ReplaceProgressPlaceholder(ui::Dialog& dlg,
                                                                   int placeholderId = kProgressPlaceholder);
void StopAnimation(ui::Dialog& dlg);

// Lets go of the dialog's comms window: no more calls back into the dialog,
// a modem left quiet after modem kinds, and no transaction left running.
template <class Wnd>
void ReleaseCommsWindow(Wnd* wnd, int connectionKind) {
  if (!wnd) return;
  wnd->Detach();
  if (connectionKind == 0 || connectionKind == 5) wnd->ResetModemQuietly();
  wnd->EndRunningTransaction();
}

}  // namespace comms_dialog
