#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/comms_settings_image.h"

// What a GPRS logger's fields of the communication settings image mean: how
// it calls in (call times or frequencies), where its data go (destination
// kinds, two servers or e-mail addresses) and the field limits.
namespace gprs {

namespace field {
// Widths of the texts of the image (terminator included).
constexpr std::size_t kSmsNumberSize = CommsSettingsImage::kDialNumberSize;  // 28 characters
constexpr std::size_t kEmailSize = 40;
constexpr std::size_t kNetworkTextSize = 60;  // user, password, APN, SMTP, e-mail log-in
constexpr std::size_t kServerAddressSize = 64;
constexpr std::size_t kServerTextSize = 32;  // user, password, folder
constexpr std::size_t kSmsNumber = CommsSettingsImage::kDialNumbers;
}  // namespace field

// The call-time records used by the GPRS pages, and the destination codes.
constexpr int kCallTimeRecords = 8;
constexpr std::uint8_t kToDestination1 = 0;
constexpr std::uint8_t kToDestination2 = 1;
constexpr std::uint8_t kCallDisabled = 4;
// A frequency field that takes no part in the calls.
constexpr std::uint8_t kFrequencyUnused = 255;
constexpr std::uint8_t kTwelveHours = 127;
constexpr std::uint8_t kHourUnused = 255;

struct CallTime {
  std::uint8_t minute = 0;
  std::uint8_t hour = 0;
  std::uint8_t destination = 0;
};
constexpr std::size_t kCallTimeSize = 3;
std::size_t CallTimeOffset(int k);
CallTime GetCallTime(const CommsSettingsImage& image, int k);
void SetCallTime(CommsSettingsImage& image, int k, const CallTime& value);
// The lists show anything but 0 and 1 as a disabled call.
bool IsCallEnabled(std::uint8_t destination);

// Destination kinds of fields 1602 and 1603.
enum DestinationKind : int {
  kKindSms = 0,
  kKindEmail = 1,
  kKindFtp = 2,
  kKindFtpSmsBackup = 3,
  kKindFtpAlternative = 4,
  kKindUdp = 5,
};
// Any value the table does not name counts as e-mail.
int EffectiveKind(int kind);
bool UsesServers(int kind);  // kinds 2-5
bool IsFtpKind(int kind);    // kinds 2-4
// Field 1604: whether the mask offers the kind (kind 0 always).
bool IsKindOffered(std::uint8_t mask, int kind);

// One of the eight call frequencies, in the order every list offers them.
struct Frequency {
  std::uint8_t code;
  int amount;      // shown as "<amount> <unit text>"
  int unitText;    // 194 minutes, 665 hours
  int callsPerDay;
};
constexpr std::size_t kFrequencyCount = 8;
extern const std::array<Frequency, kFrequencyCount> kFrequencies;
// -1 when the code is none of the eight.
int FrequencyIndex(std::uint8_t code);
// An unknown code counts as twelve hours.
int CallsPerDay(std::uint8_t code);
std::string FrequencyText(const Frequency& frequency);

// Calling modes as the fields give them.
enum class CallMode { kCallTimes, kSingleFrequency, kDualFrequency, kDualAlarmFrequency };
CallMode GetCallMode(const CommsSettingsImage& image);

// Text fields of the image, bounded by their fields.
std::string GetText(const CommsSettingsImage& image, std::size_t offset, std::size_t size);
void SetText(CommsSettingsImage& image, std::size_t offset, std::size_t size, std::string_view text);

// One FTP or UDP server as the destination dialogs edit it; never stored.
struct GPRSDestination {
  char address[201] = {};
  char remoteFolder[51] = {};
  char userName[51] = {};
  char password[51] = {};
  std::int32_t passive = 0;
  std::uint16_t port = 0;
};

// One site of the suite's FTP site list: the destination's fields, then the
// name; a site is copied into a destination as it stands.
struct FtpSiteEntry : GPRSDestination {
  char siteName[202] = {};
};

// Fields of destination slot 1 or 2: its e-mail address, its server's address and folder.
std::size_t EmailOffset(int slot);
std::size_t ServerAddressOffset(int slot);
std::size_t ServerFolderOffset(int slot);

// Server slot 1 or 2 of the image to and from a destination record.
GPRSDestination SlotToDestination(const CommsSettingsImage& image, int slot);
void DestinationToSlot(const GPRSDestination& destination, CommsSettingsImage& image, int slot);

}  // namespace gprs

using gprs::FtpSiteEntry;
using gprs::GPRSDestination;

// The suite's FTP site list "tnftplist.000" in the data folder, read whole on
// construction. The site list picker keeps the file; we only read it.
class CFtpSiteList {
 public:
  static constexpr int kEntries = 20;
  static constexpr std::uint8_t kTag = 84;
  static constexpr std::uint8_t kId = 2;
  static constexpr std::size_t kEntrySize = 557;
  static constexpr std::size_t kRecordSize = kEntries * kEntrySize;  // 11140
  // Offsets inside one stored entry.
  static constexpr std::size_t kAddress = 0;
  static constexpr std::size_t kFolder = 201;
  static constexpr std::size_t kUser = 252;
  static constexpr std::size_t kPassword = 303;
  static constexpr std::size_t kPassive = 354;
  static constexpr std::size_t kPort = 355;
  static constexpr std::size_t kName = 357;
  static constexpr std::size_t kNameSize = 200;
  static constexpr std::uint16_t kDefaultPort = 21;
  static constexpr char kFileName[] = "tnftplist.000";

  CFtpSiteList();
  explicit CFtpSiteList(std::string path);
  // Fills the entries from the file; a file or record that cannot be read
  // leaves them empty with port 21.
  void Load();
  const FtpSiteEntry& Entry(int i) const { return entries_[static_cast<std::size_t>(i)]; }

  // Entries from the record's bytes: only whole 557-byte entries are taken.
  static void Decode(const std::uint8_t* record, std::size_t length, std::array<FtpSiteEntry, kEntries>& out);
  static std::string DefaultPath();

 private:
  std::string path_;
  std::array<FtpSiteEntry, kEntries> entries_;
};
