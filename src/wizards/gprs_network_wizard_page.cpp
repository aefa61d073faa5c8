#include "wizards/gprs_network_wizard_page.h"

#include <initializer_list>
#include <utility>

#include "common/logger_type_table.h"
#include "common/word_text.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "resources/gprs_templates.h"
#include "params/gprs_network_list.h"
#include "params/gprs_select_dlg.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

using Image = CommsSettingsImage;
namespace field = gprs::field;

constexpr int kSummaryLabelText = 1329;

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
  dx.Text(kName, networkName_);
  dx.Text(kApn, apn_);
  dx.Text(kSmtp, smtpServer_);
}

bool CGPRSNetworkWizardPage::OnInitDialog() {
  const std::pair<int, int> texts[] = {{kNameLabel, 1279}, {kSelect, 601}, {kApnLabel, 1282},
                                       {kSmtpLabel, 1283}, {kKeepSim, 1438}, {kNewSim, 1439}};
  for (const auto& [id, number] : texts) SetDlgItemText(id, WordText(number));
  CheckDlgButton(kKeepSim, ui::BST_CHECKED);
  CheckDlgButton(kNewSim, ui::BST_UNCHECKED);
  ShowNetworkControls(false);
  const auto take = [this](std::size_t offset) { return gprs::GetText(*image_, offset, field::kNetworkTextSize); };
  gprsUser_ = take(Image::kGprsUser);
  gprsPassword_ = take(Image::kGprsPassword);
  apn_ = take(Image::kApn);
  smtpServer_ = take(Image::kSmtpServer);
  emailUser_ = take(Image::kEmailUser);
  emailPassword_ = take(Image::kEmailPassword);
  FindNetworkName();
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

void CGPRSNetworkWizardPage::FindNetworkName() {
  networkName_.clear();
  ::FindNetworkName(gprsUser_, gprsPassword_, apn_, smtpServer_, networkName_);
}

void CGPRSNetworkWizardPage::WriteSummary() {
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kSummaryLabelText), networkName_, LoggerTypeImageIndex(loggerType_));
}

void CGPRSNetworkWizardPage::OnSelect() {
  UpdateData(true);
  CGPRSSelectDlg dialog(capability_, networkName_, apn_, smtpServer_, gprsUser_, gprsPassword_, emailUser_,
                        emailPassword_, this);
  if (dialog.DoModal() != ui::IDOK) return;
  networkName_ = dialog.networkName();
  apn_ = dialog.apn();
  smtpServer_ = dialog.smtpServer();
  gprsUser_ = dialog.gprsUser();
  gprsPassword_ = dialog.gprsPassword();
  emailUser_ = dialog.emailUser();
  emailPassword_ = dialog.emailPassword();
  UpdateData(false);
  WriteSummary();
}

int CGPRSNetworkWizardPage::StoreNetworkSettings(int skip) {
  UpdateData(true);
  if (skip || IsDlgButtonChecked(kNewSim) != ui::BST_CHECKED) return 1;
  const std::pair<std::size_t, const std::string*> fields[] = {
      {Image::kGprsUser, &gprsUser_},   {Image::kGprsPassword, &gprsPassword_},
      {Image::kApn, &apn_},             {Image::kSmtpServer, &smtpServer_},
      {Image::kEmailPassword, &emailPassword_}, {Image::kEmailUser, &emailUser_}};
  for (const auto& [offset, value] : fields) gprs::SetText(*image_, offset, field::kNetworkTextSize, text::Trim(*value));
  return 1;
}
