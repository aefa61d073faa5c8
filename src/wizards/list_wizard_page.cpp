/*
 * Builds the table page for subclasses. The constructor maps the Edit button, a double-click on
 * the list and the Load button to their handlers. OnInitDialog labels the buttons, turns on
 * full-row selection and the wizard's image list, and sets up the columns from the stored headers.
 * It then lets the subclass fill the rows through FillList. Editing goes to the subclass's
 * EditItem with the first selected row.
 */
#include "wizards/list_wizard_page.h"

#include <algorithm>

#include "common/word_text.h"
#include "params/list_columns.h"
#include "platform/ui/list_view.h"
#include "resources/list_templates.h"
#include "wizards/wizard_frame_dlg.h"

CListWizardPage::CListWizardPage(CWizardFrameDlg* wizard, int step, int columnCount, const char* header1,
                                 const char* header2, const char* header3, const char* header4, ui::Window* parent)
    : ui::Dialog((resources::RegisterListTemplates(), resources::kListWizardPageTemplate), parent),
      wizard_(wizard),
      step_(step),
      headers_{HeaderText(header1), HeaderText(header2), HeaderText(header3), HeaderText(header4)},
      columnCount_(std::clamp(columnCount, 1, 4)) {
  MapClicked(kEditButton, [this] { OnEditSelected(); });
  MapNotify(kList, ui::NM_DBLCLK, [this](const ui::Notify&, std::intptr_t& result) {
    OnEditSelected();
    // The double-click notification reports 0 back to the list after the edit.
    result = 0;
  });
  MapClicked(kLoadButton, [this] { OnLoad(); });
}

ui::ListView* CListWizardPage::List() const {
  return Item<ui::ListView>(kList);
}

bool CListWizardPage::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetDlgItemText(kLoadButton, WordText(462));
  SetDlgItemText(kEditButton, WordText(1068));
  if (ui::ListView* list = List()) {
    list->SetExtendedStyle(list->GetExtendedStyle() | ui::LVS_EX_FULLROWSELECT);
    list->SetImageList(wizard_ ? wizard_->GetImageList() : nullptr, ui::LVSIL_SMALL);
  }
  SetUpListColumns(List(), columnCount_, headers_);
  FillList();
  return true;
}

void CListWizardPage::OnEditSelected() {
  // With no row selected the row is negative and EditItem is not called.
  if (const int row = FirstSelectedRow(List()); row >= 0) EditItem(row);
}
