/*
 * Builds the type-1 sheet's fixed recipe and creates its pages over the 74-byte block. The base
 * sheet reads the recipe's tables (pages, commit and save orders, refresh calls, one record row)
 * and CreatePages fills the slots those rows name. The status page exists only with the status
 * flag, and the call-times and power-windows pages only with the list-group flag; the recipe names
 * types 51 and 52 as the list-group types. Upload runs the family upload pass with the type-1
 * dialogs and choice.
 */
#include "sheets/type1_sheet.h"

#include <memory>

#include "resources/params_templates.h"
#include "resources/sheets_templates.h"
#include "sheets/list_group_rows.h"
#include "sheets/upload_pass.h"
#include "transfer/command_word_upload_dlg.h"
#include "transfer/command_word_upload_session_dlg.h"

namespace sheets {

namespace {

using S = CType1ParametersSheetDlg;
namespace r = resources;

// Each row ties a slot to the condition under which it exists and to its template; the StatusFlag
// row matches the GetStatusFlag test in CreatePages and the two ListGroup rows match the
// GetListGroupFlag test.
constexpr PageRow kPages[] = {
    {S::kGeneral, When::Always, r::kGeneralPageTemplate, 119},
    {S::kRecord, When::Always, r::kRecordPageTemplate, 1091, 1460},
    {S::kStatus, When::StatusFlag, r::kStatusPageTemplate, 162},
    {S::kCallTimes, When::ListGroup, r::kTwoListPageTemplate, 503, 1461},
    {S::kPowerWindows, When::ListGroup, r::kPowerWindowsPageTemplate, 1093},
};
// Commit writes power windows before call times, the reverse of type 3; the save order leaves out
// the status and list-group pages.
constexpr Slot kCommit[] = {S::kGeneral, S::kRecord, S::kPowerWindows, S::kCallTimes};
constexpr Slot kSave[] = {S::kGeneral, S::kRecord};
constexpr RefreshRow kRefresh[] = {
    {S::kGeneral, Call<CLoggerParametersGeneralDlg, &CLoggerParametersGeneralDlg::ShowComments>},
    {S::kRecord, Call<CLoggerParametersRecordDlg, &CLoggerParametersRecordDlg::ShowValues>},
    {S::kStatus, Call<CLoggerParametersStatusDlg, &CLoggerParametersStatusDlg::FillStatus>},
};
constexpr RecordRow kRecords[] = {{1, block74::kSize, 0}};
constexpr int kListGroupTypes[] = {51, 52};
using ListGroup = ListGroupRows<S::kPowerWindows, S::kCallTimes>;

}  // namespace

// A function-local static, built once on first call and shared by every sheet of this class, so
// the constructor can pass it to the base before the object exists.
const SheetRecipe& CType1ParametersSheetDlg::Recipe() {
  static const SheetRecipe recipe{
      .pages = kPages,
      .commitOrder = kCommit,
      .saveOrder = kSave,
      .refresh = kRefresh,
      .records = kRecords,
      .title = {TitleForm::NibbleByte, block74::kFirmware},
      .listGroupTypes = kListGroupTypes,
      .listGroupStore = ListGroup::kStore,
      .listGroupReload = ListGroup::kReload,
      .settingsCopy = true,
      .upload = RunFamilyUploadPass<CType1UploadDlg, UploadChoice1, CType1UploadSessionDlg>,
  };
  return recipe;
}

CType1ParametersSheetDlg::CType1ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                   ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                   ui::Window* parent, CLoggerSession& session)
    : CBlock74Sheet(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, Recipe()) {}

void CType1ParametersSheetDlg::CreatePages(const std::string& zoneId, const std::string& locationId) {
  const std::uint8_t type = GetTypeCode();
  // The general page gets the GSM clock only when both the list-group and status flags are set,
  // and null otherwise.
  const std::uint8_t* gsmClock = GetListGroupFlag() && GetStatusFlag() ? GsmClock() : nullptr;
  SetPage(kGeneral, std::make_unique<CType1GeneralDlg>(view_, type, zoneId.c_str(), locationId.c_str(),
                                                       GetClockErrorFlag(), GetHostImageList(), gsmClock));
  SetPage(kRecord, std::make_unique<CType1RecordDlg>(view_, GetHostImageList(), type));
  if (GetStatusFlag()) SetPage(kStatus, std::make_unique<CType1StatusDlg>(view_, type));
  // Power windows are passed first and call times second, the same order as the ListGroupRows
  // arguments.
  if (GetListGroupFlag()) MakeListGroupPages(kPowerWindows, kCallTimes);
}

}  // namespace sheets
