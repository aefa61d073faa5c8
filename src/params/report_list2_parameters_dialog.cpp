/*
 * A page base holding two list views, each edited through its button or a double click. The
 * constructor keeps headers, column counts and the image list; OnInitDialog applies them, then
 * calls the virtual fill methods. The edit handlers pass the first selected row to the virtual
 * edit methods.
 */
#include "params/report_list2_parameters_dialog.h"

#include <algorithm>

#include "common/word_text.h"
#include "params/list_columns.h"
#include "platform/ui/list_view.h"
#include "resources/params_templates.h"

// The comma expression registers the page templates before the base receives the template id.
// Column counts are clamped, so 0 becomes 1 and 7 becomes 4.
CReportList2ParametersDialog::CReportList2ParametersDialog(ui::ImageList* images, int firstCount,
                                                           const char* first1, const char* first2,
                                                           const char* first3, const char* first4,
                                                           int secondCount, const char* second1,
                                                           const char* second2, const char* second3,
                                                           const char* second4, ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterParamsTemplates(), resources::kTwoListPageTemplate), parent),
      firstHeaders_{HeaderText(first1), HeaderText(first2), HeaderText(first3), HeaderText(first4)},
      secondHeaders_{HeaderText(second1), HeaderText(second2), HeaderText(second3), HeaderText(second4)},
      firstCount_(std::clamp(firstCount, 1, 4)),
      secondCount_(std::clamp(secondCount, 1, 4)),
      images_(images) {
  // The button and a double click on a list both lead to the same edit handler.
  MapClicked(kFirstButton, [this] { OnEditFirst(); });
  MapClicked(kSecondButton, [this] { OnEditSecond(); });
  MapNotify(kFirstList, ui::NM_DBLCLK, [this](const ui::Notify&, std::intptr_t&) { OnEditFirst(); });
  MapNotify(kSecondList, ui::NM_DBLCLK, [this](const ui::Notify&, std::intptr_t&) { OnEditSecond(); });
}

ui::ListView* CReportList2ParametersDialog::FirstList() const {
  return Item<ui::ListView>(kFirstList);
}
ui::ListView* CReportList2ParametersDialog::SecondList() const {
  return Item<ui::ListView>(kSecondList);
}

bool CReportList2ParametersDialog::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  SetDlgItemText(kFirstButton, WordText(1068));
  SetDlgItemText(kSecondButton, WordText(1068));
  // A list the template lacks is skipped.
  for (ui::ListView* list : {FirstList(), SecondList()}) {
    if (!list) continue;
    list->SetExtendedStyle(list->GetExtendedStyle() | ui::LVS_EX_FULLROWSELECT);
    list->SetImageList(images_, ui::LVSIL_SMALL);
  }
  // Columns are set before the lists are filled, so rows land in the configured columns.
  SetUpFirstListColumns();
  SetUpSecondListColumns();
  FillFirstList();
  FillSecondList();
  // Returns true whatever the base returned.
  return true;
}

void CReportList2ParametersDialog::SetUpFirstListColumns() {
  SetUpListColumns(FirstList(), firstCount_, firstHeaders_);
}

void CReportList2ParametersDialog::SetUpSecondListColumns() {
  SetUpListColumns(SecondList(), secondCount_, secondHeaders_);
}

void CReportList2ParametersDialog::OnEditFirst() {
  // Nothing happens without a selected row.
  if (const int item = FirstSelectedRow(FirstList()); item >= 0) EditFirstListItem(item);
}

void CReportList2ParametersDialog::OnEditSecond() {
  if (const int item = FirstSelectedRow(SecondList()); item >= 0) EditSecondListItem(item);
}
