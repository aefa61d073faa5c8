/*
 * Builds and drives the parameter sheet for a type-81 family controller. It works over two blocks:
 * a controller view made in CreateView and a logger view owned as logger_, and each page keeps a
 * raw pointer into one of them. The constructor fixes callTimes_ and commsCapability_, which
 * decide the dial-out pages that CreatePages makes; ApplyControlMode then enables the controller
 * pages that the control mode uses. LoadParameters and SaveParameters move the control block, the
 * logger block and its extension between file records, plus the comms settings copy when a
 * dial-out page exists. OnUpload checks every page, stores them in order and copies the settings
 * copy back to the session before the UTC upload loop runs passes through PrvUploadPass.
 */
#include "sheets/type81_sheet.h"

#include <cstring>
#include <memory>
#include <string>

#include "common/system_settings.h"
#include "common/time_zone_code.h"
#include "common/word_text.h"
#include "params/list_group_pages.h"
#include "params/model/logger_session.h"
#include "params/model/parameter_files.h"
#include "platform/clock.h"
#include "resources/editors_templates.h"
#include "resources/params_templates.h"
#include "resources/prv_editors_templates.h"
#include "resources/sheets426_templates.h"
#include "resources/sheets_templates.h"
#include "sheets/block426_ext_sheet.h"
#include "transfer/type81_sms_upload_dlg.h"
#include "transfer/type81_upload_dlg.h"
#include "transfer/type81_upload_session_dlg.h"

