#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The network kit: an HTTP(S) client that sends one request to a server,
// port and TLS flag given apart from the request's path, and an FTP client
// that logs in, changes, makes and lists folders and puts files. TLS
// certificates are always verified. Each client keeps a log of its last
// operation for the error files the callers write; no password, proxy
// password or other secret ever reaches that log.
//
// Test hooks, read from the environment on first use (testing::ReloadHooks
// reads it again) by a library built with BRELVINOR_TEST_HOOKS; any other
// build ignores them:
//   BRELVINOR_NET_CA_FILE=FILE   certificates (PEM) trusted besides the system's
//   BRELVINOR_NET_CONNECT_TO=HOST:PORT:127.0.0.1:PORT[,...]
//                                connections for HOST:PORT go to the loopback port
//                                instead; the request's host name and the
//                                certificate's name check stay those of HOST
//   BRELVINOR_NET_FAIL_PUTS=N[:BYTES]
//                                the next N FTP puts fail, each after sending
//                                BYTES bytes of the file (0 when not given)
namespace platform::net {

// A proxy as the suite's settings describe one.
struct Proxy {
  enum class Mode {
    None,      // no proxy, whatever the environment says
    System,    // the system's proxy settings (http_proxy, https_proxy, no_proxy)
    Explicit,  // the host and port below
  };
  Mode mode = Mode::None;
  std::string host;
  int port = 0;
  std::string user;  // empty: no proxy login
  std::string password;
  std::string domain;  // the login's domain; empty: none
};

// Where a request goes. The host is a name or a dotted address, nothing else.
struct HttpServer {
  std::string host;
  int port = 80;
  bool tls = false;
};

struct HttpRequest {
  enum class Method { Get, Post };
  Method method = Method::Post;
  // The path as the caller formed it; characters that a path cannot carry
  // are percent-encoded, so the text stays one path.
  std::string path = "/";
  // Already encoded by the caller (empty: none).
  std::string query;
  std::vector<std::pair<std::string, std::string>> headers;
  // A POST's body, sent as application/x-www-form-urlencoded.
  std::vector<std::pair<std::string, std::string>> formFields;
  // Texts the log must never show (a password inside the query, say).
  std::vector<std::string> secrets;
};

struct HttpResponse {
  bool received = false;  // a response came back, whatever its status
  int status = 0;
  std::string body;
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void SetProxy(const Proxy& proxy) { proxy_ = proxy; }
  // Longest wait for the server's next bytes; a stalled server ends the request.
  void SetReadTimeoutMs(std::int64_t ms) { readTimeoutMs_ = ms; }

  // Sends the request and waits for the whole response. False when no
  // response came back (the log says why).
  bool Send(const HttpServer& server, const HttpRequest& request, HttpResponse& response);

  // The log of the last request.
  const std::string& LastErrorText() const { return log_; }
  // Writes that log as a small XML document; false when it cannot be written.
  bool SaveLastError(const std::string& path) const;

 private:
  Proxy proxy_;
  std::int64_t readTimeoutMs_;
  std::string log_;
};

class FtpClient {
 public:
  FtpClient();
  ~FtpClient();
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  void SetHost(const std::string& host) { host_ = host; }
  void SetPort(int port) { port_ = port; }
  void SetUser(const std::string& user) { user_ = user; }
  void SetPassword(const std::string& password) { password_ = password; }
  void SetPassive(bool passive) { passive_ = passive; }
  // Only an explicit proxy is used; FTP goes through it tunnelled.
  void SetProxy(const Proxy& proxy) { proxy_ = proxy; }

  // Connects and logs in; false when either fails (the log says why).
  bool Connect();
  bool IsConnected() const { return connected_; }
  void Disconnect();

  // The server's current folder becomes folder (empty: the login folder).
  bool ChangeFolder(const std::string& folder);
  // One request that makes folder, as given, on the server.
  bool CreateFolder(const std::string& folder);
  // Names in the current folder matching the pattern ('*' and '?'); -1 when
  // the listing failed.
  int CountMatches(const std::string& pattern);
  // Size of a file of the current folder; -1 when the server does not tell.
  std::int64_t FileSize(const std::string& name);
  // Puts a local file under the name into the current folder.
  bool Put(const std::string& localPath, const std::string& remoteName);

  const std::string& LastErrorText() const { return log_; }
  bool SaveLastError(const std::string& path) const;

 private:
  struct Handle;
  // One request on the server: the path below the login folder (a file or,
  // ending in '/', a folder) and what to do there.
  struct Action;
  bool Perform(const Action& action);
  std::string RemotePath(const std::string& name) const;

  std::string host_;
  int port_ = 21;
  std::string user_;
  std::string password_;
  bool passive_ = true;
  Proxy proxy_;
  bool connected_ = false;
  std::string folder_;
  std::unique_ptr<Handle> handle_;
  std::string log_;
};

// A query value as one value: every byte other than letters, digits and
// "-._~" becomes %XX (upper-case hex), so '&', '=', '+' and blanks cannot
// change what the request says.
std::string PercentEncode(std::string_view value);

namespace testing {
// Reads the test hooks from the environment again and restarts their counts.
void ReloadHooks();
// Whether this build reads the test hooks at all.
bool HooksEnabled();
// The read time-out of clients made from now on (0: the built-in one).
void SetDefaultReadTimeoutMs(std::int64_t ms);
}  // namespace testing

}  // namespace platform::net
