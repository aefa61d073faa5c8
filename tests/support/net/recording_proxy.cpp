#include "support/net/recording_proxy.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "platform/text.h"
#include "support/net/loopback.h"

namespace {

// Copies bytes both ways until either side closes.
void Relay(int a, int b) {
  // Returns after 30 seconds with no traffic, on end of file or a read error, or when a write
  // fails; POLLHUP and POLLERR are watched so a closed side is noticed.
  char buffer[16384];
  for (;;) {
    pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    if (::poll(p, 2, 30000) <= 0) return;
    for (int i = 0; i < 2; ++i) {
      if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const int from = i == 0 ? a : b;
      const int to = i == 0 ? b : a;
      const ssize_t n = ::read(from, buffer, sizeof buffer);
      if (n <= 0 || !loopback::WriteAll(to, std::string(buffer, static_cast<std::size_t>(n)))) return;
    }
  }
}

// Splits "host:port" (the port defaulting as given).
void SplitHostPort(const std::string& text, std::string& host, int& port, int defaultPort) {
  // "a:8443" gives host "a" and port 8443; with no colon, or text after it that is not a number,
  // the whole text stays the host and the default port is used.
  host = text;
  port = defaultPort;
  const auto colon = text.rfind(':');
  long long value = 0;
  if (colon != std::string::npos && text::ParseInt(text.substr(colon + 1), value)) {
    host = text.substr(0, colon);
    port = static_cast<int>(value);
  }
}

}  // namespace

RecordingProxy::RecordingProxy() {
  int port = 0;
  listen_ = loopback::Listen(port);
  if (listen_ < 0) {
    error_ = "the recording proxy cannot listen on 127.0.0.1";
    return;
  }
  port_ = port;
  // The acceptor starts only once the socket listens, so a failed listen leaves no thread to join.
  acceptor_ = std::thread([this] { Accept(); });
}

// Client sockets are shut down under the lock so blocked reads in workers end. The listening
// socket is then shut down so accept4 fails and the acceptor returns. The acceptor is joined
// before the workers, so workers_ no longer grows during the join loop.
RecordingProxy::~RecordingProxy() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
  }
  if (listen_ >= 0) ::shutdown(listen_, SHUT_RDWR);
  if (acceptor_.joinable()) acceptor_.join();
  for (auto& w : workers_) {
    if (w.joinable()) w.join();
  }
  loopback::Close(listen_);
}

void RecordingProxy::Route(const std::string& hostPort, int loopbackPort) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[hostPort] = loopbackPort;
}

std::vector<RecordingProxy::Request> RecordingProxy::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void RecordingProxy::Accept() {
  for (;;) {
    const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    // stopping_ is checked under the same lock the destructor uses, so a client accepted after its
    // shutdown pass is closed here instead of being served unseen.
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) {
      ::close(client);
      return;
    }
    open_.push_back(client);
    workers_.emplace_back([this, client] { Serve(client); });
  }
}

// A route set for "host:port" wins; otherwise loopback names go straight to their own port, and
// any other host gives 0, which the caller answers with 502.
int RecordingProxy::TargetPort(const std::string& host, int port) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto it = routes_.find(host + ":" + std::to_string(port)); it != routes_.end()) return it->second;
  return host == "127.0.0.1" || host == "localhost" ? port : 0;
}

void RecordingProxy::Serve(int client) {
  // The request's head, line by line.
  std::vector<std::string> head;
  std::string line;
  // Each byte must arrive within 10 seconds; CR and LF are stripped, and the blank line ends the
  // head.
  while (loopback::ReadLine(client, line, 10000)) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.empty()) break;
    head.push_back(line);
  }
  int upstream = -1;
  if (!head.empty()) {
    const auto words = text::Split(head[0], ' ');
    Request r;
    r.method = words.empty() ? "" : words[0];
    r.target = words.size() > 1 ? words[1] : "";
    for (const std::string& h : head) {
      // 20 is the length of "Proxy-Authorization:", so the trimmed rest is the credential.
      if (text::StartsWithNoCase(h, "Proxy-Authorization:")) r.proxyAuthorization = text::Trim(h.substr(20));
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Recorded before any connection is tried, so requests that end in 502 still appear.
      requests_.push_back(r);
    }
    std::string host;
    int port = 0;
    if (r.method == "CONNECT") {
      SplitHostPort(r.target, host, port, 443);
      const int to = TargetPort(host, port);
      if (to > 0) upstream = loopback::Connect(to);
      // The client hears 200 only once the upstream connection exists and the reply was fully
      // written.
      if (upstream >= 0 && loopback::WriteAll(client, "HTTP/1.1 200 Connection established\r\n\r\n")) {
        Relay(client, upstream);
      } else {
        loopback::WriteAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
      }
    } else if (text::StartsWithNoCase(r.target, "http://")) {
      const std::string rest = r.target.substr(7);
      const auto slash = rest.find('/');
      SplitHostPort(rest.substr(0, slash), host, port, 80);
      const int to = TargetPort(host, port);
      if (to > 0) upstream = loopback::Connect(to);
      if (upstream >= 0) {
        // The origin server gets its own form of the request.
        std::string forwarded = r.method + " " + (slash == std::string::npos ? "/" : rest.substr(slash)) + " " +
                                (words.size() > 2 ? words[2] : "HTTP/1.1") + "\r\n";
        for (std::size_t i = 1; i < head.size(); ++i) {
          if (!text::StartsWithNoCase(head[i], "Proxy-")) forwarded += head[i] + "\r\n";
        }
        forwarded += "\r\n";
        if (loopback::WriteAll(upstream, forwarded)) Relay(client, upstream);
      } else {
        loopback::WriteAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
      }
    }
  }
  // The socket leaves open_ before it is closed, so the destructor never shuts down a descriptor
  // number that has since been reused.
  std::lock_guard<std::mutex> lock(mutex_);
  open_.erase(std::remove(open_.begin(), open_.end(), client), open_.end());
  ::close(client);
  if (upstream >= 0) ::close(upstream);
}
