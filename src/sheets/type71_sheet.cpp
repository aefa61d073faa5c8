/*
 * Builds the type 71 sheet over the type 71 layout of the 224-byte block, creating its pages
 * directly on CTypeSheet with one shared view_. The record-setup page fills its rate and tolerance
 * lists from that view, FillType71Status draws the status tree from the raw block, and Recipe
 * gathers the tables with the same order for commit and save.
 */
#include "sheets/type71_sheet.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "common/logger_type_table.h"
#include "common/word_text.h"
#include "params/editors/editor_page_common.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "resources/editors_templates.h"
#include "resources/params_templates.h"
#include "sheets/tolerance_list.h"
#include "sheets/upload_pass.h"
#include "store/channel_series_writer.h"
#include "transfer/framed_block_upload_dlg.h"
#include "transfer/framed_block_upload_session_dlg.h"

namespace sheets {

namespace {

using S = CType71ParametersSheetDlg;
namespace r = resources;
using namespace block224_71;

constexpr int kSampleRateList = 7083;
// The rates offered, each shown as its number and stored as that same number.
constexpr int kSampleRates[] = {1, 5, 10, 20, 25};

constexpr PageRow kPages[] = {
    {S::kProduction, When::Production, r::kProductionPageTemplate, 0},
    {S::kGeneral, When::Always, r::kGeneralPageTemplate, 119},
    {S::kRecordSetup, When::Always, r::kRecordSetupPageTemplate, 1091, 1460},
    {S::kStatus, When::StatusFlag, r::kStatusPageTemplate, 162},
};
// Status is in this order nowhere; it is only refreshed.
constexpr Slot kCommit[] = {S::kGeneral, S::kRecordSetup, S::kProduction};
constexpr RefreshRow kRefresh[] = {
    {S::kGeneral, Call<CLoggerParametersGeneralDlg, &CLoggerParametersGeneralDlg::ShowComments>},
    {S::kRecordSetup, Call<CLoggerParametersRecordSetupDlg, &CLoggerParametersRecordSetupDlg::ShowValues>},
    {S::kStatus, Call<CLoggerParametersStatusDlg, &CLoggerParametersStatusDlg::FillStatus>},
    {S::kProduction,
     Call<CLoggerParametersProductionParamsDlg, &CLoggerParametersProductionParamsDlg::RefreshValues>},
};
constexpr RecordRow kRecords[] = {{71, kSize, 0}};
// The record type the logging state is asked with.
constexpr int kStateRecordType = 71;

}  // namespace

// The clock time is read from the view once, when the page is built.
CType71GeneralDlg::CType71GeneralDlg(CBlock224View71* view, std::uint8_t typeCode, const char* zoneId,
                                     const char* locationId, int clockErrorFlag, ui::ImageList* hostImages)
    : CLoggerParametersGeneralDlg(typeCode, zoneId, locationId, view->GetClockTime(), clockErrorFlag, 0, 0,
                                  hostImages, nullptr, nullptr),
      view_(view) {}

// The combo argument is unused; the list is filled by control id, with the view's current rate
// selected.
void CType71RecordSetupDlg::FillSampleRateCombo(ui::ComboBox*) {
  std::vector<editor_page::Choice> choices;
  for (int rate : kSampleRates) choices.push_back({text::Format("%d", rate), rate});
  editor_page::FillChoices({this, kSampleRateList}, choices, view_->GetSampleRate());
}

void CType71RecordSetupDlg::FillDataToleranceCombo(ui::ComboBox*) {
  FillWholeToleranceList(*this, view_->GetDataTolerance());
}

// The block must hold at least kSize bytes, since the logging state reads a span of that length.
void FillType71Status(CLoggerParametersStatusDlg& page, const std::uint8_t* block, int typeCode) {
  // The title joins the type's name text and the firmware digits read from the block.
  page.BeginTree(WordText(FindLoggerType(typeCode).nameText) + VersionDigitsText(block + kFirmwareDigits));
  const ui::TreeItem identity =
      page.AddSection(CLoggerParametersStatusDlg::kIdentitySectionImage, WordText(355), "", "");
  AddModelIdentityLines(page, identity, block, kBlock224Type71Model);
  // A tenth of the 16-bit value, capped at 100: a raw 523 shows "52.3" and a raw 1500 shows
  // "100.0".
  const double value = std::min(bytes::U16(block + kStatusValue) * 0.1, 100.0);
  page.AddLine(identity, WordText(211), text::Format("%.1f", value), "");
  const ui::TreeItem logging = page.AddSection(CLoggerParametersStatusDlg::kSectionImage, WordText(353), "", "");
  // The state is asked for with record type 71 over the whole block.
  page.AddLine(logging, WordText(188),
               CChannelSeriesWriter().GetLoggingStateText(std::span<const std::uint8_t>(block, kSize),
                                                          kStateRecordType, 0),
               "");
  page.EndTree();
}

const SheetRecipe& CType71ParametersSheetDlg::Recipe() {
  // Built once on the first call; commit and save both use kCommit, and the upload pass uses the
  // type 71 dialogs with UploadChoice11.
  static const SheetRecipe recipe{
      .pages = kPages,
      .commitOrder = kCommit,
      .saveOrder = kCommit,
      .refresh = kRefresh,
      .records = kRecords,
      .title = {TitleForm::DigitBytes, kFirmwareDigits},
      .upload = RunFamilyUploadPass<CType71UploadDlg, UploadChoice11, CType71UploadSessionDlg>,
  };
  return recipe;
}

CType71ParametersSheetDlg::CType71ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                     ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                     ui::Window* parent, CLoggerSession& session)
    : CTypeSheet(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, Recipe()) {}

void CType71ParametersSheetDlg::CreatePages(const std::string& zoneId, const std::string& locationId) {
  const std::uint8_t type = GetTypeCode();
  // The production page needs the production flag and the status page the status flag; the general
  // and record-setup pages are always made.
  if (GetProductionFlag()) SetPage(kProduction, std::make_unique<CType71ProductionDlg>(view_));
  SetPage(kGeneral, std::make_unique<CType71GeneralDlg>(view_, type, zoneId.c_str(), locationId.c_str(),
                                                        GetClockErrorFlag(), GetHostImageList()));
  SetPage(kRecordSetup, std::make_unique<CType71RecordSetupDlg>(view_, GetHostImageList(), type));
  if (GetStatusFlag()) SetPage(kStatus, std::make_unique<CType71StatusDlg>(view_, type));
}

}  // namespace sheets
