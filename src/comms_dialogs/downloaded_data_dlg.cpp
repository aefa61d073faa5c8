/*
 * The dialog shown after a download. It shows the zone and location the data will be filed under,
 * lets the user pick another identity or create a missing one, edit parameters and transducers,
 * and on OK stores the download with a comment. OnInitDialog reads the logger id from the session
 * and looks it up through ShowIdentity. It then lets CDownloadedDataStore confirm the store, and
 * closes at once if the store declines. For an existing location it loads that location's channel
 * settings; otherwise it offers CreateIdentity. OK runs StoreData, and the result it keeps in
 * result_ is what RunDownloadedDataDialog returns.
 */
#include "comms_dialogs/downloaded_data_dlg.h"

#include <cstring>
#include <memory>
#include <utility>

#include "common/connection_job.h"
#include "common/control_utils.h"
#include "common/host_context.h"
#include "common/parameter_image.h"
#include "common/permission_table.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "params/model/downloaded_data_store.h"
#include "params/model/location_writer.h"
#include "params/model/logger_session.h"
#include "platform/siblings/location_select.h"
#include "platform/siblings/transducer_edit.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/message_box.h"
#include "resources/download_templates.h"
#include "store/channel_series_writer.h"
#include "store/channel_settings_set.h"
#include "store/export_targets.h"
#include "store/location_folders.h"
#include "store/location_list.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/series_base_name.h"

namespace sp = settings_pos;
namespace lr = location_record;

namespace {

// Controls.
constexpr int kIdentityGroup = 7004;
constexpr int kZoneLabel = 7171;
constexpr int kZoneId = 7005;
constexpr int kZoneName = 7006;
constexpr int kLocationLabel = 7172;
constexpr int kLocationId = 7007;
constexpr int kLocationName = 7008;
constexpr int kFileLabel = 7169;
constexpr int kFileNumber = 7174;
constexpr int kCommentLabel = 7170;
constexpr int kComment = 7173;
constexpr int kParameters = 7165;
constexpr int kTransducers = 7167;
constexpr int kChangeIdentity = 7166;
constexpr int kCreateIdentity = 7168;

// The rights of the call in progress, as the sibling modules take them.
const std::uint8_t* CallRights() {
  // Null when no call permissions are set, so the sibling modules get a null rights table.
  const CPermissionTable* rights = GetCallPermissions();
  return rights ? rights->GetTable() : nullptr;
}

// Word texts.
constexpr int kTextCaption = 812;
constexpr int kTextMissing = 814;
constexpr int kTextPickTitle = 705;
constexpr int kTextCreateCaption = 1210;
constexpr int kTextCreateLocation = 1208;
constexpr int kTextCreateBoth = 1209;
constexpr int kTextCreateFailedCaption = 977;
constexpr int kTextCreateFailed = 738;
constexpr int kTextCreateFailedWhat = 694;
constexpr int kTextCreateFailedFolder = 740;
constexpr int kTextSaveTransducersCaption = 1219;
constexpr int kTextSaveTransducers = 1220;
constexpr int kTextCommentRequired = 1223;
constexpr int kTextCancelCaption = 818;
constexpr int kTextCancelQuestion = 819;

// The comment edit takes at most 40 characters. The file number shows only the last 7 characters
// of the next series base name, so a 10-character name shows its last 7. A created location copies
// at most 30 characters of the logger's serial text as its mobile number.
constexpr int kCommentLimit = 40;
constexpr std::size_t kSeriesShown = 7;
constexpr std::size_t kMobileCopied = 30;
// For this logger type, a created location takes the job's radio logger number as its mobile
// number instead of the serial text.
constexpr int kRadioType = 73;

struct ControlText {
  int id;
  int text;
};
// Pairs each control with the word text number that OnInitDialog sets on it.
constexpr ControlText kTexts[] = {{kIdentityGroup, 119}, {kZoneLabel, 121},   {kLocationLabel, 128},
                                  {kFileLabel, 813},     {kCommentLabel, 398}, {kParameters, 817},
                                  {kTransducers, 816},   {kChangeIdentity, 815}, {kCreateIdentity, 1213},
                                  {ui::IDOK, 461},       {ui::IDCANCEL, 1}};

// Null when there are no system settings; every caller checks for null before indexing the bytes.
const std::uint8_t* SettingsBytes() {
  const CSystemSettings* s = GetSystemSettings();
  return s ? s->Bytes() : nullptr;
}

}  // namespace

