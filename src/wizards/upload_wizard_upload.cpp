// Step 88 of the upload wizard: the location is stored, then the family's
// session writes the parameters and the clock; the re-programming after a
// firmware update and the GPRS test program.
#include <algorithm>
#include <cstring>
#include <memory>

#include "common/comms_settings_image.h"
#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "common/system_settings.h"
#include "common/time_zone_code.h"
#include "common/word_text.h"
#include "params/gprs_settings.h"
#include "params/model/location_writer.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "platform/ui/message_box.h"
#include "store/channel_settings_set.h"
#include "store/location_list.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"
#include "store/zone_record.h"
#include "store/zone_table.h"
#include "transfer/command_word_upload_session_dlg.h"
#include "transfer/framed_block_upload_session_dlg.h"
#include "transfer/record_frame_upload_session_dlg.h"
#include "transfer/type12_upload_session_dlg.h"
#include "transfer/type14_upload_session_dlg.h"
#include "transfer/type63_upload_dlg.h"
#include "transfer/usb_tranceiver_upload_dlg.h"
#include "wizards/finished_upload_tests.h"
#include "wizards/upload_wizard_dlg.h"

namespace {

// Widths the zone name, location name and serial texts are cut to before being copied into the
// records.
constexpr std::size_t kZoneNameWidth = 40;
constexpr std::size_t kLocationNameWidth = 50;
constexpr std::size_t kSerialWidth = 10;

// Keeps at most the first n characters, e.g. "ABCDEFG" with 3 gives "ABC"; shorter strings come
// back whole.
std::string Cut(const std::string& s, std::size_t n) {
  return s.substr(0, std::min(s.size(), n));
}

// Builds the session dialog on a pointer to the choice, the hour offset, the job and the session;
// true only when the dialog ends with IDOK.
template <class Session, class Choice>
bool RunModal(const Choice& choice, std::int32_t hours, ConnectionJob& job, ui::Window* parent,
              CLoggerSession& session) {
  Session dialog(&choice, hours, &job, parent, session);
  return dialog.DoModal() == ui::IDOK;
}

}  // namespace

bool RunFamilySession(const UploadRun& run, ConnectionJob& job, CLoggerSession& session, ui::Window* parent) {
  const CSystemSettings* settings = GetSystemSettings();
  // Whole hours from the daylight offset in seconds, truncated by integer division, e.g. 5400
  // gives 1; 0 without system settings.
  const auto hours = static_cast<std::int32_t>(settings ? settings->GetDaylightOffset() / 3600 : 0);
  // Each case takes its alternative with std::get, which throws std::bad_variant_access if
  // run.choice holds another one; a kind no case lists ends with false.
  switch (run.session) {
    case UploadSessionKind::Type1:
      return RunModal<CType1UploadSessionDlg>(std::get<UploadChoice1>(run.choice), hours, job, parent,
                                              session);
    case UploadSessionKind::Type3:
      return RunModal<CType3UploadSessionDlg>(std::get<UploadChoice1>(run.choice), hours, job, parent,
                                              session);
    case UploadSessionKind::Type4:
      return RunModal<CType4UploadSessionDlg>(std::get<UploadChoice57>(run.choice), hours, job, parent,
                                              session);
    case UploadSessionKind::Type49:
      return RunModal<CType49UploadSessionDlg>(std::get<UploadChoice49>(run.choice), hours, job, parent,
                                               session);
    case UploadSessionKind::Type53:
      return RunModal<CType53UploadSessionDlg>(std::get<UploadChoice49>(run.choice), hours, job, parent,
                                               session);
    case UploadSessionKind::Type11:
      return RunModal<CType11UploadSessionDlg>(std::get<UploadChoice11>(run.choice), hours, job, parent,
                                               session);
    case UploadSessionKind::Type71:
      return RunModal<CType71UploadSessionDlg>(std::get<UploadChoice11>(run.choice), hours, job, parent,
                                               session);
    case UploadSessionKind::Type10:
      return RunModal<CType10UploadSessionDlg>(std::get<UploadChoice10>(run.choice), hours, job, parent,
                                               session);
    case UploadSessionKind::Transceiver: {
      // The transceiver dialog gets the session's working image rather than the session itself.
      CUSBTranceiverUploadDlg dialog(&std::get<UploadChoice11>(run.choice), hours, &job, parent,
                                     session.GetWorkingImage());
      return dialog.DoModal() == ui::IDOK;
    }
    case UploadSessionKind::Type12:
    case UploadSessionKind::Type14: {
      // Both kinds share one choice type and take a time zone code from the time option, 0 without
      // settings; the mobile number is passed as a C string of run, which outlives the modal
      // dialog.
      const std::uint8_t zone = DefaultTimeZoneCode(settings ? settings->GetTimeOption() : 0);
      const auto& choice = std::get<UploadChoice12>(run.choice);
      if (run.session == UploadSessionKind::Type14) {
        CType14UploadSessionDlg dialog(&choice, hours, zone, run.mobileNumber.c_str(), &job, parent, session);
        return dialog.DoModal() == ui::IDOK;
      }
      CType12UploadSessionDlg dialog(&choice, hours, zone, run.mobileNumber.c_str(), &job, parent, session);
      return dialog.DoModal() == ui::IDOK;
    }
    case UploadSessionKind::Type63: {
      // The wizard's seven flags are the choice's first seven fields; SIM
      // and production stay clear.
      const auto& flags = std::get<UploadChoice63Flags>(run.choice).flags;
      UploadChoice63 choice{};
      choice.identityFlag = flags[0];
      choice.commandFlag = flags[1];
      choice.unusedFlag = flags[2];
      choice.channelFlag = flags[3];
      choice.recordingFlag = flags[4];
      choice.clockFlag = flags[5];
      choice.callOutFlag = flags[6];
      // The dialog holds a pointer to the local choice, which stays valid because DoModal returns
      // before the choice goes out of scope.
      CType63UploadSessionDlg dialog(&choice, hours, run.mobileNumber.c_str(), &job, parent, session);
      return dialog.DoModal() == ui::IDOK;
    }
  }
  return false;
}

