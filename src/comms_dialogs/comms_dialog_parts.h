#pragma once

#include <memory>
#include <string>

#include <cstdint>

#include "comms/serial_comms_wnd.h"
#include "platform/ui/window.h"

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

// A comms window that hands its engine's events to the dialog owning it, and
// goes quiet once that dialog is gone or has let go of it. Owner gives
// OnStepDone and OnLineReceived; CR handling stays the owner's choice.
template <class Owner>
class OwnedCommsWnd : public CSerialCommsWnd {
 public:
  OwnedCommsWnd(Owner* owner, int portIndex, int engineMode)
      : CSerialCommsWnd(portIndex, engineMode),
        owner_(owner),
        ownerHandle_(owner ? owner->GetSafeHwnd() : ui::kNoWindow) {}

  void OnTimeRemaining(std::int32_t) override {}
  void OnBaudRateChanged(std::uint32_t) override {}
  // The transaction is ended, not reset: a reset would clear the engine's
  // result before the owner takes it.
  int OnTransactionDone() override {
    if (ended()) return 1;
    const int r = CSerialCommsWnd::OnTransactionDone();
    if (!OwnerAlive()) return r;
    return owner_->OnStepDone();
  }
  int OnLineReceived(const char* line) override { return OwnerAlive() ? owner_->OnLineReceived(line) : 0; }

  void Detach() { owner_ = nullptr; }

 protected:
  bool OwnerAlive() const { return owner_ && ownerHandle_ != ui::kNoWindow && ui::IsWindow(ownerHandle_); }
  Owner* owner() const { return owner_; }

 private:
  Owner* owner_;
  ui::Handle ownerHandle_;
};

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
