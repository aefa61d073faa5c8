/*
 * Runs a modal dialog that edits a mobile network's seven texts: name, APN, SMTP server, GPRS user
 * and password, and e-mail user and password. It also has free functions that move six of those
 * texts between a CommsSettingsImage and a GprsNetworkTexts. On start the dialog sets its captions
 * and hides the e-mail log-in controls unless the capability is 2 to 5. It then wires the handlers
 * and fills the combo from the stored network list followed by the imported APN list. Each combo
 * item's data is its entry's index plus one, and 0 marks the "no network" item. Choosing an item
 * copies its entry into the fields, while Add and Remove write through the network list file and
 * then rebuild the combo. Callers run LoadNetworkTexts, then SelectGprsNetwork, then
 * StoreNetworkTexts.
 */
#include "params/gprs_select_dlg.h"

#include <utility>

#include "common/control_utils.h"
#include "common/word_text.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "params/gprs_settings.h"
#include "platform/ui/file_dialog.h"
#include "resources/gprs_templates.h"

namespace {

constexpr int kNoNetworkText = 1304;
constexpr int kNameNeededText = 1300;
constexpr int kExportColumns = 5;
constexpr int kExportWidth = 60;

int RegisteredTemplate() {
  resources::RegisterGprsTemplates();
  return resources::kGprsSelectTemplate;
}

// Both bounds are inclusive, so capability 2 or 5 shows the e-mail log-in and 1 or 6 hides it.
bool ShowsEmailLogIn(int capability) { return capability >= 2 && capability <= 5; }

}  // namespace

CGPRSSelectDlg::CGPRSSelectDlg(int capability, std::string networkName, std::string apn, std::string smtpServer,
                               std::string gprsUser, std::string gprsPassword, std::string emailUser,
                               std::string emailPassword, ui::Window* parent)
    : ui::Dialog(RegisteredTemplate(), parent), capability_(capability), networkName_(std::move(networkName)),
      apn_(std::move(apn)), smtpServer_(std::move(smtpServer)), gprsUser_(std::move(gprsUser)),
      gprsPassword_(std::move(gprsPassword)), emailUser_(std::move(emailUser)),
      emailPassword_(std::move(emailPassword)) {}

CGPRSSelectDlg::~CGPRSSelectDlg() { FreeNetworkList(); }

void CGPRSSelectDlg::DoDataExchange(ui::DataExchange& dx) {
  dx.Control(kNetworkCombo, combo_);
  dx.Text(kNetworkName, networkName_);
  dx.Text(kApn, apn_);
  dx.Text(kSmtpServer, smtpServer_);
  dx.Text(kGprsUser, gprsUser_);
  dx.Text(kGprsPassword, gprsPassword_);
  dx.Text(kEmailUser, emailUser_);
  dx.Text(kEmailPassword, emailPassword_);
}

bool CGPRSSelectDlg::OnInitDialog() {
  SetWindowText(WordText(1278));
  // Pairs of control id and word-text number; the OK and Cancel buttons take texts 0 and 1.
  const std::pair<int, int> texts[] = {{kExport, 667}, {kRemove, 245}, {7219, 1297}, {7218, 1083},
                                       {7221, 1298},   {7222, 1279},   {7230, 1282}, {7231, 1283},
                                       {7232, 1280},   {7234, 1280},   {7233, 1281}, {7235, 1281},
                                       {kAdd, 1299},   {kEmailGroup, 1286}, {ui::IDOK, 0}, {ui::IDCANCEL, 1}};
  for (const auto& [id, number] : texts) SetDlgItemText(id, WordText(number));
  if (!ShowsEmailLogIn(capability_))
    for (int id : {kEmailGroup, 7234, 7235, kEmailUser, kEmailPassword})
      if (ui::Window* w = GetDlgItem(id)) w->ShowWindow(ui::SW_HIDE);
  MapCommand(kNetworkCombo, ui::CBN_SELCHANGE, [this] { OnNetworkSelected(); });
  MapClicked(kAdd, [this] { OnAddNetwork(); });
  MapClicked(kRemove, [this] { OnRemoveNetwork(); });
  MapClicked(kExport, [this] { OnExport(); });
  // The combo is filled only after the base initialisation; FillNetworkCombo returns at once while
  // combo_ is still null.
  const bool result = ui::Dialog::OnInitDialog();
  FillNetworkCombo();
  return result;
}

