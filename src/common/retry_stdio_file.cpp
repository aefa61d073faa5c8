#include "common/retry_stdio_file.h"

#include <cerrno>

#include "platform/clock.h"
#include "platform/text.h"

namespace files = platform::files;

namespace {

enum class Action { Wait, WaitShort, GiveUp, GiveUpQuietly };

// What a failed attempt does next, by cause.
constexpr Action kActions[] = {
    Action::WaitShort,      // 0 no cause
    Action::Wait,           // 1 generic
    Action::GiveUpQuietly,  // 2 not found
    Action::WaitShort,      // 3 bad path
    Action::Wait,           // 4 too many open files
    Action::Wait,           // 5 access denied
    Action::GiveUp,         // 6 invalid file
    Action::GiveUp,         // 7 cannot remove the current folder
    Action::GiveUp,         // 8 folder full
    Action::GiveUp,         // 9 bad seek
    Action::Wait,           // 10 hardware I/O
    Action::Wait,           // 11 sharing violation
    Action::Wait,           // 12 lock violation
};

Action ActionFor(int cause) {
  if (cause < 0 || cause >= static_cast<int>(std::size(kActions))) return Action::GiveUp;
  return kActions[cause];
}

}  // namespace

CRetryStdioFile::~CRetryStdioFile() { Close(); }

int CRetryStdioFile::CauseOf(files::OpenError error, int errnoValue, const std::string& path) {
  switch (errnoValue) {
    case ENOENT: {
      // A missing folder on the way is a bad path, as the original platform
      // told "path not found" from "file not found".
      const std::string folder = files::FolderOf(path);
      return folder.empty() || files::IsDirectory(folder) ? kCauseNotFound : kCauseBadPath;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
      return kCauseBadPath;
    case EMFILE:
    case ENFILE:
      return kCauseTooManyOpen;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kCauseAccessDenied;
    case EIO:
      return kCauseHardIo;
    case EWOULDBLOCK:
    case EBUSY:
    case ETXTBSY:
      return kCauseSharing;
    case ENOSPC:
    case EDQUOT:
      return kCauseDiskFull;
    default:
      break;
  }
  switch (error) {
    case files::OpenError::Missing: return kCauseNotFound;
    case files::OpenError::Denied: return kCauseAccessDenied;
    case files::OpenError::Sharing: return kCauseSharing;
    case files::OpenError::None: return kCauseNone;
    case files::OpenError::BadPath: return kCauseBadPath;
    case files::OpenError::Other: break;
  }
  return kCauseGeneric;
}

int CRetryStdioFile::OpenWithRetry(const std::string& path, unsigned flags) {
  Close();
  const bool textMode = (flags & kText) != 0;
  const unsigned mode = flags & ~kText;
  int budget = kAttempts;
  lastTries_ = 0;
  lastCause_ = kCauseNone;
  while (budget > 0) {
    const files::OpenError error = StdioFile::Open(path, mode, textMode);
    ++lastTries_;
    if (error == files::OpenError::None) return 1;
    lastCause_ = CauseOf(error, file().LastErrno(), path);
    // A read-only medium counts as access denied, but unlike a file another
    // program holds, waiting never releases it.
    const Action action = file().LastErrno() == EROFS ? Action::GiveUp : ActionFor(lastCause_);
    switch (action) {
      case Action::Wait:
        --budget;
        break;
      case Action::WaitShort:
        budget = budget > 10 ? 5 : budget - 1;
        break;
      case Action::GiveUp:
      case Action::GiveUpQuietly:
        budget = 0;
        break;
    }
    if (budget > 0) platform::clock::Sleep(kWaitMs);
  }
  if (lastCause_ != kCauseNotFound) LogFileError(path, lastTries_, lastCause_);
  return 0;
}

void CRetryStdioFile::Close() {
  if (IsOpen()) StdioFile::Close();
}

void CRetryStdioFile::WriteLine(std::string_view text) {
  if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") {
    std::string copy(text.substr(0, text.size() - 2));
    copy += '\n';
    WriteString(copy);
    return;
  }
  WriteString(text);
}

void LogFileError(const std::string& path, int tries, int cause) {
  const platform::clock::CivilTime now = platform::clock::ToLocal(platform::clock::NowUtc());
  const std::string line =
      text::Format("%02d/%02d/%04d %02d:%02d:%02d %s: %s (tries:%d cause:%d)\n", now.day, now.month, now.year,
                   now.hour, now.minute, now.second, files::ProgramPath().c_str(), path.c_str(), tries, cause);
  files::StdioFile log;
  // Straight open: a log that cannot be opened is simply not written.
  if (log.Open("FileErrors.txt", files::File::kWrite | files::File::kCreate | files::File::kNoTruncate |
                                     files::File::kAppend,
               true) != files::OpenError::None)
    return;
  log.WriteString(line);
}
