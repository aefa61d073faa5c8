/*
 * Runs the logger download wizard. The steps go from logger type and connection, through
 * connecting and downloading and the logger's identity, to one group of four steps per channel,
 * then a file name and the save. GetNextStep reads each finished page into the wizard's fields and
 * picks the next step, and CreatePage then builds the page for the new top step. Channel steps
 * read and write the session's working parameter block through the download_channel_pages helpers.
 * The link dialogs, store confirmation, final store and export upload all go through a replaceable
 * DownloadWizardServices table. Saving writes zone and location records for the chosen ids, stores
 * the download, and may copy the data folder to a mirror.
 */
#include "wizards/download_wizard_dlg.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "common/connection_job.h"
#include "common/decoded_file.h"
#include "common/logger_type_table.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "comms_dialogs/logger_link_dlg.h"
#include "comms_dialogs/usb_tranceiver_comms_dialog.h"
#include "operations/chirp_list_dlg.h"
#include "params/model/block184_view.h"
#include "params/model/block224_view.h"
#include "params/model/block224_view71.h"
#include "params/model/block384_view.h"
#include "params/model/block426_ext_view.h"
#include "params/model/block426_view.h"
#include "params/model/block512_view.h"
#include "params/model/block74_view.h"
#include "params/model/downloaded_data_store.h"
#include "params/model/location_writer.h"
#include "params/model/logger_session.h"
#include "params/model/parameter_view_factory.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/message_box.h"
#include "resources/wizard_templates.h"
#include "store/channel_settings_set.h"
#include "store/data_folder_transfer.h"
#include "store/export_targets.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"
#include "store/zone_record.h"
#include "store/zone_table.h"
#include "transfer/upload_to_ftp_dlg.h"
#include "wizards/calibration_value_wizard_page.h"
#include "wizards/channel_config_wizard_page.h"
#include "wizards/connection_type_wizard_page.h"
#include "wizards/download_channel_pages.h"
#include "wizards/file_name_wizard_page.h"
#include "wizards/logger_id_write.h"
#include "wizards/logger_identity_wizard_page.h"
#include "wizards/logger_type_wizard_page.h"
#include "wizards/message_wizard_page.h"
#include "wizards/tel_number_wizard_page.h"

namespace {

// The connection kind whose download runs through the chirp list and transceiver instead of the
// cable link.
constexpr int kRadioKind = 7;
// Zone and location ids passed to storeDownload and to the mirror copy are cut to this many
// characters.
constexpr int kIdWidth = 7;
// Widths used when a new zone or location is created: zone name, location name, and the serial
// text stored as the mobile number.
constexpr std::size_t kZoneNameWidth = 40;
constexpr std::size_t kLocationNameWidth = 50;
constexpr std::size_t kSerialCopied = 30;
constexpr int kDisabledChannelText = 1448;
constexpr int kDisabledChannelCaption = 1447;

using Family = ChannelFamily;

Family FamilyOf(int type) {
  return ChannelFamilyOf(type);
}

// Built from the defaults on first use. SetDownloadWizardServices replaces the whole table, and
// PerformDownload and SaveData check an entry before calling it.
DownloadWizardServices& Services() {
  static DownloadWizardServices services = DefaultDownloadWizardServices();
  return services;
}

CSystemSettings* Settings() {
  return GetSystemSettings();
}

// Reads one byte of the system settings, or returns 0 when there are no settings, which leaves the
// behaviours gated on these bytes off.
std::uint8_t SettingsByte(std::size_t offset) {
  const CSystemSettings* s = Settings();
  return s ? s->Bytes()[offset] : 0;
}

// Returns the first n characters, or the whole string when it is shorter.
std::string Cut(const std::string& s, std::size_t n) {
  return s.substr(0, std::min(s.size(), n));
}

}  // namespace