bool CUploadWizardDlg::SaveLocation() {
  const StoreEnvironment& env = CurrentStoreEnvironment();
  CZoneTable zones(env);
  zones.Open(env.dataFolder, false);
  CLocationTable locations(env);
  locations.Open(env.dataFolder, false);
  // ID part lengths start from the store environment and are replaced by the system settings when
  // they exist; a negative first part clamps to 0 and cuts the zone id to empty.
  int part1 = env.idPart1Length;
  int part2 = env.idPart2Length;
  if (const CSystemSettings* s = GetSystemSettings()) s->GetIdPartLengths(part1, part2);

  ZoneRecord zone{};
  text::CopyText(zone.zoneId, Cut(zoneId_, static_cast<std::size_t>(std::max(part1, 0))));
  text::CopyText(zone.zoneName, Cut(zoneName_, kZoneNameWidth));

  auto record = std::make_unique<LocationRecord>();
  InitLocationRecord(*record, env);
  // The key is the full zone id followed by the full location id, not cut, e.g. "AB" and "0001"
  // give "AB0001".
  const std::string key = text::Format("%s%s", zoneId_.c_str(), locationId_.c_str());
  LocationView view(*record);
  view.SetKey(key);
  {
    auto stored = std::make_unique<LocationRecord>();
    // When a stored record with this key exists (Read gives 0), it replaces the fresh one, so
    // fields not written below keep their stored values.
    if (locations.Read(key, *stored) == 0) *record = *stored;
  }

  view.SetName(Cut(locationName_, kLocationNameWidth));
  view.SetLoggerType(static_cast<std::uint8_t>(JobType()));
  view.SetBaudIndex(locationBaud_);
  view.SetConnectionKind(locationKind_);
  view.SetDataNumber(dataNumber_);
  view.SetMobileNumber(mobileNumber_);
  text::CopyText(reinterpret_cast<char*>(view.data() + location_record::kSecondNumber),
                 location_record::kSecondNumberSize, locationSecond_);
  view.SetSubMode(locationSubMode_);
  // One byte marks autocall, 1 or 0; the autocall time is copied as raw bytes at its offset.
  view.data()[location_record::kMarkChanges] = autocall_ ? 1 : 0;
  std::memcpy(view.data() + location_record::kMarkFromTime, &autocallTime_, sizeof autocallTime_);
  // Channels run from 0 up to the job's count clamped to [0, kChannels], none without a job;
  // settings records and type entries are copied only when present, meter data always.
  const int count = std::clamp(job_ ? static_cast<int>(job_->channelCount) : 0, 0, kChannels);
  CChannelSettingsSet* channels = session_ ? &session_->GetChannelSettings() : nullptr;
  for (int k = 0; k < count; ++k) {
    if (channels && channels->records[k])
      std::memcpy(view.Channel(k).data(), channels->records[k], view.Channel(k).size());
    if (channels && channels->typeEntries[k])
      std::memcpy(view.ChannelType(k).data(), channels->typeEntries[k], view.ChannelType(k).size());
    // Each channel's meter data sits at a fixed stride, e.g. channel 2 at kChannelEntries166 plus
    // two entry sizes.
    std::memcpy(view.data() + location_record::kChannelEntries166 + location_record::kChannelEntry166Size * k,
                meterData_[static_cast<std::size_t>(k)].data(), kMeterDataSize);
  }
  text::CopyText(reinterpret_cast<char*>(view.data() + location_record::kSerialNumber),
                 location_record::kSerialNumberSize, Cut(serialText_, kSerialWidth));

  bool result = true;
  // Except for connection kind 1, another location with the same numbers means the user must
  // answer Yes or nothing is saved.
  if (locationKind_ != 1) {
    if (std::unique_ptr<LocationRecord> other = FindLocationWithSameNumbers(*record, env.dataFolder, env)) {
      const std::string question =
          text::FormatChecked(WordText(1174), std::string(LocationView(*other).Key()));
      if (ui::MessageBox(this, question, WordText(1173), ui::MB_YESNO | ui::MB_ICONWARNING) != ui::IDYES)
        result = false;
    }
  }
  // The location is written only after the zone save succeeds; a 0 return from either save means
  // failure, and the tables are closed on every path since nothing returns early.
  if (result) {
    CLocationWriter writer;
    writer.SetParent(this);
    if (writer.SaveZone(zone) == 0) result = false;
    if (result && writer.SaveLocation(*record, nullptr, nullptr, nullptr, 0, 1) == 0) result = false;
  }
  locations.Close();
  zones.Close();
  return result;
}

