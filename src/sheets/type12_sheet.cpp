/*
 * Builds the sheet shared by several types over the 426-byte block plus an extension record.
 * Type12OptionsFor picks which optional pages each type gets, and CreatePages combines those
 * options with the status flag and the view's comms capability. Types 14 and 15 get their own
 * title form, no site info and their own upload routes. Uploads run through Type12UploadPass: it
 * shows the family's dialog, fills a request, picks a route from the job's type and connection
 * kind, and opens the matching upload dialog through RunType12UploadRoute.
 */
#include "sheets/type12_sheet.h"

#include <memory>
#include <string>

#include "common/system_settings.h"
#include "common/time_zone_code.h"
#include "common/word_text.h"
#include "params/list_group_pages.h"
#include "params/model/logger_session.h"
#include "resources/editors_templates.h"
#include "resources/params_templates.h"
#include "resources/sheets426_templates.h"
#include "resources/sheets_templates.h"
#include "sheets/block426_ext_pages.h"
#include "sheets/list_group_rows.h"
#include "transfer/type12_sms_upload_dlg.h"
#include "transfer/type12_upload_dlg.h"
#include "transfer/type12_upload_session_dlg.h"
#include "transfer/type14_sms_upload_dlg.h"
#include "transfer/type14_upload_session_dlg.h"

