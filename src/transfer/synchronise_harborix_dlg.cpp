/*
 * Downloads the list of loggers from a configured web service, stores it as an XML file in the
 * data folder and brings each logger into the local location table. OnOK runs DownloadLoggerList,
 * which builds a GET request from the service's settings record and then calls ApplyLoggerList;
 * that parses the file and calls ApplyLogger per logger. ApplyLogger finds or creates the matching
 * location, writes the service's values into a copy, and saves new locations directly. For changed
 * ones it shows the differences dialog, and PrepareUpdate queues an update address in updates_ for
 * values kept locally. row_ holds the service row found by the download so that later updates use
 * it.
 */
#include "transfer/synchronise_harborix_dlg.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>

#include "common/file_system.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "params/model/location_writer.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/net.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/ui/message_loop.h"
#include "platform/xml.h"
#include "resources/sync_templates.h"
#include "store/channel_record.h"
#include "store/channel_series_files.h"
#include "store/location_folders.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"
#include "store/zone_table.h"
#include "transfer/pending_exports.h"
#include "transfer/proxy_settings.h"
#include "transfer/synchronise_database_differences_dlg.h"
#include "transfer/web_post.h"

namespace files = platform::files;
namespace net = platform::net;
namespace xml = platform::xml;

namespace {

namespace lr = location_record;

constexpr int kStatic = 7358;
constexpr int kStatus = 7306;

constexpr int kCaptionText = 1532;
constexpr int kOkText = 1535;
constexpr int kCancelText = 1;
constexpr int kStaticText = 192;
constexpr int kDownloading = 1533;
constexpr int kReceived = 1534;

// The user name starts 201 bytes into the service record, right after the 201-byte base address,
// and the password starts 51 bytes later, at 252.
constexpr std::size_t kUserInRecord = 201;
constexpr std::size_t kPasswordInRecord = 252;
constexpr std::size_t kTextFieldSize = 51;
constexpr std::size_t kBaseAddressSize = 201;
// The download's time-out value (32-bit) in the settings block; the read
// time-out is twice it, taken in seconds.
constexpr std::size_t kTimeoutValue = 24322;

constexpr char kListFile[] = "HarborixLoggers.xml";
constexpr char kErrorLog[] = "HarborixSyncDnldError.xml";

// Location keys are 7 characters long. The serial number is copied with a size of kSerialWritten +
// 1.
constexpr std::size_t kKeyLength = 7;
constexpr std::size_t kSerialWritten = 10;

struct ChannelType {
  std::string_view text;
  std::uint16_t kind;
  int nameText;
};
// Service channel-type texts, matched exactly, with the unit kind and the word-text number of the
// local sensor name.
constexpr ChannelType kChannelTypes[] = {
    {"Flow", 2, 61}, {"Leak", 26, 764}, {"Noise", 28, 766}, {"Spread", 27, 765}, {"Pressure", 1, 60},
};
constexpr std::uint16_t kPressureKind = 1;
constexpr std::uint16_t kFlowKind = 2;
// Pressure channels get this transducer byte and a fixed scale of 0.1 instead of any factor from
// the service.
constexpr std::uint8_t kPressureTransducer = 2;
constexpr float kPressureFactor = 0.1f;

const ChannelType* FindChannelType(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  for (const ChannelType& t : kChannelTypes) {
    if (*text == t.text) return &t;
  }
  return nullptr;
}

// Channel indexes here are 0-based: k = 0 is the first entry.
std::size_t SensorAt(int k) {
  return lr::kChannelTypes + kChannelTypeEntrySize * static_cast<std::size_t>(k);
}
std::size_t ChannelAt(int k) {
  return lr::kChannelRecords + kChannelRecordSize * static_cast<std::size_t>(k);
}

std::string Field(const std::uint8_t* b, std::size_t size) {
  return std::string(text::FieldText(b, size));
}

// Drains pending window messages and runs idle work, so the dialog keeps repainting and showing
// status during the download and the per-logger loop.
void Pump() {
  while (ui::PumpMessages()) {
  }
  ui::RunIdleProcessing();
}

std::optional<std::string> ChildText(const xml::Node& logger, std::string_view tag) {
  const xml::Node child = logger.ChildByTag(tag);
  if (!child.IsValid()) return std::nullopt;
  return child.Content();
}

// The logger's elements; none when a required one is missing.
std::optional<ServiceLogger> ReadLogger(const xml::Node& node) {
  ServiceLogger logger;
  // All six of these elements must be present, or the logger is skipped.
  const std::pair<const char*, std::string*> required[] = {
      {"id", &logger.id},         {"mobileNumber", &logger.mobileNumber}, {"serialNumber", &logger.serialNumber},
      {"type", &logger.type},     {"siteId", &logger.siteId},             {"siteName", &logger.siteName},
  };
  for (const auto& [tag, out] : required) {
    auto value = ChildText(node, tag);
    if (!value) return std::nullopt;
    *out = std::move(*value);
  }
  // Channel types and flow pulse factors are optional per channel, read from channel1Type to
  // channel4Type and flowPulseFactor1 to flowPulseFactor4; a missing one stays empty.
  for (int k = 0; k < 4; ++k) {
    logger.channelTypes[static_cast<std::size_t>(k)] = ChildText(node, text::Format("channel%dType", k + 1));
    logger.flowPulseFactors[static_cast<std::size_t>(k)] = ChildText(node, text::Format("flowPulseFactor%d", k + 1));
  }
  return logger;
}

// A location of the data folder read by key; its own table each time, so a
// location saved for an earlier logger of the list is seen.
bool ReadLocation(const std::string& key, LocationRecord& record) {
  CLocationTable table;
  table.Open(CurrentStoreEnvironment().dataFolder, false);
  const bool found = table.Read(key, record) == 0;
  table.Close();
  return found;
}

bool ReadZone(const std::string& zoneId, ZoneRecord& zone) {
  CZoneTable table;
  table.Open(CurrentStoreEnvironment().dataFolder, false);
  const bool found = table.Read(zoneId, zone) == 0;
  table.Close();
  return found;
}

// The zone is the key's first part: with a first-part length of 3, key "ABC1234" gives zone "ABC".
// A non-positive length from the settings falls back to the store environment's length. A negative
// length gives an empty zone, and a key shorter than the length is used whole.
std::string ZoneIdOf(const std::string& key) {
  int part1 = 0;
  int part2 = 0;
  if (CSystemSettings* settings = GetSystemSettings()) settings->GetIdPartLengths(part1, part2);
  if (part1 <= 0) part1 = CurrentStoreEnvironment().idPart1Length;
  return key.substr(0, std::min(key.size(), static_cast<std::size_t>(std::max(part1, 0))));
}

// Each service connection has a fixed-size record in the settings block; a negative row or absent
// settings gives null.
std::uint8_t* WebServiceRecord(int row) {
  CSystemSettings* settings = GetSystemSettings();
  if (!settings || row < 0) return nullptr;
  return settings->Bytes() + settings_pos::kWebServiceRecords +
         settings_pos::kWebServiceRecordSize * static_cast<std::size_t>(row);
}

// Server and path of the web service's base address with a page name after it.
net::HttpServer ServiceServer(const std::uint8_t* record, std::string_view page, std::string& path) {
  const std::string base = TrimWebAddress(Field(record, kBaseAddressSize));
  std::string lowerPath;
  const net::HttpServer server = ServerOfAddress(text::ToLower(base), lowerPath);
  // Only the scheme and the host are case-free; the path keeps its case.
  path = lowerPath == "/" && (base.empty() || base.back() != '/') ? std::string()
                                                                   : base.substr(base.size() - lowerPath.size());
  path += "/";
  path += page;
  return server;
}

}  // namespace

