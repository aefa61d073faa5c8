/*
 * Zone choice page. The combo is filled from the first-part prefixes of the location records' keys
 * and from data-folder directories whose names fit a pattern. Each prefix is looked up in the zone
 * table, kept only if found there, and inserted in sorted order without duplicates. The page's
 * zone id is preselected; when no row matches it, an unknown-zone row is added, and a no-zone row
 * is always put first.
 */
#include "wizards/stored_logger_wizard_page.h"

#include <cctype>

#include "common/system_settings.h"
#include "common/word_text.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"
#include "store/zone_record.h"
#include "store/zone_table.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

constexpr int kZoneText = 121;
constexpr int kNoZoneRowText = 1076;
constexpr int kZoneImage = 18;
// The constructor keeps at most this many characters of the given zone id.
constexpr std::size_t kZoneIdMax = 7;
constexpr int kIdWidth = 7;

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Head(std::string_view s, int n) {
  return std::string(s.substr(0, static_cast<std::size_t>(n)));
}

}  // namespace

CStoredLoggerWizardPage::CStoredLoggerWizardPage(CWizardFrameDlg* wizard, int step, const std::string& zoneId)
    : CComboChoiceWizardPage(wizard, step, wizard), zoneId_(zoneId.substr(0, kZoneIdMax)) {}

void CStoredLoggerWizardPage::FillCombo() {
  SetDlgItemText(kLabel, WordText(kZoneText));
  if (!combo_) return;
  if (wizard_) combo_->SetImageList(wizard_->GetImageList());
  const CSystemSettings* settings = GetSystemSettings();
  const int part1 = settings ? settings->GetIdPart1Length() : 4;
  const StoreEnvironment& env = CurrentStoreEnvironment();
  bool selected = false;

  CLocationTable locations(env);
  locations.Open(env.dataFolder, false);
  auto record = std::make_unique<LocationRecord>();
  for (std::uint8_t found = locations.ReadFirst(*record); found == 1; found = locations.ReadNext(*record))
    AddZone(Head(LocationView(*record).Key(), part1), part1, selected);
  locations.Close();

  // With a first part of 4, the pattern is R, four '?' and three '_', eight characters in all; a
  // part of 7 or more adds no '_'.
  const std::string pattern = "R" + std::string(static_cast<std::size_t>(part1), '?') +
                              std::string(static_cast<std::size_t>(std::max(0, kIdWidth - part1)), '_');
  // Only directories whose names are exactly the pattern's length count; the part1 characters
  // after the leading R, upper-cased, form the zone.
  for (const platform::files::FoundFile& f : platform::files::Find(platform::files::JoinPath(env.dataFolder, pattern)))
    if (f.isDirectory && f.name.size() == pattern.size()) AddZone(Upper(f.name.substr(1, static_cast<std::size_t>(part1))), part1, selected);

  if (!selected && !zoneId_.empty()) {
    combo_->InsertItem(0, text::Format("%s  :  <NOT IN DATABASE>", zoneId_.c_str()), kZoneImage, kZoneImage,
                       kUnknownZone);
    combo_->SetCurSel(0);
  }
  // Inserted last so that AddZone's sorted scan never compares against it, and at index 0 so that
  // it heads the list.
  combo_->InsertItem(0, WordText(kNoZoneRowText), kZoneImage, kZoneImage, kNoZone);
}

// Rows are compared by their first part1 characters. A match returns before the zone table is
// opened, and insertAt ends just after the last row that sorts lower.
void CStoredLoggerWizardPage::AddZone(const std::string& zone, int part1, bool& selected) {
  int insertAt = 0;
  for (int i = 0; i < combo_->GetCount(); ++i) {
    const std::string listed = Head(combo_->GetLBText(i), part1);
    const int order = listed.compare(zone);
    if (order == 0) return;
    if (order < 0) insertAt = i + 1;
  }
  const StoreEnvironment& env = CurrentStoreEnvironment();
  CZoneTable zones(env);
  zones.Open(env.dataFolder, false);
  ZoneRecord rec{};
  const bool found = zones.Read(zone, rec) == 0;
  zones.Close();
  if (!found) return;
  const std::string row = text::Format("%s  :  %s", std::string(text::FieldText(rec.zoneId, sizeof rec.zoneId)).c_str(),
                                       std::string(text::FieldText(rec.zoneName, sizeof rec.zoneName)).c_str());
  const int item = combo_->InsertItem(insertAt, row, kZoneImage, kZoneImage, kKnownZone);
  // Preselection compares the head of the zone id ignoring case.
  if (SameIgnoringCase(Head(zoneId_, part1), zone)) {
    combo_->SetCurSel(item);
    selected = true;
  }
}

void CStoredLoggerWizardPage::OnChoice(int index) {
  if (!combo_) return;
  choiceData_ = static_cast<int>(combo_->GetItemData(index));
  const CSystemSettings* settings = GetSystemSettings();
  const int part1 = settings ? settings->GetIdPart1Length() : 4;
  // The unknown row's text starts with the stored zone id, so its head gives that id again: with a
  // part of 4, ABCD comes back from "ABCD  :  <NOT IN DATABASE>".
  zoneId_ = choiceData_ == kNoZone ? std::string() : Head(combo_->GetLBText(index), part1);
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kZoneText), combo_->GetLBText(index), kZoneImage);
}
