/*
 * Stores zones and locations in the data folder's tables and folders, then carries each location
 * save further: it may stamp the location's change file, writes the memo and the last-known
 * parameters, exports the location's XML and the per-channel telemetry-import CSV files, and
 * copies the location to the mirror folder. The mirror and telemetry options are read again from
 * the system settings on every call through ReadMirrorSettings. The only state kept is the parent
 * window used for error boxes. SaveZone runs SaveZoneIn twice, the second time quietly against the
 * mirror folder. ExportLocationXml compares the stored and new channel maps to decide which
 * channels get a file.
 */
#include "params/model/location_writer.h"

#include <cstring>
#include <memory>

#include "common/control_utils.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "params/model/channel_csv.h"
#include "params/model/parameter_files.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/data_folder_transfer.h"
#include "store/export_file_names.h"
#include "store/location_folders.h"
#include "store/location_list.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/logger_list_xml_file.h"
#include "store/memo_file.h"
#include "store/zone_table.h"

namespace files = platform::files;
namespace lr = location_record;

namespace {

constexpr int kTextFolderFailed = 9999;
constexpr int kTextSameNumbers = 1523;
constexpr int kTelemetryFormat = 19;
constexpr std::int32_t kTelemetryInterval = 900;
constexpr std::size_t kAclLength = 16;
constexpr std::size_t kAclTime = 12;
constexpr std::size_t kExportShorts = 12464;  // three int16
constexpr std::size_t kExportNameFlag = 12456;

// True when the folder exists already or could be created with its parents; the existence check
// comes first, so an existing folder never counts as a failure.
bool MakeFolder(const std::string& folder) { return files::IsDirectory(folder) || files::CreateFolderPath(folder); }

// The key is the fixed-width key field read as text; it names the table record, the R<key>.acl and
// R<key>.mmo files and the export files.
std::string KeyOf(const LocationRecord& r) { return std::string(text::FieldText(r.bytes.data() + lr::kKey, lr::kKeySize)); }

// Marks every channel number 1-16 of the record's map (when in use).
template <class Mark>
void ForEachMappedChannel(const LocationRecord& r, Mark&& mark) {
  // A map whose in-use byte is anything but exactly 1 marks nothing, so the record counts as
  // having no channels.
  if (r.bytes[lr::kChannelMapInUse] != 1) return;
  for (int i = 0; i < kLocationChannels; ++i) {
    const int channel = r.bytes[lr::kChannelMap + static_cast<std::size_t>(i)];
    // Map entries are 1-based channel numbers; 0 and anything above 16 are ignored, and the
    // callback gets the 0-based index, e.g. an entry of 3 marks index 2.
    if (channel >= 1 && channel <= kLocationChannels) mark(channel - 1);
  }
}

}  // namespace

// Without system settings the defaults stay: mirroring off, an empty folder and telemetry off. The
// mirror flag must be exactly 1, while any nonzero logger-list option byte turns telemetry on.
MirrorSettings ReadMirrorSettings() {
  MirrorSettings m;
  if (const CSystemSettings* s = GetSystemSettings()) {
    m.on = s->Bytes()[settings_pos::kMirrorFlag] == 1;
    m.folder = s->GetMirrorFolder();
    m.telemetry = s->Bytes()[settings_pos::kLoggerListOptions] != 0;
  }
  return m;
}

void GetChannelChangeFlags(const LocationRecord* n, const LocationRecord* o, char flags[16]) {
  std::memset(flags, 0, 16);
  // The old record is marked first so the new pass can tell which channels are in both maps:
  // mapped in the old one only stays 'D', in both becomes 'U', in the new one only becomes 'N'.
  // With no old record every new channel is 'N'; with no new record every old one is 'D'.
  if (o) ForEachMappedChannel(*o, [&](int i) { flags[i] = 'D'; });
  if (n) ForEachMappedChannel(*n, [&](int i) { flags[i] = o && flags[i] ? 'U' : 'N'; });
}

