#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/location_record_bytes.h"
#include "common/time_stamp.h"

class CSystemSettings;

// Fills the defaults of a new location for a settings object. The store
// installs it; until then the defaults are all zeros.
using DefaultLocationLoader = void (*)(const CSystemSettings& settings, LocationRecord& record,
                                       std::span<std::uint8_t, kCommsSettingsImageSize> comms);
void SetDefaultLocationLoader(DefaultLocationLoader loader);

// The suite's settings block: the image of "fennic.cfg", shared with the
// host. A byte area read through the named positions below; several fields
// sit at odd positions and the host owns the meaning of most of it.
struct SystemSettingsBlock {
  std::uint8_t bytes[84603];
};
static_assert(sizeof(SystemSettingsBlock) == 84603);

namespace settings_pos {
inline constexpr std::size_t kBlockSize = sizeof(SystemSettingsBlock);

inline constexpr std::size_t kDateOrder = 0;
inline constexpr std::size_t kDataFolder = 1;
inline constexpr std::size_t kDataFolderSize = 143;  // up to the units option
inline constexpr std::size_t kUnitsOption = 144;
inline constexpr std::size_t kPersianCalendar = 149;
// Last port used, by connection kind group.
inline constexpr std::size_t kLastPortOther = 150;
inline constexpr std::size_t kLastPortKind0 = 152;
inline constexpr std::size_t kLastPortKind2 = 154;
inline constexpr std::size_t kLastPortKind4 = 2714;
inline constexpr std::size_t kLastPortKind5 = 2718;
inline constexpr std::size_t kLastPortKind7 = 2722;
inline constexpr std::size_t kPortCount = 32;
// Port table rows {enabled, reserved, connection kind}.
inline constexpr std::size_t kPortTable = 156;
inline constexpr std::size_t kPortRowSize = 3;
inline constexpr std::size_t kSecondPortTable = 252;
// Per-port modem records: pulse dialling, init text, reserved, escape flag,
// outside-line flag.
inline constexpr std::size_t kPortModem = 348;
inline constexpr std::size_t kPortModemSize = 42;
inline constexpr std::size_t kModemPulse = 0;
inline constexpr std::size_t kModemInitText = 1;
inline constexpr std::size_t kModemInitTextSize = 38;
inline constexpr std::size_t kModemReserved = 39;
inline constexpr std::size_t kModemEscapeFlag = 40;
inline constexpr std::size_t kModemOutsideLine = 41;
inline constexpr std::size_t kModemWaits = 1692;
inline constexpr std::size_t kModemWaitsSize = 52;
inline constexpr std::size_t kOfferedTypes = 14750;
inline constexpr std::size_t kOfferedTypesSize = 104;
inline constexpr std::size_t kCurrentLoggerType = 14854;
inline constexpr std::size_t kOutsideLinePrefix = 15660;
inline constexpr std::size_t kOutsideLinePrefixSize = 11;
inline constexpr std::size_t kFixedDaylightOffset = 15672;
inline constexpr std::size_t kLoggerIdForm = 15676;
inline constexpr std::size_t kNoDaylightForLogger = 21270;
inline constexpr std::size_t kApplyTotaliserCalibration = 21275;
inline constexpr std::size_t kModemLineSettings = 21532;
inline constexpr std::size_t kModemLineSettingsSize = 2788;
inline constexpr std::size_t kPhoneCompareOptions = 24320;
inline constexpr std::size_t kExportNameOption = 24478;
inline constexpr std::size_t kNewLocationOption = 25207;
inline constexpr std::size_t kFreeFormId = 30064;
inline constexpr std::size_t kLoggerListOptions = 31093;
inline constexpr std::size_t kMirrorFlag = 32131;
inline constexpr std::size_t kMirrorFolder = 32132;
inline constexpr std::size_t kMirrorFolderSize = 1429;
inline constexpr std::size_t kSaveCopyDataFolder = 33907;
inline constexpr std::size_t kSaveCopyDataFolderSize = 173;  // up to the firmware-check flag
inline constexpr std::size_t kFirmwareCheckOff = 34080;
inline constexpr std::size_t kDaylightTableInUse = 34090;
inline constexpr std::size_t kDownloadComment = 34771;
inline constexpr std::size_t kDownloadCommentSize = 40;
inline constexpr std::size_t kCommentRequired = 34811;
inline constexpr std::size_t kCommentPrefilled = 34812;
inline constexpr std::size_t kFtpExportRecords = 34834;
inline constexpr std::size_t kFtpExportRecordSize = 376;
inline constexpr std::size_t kSiteFolder = 46938;
inline constexpr std::size_t kSiteFolderSize = 756;
inline constexpr std::size_t kMapsFolder = 47694;
inline constexpr std::size_t kMapsFolderSize = 260;
inline constexpr std::size_t kMapsSecondText = 47954;
inline constexpr std::size_t kMapsSecondTextSize = 216;
inline constexpr std::size_t kWebServiceRecords = 49450;
inline constexpr std::size_t kWebServiceRecordSize = 503;
inline constexpr std::size_t kProxyInRecord = 303;
inline constexpr std::size_t kProxySize = 118;
inline constexpr std::size_t kProxySettings = kWebServiceRecords + kProxyInRecord;
inline constexpr std::size_t kDaylightTable = 65546;
inline constexpr std::size_t kDaylightRowSize = 28;
inline constexpr std::size_t kDaylightRows = 133;
inline constexpr std::size_t kUploadSettings = 69498;
inline constexpr std::size_t kTimeOption = 84602;
// Older files kept two option bytes here; item 109 takes them over.
inline constexpr std::size_t kOldOptionA = 24934;
inline constexpr std::size_t kOldOptionB = 24936;
inline constexpr std::size_t kItem109 = 46866;

static_assert(kProxySettings == 49753);
static_assert(kPortModem + kPortCount * kPortModemSize == kModemWaits);
static_assert(kPortTable + kPortCount * kPortRowSize == kSecondPortTable);
static_assert(kSecondPortTable + kPortCount * kPortRowSize == kPortModem);
static_assert(kOfferedTypes + kOfferedTypesSize == kCurrentLoggerType);
static_assert(kFtpExportRecords + kPortCount * kFtpExportRecordSize == 46866);
static_assert(kWebServiceRecords + kPortCount * kWebServiceRecordSize == kDaylightTable);
// The row after the last row closes the last period and still lies in the table item.
static_assert(kDaylightTable + (kDaylightRows + 1) * kDaylightRowSize <= kUploadSettings);
static_assert(kMapsFolder + kMapsFolderSize == kMapsSecondText);
static_assert(kTimeOption == kBlockSize - 1);
}  // namespace settings_pos

