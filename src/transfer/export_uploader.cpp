/*
 * Delivers the *.txt files waiting in an export folder in two passes. The HTTP pass posts each
 * file's first line as a "message" form field to an address built from the web-service record. The
 * FTP pass puts whatever files are still there through a CFileTransferSession. Each pass finds the
 * files again, resets total_ and current_, reports progress through the virtual text callbacks,
 * and stops before its next file once cancel_ is set. Each pass deletes only the files it
 * delivered, so the FTP pass sees only what the HTTP pass left behind.
 */
#include "transfer/export_uploader.h"

#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "common/file_system.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/net.h"
#include "platform/text.h"
#include "transfer/file_transfer_session.h"
#include "transfer/pending_exports.h"
#include "transfer/proxy_settings.h"
#include "transfer/web_post.h"

namespace files = platform::files;
namespace net = platform::net;

namespace {

constexpr int kConnecting = 1409;
constexpr int kFinishedText = 1410;
constexpr int kFileOfTotal = 1411;
constexpr std::size_t kBaseAddressSize = 201;  // the web-service record's first field
// Only the first 20 characters of an unexpected reply are lower-cased and written to the error
// file.
constexpr std::size_t kReplyShown = 20;

// Only files directly in the folder whose names match *.txt count; directories are skipped.
std::vector<files::FoundFile> WaitingFiles(const std::string& folder) {
  std::vector<files::FoundFile> found;
  for (files::FoundFile& f : files::Find(files::JoinPath(folder, "*.txt"))) {
    if (!f.isDirectory) found.push_back(std::move(f));
  }
  return found;
}

// A null folder means the export folder from the settings; otherwise the given path is converted
// to its native form.
std::string Folder(const char* folder) {
  return folder ? files::NativePath(folder) : GetExportFolder();
}

}  // namespace

// The backwards scan stops at the last '/': a '.' after it returns the address as it stands, so a
// page already named is kept. For example, "host/svc" becomes
// "host/svc/harborix/httpmessagereceiver.html".
std::string ExportPostAddress(const std::string& lowerBase) {
  std::string address = TrimWebAddress(lowerBase);
  if (address.empty()) return address;
  for (std::size_t i = address.size() - 1; i >= 1; --i) {
    if (address[i] == '/') break;
    if (address[i] == '.') return address;
  }
  // The added '/' lets a base ending in "/harborix" match, so "host/harborix" only gets
  // "/httpmessagereceiver.html" appended.
  address += '/';
  const bool inFolder = address.find("/harborix/") != std::string::npos;
  // "host/harborix/httpmessagereceiver.html/" counts as named and is returned with its trailing
  // slashes trimmed.
  const bool named = address.find("/harborix/httpmessagereceiver.html/") != std::string::npos;
  while (!address.empty() && address.back() == '/') address.pop_back();
  if (!named) address += inFolder ? "/httpmessagereceiver.html" : "/harborix/httpmessagereceiver.html";
  return address;
}

// The callbacks do nothing here; a window overrides them to show progress.
void CExportUploader::SetFileText(const std::string&) {}
void CExportUploader::SetStatusText(const std::string&) {}
void CExportUploader::Finished() {}

int CExportUploader::UploadPendingExports(int continueAfterFailure, std::uint8_t* ftpRecord,
                                          const char* folder) {
  // The HTTP result is discarded, and a null web record makes that pass look up the export target.
  PostExportsHttp(continueAfterFailure, nullptr, folder);
  const int result = SendExportsFtp(ftpRecord, folder);
  Finished();
  return result;
}