// Dots are dropped from the version, so "4.2.1" becomes "421", and the adapter text follows after
// a plus sign.
std::string LoggerListSoftwareText(std::string_view version, std::string_view adapterText) {
  std::string v;
  for (const char c : version) {
    if (c != '.') v += c;
  }
  return "Vellichordan+" + v + "+" + std::string(adapterText);
}

std::string GetAdapterAddressText() {
  return platform::system::FirstAdapterAddressText();
}

// Long numbers give their last 7 characters, so "071234567" gives "1234567". Shorter ones are
// right-aligned over the first 7 characters of the default key padded with spaces, so number
// "12345" and default "AB" give "AB12345". The result is upper-cased.
std::string ServiceLocationKey(std::string_view mobileNumber, std::string_view defaultKey) {
  std::string key;
  if (mobileNumber.size() >= kKeyLength) {
    key = std::string(mobileNumber.substr(mobileNumber.size() - kKeyLength));
  } else {
    key = std::string(defaultKey.substr(0, std::min(defaultKey.size(), kKeyLength)));
    key.resize(kKeyLength, ' ');
    key.replace(kKeyLength - mobileNumber.size(), mobileNumber.size(), mobileNumber);
  }
  return text::ToUpper(key);
}

// Missing, unparsable, infinite or zero factors become 1.0. Parsing of the trimmed text stops at
// the first character that cannot continue the number, so "2.5x" gives 2.5.
float ServiceFactor(const std::optional<std::string>& value) {
  if (!value) return 1.0f;
  const std::string t = text::Trim(*value);
  float f = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), f, std::chars_format::general);
  if (ec != std::errc() || end == t.data() || !std::isfinite(f) || f == 0.0f) return 1.0f;
  return f;
}

