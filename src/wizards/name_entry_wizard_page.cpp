/*
 * Pages on which an identity and a name are typed for one wizard step. The base page limits both
 * edits, seeds the identity from the constructor and starts with an empty name. On every identity
 * edit it strips disallowed characters and then calls a virtual hook; a name edit refreshes the
 * name and calls another hook. Both derived pages pad the identity to a length from the system
 * settings, then replace their step's summary line with the padded identity and the name.
 */
#include "wizards/name_entry_wizard_page.h"

#include <utility>

#include "common/logger_type_table.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "resources/wizard_templates.h"
#include "wizards/logger_identity_wizard_page.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

constexpr int kIdentityText = 457;
constexpr int kNameText = 220;
constexpr int kZoneText = 121;
constexpr int kLocationText = 128;
constexpr int kZoneImage = 18;

// Registers the templates before returning the id, so the base dialog is built from a registered
// template; it runs in the constructor's initializer list, ahead of ui::Dialog.
int RegisteredTemplate() {
  resources::RegisterWizardTemplates();
  return resources::kNameEntryPageTemplate;
}

// The first or second identity part's length from the settings, or 4 and 3 when there are no
// settings.
int PartLength(bool first) {
  const CSystemSettings* s = GetSystemSettings();
  if (!s) return first ? 4 : 3;
  return first ? s->GetIdPart1Length() : s->GetIdPart2Length();
}

}  // namespace

CNameEntryWizardPage::CNameEntryWizardPage(CWizardFrameDlg* wizard, int step, std::string initialIdentity,
                                           int identityLimit, int nameLimit, ui::Window* parent)
    : ui::Dialog(RegisteredTemplate(), parent), wizard_(wizard), step_(step), identityLimit_(identityLimit),
      nameLimit_(nameLimit), initialIdentity_(std::move(initialIdentity)) {}

void CNameEntryWizardPage::DoDataExchange(ui::DataExchange& dx) {
  dx.Text(kIdentityEdit, identity_);
  dx.Text(kNameEdit, name_);
}

// Neither derived page overrides OnPageInit, so no summary line is written until the first edit.
bool CNameEntryWizardPage::OnInitDialog() {
  if (auto* e = Item<ui::Edit>(kIdentityEdit)) e->SetLimitText(identityLimit_);
  if (auto* e = Item<ui::Edit>(kNameEdit)) e->SetLimitText(nameLimit_);
  SetDlgItemText(kIdentityLabel, WordText(kIdentityText));
  SetDlgItemText(kNameLabel, WordText(kNameText));
  identity_ = initialIdentity_;
  name_.clear();
  UpdateData(false);
  MapCommand(kIdentityEdit, ui::EN_CHANGE, [this] { IdentityEdited(); });
  MapCommand(kNameEdit, ui::EN_CHANGE, [this] {
    UpdateData(true);
    OnNameChanged();
  });
  OnPageInit();
  return true;
}

void CNameEntryWizardPage::IdentityEdited() {
  UpdateData(true);
  // The edit is rewritten only when the filter changed the text, and the selection read before the
  // rewrite is put back afterwards.
  if (FilterIdCharacters(identity_)) {
    if (auto* edit = Item<ui::Edit>(kIdentityEdit)) {
      int start = 0;
      int end = 0;
      edit->GetSel(start, end);
      edit->SetWindowText(identity_);
      edit->SetSel(start, end);
    }
  }
  OnIdentityChanged();
}

// The identity parameter is copied into the base and then moved into padded_; the base is built
// first, so the move cannot empty what the base received. padded_ holds the unpadded initial
// identity until the first identity edit.
CIdentityWizardPage::CIdentityWizardPage(CWizardFrameDlg* wizard, int step, std::string initialIdentity,
                                         int identityLimit, int nameLimit)
    : CNameEntryWizardPage(wizard, step, initialIdentity, identityLimit, nameLimit, wizard),
      padded_(std::move(initialIdentity)) {}

void CIdentityWizardPage::OnIdentityChanged() {
  padded_ = PadIdLeft(identity_, PartLength(true));
  WriteSummary();
}

void CIdentityWizardPage::OnNameChanged() { WriteSummary(); }

void CIdentityWizardPage::WriteSummary() {
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kZoneText), text::Format("%s : %s", padded_.c_str(), name_.c_str()),
                          kZoneImage);
}

CNameWizardPage::CNameWizardPage(CWizardFrameDlg* wizard, int step, std::string initialIdentity, int identityLimit,
                                 int nameLimit, int typeCode)
    : CNameEntryWizardPage(wizard, step, initialIdentity, identityLimit, nameLimit, wizard),
      location_(std::move(initialIdentity)), type_(typeCode) {}

void CNameWizardPage::OnIdentityChanged() {
  location_ = PadIdLeft(identity_, PartLength(false));
  WriteSummary();
}

void CNameWizardPage::OnNameChanged() { WriteSummary(); }

void CNameWizardPage::WriteSummary() {
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kLocationText), text::Format("%s : %s", location_.c_str(), name_.c_str()),
                          LoggerTypeImageIndex(type_));
}
