#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform::net {
class FtpClient;
}

// Puts local files into one folder of an FTP server: construct, connect,
// upload, disconnect. Every call blocks until the server has answered.
class CFileTransferSession {
 public:
  // The proxy record is the settings' (118 bytes) and must outlive the
  // session; only an explicit proxy is used. Null texts are kept as empty.
  CFileTransferSession(const char* host, const char* user, const char* password, const char* remoteFolder,
                       std::int32_t passive, std::span<const std::uint8_t> proxySettings, std::int32_t port);
  ~CFileTransferSession();
  CFileTransferSession(const CFileTransferSession&) = delete;
  CFileTransferSession& operator=(const CFileTransferSession&) = delete;

  // Connects, logs in and enters the remote folder; non-zero on success. A
  // refused connection or login leaves the client's log in
  // "FTPConnectError.xml" of the current folder.
  int Connect();
  // Non-zero when the server's current folder is folder (made with one
  // request when it cannot be entered).
  int EnterRemoteFolder(const std::string& folder);
  // Puts the files matching the pattern (in the local folder, or as the
  // pattern names them when the folder is empty), in at most 5 passes of at
  // most 5 attempts a file. 1 when every matching file lies on the server, in
  // full, at the end of the last pass; else 0.
  int UploadFolder(const std::string& localFolder, const std::string& pattern, bool upperCase);
  void Disconnect();

 private:
  // 1 when every file of one pass is on the server.
  bool UploadPass(const std::string& localFolder, const std::string& pattern, bool upperCase);
  bool AlreadyDelivered(const std::string& remoteName, std::int64_t localSize);

  std::string host_;
  std::string user_;
  std::string password_;
  std::string remoteFolder_;
  std::int32_t passive_;
  std::span<const std::uint8_t> proxySettings_;
  std::int32_t port_;
  std::unique_ptr<platform::net::FtpClient> client_;
};

inline constexpr char kFtpConnectErrorFile[] = "FTPConnectError.xml";
