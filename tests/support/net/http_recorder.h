#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// An HTTP or HTTPS server in the test process that keeps every request
// (method, path, headers, form fields, body) and answers each from a table
// of replies, in order; once the table is used up it answers "ok". HTTPS uses
// the test authority's server certificate. A server that cannot start says
// why in error().
class HttpRecorder {
 public:
  enum class Scheme { Http, Https };

  struct Reply {
    enum class Kind {
      Text,     // 200 with the text as body
      NoBody,   // 200 with an empty body
      Status,   // the status with the text as body
      Silence,  // no reply at all: the connection is held until the client gives up
    };
    Kind kind = Kind::Text;
    std::string text = "ok";
    int status = 200;

    static Reply Body(std::string t) { return {Kind::Text, std::move(t), 200}; }
    static Reply Empty() { return {Kind::NoBody, "", 200}; }
    static Reply Error(int status, std::string t = "error") { return {Kind::Status, std::move(t), status}; }
    static Reply Quiet() { return {Kind::Silence, "", 0}; }
  };

  struct Request {
    std::string method;
    std::string path;
    std::string query;
    std::multimap<std::string, std::string> headers;  // names in lower case
    std::map<std::string, std::string> fields;
    std::string body;
    std::string Header(const std::string& lowerName) const;
  };

  explicit HttpRecorder(Scheme scheme = Scheme::Http);
  ~HttpRecorder();
  HttpRecorder(const HttpRecorder&) = delete;
  HttpRecorder& operator=(const HttpRecorder&) = delete;

  bool ok() const { return port_ > 0; }
  const std::string& error() const { return error_; }
  int port() const { return port_; }

  void SetReplies(std::vector<Reply> replies);
  std::vector<Request> Requests() const;
  void Clear();

 private:
  Reply NextReply();

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::string error_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::deque<Reply> replies_;
  std::vector<Request> requests_;
};