namespace sheets {

namespace {

using S = CType81ParametersSheetDlg;
namespace r = resources;

// Word-text ids for the three error boxes: no location, no record, and a failed save.
constexpr int kTextNoLocation = 1240;
constexpr int kTextNoRecord = 1013;
constexpr int kTextNotSaved = 1014;
// Record ids in the parameter file for the control block, the main logger block and the extension
// that follows the logger block.
constexpr int kControlRecord = 80;
constexpr int kLoggerRecord = 56;
constexpr int kExtensionRecord = 254;
// Types 84 with this bit of byte 55 of the block as read dial out.
constexpr int kCallTimesByte = block426ext::kCommsBits;
constexpr std::uint8_t kCallTimesBit = 0x02;
// Offset in the session's page 1 of the byte that PassZoneCode takes as the time-zone code.
constexpr std::size_t kPage1ZoneCode = 125;
// Channel count handed to the channel-config page and to both record pages.
constexpr int kLoggerChannels = 4;

// The row order sets the order in which RegisterPages adds pages to the tree; the slot numbers do
// not. Exists(Made) is always true, so a Made row shows exactly when CreatePages filled its slot.
// The base CountPages leaves Made rows out, which is why CreatePages sets the real count itself.
constexpr PageRow kPages[] = {
    {S::kProduction, When::Production, r::kProductionPageTemplate, 0},
    {S::kGeneral, When::Always, r::kGeneralPageTemplate, 119},
    {S::kControlStatus, When::Always, r::kPRVControlStatusPageTemplate, 216, 1459},
    {S::kTimePressure, When::Always, r::kTimePressureListPageTemplate, 217},
    {S::kSecondaryTimeControl, When::Always, r::kSecondaryTimeControlPageTemplate, 921},
    {S::kFlowModulation, When::Always, r::kFlowControlListPageTemplate, 213},
    {S::kManualOverride, When::Always, r::kManualOverridePageTemplate, 922},
    {S::kControllerStatus, When::StatusFlag, r::kStatusPageTemplate, 162},
    {S::kChannelConfig, When::Made, r::kChannelConfigPageTemplate, 352, 1460},
    {S::kRecordSet0, When::Made, r::kRecordChannelsPageTemplate, 349},
    {S::kLoggingMode, When::Made, r::kLoggingModePageTemplate, 356},
    {S::kRecordSet1, When::Made, r::kRecordChannelsPageTemplate, 350},
    {S::kDataCalibration, When::Made, r::kDataCalibrationPageTemplate, 1305},
    {S::kLoggerStatus, When::StatusFlag, r::kStatusPageTemplate, 162},
    {S::kCallTimes, When::Made, r::kTwoListPageTemplate, 503, 1461},
    {S::kGprsSettings, When::Made, r::kGprsSettingsPageTemplate, 1274, 1461},
    {S::kPowerWindows, When::Made, r::kPowerWindowsPageTemplate, 1093},
};

// One pass of the upload loop: the family's dialog with the pass's time-zone
// code, then the session, or for the text-message and command-file
// connections the remote delivery.
int PrvUploadPass(CTypeSheet& sheet) {
  // The cast relies on this function being reached only through this class's Recipe.
  auto& prv = static_cast<CType81ParametersSheetDlg&>(sheet);
  CLoggerParametersGeneralDlg* general = sheet.GetGeneralPage();
  // Returning -1 ends the upload loop in RunUpload, the same as cancelling the dialog.
  if (!general) return -1;
  ConnectionJob* job = sheet.GetUploadJob();
  // The dialog opens with the code that RunUpload worked out for this pass, taken from page 1 or
  // carried over from the pass before.
  CType81UploadDlg dialog(sheet.GetTypeCode(), job, prv.GetUploadZoneCode(), general->GetZoneId().c_str(),
                          general->GetZoneName().c_str(), general->GetLocationId().c_str(),
                          general->GetLocationName().c_str(), sheet.BlockArea());
  if (dialog.DoModal() != ui::IDOK) return -1;
  UploadChoice81 choice{};
  dialog.GetChoice(choice);
  const std::string sim = dialog.GetSimVoiceNumber();
  // An empty SIM voice number goes to the delivery dialogs as null.
  const char* simNumber = sim.empty() ? nullptr : sim.c_str();
  // Text-message connections go to the SMS dialog and every other kind goes to the session dialog.
  // Both return 0 when not closed with OK, so in production mode a cancelled delivery still lets
  // the loop run another pass.
  if (IsSmsConnectionKind(job->connectionKind)) {
    CType81SMSUploadDlg remote(&choice, dialog.GetTimeOffset(), dialog.GetTimeZoneCode(), simNumber, job, nullptr,
                               sheet.GetSession());
    return remote.DoModal() == ui::IDOK ? 1 : 0;
  }
  CType81UploadSessionDlg session(&choice, dialog.GetTimeOffset(), dialog.GetTimeZoneCode(), simNumber, job, nullptr,
                                  sheet.GetSession());
  return session.DoModal() == ui::IDOK ? 1 : 0;
}

}  // namespace

const SheetRecipe& CType81ParametersSheetDlg::Recipe() {
  // Built once on the first call. DigitBytes reads the firmware digits at this offset, but only
  // when the status flag is set. settingsCopy makes BuildPages take a private copy of the
  // session's comms settings. No records, refresh or commit lists are given, because this class
  // overrides loading, saving and OnUpload.
  static const SheetRecipe recipe{
      .pages = kPages,
      .title = {TitleForm::DigitBytes, prv_control::kAreaOffset + prv_control::kFirmwareDigits},
      .settingsCopy = true,
      .upload = PrvUploadPass,
  };
  return recipe;
}

// logger_ is built over BlockArea(), which is available because the base is constructed first.
CType81ParametersSheetDlg::CType81ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                     ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                     ui::Window* parent, CLoggerSession& session)
    : CTypeSheet(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, Recipe()),
      logger_(std::make_unique<CBlock426ExtView>(BlockArea())) {
  // The order of these steps matters. Type 82 always starts with call times on, and type 84 does
  // when the comms bit is set. Any positive comms capability then clears call times, so the GPRS
  // page wins over the call-times pages.
  if (typeCode == 82) callTimes_ = 1;
  if (typeCode == 84 && (session.BlockArea()[kCallTimesByte] & kCallTimesBit)) callTimes_ = 1;
  commsCapability_ = logger_->GetCommsCapability(typeCode);
  if (commsCapability_ > 0) callTimes_ = 0;
}

// The pages go before the logger view they point at.
CType81ParametersSheetDlg::~CType81ParametersSheetDlg() {
  // logger_ is destroyed after this body runs but before the base destructor, so the slots are
  // emptied here to keep pages from outliving the view they point into.
  for (Slot slot = 0; slot < kMaxSlots; ++slot) SetPage(slot, nullptr);
}