bool MarkChangeFile(const std::string& path, std::int32_t now) {
  if (!files::IsFile(path)) return false;
  files::FileLock lock;
  // The file is locked before it is opened and stays locked until return; it is opened without
  // truncation, so only the 16-byte head is rewritten and a short read returns false with nothing
  // written.
  if (lock.Acquire(path, true, true) != files::OpenError::None) return false;
  files::File f;
  if (f.Open(path, files::File::kReadWrite | files::File::kNoTruncate) != files::OpenError::None) return false;
  std::uint8_t head[kAclLength];
  if (f.ReadAt(0, head, sizeof head) != sizeof head) return false;
  // The rest of the head is written back exactly as it was read.
  head[0] = 255;
  bytes::PutI32(head + kAclTime, now);
  return f.WriteAt(0, head, sizeof head);
}

void CLocationWriter::ErrorBox(int textNumber) { ShowErrorBox(parent_, WordText(textNumber)); }

int CLocationWriter::SaveZoneIn(const ZoneRecord& zone, const std::string& dataFolder, bool quiet) {
  const std::string id(text::FieldText(zone.zoneId));
  // An empty zone id stores nothing and returns 0 without an error box.
  if (id.empty()) return 0;
  StoreEnvironment env = CurrentStoreEnvironment();
  env.dataFolder = dataFolder;
  std::string folder;
  // An id that cannot name a folder is refused before anything is written.
  if (!BuildZoneFolder(env, dataFolder, id, folder)) {
    if (!quiet) ErrorBox(kTextFolderFailed);
    return 0;
  }
  // The 1 or 2 result is taken from EnsureZone before the table write; a later failure still
  // returns 0.
  const int result = EnsureZone(id, nullptr, &dataFolder, env) == 0 ? 1 : 2;
  CZoneTable table(env);
  table.Open(dataFolder, false);
  if (table.Write(zone, id, text::FieldText(zone.zoneName), 1) != 0) return 0;
  // The zone's folder is made only after its table record has been written.
  if (!MakeFolder(folder)) {
    if (!quiet) ErrorBox(kTextFolderFailed);
    return 0;
  }
  table.Close();
  return result;
}

int CLocationWriter::SaveZone(const ZoneRecord& zone) {
  const int result = SaveZoneIn(zone, CurrentStoreEnvironment().dataFolder, false);
  const MirrorSettings mirror = ReadMirrorSettings();
  // The mirror copy is tried only when the data-folder save succeeded; its own result is ignored
  // and it shows no error box.
  if (result != 0 && mirror.on && !mirror.folder.empty()) SaveZoneIn(zone, mirror.folder, true);
  return result;
}

int CLocationWriter::SaveLocation(LocationRecord& r, const char* memo, const CommsSettingsImage* image,
                                  const std::uint8_t* companion, int check, int markerOption) {
  const StoreEnvironment& env = CurrentStoreEnvironment();
  LocationView view(r);
  const std::string key = KeyOf(r);
  int result = 1;
  // The checks only set the result to 0; the save still goes on. For logger type 48 the
  // mark-changes byte is cleared in the caller's record, so the stored record has marking off.
  if (check) {
    if (view.MarkChanges() == 1 && view.LoggerType() == 48) {
      ErrorBox(kTextFolderFailed);
      r.bytes[lr::kMarkChanges] = 0;
      result = 0;
    }
    if (const auto other = FindLocationWithSameNumbers(r, env.dataFolder, env)) {
      ShowErrorBox(parent_, WordText(kTextSameNumbers), KeyOf(*other));
      result = 0;
    }
  }
  // When all three export shorts are zero the export-name flag is cleared as well.
  if (bytes::I16(r.bytes.data() + kExportShorts) == 0 && bytes::I16(r.bytes.data() + kExportShorts + 2) == 0 &&
      bytes::I16(r.bytes.data() + kExportShorts + 4) == 0)
    r.bytes[kExportNameFlag] = 0;
  std::string folder;
  // Without the location's folder nothing is written and 0 is returned, with an error box only
  // when checking.
  if (!GetLocationFolder(std::nullopt, {}, key, folder, env) || !MakeFolder(folder)) {
    if (check) ErrorBox(kTextFolderFailed);
    return 0;
  }
  CLocationTable table(env);
  table.Open(env.dataFolder, false);
  table.store().SetUpdateMarker(markerOption);
  auto stored = std::make_unique<LocationRecord>();
  // The stored record is read before the write, so it can be compared for the change mark and
  // handed to the export as the old record.
  const bool had = table.Read(key, *stored) == 0;
  const auto now = static_cast<std::int32_t>(platform::clock::NowUtc());
  // The change file is stamped only when a record was stored already, marking is on in the new
  // record, its bytes differ from the stored ones and the mark-from time has been reached; the
  // first save of a location never marks.
  if (had && view.MarkChanges() == 1 && r.bytes != stored->bytes && now >= view.MarkFromTime())
    MarkChangeFile(files::JoinPath(folder, "R" + key + ".acl"), now);
  // A failed table write returns 0 before the memo, parameter, export and mirror steps run.
  if (table.Write(r, key, view.Name(), 1) != 0) {
    table.Close();
    return 0;
  }
  if (memo) WriteMemoFile(files::JoinPath(folder, "R" + key + ".mmo"), memo);
  if (image) SaveLastKnownParameters(image, key.c_str(), view.LoggerType(), companion);
  // For a new location there is no old record, so every mapped channel is exported as 'N'.
  ExportLocationXml(&r, had ? stored.get() : nullptr);
  const MirrorSettings mirror = ReadMirrorSettings();
  // The mirror step runs even when a check set the result to 0.
  if (mirror.on && !mirror.folder.empty()) {
    CDataFolderTransfer transfer(mirror.folder, nullptr, key, env);
    transfer.Run();
  }
  table.Close();
  return result;
}

