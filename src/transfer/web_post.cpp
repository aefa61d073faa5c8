/*
 * Helpers for posting to a web address: they trim the address, split it into server and path,
 * judge a reply body and read the first line of a file.
 */
#include "transfer/web_post.h"

#include "platform/files.h"
#include "platform/text.h"

namespace files = platform::files;

// Slashes go first and backslashes second, so "a/\" ends as "a/".
std::string TrimWebAddress(std::string_view address) {
  std::string s = text::Trim(address);
  while (!s.empty() && s.back() == '/') s.pop_back();
  while (!s.empty() && s.back() == '\\') s.pop_back();
  return s;
}

platform::net::HttpServer ServerOfAddress(std::string_view lowerAddress, std::string& path) {
  platform::net::HttpServer server;
  std::string_view rest = lowerAddress;
  if (lowerAddress.find("http://") != std::string_view::npos) {
    rest = lowerAddress.substr(7);
  } else if (lowerAddress.find("https://") != std::string_view::npos) {
    rest = lowerAddress.substr(8);
    server.port = 443;
    server.tls = true;
  }
  const std::size_t slash = rest.find('/');
  server.host = std::string(rest.substr(0, slash));
  path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  return server;
}

// Only the first 20 characters count. Leading whitespace is skipped and "ok" must end there or be
// followed by whitespace, so "OK done" passes and "okay" fails.
bool ReplyIsOk(std::string_view body) {
  const std::string head = text::ToLower(body.substr(0, 20));
  std::size_t i = 0;
  while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n')) ++i;
  if (head.compare(i, 2, "ok") != 0) return false;
  i += 2;
  return i == head.size() || head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n';
}

// False when the file won't open, nothing is read or the line is empty.
bool ReadFirstLine(const std::string& path, std::string& line) {
  line.clear();
  files::StdioFile file;
  if (file.Open(path, files::File::kRead) != files::OpenError::None) return false;
  const bool read = file.ReadString(line);
  file.Close();
  return read && !line.empty();
}