DownloadWizardServices DefaultDownloadWizardServices() {
  DownloadWizardServices s;
  s.runChirpList = RunChirpListDialog;
  // The line speed is taken whenever the dialog produced a comms engine, even on cancel. The
  // decoded file is closed and its path kept only after OK.
  s.runLoggerLink = [](ConnectionJob& job, CLoggerSession& session) {
    CLoggerLinkDlg dialog(&job, &session, nullptr);
    DownloadLinkOutcome outcome;
    outcome.ok = dialog.DoModal() == ui::IDOK;
    if (CLoggerProtocol* engine = dialog.commsWindow()) {
      outcome.lineSpeed = engine->baudRate();
      if (outcome.ok) outcome.decodedPath = engine->CloseDecodedFile();
    }
    return outcome;
  };
  // The data and the decoded path are returned only when the dialog ends with OK.
  s.runTransceiver = [](ConnectionJob& job, CLoggerSession& session) {
    CUSBTranceiverCommsDialog dialog(&job, &session, 1, nullptr);
    DownloadLinkOutcome outcome;
    outcome.ok = dialog.DoModal() == ui::IDOK;
    if (outcome.ok) {
      outcome.data = dialog.GetData();
      if (dialog.link()) outcome.decodedPath = dialog.link()->CloseDecodedFile();
    }
    return outcome;
  };
  s.confirmStore = [](CLoggerSession& session, int type, int blockFirst, const std::string& path, int recordSet,
                      ui::Window* parent) {
    CDownloadedDataStore store(&session);
    return store.ConfirmStore(type, blockFirst, path.c_str(), recordSet, parent);
  };
  s.storeDownload = [](CLoggerSession& session, int type, const std::string& path, const std::string& zoneId,
                       const std::string& locationId, const std::string& comment, ui::Window* parent) {
    CDownloadedDataStore store(&session);
    return store.StoreDownload(type, 1, path.c_str(), zoneId.c_str(), locationId.c_str(), comment.c_str(), 0, parent);
  };
  s.uploadPendingExports = [] {
    CUploadToFTPDlg prompt(nullptr);
    prompt.DoModal();
  };
  return s;
}

void SetDownloadWizardServices(DownloadWizardServices services) {
  Services() = std::move(services);
}

// Each channel owns four consecutive steps from kFirstChannelStep, so its index is the offset
// divided by four. For example, kFirstChannelStep + 9 is channel 2, slot 1. Steps outside the
// channel range give channel 0.
int StepToChannel(int step) {
  if (step < CDownloadWizardDlg::kFirstChannelStep || step > CDownloadWizardDlg::kLastChannelStep) return 0;
  return (step - CDownloadWizardDlg::kFirstChannelStep) / 4;
}

// Returns the first step of the channel after the one that owns step. Steps below
// kFirstChannelStep or above 74 come back unchanged. For example, kFirstChannelStep + 5 (channel
// 1) gives kFirstChannelStep + 8.
int NextChannelGroup(int step) {
  if (step < CDownloadWizardDlg::kFirstChannelStep || step > 74) return step;
  return CDownloadWizardDlg::kFirstChannelStep + 4 * (StepToChannel(step) + 1);
}

CDownloadWizardDlg::CDownloadWizardDlg(ConnectionJob* job, ui::ImageList* images, COfficeNameTable* officeNames,
                                       int startAtDownload, CLoggerSession* session, ui::Window* parent)
    : CLoggerWizardDlg(WordText(1175), kFinishedStep, job, images, officeNames, startAtDownload, session, parent) {
  // Reads the connection settings held in the job before any page is shown; the type page calls
  // this again when a job is loaded.
  InitFromJob();
}

CDownloadWizardDlg::~CDownloadWizardDlg() {
  DestroyPages();
}

void CDownloadWizardDlg::InitFromJob() {
  ReadJobConnection();
}

void CDownloadWizardDlg::DestroyPages() {
  DisposePage(typePage_);
  DisposeSharedPages();
  DisposePage(saveDataPage_);
  DisposePage(finishedPage_);
  DisposePage(fileNamePage_);
}

