/*
 * Assembles the type 63 sheet from fixed tables: page rows, commit and save orders, refresh calls,
 * record 56 of the 426-byte block and the list-group rows, all gathered once by Recipe.
 * CreatePages then builds each page object over the one shared view. The upload pass shows the
 * type 63 dialog before handing off to the text-message or session route.
 */
#include "sheets/type63_sheet.h"

#include <memory>
#include <string>

#include "common/system_settings.h"
#include "resources/editors_templates.h"
#include "resources/params_templates.h"
#include "resources/sheets_templates.h"
#include "sheets/block426_ext_pages.h"
#include "sheets/list_group_rows.h"
#include "transfer/type63_upload_dlg.h"

namespace sheets {

namespace {

using S = CType63ParametersSheetDlg;
namespace r = resources;

constexpr int kSiteInfoLength = 125;
constexpr int kSecondsPerHour = 3600;

// CreatePages builds the production page only in production mode, even though its row is marked
// Always.
constexpr PageRow kPages[] = {
    {S::kProduction, When::Always, r::kProductionPageTemplate, 0, 0, "Production"},
    {S::kGeneral, When::Always, r::kGeneralPageTemplate, 119},
    {S::kChannelConfig, When::Always, r::kChannelConfigPageTemplate, 352, 1460},
    {S::kRecord, When::Always, r::kRecordChannelsPageTemplate, 349},
    {S::kStatus, When::StatusFlag, r::kStatusPageTemplate, 162},
    {S::kCallTimes, When::ListGroup, r::kTwoListPageTemplate, 503, 1461},
    {S::kPowerWindows, When::ListGroup, r::kPowerWindowsPageTemplate, 1093},
};
constexpr Slot kCommit[] = {S::kGeneral,   S::kChannelConfig, S::kRecord,
                            S::kPowerWindows, S::kCallTimes,  S::kProduction};
// Saving covers only the block pages; call times and power windows, kept on the settings copy, are
// committed but not saved here, and status is in neither list.
constexpr Slot kSave[] = {S::kGeneral, S::kChannelConfig, S::kRecord, S::kProduction};
using Channels = CLoggerParametersQvixTypeChannelConfigDlg;
using Record = CLoggerParametersRecordChannelsDlg;
using Production = CLoggerParametersProductionParamsDlg;
// There is no row for the two list pages; they are reloaded through the list-group rows instead.
constexpr RefreshRow kRefresh[] = {
    {S::kGeneral, Call<CLoggerParametersGeneralDlg, &CLoggerParametersGeneralDlg::ShowComments>},
    {S::kChannelConfig, Call<Channels, &Channels::ShowValues>},
    {S::kRecord, Call<Record, &Record::ShowValues>},
    {S::kStatus, Call<CLoggerParametersStatusDlg, &CLoggerParametersStatusDlg::FillStatus>},
    {S::kProduction, Call<Production, &Production::RefreshValues>},
};
constexpr RecordRow kRecords[] = {{56, block426::kSize, 0}};
constexpr int kListTypes[] = {63};
using ListGroup = ListGroupRows<S::kPowerWindows, S::kCallTimes>;

// One pass of the upload loop: the type's dialog over the sheet's job, then
// the text-message dialog or the session by the connection kind.
int Type63UploadPass(CTypeSheet& sheet) {
  CLoggerParametersGeneralDlg* general = sheet.GetGeneralPage();
  // Returns -1 when there is no general page or the dialog is cancelled; otherwise the route's
  // result is returned as it is.
  if (!general) return -1;
  ConnectionJob* job = sheet.GetUploadJob();
  CType63UploadDlg dialog(sheet.GetTypeCode(), job, general->GetZoneId().c_str(), general->GetZoneName().c_str(),
                          general->GetLocationId().c_str(), general->GetLocationName().c_str());
  if (dialog.DoModal() != ui::IDOK) return -1;
  return RunSmsUploadAfterDialog<CType63SMSUploadDlg, CType63UploadSessionDlg, UploadChoice63>(
      dialog, [&](SmsUploadRoute route) { return Type63UploadHours(route, dialog.GetTimeOffset()); }, job,
      &sheet.GetSession());
}

}  // namespace

std::int32_t Type63UploadHours(SmsUploadRoute route, std::int32_t dialogOffset) {
  // Example: with a daylight offset of 5400 seconds a session gets 1, since the division
  // truncates; with no settings it gets 0.
  if (route == SmsUploadRoute::Sms) return dialogOffset;
  const CSystemSettings* settings = GetSystemSettings();
  return settings ? static_cast<std::int32_t>(settings->GetDaylightOffset() / kSecondsPerHour) : 0;
}

const SheetRecipe& CType63ParametersSheetDlg::Recipe() {
  static const SheetRecipe recipe{
      .pages = kPages,
      .commitOrder = kCommit,
      .saveOrder = kSave,
      .refresh = kRefresh,
      .records = kRecords,
      .title = {TitleForm::DigitBytes, block426::kFirmwareDigits},
      .listGroupTypes = kListTypes,
      .listGroupStore = ListGroup::kStore,
      .listGroupReload = ListGroup::kReload,
      .settingsCopy = true,
      .upload = Type63UploadPass,
  };
  return recipe;
}

CType63ParametersSheetDlg::CType63ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                     ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                     ui::Window* parent, CLoggerSession& session)
    : CBlock426ExtSheet(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, Recipe()) {}

void CType63ParametersSheetDlg::CreatePages(const std::string& zoneId, const std::string& locationId) {
  const std::uint8_t type = GetTypeCode();
  CBlock426ExtView* view = View();
  ui::ImageList* images = GetHostImageList();
  // The general page gets the GSM clock only when both the list-group flag and the status flag are
  // set, and nullptr otherwise.
  const bool gsmClock = GetListGroupFlag() && GetStatusFlag();
  SetPage(kGeneral, std::make_unique<CBlock426ExtGeneralPage>(view, type, zoneId.c_str(), locationId.c_str(),
                                                              GetClockErrorFlag(), kSiteInfoLength, images,
                                                              gsmClock ? GsmClock() : nullptr));
  SetPage(kChannelConfig, std::make_unique<CBlock426ExtChannelConfigPage>(view, block426ext::kChannels));
  SetPage(kRecord, std::make_unique<CBlock426ExtRecordPage>(view, RecordPageBinding{}, 1, 1, block426ext::kChannels, 0));
  // The production and status pages are made only under their conditions, so their slots can stay
  // empty.
  if (InProductionMode()) SetPage(kProduction, std::make_unique<CBlock426ExtProductionPage>(view));
  if (GetStatusFlag())
    SetPage(kStatus, std::make_unique<CBlock426ExtStatusPage>(view, type, StatusArrangement::TwoChannels));
  // Both list pages come from one call over their two slots.
  if (GetListGroupFlag()) MakeListGroupPages(kPowerWindows, kCallTimes);
}

}  // namespace sheets
