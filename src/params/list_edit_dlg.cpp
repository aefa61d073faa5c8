/*
 * The base page for lists edited one row at a time. The constructor routes the edit button and a
 * double-click on the list to editing the first selected row. OnInitDialog sets the button
 * caption, full-row selection and the image list, builds the columns and then calls the subclass's
 * FillList.
 */
#include "params/list_edit_dlg.h"

#include <algorithm>

#include "common/word_text.h"
#include "params/list_columns.h"
#include "platform/ui/list_view.h"
#include "resources/list_templates.h"

CListEditDlg::CListEditDlg(ui::ImageList* images, int columnCount, const char* header1, const char* header2,
                           const char* header3, const char* header4, ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterListTemplates(), resources::kListEditPageTemplate), parent),
      headers_{HeaderText(header1), HeaderText(header2), HeaderText(header3), HeaderText(header4)},
      columnCount_(std::clamp(columnCount, 1, 4)),
      images_(images) {
  MapClicked(kEditButton, [this] { OnEditSelected(); });
  MapNotify(kList, ui::NM_DBLCLK, [this](const ui::Notify&, std::intptr_t& result) {
    OnEditSelected();
    // The double-click notification is answered with 0.
    result = 0;
  });
}

ui::ListView* CListEditDlg::List() const {
  return Item<ui::ListView>(kList);
}

bool CListEditDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  SetDlgItemText(kEditButton, WordText(1068));
  if (ui::ListView* list = List()) {
    list->SetExtendedStyle(list->GetExtendedStyle() | ui::LVS_EX_FULLROWSELECT);
    list->SetImageList(images_, ui::LVSIL_SMALL);
  }
  // Columns are built before FillList so the subclass's rows land in them.
  SetUpListColumns(List(), columnCount_, headers_);
  FillList();
  return true;
}

void CListEditDlg::OnEditSelected() {
  if (const int row = FirstSelectedRow(List()); row >= 0) EditItem(row);
}