// Builds the page for the current top step and reports its template, header and option text
// through the out parameters. SetButtons runs for every step, even when no page is built.
ui::Dialog* CDownloadWizardDlg::CreatePage(int& templateId, std::string& header, std::string& option) {
  const int step = GetTopStep();
  ui::Dialog* page = nullptr;
  switch (step) {
    case kTypeStep:
      typePage_ = std::make_unique<CDownloadLoggerTypeWizardPage>(this, step, type_, job_, hostImages_, officeNames_,
                                                                  session_);
      // Loading a job on the type page refreshes the wizard's connection fields from it.
      typePage_->SetJobLoaded([this] { InitFromJob(); });
      page = typePage_.get();
      templateId = resources::kComboChoicePageTemplate;
      header = WordText(304);
      option = text::FormatChecked(WordText(1206), WordText(722));
      break;
    case kConnectionStep:
      page = CreateConnectionPage(step, templateId, header, option);
      break;
    case kNumberStep:
      // The page's last flag is set only for sub-modes 1 and 2.
      numberPage_ = std::make_unique<CTelNumberWizardPage>(this, step, firstNumber_, secondNumber_,
                                                           subMode_ == 1 || subMode_ == 2, this);
      page = numberPage_.get();
      templateId = resources::kTelNumberPageTemplate;
      header = WordText(476);
      option = WordText(1041);
      break;
    case kConnectStep:
      page = CreateConnectPage(step, 1177, templateId, header, option);
      break;
    case kIdentityStep:
      // Types 144 and 146 become type 1, in both the wizard and the job, before the identity page
      // and the later channel steps use the type.
      if (type_ == 144 || type_ == 146) {
        type_ = 1;
        if (job_) job_->loggerType = 1;
      }
      page = CreateIdentityPage(step, templateId, header, option);
      break;
    case kFileNameStep:
      fileNamePage_ = std::make_unique<CFileNameWizardPage>(this, step, zoneId_, locationId_, comment_, this);
      page = fileNamePage_.get();
      templateId = resources::kFileNamePageTemplate;
      header = WordText(1179);
      option = WordText(1180);
      break;
    case kSaveStep:
      saveDataPage_ = std::make_unique<CSaveDataWizardPage>(this);
      page = saveDataPage_.get();
      templateId = resources::kMessagePageTemplate;
      header = WordText(1181);
      option = WordText(1182);
      break;
    case kFinishedStep:
      finishedPage_ = std::make_unique<CDownloadFinishedWizardPage>(this);
      page = finishedPage_.get();
      templateId = resources::kMessagePageTemplate;
      header = WordText(1067);
      option = WordText(1183);
      break;
    default:
      // Every other step is treated as a channel step; CreateTypePage returns null outside the
      // channel range.
      page = CreateTypePage(templateId, header, option);
      break;
  }
  SetButtons(step);
  return page;
}

ui::Dialog* CDownloadWizardDlg::CreateTypePage(int& templateId, std::string& header, std::string& option) {
  const int step = GetTopStep();
  // Slot 0 of a channel's group is its configuration page and slot 1 its calibration page; slots 2
  // and 3 build nothing.
  if (!session_ || step < kFirstChannelStep || step > kLastChannelStep) return nullptr;
  const int channel = StepToChannel(step);
  const int slot = (step - kFirstChannelStep) % 4;
  if (slot == 0) {
    // Totaliser calibration is applied to the session before the page reads the channel's setup
    // from the block.
    ApplyChannelCalibration(channel);
    return ShowChannelPage(channel, MakeChannelConfigPage(type_, this, step, channel, *session_, job_),
                           ChannelPageDescription(type_), templateId, header, option);
  }
  if (slot == 1)
    return ShowCalibrationPage(channel, MakeCalibrationValuePage(type_, this, step, channel, *session_),
                               CalibrationPageDescription(type_), templateId, header, option);
  return nullptr;
}

void CDownloadWizardDlg::ApplyChannelCalibration(int channel) {
  if (!session_) return;
  // Applied when the settings byte is 1 or the location was not found in the store. The job's
  // logger type is used when there is a job.
  if (SettingsByte(settings_pos::kApplyTotaliserCalibration) == 1 || newLocation_ == 1)
    session_->ApplyTotaliserCalibration(job_ ? job_->loggerType : type_, channel);
}