int CExportUploader::PostExportsHttp(int continueAfterFailure, std::uint8_t* webRecord, const char* folder) {
  // Error files from an earlier run are removed first, so any error file left afterwards comes
  // from this run.
  DeleteFileIfPresent(kExportHttpErrorLog, true);
  DeleteFileIfPresent(kExportHttpErrorReply, true);
  const std::string dir = Folder(folder);
  if (!webRecord) webRecord = FindExportHttpTarget();
  // A missing target or an empty folder is not a failure: both return 1.
  if (!webRecord) return 1;
  const std::vector<files::FoundFile> found = WaitingFiles(dir);
  total_ = static_cast<std::int32_t>(found.size());
  current_ = 0;
  if (found.empty()) return 1;

  net::HttpClient client;
  client.SetProxy(HttpProxyFromSettings(
      std::span<const std::uint8_t>(webRecord + settings_pos::kProxyInRecord, settings_pos::kProxySize)));
  int result = 1;
  bool stop = false;
  std::vector<std::string> delivered;
  for (const files::FoundFile& file : found) {
    if (cancel_ != 0 || stop) break;
    const std::string name = text::ToUpper(file.name);
    ++current_;
    SetFileText(text::FormatChecked(WordText(kFileOfTotal), current_, total_));
    SetStatusText(name);
    std::string message;
    // An unreadable file is skipped without failing and stays for the next run.
    if (!ReadFirstLine(file.path, message)) continue;
    // The record's own field, stored back lower-cased.
    char* base = reinterpret_cast<char*>(webRecord);
    // strnlen stops at 201 bytes, so a field without a terminator is read no further than its own
    // size.
    const std::size_t baseLength = strnlen(base, kBaseAddressSize);
    const std::string lower = text::ToLower(std::string_view(base, baseLength));
    std::memcpy(base, lower.data(), baseLength);
    const std::string address = ExportPostAddress(lower);
    // An unusable address ends the pass with 0 whatever continueAfterFailure says.
    if (address.empty()) {
      result = 0;
      break;
    }
    net::HttpRequest request;
    const net::HttpServer server = ServerOfAddress(address, request.path);
    request.formFields = {{"message", message}};
    net::HttpResponse response;
    // A send that fails saves the client's error log; the pass stops only when
    // continueAfterFailure is 0.
    if (!client.Send(server, request, response)) {
      client.SaveLastError(kExportHttpErrorLog);
      result = 0;
      stop = continueAfterFailure == 0;
      continue;
    }
    // An empty reply neither deletes the file nor marks a failure.
    if (response.body.empty()) continue;
    if (ReplyIsOk(response.body)) {
      delivered.push_back(file.path);
      continue;
    }
    const std::string reply = text::ToLower(std::string_view(response.body).substr(0, kReplyShown));
    // Each rejected reply overwrites this file, so it holds the last one.
    files::WriteFileAtomic(kExportHttpErrorReply, reply);
    result = 0;
    stop = continueAfterFailure == 0;
  }
  // Deleted under the name they were found by.
  for (const std::string& path : delivered) DeleteFileIfPresent(path, false);
  SetFileText(WordText(kFinishedText));
  SetStatusText("");
  return result;
}

int CExportUploader::SendExportsFtp(std::uint8_t* ftpRecord, const char* folder) {
  namespace fp = ftp_export_pos;
  const std::string dir = Folder(folder);
  if (!ftpRecord) ftpRecord = FindExportFtpTarget();
  if (!ftpRecord) return 1;
  const std::vector<files::FoundFile> found = WaitingFiles(dir);
  total_ = static_cast<std::int32_t>(found.size());
  current_ = 0;
  if (found.empty()) return 1;
  // The host is the text stored between the host and folder offsets, and a host shorter than two
  // characters returns 0.
  const std::string host = std::string(text::FieldText(ftpRecord + fp::kHost, fp::kFolder - fp::kHost));
  if (host.size() < 2) return 0;
  CSystemSettings* settings = GetSystemSettings();
  // The proxy comes from the system settings, not from the FTP record; it is empty when there are
  // no settings.
  const std::span<const std::uint8_t> proxy =
      settings ? std::span<const std::uint8_t>(settings->GetProxySettings())
               : std::span<const std::uint8_t>();
  const std::string user = std::string(text::FieldText(ftpRecord + fp::kUser, fp::kPassword - fp::kUser));
  const std::string password =
      std::string(text::FieldText(ftpRecord + fp::kPassword, fp::kPassive - fp::kPassword));
  const std::string remote = MakeRemotePath(ftpRecord);
  auto session = std::make_unique<CFileTransferSession>(
      host.c_str(), user.c_str(), password.c_str(), remote.c_str(), ftpRecord[fp::kPassive], proxy,
      static_cast<std::int32_t>(bytes::U32(ftpRecord + fp::kPort)));
  busy_ = 1;
  SetFileText(WordText(kConnecting));
  SetStatusText("");
  int result = 1;
  // A failed connection returns 0 and leaves every file in place.
  if (session->Connect() == 0) {
    result = 0;
  } else {
    std::vector<std::string> delivered;
    for (const files::FoundFile& file : found) {
      if (cancel_ != 0) break;
      const std::string name = text::ToUpper(file.name);
      ++current_;
      SetFileText(text::FormatChecked(WordText(kFileOfTotal), current_, total_));
      SetStatusText(name);
      // The file's own path serves as the pattern, so each call puts just that file; a failed file
      // stays but does not change the result.
      if (session->UploadFolder(dir, file.path, true) == 1) delivered.push_back(file.path);
    }
    for (const std::string& path : delivered) DeleteFileIfPresent(path, false);
    SetFileText(WordText(kFinishedText));
    SetStatusText("");
    session->Disconnect();
  }
  // The session is destroyed after busy_ is cleared; destroying it disconnects again, which does
  // nothing once the client is gone.
  busy_ = 0;
  session.reset();
  return result;
}