void CType81ParametersSheetDlg::CreateView() {
  // The view is owned through the base, so control_ is non-owning. Every page and method below
  // dereferences it, so this must run before CreatePages and ReadLoggerId, as BuildPages arranges.
  control_ = MakeView<CPRVControlView>();
}

// Both blocks take the same zone and location id.
void CType81ParametersSheetDlg::StampLoggerId(const char* zoneId, const char* locationId) {
  control_->SetLoggerId(zoneId, locationId);
  logger_->SetLoggerId(zoneId, locationId);
}

void CType81ParametersSheetDlg::CreatePages(const std::string& zoneId, const std::string& locationId) {
  const std::uint8_t type = GetTypeCode();
  CommsSettingsImage* copy = GetSettingsCopy();
  // The general page gets the GSM clock bytes only when call times are on, the status flag is set
  // and a settings copy exists; otherwise it gets null.
  const std::uint8_t* gsmClock =
      callTimes_ && GetStatusFlag() && copy ? copy->bytes + CommsSettingsImage::kLoggerSettings : nullptr;
  SetPage(kGeneral, std::make_unique<CType81GeneralDlg>(control_, logger_.get(), type, zoneId.c_str(),
                                                        locationId.c_str(), GetClockErrorFlag(), GetHostImageList(),
                                                        gsmClock));
  SetPage(kFlowModulation, std::make_unique<CType81FlowControlListDlg>(control_));
  SetPage(kTimePressure, std::make_unique<CType81TimePressureListDlg>(control_));
  SetPage(kSecondaryTimeControl, std::make_unique<CType81SecondaryTimeControlDlg>(control_));
  SetPage(kManualOverride, std::make_unique<CType81ManualOverrideDlg>(control_));
  // Type 84 passes 0 and every other type passes 1. The page can call back to re-run
  // ApplyControlMode.
  SetPage(kControlStatus, std::make_unique<CType81ControlStatusDlg>(control_, type == 84 ? 0 : 1,
                                                                    [this] { ApplyControlMode(); }));
  // Made only when the status flag is set, matching its StatusFlag row.
  if (Shows(kControllerStatus)) SetPage(kControllerStatus, std::make_unique<CType81StatusDlg>(control_, type));
  CreateLoggerHalf();
  if (Shows(kLoggerStatus)) SetPage(kLoggerStatus, std::make_unique<CType81LoggerStatusDlg>(logger_.get(), type));
  // After the constructor at most one dial-out choice holds. Power windows comes with either
  // choice, and when neither holds no dial-out page is made.
  if (callTimes_) {
    SetPage(kCallTimes, std::make_unique<CLoggerParametersCallTimesDlg>(GetHostImageList(), copy, type));
    SetPage(kPowerWindows, std::make_unique<CLoggerParametersPowerWindowsDlg>(GetHostImageList(), copy, type));
  } else if (commsCapability_ > 0) {
    SetPage(kGprsSettings, std::make_unique<CBlock426ExtGprsPage>(logger_.get(), CallChannelRule::FourWithAverages,
                                                                  GetHostImageList(), copy, commsCapability_,
                                                                  &GetSession()));
    SetPage(kPowerWindows, std::make_unique<CLoggerParametersPowerWindowsDlg>(GetHostImageList(), copy, type));
  }
  // Counts the filled slots and replaces the page count the base took from CountPages.
  int count = 0;
  for (Slot slot = 0; slot < kMaxSlots; ++slot)
    if (GetPage(slot)) ++count;
  SetPageCount(count);
  // Runs last, so the flow and time pages already exist when their enable state is set.
  ApplyControlMode();
}