void CLocationWriter::ExportLocationXml(const LocationRecord* n, const LocationRecord* o) {
  const StoreEnvironment& env = CurrentStoreEnvironment();
  if (n) {
    std::string path;
    // When the WebDocs folder or the path lookup fails, the XML is skipped but the telemetry files
    // are still written.
    if (MakeFolder(files::JoinPath(env.dataFolder, "WebDocs")) && LocationXmlPath(env.dataFolder, KeyOf(*n), path)) {
      CLoggerListXmlFile xml;
      if (xml.Open(path, env.idPart1Length, env.idPart2Length)) {
        xml.WriteLogger(*n);
        xml.Finish();
      }
    }
  }
  char flags[kLocationChannels];
  GetChannelChangeFlags(n, o, flags);
  const MirrorSettings settings = ReadMirrorSettings();
  const auto exportFolder = ExportSettingText(kTelemetryFormat);
  // Telemetry files need both the logger-list option and a nonempty export folder for this format;
  // otherwise only the XML is written.
  if (!settings.telemetry || !exportFolder || exportFolder->empty()) return;
  const std::string folder = files::NativePath(*exportFolder);
  const std::int64_t now = platform::clock::LocalNowAsUtc();
  for (int i = 0; i < kLocationChannels; ++i) {
    if (flags[i] == 0) continue;
    // A deleted channel is described from the old record, because the new map no longer lists it;
    // new and updated channels come from the new record.
    const LocationRecord* r = flags[i] == 'D' ? o : n;
    if (!r) continue;
    const std::size_t typeAt = lr::kChannelTypes + kChannelTypeEntrySize * static_cast<std::size_t>(i);
    // The unit kind in the channel's own type entry goes into the file name and sets the CSV unit
    // flag (kind 2 gives 1).
    const int unitKind = bytes::I16(r->bytes.data() + typeAt + lr::kChannelTypeUnitKind);
    LocationRecord copy = *r;
    ExportNameArgs names;
    names.format = kTelemetryFormat;
    names.unitKind = unitKind;
    names.key = KeyOf(copy);
    names.q = i + 1;
    // All the file-name times and the CSV start time use one local-now value, so the files of one
    // save share a timestamp.
    names.timeA = names.timeB = names.timeF = now;
    const std::string path = files::JoinPath(folder, ExportFileName(names));
    // A folder failure skips only this channel.
    if (!MakeFolder(folder)) continue;
    const std::string description(
        text::FieldText(copy.bytes.data() + lr::kChannelTexts + lr::kChannelTextSize * static_cast<std::size_t>(i),
                        lr::kChannelTextSize));
    ChannelCsvArgs csv;
    csv.signalStatus = flags[i];
    csv.startTime = now;
    csv.interval = kTelemetryInterval;
    csv.siteName = std::string(LocationView(copy).Name());
    csv.deviceNumber = names.key;
    csv.unitFlag = unitKind == 2 ? 1 : 0;
    csv.pointNumber = i + 1;
    csv.description = description.c_str();
    csv.location = &copy;
    WriteChannelCsv(path, csv);
  }
}
