/*
 * Builds what both comms dialogs share: StartTop sets the icons, plays the animation and sets the
 * caption and abort text, ReplaceProgressPlaceholder makes the segmented bar, and StopAnimation
 * halts the animation.
 */
#include "comms_dialogs/comms_dialog_parts.h"

#include "common/word_text.h"
#include "comms/segmented_progress_ctrl.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/comms_templates.h"

namespace comms_dialog {

namespace {
constexpr int kTextAbort = 519;
}

void StartTop(ui::Dialog& dlg, int leftIcon, int rightIcon, const std::string& title) {
  if (auto* icon = dlg.Item<ui::Static>(kLeftIcon)) icon->SetIcon(leftIcon);
  if (auto* icon = dlg.Item<ui::Static>(kRightIcon)) icon->SetIcon(rightIcon);
  if (auto* animation = dlg.Item<ui::Animation>(kAnimation)) {
    animation->Open(resources::kCommsAnimation);
    animation->Play(0, -1, -1);
  }
  dlg.SetWindowText(title);
  dlg.SetDlgItemText(ui::IDCANCEL, WordText(kTextAbort));
}

std::unique_ptr<CSegmentedProgressCtrl> ReplaceProgressPlaceholder(ui::Dialog& dlg, int placeholderId) {
  ui::Window* placeholder = dlg.GetDlgItem(placeholderId);
  // Without a placeholder there is no bar, and callers get null.
  if (!placeholder) return nullptr;
  ui::Rect r = placeholder->GetWindowRect();
  // The window rect is in screen coordinates, and converting it puts the bar exactly over the
  // placeholder.
  dlg.ScreenToClient(r);
  auto progress = std::make_unique<CSegmentedProgressCtrl>();
  progress->CreateEx(ui::Kind::Custom, &dlg, 0, "", r, ui::style::kChild | ui::style::kVisible);
  // The placeholder is hidden rather than destroyed.
  placeholder->ShowWindow(ui::SW_HIDE);
  return progress;
}

void StopAnimation(ui::Dialog& dlg) {
  if (auto* animation = dlg.Item<ui::Animation>(kAnimation)) animation->Stop();
}

}  // namespace comms_dialog
