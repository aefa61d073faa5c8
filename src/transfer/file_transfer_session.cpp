/*
 * Puts local files into a remote FTP folder through a platform FtpClient that is created at
 * Connect and dropped at Disconnect. The texts are copied at construction, but the proxy record is
 * kept only as a view. Connect logs in and enters the remote folder, then UploadFolder runs passes
 * until one finds every matching file whole on the server. Any call made before Connect, or after
 * Disconnect, returns 0.
 */
#include "transfer/file_transfer_session.h"

#include "platform/files.h"
#include "platform/net.h"
#include "platform/text.h"
#include "transfer/proxy_settings.h"

namespace files = platform::files;
namespace net = platform::net;

namespace {
constexpr int kPasses = 5;
constexpr int kPutAttempts = 5;

// A null text becomes an empty string, so a missing remote folder means staying in the login
// folder.
std::string OrEmpty(const char* s) {
  return s ? std::string(s) : std::string();
}
}  // namespace

CFileTransferSession::CFileTransferSession(const char* host, const char* user, const char* password,
                                           const char* remoteFolder, std::int32_t passive,
                                           std::span<const std::uint8_t> proxySettings, std::int32_t port)
    : host_(OrEmpty(host)),
      user_(OrEmpty(user)),
      password_(OrEmpty(password)),
      remoteFolder_(OrEmpty(remoteFolder)),
      passive_(passive),
      proxySettings_(proxySettings),
      port_(port) {}

// Dropping a session without calling Disconnect still closes its connection.
CFileTransferSession::~CFileTransferSession() {
  Disconnect();
}

int CFileTransferSession::Connect() {
  if (!client_) {
    client_ = std::make_unique<net::FtpClient>();
  } else if (client_->IsConnected()) {
    client_->Disconnect();
  }
  client_->SetHost(host_);
  client_->SetPassword(password_);
  client_->SetUser(user_);
  client_->SetPort(port_);
  client_->SetProxy(FtpProxyFromSettings(proxySettings_));
  if (!client_->Connect()) {
    client_->SaveLastError(kFtpConnectErrorFile);
    return 0;
  }
  // Only the low byte of the passive flag counts, and the flag is set once connected.
  client_->SetPassive((passive_ & 0xFF) != 0);
  return EnterRemoteFolder(remoteFolder_);
}

int CFileTransferSession::EnterRemoteFolder(const std::string& folder) {
  if (folder.empty()) return 1;
  if (!client_) return 0;
  if (client_->ChangeFolder(folder)) return 1;
  // The result of CreateFolder is ignored; the second ChangeFolder alone decides success.
  client_->CreateFolder(folder);
  return client_->ChangeFolder(folder) ? 1 : 0;
}

// A remote file counts as delivered only when it is whole: a put broken off
// midway leaves a part, and the local file is the only full copy.
bool CFileTransferSession::AlreadyDelivered(const std::string& remoteName, std::int64_t localSize) {
  if (client_->CountMatches(remoteName) <= 0) return false;
  return client_->FileSize(remoteName) == localSize;
}

bool CFileTransferSession::UploadPass(const std::string& localFolder, const std::string& pattern,
                                      bool upperCase) {
  bool allThere = true;
  for (const files::FoundFile& found : files::Find(pattern)) {
    // Names without a dot are skipped too, so they are never put and never fail a pass.
    if (found.isDirectory || found.name == "." || found.name == ".." ||
        found.name.find('.') == std::string::npos) {
      continue;
    }
    // The found name opens the file; the upper-cased one names it remotely.
    const std::string local = localFolder.empty() ? found.path : files::JoinPath(localFolder, found.name);
    const std::string remote = upperCase ? text::ToUpper(found.name) : found.name;
    std::int64_t size = files::FileSize(local);
    // A local size that could not be read (negative) skips the completeness check, and the file is
    // put again.
    if (size >= 0 && AlreadyDelivered(remote, size)) continue;
    bool put = false;
    for (int attempt = 0; attempt < kPutAttempts && !put; ++attempt) put = client_->Put(local, remote);
    if (!put) allThere = false;
  }
  return allThere;
}

int CFileTransferSession::UploadFolder(const std::string& localFolder, const std::string& pattern,
                                       bool upperCase) {
  if (!client_ || !client_->IsConnected()) return 0;
  bool done = false;
  // Later passes skip files already whole on the server, so they retry only the failures, allowing
  // at most 5 × 5 = 25 puts per file.
  for (int pass = 0; pass < kPasses && !done; ++pass) done = UploadPass(localFolder, pattern, upperCase);
  return done ? 1 : 0;
}

void CFileTransferSession::Disconnect() {
  if (!client_) return;
  client_->Disconnect();
  client_.reset();
}
