/*
 * Shows an edit for the number and an edit for the pager number, both seeded from the
 * constructor's strings, and hides the pager pair when showPager is zero. Losing focus on either
 * edit runs CheckNumber on it and then rebuilds this step's summary lines. The two getters check
 * the edit again before returning, so the wizard always gets the last number that passed
 * IsValidPhoneNumber. A rejected entry shows an error box and puts the stored number back into the
 * edit.
 */
#include "wizards/tel_number_wizard_page.h"

#include <utility>

#include "common/control_utils.h"
#include "common/text_checks.h"
#include "common/word_text.h"
#include "platform/ui/controls.h"
#include "resources/wizard_templates.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

constexpr int kNumberText = 476;
constexpr int kPagerText = 477;
constexpr int kInvalidNumberText = 578;
constexpr int kNumberImage = 29;

// Runs inside the base-class initializer, so the templates are registered before ui::Dialog is
// built from the template id.
int RegisteredTemplate() {
  resources::RegisterWizardTemplates();
  return resources::kTelNumberPageTemplate;
}

}  // namespace

CTelNumberWizardPage::CTelNumberWizardPage(CWizardFrameDlg* wizard, int step, std::string telNumber,
                                           std::string pagerNumber, int showPager, ui::Window* parent)
    : ui::Dialog(RegisteredTemplate(), parent), wizard_(wizard), step_(step), showPager_(showPager),
      telNumber_(std::move(telNumber)), pagerNumber_(std::move(pagerNumber)) {}

bool CTelNumberWizardPage::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetDlgItemText(kNumberLabel, WordText(kNumberText));
  SetDlgItemText(kPagerLabel, WordText(kPagerText));
  SetDlgItemText(kNumberEdit, telNumber_);
  SetDlgItemText(kPagerEdit, pagerNumber_);
  // The pager label and edit still exist when hidden, so CheckNumber and GetPagerNumber still work
  // on the hidden edit.
  if (!showPager_)
    for (int id : {kPagerLabel, kPagerEdit})
      if (ui::Window* w = GetDlgItem(id)) w->ShowWindow(ui::SW_HIDE);
  MapCommand(kNumberEdit, ui::EN_KILLFOCUS, [this] {
    CheckNumber(kNumberEdit, telNumber_);
    WriteSummary();
  });
  MapCommand(kPagerEdit, ui::EN_KILLFOCUS, [this] {
    CheckNumber(kPagerEdit, pagerNumber_);
    WriteSummary();
  });
  WriteSummary();
  return true;
}

// Typed text is cut to kMaxNumberLength (29) characters before it is checked. With no window, the
// stored number is left unchanged. On a rejected entry the stored number is not changed and is
// written back over what was typed, so the edit always shows a number that passed the check.
void CTelNumberWizardPage::CheckNumber(int editId, std::string& number) {
  if (!IsWindow()) return;
  std::string typed = GetDlgItemText(editId).substr(0, kMaxNumberLength);
  if (IsValidPhoneNumber(typed))
    number = typed;
  else
    ShowErrorBox(this, WordText(kInvalidNumberText), typed);
  SetDlgItemText(editId, number);
}

std::string CTelNumberWizardPage::GetTelNumber() {
  CheckNumber(kNumberEdit, telNumber_);
  return telNumber_;
}

std::string CTelNumberWizardPage::GetPagerNumber() {
  CheckNumber(kPagerEdit, pagerNumber_);
  return pagerNumber_;
}

// Without a wizard frame nothing is written. The step's summary is trimmed first, so the repeated
// calls from each kill-focus do not pile up lines. The pager line is added only while the pager
// pair is shown.
void CTelNumberWizardPage::WriteSummary() {
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kNumberText), telNumber_, kNumberImage);
  if (showPager_) wizard_->AddSummaryLine(step_, WordText(kPagerText), pagerNumber_, kNumberImage);
}
