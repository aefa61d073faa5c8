/*
 * Runs a cpp-httplib server on a loopback port with one handler for every GET and POST path. The
 * handler copies each request into requests_ under mutex_, then takes the next queued reply. The
 * constructor runs the listen loop on thread_ and waits until it runs; port_ is set last, so ok()
 * is true only once the server listens. The destructor sets stopping_, wakes any silent handlers,
 * stops the server and joins the thread.
 */
#include "support/net/http_recorder.h"

#include <httplib.h>

#include <chrono>

#include "platform/text.h"
#include "support/net/test_certificates.h"

// Returns an empty string when the header is absent; when the name repeats, find gives one of the
// values.
std::string HttpRecorder::Request::Header(const std::string& lowerName) const {
  const auto it = headers.find(lowerName);
  return it == headers.end() ? std::string() : it->second;
}

HttpRecorder::HttpRecorder(Scheme scheme) {
  if (scheme == Scheme::Https) {
    const TestCertificates& c = GetTestCertificates();
    if (!c.ok()) {
      error_ = "the HTTPS recorder has no certificate: " + c.error;
      return;
    }
    auto tls = std::make_unique<httplib::SSLServer>(c.serverCert.c_str(), c.serverKey.c_str());
    if (!tls->is_valid()) {
      error_ = "the HTTPS recorder cannot load " + c.serverCert;
      return;
    }
    server_ = std::move(tls);
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  auto handler = [this](const httplib::Request& in, httplib::Response& out) {
    Request r;
    r.method = in.method;
    r.path = in.path;
    // The query is everything after the first '?' in the raw target, kept apart from the path.
    const auto q = in.target.find('?');
    if (q != std::string::npos) r.query = in.target.substr(q + 1);
    for (const auto& [name, value] : in.headers) r.headers.emplace(text::ToLower(name), value);
    // A field that repeats keeps its last value.
    for (const auto& [name, value] : in.params) r.fields[name] = value;
    r.body = in.body;
    Reply reply;
    {
      // The lock is released before NextReply, which takes the same non-recursive mutex itself.
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(std::move(r));
    }
    reply = NextReply();
    switch (reply.kind) {
      case Reply::Kind::Text:
        out.set_content(reply.text, "text/plain");
        break;
      case Reply::Kind::NoBody:
        out.status = 200;
        break;
      case Reply::Kind::Status:
        out.status = reply.status;
        out.set_content(reply.text, "text/plain");
        break;
      // The handler holds the connection until the destructor sets stopping_, or for at most 30
      // seconds, and then answers 500.
      case Reply::Kind::Silence: {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_for(lock, std::chrono::seconds(30), [this] { return stopping_; });
        out.status = 500;
        break;
      }
    }
  };
  server_->Get(".*", handler);
  server_->Post(".*", handler);
  // On failure port_ stays 0, so ok() reports false and error() gives the reason.
  const int port = server_->bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    error_ = "the HTTP recorder cannot listen on 127.0.0.1";
    return;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // The server's stop() does nothing until its loop runs: a recorder torn down
  // before that, e.g. one a test never sends to, would wait on it for ever.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!server_->is_running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      error_ = "the HTTP recorder did not start listening";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  port_ = port;
}

HttpRecorder::~HttpRecorder() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  // Wakes silent handlers so server_->stop() and the join are not held up for their full 30
  // seconds.
  wake_.notify_all();
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

void HttpRecorder::SetReplies(std::vector<Reply> replies) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces whatever is left of the earlier queue instead of adding to it.
  replies_.assign(replies.begin(), replies.end());
}

HttpRecorder::Reply HttpRecorder::NextReply() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (replies_.empty()) return Reply::Body("ok");
  Reply r = replies_.front();
  replies_.pop_front();
  return r;
}

std::vector<HttpRecorder::Request> HttpRecorder::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void HttpRecorder::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
  replies_.clear();
}
