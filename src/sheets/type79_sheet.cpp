/*
 * Assembles the sheet of types 79 and 83 from constant tables gathered into one recipe: which
 * pages exist and when, the order pages commit and save, how each page refreshes, and the one
 * record the sheet reads. CreatePages builds the common pages over the 512-byte view first, then
 * the type-79 flow calibration and status pages. The list-group pages follow only when the
 * list-group flag is set, and 83 is the only type the recipe lists for that group.
 */
#include "sheets/type79_sheet.h"

#include <memory>

#include "params/model/logger_session.h"
#include "resources/editors_templates.h"
#include "resources/params_templates.h"
#include "resources/prv_editors_templates.h"
#include "resources/sheets_templates.h"
#include "sheets/list_group_rows.h"

namespace sheets {

namespace {

using S = CType79ParametersSheetDlg;
namespace r = resources;

// Each row's When value decides whether its page is built: Status needs the status flag, and the
// call-times and power-windows pages need the list group.
constexpr PageRow kPages[] = {
    {S::kProduction, When::Production, r::kProductionPageTemplate, 0},
    {S::kStatus, When::StatusFlag, r::kStatusPageTemplate, 162},
    {S::kGeneral, When::Always, r::kGeneralPageTemplate, 119},
    {S::kFlowCalibration, When::Always, r::kFlowCalibrationPageTemplate, 221},
    {S::kFlowControl, When::Always, r::kFlowControlPageTemplate, 213, 1459},
    {S::kTimeControlList, When::Always, r::kSwitchTimeListPageTemplate, 217},
    {S::kCallTimes, When::ListGroup, r::kTwoListPageTemplate, 503, 1461},
    {S::kPowerWindows, When::ListGroup, r::kPowerWindowsPageTemplate, 1093},
};
constexpr Slot kCommit[] = {S::kGeneral,      S::kFlowControl, S::kTimeControlList, S::kFlowCalibration,
                            S::kPowerWindows, S::kCallTimes,   S::kProduction};
// Saving walks the commit order without the power-windows and call-times pages; Status is in
// neither list, only in the refresh table.
constexpr Slot kSave[] = {S::kGeneral, S::kFlowControl, S::kTimeControlList, S::kFlowCalibration, S::kProduction};
constexpr RefreshRow kRefresh[] = {
    {S::kGeneral, Call<CLoggerParametersGeneralDlg, &CLoggerParametersGeneralDlg::ShowComments>},
    {S::kFlowControl, Call<CLoggerParametersFlowControlTypeDlg, &CLoggerParametersFlowControlTypeDlg::ShowValues>},
    {S::kTimeControlList,
     Call<CLoggerParametersTimeControlListTypeDlg, &CLoggerParametersTimeControlListTypeDlg::ShowValues>},
    {S::kFlowCalibration, Call<CLoggerParametersFlowCalibrationDlg, &CLoggerParametersFlowCalibrationDlg::ShowValues>},
    {S::kStatus, Call<CLoggerParametersStatusDlg, &CLoggerParametersStatusDlg::FillStatus>},
    {S::kProduction,
     Call<CLoggerParametersProductionParamsDlg, &CLoggerParametersProductionParamsDlg::RefreshValues>},
};
// One record, 78, sized to the whole 512-byte block, with no second block behind it.
constexpr RecordRow kRecords[] = {{78, block512::kSize, 0}};
constexpr int kListGroupTypes[] = {83};
using ListGroup = ListGroupRows<S::kPowerWindows, S::kCallTimes>;

}  // namespace

const SheetRecipe& CType79ParametersSheetDlg::Recipe() {
  // Built on the first call, with the same object returned after that; the tables it points to are
  // constexpr, so its views stay valid.
  static const SheetRecipe recipe{
      .pages = kPages,
      .commitOrder = kCommit,
      .saveOrder = kSave,
      .refresh = kRefresh,
      .records = kRecords,
      .title = {TitleForm::DigitBytes, flow512::kFirmwareDigits},
      .listGroupTypes = kListGroupTypes,
      .listGroupStore = ListGroup::kStore,
      .listGroupReload = ListGroup::kReload,
      .settingsCopy = true,
      .upload = FlowControlUploadPass,
  };
  return recipe;
}

CType79ParametersSheetDlg::CType79ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                     ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                     ui::Window* parent, CLoggerSession& session)
    : CBlock512Sheet(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, Recipe()) {}

void CType79ParametersSheetDlg::CreatePages(const std::string& zoneId, const std::string& locationId) {
  const std::uint8_t type = GetTypeCode();
  // The General page gets the GSM clock bytes only when both the list-group flag and the status
  // flag are set; otherwise it gets none.
  const std::uint8_t* gsmClock = GetListGroupFlag() && GetStatusFlag() ? GsmClock() : nullptr;
  // The layout code of the block as the logger sent it.
  const std::uint8_t layout = GetSession().BlockArea()[0];
  // The common pages come first; the flow calibration and status pages built after them share the
  // same view, type code and layout byte.
  CreateCommonPages(zoneId, locationId, gsmClock);
  SetPage(kFlowCalibration, std::make_unique<CType79FlowCalibrationDlg>(view_, type, layout));
  if (Shows(kStatus)) SetPage(kStatus, std::make_unique<CType79StatusDlg>(view_, type, layout));
  if (GetListGroupFlag()) MakeListGroupPages(kPowerWindows, kCallTimes);
}

}  // namespace sheets