void WriteServiceValues(LocationRecord& record, const ServiceLogger& logger) {
  LocationView view(record);
  view.SetName(logger.siteName);
  view.SetMobileNumber(logger.mobileNumber);
  text::CopyText(reinterpret_cast<char*>(record.bytes.data() + lr::kSerialNumber), kSerialWritten + 1,
                 logger.serialNumber);
  // Only these two service type texts change the logger type; any other leaves the type copied
  // from the local record.
  if (logger.type == "JT GPRS") {
    view.SetLoggerType(13);
  } else if (logger.type == "Quistrel") {
    view.SetLoggerType(163);
  }
  // Channels whose type is missing or unknown keep their local bytes. A known type rewrites the
  // sensor entry and rebuilds the channel record from zeros, with offset 0.
  for (int k = 0; k < 4; ++k) {
    const ChannelType* type = FindChannelType(logger.channelTypes[static_cast<std::size_t>(k)]);
    if (!type) continue;
    std::uint8_t* sensor = record.bytes.data() + SensorAt(k);
    text::CopyText(reinterpret_cast<char*>(sensor + channel_type_entry::kName), channel_type_entry::kNameSize,
                   WordText(type->nameText));
    bytes::PutU16(sensor + channel_type_entry::kUnitKind, type->kind);
    std::uint8_t* channel = record.bytes.data() + ChannelAt(k);
    std::memset(channel, 0, kChannelRecordSize);
    const bool pressure = type->kind == kPressureKind;
    channel[channel_record::kTransducerKind] = pressure ? kPressureTransducer : 0;
    // Pressure channels always get 0.1; other kinds take the service's factor for that channel, or
    // 1.0 when it is missing or invalid.
    bytes::PutF32(channel + channel_record::kScale,
                  pressure ? kPressureFactor : ServiceFactor(logger.flowPulseFactors[static_cast<std::size_t>(k)]));
    bytes::PutF32(channel + channel_record::kOffset, 0.0f);
  }
}

// Compares what WriteServiceValues can change: the three text fields and the type byte, then, for
// each channel the service gave a type, the unit kind and, for pressure and flow, the scale.
bool ServiceVersionDiffers(const LocationRecord& local, const LocationRecord& service, const ServiceLogger& logger) {
  const auto field = [&](std::size_t offset, std::size_t size) {
    return Field(local.bytes.data() + offset, size) != Field(service.bytes.data() + offset, size);
  };
  if (field(lr::kName, lr::kNameSize) || field(lr::kMobileNumber, lr::kMobileNumberSize) ||
      field(lr::kSerialNumber, lr::kSerialNumberSize) || local.bytes[lr::kLoggerType] != service.bytes[lr::kLoggerType])
    return true;
  for (int k = 0; k < 4; ++k) {
    if (!logger.channelTypes[static_cast<std::size_t>(k)]) continue;
    const std::uint8_t* a = local.bytes.data();
    const std::uint8_t* b = service.bytes.data();
    const std::uint16_t kindA = bytes::U16(a + SensorAt(k) + channel_type_entry::kUnitKind);
    const std::uint16_t kindB = bytes::U16(b + SensorAt(k) + channel_type_entry::kUnitKind);
    if (kindA != kindB) return true;
    if ((kindA == kPressureKind || kindA == kFlowKind) &&
        bytes::F32(a + ChannelAt(k) + channel_record::kScale) != bytes::F32(b + ChannelAt(k) + channel_record::kScale))
      return true;
  }
  return false;
}

