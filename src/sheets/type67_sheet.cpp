/*
 * Assembles the two-channel sheet over the 426-byte block from fixed tables like type 63's, adding
 * calibration and GPRS pages. In CreatePages, Type67OptionsFor and the view's comms capability
 * decide which optional pages exist, and capability_ keeps that value. RunUpload takes the place
 * of a recipe upload pass with a loop that repeats in production mode.
 */
#include "sheets/type67_sheet.h"

#include <memory>
#include <string>

#include "common/connection_job.h"
#include "params/list_group_pages.h"
#include "platform/ui/ui_types.h"
#include "resources/editors_templates.h"
#include "resources/params_templates.h"
#include "resources/sheets426_templates.h"
#include "sheets/block426_ext_pages.h"
#include "sheets/list_group_rows.h"
#include "transfer/type67_upload_dlg.h"

namespace sheets {

namespace {

using S = CType67ParametersSheetDlg;
namespace r = resources;

constexpr int kSiteInfoLength = 125;
constexpr int kChannels = 2;

// The call times and GPRS rows are marked Always, yet CreatePages builds at most one of them, by
// comms capability.
constexpr PageRow kPages[] = {
    {S::kProduction, When::Always, r::kProductionPageTemplate, 0, 0, "Production"},
    {S::kGeneral, When::Always, r::kGeneralPageTemplate, 119},
    {S::kRecord, When::Always, r::kRecordChannelsPageTemplate, 349, 1460},
    {S::kCalibration, When::Always, r::kDataCalibrationPageTemplate, 1305},
    {S::kStatus, When::StatusFlag, r::kStatusPageTemplate, 162},
    {S::kCallTimes, When::Always, r::kTwoListPageTemplate, 503, 1461},
    {S::kGprs, When::Always, r::kGprsSettingsPageTemplate, 1274, 1461},
};
constexpr Slot kCommit[] = {S::kGeneral, S::kRecord, S::kCallTimes, S::kGprs, S::kProduction, S::kCalibration};
// Call times and GPRS settings are committed but not saved here; they are stored and reloaded
// through the list-group rows below.
constexpr Slot kSave[] = {S::kGeneral, S::kRecord, S::kCalibration, S::kProduction};
using Record = CLoggerParametersRecordChannelsDlg;
using Calibration = CLoggerParametersDataCalibrationDlg;
using Production = CLoggerParametersProductionParamsDlg;
constexpr RefreshRow kRefresh[] = {
    {S::kGeneral, Call<CLoggerParametersGeneralDlg, &CLoggerParametersGeneralDlg::ShowComments>},
    {S::kRecord, Call<Record, &Record::ShowValues>},
    {S::kCalibration, Call<Calibration, &Calibration::ShowValues>},
    {S::kStatus, Call<CLoggerParametersStatusDlg, &CLoggerParametersStatusDlg::FillStatus>},
    {S::kProduction, Call<Production, &Production::RefreshValues>},
};
constexpr RecordRow kRecords[] = {{56, block426::kSize, 0}};
constexpr Slot kListStore[] = {S::kCallTimes, S::kGprs};
constexpr RefreshRow kListReload[] = {
    {S::kCallTimes, kReloadCallTimes},
    {S::kGprs, Call<CLoggerParametersGPRSSettingsDlg, &CLoggerParametersGPRSSettingsDlg::RefreshFromParameters>},
};

}  // namespace

Type67Options Type67OptionsFor(int type) {
  // Example: type 60 gets call times but no calibration page, type 12 gets both, and any code not
  // listed gets neither.
  switch (type) {
    case 12:
    case 13:
    case 65:
    case 67:
    case 68:
    case 69:
    case 72:
      return {true, true};
    case 60:
      return {false, true};
    default:
      return {false, false};
  }
}

const SheetRecipe& CType67ParametersSheetDlg::Recipe() {
  // Built once; it has no upload field, because RunUpload is overridden instead, and no list-group
  // types.
  static const SheetRecipe recipe{
      .pages = kPages,
      .commitOrder = kCommit,
      .saveOrder = kSave,
      .refresh = kRefresh,
      .records = kRecords,
      .title = {TitleForm::DigitBytes, block426::kFirmwareDigits},
      .listGroupStore = kListStore,
      .listGroupReload = kListReload,
      .settingsCopy = true,
  };
  return recipe;
}

CType67ParametersSheetDlg::CType67ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                     ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                     ui::Window* parent, CLoggerSession& session)
    : CBlock426ExtSheet(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, Recipe()) {}

