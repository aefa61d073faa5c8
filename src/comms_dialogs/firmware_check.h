#pragma once

// Deciding when a logger's firmware is reloaded, with which update file, and
// starting the suite's firmware loader for it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/parameter_image.h"

struct ConnectionJob;
namespace ui {
class Window;
}

// The folder of the update files and the loader program (beside the host).
inline constexpr char kUpdateFolder[] = "./upd_files";
inline constexpr char kLoaderProgram[] = "quibrex.exe";

// After a parameter download over a direct cable: compares the logger's
// firmware (from the working image) with the newest update file for its
// hardware and offers or demands a reload. 1 the loader ran and ended with
// 0; -1 failure or refusal shown to the user, a missing update folder, or
// another exit code; 0 nothing done. Cancel posts WM_CLOSE to the parent.
int CheckLoggerFirmware(const ConnectionJob& job, const ParameterImage& working, ui::Window* parent);

// The loader's command line as text, and the same as the argument vector it
// is started with (each switch one argument, "-N" and its path one).
std::string BuildLoaderCommandLine(int type, std::uint32_t baud, int portNumber, const std::string& path);
std::vector<std::string> LoaderArguments(int type, std::uint32_t baud, int portNumber, const std::string& path);
// The boot-loader recovery's command: port and path only.
std::string BuildRecoveryCommandLine(int portNumber, const std::string& path);
std::vector<std::string> RecoveryArguments(int portNumber, const std::string& path);

// Starts the loader and waits for its end without a limit. False, after an
// error box owned by owner, when it could not be started; exitCode is -1
// when its end could not be read.
bool StartLoader(const std::vector<std::string>& argv, int& exitCode, ui::Window* owner);

// The bytes of a logger page dump: rows labelled with the page's low byte
// and the row number, sixteen two-digit values each. A row cut short ends
// the dump with what it held.
std::vector<std::uint8_t> ParseHexDump(std::string_view text, std::uint32_t page);

// One product's newest update file, keyed by the file names' prefix.
struct FirmwareVersionNode {
  std::string key;          // first 6 characters of the name
  std::string prefix;       // the name before its first 'V'
  std::string versionText;  // "V" with the digits and underscores after it
  int major = -1;
  int minor = -1;
};
using FirmwareVersionList = std::vector<FirmwareVersionNode>;

void AddFirmwareVersion(const std::string& fileName, FirmwareVersionList& list);
// The filter groups of the file dialog for the list (empty for none); the
// list is emptied.
std::string BuildFirmwareFilter(FirmwareVersionList& list);

namespace firmware_testing {
// Looks for the loader in folder instead of beside the program (empty: beside it again).
void SetLoaderFolder(const std::string& folder);
}  // namespace firmware_testing

// Names of the update files in the update folder, in find order.
std::vector<std::string> FindUpdateFiles();