// The comma expression registers the dialog templates before the template is fetched for the base
// class.
CSynchroniseHarborixDlg::CSynchroniseHarborixDlg(ui::ImageList* images, ui::Window* parent)
    : ui::Dialog((resources::RegisterSyncTemplates(), resources::SynchroniseHarborixTemplate()), parent),
      images_(images) {}

bool CSynchroniseHarborixDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetWindowText(WordText(kCaptionText));
  SetDlgItemText(ui::IDOK, WordText(kOkText));
  SetDlgItemText(ui::IDCANCEL, WordText(kCancelText));
  SetDlgItemText(kStatic, WordText(kStaticText));
  SetDlgItemText(kStatus, "");
  return true;
}

// The download and the whole apply pass, including any differences dialogs, run before the dialog
// closes.
void CSynchroniseHarborixDlg::OnOK() {
  DownloadLoggerList();
  ui::Dialog::OnOK();
}

void CSynchroniseHarborixDlg::SetStatus(const std::string& text) {
  SetDlgItemText(kStatus, text);
}

void CSynchroniseHarborixDlg::DownloadLoggerList() {
  // No service row means nothing is done.
  row_ = FindHarborixConnection();
  if (row_ < 0) return;
  const std::uint8_t* record = WebServiceRecord(row_);
  CSystemSettings* settings = GetSystemSettings();
  if (!record || !settings) return;
  const std::string path = files::JoinPath(settings->GetDataFolder(), kListFile);
  // The old list is deleted first because ApplyLoggerList runs even after a failed download and
  // would otherwise apply a stale file.
  DeleteFileIfPresent(path, true);
  SetStatus(WordText(kDownloading));

  const std::string adapter = GetAdapterAddressText();
  net::HttpClient client;
  // The proxy is the settings' own, whichever row is the service's.
  client.SetProxy(HttpProxyFromSettings(settings->GetProxySettings()));
  const std::string user = Field(record + kUserInRecord, kTextFieldSize);
  const std::string password = Field(record + kPasswordInRecord, kTextFieldSize);
  net::HttpRequest request;
  request.method = net::HttpRequest::Method::Get;
  const net::HttpServer server = ServiceServer(record, "loggerapi.html", request.path);
  request.query = "action=getloggers&username=" + net::PercentEncode(user) +
                  "&password=" + net::PercentEncode(password) + "&software=" +
                  LoggerListSoftwareText(series_files::header::kLibraryVersion, adapter);
  // The query carries the encoded password, so both the plain and the encoded form are given as
  // the request's secrets.
  request.secrets = {password, net::PercentEncode(password)};
  const std::int32_t timeout = bytes::I32(settings->Bytes() + kTimeoutValue);
  // A stored value of 30 gives a read time-out of 60000 ms; zero or a negative value keeps the
  // client's own time-out.
  if (timeout > 0) client.SetReadTimeoutMs(2 * static_cast<std::int64_t>(timeout) * 1000);
  net::HttpResponse response;
  // Only a sent request with a 2xx status counts. Anything else saves the client's last error
  // under the error-log name and leaves no list file.
  const bool received = client.Send(server, request, response) && response.status >= 200 && response.status < 300;
  if (received) {
    Pump();
    SetStatus(WordText(kReceived));
    // A line break is appended to the body before the file is written atomically.
    files::WriteFileAtomic(path, response.body + "\r\n");
  } else {
    client.SaveLastError(kErrorLog);
  }
  ApplyLoggerList(path);
}

// Returns 0 when there is no list file or it does not load as XML, and 1 otherwise, including when
// the location table is damaged.
int CSynchroniseHarborixDlg::ApplyLoggerList(const std::string& path) {
  if (!files::IsFile(path)) return 0;
  Pump();
  xml::Document document;
  if (!document.LoadFile(path)) return 0;
  const std::string dataFolder = CurrentStoreEnvironment().dataFolder;
  bool damaged = false;
  // The stored list is taken once, before any logger is applied, so locations created during this
  // pass are found only through ReadLocation by key.
  const std::vector<LocationListEntry> stored = ListLocations(dataFolder, CurrentStoreEnvironment(), &damaged);
  // A logger whose location cannot be read would be taken for a new one and
  // stored a second time: nothing is changed in a damaged table.
  if (damaged) {
    ShowUnreadableLocations(this, dataFolder);
    SetStatus("");
    return 1;
  }
  const xml::Node root = document.Root();
  // Only a root named loggers is used. Its logger children are read by index until none is left.
  if (root.Tag() == "loggers") {
    for (int n = 0;; ++n) {
      Pump();
      const xml::Node node = root.NthChild("logger", n);
      if (!node.IsValid()) break;
      if (const auto logger = ReadLogger(node)) ApplyLogger(*logger, stored);
    }
  }
  SetStatus("");
  return 1;
}

