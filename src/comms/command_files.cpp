/*
 * Writes byte blocks as hexadecimal text into a command folder derived from a data folder, and
 * reads a modem's signal report from a log. WriteCommandFile rejects names that could leave the
 * folder, then finds or creates "<folder>/../cmd" before handing the bytes to WriteHexTextFile.
 * ApplyVosketPortOverride rewrites a job's logger type and line speed when the job's port name
 * matches. ReadSignalQualityLog takes the first two numbers after "+CSQ" in the file.
 */
#include "comms/command_files.h"

#include <cctype>
#include <filesystem>
#include <vector>

#include "common/connection_job.h"
#include "common/file_system.h"
#include "common/logger_type_table.h"
#include "common/retry_stdio_file.h"
#include "common/system_settings.h"
#include "platform/files.h"
#include "platform/text.h"

bool WriteHexTextFile(const std::string& path, const std::uint8_t* bytes, std::size_t count) {
  CRetryStdioFile file;
  if (!file.Open(path,
                 platform::files::File::kWrite | platform::files::File::kCreate | CRetryStdioFile::kText))
    return false;
  std::string hex;
  hex.reserve(count * 2);
  // Each byte becomes two upper-case digits, so {0x0A, 0xFF} is written as "0AFF".
  for (std::size_t i = 0; i < count; ++i) hex += text::Format("%02X", bytes[i]);
  const bool written = file.WriteString(hex);
  file.Close();
  return written;
}

bool WriteCommandFile(const std::string& folder, const std::string& fileName, const std::uint8_t* bytes,
                      std::size_t count) {
  // The file name comes from the caller's own record; a name with a path in
  // it would leave the command folder.
  if (fileName.empty() || fileName.find('/') != std::string::npos ||
      fileName.find('\\') != std::string::npos || fileName == "." || fileName == "..")
    return false;
  // lexically_normal folds the "..", so "/data/logs" becomes "/data/cmd". The trailing-slash trim
  // keeps a lone "/".
  std::string commandFolder =
      std::filesystem::path(platform::files::NativePath(folder) + "/../cmd").lexically_normal().string();
  while (commandFolder.size() > 1 && commandFolder.back() == '/') commandFolder.pop_back();
  // The folder is made only when missing, and a non-zero result from CreateFolderPath stops the
  // write.
  if (!platform::files::Exists(commandFolder) && CreateFolderPath(commandFolder) != 0) return false;
  return WriteHexTextFile(platform::files::JoinPath(commandFolder, fileName), bytes, count);
}

void ApplyVosketPortOverride(ConnectionJob* job) {
  const CSystemSettings* settings = GetSystemSettings();
  if (!job || !settings) return;
  std::string name = settings->GetPortName(static_cast<int>(job->portIndex));
  // The name is lower-cased first, so "VOSKET" and "Vosket" match as well.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name.find("vosket") == std::string::npos) return;
  // All three fields are overwritten, whatever the job had chosen.
  job->loggerType = 14;
  job->baudIndex = 8;
  job->baudRate = static_cast<std::uint32_t>(BaudIndexToRate(8));
}

int ReadSignalQualityLog(const std::string& path, int* quality, int* errorRate) {
  const std::int64_t length = platform::files::FileSize(path);
  // A missing or empty file gives 0 without being opened.
  if (length <= 0) return 0;
  CRetryStdioFile file;
  if (!file.Open(path, platform::files::File::kReadWrite | platform::files::File::kNoTruncate |
                           platform::files::File::kShareExclusive))
    return 0;
  // The extra zero byte leaves room for the terminator written after however many bytes the read
  // returned, which may be fewer than the length.
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1, 0);
  const std::size_t got = file.Read(buffer.data(), static_cast<std::size_t>(length));
  file.Close();
  buffer[got] = 0;
  const std::string_view all(buffer.data(), got);
  std::size_t at = all.find("+CSQ");
  if (at == std::string_view::npos) return 0;

  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto readNumber = [&](std::size_t& p, int& out) {
    long long v = 0;
    while (p < all.size() && isDigit(all[p])) {
      // Once the value reaches 1000000000, further digits are stepped over without being added.
      if (v < 1000000000) v = v * 10 + (all[p] - '0');
      ++p;
    }
    out = static_cast<int>(v);
  };
  while (at < all.size() && !isDigit(all[at])) ++at;
  if (at >= all.size()) return 0;
  int q = 0;
  readNumber(at, q);
  // Quality is stored even when no second number follows and the result is 0.
  if (quality) *quality = q;
  while (at < all.size() && !isDigit(all[at])) ++at;
  if (at >= all.size()) return 0;
  int e = 0;
  readNumber(at, e);
  if (errorRate) *errorRate = e;
  return 1;
}
