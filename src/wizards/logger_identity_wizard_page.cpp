/*
 * Runs the logger identity page in one of two modes fixed at construction from the system
 * settings. In split (free-form) mode the zone and location each have an id edit and a name edit.
 * In joined mode one id edit takes both parts and only one name is shown. Typing in an id edit
 * filters its characters, reads the edits, pads the ids with leading '_' and rewrites the summary.
 * Select takes a zone and location from the location picker after the type's id-form check. The
 * getters read the edits first while the window exists and cut the joined id into its two parts.
 */
#include "wizards/logger_identity_wizard_page.h"

#include <cctype>
#include <utility>

#include "common/control_utils.h"
#include "common/host_context.h"
#include "common/logger_type_table.h"
#include "common/permission_table.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "params/model/parameter_files.h"
#include "platform/siblings/location_select.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "resources/wizard_templates.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"
#include "store/zone_record.h"
#include "store/zone_table.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

constexpr int kIdentityText = 457;
constexpr int kNameText = 220;
constexpr int kSelectText = 601;
constexpr int kZoneText = 121;
constexpr int kLocationText = 128;
constexpr int kLoggerText = 707;
constexpr int kTypeText = 304;
constexpr int kNoZoneText = 1191;
constexpr int kPickTitle = 705;
constexpr int kZoneImage = 18;
constexpr int kZoneNameLimit = 40;
constexpr int kLocationNameLimit = 50;

// Called in the base initializer so the templates are registered before ui::Dialog is built from
// the template id.
int RegisteredTemplate() {
  resources::RegisterWizardTemplates();
  return resources::kLoggerIdentityPageTemplate;
}

void LimitEdit(ui::Dialog& page, int id, int limit) {
  // An edit missing from the page is skipped.
  if (auto* e = page.Item<ui::Edit>(id)) e->SetLimitText(limit);
}

// The stored zone name, or nothing when the zone is not stored.
bool ReadZoneName(const std::string& zoneKey, std::string& name) {
  const StoreEnvironment& env = CurrentStoreEnvironment();
  CZoneTable zones(env);
  zones.Open(env.dataFolder, false);
  ZoneRecord zone{};
  // Read returns 0 when the zone is found; the name is cut at its field's stored size.
  const bool found = zones.Read(zoneKey, zone) == 0;
  if (found) name = std::string(text::FieldText(zone.zoneName, sizeof zone.zoneName));
  zones.Close();
  return found;
}

}  // namespace

std::string PadIdLeft(const std::string& id, int width) {
  // For example, PadIdLeft("12", 4) gives "__12". A width of zero or less leaves the id as it is.
  if (width <= 0 || static_cast<int>(id.size()) >= width) return id;
  return std::string(static_cast<std::size_t>(width) - id.size(), '_') + id;
}

bool FilterIdCharacters(std::string& id) {
  bool replaced = false;
  for (char& c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') {
      c = '_';
      replaced = true;
    }
  return replaced;
}

CLoggerIdentityWizardPage::CLoggerIdentityWizardPage(CWizardFrameDlg* wizard, int step, ui::ImageList* images,
                                                     std::string firstId, std::string secondId, int typeCode,
                                                     ui::Window* parent)
    : ui::Dialog(RegisteredTemplate(), parent), wizard_(wizard), step_(step), images_(images), type_(typeCode) {
  const CSystemSettings* settings = GetSystemSettings();
  // Without settings the page is in joined mode with parts of 4 and 3 characters.
  split_ = settings && settings->IsFreeFormId();
  part1_ = settings ? settings->GetIdPart1Length() : 4;
  part2_ = settings ? settings->GetIdPart2Length() : 3;
  // The padded ids start as the given ids without padding; padding happens only after an id edit
  // or a pick.
  if (split_) {
    zoneId_ = std::move(firstId);
    locationId_ = std::move(secondId);
    paddedZoneId_ = zoneId_;
    paddedLocationId_ = locationId_;
  } else {
    // Joined mode keeps the whole id in zoneId_, which is bound to the zone edit, and its padded
    // form in paddedLocationId_; paddedZoneId_ is not used in this mode.
    zoneId_ = firstId + secondId;
    paddedLocationId_ = zoneId_;
  }
}

