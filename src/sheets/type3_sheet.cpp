/*
 * Builds the type-3 sheet over the 184-byte block: its own general, record and status pages read
 * and write through one CBlock184View, and the recipe stores the whole block as record 3.
 * FillBlock184Status draws the status tree straight from the raw block: description, a battery
 * option bit, the logging state and three counters. Unlike type 1, the list-group pages are stored
 * and reloaded call times first, through explicit tables rather than ListGroupRows. Every page
 * receives view_, so CreatePages depends on CreateView having assigned it first.
 */
#include "sheets/type3_sheet.h"

#include <memory>
#include <span>

#include "common/logger_type_table.h"
#include "common/word_text.h"
#include "params/model/block74_view.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "resources/params_templates.h"
#include "resources/sheets_templates.h"
#include "sheets/block74_pages.h"
#include "sheets/list_group_rows.h"
#include "sheets/upload_pass.h"
#include "store/channel_series_writer.h"
#include "transfer/command_word_upload_dlg.h"
#include "transfer/command_word_upload_session_dlg.h"

namespace sheets {

namespace {

using S = CType3ParametersSheetDlg;
namespace r = resources;

// The name length handed to the general page, whose name reads and writes go through the view.
constexpr int kNameLength = 16;

constexpr PageRow kPages[] = {
    {S::kGeneral, When::Always, r::kGeneralPageTemplate, 119},
    {S::kRecord, When::Always, r::kRecordPageTemplate, 1091, 1460},
    {S::kStatus, When::StatusFlag, r::kStatusPageTemplate, 162},
    {S::kCallTimes, When::ListGroup, r::kTwoListPageTemplate, 503, 1461},
    {S::kPowerWindows, When::ListGroup, r::kPowerWindowsPageTemplate, 1093},
};
constexpr Slot kCommit[] = {S::kGeneral, S::kRecord, S::kCallTimes, S::kPowerWindows};
constexpr Slot kSave[] = {S::kGeneral, S::kRecord};
constexpr RefreshRow kRefresh[] = {
    {S::kGeneral, Call<CLoggerParametersGeneralDlg, &CLoggerParametersGeneralDlg::ShowComments>},
    {S::kRecord, Call<CLoggerParametersRecordDlg, &CLoggerParametersRecordDlg::ShowValues>},
    {S::kStatus, Call<CLoggerParametersStatusDlg, &CLoggerParametersStatusDlg::FillStatus>},
};
// The whole block; a record of the 74-byte form from an older file fills
// only the first 74 bytes.
constexpr RecordRow kRecords[] = {{3, block184::kSize, 0, RecordPolicy::ReportAndStop, block74::kSize}};
// Type 50 is the only type that gets the call-times and power-windows pages.
constexpr int kListGroupTypes[] = {50};
// This sheet stores and reloads its call times first.
constexpr Slot kListGroupStore[] = {S::kCallTimes, S::kPowerWindows};
// Reload runs in the same order as the store table above it, call times first.
constexpr RefreshRow kListGroupReload[] = {{S::kCallTimes, kReloadCallTimes}, {S::kPowerWindows, kReloadPowerWindows}};

}  // namespace

// The clock time is read from the view once, when the page is built.
CType3GeneralDlg::CType3GeneralDlg(CBlock184View* view, std::uint8_t typeCode, const char* zoneId,
                                   const char* locationId, int clockErrorFlag, ui::ImageList* hostImages)
    : CLoggerParametersGeneralDlg(typeCode, zoneId, locationId, view->GetClockTime(), clockErrorFlag, kNameLength, 0,
                                  hostImages, nullptr, nullptr),
      view_(view) {}

// The channel count comes from block184::kChannels; the other numbers are passed through as given.
CType3RecordDlg::CType3RecordDlg(CBlock184View* view, ui::ImageList* hostImages, std::uint8_t typeCode)
    : CLoggerParametersRecordDlg(hostImages, typeCode, 1, 1, 0, 0, 0, block184::kChannels, nullptr), view_(view) {}

// block must hold at least block184::kSize bytes, since fields are read at fixed offsets up to
// that size.
void FillBlock184Status(CLoggerParametersStatusDlg& page, const std::uint8_t* block, int typeCode) {
  // Reads a 32-bit value at a byte offset in the block and widens it to unsigned long for the
  // counter lines.
  const auto u32 = [block](int offset) { return static_cast<unsigned long>(bytes::U32(block + offset)); };
  const std::string description(
      text::FieldText(block + block184::kDescription, static_cast<std::size_t>(block184::kDescriptionSize)));
  // The tree title joins the type's name text and the block's description field.
  page.BeginTree(WordText(FindLoggerType(typeCode).nameText) + " " + description);
  const ui::TreeItem battery = page.AddSection(1, WordText(189), "", "");
  const ui::TreeItem logging = page.AddSection(6, WordText(353), "", "");
  const ui::TreeItem counters = page.AddSection(2, WordText(179), "", "");

  const std::uint8_t options = block[block184::kOptionByte];
  // Bit 0x08 of the option byte chooses the battery text: an option byte of 0x0A has the bit set
  // and shows 190, while 0x02 shows 191.
  page.AddLine(battery, WordText(192), WordText((options & 0x08) ? 190 : 191), "");
  const CChannelSeriesWriter writer;
  // The writer sees the block as a span of exactly block184::kSize bytes.
  page.AddLine(logging, WordText(188),
               writer.GetLoggingStateText(std::span<const std::uint8_t>(block, block184::kSize), 3, 0), "");
  // The counters are the 32-bit fields at offsets 154, 158 and 166, together with the status byte.
  AddCounterLines(page, counters, u32(154), u32(158), u32(166), block[block184::kStatusByte]);
  page.EndTree();
}

// Same construction as type 1, except that the title is taken from the description text field and
// not from the firmware bytes.
const SheetRecipe& CType3ParametersSheetDlg::Recipe() {
  static const SheetRecipe recipe{
      .pages = kPages,
      .commitOrder = kCommit,
      .saveOrder = kSave,
      .refresh = kRefresh,
      .records = kRecords,
      .title = {TitleForm::Text, block184::kDescription, block184::kDescriptionSize},
      .listGroupTypes = kListGroupTypes,
      .listGroupStore = kListGroupStore,
      .listGroupReload = kListGroupReload,
      .settingsCopy = true,
      .upload = RunFamilyUploadPass<CType3UploadDlg, UploadChoice1, CType3UploadSessionDlg>,
  };
  return recipe;
}

// Derives straight from CTypeSheet, so the 184-byte view comes from this class's CreateView
// override.
CType3ParametersSheetDlg::CType3ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                   ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                   ui::Window* parent, CLoggerSession& session)
    : CTypeSheet(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, Recipe()) {}

void CType3ParametersSheetDlg::CreatePages(const std::string& zoneId, const std::string& locationId) {
  const std::uint8_t type = GetTypeCode();
  // Unlike type 1, no GSM clock is passed to the general page.
  SetPage(kGeneral, std::make_unique<CType3GeneralDlg>(view_, type, zoneId.c_str(), locationId.c_str(),
                                                       GetClockErrorFlag(), GetHostImageList()));
  SetPage(kRecord, std::make_unique<CType3RecordDlg>(view_, GetHostImageList(), type));
  if (GetStatusFlag()) SetPage(kStatus, std::make_unique<CType3StatusDlg>(view_, type));
  if (GetListGroupFlag()) MakeListGroupPages(kPowerWindows, kCallTimes);
}

}  // namespace sheets
