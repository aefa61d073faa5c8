#pragma once

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An HTTP proxy on 127.0.0.1 that keeps what each client asked of it (the
// request line and the proxy login) and passes the traffic on: requests for
// an absolute address and CONNECT tunnels alike. Targets on 127.0.0.1 are
// reached directly; others go to the loopback port that Route names, so a
// test's service name needs no name server.
class RecordingProxy {
 public:
  struct Request {
    std::string method;  // "POST", "CONNECT", ...
    std::string target;  // as the client wrote it
    std::string proxyAuthorization;
  };

  RecordingProxy();
  ~RecordingProxy();
  RecordingProxy(const RecordingProxy&) = delete;
  RecordingProxy& operator=(const RecordingProxy&) = delete;

  bool ok() const { return port_ > 0; }
  const std::string& error() const { return error_; }
  int port() const { return port_; }

  // host:port (as the client names it) goes to 127.0.0.1:loopbackPort.
  void Route(const std::string& hostPort, int loopbackPort);
  std::vector<Request> Requests() const;

 private:
  void Accept();
  void Serve(int client);
  int TargetPort(const std::string& host, int port) const;

  int listen_ = -1;
  int port_ = 0;
  std::string error_;
  std::thread acceptor_;
  mutable std::mutex mutex_;
  bool stopping_ = false;
  std::vector<int> open_;
  std::vector<std::thread> workers_;
  std::map<std::string, int> routes_;
  std::vector<Request> requests_;
};