void CType81ParametersSheetDlg::CreateLoggerHalf() {
  const std::uint8_t type = GetTypeCode();
  CBlock426ExtView* logger = logger_.get();
  SetPage(kChannelConfig, std::make_unique<CBlock426ExtChannelConfigPage>(logger, kLoggerChannels));
  SetPage(kRecordSet0, std::make_unique<CBlock426ExtRecordPage>(logger, RecordPageBinding{0, 1, true}, 1, 1,
                                                                 kLoggerChannels, 1));
  SetPage(kRecordSet1, std::make_unique<CBlock426ExtRecordPage>(logger, RecordPageBinding{1, 1, false}, 0, 1,
                                                                 kLoggerChannels, 0));
  SetPage(kLoggingMode, std::make_unique<CBlock426ExtLoggingModePage>(logger, 1));
  SetPage(kDataCalibration, std::make_unique<CType81DataCalibrationDlg>(logger, type, GetStatusFlag() ? 0 : 1));
  // The production page needs both views. It is made only when the base's production_ flag makes
  // its Production row show.
  if (Shows(kProduction)) SetPage(kProduction, std::make_unique<CType81ProductionDlg>(logger, control_));
}

void CType81ParametersSheetDlg::ApplyControlMode() {
  const int mode = control_ ? control_->GetControlMode() : 0;
  // Mode 1 turns on timed only, mode 2 modulation only, and mode 3 both; any other value, or no
  // view, turns both off.
  const int modulation = mode == 2 || mode == 3 ? 1 : 0;
  const int timed = mode == 1 || mode == 3 ? 1 : 0;
  // Each page is cast from its own slot, and an empty slot is skipped.
  if (auto* page = static_cast<CType81FlowControlListDlg*>(GetPage(kFlowModulation)))
    page->SetModulationEnabled(modulation);
  if (auto* page = static_cast<CType81TimePressureListDlg*>(GetPage(kTimePressure))) page->SetTimePressureEnabled(timed);
  if (auto* page = static_cast<CType81SecondaryTimeControlDlg*>(GetPage(kSecondaryTimeControl)))
    page->SetSecondaryAvailable(timed);
}

bool CType81ParametersSheetDlg::Check(std::initializer_list<Slot> slots) {
  // Stops at the first page whose UpdateParameters(1) returns 0. Empty slots pass, and so does an
  // empty list.
  for (Slot slot : slots)
    if (CLoggerParametersPage* page = GetPage(slot); page && page->UpdateParameters(1) == 0) return false;
  return true;
}

void CType81ParametersSheetDlg::Store(std::initializer_list<Slot> slots) {
  // The results of UpdateParameters(0) are not checked here.
  for (Slot slot : slots)
    if (CLoggerParametersPage* page = GetPage(slot)) page->UpdateParameters(0);
}

void CType81ParametersSheetDlg::OnUpload() {
  // Nothing is stored unless every controller page passes.
  if (!Check({kGeneral, kFlowModulation, kTimePressure, kSecondaryTimeControl, kManualOverride})) return;
  // This page stores already while the others are checked.
  if (CLoggerParametersPage* page = GetPage(kControlStatus); page && page->UpdateParameters(0) == 0) return;
  // The logger pages are checked only after the controller pages. A failure here returns with the
  // control-status page already stored.
  if (!Check({kChannelConfig, kRecordSet0, kLoggingMode, kRecordSet1, kPowerWindows, kCallTimes, kGprsSettings,
              kProduction, kDataCalibration}))
    return;
  CLoggerParametersGeneralDlg* general = GetGeneralPage();
  const std::string zoneId = general ? general->GetZoneId() : std::string();
  const std::string locationId = general ? general->GetLocationId() : std::string();
  // Each block gets the general page's ids before its own pages store into it.
  control_->SetLoggerId(zoneId.c_str(), locationId.c_str());
  // The control-status page stores a second time here, after its store during the checks.
  Store({kGeneral, kFlowModulation, kTimePressure, kSecondaryTimeControl, kManualOverride, kControlStatus});
  logger_->SetLoggerId(zoneId.c_str(), locationId.c_str());
  // Production is left out here and stored only after the settings copy has gone back to the
  // session.
  Store({kChannelConfig, kRecordSet0, kLoggingMode, kRecordSet1, kPowerWindows, kCallTimes, kGprsSettings,
         kDataCalibration});
  // Copies the sheet's edited comms settings over the session's so that the upload uses them.
  if (CommsSettingsImage* copy = GetSettingsCopy())
    std::memcpy(GetSession().GetCommsSettings().bytes, copy->bytes, CommsSettingsImage::kSize);
  Store({kProduction});
  // The sheet closes with OK only when RunUpload returns nonzero, which it never does in
  // production mode.
  if (RunUpload() != 0) EndDialog(ui::IDOK);
}

