/*
 * Provides the base for parameter sheets driven by a SheetRecipe, whose rows say which slots show,
 * in what order, under which condition, and which records and page lists each step walks.
 * BuildPages makes the view, the optional settings copy and the title, then calls the subclass's
 * CreatePages and registers the filled slots in recipe order. LoadParameters reads every record
 * into scratch before touching the shown block, and SaveParameters stores the pages before writing
 * the records. OnUpload checks and stores the pages and copies the settings back, then the upload
 * loop repeats passes while production mode is on. The pages, the view and the settings copy are
 * owned here and destroyed in that order.
 */
#include "sheets/type_sheet.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/connection_job.h"
#include "common/control_utils.h"
#include "common/logger_type_table.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "params/list_group_pages.h"
#include "params/logger_parameters_general_dlg.h"
#include "params/model/logger_session.h"
#include "params/model/parameter_files.h"
#include "platform/text.h"

namespace sheets {

namespace {
constexpr int kTextNoLocation = 1240;
constexpr int kTextNoRecord = 1013;
constexpr int kTextNotSaved = 1014;
// Caption for Production rows that have no caption of their own.
constexpr const char* kProductionCaption = "Production";
}  // namespace

// Production mode is the host flag of the system settings; with no settings it is off.
bool ProductionMode() {
  const CSystemSettings* settings = GetSystemSettings();
  return settings && settings->GetHostFlag() != 0;
}

// Some examples: NibbleByte turns byte 0x12 into " v1.2", VersionBytes turns bytes 3 and 7 into "
// - v3.7", and Text takes a field of title.size bytes.
std::string FirmwareSuffix(const TitleRow& title, const std::uint8_t* blockArea) {
  switch (title.form) {
    case TitleForm::NibbleByte: {
      const std::uint8_t b = blockArea[title.blockOffset];
      return text::Format(" v%x.%x", b >> 4, b & 0x0F);
    }
    case TitleForm::DigitBytes:
      return VersionDigitsText(blockArea + title.blockOffset);
    case TitleForm::VersionBytes: {
      const std::uint8_t* v = blockArea + title.blockOffset;
      return text::Format(" - v%d.%d", v[0], v[1]);
    }
    case TitleForm::Text:
      return " " + std::string(text::FieldText(reinterpret_cast<const char*>(blockArea + title.blockOffset),
                                               static_cast<std::size_t>(title.size)));
    case TitleForm::None:
      break;
  }
  return {};
}

// Digits 0,1,2,3 give " - v1.23" and digits 1,2,3,4 give " - v12.34": a zero first digit is
// dropped.
std::string VersionDigitsText(const std::uint8_t* digits) {
  if (digits[0] != 0) return text::Format(" - v%d%d.%d%d", digits[0], digits[1], digits[2], digits[3]);
  return text::Format(" - v%d.%d%d", digits[1], digits[2], digits[3]);
}

// A negative firmwareOffset skips the firmware test; otherwise the byte at that offset must be at
// least the minimum.
bool CTypeSheet::ShowsProduction(const SheetRecipe& recipe, const std::uint8_t* blockArea) {
  if (!ProductionMode()) return false;
  const ProductionRow& row = recipe.production;
  return row.firmwareOffset < 0 || blockArea[row.firmwareOffset] >= row.minimum;
}

// Heading rows and Made rows are not counted, so a subclass that fills Made slots has to set the
// count itself.
int CTypeSheet::CountPages(const SheetRecipe& recipe, std::uint8_t typeCode, int statusFlag, bool production) {
  const bool listGroup = std::ranges::find(recipe.listGroupTypes, typeCode) != recipe.listGroupTypes.end();
  int count = 0;
  for (const PageRow& row : recipe.pages) {
    if (row.slot == kHeadingRow) continue;
    if (row.when == When::Always || (row.when == When::StatusFlag && statusFlag) ||
        (row.when == When::ListGroup && listGroup) || (row.when == When::Production && production))
      ++count;
  }
  return count;
}

CTypeSheet::CTypeSheet(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                       int clockErrorFlag, ui::Window* parent, CLoggerSession& session,
                       const SheetRecipe& recipe)
    : CLoggerParametersSheetDlg(
          job, typeCode, hostImages,
          CountPages(recipe, typeCode, statusFlag, ShowsProduction(recipe, session.GetWorkingImage().blockArea)),
          parent),
      session_(session),
      recipe_(recipe),
      statusFlag_(statusFlag),
      clockErrorFlag_(clockErrorFlag) {
  // Computed from the same inputs as the count passed to the base above, so the two agree.
  production_ = ShowsProduction(recipe, session.GetWorkingImage().blockArea);
  listGroup_ = std::ranges::find(recipe.listGroupTypes, typeCode) != recipe.listGroupTypes.end() ? 1 : 0;
}

// The pages first, then the view they pointed at, then the settings copy.
CTypeSheet::~CTypeSheet() {
  for (auto& page : pages_) page.reset();
  view_.reset();
  settingsCopy_.reset();
}

std::uint8_t* CTypeSheet::BlockArea() const {
  return session_.GetWorkingImage().blockArea;
}

// Slots out of range give null instead of indexing, and SetPage ignores them in the same way.
CLoggerParametersPage* CTypeSheet::GetPage(Slot slot) const {
  if (slot < 0 || slot >= kMaxSlots) return nullptr;
  return pages_[static_cast<std::size_t>(slot)].get();
}

// True when any recipe row for the slot has a condition that holds now.
bool CTypeSheet::Shows(Slot slot) const {
  return std::ranges::any_of(recipe_.pages, [&](const PageRow& row) { return row.slot == slot && Exists(row.when); });
}

CLoggerParametersGeneralDlg* CTypeSheet::GetGeneralPage() const {
  return static_cast<CLoggerParametersGeneralDlg*>(GetPage(kGeneralSlot));
}

void CTypeSheet::SetPage(Slot slot, std::unique_ptr<CLoggerParametersPage> page) {
  if (slot < 0 || slot >= kMaxSlots) return;
  pages_[static_cast<std::size_t>(slot)] = std::move(page);
}

// Both pages share the one settings copy.
void CTypeSheet::MakeListGroupPages(Slot powerWindows, Slot callTimes) {
  CommsSettingsImage* copy = GetSettingsCopy();
  const std::uint8_t type = GetTypeCode();
  SetPage(powerWindows, std::make_unique<CLoggerParametersPowerWindowsDlg>(GetHostImageList(), copy, type));
  SetPage(callTimes, std::make_unique<CLoggerParametersCallTimesDlg>(GetHostImageList(), copy, type));
}

const std::uint8_t* CTypeSheet::GsmClock() const {
  const CommsSettingsImage* copy = GetSettingsCopy();
  return copy ? copy->bytes + CommsSettingsImage::kLoggerSettings : nullptr;
}

bool CTypeSheet::HasListPages() const {
  // Only the recipe's listGroupStore slots are checked.
  return std::ranges::any_of(recipe_.listGroupStore, [this](Slot slot) { return GetPage(slot) != nullptr; });
}

bool CTypeSheet::InProductionMode() const { return ProductionMode(); }

bool CTypeSheet::Exists(When when) const {
  switch (when) {
    case When::Always:
      return true;
    case When::StatusFlag:
      return statusFlag_ != 0;
    case When::ListGroup:
      return listGroup_ != 0;
    case When::Production:
      return production_;
    // Whether a Made row shows depends only on whether its slot was filled, which RegisterPages
    // checks.
    case When::Made:
      return true;
  }
  return false;
}

void CTypeSheet::BuildPages() {
  // Runs first because CreatePages and ReadLoggerId in subclasses use the view.
  CreateView();
  // The copy is taken before the pages are made, since the pages are handed it.
  if (recipe_.settingsCopy) {
    settingsCopy_ = std::make_unique<CommsSettingsImage>();
    std::memcpy(settingsCopy_->bytes, session_.GetCommsSettings().bytes, CommsSettingsImage::kSize);
  }
  std::string title = WordText(FindLoggerType(GetTypeCode()).nameText);
  // The firmware suffix is added only when the status flag is set.
  if (statusFlag_) title += FirmwareSuffix(recipe_.title, BlockArea());
  SetTitle(title);
  AddTreeItem(title, 0, 0, -1);
  std::string zoneId;
  std::string locationId;
  ReadLoggerId(zoneId, locationId);
  CreatePages(zoneId, locationId);
  RegisterPages();
}

void CTypeSheet::RegisterPages() {
  // index counts only the pages actually added, so the page indices have no gaps.
  int index = 0;
  for (const PageRow& row : recipe_.pages) {
    if (row.slot == kHeadingRow) {
      // A heading row shows only when its condition holds.
      if (Exists(row.when)) AddTreeHeading(WordText(row.headingBefore), 0, 0);
      continue;
    }
    CLoggerParametersPage* page = GetPage(row.slot);
    if (!page || !Exists(row.when)) continue;
    if (row.headingBefore) AddTreeHeading(WordText(row.headingBefore), 0, 0);
    // An explicit caption comes first, then "Production" for Production rows, then the row's word
    // text.
    const std::string caption = row.caption                       ? std::string(row.caption)
                                : row.when == When::Production ? std::string(kProductionCaption)
                                                               : WordText(row.captionText);
    page->SetCaption(caption);
    AddPage(index++, page, row.templateId, caption);
  }
}

void CTypeSheet::Refresh(std::span<const RefreshRow> rows) {
  for (const RefreshRow& row : rows)
    if (CLoggerParametersPage* page = GetPage(row.slot)) row.action(page);
}

void CTypeSheet::LoadParameters() {
  std::string zoneId;
  std::string locationId;
  ReadLoggerId(zoneId, locationId);
  // Every record is read aside first: a file without the main record
  // replaces none of the shown blocks.
  std::vector<std::vector<std::uint8_t>> read(recipe_.records.size());
  for (std::size_t i = 0; i < recipe_.records.size(); ++i) {
    const RecordRow& record = recipe_.records[i];
    // A shorter record fills the start and leaves the rest as shown.
    const std::uint8_t* shown = BlockArea() + record.blockOffset;
    std::vector<std::uint8_t> scratch(shown, shown + record.size);
    const int result = LoadParameterBlock(zoneId.c_str(), locationId.c_str(), scratch.data(), scratch.size(),
                                          record.recordId, static_cast<std::size_t>(record.shortest));
    if (result == 0) {
      read[i] = std::move(scratch);
      continue;
    }
    // A failed Ignore record leaves its entry empty. Any other failure reports and returns before
    // any shown block changes.
    if (record.policy == RecordPolicy::Ignore) continue;
    ShowErrorBox(this, WordText(result == -2 ? kTextNoLocation : kTextNoRecord));
    return;
  }
  // Only records that were read are copied back.
  for (std::size_t i = 0; i < read.size(); ++i)
    if (!read[i].empty()) std::memcpy(BlockArea() + recipe_.records[i].blockOffset, read[i].data(), read[i].size());
  // A loaded block never changes which logger the sheet shows.
  StampLoggerId(zoneId.c_str(), locationId.c_str());
  Refresh(recipe_.refresh);
  // Dial-out settings are loaded only when a list page exists and the recipe asked for a settings
  // copy.
  if (HasListPages() && settingsCopy_) {
    const std::string key = zoneId + locationId;
    LoadLastKnownParameters(*settingsCopy_, key.c_str(), nullptr, GetTypeCode());
    Refresh(recipe_.listGroupReload);
  }
}

void CTypeSheet::SaveParameters() {
  std::string zoneId;
  std::string locationId;
  ReadLoggerId(zoneId, locationId);
  // The pages store into the blocks before any record is written.
  for (Slot slot : recipe_.saveOrder)
    if (CLoggerParametersPage* page = GetPage(slot)) page->UpdateParameters(0);
  for (const RecordRow& record : recipe_.records) {
    // A failed write is logged by the writer; an ignored record goes on.
    if (!SaveParameterBlock(zoneId.c_str(), locationId.c_str(), BlockArea() + record.blockOffset,
                            static_cast<std::size_t>(record.size), record.recordId) &&
        record.policy == RecordPolicy::ReportAndStop) {
      ShowErrorBox(this, WordText(kTextNotSaved));
      return;
    }
  }
  if (HasListPages() && settingsCopy_) {
    for (Slot slot : recipe_.listGroupStore)
      if (CLoggerParametersPage* page = GetPage(slot)) page->UpdateParameters(0);
    const std::string key = zoneId + locationId;
    SaveLastKnownParameters(settingsCopy_.get(), key.c_str(), GetTypeCode(), nullptr);
  }
}

void CTypeSheet::OnUpload() {
  // Each page in commitOrder is checked with UpdateParameters(1), and a 0 stops the upload before
  // anything is stored.
  for (Slot slot : recipe_.commitOrder)
    if (CLoggerParametersPage* page = GetPage(slot); page && page->UpdateParameters(1) == 0) return;
  // The ids are stamped before any page stores.
  if (CLoggerParametersGeneralDlg* general = GetGeneralPage())
    StampLoggerId(general->GetZoneId().c_str(), general->GetLocationId().c_str());
  const auto late = [this](Slot slot) {
    return std::ranges::find(recipe_.afterCopyBack, slot) != recipe_.afterCopyBack.end();
  };
  // Pages listed in afterCopyBack wait until the settings copy is back in the session.
  for (Slot slot : recipe_.commitOrder)
    if (CLoggerParametersPage* page = GetPage(slot); page && !late(slot)) page->UpdateParameters(0);
  // Copies the edited comms settings over the session's so that the upload uses them.
  if (settingsCopy_)
    std::memcpy(session_.GetCommsSettings().bytes, settingsCopy_->bytes, CommsSettingsImage::kSize);
  for (Slot slot : recipe_.afterCopyBack)
    if (CLoggerParametersPage* page = GetPage(slot)) page->UpdateParameters(0);
  if (RunUpload() != 0) EndDialog(ui::IDOK);
}

ConnectionJob* CTypeSheet::GetUploadJob() {
  // Without a connection job, the sheet makes one once and keeps it, set to this logger type and
  // its channel count.
  if (ConnectionJob* job = GetConnectionJob()) return job;
  if (!ownJob_) {
    ownJob_ = MakeDefaultJob(0);
    ownJob_->loggerType = GetTypeCode();
    ownJob_->channelCount = TypeChannelCount(GetTypeCode());
  }
  return ownJob_.get();
}

int CTypeSheet::UploadPassOnce() {
  // With no upload hook in the recipe, the loop ends at once.
  return recipe_.upload ? recipe_.upload(*this) : -1;
}

int CTypeSheet::RunUpload() {
  // In production mode the loop runs passes until one returns a negative value and then returns 0;
  // otherwise one pass runs, and a result of 1 is returned.
  const bool production = InProductionMode();
  int result = 0;
  for (;;) {
    const int pass = UploadPassOnce();
    if (pass < 0) break;
    if (pass == 1) result = 1;
    if (!production) break;
  }
  return production ? 0 : result;
}

}  // namespace sheets