// FTP export record of the settings (376 bytes, one per port index).
namespace ftp_export_pos {
inline constexpr std::size_t kHost = 0;
inline constexpr std::size_t kFolder = 201;
inline constexpr std::size_t kFolderSize = 21;
inline constexpr std::size_t kUser = 222;
inline constexpr std::size_t kPassword = 273;
inline constexpr std::size_t kPassive = 324;
inline constexpr std::size_t kSubFolder = 325;
inline constexpr std::size_t kSubFolderSize = 31;
inline constexpr std::size_t kPort = 356;
static_assert(kFolder + kFolderSize == kUser && kSubFolder + kSubFolderSize == kPort);
}  // namespace ftp_export_pos

// One item of "fennic.cfg": a record of tag 64 whose id is the item number and
// whose payload is a fixed stretch of the block.
struct SettingsItem {
  std::uint8_t id;
  std::uint32_t position;
  std::uint32_t elementSize;
  std::uint32_t count;
  bool written;  // the twelve 129-byte legacy items are read, never written
  std::uint32_t size() const { return elementSize * count; }
};
inline constexpr std::uint8_t kSettingsItemTag = 64;
inline constexpr const char* kSettingsFileName = "fennic.cfg";

// The 120 items read, in item order, and the 108 written, in writing order.
std::span<const SettingsItem> SettingsReadItems();
std::span<const SettingsItem> SettingsWriteItems();
const SettingsItem* FindSettingsItem(int id);

class CSystemSettings {
 public:
  CSystemSettings();
  ~CSystemSettings();
  CSystemSettings(const CSystemSettings&) = delete;
  CSystemSettings& operator=(const CSystemSettings&) = delete;

  // What the host sets up.
  void SetPortNames(std::vector<std::string> names) { portNames_ = std::move(names); }
  void SetIdPartLengths(int part1, int part2);
  void SetSettingsFolder(std::string_view folder);
  void SetHostFlag(std::int32_t flag) { hostFlag_ = flag; }

  SystemSettingsBlock* GetBlock() { return block_.get(); }
  const SystemSettingsBlock* GetBlock() const { return block_.get(); }
  std::uint8_t* Bytes() { return block_->bytes; }
  const std::uint8_t* Bytes() const { return block_->bytes; }