UploadRun CUploadWizardDlg::BuildUploadRun(int gprsFlag) const {
  return BuildFamilyRun(JobType(), gprsFlag, simChanged_, locationKind_);
}

// False at once without a row, job or session.
bool CUploadWizardDlg::RunUpload(int gprsFlag) {
  const UploadFamilyRow* row = Row();
  if (!row || !job_ || !session_) return false;
  const UploadFamily family = row->family;
  const bool gprs = family == UploadFamily::E || family == UploadFamily::E60 || family == UploadFamily::E65 ||
                    family == UploadFamily::E67 || family == UploadFamily::F || family == UploadFamily::G;
  // The logging-channel check is skipped for families B, C and I, and for GPRS families when
  // gprsFlag is nonzero; the loop stops at the first channel that logs.
  const bool checks = family != UploadFamily::B && family != UploadFamily::C && family != UploadFamily::I &&
                      (!gprs || gprsFlag == 0);
  if (checks) {
    bool any = false;
    for (int k = 0; k < std::min<int>(job_->channelCount, kChannels) && !any; ++k) any = ChannelLogs(k);
    // With no logging channel the user must answer Yes for the upload to go on.
    if (!any &&
        ui::MessageBox(this, WordText(1245), WordText(1246), ui::MB_YESNO | ui::MB_ICONWARNING) != ui::IDYES)
      return false;
  }
  UploadRun run = BuildUploadRun(gprsFlag);
  run.mobileNumber = mobileNumber_;
  // Family K sets baudIndex 1 after the connection is written into the job, so it wins over what
  // that write left.
  WriteConnectionIntoJob(run.withRate);
  if (family == UploadFamily::K) job_->baudIndex = 1;
  // Without a runSession service the upload fails; the wizard is the parent only when the run asks
  // for it.
  if (!GetUploadWizardServices().runSession) return false;
  return GetUploadWizardServices().runSession(run, *job_, *session_, run.wizardParent ? this : nullptr);
}

bool CUploadWizardDlg::ReprogramWithRetry() {
  const int type = JobType();
  const bool gprs = ReprogramsThroughGprs(type);
  // Types reprogrammed by neither path count as done.
  if (!gprs && !ReprogramsThroughFamily(type)) return true;
  // Repeats until an upload succeeds (true) or the user picks anything but Retry (false); GPRS
  // types pass flag 1, which skips RunUpload's channel check for GPRS families.
  for (;;) {
    if (RunUpload(gprs ? 1 : 0)) return true;
    const std::string text = WordText(977) + " - " + WordText(1519);
    if (ui::MessageBox(this, text, WordText(1520), ui::MB_RETRYCANCEL | ui::MB_ICONERROR) != ui::IDRETRY)
      return false;
  }
}

std::vector<std::string> CUploadWizardDlg::GprsTestArgv() const {
  // Empty without a job or session, which RunGprsTest takes as nothing to run.
  if (!job_ || !session_) return {};
  // The wizard's own command line: the four texts go as the logger keeps
  // them, blanks included, unlike the tests page's.
  using Image = CommsSettingsImage;
  const Image& image = session_->GetCommsSettings();
  const auto stored = [&image](std::size_t offset, std::size_t size) {
    return gprs::GetText(image, offset, size);
  };
  // The port goes 1-based, e.g. portIndex 0 gives "1"; the server port is read as a 16-bit value
  // from the settings image.
  return {finished_upload_tests::GprsTestProgramPath(),
          std::to_string(static_cast<long long>(job_->portIndex) + 1),
          std::to_string(GprsTestRateArgument(job_->loggerType, static_cast<long>(job_->baudRate))),
          stored(Image::kApn, gprs::field::kNetworkTextSize),
          stored(Image::kGprsUser, gprs::field::kNetworkTextSize),
          stored(Image::kGprsPassword, gprs::field::kNetworkTextSize),
          stored(Image::kServer1Address, gprs::field::kServerAddressSize),
          std::to_string(bytes::U16(image.bytes + Image::kServer1Port)),
          mobileNumber_};
}

void CUploadWizardDlg::RunGprsTest() {
  const std::vector<std::string> argv = GprsTestArgv();
  if (argv.empty()) return;
  // An error box appears when no runProgram service is installed or it reports failure.
  if (!GetUploadWizardServices().runProgram || !GetUploadWizardServices().runProgram(argv))
    ui::MessageBox(nullptr, "<Unable to start GPRS test>", "<GPRS Test Error>", ui::MB_OK | ui::MB_ICONERROR);
}
