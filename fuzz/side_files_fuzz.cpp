// The small files the dialogs and writers read beside the stores, as a
// logger, a user or a damaged disk may leave them: the signal-strength day
// file, a logger's page-dump text and the calibration words worked out from
// the reference points in it, the series header readers, the mirror options
// of the settings file and the first line of a message file.
//
// Input: a selector byte (bit 7: repair a container's checksum and length,
// so the readers behind the check are reached), an argument byte, then the
// file (for the export channel: argument x 16 bytes of header, then the
// data part).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "comms_dialogs/downloaded_signal_strength_dialog.h"
#include "fuzz_folder.h"
#include "operations/calibration_entry.h"
#include "params/model/export_files.h"
#include "params/model/location_writer.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "store/channel_series_files.h"
#include "transfer/web_post.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The user closes every dialog once it has read its file.
class Closer : public ui::Driver {
 public:
  ui::InputResult Input(ui::Dialog& active, const ui::InputContext&) override {
    active.EndDialog(ui::IDCANCEL);
    return ui::InputResult::Acted;
  }
  int AnswerMessageBox(const ui::MessageBoxRequest&) override { return ui::IDOK; }
};

void DayFile(const Bytes& file) {
  const std::string path = fuzz_support::PutFile("csq.txt", file.data(), file.size());
  CDownloadedSignalStrengthDialog dialog(path.c_str(), nullptr);
  (void)dialog.DoModal();
}

void PageDump(const Bytes& file, std::uint8_t argument) {
  fuzz_support::PutFile("page.dmp", file.data(), file.size());
  MemoryDumpText dump;
  dump.Load(platform::files::JoinPath(fuzz_support::FreshFolder(), "*.dmp"));
  for (std::uint16_t address : {std::uint16_t{0}, std::uint16_t{344}, std::uint16_t{640},
                                static_cast<std::uint16_t>(argument * 17), std::uint16_t{0xFFFF}}) {
    std::uint8_t byte = 0xA5;
    if (!dump.ReadByte(address, byte)) Check(byte == 0);
    std::uint16_t word = 0xA5A5;
    if (!dump.ReadWord(address, word)) Check(word == 0);
  }
  // The reference points as the calibration entry takes them from the dump.
  const std::uint16_t at = argument & 1 ? 640 : 344;
  ReferencePoints points;
  dump.ReadWord(at, points.value1);
  dump.ReadWord(static_cast<std::uint16_t>(at + 2), points.count1);
  dump.ReadWord(static_cast<std::uint16_t>(at + 4), points.value2);
  dump.ReadWord(static_cast<std::uint16_t>(at + 6), points.count2);
  std::uint16_t word1 = 0x1234, word2 = 0x5678;
  const double entered[] = {0.0, 1.5, 100.0, -3.0, 1e300};
  const double e1 = entered[argument % 5], e2 = entered[(argument >> 3) % 5], e3 = entered[(argument >> 5) % 5];
  if (!CalibrationWordsFor(e1, e2, e3, points, argument & 2, word1, word2))
    Check(word1 == 0x1234 && word2 == 0x5678);
}

void SeriesHeader(const Bytes& file) {
  const std::string path = fuzz_support::PutFile("M0001001.01H", file.data(), file.size());
  series_files::HeaderBasics basics;
  basics.intervalSeconds = -1;
  if (!series_files::ReadHeaderBasics(path, basics)) {
    Check(basics.intervalSeconds == series_files::kDefaultIntervalSeconds && !basics.hasFirstValue);
  }
  Check(basics.intervalSeconds >= 0 && basics.intervalSeconds <= 255 + 60 * 255 + 3600 * 255);
}

void ExportChannel(const Bytes& header, const Bytes& values) {
  const std::string path = fuzz_support::PutFile("M0001001.01H", header.data(), header.size());
  fuzz_support::PutFile("M0001001.01D", values.data(), values.size());
  ExportChannelData channel;
  ReadExportChannel(path, channel);
  Check(channel.pulse[0] != 0 && channel.pulse[1] != 0);
  // A channel with values is scaled; a zero factor counts as 100.
  if (channel.Count() > 0) Check(channel.scale != 0);
}

void MirrorOptions(const Bytes& file) {
  fuzz_support::PutFile(kSettingsFileName, file.data(), file.size());
  CSystemSettings settings;
  settings.SetSettingsFolder(fuzz_support::FreshFolder());
  (void)settings.ReadWriteFile(false, nullptr);
  SetSystemSettings(&settings);
  const MirrorSettings mirror = ReadMirrorSettings();
  SetSystemSettings(nullptr);
  Check(mirror.folder.size() < settings_pos::kMirrorFolderSize);
  Check(mirror.on == (settings.Bytes()[settings_pos::kMirrorFlag] == 1));
}

void FirstLine(const Bytes& file) {
  const std::string path = fuzz_support::PutFile("message.txt", file.data(), file.size());
  std::string line = "unset";
  const bool read = ReadFirstLine(path, line);
  Check(read == !line.empty());
  Check(line.size() <= file.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const bool driver = (ui::InstallDriver(std::make_unique<Closer>()), true);
  (void)driver;
  fuzz_support::InFreshFolder folder;
  platform::clock::ScopedClock clock(std::make_unique<platform::clock::ManualClock>());
  const std::uint8_t selector = data[0];
  const std::uint8_t argument = data[1];
  Bytes file(data + 2, data + size);
  const bool repair = (selector & 0x80) != 0;
  switch ((selector & 0x7F) % 6) {
    case 0: DayFile(file); break;
    case 1: PageDump(file, argument); break;
    case 2:
      if (repair) fuzz_support::RepairContainer(file);
      SeriesHeader(file);
      break;
    case 3: {
      const std::size_t split = std::min<std::size_t>(file.size(), argument * 16u);
      Bytes header(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(split));
      Bytes values(file.begin() + static_cast<std::ptrdiff_t>(split), file.end());
      if (repair) {
        fuzz_support::RepairContainer(header);
        fuzz_support::RepairContainer(values);
      }
      ExportChannel(header, values);
      break;
    }
    case 4:
      if (repair) fuzz_support::RepairContainer(file);
      MirrorOptions(file);
      break;
    default: FirstLine(file); break;
  }
  return 0;
}