  std::string GetDataFolder() const;
  std::string GetMirrorFolder() const;
  std::string GetSettingsFolder() const { return settingsFolder_; }
  std::string GetSiteFolder() const;
  // The proxy part of the first web-service record, whatever the index.
  std::span<std::uint8_t> GetProxySettings(int index = 0, int ignored = 0);
  // The host's name of a port, else "COM" and index + 1.
  std::string GetPortName(int portIndex) const;
  // The host's port names (empty when the host gave none).
  const std::vector<std::string>& GetPortNames() const { return portNames_; }
  void GetIdPartLengths(int& part1, int& part2) const;
  int GetIdPart1Length() const { return idPart1Length_; }
  int GetIdPart2Length() const { return idPart2Length_; }
  std::string GetDatePattern() const;
  static std::string GetZoneDbName() { return "zonedb"; }
  static std::string GetLoggerDbName() { return "loggerdb"; }
  bool IsFreeFormId() const;
  float GetUnitsScale() const;
  std::uint8_t GetTimeOption() const;
  std::int32_t GetHostFlag() const { return hostFlag_; }
  std::uint8_t GetLoaded() const { return loaded_; }
  // Loads "defloctn.cfg" (settings folder, else the current folder) over the
  // defaults of a new location into the object's own buffers, which either
  // pointer then names: the location record and its 1876-byte
  // communication-settings image. They stay valid until the next load.
  void GetDefaultLocation(LocationRecord** record, std::uint8_t** commsImage);

  // Clock readings. GetNowStamp: the local time now plus offset as a stamp
  // (stamp may be null) and as seconds in the suite's convention.
  static std::int64_t GetNowStamp(TimeStamp* stamp, std::int64_t offset);
  std::int64_t GetDaylightOffset() const;
  std::int64_t NowWithDaylight(TimeStamp* stamp) const;
  std::int64_t NowForLogger(TimeStamp* stamp) const;

  // The date order of the system's short-date format: the user's default
  // locale, or the named one.
  static int ProbeDateOrder();
  static int ProbeDateOrderOf(std::string_view localeName);
  // The date order a short-date text of 30 October 2011 shows.
  static int DateOrderFromText(std::string_view probeText);

  // Reads (write false) or writes "fennic.cfg" in the folder (null or empty:
  // the settings folder, else the current folder). The result is the loaded
  // byte: 1, or 0 when the file could not be read or written.
  std::uint8_t ReadWriteFile(bool write, const char* folder);
  // The four-port items of older files, read as a second pass.
  void ReadWritePortItems(const std::string& path);
  // Writes the settings file with the data folder meant for it and the first
  // web-service record's proxy settings copied to every record. Returns what
  // ReadWriteFile returns.
  std::uint8_t SaveCopy(const char* folder);

  // The settings file's path for a folder (null or empty: the settings
  // folder, else the current folder).
  std::string SettingsFilePath(const char* folder) const;

 private:
  std::unique_ptr<SystemSettingsBlock> block_;
  std::vector<std::string> portNames_;
  std::uint8_t loaded_ = 0;
  std::int16_t idPart1Length_ = 4;
  std::int16_t idPart2Length_ = 3;
  std::string settingsFolder_;
  std::int32_t hostFlag_ = 0;
  std::unique_ptr<LocationRecord> defaultLocation_;
  std::unique_ptr<std::uint8_t[]> defaultComms_;
};

// The settings byte that remembers the last port used for a connection kind.
std::uint8_t GetLastPortForConnectionKind(std::span<const std::uint8_t> settingsBlock, int connectionKind);
void SetLastPortForConnectionKind(std::span<std::uint8_t> settingsBlock, int connectionKind,
                                  std::uint8_t port);

// The settings object the current export call was given (set by the export
// frame); null outside calls.
CSystemSettings* GetSystemSettings();
void SetSystemSettings(CSystemSettings* settings);

// Whether a logger type is offered in the type lists: the type's flag in the
// list (0 for a type not in the table), limited by the host context.
std::uint8_t IsLoggerTypeOffered(int typeCode, const std::uint8_t* flags);
// The index of a type's flag; -1 for a type not in the table.
int OfferedTypeIndex(int typeCode);

// The remote folder of an FTP export record: its folder text and sub-folder text.
std::string MakeRemotePath(const std::uint8_t* ftpRecord);

std::string GetAllUsersName();
std::string GetLastDownloadFileName();
