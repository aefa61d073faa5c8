/*
 * Two modal editors for one GPRSDestination record. FTPUpdateDlg edits address, log-in, folder,
 * port and passive mode, and can fill them from a picked FTP site. CHTTPUpdateDlg edits address
 * and port and carries the log-in through hidden fields. Each copies the record's port into port_
 * at construction, fills the controls in OnInitDialog and exchanges port_ through
 * ExchangeServerPort in DoDataExchange. OnOK writes every field back into the record and closes
 * with IDOK only when UpdateData accepted the port.
 */
#include "params/ftp_update_dlg.h"

#include <initializer_list>

#include "common/host_context.h"
#include "common/word_text.h"
#include "platform/siblings/ftp_site_list_picker.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "resources/gprs_templates.h"

namespace {

// Highest port ExchangeServerPort accepts; the lowest is 0.
constexpr unsigned kMaxPort = 65535;
constexpr int kFolderLimit = 50;

struct TextOf {
  int id;
  int number;
};

// Sets the caption and each listed item's text from word text numbers; OK and Cancel always take
// word texts 0 and 1.
void SetTexts(ui::Dialog& dlg, int caption, std::initializer_list<TextOf> texts) {
  dlg.SetWindowText(WordText(caption));
  for (const auto& t : texts) dlg.SetDlgItemText(t.id, WordText(t.number));
  dlg.SetDlgItemText(ui::IDOK, WordText(0));
  dlg.SetDlgItemText(ui::IDCANCEL, WordText(1));
}

// An id with no window in the dialog is skipped.
void Hide(ui::Dialog& dlg, std::initializer_list<int> ids) {
  for (int id : ids)
    if (ui::Window* w = dlg.GetDlgItem(id)) w->ShowWindow(ui::SW_HIDE);
}

// This runs inside the base-class initializer, so the templates are registered before ui::Dialog
// is built from the id, which passes through unchanged.
int RegisteredTemplate(int id) {
  resources::RegisterGprsTemplates();
  return id;
}

}  // namespace

// The range check is left to dx.Text; OnOK reads its outcome from UpdateData.
void ExchangeServerPort(ui::DataExchange& dx, int id, unsigned& port) { dx.Text(id, port, 0, kMaxPort); }

// --- FTPUpdateDlg -------------------------------------------------------------------

FTPUpdateDlg::FTPUpdateDlg(GPRSDestination* destination, ui::Window* parent)
    : ui::Dialog(RegisteredTemplate(resources::kFtpUpdateTemplate), parent), destination_(destination),
      port_(destination->port) {}

void FTPUpdateDlg::DoDataExchange(ui::DataExchange& dx) { ExchangeServerPort(dx, kPort, port_); }

bool FTPUpdateDlg::OnInitDialog() {
  SetTexts(*this, 1336,
           {{7267, 1337}, {7268, 1339}, {7269, 1340}, {7270, 1341}, {7271, 1342}, {7276, 1351}, {kPassive, 1343},
            {7149, 1338}, {kSelect, 601}});
  if (auto* folder = Item<ui::Edit>(kFolder)) folder->SetLimitText(kFolderLimit);
  SetDlgItemText(kAddress, text::FieldText(destination_->address));
  SetDlgItemText(kUser, text::FieldText(destination_->userName));
  SetDlgItemText(kPassword, text::FieldText(destination_->password));
  SetDlgItemText(kFolder, text::FieldText(destination_->remoteFolder));
  // Any nonzero passive byte shows as checked; OnOK stores the box back as 1 or 0.
  CheckDlgButton(kPassive, destination_->passive != 0 ? ui::BST_CHECKED : 0);
  MapClicked(kSelect, [this] { OnSelect(); });
  return ui::Dialog::OnInitDialog();
}

void FTPUpdateDlg::OnSelect() {
  const int chosen = OrlavineDLLDisplayFTPList(GetHostContext(), nullptr);
  // A negative result, or one at or past the site list's entry count, means nothing usable was
  // picked, and the fields stay as they are.
  if (chosen < 0 || chosen >= CFtpSiteList::kEntries) return;
  // UpdateData(true) runs the port exchange on the current field before port_ is overwritten;
  // UpdateData(false) then writes the site's port into the port field.
  UpdateData(true);
  const CFtpSiteList list;
  const FtpSiteEntry& site = list.Entry(chosen);
  SetDlgItemText(kAddress, text::FieldText(site.address));
  SetDlgItemText(kUser, text::FieldText(site.userName));
  SetDlgItemText(kPassword, text::FieldText(site.password));
  SetDlgItemText(kFolder, text::FieldText(site.remoteFolder));
  CheckDlgButton(kPassive, site.passive != 0 ? ui::BST_CHECKED : 0);
  port_ = site.port;
  UpdateData(false);
}

void FTPUpdateDlg::OnOK() {
  const bool portTaken = UpdateData(true);
  text::CopyText(destination_->address, GetDlgItemText(kAddress));
  text::CopyText(destination_->userName, GetDlgItemText(kUser));
  text::CopyText(destination_->password, GetDlgItemText(kPassword));
  text::CopyText(destination_->remoteFolder, GetDlgItemText(kFolder));
  destination_->passive = IsDlgButtonChecked(kPassive) == ui::BST_CHECKED ? 1 : 0;
  // When the exchange accepted the field, port_ lies from 0 to 65535, so the 16-bit cast keeps it
  // whole.
  destination_->port = static_cast<std::uint16_t>(port_);
  // A refused port has been told once already; the dialog stays open.
  if (portTaken) EndDialog(ui::IDOK);
}

// --- CHTTPUpdateDlg -----------------------------------------------------------------

CHTTPUpdateDlg::CHTTPUpdateDlg(GPRSDestination* destination, ui::Window* parent)
    : ui::Dialog(RegisteredTemplate(resources::kHttpUpdateTemplate), parent), destination_(destination),
      port_(destination->port) {}

void CHTTPUpdateDlg::DoDataExchange(ui::DataExchange& dx) { ExchangeServerPort(dx, kPort, port_); }

bool CHTTPUpdateDlg::OnInitDialog() {
  SetTexts(*this, 1381, {{7287, 1382}, {7288, 1384}, {7276, 1385}, {7286, 1383}, {7104, 601}});
  // Item 7104 and the log-in edits with their labels are hidden, but the edits are still filled,
  // so OnOK writes the record's user name and password back unchanged.
  Hide(*this, {7104, 7289, kUser, 7294, kPassword});
  SetDlgItemText(kAddress, text::FieldText(destination_->address));
  SetDlgItemText(kUser, text::FieldText(destination_->userName));
  SetDlgItemText(kPassword, text::FieldText(destination_->password));
  return ui::Dialog::OnInitDialog();
}

void CHTTPUpdateDlg::OnOK() {
  const bool portTaken = UpdateData(true);
  text::CopyText(destination_->address, GetDlgItemText(kAddress));
  text::CopyText(destination_->userName, GetDlgItemText(kUser));
  text::CopyText(destination_->password, GetDlgItemText(kPassword));
  destination_->port = static_cast<std::uint16_t>(port_);
  // As in FTPUpdateDlg::OnOK, a refused port keeps the dialog open.
  if (portTaken) EndDialog(ui::IDOK);
}