void CType81ParametersSheetDlg::RefreshController() {
  if (auto* page = static_cast<CLoggerParametersGeneralDlg*>(GetPage(kGeneral))) page->ShowComments();
  if (auto* page = static_cast<CType81FlowControlListDlg*>(GetPage(kFlowModulation))) page->ShowValues();
  if (auto* page = static_cast<CType81TimePressureListDlg*>(GetPage(kTimePressure))) page->ShowValues();
  // This slot is filled only when the status flag is set.
  if (auto* page = static_cast<CLoggerParametersStatusDlg*>(GetPage(kControllerStatus))) page->FillStatus();
  if (auto* page = static_cast<CType81SecondaryTimeControlDlg*>(GetPage(kSecondaryTimeControl))) page->ShowValues();
  if (auto* page = static_cast<CType81ManualOverrideDlg*>(GetPage(kManualOverride))) page->ShowValues();
  if (auto* page = static_cast<CType81ControlStatusDlg*>(GetPage(kControlStatus))) page->ShowValues();
  // Runs last so that the enable state follows the mode just shown.
  ApplyControlMode();
}

void CType81ParametersSheetDlg::RefreshLogger() {
  if (auto* page = static_cast<CBlock426ExtChannelConfigPage*>(GetPage(kChannelConfig))) page->ShowValues();
  if (auto* page = static_cast<CBlock426ExtRecordPage*>(GetPage(kRecordSet0))) page->ShowValues();
  if (auto* page = static_cast<CBlock426ExtRecordPage*>(GetPage(kRecordSet1))) page->ShowValues();
  if (auto* page = static_cast<CBlock426ExtLoggingModePage*>(GetPage(kLoggingMode))) page->ShowValues();
  if (auto* page = static_cast<CType81DataCalibrationDlg*>(GetPage(kDataCalibration))) page->ShowValues();
  if (auto* page = static_cast<CLoggerParametersStatusDlg*>(GetPage(kLoggerStatus))) page->FillStatus();
  if (auto* page = static_cast<CType81ProductionDlg*>(GetPage(kProduction))) page->RefreshValues();
}

void CType81ParametersSheetDlg::LoadParameters() {
  std::string zoneId;
  std::string locationId;
  ReadLoggerId(zoneId, locationId);
  // The read goes straight into the control view's block. -2 means no location and -1 means no
  // record; every other result is treated as loaded.
  const int control = LoadParameterBlock(zoneId.c_str(), locationId.c_str(), control_->Block(),
                                         static_cast<std::size_t>(prv_control::kSize), kControlRecord);
  // A failed control read reports the error and skips stamping and refreshing the controller
  // pages, then goes on to read the logger.
  if (control == -2 || control == -1) {
    ShowErrorBox(this, WordText(control == -2 ? kTextNoLocation : kTextNoRecord));
  } else {
    control_->SetLoggerId(zoneId.c_str(), locationId.c_str());
    RefreshController();
  }
  const int logger = LoadParameterBlock(zoneId.c_str(), locationId.c_str(), logger_->Block(),
                                        static_cast<std::size_t>(block426ext::kExtension), kLoggerRecord);
  // A failed logger read returns before the extension, the logger refresh and the dial-out
  // settings.
  if (logger == -2 || logger == -1) {
    ShowErrorBox(this, WordText(logger == -2 ? kTextNoLocation : kTextNoRecord));
    return;
  }
  // The extension fills the bytes right after the main logger block, and its result is not
  // checked.
  LoadParameterBlock(zoneId.c_str(), locationId.c_str(), logger_->Block() + block426ext::kExtension,
                     static_cast<std::size_t>(block426ext::kExtensionSize), kExtensionRecord);
  logger_->SetLoggerId(zoneId.c_str(), locationId.c_str());
  RefreshLogger();
  // The dial-out settings are loaded only when one of their pages was made. The key is the two ids
  // joined: zone "A1" and location "07" give "A107".
  if (GetPage(kPowerWindows) || GetPage(kCallTimes) || GetPage(kGprsSettings)) {
    if (CommsSettingsImage* copy = GetSettingsCopy()) {
      const std::string key = zoneId + locationId;
      LoadLastKnownParameters(*copy, key.c_str(), nullptr, GetTypeCode());
    }
    if (auto* page = static_cast<CLoggerParametersPowerWindowsDlg*>(GetPage(kPowerWindows))) page->FillList();
    if (auto* page = static_cast<CLoggerParametersCallTimesDlg*>(GetPage(kCallTimes))) page->Reload();
    if (auto* page = static_cast<CBlock426ExtGprsPage*>(GetPage(kGprsSettings))) page->RefreshFromParameters();
  }
}

