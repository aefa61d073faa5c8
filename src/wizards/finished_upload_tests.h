#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CommsSettingsImage;
struct ConnectionJob;
namespace ui {
class Window;
}

// What the installer's checks after an upload leave behind: the site's
// install log and the run of the suite's GPRS test program.
namespace finished_upload_tests {

constexpr int kChannels = 16;
constexpr char kGprsTestProgram[] = "Vandolux.exe";

// One channel as the install log describes it.
struct ChannelFacts {
  bool enabled = false;
  int kind = 0;          // transducer kind of its channel record
  float setting = 0.0f;  // bytes 12-15 of its channel record
  bool hasValue = false;
  int value = 0;  // the latest current value
};

// The results of the page's checks and what the log says about the logger.
struct InstallLogFacts {
  int loggerType = 0;
  int channelCount = 0;
  std::array<ChannelFacts, kChannels> channels{};
  bool zeroed = false;               // all four zero flags set
  bool currentValuesDone = false;
  int dataDestinationKind = 0;
  std::string smsNumber;
  int batteryTenths = 0;  // 0: not known
  std::string computerName;  // empty: not known
  std::string versionText;
};

// Types whose channels the log lists, with the id taken from the image.
bool ListsChannels(int loggerType);
// The log's lines, each ending in a line feed.
std::vector<std::string> InstallLogLines(const InstallLogFacts& facts);
// "<data>/InstallLogs/<id> InstallLog.txt"; empty for an id that may not
// name a file (empty, a separator, ".." or a control character).
std::string InstallLogPath(std::string_view dataFolder, std::string_view loggerId);
// Makes the folder, replaces the log and writes the lines; false when it
// could not be written.
bool WriteInstallLog(const std::string& path, const std::vector<std::string>& lines);

// The test program beside the host and its arguments, one an element: port
// number, rate argument, APN, GPRS user and password and server 1's address
// (each trimmed), server 1's port, the logger number and the log path.
std::vector<std::string> GprsTestArguments(const std::string& program, const ConnectionJob& job,
                                           const CommsSettingsImage& image, std::string_view loggerNumber,
                                           std::string_view logPath);
std::string GprsTestProgramPath();
// Runs the program and waits for its end: 1 when it exited with 0, 0
// otherwise; a program that cannot be started is reported in a box.
int StartGprsTest(const std::vector<std::string>& argv, ui::Window* parent);

}  // namespace finished_upload_tests
