// The web data service's logger list, whatever its body holds: every logger
// with its required elements becomes a location (and its zone and folder)
// only under a key that can name a folder, a stored one is offered through
// the differences dialog, and the list is applied without a crash however
// its elements nest or repeat. Runs in a data folder of its own, made anew
// for every input from one that holds the empty tables and one stored
// logger.
//
// Input: a flags byte (bit 0: the differences dialog is left with OK, else
// with Cancel; bit 1: the mirror folder is on), then the body.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "common/system_settings.h"
#include "fuzz_folder.h"
#include "params/model/location_writer.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "store/location_folders.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/record_store.h"
#include "store/store_environment.h"
#include "store/store_version.h"
#include "store/zone_record.h"
#include "transfer/synchronise_harborix_dlg.h"

namespace files = platform::files;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The user: every dialog is left at once, with OK or Cancel.
class Leaver : public ui::Driver {
 public:
  ui::InputResult Input(ui::Dialog& active, const ui::InputContext&) override {
    active.EndDialog(ok ? ui::IDOK : ui::IDCANCEL);
    return ui::InputResult::Acted;
  }
  int AnswerMessageBox(const ui::MessageBoxRequest&) override { return ui::IDOK; }
  bool ok = false;
};

struct Folders {
  std::string base;      // the settings file, the list and "defloctn.cfg" go here
  std::string data;      // the data folder of one input
  std::string mirror;    // its mirror
  std::string original;  // what every input starts from
  CSystemSettings settings;
  Leaver* user = nullptr;
};

void PointSettingsAt(Folders& f, const std::string& data) {
  std::uint8_t* b = f.settings.Bytes();
  text::CopyText(reinterpret_cast<char*>(b + settings_pos::kDataFolder), settings_pos::kDataFolderSize, data);
  text::CopyText(reinterpret_cast<char*>(b + settings_pos::kMirrorFolder), settings_pos::kMirrorFolderSize,
                 f.mirror);
}

Folders& Shared() {
  static Folders* folders = [] {
    auto* f = new Folders;
    f->base = fuzz_support::FreshFolder();
    f->data = files::JoinPath(f->base, "data");
    f->mirror = files::JoinPath(f->base, "mirror");
    f->original = files::JoinPath(f->base, "original");
    auto user = std::make_unique<Leaver>();
    f->user = user.get();
    ui::InstallDriver(std::move(user));
    f->settings.SetSettingsFolder(f->base);
    f->settings.SetIdPartLengths(4, 3);
    f->settings.Bytes()[settings_pos::kPhoneCompareOptions] = 9;
    files::CreateFolderPath(f->original);
    PointSettingsAt(*f, f->original);
    SetSystemSettings(&f->settings);
    ClearStoreEnvironment();
    for (const char* table : {"zonedb", "loggerdb"}) {
      CRecordStore store;
      store.Open(f->original, table, false, false);
      if (store.Create(4, 3) != 0) __builtin_trap();
    }
    // One logger stored as an earlier synchronisation leaves it.
    LocationRecord r;
    InitLocationRecord(r);
    LocationView(r).SetKey("0900111");
    ServiceLogger logger{"1", "07700900111", "S1", "JT GPRS", "site", "Same", {}, {}};
    logger.channelTypes[0] = "Flow";
    logger.flowPulseFactors[0] = "2";
    WriteServiceValues(r, logger);
    ZoneRecord zone{};
    text::CopyText(zone.zoneId, "0900");
    CLocationWriter writer;
    if (writer.SaveZone(zone) == 0 || writer.SaveLocation(r, nullptr, nullptr, nullptr, 0, 1) != 1)
      __builtin_trap();
    SetSystemSettings(nullptr);
    return f;
  }();
  return *folders;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz_support::InFreshFolder in;
  Folders& f = Shared();
  platform::clock::ScopedClock clock(std::make_unique<platform::clock::ManualClock>());
  files::RemoveTree(f.data);
  files::RemoveTree(f.mirror);
  std::filesystem::copy(f.original, f.data, std::filesystem::copy_options::recursive);
  PointSettingsAt(f, f.data);
  f.settings.Bytes()[settings_pos::kMirrorFlag] = (data[0] & 2) ? 1 : 0;
  f.user->ok = (data[0] & 1) != 0;
  SetSystemSettings(&f.settings);
  ClearStoreEnvironment();
  LastStoreVersion = CurrentStoreVersion = 0;

  const std::string list = fuzz_support::PutFile("HarborixLoggers.xml", data + 1, size - 1);
  {
    CSynchroniseHarborixDlg dialog(nullptr, nullptr);
    const int loaded = dialog.ApplyLoggerList(list);
    Check(loaded == 0 || loaded == 1);
  }

  // Whatever the list said, every stored key can name a folder.
  CLocationTable table;
  table.Open(f.data, false);
  LocationRecord r;
  for (std::uint8_t s = table.ReadFirst(r); s == 1; s = table.ReadNext(r))
    Check(IsSafePathId(LocationView(r).Key()));
  table.Close();
  SetSystemSettings(nullptr);
  LastStoreVersion = CurrentStoreVersion = 0;
  return 0;
}
