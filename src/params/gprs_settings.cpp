/*
 * Reads and writes a GPRS logger's fields in the byte array of a CommsSettingsImage through fixed
 * offsets. It covers three-byte call-time records, frequency codes looked up in an eight-row
 * table, destination kinds and their offer mask, texts bounded by their field widths, and server
 * slots 1 and 2 converted to and from GPRSDestination. CFtpSiteList reads one record of the FTP
 * site list file and decodes up to 20 fixed-size entries.
 */
#include "params/gprs_settings.h"

#include <vector>

#include "common/record_file.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/text.h"

namespace gprs {

namespace {
constexpr int kMinutesText = 194;
constexpr int kHoursText = 665;

struct Slot {
  std::size_t address, port, user, password, folder, passive;
};
// Slot 2 picks the server-2 offsets; any other value, including 0 or 3, picks slot 1.
Slot SlotFields(int slot) {
  if (slot == 2)
    return {CommsSettingsImage::kServer2Address, CommsSettingsImage::kServer2Port,
            CommsSettingsImage::kServer2User,    CommsSettingsImage::kServer2Password,
            CommsSettingsImage::kServer2Folder,  CommsSettingsImage::kServer2Passive};
  return {CommsSettingsImage::kServer1Address, CommsSettingsImage::kServer1Port,
          CommsSettingsImage::kServer1User,    CommsSettingsImage::kServer1Password,
          CommsSettingsImage::kServer1Folder,  CommsSettingsImage::kServer1Passive};
}
}  // namespace

// Each row holds code, amount, unit word text and calls per day. Calls per day are 1440 divided by
// the interval in minutes, so 5 minutes gives 288 and 1 hour gives 24.
const std::array<Frequency, kFrequencyCount> kFrequencies{{
    {254, 5, kMinutesText, 288},
    {253, 15, kMinutesText, 96},
    {251, 30, kMinutesText, 48},
    {247, 1, kHoursText, 24},
    {239, 2, kHoursText, 12},
    {223, 4, kHoursText, 6},
    {191, 6, kHoursText, 4},
    {127, 12, kHoursText, 2},
}};

// Record k starts at kCallTimes + 3k, so k = 2 starts six bytes in; k is not checked against the
// record count.
std::size_t CallTimeOffset(int k) { return CommsSettingsImage::kCallTimes + kCallTimeSize * static_cast<std::size_t>(k); }

CallTime GetCallTime(const CommsSettingsImage& image, int k) {
  const std::uint8_t* p = image.bytes + CallTimeOffset(k);
  // The bytes are stored in the order minute, hour, destination.
  return {p[0], p[1], p[2]};
}

void SetCallTime(CommsSettingsImage& image, int k, const CallTime& value) {
  std::uint8_t* p = image.bytes + CallTimeOffset(k);
  p[0] = value.minute;
  p[1] = value.hour;
  p[2] = value.destination;
}

bool IsCallEnabled(std::uint8_t destination) {
  return destination == kToDestination1 || destination == kToDestination2;
}

// Kinds 0 to 5 are kept and any other value becomes e-mail, so 7 or -1 gives 1.
int EffectiveKind(int kind) { return kind >= kKindSms && kind <= kKindUdp ? kind : kKindEmail; }

bool UsesServers(int kind) { return kind >= kKindFtp && kind <= kKindUdp; }

bool IsFtpKind(int kind) { return kind >= kKindFtp && kind <= kKindFtpAlternative; }

std::size_t EmailOffset(int slot) { return slot == 2 ? CommsSettingsImage::kEmail2 : CommsSettingsImage::kEmail1; }
std::size_t ServerAddressOffset(int slot) { return SlotFields(slot).address; }
std::size_t ServerFolderOffset(int slot) { return SlotFields(slot).folder; }

// Bit 0 offers e-mail, bit 1 both FTP kinds 2 and 3, bit 2 the alternative FTP kind and bit 3 UDP.
// Mask 6 therefore offers SMS and kinds 2 to 4, but not 1 or 5.
bool IsKindOffered(std::uint8_t mask, int kind) {
  switch (kind) {
    case kKindSms: return true;
    case kKindEmail: return (mask & 1u) != 0;
    case kKindFtp:
    case kKindFtpSmsBackup: return (mask & 2u) != 0;
    case kKindFtpAlternative: return (mask & 4u) != 0;
    case kKindUdp: return (mask & 8u) != 0;
    default: return false;
  }
}

int FrequencyIndex(std::uint8_t code) {
  for (std::size_t i = 0; i < kFrequencies.size(); ++i)
    if (kFrequencies[i].code == code) return static_cast<int>(i);
  return -1;
}

int CallsPerDay(std::uint8_t code) {
  const int i = FrequencyIndex(code);
  // A code not in the table takes the last row's value, 2 calls per day.
  return i < 0 ? kFrequencies.back().callsPerDay : kFrequencies[static_cast<std::size_t>(i)].callsPerDay;
}

std::string FrequencyText(const Frequency& frequency) {
  // The row {5 minutes} gives "5 " followed by word text 194.
  return text::Format("%d %s", frequency.amount, WordText(frequency.unitText).c_str());
}

// The first frequency unused means call times. Otherwise the second unused means a single
// frequency. Otherwise a dual-alarm byte of 1 means dual alarm, and any other value means dual.
CallMode GetCallMode(const CommsSettingsImage& image) {
  if (image.bytes[CommsSettingsImage::kFrequency1] == kFrequencyUnused) return CallMode::kCallTimes;
  if (image.bytes[CommsSettingsImage::kFrequency2] == kFrequencyUnused) return CallMode::kSingleFrequency;
  return image.bytes[CommsSettingsImage::kDualAlarmInUse] == 1 ? CallMode::kDualAlarmFrequency
                                                                : CallMode::kDualFrequency;
}

std::string GetText(const CommsSettingsImage& image, std::size_t offset, std::size_t size) {
  // FieldText stops at a terminator or after size bytes, whichever comes first.
  return std::string(text::FieldText(image.bytes + offset, size));
}

void SetText(CommsSettingsImage& image, std::size_t offset, std::size_t size, std::string_view value) {
  text::CopyText(reinterpret_cast<char*>(image.bytes + offset), size, value);
}

GPRSDestination SlotToDestination(const CommsSettingsImage& image, int slot) {
  const Slot s = SlotFields(slot);
  GPRSDestination d;
  text::CopyText(d.address, GetText(image, s.address, field::kServerAddressSize));
  text::CopyText(d.remoteFolder, GetText(image, s.folder, field::kServerTextSize));
  text::CopyText(d.userName, GetText(image, s.user, field::kServerTextSize));
  text::CopyText(d.password, GetText(image, s.password, field::kServerTextSize));
  // Only a stored 1 counts as passive; any other byte reads as 0.
  d.passive = image.bytes[s.passive] == 1 ? 1 : 0;
  // The port takes two bytes in the byte order of bytes::U16, matching PutU16 in
  // DestinationToSlot.
  d.port = bytes::U16(image.bytes + s.port);
  return d;
}

void DestinationToSlot(const GPRSDestination& d, CommsSettingsImage& image, int slot) {
  const Slot s = SlotFields(slot);
  // Any passive value other than 1 is stored as 0.
  image.bytes[s.passive] = d.passive == 1 ? 1 : 0;
  SetText(image, s.address, field::kServerAddressSize, text::FieldText(d.address));
  SetText(image, s.folder, field::kServerTextSize, text::FieldText(d.remoteFolder));
  SetText(image, s.user, field::kServerTextSize, text::FieldText(d.userName));
  SetText(image, s.password, field::kServerTextSize, text::FieldText(d.password));
  bytes::PutU16(image.bytes + s.port, d.port);
}

}  // namespace gprs

