/*
 * Fills the location page's combo from the location table. Each stored record whose key starts
 * with the zone's first idPart1Length characters becomes an item "rest of key  :  name", tagged
 * kStoredLocation and kept in order by that rest. If none equals the page's location id, a
 * new-location item is added and selected. A further-choice item always ends the list. OnChoice
 * records the chosen kind and location id and rewrites the step's summary.
 */
#include "wizards/location_wizard_page.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/logger_type_table.h"
#include "common/word_text.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

constexpr int kLocationText = 128;
constexpr int kFurtherText = 1077;

}  // namespace

CLocationWizardPage::CLocationWizardPage(CWizardFrameDlg* wizard, int step, const std::string& zoneId,
                                         const std::string& locationId, int typeCode)
    : CComboChoiceWizardPage(wizard, step, wizard), zoneId_(zoneId), type_(typeCode) {
  text::CopyText(locationId_, locationId);
}

std::string CLocationWizardPage::GetLocationId() const {
  return std::string(text::FieldText(locationId_));
}

void CLocationWizardPage::FillCombo() {
  SetDlgItemText(kLabel, WordText(kLocationText));
  if (!combo_) return;
  combo_->SetImageList(wizard_ ? wizard_->GetImageList() : nullptr);
  const StoreEnvironment& env = CurrentStoreEnvironment();
  // Negative part lengths from the store environment are taken as 0.
  const std::size_t part1 = static_cast<std::size_t>(std::max(env.idPart1Length, 0));
  const std::size_t part2 = static_cast<std::size_t>(std::max(env.idPart2Length, 0));
  const std::string page = GetLocationId();
  bool matched = false;

  CLocationTable table(env);
  table.Open(env.dataFolder, false);
  auto record = std::make_unique<LocationRecord>();
  // Reading goes on only while the table reports 1 for a record read.
  for (std::uint8_t r = table.ReadFirst(*record); r == 1; r = table.ReadNext(*record)) {
    LocationView view(*record);
    const std::string key(view.Key());
    // A record is skipped when its key or the zone id is shorter than the zone part, or when the
    // two zone parts differ.
    if (key.size() < part1 || zoneId_.size() < part1 || key.compare(0, part1, zoneId_, 0, part1) != 0) continue;
    const std::string part = key.substr(part1);
    int at = 0;
    // The item goes after the last one whose text compares below the key's rest in the first
    // idPart2Length characters. For example, with items "001  :  A" and "003  :  B", rest "002"
    // and length 3, at becomes 1, so it lands between them.
    for (int i = 0; i < combo_->GetCount(); ++i)
      if (std::strncmp(combo_->GetLBText(i).c_str(), part.c_str(), part2) < 0) at = i + 1;
    const std::string itemText = text::Format("%s  :  %s", part.c_str(), std::string(view.Name()).c_str());
    const int item = combo_->InsertItem(at, itemText, LoggerTypeImageIndex(view.LoggerType()),
                                        LoggerTypeImageIndex(view.LoggerType()), kStoredLocation);
    // The match ignores case, so an id typed as "ab1" still selects the stored "AB1".
    if (strcasecmp(part.c_str(), page.c_str()) == 0) {
      combo_->SetCurSel(item);
      matched = true;
    }
  }
  table.Close();
  if (!matched) {
    const int item = combo_->InsertItem(-1, text::Format("%s  :  <NEW LOCATION>", page.c_str()),
                                        LoggerTypeImageIndex(type_), LoggerTypeImageIndex(type_), kNewLocation);
    combo_->SetCurSel(item);
  }
  combo_->InsertItem(-1, text::FormatChecked(WordText(kFurtherText)), LoggerTypeImageIndex(type_),
                     LoggerTypeImageIndex(type_), kFurtherChoice);
}

void CLocationWizardPage::OnChoice(int index) {
  if (!combo_) return;
  choice_ = static_cast<int>(combo_->GetItemData(index));
  const StoreEnvironment& env = CurrentStoreEnvironment();
  const std::string itemText = combo_->GetLBText(index);
  // For stored and new items the id is the item text's first idPart2Length characters, the key's
  // rest before "  :  ". For example, "002  :  Pump" with length 3 gives "002". The further choice
  // clears the id.
  if (choice_ == kStoredLocation || choice_ == kNewLocation)
    text::CopyText(locationId_, itemText.substr(0, static_cast<std::size_t>(std::max(env.idPart2Length, 0))));
  else
    locationId_[0] = 0;
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kLocationText), itemText, LoggerTypeImageIndex(type_));
}
