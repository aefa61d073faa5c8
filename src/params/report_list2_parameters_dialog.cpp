#include "params/report_list2_parameters_dialog.h"

#include <algorithm>

#include "common/word_text.h"
#include "platform/ui/list_view.h"
#include "resources/params_templates.h"

namespace {
std::string Header(const char* text) {
  return text ? std::string(text) : std::string();
}

void SetUpColumns(ui::ListView* list, int count, const std::string* headers) {
  if (!list) return;
  list->DeleteAllItems();
  while (list->GetColumnCount() > 0) list->DeleteColumn(0);
  const int w = list->GetClientRect().Width();
  for (int i = 0; i < count; ++i) list->InsertColumn(i, headers[i], ui::LVCFMT_LEFT, (w - w / 12) / count);
}

// The first selected item in list order, or -1.
int FirstSelected(const ui::ListView* list) {
  if (!list || list->GetItemCount() == 0) return -1;
  return list->GetFirstSelected();
}
}  // namespace

CReportList2ParametersDialog::CReportList2ParametersDialog(ui::ImageList* images, int firstCount,
                                                           const char* first1, const char* first2,
                                                           const char* first3, const char* first4,
                                                           int secondCount, const char* second1,
                                                           const char* second2, const char* second3,
                                                           const char* second4, ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterParamsTemplates(), resources::kTwoListPageTemplate), parent),
      firstHeaders_{Header(first1), Header(first2), Header(first3), Header(first4)},
      secondHeaders_{Header(second1), Header(second2), Header(second3), Header(second4)},
      firstCount_(std::clamp(firstCount, 1, 4)),
      secondCount_(std::clamp(secondCount, 1, 4)),
      images_(images) {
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
  for (ui::ListView* list : {FirstList(), SecondList()}) {
    if (!list) continue;
    list->SetExtendedStyle(list->GetExtendedStyle() | ui::LVS_EX_FULLROWSELECT);
    list->SetImageList(images_, ui::LVSIL_SMALL);
  }
  SetUpFirstListColumns();
  SetUpSecondListColumns();
  FillFirstList();
  FillSecondList();
  return true;
}

void CReportList2ParametersDialog::SetUpFirstListColumns() {
  SetUpColumns(FirstList(), firstCount_, firstHeaders_);
}

void CReportList2ParametersDialog::SetUpSecondListColumns() {
  SetUpColumns(SecondList(), secondCount_, secondHeaders_);
}

void CReportList2ParametersDialog::OnEditFirst() {
  if (const int item = FirstSelected(FirstList()); item >= 0) EditFirstListItem(item);
}

void CReportList2ParametersDialog::OnEditSecond() {
  if (const int item = FirstSelected(SecondList()); item >= 0) EditSecondListItem(item);
}