CFtpSiteList::CFtpSiteList() : CFtpSiteList(DefaultPath()) {}

CFtpSiteList::CFtpSiteList(std::string path) : path_(std::move(path)) { Load(); }

std::string CFtpSiteList::DefaultPath() {
  const CSystemSettings* settings = GetSystemSettings();
  // Without system settings the file name is joined to an empty folder.
  return platform::files::JoinPath(settings ? settings->GetDataFolder() : std::string(), kFileName);
}

void CFtpSiteList::Decode(const std::uint8_t* record, std::size_t length,
                          std::array<FtpSiteEntry, kEntries>& out) {
  // Every entry is reset with port 21 first, so entries the record does not cover stay empty.
  for (auto& e : out) {
    e = FtpSiteEntry{};
    e.port = kDefaultPort;
  }
  // Only whole entries are taken: a length of 1200 decodes entries 0 and 1 (1114 bytes) because a
  // third would need 1671.
  for (std::size_t i = 0; i < out.size() && (i + 1) * kEntrySize <= length; ++i) {
    const std::uint8_t* p = record + i * kEntrySize;
    const auto field = [p](std::size_t offset, std::size_t size) {
      // A text that fills its field is taken without its last character.
      return text::FieldText(p + offset, size - 1);
    };
    FtpSiteEntry& e = out[i];
    // Widths come from offset differences: address 201, folder, user and password 51 each, name
    // 200, each read one byte short.
    text::CopyText(e.address, field(kAddress, kFolder - kAddress));
    text::CopyText(e.remoteFolder, field(kFolder, kUser - kFolder));
    text::CopyText(e.userName, field(kUser, kPassword - kUser));
    text::CopyText(e.password, field(kPassword, kPassive - kPassword));
    text::CopyText(e.siteName, field(kName, kNameSize));
    e.passive = p[kPassive];
    const std::uint16_t port = bytes::U16(p + kPort);
    // A stored port of 0 becomes 21.
    e.port = port == 0 ? kDefaultPort : port;
  }
}

void CFtpSiteList::Load() {
  // A zeroed buffer that holds one full 11140-byte record.
  std::vector<std::uint8_t> buffer(kRecordSize, 0);
  RecordDescriptor item{kTag, kId, buffer.data(), static_cast<std::uint32_t>(kRecordSize), 1, 0, nullptr};
  CRecordFile file;
  // The read counts only when ReadItems returns 0 and some bytes were filled; otherwise Decode
  // gets length 0 and keeps the defaults.
  const bool read = file.ReadItems(path_, &item) == 0 && item.filled > 0;
  Decode(buffer.data(), read ? static_cast<std::size_t>(item.filled) : 0, entries_);
}
