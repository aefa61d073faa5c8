/*
 * Runs the GPRS network page. OnInitDialog labels the controls, checks "keep SIM" with the network
 * controls hidden, loads the network texts from the image and writes the step's summary line. The
 * "new SIM" button shows the controls. Select lets the network dialog replace the texts and then
 * refreshes the edits and the summary. StoreNetworkSettings reads the edits back and writes them
 * to the image only when "new SIM" is checked and skip is zero.
 */
#include "wizards/gprs_network_wizard_page.h"

#include <initializer_list>
#include <utility>

#include "common/logger_type_table.h"
#include "common/word_text.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "resources/gprs_templates.h"
#include "params/gprs_select_dlg.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

using Image = CommsSettingsImage;
namespace field = gprs::field;

constexpr int kSummaryLabelText = 1329;

// Called inside the constructor's base initializer, so the page's templates are registered before
// ui::Dialog is built from the template id.
int RegisteredTemplate() {
  resources::RegisterGprsTemplates();
  return resources::kGprsNetworkPageTemplate;
}

}  // namespace

CGPRSNetworkWizardPage::CGPRSNetworkWizardPage(CWizardFrameDlg* wizard, int step, CommsSettingsImage* image,
                                               int capability, int loggerType)
    : ui::Dialog(RegisteredTemplate(), wizard), wizard_(wizard), step_(step), image_(image),
      capability_(capability), loggerType_(loggerType) {}

CGPRSNetworkWizardPage::~CGPRSNetworkWizardPage() = default;

void CGPRSNetworkWizardPage::DoDataExchange(ui::DataExchange& dx) {
  dx.Text(kName, texts_.networkName);
  dx.Text(kApn, texts_.apn);
  dx.Text(kSmtp, texts_.smtpServer);
}

bool CGPRSNetworkWizardPage::OnInitDialog() {
  const std::pair<int, int> texts[] = {{kNameLabel, 1279}, {kSelect, 601}, {kApnLabel, 1282},
                                       {kSmtpLabel, 1283}, {kKeepSim, 1438}, {kNewSim, 1439}};
  for (const auto& [id, number] : texts) SetDlgItemText(id, WordText(number));
  CheckDlgButton(kKeepSim, ui::BST_CHECKED);
  CheckDlgButton(kNewSim, ui::BST_UNCHECKED);
  ShowNetworkControls(false);
  // Cleared before loading, so a name not set by LoadNetworkTexts shows as empty instead of a
  // leftover.
  texts_.networkName.clear();
  LoadNetworkTexts(*image_, texts_);
  ui::Dialog::OnInitDialog();
  WriteSummary();
  MapClicked(kKeepSim, [this] { ShowNetworkControls(false); });
  MapClicked(kNewSim, [this] { ShowNetworkControls(true); });
  MapClicked(kSelect, [this] { OnSelect(); });
  return true;
}

void CGPRSNetworkWizardPage::ShowNetworkControls(bool show) {
  for (int id : {kSelect, kNameLabel, kName, kApnLabel, kApn, kSmtpLabel, kSmtp})
    if (ui::Window* w = GetDlgItem(id)) w->ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
}

void CGPRSNetworkWizardPage::WriteSummary() {
  // Without a wizard frame the page keeps no summary.
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kSummaryLabelText), texts_.networkName, LoggerTypeImageIndex(loggerType_));
}

void CGPRSNetworkWizardPage::OnSelect() {
  // The edits are read first so the dialog starts from what the user typed. When the dialog
  // returns false, the edits and the summary stay as they were.
  UpdateData(true);
  if (!SelectGprsNetwork(capability_, texts_, this)) return;
  UpdateData(false);
  WriteSummary();
}

int CGPRSNetworkWizardPage::StoreNetworkSettings(int skip) {
  UpdateData(true);
  // The edits are read into texts_ in every case, but with skip nonzero or "keep SIM" checked the
  // image keeps its network settings; the result is 1 either way.
  if (skip || IsDlgButtonChecked(kNewSim) != ui::BST_CHECKED) return 1;
  StoreNetworkTexts(texts_, *image_);
  return 1;
}
