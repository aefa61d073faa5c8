/*
 * Decides whether a logger's firmware should be reloaded and runs the loader for it.
 * CheckLoggerFirmware reads the hardware identity and version from the working parameter image at
 * offsets that LayoutOf picks by logger type. It then scans every update file's header through
 * FindUpdateFiles for one that matches the identity and is newer, and asks the user through
 * message boxes. On consent, StartLoader runs the argument vector from LoaderArguments and waits
 * for it. The loader is looked up through LoaderPath, which the testing hook can redirect.
 */
#include "comms_dialogs/firmware_check.h"

#include <algorithm>
#include <cctype>

#include "common/connection_job.h"
#include "common/system_settings.h"
#include "common/upd_file_header.h"
#include "common/word_text.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/ui/message_box.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/window.h"

namespace files = platform::files;

namespace {

constexpr int kTextCurrentVersion = 1500;
constexpr int kTextAvailableVersion = 1501;
constexpr int kTextExplainA = 1497;
constexpr int kTextExplainB = 1498;
constexpr int kTextAdvice = 1393;
constexpr int kTextForcedClose = 1398;
constexpr int kTextOptionalClose = 1499;
constexpr int kTextCaption = 1390;
constexpr int kTextConfirm = 1397;
constexpr int kTextCannotStart = 1395;
constexpr int kTextLoaderCaption = 1394;
constexpr int kTextNoFile = 1399;
constexpr int kTextNoFileAdvice = 1400;
constexpr int kTextNewer = 1401;
constexpr int kTextNewerAdvice = 1402;

// Versions compare by major and then by minor: 3.19 < 4.0 and 4.1 > 4.0.
struct Version {
  int major = 0;
  int minor = 0;
  auto operator<=>(const Version&) const = default;
};

// Where a type keeps its hardware identity and its firmware version.
enum class VersionForm { Digits, Binary };
// Offsets count into the parameter image's block area. Digits-form versions take four bytes, one
// decimal digit each; binary-form versions take a major byte and a minor byte.
struct FirmwareLayout {
  int idOffset;
  int versionOffset;
  VersionForm form;
  bool idMustBeSet;  // not checked while identity byte 0 is 0
};

// Type 10 keeps its version at 220 and the listed types at 286, both in digits. Type 71 keeps it
// at 12, and types 14 and 15 keep a binary version at 538 with the identity at 536. Any other type
// has no layout, and the check does nothing for it.
bool LayoutOf(int type, FirmwareLayout& out) {
  static constexpr int kBlock286[] = {12, 13, 56, 60, 65, 66, 67, 68, 69, 72, 81, 82, 84};
  if (type == 10) {
    out = {0, 220, VersionForm::Digits, true};
  } else if (std::find(std::begin(kBlock286), std::end(kBlock286), type) != std::end(kBlock286)) {
    out = {0, 286, VersionForm::Digits, true};
  } else if (type == 71) {
    out = {0, 12, VersionForm::Digits, false};
  } else if (type == 14 || type == 15) {
    out = {536, 538, VersionForm::Binary, false};
  } else {
    return false;
  }
  return true;
}

// Empty means the loader sits beside the program.
std::string gLoaderFolder;

// When no folder is known at all, the loader is looked for in the working directory.
std::string LoaderPath() {
  const std::string folder = gLoaderFolder.empty() ? files::ProgramFolder() : gLoaderFolder;
  return folder.empty() ? std::string("./") + kLoaderProgram : files::JoinPath(folder, kLoaderProgram);
}

// Major 3 and minor 7 give "<text> v03.07".
std::string VersionLine(int text, int major, int minor) {
  return text::Format("%s v%02d.%02d", WordText(text).c_str(), major, minor);
}

std::string UpdatePath(const std::string& name) { return files::JoinPath(kUpdateFolder, name); }

}  // namespace

void firmware_testing::SetLoaderFolder(const std::string& folder) { gLoaderFolder = folder; }

// The first FindNextFile moves onto the first match and returns false once it stands on the last
// one, so the loop still takes that last name before ending. Directories are skipped.
std::vector<std::string> FindUpdateFiles() {
  std::vector<std::string> names;
  files::FileFind find;
  bool more = find.FindFile(files::JoinPath(kUpdateFolder, "*.upd"));
  while (more) {
    more = find.FindNextFile();
    if (!find.IsDirectory()) names.push_back(find.GetFileName());
  }
  return names;
}

