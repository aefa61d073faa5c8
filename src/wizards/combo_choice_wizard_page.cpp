/*
 * Runs a wizard page built around one combo. OnInitDialog binds the combo through data exchange,
 * maps its selection change and two buttons, and asks the subclass to fill the combo. If a
 * selection already exists, OnInitDialog reports it through OnChoice, and later selection changes
 * take the same path. CSampleRateWizardPage fills the combo with every rate, keeps the chosen
 * item's data as the rate and rewrites its summary line.
 */
#include "wizards/combo_choice_wizard_page.h"

#include "common/word_text.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "resources/wizard_templates.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

constexpr int kSampleRateText = 1242;
constexpr int kSampleRateImage = 52;
// Number of rates listed, so the entries run from 0 to 255.
constexpr int kSampleRates = 256;

int Registered(int templateId) {
  resources::RegisterWizardTemplates();
  return templateId;
}

}  // namespace

CComboChoiceWizardPage::CComboChoiceWizardPage(CWizardFrameDlg* wizard, int step, ui::Window* parent)
    : CComboChoiceWizardPage(resources::kComboChoicePageTemplate, wizard, step, parent) {}

CComboChoiceWizardPage::CComboChoiceWizardPage(int templateId, CWizardFrameDlg* wizard, int step,
                                               ui::Window* parent)
    : ui::Dialog(Registered(templateId), parent), wizard_(wizard), step_(step) {}

void CComboChoiceWizardPage::DoDataExchange(ui::DataExchange& dx) {
  dx.Control(kCombo, combo_);
}

bool CComboChoiceWizardPage::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  MapCommand(kCombo, ui::CBN_SELCHANGE, [this] { OnSelectionChanged(); });
  MapClicked(kSelect, [this] { OnSelect(); });
  MapClicked(kSelect2, [this] { OnSelect2(); });
  FillCombo();
  // Reports a selection made while filling, so the summary line exists before the user touches the
  // combo.
  if (combo_ && combo_->GetCurSel() >= 0) {
    selected_ = combo_->GetCurSel();
    OnChoice(selected_);
  }
  return true;
}

void CComboChoiceWizardPage::OnSelectionChanged() {
  if (!combo_) return;
  selected_ = combo_->GetCurSel();
  // A negative index means no selection and is not reported.
  if (selected_ >= 0) OnChoice(selected_);
}

CComboSelection2WizardPage::CComboSelection2WizardPage(CWizardFrameDlg* wizard, int step)
    : CComboChoiceWizardPage(resources::kComboSelection2PageTemplate, wizard, step, wizard) {}

CSampleRateWizardPage::CSampleRateWizardPage(CWizardFrameDlg* wizard, int step, int sampleRate)
    : CComboSelection2WizardPage(wizard, step), sampleRate_(sampleRate) {}

void CSampleRateWizardPage::FillCombo() {
  SetDlgItemText(kLabel, WordText(kSampleRateText));
  if (ui::Window* note = GetDlgItem(kNote)) note->ShowWindow(ui::SW_HIDE);
  if (!combo_) return;
  for (int rate = 0; rate < kSampleRates; ++rate) {
    // Each entry's item data is its rate. The entry matching the starting rate is selected; if
    // none matches, nothing is selected and no summary line is written at start.
    const int item = combo_->InsertItem(-1, text::Format("%d", rate), -1, -1, rate);
    if (rate == sampleRate_) combo_->SetCurSel(item);
  }
}

void CSampleRateWizardPage::OnChoice(int index) {
  if (!combo_) return;
  // Reads the rate from the item data rather than from the index.
  sampleRate_ = static_cast<int>(combo_->GetItemData(index));
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kSampleRateText), combo_->GetLBText(index), kSampleRateImage);
}