// A null data path is kept as an empty string, so the later c_str() calls never pass null.
CDownloadedDataDlg::CDownloadedDataDlg(CLoggerSession* session, ui::ImageList* imageList, ConnectionJob* job,
                                       const char* dataPath, DownloadedDataServices services, ui::Window* parent)
    : ui::Dialog(resources::DownloadedDataTemplate(), parent),
      session_(session),
      imageList_(imageList),
      job_(job),
      path_(dataPath ? dataPath : ""),
      services_(std::move(services)) {
  MapClicked(kParameters, [this] { OnParameters(); });
  MapClicked(kTransducers, [this] { OnTransducers(); });
  MapClicked(kChangeIdentity, [this] { OnChangeIdentity(); });
  MapClicked(kCreateIdentity, [this] { OnCreateIdentity(); });
}

// Gives 1 only when the job's action code is 1; a null job gives 0. ConfirmStore and StoreDownload
// both receive this value.
int CDownloadedDataDlg::BlockFirst() const { return job_ && job_->actionCode == 1 ? 1 : 0; }

// Returns 1 only when the zone and the location both exist and a next series base name could be
// made; it then hides the create button. Otherwise it shows missing texts, shows the create button
// and returns 0. zoneFound becomes 1 whenever the zone exists, even if the location does not.
int CDownloadedDataDlg::ShowIdentity(const std::string& zoneId, const std::string& locationId, int* zoneFound) {
  SetDlgItemText(kZoneId, zoneId);
  SetDlgItemText(kLocationId, locationId);
  if (zoneFound) *zoneFound = 0;
  const StoreEnvironment& env = CurrentStoreEnvironment();
  bool exists = false;
  ZoneRecord zone{};
  // A nonzero result means the zone was not found, so both names show the missing text.
  if (EnsureZone(zoneId, &zone, nullptr, env) != 0) {
    SetDlgItemText(kZoneName, WordText(kTextMissing));
    SetDlgItemText(kLocationName, WordText(kTextMissing));
  } else {
    if (zoneFound) *zoneFound = 1;
    SetDlgItemText(kZoneName, text::FieldText(zone.zoneName));
    auto record = std::make_unique<LocationRecord>();
    if (EnsureLocation(zoneId, locationId, record.get(), nullptr, env) == 0) {
      SetDlgItemText(kLocationName, LocationView(*record).Name());
      exists = true;
    } else {
      SetDlgItemText(kLocationName, WordText(kTextMissing));
    }
  }
  std::string base;
  int number = 0;
  if (exists && MakeNextSeriesBaseName(base, zoneId, locationId, nullptr, number, env)) {
    SetDlgItemText(kFileNumber, base.size() > kSeriesShown ? base.substr(base.size() - kSeriesShown) : base);
    if (ui::Window* w = GetDlgItem(kCreateIdentity)) w->ShowWindow(ui::SW_HIDE);
    return 1;
  }
  SetDlgItemText(kFileNumber, WordText(kTextMissing));
  if (ui::Window* w = GetDlgItem(kCreateIdentity)) w->ShowWindow(ui::SW_SHOW);
  return 0;
}