// Types 14 and 15 use an "S" port switch without a number above 19200 baud, and add the rate: type
// 14 at 38400 baud gives "-CS ... -B38400". For other types the empty rate leaves a trailing blank
// that Trim removes: port 3 gives "-C3 -Q -N\"path\"".
std::string BuildLoaderCommandLine(int type, std::uint32_t baud, int portNumber, const std::string& path) {
  std::string port;
  std::string rate;
  if (type == 14 || type == 15) {
    port = baud > 19200 ? std::string("S") : text::Format("S%d", portNumber);
    rate = text::Format("-B%u", baud);
  } else {
    port = text::Format("%d", portNumber);
  }
  return text::Trim(text::Format("%s -C%s -Q -N\"%s\" %s", kLoaderProgram, port.c_str(), path.c_str(),
                                 rate.c_str()));
}

// The path is not quoted here, because each switch is its own argument and a path with blanks
// stays one argument.
std::vector<std::string> LoaderArguments(int type, std::uint32_t baud, int portNumber, const std::string& path) {
  std::vector<std::string> argv{LoaderPath()};
  if (type == 14 || type == 15) {
    argv.push_back(baud > 19200 ? std::string("-CS") : text::Format("-CS%d", portNumber));
    argv.push_back("-Q");
    argv.push_back("-N" + path);
    argv.push_back(text::Format("-B%u", baud));
  } else {
    argv.push_back(text::Format("-C%d", portNumber));
    argv.push_back("-Q");
    argv.push_back("-N" + path);
  }
  return argv;
}

std::string BuildRecoveryCommandLine(int portNumber, const std::string& path) {
  return text::Format("%s -Q -C%d -N\"%s\"", kLoaderProgram, portNumber, path.c_str());
}

// The switches come in the same order as BuildRecoveryCommandLine, with -Q before -C.
std::vector<std::string> RecoveryArguments(int portNumber, const std::string& path) {
  return {LoaderPath(), "-Q", text::Format("-C%d", portNumber), "-N" + path};
}

bool StartLoader(const std::vector<std::string>& argv, int& exitCode, ui::Window* owner) {
  platform::process::Process loader;
  if (!loader.Start(argv)) {
    ui::MessageBox(owner, WordText(kTextCannotStart), WordText(kTextLoaderCaption), ui::MB_ICONERROR);
    return false;
  }
  // A loader that is writing a logger's memory must never be cut off.
  if (loader.Wait() != platform::process::WaitResult::Exited || !loader.ExitCode(exitCode)) exitCode = -1;
  return true;
}