namespace sheets {

namespace {

using S = CType12ParametersSheetDlg;
namespace r = resources;

// The note text set on the sheet when the second record set is not offered.
constexpr int kNoSecondRecordSetNote = 1522;
constexpr int kSiteInfoLength = 125;
// Passed instead of a site-info length for types 14 and 15.
constexpr int kNoSiteInfo = -1;
// The kind header of types 14 and 15 in the block area; its bytes 2 and 3
// are the version.
constexpr int kType14Version = 538;
// Byte 609 of the extended record at 2204: the logger's time-zone code.
constexpr int kType14TimeZone = 2813;
// Byte of session page 0 read as the time-zone code for types other than 14 and 15.
constexpr int kPage1TimeZone = 125;
// Connection kinds that RouteType12Upload compares against for types 14 and 15.
constexpr int kSmsKind = 3;
constexpr int kSmsCommandKind = 6;

bool IsType14(int type) {
  return type == 14 || type == 15;
}

// Every row is Always except Status. Which pages actually exist is decided by CreatePages, and the
// row with kHeadingRow carries no template.
constexpr PageRow kPages[] = {
    {S::kProduction, When::Always, r::kProductionPageTemplate, 0, 0, "Production"},
    {S::kGeneral, When::Always, r::kGeneralPageTemplate, 119},
    {kHeadingRow, When::Always, 0, 0, 1460},
    {S::kChannelConfig, When::Always, r::kChannelConfigPageTemplate, 352},
    {S::kRecord0, When::Always, r::kRecordChannelsPageTemplate, 349},
    {S::kLoggingMode, When::Always, r::kLoggingModePageTemplate, 356},
    {S::kRecord1, When::Always, r::kRecordChannelsPageTemplate, 350},
    {S::kCalibration, When::Always, r::kDataCalibrationPageTemplate, 1305},
    {S::kStatus, When::StatusFlag, r::kStatusPageTemplate, 162},
    {S::kCallTimes, When::Always, r::kTwoListPageTemplate, 503, 1461},
    {S::kGprs, When::Always, r::kGprsSettingsPageTemplate, 1274, 1461},
    {S::kPowerWindows, When::Always, r::kPowerWindowsPageTemplate, 1093},
};
// All editable pages commit, with Production committed just before Calibration.
constexpr Slot kCommit[] = {S::kGeneral,   S::kChannelConfig, S::kRecord0, S::kLoggingMode,
                            S::kRecord1,   S::kPowerWindows,  S::kCallTimes, S::kGprs,
                            S::kProduction, S::kCalibration};
// Production is named for a step after the settings copy comes back.
constexpr Slot kAfterCopyBack[] = {S::kProduction};
// Saving leaves out the list-group pages and Status.
constexpr Slot kSave[] = {S::kGeneral,     S::kChannelConfig, S::kRecord0,   S::kRecord1,
                          S::kLoggingMode, S::kCalibration,   S::kProduction};
using Record = CLoggerParametersRecordChannelsDlg;
using Channels = CLoggerParametersQvixTypeChannelConfigDlg;
using Mode = CLoggerParametersLoggingModeDlg;
using Calibration = CLoggerParametersDataCalibrationDlg;
using Production = CLoggerParametersProductionParamsDlg;
constexpr RefreshRow kRefresh[] = {
    {S::kGeneral, Call<CLoggerParametersGeneralDlg, &CLoggerParametersGeneralDlg::ShowComments>},
    {S::kChannelConfig, Call<Channels, &Channels::ShowValues>},
    {S::kRecord0, Call<Record, &Record::ShowValues>},
    {S::kRecord1, Call<Record, &Record::ShowValues>},
    {S::kLoggingMode, Call<Mode, &Mode::ShowValues>},
    {S::kCalibration, Call<Calibration, &Calibration::ShowValues>},
    {S::kStatus, Call<CLoggerParametersStatusDlg, &CLoggerParametersStatusDlg::FillStatus>},
    {S::kProduction, Call<Production, &Production::RefreshValues>},
};
// Record 56 is the main block. Record 254, of the extension size, sits at block426ext::kExtension
// and has RecordPolicy::Ignore.
constexpr RecordRow kRecords[] = {
    {56, block426::kSize, 0},
    {254, block426ext::kExtensionSize, block426ext::kExtension, RecordPolicy::Ignore},
};
// Unlike the type-10 sheet, the list group here also stores and reloads the GPRS page.
constexpr Slot kListStore[] = {S::kPowerWindows, S::kCallTimes, S::kGprs};
constexpr RefreshRow kListReload[] = {
    {S::kPowerWindows, kReloadPowerWindows},
    {S::kCallTimes, kReloadCallTimes},
    {S::kGprs, Call<CLoggerParametersGPRSSettingsDlg, &CLoggerParametersGPRSSettingsDlg::RefreshFromParameters>},
};

// One pass of the upload loop: the family's dialog over the sheet's job,
// then the route the job's type and connection kind name.
int Type12UploadPass(CTypeSheet& sheet) {
  // The cast relies on this pass being installed only in this sheet's recipes.
  auto& sheet12 = static_cast<CType12ParametersSheetDlg&>(sheet);
  CLoggerParametersGeneralDlg* general = sheet.GetGeneralPage();
  // Returns -1 when there is no General page or the dialog is not confirmed; otherwise it returns
  // the route's result.
  if (!general) return -1;
  ConnectionJob* job = sheet.GetUploadJob();
  CType12UploadDlg dialog(sheet.GetTypeCode(), job, sheet12.HasSecondRecordSet(), sheet12.UploadTimeZoneCode(),
                          general->GetZoneId().c_str(), general->GetZoneName().c_str(),
                          general->GetLocationId().c_str(), general->GetLocationName().c_str(), sheet.BlockArea());
  if (dialog.DoModal() != ui::IDOK) return -1;
  UploadChoice12 choice{};
  dialog.GetChoice(choice);
  // The SIM number is kept in a local string so that its c_str stays valid through the route call;
  // an empty number is passed as nullptr.
  const std::string sim = dialog.GetSimVoiceNumber();
  Type12UploadRequest request;
  request.choice = &choice;
  request.hours = dialog.GetTimeOffset();
  request.timeZoneCode = dialog.GetTimeZoneCode();
  request.simVoiceNumber = sim.empty() ? nullptr : sim.c_str();
  request.job = job;
  request.session = &sheet.GetSession();
  return RunType12UploadRoute(RouteType12Upload(job->loggerType, job->connectionKind), request);
}

// The family's session or remote upload over the sheet's working image;
// 1 when it ended with OK.
template <class Dialog>
int RunFamilyUpload(const Type12UploadRequest& r) {
  // Returns 0 without opening a dialog when the choice or session is missing.
  if (!r.choice || !r.session) return 0;
  Dialog dialog(r.choice, r.hours, r.timeZoneCode, r.simVoiceNumber, r.job, r.parent, *r.session);
  return dialog.DoModal() == ui::IDOK ? 1 : 0;
}

// The recipes differ only in their title, which lets Recipe build one static for each title form.
SheetRecipe MakeRecipe(TitleRow title) {
  return SheetRecipe{
      .pages = kPages,
      .commitOrder = kCommit,
      .saveOrder = kSave,
      .refresh = kRefresh,
      .records = kRecords,
      .title = title,
      .listGroupStore = kListStore,
      .listGroupReload = kListReload,
      .settingsCopy = true,
      .afterCopyBack = kAfterCopyBack,
      .upload = Type12UploadPass,
  };
}

}  // namespace

// Types missing from the table get all false, so none of the optional pages or the second record
// set. Each listed pair of types shares one set of options.
Type12Options Type12OptionsFor(int type) {
  switch (type) {
    case 12:
    case 65:
      return {true, true, true, true, true};
    case 13:
    case 68:
      return {false, true, true, true, false};
    case 14:
    case 15:
      return {false, false, true, true, false};
    case 56:
      return {true, true, false, false, true};
    case 60:
      return {true, true, false, true, true};
    default:
      return {false, false, false, false, false};
  }
}

// For types 14 and 15, kind 3 gives Nothing, kind 6 gives Type14Sms, and any other kind gives
// Type14Session. For example, type 15 on kind 6 takes Type14Sms. Every other type goes by
// IsSmsConnectionKind.
Type12UploadRoute RouteType12Upload(int loggerType, int connectionKind) {
  if (IsType14(loggerType)) {
    if (connectionKind == kSmsKind) return Type12UploadRoute::Nothing;
    return connectionKind == kSmsCommandKind ? Type12UploadRoute::Type14Sms : Type12UploadRoute::Type14Session;
  }
  return IsSmsConnectionKind(connectionKind) ? Type12UploadRoute::Type12Sms : Type12UploadRoute::Type12Session;
}

int RunType12UploadRoute(Type12UploadRoute route, const Type12UploadRequest& request) {
  switch (route) {
    // Nothing returns 0 without opening any dialog.
    case Type12UploadRoute::Nothing:
      return 0;
    case Type12UploadRoute::Type14Sms:
      return RunFamilyUpload<CType14SMSUploadDlg>(request);
    case Type12UploadRoute::Type14Session:
      return RunFamilyUpload<CType14UploadSessionDlg>(request);
    case Type12UploadRoute::Type12Sms:
      return RunFamilyUpload<CType12SMSUploadDlg>(request);
    case Type12UploadRoute::Type12Session:
      return RunFamilyUpload<CType12UploadSessionDlg>(request);
  }
  // Reached only for a route value outside the listed enumerators.
  return 0;
}

// Two statics, one per title form. Types 14 and 15 title the sheet from the version bytes at
// kType14Version, and every other type uses the firmware digits.
const SheetRecipe& CType12ParametersSheetDlg::Recipe(std::uint8_t typeCode) {
  static const SheetRecipe digits = MakeRecipe({TitleForm::DigitBytes, block426::kFirmwareDigits});
  static const SheetRecipe version = MakeRecipe({TitleForm::VersionBytes, kType14Version});
  return IsType14(typeCode) ? version : digits;
}

CType12ParametersSheetDlg::CType12ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                     ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                     ui::Window* parent, CLoggerSession& session)
    : CBlock426ExtSheet(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session,
                        Recipe(typeCode)) {}