int CType67ParametersSheetDlg::RunUpload() {
  const bool production = InProductionMode();
  CLoggerParametersGeneralDlg* general = GetGeneralPage();
  // Returns 0 without a general page, before the dialog is made or counted.
  if (!general) return 0;
  ConnectionJob* job = GetUploadJob();
  CType67UploadDlg dialog(GetTypeCode(), job, general->GetZoneId().c_str(), general->GetZoneName().c_str(),
                          general->GetLocationId().c_str(), general->GetLocationName().c_str(), BlockArea());
  // Counts once per call that reaches here, not once per round.
  ++dialogsMade_;
  int result = 0;
  for (;;) {
    if (dialog.DoModal() != ui::IDOK) break;
    if (RunSmsUploadAfterDialog<CType67SMSUploadDlg, CType67UploadSessionDlg, UploadChoice67>(
            dialog, [&](SmsUploadRoute) { return dialog.GetTimeOffset(); }, job, &GetSession()) == 1)
      result = 1;
    // Outside production mode the loop runs once; in production mode it repeats until cancel, and
    // the method returns 0 however the uploads went.
    if (!production) break;
  }
  return production ? 0 : result;
}

void CType67ParametersSheetDlg::CreatePages(const std::string& zoneId, const std::string& locationId) {
  const std::uint8_t type = GetTypeCode();
  const Type67Options options = Type67OptionsFor(type);
  CBlock426ExtView* view = View();
  ui::ImageList* images = GetHostImageList();
  CommsSettingsImage* copy = GetSettingsCopy();
  // Read per type before any page is made, and kept for GetCommsCapability and the GPRS page.
  capability_ = view->GetCommsCapability(type);
  // Call times need capability 0 and GPRS needs more than 0, so at most one of the two pages
  // exists; a negative capability gives neither, and no GSM clock.
  const bool callTimes = options.callTimes && capability_ == 0;
  // Example: type 67 at capability 0 with the status flag gets call times and the GSM clock; at
  // capability 2 it gets the GPRS page with 2 instead.
  const bool gsmClock = (callTimes || capability_ > 0) && GetStatusFlag();
  SetPage(kGeneral, std::make_unique<CBlock426ExtGeneralPage>(view, type, zoneId.c_str(), locationId.c_str(),
                                                              GetClockErrorFlag(), kSiteInfoLength, images,
                                                              gsmClock ? GsmClock() : nullptr));
  SetPage(kRecord, std::make_unique<CBlock426ExtRecordPage>(view, RecordPageBinding{}, 1, 1, kChannels, 0));
  if (InProductionMode()) SetPage(kProduction, std::make_unique<CBlock426ExtProductionPage>(view));
  if (options.dataCalibration)
    SetPage(kCalibration, std::make_unique<CBlock426ExtDataCalibrationPage>(
                              view, type, CalibrationColumn::MeterOnly, 1, 0, GetStatusFlag() ? 0 : 1));
  if (GetStatusFlag())
    SetPage(kStatus, std::make_unique<CBlock426ExtStatusPage>(view, type, StatusArrangement::TwoChannels));
  // The call times page and the GPRS page both work on the settings copy.
  if (callTimes) SetPage(kCallTimes, std::make_unique<CLoggerParametersCallTimesDlg>(images, copy, type));
  if (capability_ > 0)
    SetPage(kGprs, std::make_unique<CBlock426ExtGprsPage>(view, CallChannelRule::TwoChannels, images, copy,
                                                          capability_, &GetSession()));
}

}  // namespace sheets
