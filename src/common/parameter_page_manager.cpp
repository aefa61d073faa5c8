/*
 * Keeps a page pointer, a dialog template id and a caption for each slot of one sheet, and
 * switches the owner between those pages. ShowPages must run first: it creates every page hidden,
 * places it over the frame or under the tab control, and adds one tab per page. SelectPage and
 * OnTabChange then move between pages. The leaving page is asked through UpdateParameters whether
 * it may go, and the owner is told before that page stores its fields and is hidden.
 */
#include "common/parameter_page_manager.h"

#include <algorithm>

#include "common/logger_parameters_page.h"
#include "platform/ui/tab_control.h"
#include "platform/ui/window.h"

static_assert(CParameterPageManager::kPageLeavingMessage == ui::WM_USER + 1);

CParameterPageManager::CParameterPageManager(ui::Window* owner, int pageCount, int tabControlId,
                                             int frameControlId)
    : owner_(owner),
      tabControlId_(tabControlId),
      frameControlId_(tabControlId >= 0 ? -1 : frameControlId),
      pageCount_(std::max(pageCount, 0)),
      pages_(static_cast<std::size_t>(pageCount_), nullptr),
      captions_(static_cast<std::size_t>(pageCount_)),
      templates_(static_cast<std::size_t>(pageCount_), 0) {}

void CParameterPageManager::SetPage(int index, CLoggerParametersPage* page, int templateId,
                                    std::string_view caption) {
  if (!ValidIndex(index)) return;
  const auto i = static_cast<std::size_t>(index);
  pages_[i] = page;
  templates_[i] = templateId;
  captions_[i] = caption;
}

CLoggerParametersPage* CParameterPageManager::GetPage(int index) const {
  return ValidIndex(index) ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

void CParameterPageManager::PlacePage(int index) {
  const auto i = static_cast<std::size_t>(index);
  CLoggerParametersPage* page = pages_[i];
  if (!page || !owner_) return;
  const ui::Rect owner = owner_->GetWindowRect();
  page->SetCaption(captions_[i]);
  // A page whose creation fails is neither placed, hidden nor given a tab.
  if (!page->Create(templates_[i], owner_)) return;
  page->SetWindowText(captions_[i]);

  ui::Window* frame = frameControlId_ >= 0 ? owner_->GetDlgItem(frameControlId_) : nullptr;
  auto* tab = tabControlId_ > 0 ? owner_->Item<ui::TabControl>(tabControlId_) : nullptr;
  if (frame) {
    const ui::Rect f = frame->GetWindowRect();
    // The frame's screen offset from the owner's outer rectangle includes the dialog frame, border
    // and caption. Subtracting them gives a position in the owner's client area.
    const int dx = ui::GetSystemMetrics(ui::Metric::CxDlgFrame) + ui::GetSystemMetrics(ui::Metric::CxBorder);
    const int dy = ui::GetSystemMetrics(ui::Metric::CyCaption) +
                   ui::GetSystemMetrics(ui::Metric::CyDlgFrame) + ui::GetSystemMetrics(ui::Metric::CyBorder);
    page->MoveWindow(f.left - owner.left - dx, f.top - owner.top - dy, f.Width(), f.Height());
  } else {
    ui::Point at;
    if (tab) {
      const ui::Rect t = tab->GetWindowRect();
      at = {t.left - owner.left, t.top - owner.top};
    }
    // Without a frame, a page keeps its template size and goes to the tab control's top-left
    // corner, or to 0,0 when there is no tab.
    page->SetWindowPos(at.x, at.y, 0, 0, ui::SWP_NOSIZE | ui::SWP_NOZORDER);
  }
  page->ShowWindow(ui::SW_HIDE);
  // The tab goes in at the slot's index and is tagged with it. SelectTabOf and OnTabChange map
  // tabs back to pages by that tag, not by tab position.
  if (tab) tab->InsertItem(index, captions_[i], index);
}

void CParameterPageManager::SelectTabOf(int index) {
  auto* tab = (owner_ && tabControlId_ > 0) ? owner_->Item<ui::TabControl>(tabControlId_) : nullptr;
  if (!tab) return;
  for (int t = 0; t < tab->GetItemCount(); ++t) {
    if (tab->GetItemData(t) == index) {
      tab->SetCurSel(t);
      return;
    }
  }
}

void CParameterPageManager::ShowPages(int index) {
  for (int i = 0; i < pageCount_; ++i) PlacePage(i);
  // A sheet asking for a page it never set gets its first page.
  if (!GetPage(index)) index = 0;
  current_ = index;
  SelectTabOf(index);
  if (CLoggerParametersPage* page = GetPage(index)) page->ShowWindow(ui::SW_SHOW);
}

int CParameterPageManager::SelectPage(int index) {
  CLoggerParametersPage* next = GetPage(index);
  if (!next || !next->IsWindow()) return 0;
  CLoggerParametersPage* leaving = GetPage(current_);
  // UpdateParameters(1) is the check; 0 keeps the current page and reports no switch. The fields
  // are stored by UpdateParameters(0) only after the owner has had kPageLeavingMessage.
  if (leaving && leaving->UpdateParameters(1) == 0) return 0;
  if (owner_) owner_->SendMessage(kPageLeavingMessage, static_cast<std::uintptr_t>(current_), 0);
  if (leaving) {
    leaving->UpdateParameters(0);
    leaving->ShowWindow(ui::SW_HIDE);
  }
  current_ = index;
  next->ShowWindow(ui::SW_SHOW);
  return 1;
}

int CParameterPageManager::OnTabChange() {
  auto* tab = (owner_ && tabControlId_ > 0) ? owner_->Item<ui::TabControl>(tabControlId_) : nullptr;
  if (!tab) return 0;
  const int result = SelectPage(static_cast<int>(tab->GetItemData(tab->GetCurSel())));
  // The tab control has already moved to the clicked tab. On a refusal, the tab of the page still
  // shown is selected again.
  if (result == 0) SelectTabOf(current_);
  return result;
}