void CLoggerIdentityWizardPage::DoDataExchange(ui::DataExchange& dx) {
  dx.Text(kZoneIdEdit, zoneId_);
  dx.Text(kZoneNameEdit, firstName_);
  // The location edits exchange data only in split mode; joined mode hides them.
  if (split_) {
    dx.Text(kLocationIdEdit, locationId_);
    dx.Text(kLocationNameEdit, locationName_);
  }
}

bool CLoggerIdentityWizardPage::OnInitDialog() {
  for (int id : {kZoneIdLabel, kLocationIdLabel}) SetDlgItemText(id, WordText(kIdentityText));
  for (int id : {kZoneNameLabel, kLocationNameLabel}) SetDlgItemText(id, WordText(kNameText));
  SetDlgItemText(kSelect, WordText(kSelectText));
  if (split_) {
    SetDlgItemText(kZoneGroup, WordText(kZoneText));
    SetDlgItemText(kLocationGroup, WordText(kLocationText));
    LimitEdit(*this, kZoneIdEdit, part1_);
    LimitEdit(*this, kLocationIdEdit, part2_);
    LimitEdit(*this, kZoneNameEdit, kZoneNameLimit);
    LimitEdit(*this, kLocationNameEdit, kLocationNameLimit);
  } else {
    SetDlgItemText(kZoneGroup, WordText(kLocationText));
    // In joined mode the one edit holds both parts. Its name comes from the location table, so it
    // takes the location-name limit.
    LimitEdit(*this, kZoneIdEdit, part1_ + part2_);
    LimitEdit(*this, kZoneNameEdit, kLocationNameLimit);
    for (int id : {kLocationIdLabel, kLocationNameLabel, kLocationIdEdit, kLocationNameEdit, kLocationGroup})
      if (ui::Window* w = GetDlgItem(id)) w->ShowWindow(ui::SW_HIDE);
  }
  // The names come from the tables before the edits are first filled.
  LookUpNames();
  UpdateData(false);
  MapCommand(kZoneIdEdit, ui::EN_CHANGE, [this] { OnIdChanged(kZoneIdEdit); });
  MapCommand(kLocationIdEdit, ui::EN_CHANGE, [this] { OnIdChanged(kLocationIdEdit); });
  for (int id : {kZoneNameEdit, kLocationNameEdit})
    MapCommand(id, ui::EN_CHANGE, [this] {
      UpdateData(true);
      WriteSummary();
    });
  MapClicked(kSelect, [this] { OnPickLocation(); });
  WriteSummary();
  return true;
}

void CLoggerIdentityWizardPage::LookUpNames() {
  // Joined mode takes the zone key from the id's front and uses the whole id as the location key.
  // For example, with part1_ 4, "ABCD123" gives "ABCD" and "ABCD123". Split mode joins the zone
  // and location ids for the location key.
  const std::string zoneKey = split_ ? zoneId_ : zoneId_.substr(0, static_cast<std::size_t>(part1_));
  const std::string locationKey = split_ ? zoneId_ + locationId_ : zoneId_;
  std::string zoneName;
  std::string locationName;
  ReadZoneName(zoneKey, zoneName);
  const StoreEnvironment& env = CurrentStoreEnvironment();
  CLocationTable locations(env);
  locations.Open(env.dataFolder, false);
  LocationRecord record;
  if (locations.Read(locationKey, record) == 0) locationName = std::string(LocationView(record).Name());
  locations.Close();
  // A name that is not found stays empty.
  if (split_) {
    firstName_ = zoneName;
    locationName_ = locationName;
  } else {
    firstName_ = locationName;
  }
}

void CLoggerIdentityWizardPage::OnIdChanged(int editId) {
  auto* edit = Item<ui::Edit>(editId);
  if (!edit) return;
  std::string typed = edit->GetWindowText();
  // The filtered text has the same length as the typed text, so the saved selection still fits
  // when it is restored.
  if (FilterIdCharacters(typed)) {
    int start = 0;
    int end = 0;
    edit->GetSel(start, end);
    edit->SetWindowText(typed);
    edit->SetSel(start, end);
  }
  UpdateData(true);
  // The edits are read before padding, so the padded ids follow what was typed.
  PadIds();
  WriteSummary();
}

void CLoggerIdentityWizardPage::PadIds() {
  if (split_) {
    paddedZoneId_ = PadIdLeft(zoneId_, part1_);
    paddedLocationId_ = PadIdLeft(locationId_, part2_);
  } else {
    // Padded to the two parts, not to the full id width: the zone is cut
    // from the front, so padding to more would shift into it.
    paddedLocationId_ = PadIdLeft(zoneId_, part1_ + part2_);
  }
}

