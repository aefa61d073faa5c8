/*
 * Builds and fills the host's data folder. DemoFolderPath picks its place from the environment.
 * EnsureDemoFolder creates the folder and adds only what is missing, in this order: word files,
 * then the zone and logger tables, then a settings file. LoadSettings gives a settings object
 * whose data-folder field names the chosen folder. Each word file is read from a text list,
 * parsed, built over a fixed range of word numbers and then written. A failure returns false with
 * a message in error, and the caller picks the exit status.
 */
#include "host/demo_folder.h"

#include <cstdlib>
#include <vector>

#include "common/system_settings.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/record_store.h"
#include "wordfile/word_file_builder.h"

namespace files = platform::files;

namespace host {

namespace {

// Each word file holds this many words. A file's first word number comes from its spec, so the
// second file starts at 788, right after the first file's 0 to 787.
constexpr int kWordsPerFile = 788;
constexpr int kIdPart1Length = 4;
constexpr int kIdPart2Length = 3;

// One word file to build: the list it is read from, the file it is written to, and the number of
// its first word.
struct WordFileSpec {
  const char* list;
  const char* file;
  int first;
};
constexpr WordFileSpec kWordFiles[] = {
    {"gnrlword.txt", "gnrlword.eng", 0},
    {"manlword.txt", "manlword.eng", kWordsPerFile},
};

// Read, parse, build and write, stopping at the first step that fails. Each message names the list
// or output file involved.
bool BuildWordFileFrom(const std::string& listPath, const std::string& outPath, int first,
                       std::string& error) {
  std::string content;
  if (!files::ReadWholeFile(listPath, content)) {
    error = "cannot read the word list " + listPath;
    return false;
  }
  std::vector<wordfile::Entry> entries;
  // ParseList and BuildWordFile set a bare reason, and it is prefixed with the list path so the
  // message says which list failed.
  if (!wordfile::ParseList(content, entries, error)) {
    error = listPath + ": " + error;
    return false;
  }
  std::vector<std::uint8_t> bytes;
  if (!wordfile::BuildWordFile(entries, first, kWordsPerFile, bytes, error)) {
    error = listPath + ": " + error;
    return false;
  }
  // EnsureDemoFolder skips any output that already exists, so this file is built once and later
  // runs do not replace it.
  if (!files::WriteFileAtomic(outPath, bytes.data(), bytes.size())) {
    error = "cannot write " + outPath;
    return false;
  }
  return true;
}

bool SetDataFolder(CSystemSettings& settings, const std::string& folder, std::string& error) {
  // The field holds kDataFolderSize bytes including the terminator, so the longest path allowed is
  // one less. A path of exactly that size is refused, not cut short.
  if (folder.size() >= settings_pos::kDataFolderSize) {
    error = text::Format("the data folder's path is longer than %d characters: %s",
                         static_cast<int>(settings_pos::kDataFolderSize - 1), folder.c_str());
    return false;
  }
  // Copies the path into the raw settings bytes at the data-folder offset. The length check above
  // keeps it within the field.
  text::CopyText(reinterpret_cast<char*>(settings.Bytes() + settings_pos::kDataFolder),
                 settings_pos::kDataFolderSize, folder);
  return true;
}

// The zone and location tables of a fresh installation: empty, keyed by ids
// of the demo's part lengths. A table that is there is kept.
bool EnsureLocationTables(const std::string& folder, std::string& error) {
  // Both tables get the same id part lengths, 4 and 3, that EnsureDemoFolder and LoadSettings set
  // in the settings. A location key therefore reads as 4 zone characters followed by 3 location
  // characters.
  for (const std::string& table : {CSystemSettings::GetZoneDbName(), CSystemSettings::GetLoggerDbName()}) {
    CRecordStore store;
    store.Open(folder, table, false, false);
    // Any nonzero result from Create counts as failure and stops before the second table.
    if (store.Create(kIdPart1Length, kIdPart2Length) != 0) {
      error = "cannot create the table " + table + " in " + folder;
      return false;
    }
  }
  return true;
}

}  // namespace

// Each variable is used only when it is set and non-empty. With neither, the relative name
// resolves against the current folder; the host makes it absolute before use.
std::string DemoFolderPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return files::JoinPath(xdg, "brelvinor-demo");
  if (const char* home = std::getenv("HOME"); home && *home)
    return files::JoinPath(files::JoinPath(home, ".local/share"), "brelvinor-demo");
  return "brelvinor-demo";
}

// BRELVINOR_WORDS_DIR, when defined at build time, is used only if that folder exists at run time.
// Otherwise the words folder beside the running program is returned, whether or not it exists.
std::string DefaultWordListFolder() {
#ifdef BRELVINOR_WORDS_DIR
  if (files::IsDirectory(BRELVINOR_WORDS_DIR)) return BRELVINOR_WORDS_DIR;
#endif
  return files::JoinPath(files::ProgramFolder(), "words");
}

bool EnsureDemoFolder(const std::string& folder, const std::string& wordLists, std::string& error) {
  if (!files::CreateFolderPath(folder)) {
    error = "cannot create the demo data folder " + folder;
    return false;
  }
  // Each word file is built only when its output is missing, so a file placed by hand is left
  // alone. The first failing build stops the whole set-up before the tables or settings are
  // touched.
  for (const WordFileSpec& wordFile : kWordFiles) {
    const std::string out = files::JoinPath(folder, wordFile.file);
    if (files::Exists(out)) continue;
    if (!BuildWordFileFrom(files::JoinPath(wordLists, wordFile.list), out, wordFile.first, error)) return false;
  }
  // Tables come before the settings file. A failure here leaves no settings file, so the next run
  // reaches this step again.
  if (!EnsureLocationTables(folder, error)) return false;
  // A settings file is written only when none exists. An existing one is kept as it is.
  if (!files::Exists(files::JoinPath(folder, kSettingsFileName))) {
    CSystemSettings settings;
    settings.SetSettingsFolder(folder);
    settings.SetIdPartLengths(kIdPart1Length, kIdPart2Length);
    // The date order is probed from the system and stored as one byte in the raw settings.
    settings.Bytes()[settings_pos::kDateOrder] = static_cast<std::uint8_t>(CSystemSettings::ProbeDateOrder());
    if (!SetDataFolder(settings, folder, error)) return false;
    // Called with true to write the file. Only a result of 1 counts as success.
    if (settings.ReadWriteFile(true, nullptr) != 1) {
      error = "cannot write the settings file in " + folder;
      return false;
    }
  }
  return true;
}

// With no settings file, the object keeps its defaults plus a probed date order, the same value a
// fresh demo folder gets. Either way the data-folder field is set to dataFolder last, so a
// settings file copied from elsewhere still points here.
bool LoadSettings(const std::string& dataFolder, CSystemSettings& settings, std::string& error) {
  settings.SetSettingsFolder(dataFolder);
  settings.SetIdPartLengths(kIdPart1Length, kIdPart2Length);
  if (files::Exists(files::JoinPath(dataFolder, kSettingsFileName))) {
    if (settings.ReadWriteFile(false, nullptr) != 1) {
      error = "the settings file in " + dataFolder + " could not be read";
      return false;
    }
  } else {
    settings.Bytes()[settings_pos::kDateOrder] = static_cast<std::uint8_t>(CSystemSettings::ProbeDateOrder());
  }
  return SetDataFolder(settings, dataFolder, error);
}

}  // namespace host