int CDownloadWizardDlg::GetNextStep(int step) {
  switch (step) {
    case -1:
      return kTypeStep;
    case kTypeStep:
      if (typePage_) type_ = static_cast<std::uint8_t>(typePage_->GetLoggerType());
      return kConnectionStep;
    case kConnectionStep:
      return StepAfterConnection();
    case kNumberStep:
      ReadNumberPage();
      return kConnectStep;
    case kConnectStep:
      // The wizard stays on the connect step until both the download and the store confirmation
      // succeed.
      return PerformDownload() == 1 ? kIdentityStep : kConnectStep;
    case kIdentityStep:
      // The ids are read first because LoadStoredLocation looks the location up by zone id
      // followed by location id. The names are taken after that lookup.
      if (identityPage_) {
        zoneId_ = identityPage_->GetZoneId();
        locationId_ = identityPage_->GetLocationId();
      }
      LoadStoredLocation();
      if (identityPage_) {
        zoneName_ = identityPage_->GetZoneName();
        locationName_ = identityPage_->GetLocationName();
      }
      return StepAfterIdentity();
    case kFileNameStep:
      // Stays on the file name step while the page rejects the comment.
      if (fileNamePage_ && !fileNamePage_->GetComment(comment_)) return kFileNameStep;
      return kSaveStep;
    case kSaveStep:
      return SaveData();
    case kFinishedStep:
      return kFinishedStep;
    default:
      break;
  }
  // On channel steps, slots 0 and 1 choose their successor; any other step stays where it is.
  if (step >= kFirstChannelStep && step <= kLastChannelStep) {
    const int slot = (step - kFirstChannelStep) % 4;
    if (slot == 0) return StepAfterChannelPage(step);
    if (slot == 1) return StepAfterCalibrationPage(step);
  }
  return step;
}

bool CDownloadWizardDlg::IsUsableChannel(int channel) {
  // Returns false without a session or job, and for channels at or past kChannels or the job's
  // channel count. The 224-byte families, type 71 and unknown types are never usable here.
  if (!session_ || !job_ || channel < 0 || channel >= kChannels || channel >= job_->channelCount) return false;
  std::uint8_t* block = session_->GetWorkingImage().blockArea;
  switch (FamilyOf(type_)) {
    case Family::Block74: {
      std::unique_ptr<CBlock74View> view = MakeBlock74View(type_, block);
      // Falls back to the generic view when the factory has none for the type.
      if (!view) view = std::make_unique<CBlock74View>(block);
      return view->IsValidChannel(channel) && view->IsChannelEnabled(channel);
    }
    case Family::Block184: {
      CBlock184View view(block);
      return view.IsValidChannel(channel) && view.IsChannelEnabled(channel);
    }
    case Family::Block384:
      return CBlock384View(block).IsChannelConfigured(channel) != 0;
    case Family::Block426:
    // Both 426-byte families are tested through the extended view: the channel needs a sensor and
    // must be enabled at index 0.
    case Family::Block426Ext: {
      CBlock426ExtView view(block);
      return view.HasChannelSensor(channel) && view.IsChannelEnabled(0, channel);
    }
    default:
      return false;
  }
}

// Returns the step of the first usable channel at or after from, or the file name step when none
// remains. For example, if channels 0 and 1 are unusable and 2 is usable, from 0 gives
// kFirstChannelStep + 8.
int CDownloadWizardDlg::UsableChannelStep(int from) {
  for (int channel = from; channel < kChannels; ++channel)
    if (IsUsableChannel(channel)) return kFirstChannelStep + 4 * channel;
  return kFileNameStep;
}

void CDownloadWizardDlg::WriteLoggerId() {
  if (!session_) return;
  WriteLoggerIdThroughView(type_, session_->GetWorkingImage().blockArea, zoneId_, locationId_);
}

// The logger id is written into the working block before any channel step reads that block.
int CDownloadWizardDlg::StepAfterIdentity() {
  const Family family = FamilyOf(type_);
  WriteLoggerId();
  switch (family) {
    case Family::Block224Pair:
    case Family::Block224:
    // 224-byte and type 71 loggers start at channel 0 without the usability test, which
    // IsUsableChannel would always fail for them.
    case Family::Type71:
      return kFirstChannelStep;
    case Family::None:
      // No channel pages, but the download must still reach its save.
      return kFileNameStep;
    default:
      return UsableChannelStep(0);
  }
}