void CType81ParametersSheetDlg::SaveParameters() {
  std::string zoneId;
  std::string locationId;
  ReadLoggerId(zoneId, locationId);
  // The pages store into the control block before it is written.
  Store({kGeneral, kFlowModulation, kTimePressure, kSecondaryTimeControl, kManualOverride, kControlStatus});
  // A failed control write reports the error but still goes on to save the logger.
  if (!SaveParameterBlock(zoneId.c_str(), locationId.c_str(), control_->Block(),
                          static_cast<std::size_t>(prv_control::kSize), kControlRecord))
    ShowErrorBox(this, WordText(kTextNotSaved));
  // Unlike in OnUpload, production stores here before the logger write.
  Store({kChannelConfig, kRecordSet0, kRecordSet1, kLoggingMode, kDataCalibration, kProduction});
  // A failed logger write returns before the extension and the dial-out settings.
  if (!SaveParameterBlock(zoneId.c_str(), locationId.c_str(), logger_->Block(),
                          static_cast<std::size_t>(block426ext::kExtension), kLoggerRecord)) {
    ShowErrorBox(this, WordText(kTextNotSaved));
    return;
  }
  // A failed write of the extension is logged by the writer.
  SaveParameterBlock(zoneId.c_str(), locationId.c_str(), logger_->Block() + block426ext::kExtension,
                     static_cast<std::size_t>(block426ext::kExtensionSize), kExtensionRecord);
  if (!GetPage(kPowerWindows) && !GetPage(kCallTimes) && !GetPage(kGprsSettings)) return;
  Store({kPowerWindows, kCallTimes, kGprsSettings});
  const std::string key = zoneId + locationId;
  // Saved under the same joined key that LoadParameters reads.
  SaveLastKnownParameters(GetSettingsCopy(), key.c_str(), GetTypeCode(), nullptr);
}

std::uint8_t CType81ParametersSheetDlg::PassZoneCode(const std::uint8_t* page1, std::uint8_t previous,
                                                     std::uint8_t settingsDefault) {
  // Without page 1 the previous code carries over, so the first pass starts from the settings'
  // default.
  const std::uint8_t code = page1 ? page1[kPage1ZoneCode] : previous;
  return TimeZoneCodeOr(code, settingsDefault);
}

// The controller counts its time as UTC: "now" is UTC from the upload
// dialog to the end of the loop, whichever way the loop ends.
int CType81ParametersSheetDlg::RunUpload() {
  // In production mode the loop runs passes until one returns a negative value and then reports 0,
  // which keeps the sheet open. Otherwise one pass runs, and a result of 1 means it delivered.
  const bool production = ProductionMode();
  const CSystemSettings* settings = GetSystemSettings();
  const std::uint8_t settingsDefault =
      DefaultTimeZoneCode(settings ? settings->Bytes()[settings_pos::kTimeOption] : 0);
  // Seeds the code for a first pass that has no page 1.
  zoneCode_ = settingsDefault;
  // The scoped zone lasts until the function returns, including after a break.
  const platform::clock::ScopedZone utc(platform::clock::TimeZone::Fixed(0));
  int result = 0;
  for (;;) {
    const CLoggerSession::Page* page1 = GetSession().GetPage(0);
    // Page 1 is read again on each pass, so a page read during one pass gives the next pass its
    // code.
    zoneCode_ = PassZoneCode(page1 ? page1->data() : nullptr, zoneCode_, settingsDefault);
    const int pass = UploadPassOnce();
    if (pass < 0) break;
    if (pass == 1) result = 1;
    if (!production) break;
  }
  return production ? 0 : result;
}

}  // namespace sheets
