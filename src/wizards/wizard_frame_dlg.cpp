/*
 * Drives a generic modal wizard from a stack of visited steps, where stack_[0] always holds -1 and
 * stack_[top_] is the step on screen. OnNext asks the subclass for the step after the top one and
 * pushes it, then ShowStep destroys the old pages and has the subclass create the page of the top
 * step. OnPrevious and a double-click on a summary line go back to a step already on the stack,
 * asking first when that crosses warningStep_. Summary lines carry the step that wrote them as
 * item data, so TrimSummary can drop them and double-click can find their step.
 */
#include "wizards/wizard_frame_dlg.h"

#include <utility>

#include "common/host_context.h"
#include "common/word_text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/image_list.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_loop.h"
#include "resources/type_image_list.h"
#include "resources/wizard_templates.h"

namespace {

constexpr int kGoBackText = 1172;
constexpr int kGoBackCaption = 1171;
constexpr int kHeaderTop = 48;

// Templates are registered inside this call because the base Dialog constructor, in the
// initializer list, takes the id before the constructor body runs.
int RegisteredTemplate() {
  resources::RegisterWizardTemplates();
  return resources::kWizardFrameTemplate;
}

}  // namespace

CWizardFrameDlg::CWizardFrameDlg(std::string title, std::string summaryLabel, std::string optionLabel,
                                 int warningStep, int autoAdvanceStep, ui::Window* parent)
    : ui::Dialog(RegisteredTemplate(), parent), warningStep_(warningStep), autoAdvanceStep_(autoAdvanceStep),
      images_(CreateDefaultImageList()), title_(std::move(title)), summaryLabel_(std::move(summaryLabel)),
      optionLabel_(std::move(optionLabel)) {
  // -1 marks a slot with no step, so GetTopStep at top_ 0 gives -1 and the first OnNext asks for
  // the step after -1.
  stack_.fill(-1);
}

CWizardFrameDlg::~CWizardFrameDlg() = default;

ui::Dialog* CWizardFrameDlg::CreatePage(int& /*templateId*/, std::string& /*header*/, std::string& /*option*/) {
  return nullptr;
}

// The window goes at once; while a callback is running (depth above 0) the object is passed to
// DeleteLater, otherwise page is deleted when it leaves scope at the end of this function.
void CWizardFrameDlg::DisposeDialog(std::unique_ptr<ui::Dialog> page) {
  if (!page) return;
  if (page->IsWindow()) page->DestroyWindow();
  if (ui::CallbackDepth() > 0) ui::DeleteLater(std::move(page));
}

void CWizardFrameDlg::DoDataExchange(ui::DataExchange& dx) {
  dx.Control(kSummaryList, summary_);
}

// The first column takes 55% of the client width, e.g. 400 pixels gives 220; the stack is reset
// and OnNext shows the first step, auto-advancing if autoAdvanceStep_ is set.
bool CWizardFrameDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetWindowText(title_);
  SetDlgItemText(kSummaryLabel, summaryLabel_);
  SetDlgItemText(kOptionLabel, optionLabel_);
  MapClicked(kPrevious, [this] { OnPrevious(); });
  MapNotify(kSummaryList, ui::NM_DBLCLK, [this](const ui::Notify&, std::intptr_t& result) {
    OnSummaryDblClk();
    result = 0;
  });
  if (summary_) {
    summary_->SetExtendedStyle(ui::LVS_EX_FULLROWSELECT | ui::LVS_EX_SUBITEMIMAGES);
    summary_->SetImageList(images_.get(), ui::LVSIL_SMALL);
    const int width = summary_->GetClientRect().Width();
    summary_->InsertColumn(0, "", ui::LVCFMT_LEFT, width * 55 / 100);
    summary_->InsertColumn(1, "", ui::LVCFMT_LEFT, width * 5);
  }
  stack_.fill(-1);
  top_ = 0;
  SetDlgItemText(kOptionText, "");
  header_.clear();
  CenterWindow(GetCallHostWindow());
  OnNext();
  return true;
}

void CWizardFrameDlg::ShowStep() {
  UpdateData(true);
  // The placeholder rectangle is taken in client coordinates before the old pages are destroyed;
  // without a placeholder the rectangle stays default.
  const ui::Rect holder = [this] {
    ui::Rect r;
    if (ui::Window* w = GetDlgItem(kPlaceHolder)) {
      r = w->GetWindowRect();
      ScreenToClient(r);
    }
    return r;
  }();
  DestroyPages();
  SetDlgItemText(kPaneGroup, "");
  if (ui::Window* previous = GetDlgItem(kPrevious)) previous->EnableWindow(true);
  SetDlgItemText(kOptionText, "");
  header_.clear();

  int templateId = 0;
  std::string header;
  std::string option;
  if (ui::Dialog* page = CreatePage(templateId, header, option)) {
    // The page keeps its own size and is only moved to the placeholder's top-left; if Create fails
    // nothing is shown, but the option text and header are still set.
    if (page->Create(templateId, this)) {
      page->SetWindowPos(holder.left, holder.top, 0, 0, ui::SWP_NOSIZE);
      page->ShowWindow(ui::SW_SHOW);
    }
  }
  SetDlgItemText(kOptionText, option);
  header_ = std::move(header);
  Invalidate(true);
}