bool CDownloadWizardDlg::ConfirmDisabledChannel(int channel) {
  // The message shows the channel numbered from 1.
  const std::string question = text::FormatChecked(WordText(kDisabledChannelText), channel + 1);
  return ui::MessageBox(this, question, WordText(kDisabledChannelCaption), ui::MB_YESNO | ui::MB_ICONWARNING) ==
         ui::IDYES;
}

// Each family picks its next step only after the block has been updated from the page.
int CDownloadWizardDlg::StepAfterChannelPage(int step) {
  const int channel = StepToChannel(step);
  const int count = job_ ? job_->channelCount : 0;
  // Before the disabled-channel question: a No leaves the flag written.
  if (session_ && channelPages_[channel]) WriteBackChannelPage(type_, *session_, channel, *channelPages_[channel]);
  switch (FamilyOf(type_)) {
    case Family::Block74:
    case Family::Block184: {
      bool enabled = false;
      if (session_) {
        std::uint8_t* block = session_->GetWorkingImage().blockArea;
        if (FamilyOf(type_) == Family::Block184) {
          enabled = CBlock184View(block).IsChannelEnabled(channel) != 0;
        } else {
          std::unique_ptr<CBlock74View> view = MakeBlock74View(type_, block);
          enabled = view && view->IsChannelEnabled(channel);
        }
      }
      // An enabled channel goes on to its calibration slot at step + 1. A channel index at or past
      // the job's channel count ends at the file name step instead.
      if (enabled) return channel < count ? step + 1 : kFileNameStep;
      // Answering No keeps the user on this page. Answering Yes skips this channel's calibration
      // page and moves to the next usable channel.
      if (!ConfirmDisabledChannel(channel)) return step;
      return UsableChannelStep(channel + 1);
    }
    case Family::Block384:
    case Family::Block426:
    case Family::Block426Ext:
      return UsableChannelStep(channel + 1);
    case Family::Block224Pair:
    case Family::Block224:
      // 224-byte loggers visit channels in order up to the job's count, one configuration step
      // each. For example, after channel 2 of a 3-channel job the wizard goes to the file name
      // step.
      return channel + 1 < count ? kFirstChannelStep + 4 * (channel + 1) : kFileNameStep;
    case Family::Type71:
      // Type 71 goes to the file name step after its first channel page.
      return kFileNameStep;
    case Family::None:
      break;
  }
  return step;
}

int CDownloadWizardDlg::StepAfterCalibrationPage(int step) {
  // Families without calibration pages stay on this step.
  if (!HasCalibrationPage(FamilyOf(type_))) return step;
  const int channel = StepToChannel(step);
  if (session_ && calibrationPages_[channel])
    WriteBackCalibrationPage(type_, *session_, channel, *calibrationPages_[channel]);
  return UsableChannelStep(StepToChannel(step) + 1);
}

int CDownloadWizardDlg::PerformDownload() {
  if (!job_ || !session_) return 0;
  // The location counts as new until LoadStoredLocation, run after this download, finds it in the
  // store.
  newLocation_ = 1;
  WriteJobConnection(kind_, true);
  decodedPath_.clear();

  const ConnectionJob& job = *job_;
  if (kind_ == kRadioKind) {
    // An empty chirp list entry falls back to the default dialog. The radio path also writes the
    // received data to the decoded file and fails the step if that write fails.
    const ChirpListRunner chirpList =
        Services().runChirpList ? Services().runChirpList : ChirpListRunner(RunChirpListDialog);
    DownloadLinkOutcome radio;
    if (!RunRadioLink(chirpList, Services().runTransceiver, radio)) return 0;
    decodedPath_ = radio.decodedPath;
    if (!decoded_file::WriteRadioDownload(decodedPath_, radio.data)) return 0;
  } else {
    // The job keeps the code the logger gave for types 11 and 66.
    DownloadLinkOutcome link;
    if (!RunCableLink(Services().runLoggerLink, link)) return 0;
    decodedPath_ = link.decodedPath;
  }
  // Without a confirmStore service the download counts as failed. Otherwise a nonzero result gives
  // 1, which GetNextStep needs to leave the connect step. The block-first argument is true only
  // for job action code 1.
  if (!Services().confirmStore) return 0;
  return Services().confirmStore(*session_, job.loggerType, job.actionCode == 1, decodedPath_, job.operationFlag,
                                 this) != 0
             ? 1
             : 0;
}

