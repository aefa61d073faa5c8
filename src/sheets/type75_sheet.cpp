/*
 * Wires the 512-byte-block sheets of types 75 and 77: page tables, commit, save and refresh
 * orders, the records to load, and the page objects each sheet creates. Type 77 copies type 75's
 * recipe and swaps only the page table and record rows, so it lists no switching-time page. Both
 * sheets upload through FlowControlUploadPass. A derived sheet supplies its own recipe through the
 * constructor that takes one.
 */
#include "sheets/type75_sheet.h"

#include <memory>

#include "resources/editors_templates.h"
#include "resources/params_templates.h"
#include "resources/prv_editors_templates.h"
#include "sheets/upload_pass.h"
#include "transfer/type75_upload_dlg.h"
#include "transfer/type75_upload_session_dlg.h"

namespace sheets {

namespace {

using S = CBlock512Sheet;
namespace r = resources;

// Listed first in both page tables, but the page appears only under When::Production.
constexpr PageRow kProductionRow = {S::kProduction, When::Production, r::kProductionPageTemplate, 0};
constexpr PageRow kGeneralRow = {S::kGeneral, When::Always, r::kGeneralPageTemplate, 119};
constexpr PageRow kFlowCalibrationRow = {S::kFlowCalibration, When::Always, r::kFlowCalibrationPageTemplate, 221};
constexpr PageRow kRecordRow = {S::kRecord, When::Always, r::kTwoChannelRecordPageTemplate, 349, 1460};
constexpr PageRow kFlowControlRow = {S::kFlowControl, When::Always, r::kFlowControlPageTemplate, 213, 1459};
constexpr PageRow kStatusRow = {S::kStatus, When::StatusFlag, r::kStatusPageTemplate, 162};

// Type 75 only: the switching-time list sits between flow control and status.
constexpr PageRow kPages75[] = {
    kProductionRow, kGeneralRow, kFlowCalibrationRow, kRecordRow, kFlowControlRow,
    {S::kTimeControlList, When::Always, r::kSwitchTimeListPageTemplate, 217},
    kStatusRow,
};
// The same as kPages75 without the switching-time list.
constexpr PageRow kPages77[] = {
    kProductionRow, kGeneralRow, kFlowCalibrationRow, kRecordRow, kFlowControlRow, kStatusRow,
};
// A walk skips the slots a sheet does not show.
constexpr Slot kCommit[] = {S::kGeneral,         S::kRecord,          S::kFlowControl,
                            S::kTimeControlList, S::kFlowCalibration, S::kProduction};
// Each row calls the slot's page through the named base-class method. Status rebuilds its tree
// with FillStatus, and production uses RefreshValues.
constexpr RefreshRow kRefresh[] = {
    {S::kGeneral, Call<CLoggerParametersGeneralDlg, &CLoggerParametersGeneralDlg::ShowComments>},
    {S::kRecord, Call<CLoggerParametersTwoChannelRecordDlg, &CLoggerParametersTwoChannelRecordDlg::ShowValues>},
    {S::kFlowControl, Call<CLoggerParametersFlowControlTypeDlg, &CLoggerParametersFlowControlTypeDlg::ShowValues>},
    {S::kTimeControlList,
     Call<CLoggerParametersTimeControlListTypeDlg, &CLoggerParametersTimeControlListTypeDlg::ShowValues>},
    {S::kFlowCalibration, Call<CLoggerParametersFlowCalibrationDlg, &CLoggerParametersFlowCalibrationDlg::ShowValues>},
    {S::kStatus, Call<CLoggerParametersStatusDlg, &CLoggerParametersStatusDlg::FillStatus>},
    {S::kProduction,
     Call<CLoggerParametersProductionParamsDlg, &CLoggerParametersProductionParamsDlg::RefreshValues>},
};
// The second block first; a file without it still loads the main block.
constexpr RecordRow kRecords75[] = {
    {75, block512::kSecondSize, block512::kSecondBlock, RecordPolicy::Ignore},
    {74, block512::kSize, 0},
};
// Records 77 and 76 use the same sizes, offsets and policy as type 75's records 75 and 74.
constexpr RecordRow kRecords77[] = {
    {77, block512::kSecondSize, block512::kSecondBlock, RecordPolicy::Ignore},
    {76, block512::kSize, 0},
};

}  // namespace

// Every connection kind goes through the session: these loggers take no SMS.
int FlowControlUploadPass(CTypeSheet& sheet) {
  // Type 75's upload dialog, choice and session dialog serve both types, since both recipes point
  // here.
  return RunFamilyUploadPass<CType75UploadDlg, UploadChoice75, CType75UploadSessionDlg>(sheet);
}

void CBlock512Sheet::CreateCommonPages(const std::string& zoneId, const std::string& locationId,
                                       const std::uint8_t* gsmClock) {
  // gsmClock is forwarded as given; CType75ParametersSheetDlg::CreatePages passes null.
  SetPage(kGeneral, std::make_unique<CType75GeneralDlg>(view_, GetTypeCode(), zoneId.c_str(), locationId.c_str(),
                                                        GetClockErrorFlag(), GetHostImageList(), gsmClock));
  SetPage(kFlowControl, std::make_unique<CType75FlowControlDlg>(view_));
  // A page whose slot the recipe hides is never created, so no time-control page exists unless the
  // table lists it.
  if (Shows(kTimeControlList)) SetPage(kTimeControlList, std::make_unique<CType75TimeControlListDlg>(view_));
  if (Shows(kProduction)) SetPage(kProduction, std::make_unique<CType75ProductionDlg>(view_));
}

const SheetRecipe& CType75ParametersSheetDlg::Recipe() {
  static const SheetRecipe recipe{
      .pages = kPages75,
      .commitOrder = kCommit,
      .saveOrder = kCommit,
      .refresh = kRefresh,
      .records = kRecords75,
      .title = {TitleForm::DigitBytes, flow512::kFirmwareDigits},
      .upload = FlowControlUploadPass,
  };
  return recipe;
}

const SheetRecipe& CType77ParametersSheetDlg::Recipe() {
  static const SheetRecipe recipe = [] {
    // A copy of type 75's recipe, built on the first call. The refresh list, commit and save
    // orders, title and upload all stay type 75's.
    SheetRecipe r = CType75ParametersSheetDlg::Recipe();
    r.pages = kPages77;
    r.records = kRecords77;
    return r;
  }();
  return recipe;
}

// Delegates with type 75's recipe; CType77ParametersSheetDlg calls the recipe-taking constructor
// directly with its own.
CType75ParametersSheetDlg::CType75ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                     ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                     ui::Window* parent, CLoggerSession& session)
    : CType75ParametersSheetDlg(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, Recipe()) {}

CType75ParametersSheetDlg::CType75ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                     ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                     ui::Window* parent, CLoggerSession& session,
                                                     const SheetRecipe& recipe)
    : CBlock512Sheet(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, recipe) {}

void CType75ParametersSheetDlg::CreatePages(const std::string& zoneId, const std::string& locationId) {
  // No GSM clock is given to the General page here.
  CreateCommonPages(zoneId, locationId, nullptr);
  SetPage(kRecord, std::make_unique<CType75RecordDlg>(view_));
  // Record and calibration pages are set unconditionally; both page tables list them as Always.
  SetPage(kFlowCalibration, std::make_unique<CType75FlowCalibrationDlg>(view_, GetTypeCode()));
  // Created only when shown, matching the StatusFlag row.
  if (Shows(kStatus)) SetPage(kStatus, std::make_unique<CType75StatusDlg>(view_, GetTypeCode()));
}

// Only the recipe passed here differs from type 75's construction.
CType77ParametersSheetDlg::CType77ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                     ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                     ui::Window* parent, CLoggerSession& session)
    : CType75ParametersSheetDlg(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, Recipe()) {}

}  // namespace sheets