void CWizardFrameDlg::OnPaint() {
  // The header is painted text, not a control: nothing to draw in a window
  // model without pixels; GetHeaderText gives it.
}

void CWizardFrameDlg::OnNext() {
  // Opening is true only for the first call with an auto-advance step; then steps are pushed until
  // autoAdvanceStep_ is reached, the step stops moving or kMaxAutoAdvanceRounds pass, while later
  // calls make one round.
  const bool opening = GetTopStep() == -1 && autoAdvanceStep_ != -1;
  for (int round = 0; round < kMaxAutoAdvanceRounds; ++round) {
    const int current = GetTopStep();
    const int next = GetNextStep(current);
    // No push once the stack is full (top_ 99) or when the subclass returns the same step;
    // ShowStep then rebuilds the current page.
    const bool moved = next != current && top_ + 1 < kStackSize;
    if (moved) stack_[static_cast<std::size_t>(++top_)] = next;
    ShowStep();
    // A step that refuses to move on would be refused again at once.
    if (!opening || next == autoAdvanceStep_ || !moved) break;
  }
  if (opening) {
    autoAdvanceStep_ = -1;
    if (ui::Window* next = GetDlgItem(kNext)) GotoDlgCtrl(next);
  }
}

bool CWizardFrameDlg::ConfirmBackwards(int toIndex) {
  // Asks only when leaving a step past warningStep_ for one at or before it, e.g. warningStep_ 3,
  // top step 5, target step 2 asks, target step 4 does not.
  if (GetTopStep() > warningStep_ && stack_[static_cast<std::size_t>(toIndex)] <= warningStep_)
    return ui::MessageBox(this, WordText(kGoBackText), WordText(kGoBackCaption),
                          ui::MB_OKCANCEL | ui::MB_ICONWARNING) == ui::IDOK;
  return true;
}

void CWizardFrameDlg::OnPrevious() {
  // Index 1 holds the first shown step and index 0 only the -1 marker, so there is nothing to go
  // back to.
  if (top_ <= 1) return;
  if (!ConfirmBackwards(top_ - 1)) return;
  --top_;
  ShowStep();
}

void CWizardFrameDlg::OnSummaryDblClk() {
  UpdateData(true);
  if (!summary_) return;
  for (int item = summary_->GetNextItem(-1, ui::LVNI_SELECTED); item >= 0;
       item = summary_->GetNextItem(item, ui::LVNI_SELECTED)) {
    // The first selected item whose step is on the stack decides; items whose step is not on the
    // stack are skipped, and the top step itself does nothing.
    const auto step = static_cast<int>(summary_->GetItemData(item));
    // Only the visited steps up to the top: entries above it were popped and
    // would jump past steps the wizard has not taken (the download itself).
    int found = -1;
    for (int i = 0; i <= top_; ++i)
      if (stack_[static_cast<std::size_t>(i)] == step) {
        found = i;
        break;
      }
    if (found < 0) continue;
    if (found == top_) return;
    if (!ConfirmBackwards(found)) return;
    top_ = found;
    ShowStep();
    return;
  }
}

void CWizardFrameDlg::OnCancelClicked() {
  if (CanCancel()) EndDialog(ui::IDCANCEL);
}

void CWizardFrameDlg::AddSummaryLine(int step, std::string_view label, std::string_view value, int image) {
  UpdateData(true);
  if (!summary_) return;
  summary_->SetRedraw(false);
  // Negative images all become -1; the step stored as item data is what TrimSummary and the
  // double-click compare against.
  const int item = summary_->InsertItem(summary_->GetItemCount(), label, image >= 0 ? image : -1);
  summary_->SetItemData(item, step);
  summary_->SetItemText(item, 1, value);
  summary_->SetHotItem(item);
  summary_->EnsureVisible(item);
  summary_->SetRedraw(true);
}

void CWizardFrameDlg::TrimSummary(int step) {
  UpdateData(true);
  if (!summary_) return;
  summary_->SetRedraw(false);
  // The scan restarts after each deletion because indices shift, e.g. lines of steps 1, 3, 5 with
  // step 3 lose 3 and then 5; the hot item becomes the last line, or -1 when the list is empty.
  for (bool removed = true; removed;) {
    removed = false;
    for (int i = 0; i < summary_->GetItemCount(); ++i)
      if (summary_->GetItemData(i) >= step) {
        summary_->DeleteItem(i);
        removed = true;
        break;
      }
  }
  const int last = summary_->GetItemCount() - 1;
  summary_->SetHotItem(last);
  if (last >= 0) summary_->EnsureVisible(last);
  summary_->SetRedraw(true);
}