void CDownloadWizardDlg::LoadStoredLocation() {
  const StoreEnvironment& env = CurrentStoreEnvironment();
  CLocationTable locations(env);
  locations.Open(env.dataFolder, false);
  auto record = std::make_unique<LocationRecord>();
  // A nonzero result from Read counts as no stored location, which marks the location new so that
  // channel calibration is applied later. A stored location loads the session's channel settings
  // from its record.
  if (locations.Read(zoneId_ + locationId_, *record) != 0) {
    newLocation_ = 1;
  } else {
    if (session_) session_->GetChannelSettings().LoadFromLocation(zoneId_.c_str(), locationId_.c_str(), record.get());
    newLocation_ = 0;
  }
  locations.Close();
}

void CDownloadWizardDlg::SetSerialText() {
  if (!session_) return;
  const std::uint8_t* block = session_->GetWorkingImage().blockArea;
  char* serial = reinterpret_cast<char*>(session_->GetCommsSettings().bytes + CommsSettingsImage::kSerialText);
  // One byte more than the field size, for the terminator.
  const std::size_t size = CommsSettingsImage::kSerialTextSize + 1;
  const int type = job_ ? job_->loggerType : type_;
  // Only types 11, 66 and 73 get the identity number written as serial text, with type 73 passing
  // true.
  if (type == 11 || type == 66 || type == 73) text::CopyText(serial, size, IdentityNumberText(block, type == 73));
}

int CDownloadWizardDlg::SaveData() {
  // The location save repeats while the user chooses Retry. Any other answer stays on the save
  // step with nothing stored.
  for (;;) {
    SetSerialText();
    if (SaveLocation()) break;
    const std::string failed = text::FormatChecked(WordText(738), WordText(694)) + " " +
                               text::FormatChecked(WordText(740), CurrentStoreEnvironment().dataFolder);
    if (ui::MessageBox(this, failed, WordText(977), ui::MB_RETRYCANCEL | ui::MB_ICONERROR) != ui::IDRETRY)
      return kSaveStep;
  }
  // The stored download and the mirror copy use ids cut to seven characters, while SaveLocation
  // keys the location by the full ids.
  const std::string zone = Cut(zoneId_, kIdWidth);
  const std::string location = Cut(locationId_, kIdWidth);
  if (!session_ || !Services().storeDownload ||
      !Services().storeDownload(*session_, job_ ? job_->loggerType : type_, decodedPath_, zone, location, comment_,
                                this))
    return kSaveStep;
  saved_ = 1;
  // Pending exports are offered for upload only after a successful store.
  if (CountPendingExports(nullptr) > 0 && Services().uploadPendingExports) Services().uploadPendingExports();
  // The data folder is copied to the mirror only when settings exist and the mirror flag byte is
  // 1.
  if (SettingsByte(settings_pos::kMirrorFlag) == 1)
    if (const CSystemSettings* s = Settings()) CDataFolderTransfer(s->GetMirrorFolder(), zone.c_str(), location).Run();
  return kFinishedStep;
}