// Copies the session's channel records, type entries and transducer blocks into the record. It
// covers the channel count of the record's logger type, capped at kLocationChannels, and skips
// null entries. Without a session it does nothing.
void CDownloadedDataDlg::CopyChannelSettings(LocationRecord& record) {
  if (!session_) return;
  const CChannelSettingsSet& channels = session_->GetChannelSettings();
  LocationView view(record);
  const int count = GetChannelCountForType(view.LoggerType());
  for (int i = 0; i < count && i < kLocationChannels; ++i) {
    if (!channels.records[i]) continue;
    std::memcpy(view.Channel(i).data(), channels.records[i], kChannelRecordSize);
    if (channels.typeEntries[i]) std::memcpy(view.ChannelType(i).data(), channels.typeEntries[i], kChannelTypeEntrySize);
    if (channels.transducers[i])
      StoreChannelTransducer(std::span<const std::uint8_t, kTransducerBlockSize>(channels.transducers[i],
                                                                                 kTransducerBlockSize),
                             i, record);
  }
}

// Returns 0 when the user answers no or cancels a retry. Each pass builds the record from the
// default location, applies the job's connection settings and saves it. ShowIdentity then checks
// the result: a 1 returns 1, and anything else offers retry or cancel. The zone is saved only
// once, because zoneFound becomes 1 after the first save.
int CDownloadedDataDlg::CreateIdentity(const std::string& zoneId, const std::string& locationId, int zoneFound) {
  const std::string question = zoneFound ? text::FormatChecked(WordText(kTextCreateLocation), locationId, zoneId)
                                         : text::FormatChecked(WordText(kTextCreateBoth), zoneId, locationId);
  if (ui::MessageBox(this, question, WordText(kTextCreateCaption), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
    return 0;
  CLocationWriter writer;
  writer.SetParent(this);
  for (;;) {
    if (!zoneFound) {
      ZoneRecord zone{};
      text::CopyText(zone.zoneId, zoneId);
      writer.SaveZone(zone);
      zoneFound = 1;
    }
    auto record = std::make_unique<LocationRecord>();
    if (CSystemSettings* settings = GetSystemSettings()) {
      LocationRecord* defaults = nullptr;
      settings->GetDefaultLocation(&defaults, nullptr);
      // Without a default location, the record stays value-initialised.
      if (defaults) *record = *defaults;
    }
    LocationView view(*record);
    if (job_) {
      view.SetBaudIndex(job_->baudIndex);
      view.SetConnectionKind(job_->connectionKind);
      view.SetLoggerType(job_->loggerType);
    }
    // The key joins the zone id and location id; OnTransducers reads the table by the same joined
    // key.
    view.SetKey(zoneId + locationId);
    view.SetName("");
    if (job_ && job_->loggerType == kRadioType) {
      // The radio logger number is written in decimal, so 1234 becomes "1234".
      view.SetMobileNumber(text::Format("%ld", static_cast<long>(job_->radioLogger)));
      NormaliseRadioId(*record);
    } else if (session_) {
      const CommsSettingsImage& comms = session_->GetCommsSettings();
      // Reads one byte past the serial text size, so the field text may end at its terminator.
      const std::string mobile(text::FieldText(comms.bytes + CommsSettingsImage::kSerialText,
                                               CommsSettingsImage::kSerialTextSize + 1));
      if (!mobile.empty()) view.SetMobileNumber(mobile.substr(0, kMobileCopied));
    }
    if (session_) session_->ApplyAllTotaliserCalibrations(view.LoggerType());
    CopyChannelSettings(*record);
    writer.SaveLocation(*record, "", nullptr, nullptr, 1, 1);
    // Set as soon as a save was attempted, even if the check below fails. Later transducer edits
    // then save without asking.
    identityCreated_ = 1;
    if (ShowIdentity(zoneId, locationId, nullptr) == 1) return 1;
    const std::string failed =
        text::FormatChecked(WordText(kTextCreateFailed), WordText(kTextCreateFailedWhat)) + " " +
        text::FormatChecked(WordText(kTextCreateFailedFolder), CurrentStoreEnvironment().dataFolder);
    if (ui::MessageBox(this, failed, WordText(kTextCreateFailedCaption), ui::MB_RETRYCANCEL | ui::MB_ICONERROR) !=
        ui::IDRETRY)
      return 0;
  }
}

bool CDownloadedDataDlg::OnInitDialog() {
  const bool focus = ui::Dialog::OnInitDialog();
  SetWindowText(WordText(kTextCaption));
  for (const ControlText& t : kTexts) SetDlgItemText(t.id, WordText(t.text));
  if (auto* comment = Item<ui::Edit>(kComment)) comment->SetLimitText(kCommentLimit);
  const std::uint8_t* settings = SettingsBytes();
  // The comment is prefilled from the settings only when that flag byte is nonzero.
  if (settings && settings[sp::kCommentPrefilled] != 0)
    SetDlgItemText(kComment, text::FieldText(settings + sp::kDownloadComment, sp::kDownloadCommentSize));

  std::string zoneId, locationId;
  if (session_) session_->GetLoggerId(zoneId, locationId);
  int zoneFound = 0;
  const int exists = ShowIdentity(zoneId, locationId, &zoneFound);

  CDownloadedDataStore store(session_);
  // Without a job, or when the store declines, the dialog closes itself before any identity is
  // created.
  if (!job_ || !store.ConfirmStore(job_->loggerType, BlockFirst(), path_.c_str(), job_->operationFlag, this)) {
    // Cleared so that OnCancel ends the dialog without asking if the close reaches it.
    confirmCancel_ = 0;
    PostMessage(ui::WM_CLOSE);
    return focus;
  }
  if (exists) {
    if (session_) {
      session_->LoadChannelSettings(zoneId.c_str(), locationId.c_str());
      // The totaliser calibrations are applied only when the setting byte is exactly 1, not for
      // any other nonzero value.
      if (settings && settings[sp::kApplyTotaliserCalibration] == 1)
        session_->ApplyAllTotaliserCalibrations(job_->loggerType);
    }
  } else {
    // Runs whenever ShowIdentity gave 0, including an existing location for which no series name
    // could be made. The result is not used here.
    CreateIdentity(zoneId, locationId, zoneFound);
  }
  return focus;
}

void CDownloadedDataDlg::OnParameters() {
  if (!session_ || !job_) return;
  services_.showParameters(&session_->GetWorkingImage(), job_->loggerType, imageList_, job_);
}

// Unlogged channels get input class 1. Logged channels get the class computed from the downloaded
// block area. After a successful edit, the edited settings are copied into the stored location,
// once the user agrees or without asking if this dialog created the identity.
void CDownloadedDataDlg::OnTransducers() {
  if (!session_) return;
  std::uint8_t logged[kLocationChannels] = {};
  std::uint8_t classes[kLocationChannels] = {};
  const CChannelSeriesWriter writer(0, "Min", "Max", "Avg", "SD");
  const BlockSpan downloaded(session_->BlockArea(), kBlockAreaSize);
  for (int i = 0; i < kLocationChannels; ++i) {
    classes[i] = 1;
    if (session_->IsChannelLogged(i)) {
      logged[i] = 1;
      classes[i] = static_cast<std::uint8_t>(
          writer.GetChannelInputClass(session_->GetTypeCode(), downloaded, i, 0, nullptr));
    }
  }
  CChannelSettingsSet& channels = session_->GetChannelSettings();
  // Three groups of kLocationChannels pointers: records, then type entries, then transducer
  // blocks, matching CopyChannelSettings' sources.
  std::uint8_t* rows[3 * kLocationChannels];
  for (int i = 0; i < kLocationChannels; ++i) {
    rows[i] = channels.records[i];
    rows[kLocationChannels + i] = channels.typeEntries[i];
    rows[2 * kLocationChannels + i] = channels.transducers[i];
  }
  if (!PelmorantDLLEditTransducer(this, GetHostContext(), CallRights(), GetSystemSettings(), imageList_, rows,
                                  logged, classes, 1))
    return;
  std::string zoneId, locationId;
  session_->GetLoggerId(zoneId, locationId);
  const StoreEnvironment& env = CurrentStoreEnvironment();
  CLocationTable table(env);
  table.Open(env.dataFolder, false);
  auto record = std::make_unique<LocationRecord>();
  // A location that cannot be read is left unsaved; the edits remain only in the session.
  if (table.Read(zoneId + locationId, *record) != 0) return;
  if (!identityCreated_ && ui::MessageBox(this, WordText(kTextSaveTransducers), WordText(kTextSaveTransducersCaption),
                                          ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
    return;
  CopyChannelSettings(*record);
  // The table is closed before the writer saves the same record.
  table.Close();
  CLocationWriter writer2;
  writer2.SetParent(this);
  writer2.SaveLocation(*record, "", nullptr, nullptr, 1, 1);
}

// A pick only changes the shown ids; StoreData later files the data under whatever the id fields
// hold.
void CDownloadedDataDlg::OnChangeIdentity() {
  LocationPick pick;
  int ignored = 0;
  if (WyndrelDLLViewLocationSelect(this, GetHostContext(), CallRights(), WordText(kTextPickTitle).c_str(),
                                   GetSystemSettings(), imageList_, nullptr, 0, &ignored, &pick))
    ShowIdentity(pick.zoneKey, pick.locationKey, nullptr);
}

void CDownloadedDataDlg::OnCreateIdentity() {
  std::string zoneId, locationId;
  if (session_) session_->GetLoggerId(zoneId, locationId);
  int zoneFound = 0;
  // Creation is offered only when the current logger id does not yet resolve to a complete
  // identity.
  if (ShowIdentity(zoneId, locationId, &zoneFound) == 0) CreateIdentity(zoneId, locationId, zoneFound);
}

// When a comment is required, it is trimmed, and an empty result shows an error and returns 0, so
// OK keeps the dialog open. The data is filed under the ids read back from the zone and location
// fields.
int CDownloadedDataDlg::StoreData() {
  std::string comment = GetDlgItemText(kComment);
  const std::uint8_t* settings = SettingsBytes();
  if (settings && settings[sp::kCommentRequired] != 0) {
    comment = text::Trim(comment);
    if (comment.empty()) {
      ShowErrorBox(this, WordText(kTextCommentRequired));
      return 0;
    }
  }
  if (!job_) return 0;
  const std::string zoneId = GetDlgItemText(kZoneId);
  const std::string locationId = GetDlgItemText(kLocationId);
  CDownloadedDataStore store(session_);
  result_ = store.StoreDownload(job_->loggerType, BlockFirst(), path_.c_str(), zoneId.c_str(), locationId.c_str(),
                                comment.c_str(), job_->operationFlag, this);
  return result_;
}

void CDownloadedDataDlg::OnOK() {
  if (StoreData() == 0) return;
  // Pending exports are uploaded only after a store that did not return 0.
  if (CountPendingExports(nullptr) > 0) services_.uploadPendingExports();
  EndDialog(ui::IDOK);
}

void CDownloadedDataDlg::OnCancel() {
  if (confirmCancel_ && ui::MessageBox(this, WordText(kTextCancelQuestion), WordText(kTextCancelCaption),
                                       ui::MB_OKCANCEL | ui::MB_ICONWARNING) != ui::IDOK)
    return;
  EndDialog(ui::IDCANCEL);
}

// Returns result_ as left by the last StoreData; a cancelled dialog returns whatever result_ held
// before.
int RunDownloadedDataDialog(CLoggerSession* session, ui::ImageList* imageList, ConnectionJob* job,
                            const char* dataPath, DownloadedDataServices services) {
  CDownloadedDataDlg dialog(session, imageList, job, dataPath, std::move(services), nullptr);
  dialog.DoModal();
  return dialog.result();
}
