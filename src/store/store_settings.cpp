/*
 * Turns the host's settings object and word table into a StoreEnvironment of plain values and
 * supplies the reader of the default-location file. At static initialisation it also installs a
 * loader, through which the settings object reaches the store's location defaults. The environment
 * carries two callables: a baud-index picker that wraps the logger-type table's choice, and the
 * file reader below.
 */
#include "store/store_settings.h"

#include <cstring>
#include <vector>

#include "common/logger_type_table.h"
#include "common/record_file.h"
#include "common/system_settings.h"
#include "common/word_table.h"
#include "store/location_record.h"

namespace {
// The first two are byte offsets into the settings block, for the baud index and the 20-byte
// settings text of new locations; the last two are word-table ids of the channel type names.
constexpr std::size_t kNewLocationBaud = 151;
constexpr std::size_t kNewLocationText = 15097;
constexpr std::uint8_t kDefaultLocationTag = 'p';
constexpr int kPressureTypeText = 60;
constexpr int kFlowTypeText = 61;
}  // namespace

void ReadDefaultLocationFile(const std::string& path, std::span<std::uint8_t> record,
                             std::span<std::uint8_t> comms) {
  // Read into copies: a record shorter than its buffer must not leave the
  // caller with a mix of file and default bytes it cannot tell apart.
  std::vector<std::uint8_t> r(record.begin(), record.end()), c(comms.begin(), comms.end());
  // first links to second through its last member, so one ReadItems call fills both copies.
  RecordDescriptor second{
      kDefaultLocationTag, 1, c.data(), 1, static_cast<std::uint32_t>(c.size()), 0, nullptr};
  RecordDescriptor first{
      kDefaultLocationTag, 0, r.data(), 1, static_cast<std::uint32_t>(r.size()), 0, &second};
  CRecordFile file;
  // A nonzero result leaves both caller buffers untouched; otherwise each buffer is overwritten
  // only when its record was filled.
  if (file.ReadItems(path, &first) != 0) return;
  if (first.filled > 0) std::memcpy(record.data(), r.data(), r.size());
  if (second.filled > 0) std::memcpy(comms.data(), c.data(), c.size());
}

StoreEnvironment StoreEnvironmentFrom(const CSystemSettings& settings, const CWordTable* words) {
  const std::uint8_t* block = settings.Bytes();
  StoreEnvironment env;
  env.dataFolder = settings.GetDataFolder();
  env.settingsFolder = settings.GetSettingsFolder();
  settings.GetIdPartLengths(env.idPart1Length, env.idPart2Length);
  env.zoneDbName = CSystemSettings::GetZoneDbName();
  env.loggerDbName = CSystemSettings::GetLoggerDbName();
  env.unitsScale = settings.GetUnitsScale();
  env.numberTailDigits = static_cast<std::int8_t>(block[settings_pos::kPhoneCompareOptions]);
  env.daylightOffset = settings.GetDaylightOffset();
  env.defaults.loggerType = block[settings_pos::kCurrentLoggerType];
  env.defaults.baudIndex = block[kNewLocationBaud];
  std::memcpy(env.defaults.settingsText.data(), block + kNewLocationText, env.defaults.settingsText.size());
  env.defaults.exportPrefix = {block[settings_pos::kNewLocationOption],
                               block[settings_pos::kNewLocationOption + 1]};
  if (words) {
    env.defaults.channelType1Name = words->GetText(kPressureTypeText);
    env.defaults.channelTypeOtherName = words->GetText(kFlowTypeText);
  }
  // The picker drops the bit that PickBaudIndex reports and narrows its result to one byte.
  env.pickBaudIndex = [](std::uint8_t baud, std::uint8_t type, std::uint8_t kind, std::uint8_t subMode) {
    std::uint16_t bit = 0;
    return static_cast<std::uint8_t>(PickBaudIndex(baud, bit, type, kind, subMode));
  };
  env.readDefaultLocation = ReadDefaultLocationFile;
  return env;
}

namespace {

// Builds a fresh environment from the given settings on every load, so defaults follow the
// settings as they are at that moment.
void LoadDefaultLocationFor(const CSystemSettings& settings, LocationRecord& record,
                            std::span<std::uint8_t, kCommsSettingsImageSize> comms) {
  LoadDefaultLocation(record, comms, StoreEnvironmentFrom(settings, GetWordTable()));
}

// The settings object sits below the store; it reaches the store's defaults
// through the loader installed here.
[[maybe_unused]] const bool kDefaultLocationLoaderInstalled =
    (SetDefaultLocationLoader(&LoadDefaultLocationFor), true);

}  // namespace