void CSynchroniseHarborixDlg::ApplyLogger(const ServiceLogger& logger, const std::vector<LocationListEntry>& stored) {
  SetStatus(text::Format("%s %s - %s", WordText(kReceived).c_str(), logger.mobileNumber.c_str(), logger.id.c_str()));
  auto local = std::make_unique<LocationRecord>();
  bool found = false;
  std::string key;
  for (const LocationListEntry& entry : stored) {
    bool flags[4];
    // A stored entry counts only when its numbers match the service number under the settings'
    // matching rule and its record can still be read.
    if (MatchNumberTailsBySetting(entry.dataNumber, entry.mobileNumber, logger.mobileNumber, "", flags) &&
        ReadLocation(entry.key, *local)) {
      key = entry.key;
      found = true;
      break;
    }
  }
  CSystemSettings* settings = GetSystemSettings();
  LocationRecord* defaults = nullptr;
  if (settings) settings->GetDefaultLocation(&defaults, nullptr);
  if (!found) {
    // With no match, the key comes from the service number and the default location's key.
    key = ServiceLocationKey(logger.mobileNumber,
                             defaults ? std::string(LocationView(*defaults).Key()) : std::string());
    // A number that cannot name a folder writes no zone, location or folder.
    if (!IsSafePathId(key)) return;
    // A location saved under this key earlier in the same pass is found here, since the stored
    // list was taken before it was saved.
    found = ReadLocation(key, *local);
    if (!found) {
      *local = defaults ? *defaults : LocationRecord{};
      LocationView(*local).SetKey(key);
    }
  }
  ZoneRecord zone{};
  const std::string zoneId = ZoneIdOf(key);
  // The zone id is put into the record before reading, so a zone that is not stored still carries
  // its id when saved.
  text::CopyText(zone.zoneId, zoneId);
  const bool zoneStored = ReadZone(zoneId, zone);

  // The service version starts as a copy of the local record, so every field the service does not
  // supply compares equal.
  auto service = std::make_unique<LocationRecord>(*local);
  WriteServiceValues(*service, logger);
  CLocationWriter writer;
  writer.SetParent(this);
  // A new location is saved as the service version without a dialog; if its zone is not stored and
  // saving the zone returns 0, nothing is saved.
  if (!found) {
    if (!zoneStored && writer.SaveZone(zone) == 0) return;
    writer.SaveLocation(*service, nullptr, nullptr, nullptr, 0, 1);
    return;
  }
  // Unchanged loggers show no dialog.
  if (!ServiceVersionDiffers(*local, *service, logger)) return;
  CSynchroniseDatabaseDifferencesDlg differences(local.get(), service.get(), images_, nullptr);
  // Cancelling leaves the local record unsaved and queues no update for this logger.
  if (differences.DoModal() != ui::IDOK) return;
  // Zone and location are saved only when at least one service value was taken.
  if (differences.ApplyChosenServiceValues()) {
    writer.SaveZone(zone);
    writer.SaveLocation(*local, nullptr, nullptr, nullptr, 0, 1);
  }
  std::string query;
  // Values chosen on the local side are queued for the service even when nothing was taken from
  // it.
  if (differences.BuildServiceUpdateQuery(query)) PrepareUpdate(query);
}

void CSynchroniseHarborixDlg::PrepareUpdate(const std::string& query) {
  // Uses the row found by the download, or searches again when none was stored.
  const std::uint8_t* record = WebServiceRecord(row_ >= 0 ? row_ : FindHarborixConnection());
  if (!record) return;
  std::string path;
  const net::HttpServer server = ServiceServer(record, "loggerupdate.html", path);
  const std::string address = (server.tls ? "https://" : "http://") + server.host + path;
  // Each queued entry is the full update address with user name and password in its query, then a
  // space, then the space-separated pairs from the differences dialog.
  updates_.push_back(address + "?username=" + net::PercentEncode(Field(record + kUserInRecord, kTextFieldSize)) +
                     "&password=" + net::PercentEncode(Field(record + kPasswordInRecord, kTextFieldSize)) + " " +
                     query);
}
