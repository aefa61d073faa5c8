// PLACEHOLDERS, see list_group_pages.h.
#include "params/list_group_pages.h"

#include "platform/ui/list_view.h"
#include "resources/params_templates.h"
#include "resources/sheets_templates.h"

namespace {
constexpr int kFirstList = 7234;
}  // namespace

CLoggerParametersCallTimesDlg::CLoggerParametersCallTimesDlg(ui::ImageList*, CommsSettingsImage* image,
                                                             int typeCode)
    : CLoggerParametersPage((resources::RegisterParamsTemplates(), resources::kTwoListPageTemplate), nullptr),
      image_(image),
      typeCode_(static_cast<std::uint8_t>(typeCode)) {}

bool CLoggerParametersCallTimesDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  if (auto* list = Item<ui::ListView>(kFirstList)) {
    list->InsertColumn(0, "", ui::LVCFMT_LEFT, 300);
    list->InsertItem(0, "The call times page is not built yet.");
  }
  return true;
}

CLoggerParametersPowerWindowsDlg::CLoggerParametersPowerWindowsDlg(ui::ImageList*, CommsSettingsImage* image,
                                                                   int typeCode)
    : CLoggerParametersPage((resources::RegisterSheetsTemplates(), resources::kPowerWindowsPageTemplate),
                            nullptr),
      image_(image),
      typeCode_(static_cast<std::uint8_t>(typeCode)) {}

bool CLoggerParametersPowerWindowsDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  SetDlgItemText(resources::kPowerWindowsNote, "The power windows page is not built yet.");
  return true;
}