int CheckLoggerFirmware(const ConnectionJob& job, const ParameterImage& working, ui::Window* parent) {
  const CSystemSettings* settings = GetSystemSettings();
  const std::uint8_t checkOff = settings ? settings->Bytes()[settings_pos::kFirmwareCheckOff] : 0;
  // Only a direct-cable job (connectionKind 1) is checked, and only while the settings byte that
  // turns the check off is 0 or there are no settings.
  if (job.connectionKind != 1 || checkOff != 0) return 0;
  if (!files::IsDirectory(kUpdateFolder)) return -1;

  FirmwareLayout layout{};
  const std::uint8_t* block = working.blockArea;
  if (!LayoutOf(job.loggerType, layout)) return 0;
  // For types 10 and the 286 group, an identity byte 0 of 0 means there is nothing to match, and
  // the check ends without a message.
  if (layout.idMustBeSet && block[layout.idOffset] == 0) return 0;
  const std::uint8_t id0 = block[layout.idOffset];
  const std::uint8_t id1 = block[layout.idOffset + 1];
  Version logger;
  bool special = false;
  const std::uint8_t* v = block + layout.versionOffset;
  if (layout.form == VersionForm::Binary) {
    // Binary form: the version is read directly from the two bytes.
    logger = {v[0], v[1]};
  } else {
    // A tens digit of 9 marks a special build of the same version.
    special = v[0] == 9;
    // Bytes 0,3,1,9 give 3.19. Bytes 9,3,1,9 are a special build and also give 3.19, with the 9
    // dropped.
    logger = {10 * (special ? 0 : v[0]) + v[1], 10 * v[2] + v[3]};
  }

  bool anyMatching = false;
  bool atLeastAsNew = false;
  bool foundBetter = false;
  Version forced{};
  Version best = logger;
  std::string bestPath;
  for (const std::string& name : FindUpdateFiles()) {
    const std::string path = UpdatePath(name);
    UpdFileHeader header;
    // A file whose header cannot be read is skipped.
    if (header.ReadFromFile(path) == 0) continue;
    // Both identity bytes must match the header's device code and variant; other hardware's files
    // are ignored entirely.
    if (header.deviceCode != id0 || header.deviceVariant != id1) continue;
    anyMatching = true;
    const Version file{header.versionMajor, header.versionMinor};
    // A file named with "forceupdate" raises the version the logger must reach; with none, forced
    // stays 0.0 and nothing is forced.
    if (name.find("forceupdate") != std::string::npos && file > forced) forced = file;
    // best starts at the logger's own version, so only a newer file is taken. For a special build,
    // an equal version is also taken, so its regular release counts as an update. Of several equal
    // files the last found wins.
    if (file > best || (file == best && special)) {
      best = file;
      bestPath = path;
      foundBetter = true;
    }
    // This records whether any matching file is not older than the logger, which chooses between
    // the two "nothing to load" messages below.
    if (file >= logger) atLeastAsNew = true;
  }

  const ui::Handle owner = parent ? parent->GetSafeHwnd() : ui::kNoWindow;
  int result = 0;
  if (foundBetter) {
    const bool isForced = logger < forced;
    // A special build is shown with 90 added back: 3.19 special shows as "v93.19". A forced reload
    // shows the plain major.
    const int shownMajor = !isForced && special ? logger.major + 90 : logger.major;
    const std::string message = VersionLine(kTextCurrentVersion, shownMajor, logger.minor) + "\n" +
                                VersionLine(kTextAvailableVersion, best.major, best.minor) + "\n\n" +
                                WordText(kTextExplainA) + "\n" + WordText(kTextExplainB) + "\n\n" +
                                WordText(kTextAdvice) + "\n\n" +
                                WordText(isForced ? kTextForcedClose : kTextOptionalClose);
    int answer = isForced ? ui::MessageBox(owner, message, WordText(kTextCaption),
                                           ui::MB_OKCANCEL | ui::MB_ICONWARNING)
                          : ui::MessageBox(owner, message, WordText(kTextCaption),
                                           ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
    // A forced reload can only be accepted with OK; any other answer counts as Cancel.
    if (isForced && answer != ui::IDOK) answer = ui::IDCANCEL;
    if (answer == ui::IDYES || answer == ui::IDOK) {
      answer = ui::MessageBox(owner, WordText(kTextConfirm), WordText(kTextCaption),
                              ui::MB_OKCANCEL | ui::MB_ICONWARNING);
      // A second confirmation is needed before the loader starts; refusing it counts as Cancel.
      if (answer == ui::IDOK) {
        int exitCode = 0;
        // The loader takes a one-based port number, so port index 0 becomes port 1.
        if (!StartLoader(LoaderArguments(job.loggerType, job.baudRate, static_cast<int>(job.portIndex) + 1,
                                         bestPath),
                         exitCode, parent)) {
          result = -1;
        } else {
          // Exit 0 gives 1, an unreadable end (-1) gives 0, and any other exit code gives -1.
          result = exitCode == 0 ? 1 : exitCode == -1 ? 0 : -1;
        }
      } else {
        answer = ui::IDCANCEL;
      }
    }
    // Cancel in any of the boxes closes the parent; "No" on an optional reload leaves it open and
    // returns 0.
    if (answer == ui::IDCANCEL && parent) parent->PostMessage(ui::WM_CLOSE);
  } else if (!anyMatching) {
    // This runs when no update file matches the logger's hardware at all.
    ui::MessageBox(owner, WordText(kTextNoFile) + "\n\n" + WordText(kTextNoFileAdvice),
                   WordText(kTextLoaderCaption), ui::MB_ICONINFORMATION);
    result = -1;
  } else if (!atLeastAsNew) {
    // This runs when matching files exist but all of them are older than the logger's firmware.
    // When some match the logger exactly and none are newer, no box is shown and the result is 0.
    ui::MessageBox(owner, WordText(kTextNewer) + "\n\n" + WordText(kTextNewerAdvice), "",
                   ui::MB_ICONINFORMATION);
    result = -1;
  }
  return result;
}

