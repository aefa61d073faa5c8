/*
 * Produces what the installer's post-upload checks leave behind. InstallLogLines turns a filled
 * InstallLogFacts into text lines, InstallLogPath names the log file under the data folder, and
 * WriteInstallLog replaces that file with the lines. GprsTestArguments builds the command line of
 * the GPRS test program, with the log path as its last argument. StartGprsTest runs the program
 * and reduces its exit code to 1 or 0. The caller writes the log first, so its path can be passed
 * to the test.
 */
#include "wizards/finished_upload_tests.h"

#include <algorithm>
#include <initializer_list>

#include "common/comms_settings_image.h"
#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "common/retry_stdio_file.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/ui/message_box.h"
#include "store/location_folders.h"
#include "params/gprs_settings.h"

namespace finished_upload_tests {

namespace {

namespace files = platform::files;

// The two transducer kinds that get a setting line: pulse channels as flow units per pulse,
// pressure channels as a pressure calibration.
constexpr int kPulseKind = 0;
constexpr int kPressureKind = 2;

bool IsIn(int type, std::initializer_list<int> list) {
  for (int t : list)
    if (t == type) return true;
  return false;
}

std::string Trimmed(const CommsSettingsImage& image, std::size_t offset, std::size_t size) {
  return text::Trim(gprs::GetText(image, offset, size));
}

}  // namespace

bool ListsChannels(int loggerType) { return IsIn(loggerType, {12, 13, 14, 15, 56, 60, 65, 67, 68, 69, 72}); }

std::vector<std::string> InstallLogLines(const InstallLogFacts& f) {
  std::vector<std::string> lines;
  // Clamps the count to 0..kChannels so it cannot index past the array: 20 gives 16 and -1 gives
  // 0.
  const int count = std::min(std::max(f.channelCount, 0), kChannels);
  const bool listed = ListsChannels(f.loggerType);
  // Setting lines come before the zero and instant-value lines, and raw values come after. An
  // enabled channel of another kind gets no setting line but still gets a raw value line.
  if (listed) {
    for (int c = 0; c < count; ++c) {
      const ChannelFacts& ch = f.channels[static_cast<std::size_t>(c)];
      if (!ch.enabled) continue;
      if (ch.kind == kPulseKind)
        lines.push_back(text::Format(" Ch%d Flow Units Pulse = %f\n", c + 1, static_cast<double>(ch.setting)));
      else if (ch.kind == kPressureKind)
        lines.push_back(text::Format(" Ch%d Pres Cal = %f\n", c + 1, static_cast<double>(ch.setting)));
    }
  }
  lines.push_back(text::Format(" Zero Completed = %s\n", f.zeroed ? "YES" : "NO"));
  lines.push_back(text::Format(" Instant Values Completed = %s\n", f.currentValuesDone ? "YES" : "NO"));
  if (listed) {
    for (int c = 0; c < count; ++c) {
      const ChannelFacts& ch = f.channels[static_cast<std::size_t>(c)];
      if (!ch.enabled) continue;
      // A number only when the current-values check completed and this channel returned a value;
      // otherwise "N/A".
      const std::string value = f.currentValuesDone && ch.hasValue ? text::Format("%d", ch.value) : "N/A";
      lines.push_back(text::Format(" Ch%d Raw Instant Value = %s\n", c + 1, value.c_str()));
    }
  }
  // Backup is reported only for destination kinds 3, 4, 5 and 44, and only with a non-empty SMS
  // number.
  const bool backup = IsIn(f.dataDestinationKind, {3, 4, 5, 44}) && !f.smsNumber.empty();
  lines.push_back(backup ? text::Format(" SMS Backup = YES (%s)\n", f.smsNumber.c_str()) : " SMS Backup = NO\n");
  // Tenths of a volt: 125 prints "12.5V", and 0 means unknown and prints N/A.
  lines.push_back(f.batteryTenths != 0 ? text::Format(" Battery Voltage = %.1fV\n", f.batteryTenths * 0.1)
                                       : " Battery Voltage = N/A\n");
  if (!f.computerName.empty()) lines.push_back(text::Format(" Computer Name = %s\n", f.computerName.c_str()));
  lines.push_back(text::Format(" Fennic = %s\n", f.versionText.c_str()));
  return lines;
}

std::string InstallLogPath(std::string_view dataFolder, std::string_view loggerId) {
  // An empty path for a rejected id, which WriteInstallLog treats as a failure.
  if (!IsSafePathId(loggerId)) return {};
  return files::JoinPath(files::JoinPath(dataFolder, "InstallLogs"), std::string(loggerId) + " InstallLog.txt");
}

bool WriteInstallLog(const std::string& path, const std::vector<std::string>& lines) {
  if (path.empty()) return false;
  // Creates the folder and deletes any old log first, so the file holds only this run's lines.
  files::CreateFolderPath(files::FolderOf(path));
  if (files::Exists(path)) files::DeleteFile(path);
  CRetryStdioFile log;
  if (!log.OpenWithRetry(path, files::File::kWrite | files::File::kCreate | CRetryStdioFile::kText)) return false;
  for (const std::string& line : lines) log.WriteLine(line);
  log.Close();
  return true;
}

std::string GprsTestProgramPath() {
  const std::string folder = files::ProgramFolder();
  // Falls back to a path relative to the working folder when the program folder is unknown.
  return folder.empty() ? std::string("./") + kGprsTestProgram : files::JoinPath(folder, kGprsTestProgram);
}

std::vector<std::string> GprsTestArguments(const std::string& program, const ConnectionJob& job,
                                           const CommsSettingsImage& image, std::string_view loggerNumber,
                                           std::string_view logPath) {
  using Image = CommsSettingsImage;
  namespace field = gprs::field;
  // argv[0] is the program itself. The port index is 0-based and is passed 1-based (index 0 gives
  // "1"), and server 1's port is read as a 16-bit value from the image.
  return {program,
          std::to_string(static_cast<long long>(job.portIndex) + 1),
          std::to_string(GprsTestRateArgument(job.loggerType, static_cast<long>(job.baudRate))),
          Trimmed(image, Image::kApn, field::kNetworkTextSize),
          Trimmed(image, Image::kGprsUser, field::kNetworkTextSize),
          Trimmed(image, Image::kGprsPassword, field::kNetworkTextSize),
          Trimmed(image, Image::kServer1Address, field::kServerAddressSize),
          std::to_string(bytes::U16(image.bytes + Image::kServer1Port)),
          std::string(loggerNumber),
          std::string(logPath)};
}

int StartGprsTest(const std::vector<std::string>& argv, ui::Window* parent) {
  int exitCode = 0;
  // A failure to start gives an error box and 0. Once the program has run, only exit code 0 gives
  // 1.
  if (!platform::process::RunAndWait(argv, exitCode)) {
    ui::MessageBox(parent, "<Unable to start GPRS test>", "<GPRS Test Error>", ui::MB_OK | ui::MB_ICONERROR);
    return 0;
  }
  return exitCode == 0 ? 1 : 0;
}

}  // namespace finished_upload_tests