int CGPRSSelectDlg::ImportApnList(GPRSNetworkList& out) {
  // Replaces out with whatever ReadApnList yields and reports 0 whether or not the file could be
  // read.
  out = ReadApnList(kApnListName);
  return 0;
}

void CGPRSSelectDlg::LoadNetworkList() {
  FreeNetworkList();
  CGPRSNetworkListFile file;
  networks_ = file.ReadAll();
  GPRSNetworkList imported;
  ImportApnList(imported);
  // Stored networks come first and imported ones after, so item data 1 to n always points at
  // stored entries.
  networks_.insert(networks_.end(), imported.begin(), imported.end());
}

// Item data is a 1-based index into networks_: data 3 gives networks_[2]. Data 0 (the "no network"
// item), a negative value or one past the list size gives null.
const GPRSNetworkEntry* CGPRSSelectDlg::NetworkOfItem(int item) const {
  if (!combo_ || item < 0) return nullptr;
  const std::intptr_t data = combo_->GetItemData(item);
  if (data <= 0 || static_cast<std::size_t>(data) > networks_.size()) return nullptr;
  return &networks_[static_cast<std::size_t>(data - 1)];
}

void CGPRSSelectDlg::FillNetworkCombo() {
  if (!combo_) return;
  combo_->ResetContent();
  LoadNetworkList();
  // The first item carries data 0, so it stays selected when no stored entry matches the current
  // texts.
  combo_->InsertItem(-1, WordText(kNoNetworkText), -1, -1, 0);
  int selected = 0;
  for (std::size_t i = 0; i < networks_.size(); ++i) {
    const GPRSNetworkEntry& n = networks_[i];
    const int item = combo_->InsertItem(-1, text::FieldText(n.networkName), -1, -1, static_cast<std::intptr_t>(i + 1));
    // All seven texts must match exactly; if several entries match, the last one wins because
    // selected is overwritten.
    if (text::FieldText(n.networkName) == networkName_ && text::FieldText(n.apn) == apn_ &&
        text::FieldText(n.smtpServer) == smtpServer_ && text::FieldText(n.gprsUser) == gprsUser_ &&
        text::FieldText(n.gprsPassword) == gprsPassword_ && text::FieldText(n.emailUser) == emailUser_ &&
        text::FieldText(n.emailPassword) == emailPassword_)
      selected = item;
  }
  combo_->SetCurSel(selected);
}

void CGPRSSelectDlg::OnNetworkSelected() {
  // Reads the controls first and writes the changed members back at the end with
  // UpdateData(false).
  UpdateData(true);
  if (const GPRSNetworkEntry* n = NetworkOfItem(combo_ ? combo_->GetCurSel() : -1)) {
    networkName_ = text::FieldText(n->networkName);
    apn_ = text::FieldText(n->apn);
    smtpServer_ = text::FieldText(n->smtpServer);
    gprsUser_ = text::FieldText(n->gprsUser);
    gprsPassword_ = text::FieldText(n->gprsPassword);
    emailUser_ = text::FieldText(n->emailUser);
    emailPassword_ = text::FieldText(n->emailPassword);
  } else {
    // Choosing the "no network" item, or having no selection, clears all seven fields.
    for (std::string* s : {&networkName_, &apn_, &smtpServer_, &gprsUser_, &gprsPassword_, &emailUser_,
                           &emailPassword_})
      s->clear();
  }
  UpdateData(false);
}

bool CGPRSSelectDlg::TakeName() {
  UpdateData(true);
  networkName_ = text::Trim(networkName_);
  // Puts the trimmed name back into the control so the field shows what will be stored.
  SetDlgItemText(kNetworkName, networkName_);
  return !networkName_.empty();
}

GPRSNetworkEntry CGPRSSelectDlg::EntryFromFields() const {
  return MakeNetworkEntry(networkName_, apn_, smtpServer_, gprsUser_, gprsPassword_, emailUser_, emailPassword_);
}

void CGPRSSelectDlg::OnAddNetwork() {
  if (!TakeName()) {
    ShowErrorBox(this, WordText(kNameNeededText));
    return;
  }
  GPRSNetworkEntry entry = EntryFromFields();
  {
    CGPRSNetworkListFile file;
    file.WriteNetwork(entry);
  }
  FillNetworkCombo();
}

