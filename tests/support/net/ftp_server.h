#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "support/temp_folder.h"

// vsftpd on 127.0.0.1 at a free port, with its own configuration in a
// temporary folder: a password login into a temporary home, which holds a
// folder the login cannot write to. The login is a system user made for the
// tests (created once, only when absent, with no shell); the server is
// stopped and its folder removed with the object. A server that cannot
// start says why in error().
class FtpServer {
 public:
  FtpServer();
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  bool ok() const { return pid_ > 0; }
  const std::string& error() const { return error_; }
  int port() const { return port_; }
  // The login folder as a local path, and a path inside it.
  const std::string& home() const { return home_; }
  std::string Local(const std::string& remote) const { return home_ + "/" + remote; }
  // A folder or file in the home that belongs to the login, as if it had
  // made it (the tests run as another user).
  bool MakeFolder(const std::string& remote) const;
  bool WriteFile(const std::string& remote, const std::string& content) const;

  static constexpr const char* kUser = "brelvinorftp";
  // Only this login knows it; tests look for it wherever it must not be.
  static constexpr const char* kPassword = "Ftp&Test-Secret-4711";
  // A folder of the home that the login may enter but not write to.
  static constexpr const char* kReadOnly = "readonly";

 private:
  bool EnsureUser();
  bool Launch();
  void Stop();

  std::unique_ptr<TempFolder> folder_;
  std::string home_;
  std::string error_;
  int port_ = 0;
  pid_t pid_ = -1;
};
