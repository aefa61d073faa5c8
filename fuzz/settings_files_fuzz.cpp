// The suite's settings file and the files read beside it, as a user, the host
// or another program may leave them: "fennic.cfg" and the getters over its
// block (folders, port names, the daylight table, FTP paths, offered types),
// "defloctn.cfg", the site files whose units the units table adds,
// "farsi.csv" and a modem's signal-quality log.
//
// Input: a selector byte (the file, and bit 7: repair a container's checksum
// and length so the readers behind the check are reached), then the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/date_utils.h"
#include "common/location_record_bytes.h"
#include "common/system_settings.h"
#include "common/units_table.h"
#include "comms/command_files.h"
#include "fuzz_folder.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "store/store_settings.h"

namespace {

namespace sp = settings_pos;

// Traps so that the fuzzing engine records a crash whenever one of the properties checked below
// fails.
void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// A text read from a fixed field stays inside it.
void CheckField(const std::string& s, std::size_t fieldSize) { Check(s.size() < fieldSize + 64); }

// Writes the input as the settings file in the fresh folder and reads it through a new settings
// object. It then calls each getter over the loaded block, so that any field a damaged file leaves
// unterminated or out of range is reached.
void ReadSettings(const std::vector<std::uint8_t>& file) {
  fuzz_support::PutFile(kSettingsFileName, file.data(), file.size());
  CSystemSettings settings;
  settings.SetSettingsFolder(fuzz_support::FreshFolder());
  const std::uint8_t loaded = settings.ReadWriteFile(false, nullptr);
  // With false the call only reads. Whether the file loaded or not, the result is 0 or 1.
  Check(loaded == 0 || loaded == 1);
  CheckField(settings.GetDataFolder(), sp::kDataFolderSize);
  CheckField(settings.GetMirrorFolder(), sp::kMirrorFolderSize);
  // The site folder text may carry the fresh folder's path besides its field, so the bound adds
  // that path's length.
  CheckField(settings.GetSiteFolder(), sp::kSiteFolderSize + fuzz_support::FreshFolder().size());
  // Runs from -1 to kPortCount inclusive, so one port below the range and one past it are asked
  // for as well.
  for (int port = -1; port <= static_cast<int>(sp::kPortCount); ++port) (void)settings.GetPortName(port);
  (void)settings.GetDatePattern();
  (void)settings.IsFreeFormId();
  (void)settings.GetUnitsScale();
  (void)settings.GetTimeOption();
  // Receives the times from the manual clock installed by the entry point.
  TimeStamp stamp;
  (void)settings.GetDaylightOffset();
  (void)settings.NowWithDaylight(&stamp);
  (void)settings.NowForLogger(&stamp);
  Check(settings.GetProxySettings().size() == sp::kProxySize);
  // The raw settings block, which the free functions below read by offset.
  const std::span<const std::uint8_t> block(settings.Bytes(), sp::kBlockSize);
  // Kinds -1 and the larger values probe connection kinds that no port is likely to record.
  for (int kind = -1; kind <= 30; ++kind) (void)GetLastPortForConnectionKind(block, kind);
  for (std::size_t p = 0; p < sp::kPortCount; ++p) {
    // Port p's export record starts at kFtpExportRecords + p * kFtpExportRecordSize. For example,
    // p = 2 starts two record sizes past the first.
    const std::string remote = MakeRemotePath(settings.Bytes() + sp::kFtpExportRecords + p * sp::kFtpExportRecordSize);
    CheckField(remote, 64);
  }
  // Runs from -1 to 256, one below and one past the byte range of a type code.
  for (int type = -1; type <= 256; ++type) (void)IsLoggerTypeOffered(type, settings.Bytes() + sp::kOfferedTypes);
  const StoreEnvironment env = StoreEnvironmentFrom(settings);
  Check(env.idPart1Length >= 0 && env.idPart2Length >= 0);
}

// Fills both buffers with marker bytes first. Whatever the file holds, the reader must leave each
// buffer at its own size.
void ReadDefaultLocation(const std::vector<std::uint8_t>& file) {
  const std::string path = fuzz_support::PutFile("defloctn.cfg", file.data(), file.size());
  std::vector<std::uint8_t> record(kLocationRecordSize, 0x5A);
  std::vector<std::uint8_t> comms(kCommsSettingsImageSize, 0xA5);
  ReadDefaultLocationFile(path, record, comms);
  Check(record.size() == kLocationRecordSize && comms.size() == kCommsSettingsImageSize);
}

// Puts a site file and a one-line units file in the fresh folder. It points the settings' site
// folder there, so loading the units table reads the site's units.
void ReadSiteUnits(const std::vector<std::uint8_t>& file) {
  fuzz_support::PutFile("S0007001.SOR", file.data(), file.size());
  static const char kUnits[] = "Meter 1 3\n";
  const std::string units = fuzz_support::PutFile("units.txt", reinterpret_cast<const std::uint8_t*>(kUnits),
                                                   sizeof kUnits - 1);
  CSystemSettings settings;
  text::CopyText(reinterpret_cast<char*>(settings.Bytes() + sp::kSiteFolder), sp::kSiteFolderSize,
                 fuzz_support::FreshFolder());
  SetSystemSettings(&settings);
  CUnitsTable table;
  table.Load(units);
  // Kind 7, the kind written in the site file's name, must have its first four entries, each with
  // a terminated name.
  for (int i = 0; i < 4; ++i) {
    const UnitEntry* e = table.GetUnit(i, 7);
    Check(e != nullptr && std::memchr(e->name, '\0', sizeof e->name) != nullptr);
    (void)table.FindUnit(e->name, 7);
  }
  SetSystemSettings(nullptr);
}

// Releases any cached table first, so that each run reads this run's "farsi.csv".
void ReadPersianDates(const std::vector<std::uint8_t>& file) {
  fuzz_support::PutFile("farsi.csv", file.data(), file.size());
  ReleasePersianDates();
  SetPersianCalendarFlag(true);
  std::string out;
  // Four values, one of them negative; the weekday returned must lie in -1..6.
  for (std::int64_t day : {0LL, 1700000000LL, 1000000000LL, -86400LL}) {
    const int weekday = FormatDateText(day, out, 3);
    Check(weekday >= -1 && weekday <= 6);
    (void)FormatPersianDate(day, out);
  }
  SetPersianCalendarFlag(false);
  // Turns the calendar off and drops the table again, so the next run starts without it.
  ReleasePersianDates();
}

void ReadQualityLog(const std::vector<std::uint8_t>& file) {
  const std::string path = fuzz_support::PutFile("csq.log", file.data(), file.size());
  // Set to -7 so that the values the reader leaves behind can be told apart.
  int quality = -7;
  int errorRate = -7;
  const int read = ReadSignalQualityLog(path, &quality, &errorRate);
  Check(read == 0 || read == 1);
}

}  // namespace

// Bit 7 of the first byte repairs the container, and (data[0] & 0x7F) % 5 picks the reader. For
// example, 0x83 repairs the file and reads it as "farsi.csv" (3).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz_support::InFreshFolder folder;
  platform::clock::ScopedClock clock(std::make_unique<platform::clock::ManualClock>());
  // The file is the input without its selector byte.
  std::vector<std::uint8_t> file(data + 1, data + size);
  if (data[0] & 0x80) fuzz_support::RepairContainer(file);
  switch ((data[0] & 0x7F) % 5) {
    case 0: ReadSettings(file); break;
    case 1: ReadDefaultLocation(file); break;
    case 2: ReadSiteUnits(file); break;
    case 3: ReadPersianDates(file); break;
    default: ReadQualityLog(file); break;
  }
  return 0;
}