void CGPRSSelectDlg::OnRemoveNetwork() {
  // An empty name makes Remove return silently, whereas Add shows an error.
  if (!TakeName()) return;
  const GPRSNetworkEntry entry = EntryFromFields();
  {
    CGPRSNetworkListFile file;
    file.RemoveNetwork(entry);
  }
  FillNetworkCombo();
}

void CGPRSSelectDlg::OnExport() {
  UpdateData(true);
  ui::SaveFileDialog dialog("txt", {}, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT | ui::OFN_NOCHANGEDIR,
                            "Text Files (*.txt)|*.txt||", this);
  if (dialog.DoModal() != ui::IDOK) return;
  const std::string path = dialog.GetPathName();
  // The export carries passwords.
  CreateOwnerOnlyFile(path);
  // The file is created owner-only before the column writer opens it.
  CColumnTextFile out(kExportColumns, path);
  if (!out.IsOpen()) return;
  out.SetSeparator(',');
  out.SetReplacement('.');
  for (int c = 0; c < kExportColumns; ++c) out.SetColumnWidth(c, kExportWidth);
  // Walks the combo's items rather than networks_, so rows follow the combo order and item 0,
  // which has no entry, is skipped.
  const int count = combo_ ? combo_->GetCount() : 0;
  for (int item = 0; item < count; ++item) {
    const GPRSNetworkEntry* n = NetworkOfItem(item);
    if (!n) continue;
    const std::string name(text::FieldText(n->networkName));
    out.SetColumnText(0, name.c_str());
    out.SetColumnText(1, std::string(text::FieldText(n->apn)).c_str());
    // Column 2 repeats the name; the SMTP server and e-mail texts are not exported.
    out.SetColumnText(2, name.c_str());
    out.SetColumnText(3, std::string(text::FieldText(n->gprsUser)).c_str());
    out.SetColumnText(4, std::string(text::FieldText(n->gprsPassword)).c_str());
    out.WriteRow();
  }
}

void CGPRSSelectDlg::OnOK() {
  // The dialog closes only when the data exchange succeeds.
  if (!UpdateData(true)) return;
  EndDialog(ui::IDOK);
}

void LoadNetworkTexts(const CommsSettingsImage& image, GprsNetworkTexts& texts) {
  using Image = CommsSettingsImage;
  // Every text is read at the 60-byte network text width.
  const auto take = [&image](std::size_t offset) {
    return gprs::GetText(image, offset, gprs::field::kNetworkTextSize);
  };
  texts.gprsUser = take(Image::kGprsUser);
  texts.gprsPassword = take(Image::kGprsPassword);
  texts.apn = take(Image::kApn);
  texts.smtpServer = take(Image::kSmtpServer);
  texts.emailUser = take(Image::kEmailUser);
  texts.emailPassword = take(Image::kEmailPassword);
  FindNetworkName(texts.gprsUser, texts.gprsPassword, texts.apn, texts.smtpServer, texts.networkName);
}

bool SelectGprsNetwork(int capability, GprsNetworkTexts& texts, ui::Window* parent) {
  CGPRSSelectDlg dialog(capability, texts.networkName, texts.apn, texts.smtpServer, texts.gprsUser,
                        texts.gprsPassword, texts.emailUser, texts.emailPassword, parent);
  if (dialog.DoModal() != ui::IDOK) return false;
  // All seven texts, the name included, are copied back only on OK; on cancel texts is left
  // untouched.
  texts = {dialog.networkName(), dialog.apn(),          dialog.smtpServer(),   dialog.gprsUser(),
           dialog.gprsPassword(), dialog.emailUser(), dialog.emailPassword()};
  return true;
}

void StoreNetworkTexts(const GprsNetworkTexts& texts, CommsSettingsImage& image) {
  using Image = CommsSettingsImage;
  const std::pair<std::size_t, const std::string*> fields[] = {
      {Image::kGprsUser, &texts.gprsUser},   {Image::kGprsPassword, &texts.gprsPassword},
      {Image::kApn, &texts.apn},             {Image::kSmtpServer, &texts.smtpServer},
      {Image::kEmailUser, &texts.emailUser}, {Image::kEmailPassword, &texts.emailPassword}};
  // Each value is trimmed and then written within its 60-byte field.
  for (const auto& [offset, value] : fields)
    gprs::SetText(image, offset, gprs::field::kNetworkTextSize, text::Trim(*value));
}