void CLoggerIdentityWizardPage::WriteSummary() {
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  const int typeImage = LoggerTypeImageIndex(type_);
  // The type line comes first. Split mode then adds a zone line with the zone image and a location
  // line; joined mode adds one logger line.
  wizard_->AddSummaryLine(step_, WordText(kTypeText), WordText(FindLoggerType(type_).nameText), typeImage);
  if (split_) {
    wizard_->AddSummaryLine(step_, WordText(kZoneText), text::Format("%s : %s", paddedZoneId_.c_str(), firstName_.c_str()),
                            kZoneImage);
    wizard_->AddSummaryLine(step_, WordText(kLocationText),
                            text::Format("%s : %s", paddedLocationId_.c_str(), locationName_.c_str()), typeImage);
  } else {
    wizard_->AddSummaryLine(step_, WordText(kLoggerText),
                            text::Format("%s : %s", paddedLocationId_.c_str(), firstName_.c_str()), typeImage);
  }
}

std::string CLoggerIdentityWizardPage::GetZoneId() {
  if (IsWindow()) UpdateData(true);
  // Joined mode: the zone is the padded id's first part1_ characters. For example, "__AB123" with
  // parts 4 and 3 gives "__AB".
  return split_ ? paddedZoneId_ : paddedLocationId_.substr(0, static_cast<std::size_t>(part1_));
}

std::string CLoggerIdentityWizardPage::GetLocationId() {
  if (IsWindow()) UpdateData(true);
  if (split_) return paddedLocationId_;
  const std::size_t n = static_cast<std::size_t>(part2_);
  // The location is the last part2_ characters ("123" in the example above); a shorter id is
  // returned whole.
  return paddedLocationId_.size() > n ? paddedLocationId_.substr(paddedLocationId_.size() - n) : paddedLocationId_;
}

std::string CLoggerIdentityWizardPage::GetLocationName() {
  if (IsWindow()) UpdateData(true);
  return split_ ? locationName_ : firstName_;
}

std::string CLoggerIdentityWizardPage::GetZoneName() {
  if (IsWindow()) UpdateData(true);
  if (split_) return firstName_;
  std::string name;
  // Joined mode has no zone-name edit, so the name is read from the zone table under the id's
  // first part. When no zone is stored there, the no-zone word text is used.
  if (!ReadZoneName(paddedLocationId_.substr(0, static_cast<std::size_t>(part1_)), name)) name = WordText(kNoZoneText);
  return name;
}

void CLoggerIdentityWizardPage::SetIdentity(const std::string& first, const std::string& second) {
  if (split_) {
    // The ids are taken as given; padding waits for the next id edit or pick.
    paddedZoneId_ = zoneId_ = first;
    paddedLocationId_ = locationId_ = second;
  } else {
    paddedLocationId_ = zoneId_ = first + second;
  }
  if (IsWindow()) UpdateData(false);
  WriteSummary();
}

void CLoggerIdentityWizardPage::OnPickLocation() {
  LocationPick pick;
  int unused = 0;
  const CPermissionTable* rights = GetCallPermissions();
  if (!WyndrelDLLViewLocationSelect(this, GetHostContext(), rights ? rights->GetTable() : nullptr,
                                    WordText(kPickTitle), GetSystemSettings(), images_, nullptr, 0, &unused, &pick))
    return;
  std::string pattern;
  // When the type's form refuses the picked ids, an error box with the expected pattern is shown
  // and the page stays unchanged.
  if (!CheckLoggerIdForm(type_, pick.zoneKey.c_str(), pick.locationKey.c_str(), pattern)) {
    ShowErrorBox(this, WordText(type_ == 3 || type_ == 50 ? 1201 : 1202), pick.zoneKey, pick.locationKey, pattern);
    return;
  }
  if (split_) {
    zoneId_ = pick.zoneKey;
    locationId_ = pick.locationKey;
    firstName_ = pick.zoneText;
    locationName_ = pick.locationText;
  } else {
    // Joined mode: the two keys form one id, and the location's name is the one shown.
    zoneId_ = pick.zoneKey + pick.locationKey;
    firstName_ = pick.locationText;
  }
  // The picked values go into the edits before padding, and the summary then shows the padded ids.
  UpdateData(false);
  PadIds();
  WriteSummary();
}