// The fallback is the system settings' time option byte, or 0 when there are no settings. Types 14
// and 15 read byte 2813 of the block area, and other types read byte 125 of session page 0 when
// that page exists. TimeZoneCodeOr then settles between the code found and the fallback.
std::uint8_t CType12ParametersSheetDlg::UploadTimeZoneCode() const {
  const CSystemSettings* settings = GetSystemSettings();
  const std::uint8_t fallback = settings ? settings->Bytes()[settings_pos::kTimeOption] : 0;
  std::uint8_t code = fallback;
  if (IsType14(GetTypeCode())) {
    code = BlockArea()[kType14TimeZone];
  } else if (const CLoggerSession::Page* page1 = GetSession().GetPage(0)) {
    code = (*page1)[kPage1TimeZone];
  }
  return TimeZoneCodeOr(code, fallback);
}

void CType12ParametersSheetDlg::CreatePages(const std::string& zoneId, const std::string& locationId) {
  const std::uint8_t type = GetTypeCode();
  const Type12Options options = Type12OptionsFor(type);
  CBlock426ExtView* view = View();
  ui::ImageList* images = GetHostImageList();
  CommsSettingsImage* copy = GetSettingsCopy();
  // Stored in capability_, which decides below between the call-times and GPRS pages.
  capability_ = view->GetCommsCapability(type);
  // Call times need both the type option and a capability of 0, so any positive capability
  // switches to the GPRS page instead.
  const bool callTimes = options.callTimes && capability_ == 0;
  // The second record set needs both the type option and the status flag.
  secondRecordSet_ = options.secondRecordSet && GetStatusFlag() ? 1 : 0;
  // 0 for types 14 and 15, 1 for all others; used for the mode-list arguments of both record
  // pages.
  const int modeList = IsType14(type) ? 0 : 1;

  if (!secondRecordSet_) SetNoteText(WordText(kNoSecondRecordSetNote));
  // The GSM clock is never passed for types 14 and 15. Other types need call times or a positive
  // capability, plus the status flag.
  const bool gsmClock = !IsType14(type) && (callTimes || capability_ > 0) && GetStatusFlag();
  SetPage(kGeneral, std::make_unique<CBlock426ExtGeneralPage>(view, type, zoneId.c_str(), locationId.c_str(),
                                                              GetClockErrorFlag(),
                                                              IsType14(type) ? kNoSiteInfo : kSiteInfoLength,
                                                              images, gsmClock ? GsmClock() : nullptr));
  // Record set 0 is always created; set 1 below only when secondRecordSet_ is on, and it takes 0
  // in place of the first modeList and the last argument.
  SetPage(kRecord0, std::make_unique<CBlock426ExtRecordPage>(view, RecordPageBinding{0, modeList, true}, modeList,
                                                             modeList, block426ext::kChannels, 1));
  SetPage(kLoggingMode, std::make_unique<CBlock426ExtLoggingModePage>(view, IsType14(type) ? 0 : 1));
  // Production follows InProductionMode here, not the production flag the other sheets check.
  if (InProductionMode()) SetPage(kProduction, std::make_unique<CBlock426ExtProductionPage>(view));
  if (options.channelConfig)
    SetPage(kChannelConfig, std::make_unique<CBlock426ExtChannelConfigPage>(view, block426ext::kChannels));
  if (secondRecordSet_)
    SetPage(kRecord1, std::make_unique<CBlock426ExtRecordPage>(view, RecordPageBinding{1, modeList, false}, 0,
                                                               modeList, block426ext::kChannels, 0));
  if (options.dataCalibration)
    SetPage(kCalibration, std::make_unique<CBlock426ExtDataCalibrationPage>(
                              view, type, CalibrationColumn::Full, 1, 0, GetStatusFlag() ? 0 : 1));
  if (GetStatusFlag())
    SetPage(kStatus, std::make_unique<CBlock426ExtStatusPage>(view, type, StatusArrangement::FourChannels));
  if (callTimes) {
    SetPage(kCallTimes, std::make_unique<CLoggerParametersCallTimesDlg>(images, copy, type));
  } else if (capability_ > 0) {
    SetPage(kGprs, std::make_unique<CBlock426ExtGprsPage>(view, CallChannelRule::FourWithAverages, images, copy,
                                                          capability_, &GetSession()));
  }
  // Power windows come only alongside call times or the GPRS page, and only when the type's option
  // allows them.
  if ((callTimes || capability_ > 0) && options.powerWindows)
    SetPage(kPowerWindows, std::make_unique<CLoggerParametersPowerWindowsDlg>(images, copy, type));
}

}  // namespace sheets