int CDownloadWizardDlg::SaveLocation() {
  const StoreEnvironment& env = CurrentStoreEnvironment();
  CZoneTable zones(env);
  zones.Open(env.dataFolder, false);
  CLocationTable locations(env);
  locations.Open(env.dataFolder, false);
  auto record = std::make_unique<LocationRecord>();
  InitLocationRecord(*record, env);
  // The zone key is the zone id cut to the store's first id part length, with a negative length
  // treated as 0. The location key is both full ids joined.
  const std::string zoneKey = Cut(zoneId_, static_cast<std::size_t>(std::max(env.idPart1Length, 0)));
  const std::string key = zoneId_ + locationId_;
  CLocationWriter writer;
  writer.SetParent(this);
  int result = 1;
  // Channel copying is limited to the job's channel count, clamped into 0..kChannels.
  const int count = std::clamp(job_ ? job_->channelCount : 0, 0, kChannels);
  CChannelSettingsSet* channels = session_ ? &session_->GetChannelSettings() : nullptr;
  const std::string serial =
      session_ ? std::string(text::FieldText(reinterpret_cast<const char*>(session_->GetCommsSettings().bytes +
                                                                           CommsSettingsImage::kSerialText),
                                             CommsSettingsImage::kSerialTextSize + 1))
               : std::string();

  ZoneRecord zone{};
  // A zone missing from the zone table is written first. If that write fails, the location is not
  // touched and the result is 0.
  if (zones.Read(zoneKey, zone) != 0) {
    ZoneRecord fresh{};
    text::CopyText(fresh.zoneId, zoneKey);
    text::CopyText(fresh.zoneName, Cut(zoneName_, kZoneNameWidth));
    if (!writer.SaveZone(fresh)) result = 0;
  }
  if (result) {
    auto stored = std::make_unique<LocationRecord>();
    LocationView view(*record);
    // For a new location, the record is filled from the job's connection settings, the serial
    // text, and each channel's record and type entry, then written.
    if (locations.Read(key, *stored) != 0) {
      view.SetKey(key);
      view.SetName(Cut(locationName_, kLocationNameWidth));
      if (job_) {
        view.SetLoggerType(job_->loggerType);
        view.SetBaudIndex(job_->baudIndex);
        view.SetConnectionKind(job_->connectionKind);
        view.SetDataNumber(text::FieldText(job_->number));
        text::CopyText(reinterpret_cast<char*>(view.data() + location_record::kSecondNumber),
                       location_record::kSecondNumberSize, text::FieldText(job_->secondNumber));
        view.SetSubMode(job_->subMode);
      }
      // When non-empty, the serial text is cut to 30 characters and stored as the location's
      // mobile number.
      if (!serial.empty()) view.SetMobileNumber(Cut(serial, kSerialCopied));
      for (int k = 0; channels && k < count; ++k) {
        if (channels->records[k]) std::memcpy(view.Channel(k).data(), channels->records[k], view.Channel(k).size());
        if (channels->typeEntries[k])
          std::memcpy(view.ChannelType(k).data(), channels->typeEntries[k], view.ChannelType(k).size());
      }
      if (!writer.SaveLocation(*record, nullptr, nullptr, nullptr, 0, 1)) result = 0;
    } else {
      // For a stored location, only the mobile number and the channel records and type entries are
      // compared and refreshed. Connection fields and names stay as stored, and nothing is written
      // when nothing changed.
      LocationView old(*stored);
      bool changed = false;
      if (!serial.empty() && old.MobileNumber() != Cut(serial, kSerialCopied)) {
        old.SetMobileNumber(Cut(serial, kSerialCopied));
        changed = true;
      }
      for (int k = 0; channels && k < count; ++k) {
        auto channel = old.Channel(k);
        if (channels->records[k] && std::memcmp(channel.data(), channels->records[k], channel.size()) != 0) {
          std::memcpy(channel.data(), channels->records[k], channel.size());
          changed = true;
        }
        auto name = old.ChannelType(k);
        if (channels->typeEntries[k] && std::memcmp(name.data(), channels->typeEntries[k], name.size()) != 0) {
          std::memcpy(name.data(), channels->typeEntries[k], name.size());
          changed = true;
        }
      }
      // A failed rewrite of a stored location is a failed save.
      if (changed && !writer.SaveLocation(*stored, nullptr, nullptr, nullptr, 0, 1)) result = 0;
    }
  }
  // Both tables are closed on every path, including a failed zone save.
  locations.Close();
  zones.Close();
  return result;
}
