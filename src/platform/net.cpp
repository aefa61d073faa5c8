/*
 * Sends HTTP requests and FTP commands through libcurl, and keeps a masked text log of each
 * operation that can be saved as XML. Every request first checks its host, path, headers and login
 * for control characters and builds its URL. CommonOptions then applies the settings all requests
 * share: verified TLS, no redirects, time limits and a debug callback that feeds a Log. Test hooks
 * are read from the environment once, under a mutex, and only in builds with BRELVINOR_TEST_HOOKS.
 * FtpClient keeps one curl handle across calls so its connection is reused, and holds the current
 * folder itself, joining it into each request's path.
 */
#include "platform/net.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/files.h"
#include "platform/text.h"

namespace platform::net {

namespace {

// Connect time limit in seconds; the FTP server-response limit is twice this, 60 s.
constexpr long kConnectTimeoutS = 30;
// The read time-out used when neither the client nor testing::SetDefaultReadTimeoutMs sets one.
constexpr std::int64_t kReadTimeoutMs = 60000;
// A reply larger than this is not one the suite's services send.
constexpr std::size_t kMaxBody = 16u << 20;
// 16 << 20 is 16,777,216 bytes, the most an FTP name listing may bring back.
constexpr std::size_t kMaxListing = 16u << 20;
// Each Log object counts its own lines, so one operation's log holds at most 400 lines and later
// ones are dropped.
constexpr std::size_t kMaxLogLines = 400;

// Zero or negative means kReadTimeoutMs; see ReadTimeout.
std::int64_t g_defaultReadTimeoutMs = 0;

// Both client constructors call this; call_once runs curl_global_init at most once per process,
// even when constructors race.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// --- test hooks ----------------------------------------------------------------

struct Hooks {
  std::string caBundle;  // system certificates and the extra ones; empty: the system's alone
  // Entries in CURLOPT_CONNECT_TO form, each kept only when ValidConnectTo accepts it.
  std::vector<std::string> connectTo;
  // How many of the coming puts fail, and after how many bytes each is cut off (0: before the
  // first byte).
  int failPuts = 0;
  std::int64_t failPutAfter = 0;
};

// Guards g_hooks and g_hooksRead; the environment is read on first use by either CurrentHooks or
// TakePutFault.
std::mutex g_hooksMutex;
bool g_hooksRead = false;
Hooks g_hooks;

// The library built for use takes nothing from the environment: a variable
// that trusts a certificate or sends connections elsewhere is for tests.
#ifndef BRELVINOR_TEST_HOOKS
#define BRELVINOR_TEST_HOOKS 0
#endif
#if BRELVINOR_TEST_HOOKS
bool IsLoopbackName(std::string_view host) {
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// "HOST:PORT:127.0.0.1:PORT": only loopback targets are taken, since the
// hook exists for tests alone.
bool ValidConnectTo(const std::string& entry) {
  const auto parts = text::Split(entry, ':');
  if (parts.size() != 4 || parts[0].empty() || !IsLoopbackName(parts[2])) return false;
  long long a = 0;
  long long b = 0;
  return text::ParseInt(parts[1], a) && text::ParseInt(parts[3], b) && a > 0 && a < 65536 && b > 0 &&
         b < 65536;
}

// The CA file this curl build was configured with; an empty text when it names none or the file
// cannot be read.
std::string SystemCertificates() {
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  std::string bundle;
  if (info && info->cainfo) files::ReadWholeFile(info->cainfo, bundle);
  return bundle;
}

// The caller holds g_hooksMutex. Hooks are reset to defaults first, so a reload drops earlier
// values and restores the put fault count.
void ReadHooksLocked() {
  g_hooks = Hooks{};
  g_hooksRead = true;
  if (const char* ca = std::getenv("BRELVINOR_NET_CA_FILE"); ca && *ca) {
    std::string extra;
    // The system certificates come first, because CAINFO_BLOB replaces curl's own store; an
    // unreadable extra file leaves the bundle empty, so the system store alone is used.
    if (files::ReadWholeFile(ca, extra)) g_hooks.caBundle = SystemCertificates() + "\n" + extra;
  }
  if (const char* map = std::getenv("BRELVINOR_NET_CONNECT_TO"); map && *map) {
    for (std::string entry : text::Split(map, ',')) {
      entry = text::Trim(entry);
      if (ValidConnectTo(entry)) g_hooks.connectTo.push_back(entry);
    }
  }
  // "COUNT[:AFTER]": "2:1000" makes the next two puts fail after 1000 bytes each; a count that is
  // not positive turns the hook off.
  if (const char* fail = std::getenv("BRELVINOR_NET_FAIL_PUTS"); fail && *fail) {
    const auto parts = text::Split(fail, ':');
    long long count = 0;
    long long after = 0;
    if (text::ParseInt(parts[0], count) && count > 0) g_hooks.failPuts = static_cast<int>(count);
    if (parts.size() > 1 && text::ParseInt(parts[1], after) && after > 0) g_hooks.failPutAfter = after;
  }
}
#else
// Builds without test hooks always run with the defaults.
void ReadHooksLocked() {
  g_hooks = Hooks{};
  g_hooksRead = true;
}
#endif

// Returns a copy, so a request works from one consistent snapshot without holding the mutex
// through the transfer.
Hooks CurrentHooks() {
  std::lock_guard<std::mutex> lock(g_hooksMutex);
  if (!g_hooksRead) ReadHooksLocked();
  return g_hooks;
}

// Whether this put is one the hook makes fail, and after how many bytes.
bool TakePutFault(std::int64_t& after) {
  std::lock_guard<std::mutex> lock(g_hooksMutex);
  if (!g_hooksRead) ReadHooksLocked();
  if (g_hooks.failPuts <= 0) return false;
  --g_hooks.failPuts;
  after = g_hooks.failPutAfter;
  return true;
}

// --- the log -------------------------------------------------------------------

// A URL's "password=" values, whatever they hold, show as "***".
std::string MaskQueryPasswords(std::string line) {
  // Matching ignores case through a lowered copy, and the value ends at the next '&', blank, CR or
  // LF; "a?Password=x1&b=2" becomes "a?Password=***&b=2".
  constexpr std::string_view kKey = "password=";
  std::size_t from = 0;
  for (;;) {
    // Lowered again on each pass, since each replacement shifts the offsets of the text after it.
    const std::string lower = text::ToLower(line);
    const std::size_t at = lower.find(kKey, from);
    if (at == std::string::npos) return line;
    const std::size_t start = at + kKey.size();
    std::size_t end = line.find_first_of("& \t\r\n", start);
    if (end == std::string::npos) end = line.size();
    line.replace(start, end - start, "***");
    // Resumes after the inserted "***", so the mask itself is never searched again.
    from = start + 3;
  }
}

// Lines of one operation, with every secret masked before it is kept.
class Log {
 public:
  // out is the client's log string, cleared here, so each operation starts a fresh log; that
  // string must outlive the Log.
  Log(std::string& out, std::vector<std::string> secrets) : out_(out), secrets_(std::move(secrets)) {
    out_.clear();
  }

  void Add(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    // Trailing CR and LF are stripped before the emptiness check, so a bare line end adds nothing.
    if (line.empty() || lines_ >= kMaxLogLines) return;
    ++lines_;
    for (const std::string& secret : secrets_) {
      // Empty secrets are skipped; an unset proxy password is one of them.
      if (!secret.empty()) line = text::ReplaceAll(line, secret, "***");
    }
    line = MaskQueryPasswords(std::move(line));
    out_ += line;
    out_ += '\n';
  }

  // What went to the server: a login's password and authorisation headers
  // never show, whatever they hold.
  void AddSent(const char* data, std::size_t size) {
    // Sent headers are rewritten before Add, which then also masks the known secrets.
    for (std::string line : text::Split(std::string_view(data, size), '\n')) {
      if (text::StartsWithNoCase(line, "PASS ")) {
        line = "PASS ***";
      } else if (text::StartsWithNoCase(line, "Authorization:") ||
                 text::StartsWithNoCase(line, "Proxy-Authorization:")) {
        // "Authorization: Basic abc" becomes "Authorization: ***"; the header name stays for
        // diagnosis.
        line = line.substr(0, line.find(':') + 1) + " ***";
      }
      if (!text::Trim(line).empty()) Add("> " + line);
    }
  }

  void AddBlock(const char* data, std::size_t size, const char* prefix) {
    for (const std::string& line : text::Split(std::string_view(data, size), '\n')) {
      if (!text::Trim(line).empty()) Add(prefix + line);
    }
  }

 private:
  std::string& out_;
  std::vector<std::string> secrets_;
  std::size_t lines_ = 0;
};

// curl's debug callback, called because CommonOptions sets CURLOPT_VERBOSE. Information text and
// received headers are logged with their own prefixes, and sent headers pass through AddSent.
// Payload bytes of any kind fall to default. It returns 0, as curl requires.
int DebugToLog(CURL*, curl_infotype type, char* data, std::size_t size, void* context) {
  auto* log = static_cast<Log*>(context);
  switch (type) {
    case CURLINFO_TEXT:
      log->AddBlock(data, size, "* ");
      break;
    case CURLINFO_HEADER_IN:
      log->AddBlock(data, size, "< ");
      break;
    case CURLINFO_HEADER_OUT:
      log->AddSent(data, size);
      break;
    default:
      break;  // the data itself is not logged
  }
  return 0;
}

std::string XmlEscape(std::string_view s) {
  std::string out;
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // The log is plain ASCII; anything else would make the file unreadable.
        if (c == '\n' || c == '\t' || (u >= 0x20 && u < 0x7F)) {
          out += c;
        } else {
          out += '?';
        }
    }
  }
  return out;
}

// Line ends become CR LF, and the utf-8 declaration holds because XmlEscape leaves only ASCII. The
// file is written atomically, so a reader never sees half of it.
bool SaveLog(const std::string& path, const std::string& log) {
  const std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<LastErrorText>\r\n" +
                          text::ReplaceAll(XmlEscape(log), "\n", "\r\n") + "</LastErrorText>\r\n";
  return files::WriteFileAtomic(path, doc);
}

// --- checks on what goes into a request -------------------------------------------

bool HasControl(std::string_view s) {
  // Catches CR and LF above all, which would split a header line or an FTP command in two.
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

// A host name or a dotted address: letters, digits, '-', '.' and '_'.
bool ValidHost(std::string_view host) {
  // 253 is the longest DNS name; brackets and colons are refused, so IPv6 literals cannot be used
  // as hosts.
  if (host.empty() || host.size() > 253) return false;
  return std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
  });
}

// The URL of a request from its parts; the path is percent-encoded where it
// must be, so it can neither end early nor become a query.
bool BuildUrl(const char* scheme, const std::string& host, int port, const std::string& path,
              const std::string& query, std::string& url) {
  if (!ValidHost(host) || port <= 0 || port > 65535 || HasControl(path) || HasControl(query)) return false;
  CURLU* u = curl_url();
  if (!u) return false;
  bool ok = curl_url_set(u, CURLUPART_SCHEME, scheme, 0) == CURLUE_OK &&
            curl_url_set(u, CURLUPART_HOST, host.c_str(), 0) == CURLUE_OK &&
            curl_url_set(u, CURLUPART_PORT, std::to_string(port).c_str(), 0) == CURLUE_OK &&
            curl_url_set(u, CURLUPART_PATH, path.c_str(), CURLU_URLENCODE) == CURLUE_OK;
  // The query is taken as given (flags 0), so its values must already be encoded, for instance
  // with PercentEncode.
  if (ok && !query.empty()) ok = curl_url_set(u, CURLUPART_QUERY, query.c_str(), 0) == CURLUE_OK;
  char* text = nullptr;
  if (ok) ok = curl_url_get(u, CURLUPART_URL, &text, 0) == CURLUE_OK && text;
  if (ok) url = text;
  // Runs on the failure path too, where text may still be null.
  curl_free(text);
  curl_url_cleanup(u);
  return ok;
}

// Every byte outside the unreserved set comes out percent-encoded; the result is empty when curl
// cannot allocate.
std::string Escape(CURL* curl, const std::string& s) {
  char* e = curl_easy_escape(curl, s.data(), static_cast<int>(s.size()));
  std::string out = e ? e : "";
  curl_free(e);
  return out;
}

// curl_slist owned for one request.
class SList {
 public:
  SList() = default;
  ~SList() { curl_slist_free_all(list_); }
  SList(const SList&) = delete;
  SList& operator=(const SList&) = delete;
  void Add(const std::string& s) {
    // When curl cannot append, the list built so far is kept and this entry is lost.
    if (curl_slist* next = curl_slist_append(list_, s.c_str())) list_ = next;
  }
  curl_slist* get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

// What every request shares: TLS always verified, the test hooks, no
// redirects, time limits, the log.
void CommonOptions(CURL* curl, const Hooks& hooks, SList& connectTo, Log& log, char* errorBuffer,
                   std::int64_t readTimeoutMs) {
  // Time-outs then use no signals, which would otherwise reach the host's threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!hooks.caBundle.empty()) {
    curl_blob blob{const_cast<char*>(hooks.caBundle.data()), hooks.caBundle.size(), CURL_BLOB_COPY};
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
  }
  for (const std::string& entry : hooks.connectTo) connectTo.Add(entry);
  if (connectTo.get()) curl_easy_setopt(curl, CURLOPT_CONNECT_TO, connectTo.get());
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
  // A stalled peer: less than one byte a second for the whole read time-out.
  const long seconds = static_cast<long>(std::max<std::int64_t>(1, (readTimeoutMs + 999) / 1000));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, seconds);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  errorBuffer[0] = 0;
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, DebugToLog);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &log);
}

void ProxyOptions(CURL* curl, const Proxy& proxy, bool tunnel) {
  switch (proxy.mode) {
    case Proxy::Mode::System:
      break;  // the library reads the environment's proxy variables itself
    case Proxy::Mode::Explicit:
      curl_easy_setopt(curl, CURLOPT_PROXY, proxy.host.c_str());
      curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(proxy.port));
      curl_easy_setopt(curl, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
      if (tunnel) curl_easy_setopt(curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
      if (!proxy.user.empty()) {
        const std::string user = proxy.domain.empty() ? proxy.user : proxy.domain + "\\" + proxy.user;
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, user.c_str());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
        curl_easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
      }
      break;
    case Proxy::Mode::None:
      // An empty proxy turns off the environment's too.
      curl_easy_setopt(curl, CURLOPT_PROXY, "");
      break;
  }
}

// Only an explicit proxy carries settings of its own to check.
bool ProxyValid(const Proxy& proxy) {
  if (proxy.mode != Proxy::Mode::Explicit) return true;
  return ValidHost(proxy.host) && proxy.port > 0 && proxy.port < 65536 && !HasControl(proxy.user) &&
         !HasControl(proxy.password) && !HasControl(proxy.domain);
}

void LogResult(Log& log, CURLcode code, const char* errorBuffer) {
  log.Add(text::Format("Result: %s (%d)", curl_easy_strerror(code), static_cast<int>(code)));
  if (errorBuffer[0]) log.Add(std::string("Error: ") + errorBuffer);
}

// The limit covers the whole reply gathered so far; returning 0 makes curl stop with
// CURLE_WRITE_ERROR, so a reply one byte over 16 MiB fails whole.
std::size_t AppendBounded(char* data, std::size_t size, std::size_t count, void* context, std::size_t limit) {
  auto* out = static_cast<std::string*>(context);
  const std::size_t n = size * count;
  if (out->size() + n > limit) return 0;  // ends the transfer with a write error
  out->append(data, n);
  return n;
}

std::size_t Discard(char*, std::size_t size, std::size_t count, void*) {
  return size * count;
}

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* context) {
  return AppendBounded(data, size, count, context, kMaxBody);
}

std::size_t AppendListing(char* data, std::size_t size, std::size_t count, void* context) {
  return AppendBounded(data, size, count, context, kMaxListing);
}

// An explicit value wins, then the test default, then 60000 ms.
std::int64_t ReadTimeout(std::int64_t set) {
  if (set > 0) return set;
  return g_defaultReadTimeoutMs > 0 ? g_defaultReadTimeoutMs : kReadTimeoutMs;
}

}  // namespace

// --- HTTP --------------------------------------------------------------------------

HttpClient::HttpClient() : readTimeoutMs_(0) {
  GlobalInit();
}

HttpClient::~HttpClient() = default;

// The response is reset first, so every early return leaves received false. The checks run in
// order (URL, proxy, headers), each logging why before any curl handle exists. Each call uses a
// handle of its own and frees it at the end. Any completed transfer counts as received, whatever
// its HTTP status, 404 included.
bool HttpClient::Send(const HttpServer& server, const HttpRequest& request, HttpResponse& response) {
  response = HttpResponse{};
  std::vector<std::string> secrets = request.secrets;
  // The proxy password joins the request's secrets, since curl may echo it in a proxy header.
  secrets.push_back(proxy_.password);
  Log log(log_, std::move(secrets));

  std::string url;
  if (!BuildUrl(server.tls ? "https" : "http", server.host, server.port, request.path, request.query, url)) {
    log.Add("Request not sent: the server \"" + server.host + "\" or the path cannot make an address");
    return false;
  }
  const bool post = request.method == HttpRequest::Method::Post;
  log.Add(std::string(post ? "POST " : "GET ") + url);
  if (!ProxyValid(proxy_)) {
    log.Add("Request not sent: the proxy settings are not usable");
    return false;
  }
  for (const auto& [name, value] : request.headers) {
    // A ':' in a name would move the split of the header line that is built below.
    if (HasControl(name) || HasControl(value) || name.find(':') != std::string::npos) {
      log.Add("Request not sent: a header holds a line break");
      return false;
    }
  }

  CURL* curl = curl_easy_init();
  if (!curl) {
    log.Add("Request not sent: no client");
    return false;
  }
  const Hooks hooks = CurrentHooks();
  SList connectTo;
  SList headers;
  char errorBuffer[CURL_ERROR_SIZE];
  CommonOptions(curl, hooks, connectTo, log, errorBuffer, ReadTimeout(readTimeoutMs_));
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  ProxyOptions(curl, proxy_, false);
  for (const auto& [name, value] : request.headers) headers.Add(name + ": " + value);
  // The form is sent whole; no "Expect: 100-continue" round trip.
  headers.Add("Expect:");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());

  std::string body;
  if (post) {
    for (const auto& [name, value] : request.formFields) {
      if (!body.empty()) body += '&';
      // Names and values are both encoded and the pairs joined by '&'. body must live until the
      // transfer ends, because CURLOPT_POSTFIELDS does not copy it.
      body += Escape(curl, name) + '=' + Escape(curl, value);
    }
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  std::string reply;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);

  const CURLcode code = curl_easy_perform(curl);
  LogResult(log, code, errorBuffer);
  // A reply over kMaxBody gives a write error here, so no part of it becomes the response.
  if (code == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.received = true;
    response.status = static_cast<int>(status);
    response.body = std::move(reply);
    log.Add(text::Format("Status: %ld, %zu bytes", status, response.body.size()));
  }
  curl_easy_cleanup(curl);
  return response.received;
}

bool HttpClient::SaveLastError(const std::string& path) const {
  return SaveLog(path, log_);
}

// --- FTP ---------------------------------------------------------------------------

struct FtpClient::Handle {
  CURL* curl = nullptr;
  ~Handle() {
    if (curl) curl_easy_cleanup(curl);
  }
};

struct FtpClient::Action {
  enum class Kind { Login, ChangeFolder, CreateFolder, List, Size, Put };
  Kind kind = Kind::Login;
  std::string path = "/";  // below the login folder
  std::string argument;    // the folder to make; the local file to put
  // Where List puts the names; with none they go into a string that is then dropped.
  std::string* out = nullptr;
  std::int64_t* size = nullptr;
};

FtpClient::FtpClient() {
  GlobalInit();
}

// Frees the handle and so closes any open connection.
FtpClient::~FtpClient() {
  Disconnect();
}

namespace {

struct PutSource {
  files::File file;
  bool fault = false;
  std::int64_t faultAfter = 0;
  std::int64_t sent = 0;
};

// Returning 0 ends the upload, whether the file has run out, a read failed or the fault limit is
// reached. With faultAfter 1000 and a 16384-byte request, the first call reads at most 1000 bytes
// and the next returns 0.
std::size_t ReadPut(char* buffer, std::size_t size, std::size_t count, void* context) {
  auto* source = static_cast<PutSource*>(context);
  std::size_t n = size * count;
  if (source->fault) {
    // The data connection ends early, as a broken line would end it: the
    // server keeps the part it got and the put fails.
    if (source->sent >= source->faultAfter) return 0;
    n = std::min<std::size_t>(n, static_cast<std::size_t>(source->faultAfter - source->sent));
  }
  const std::size_t got = source->file.Read(buffer, n);
  source->sent += static_cast<std::int64_t>(got);
  return got;
}

}  // namespace

// Paths of the URL: "/name" lies in the login folder; "//abs/name" is
// absolute on the server. The folder goes to the server in one request.
std::string FtpClient::RemotePath(const std::string& name) const {
  // folder_ "" gives "/name", "/" gives "//name", "docs/" gives "/docs/name" and "/var/x" gives
  // "//var/x/name"; trailing slashes go, but a lone "/" stays.
  std::string folder = folder_;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty()) return "/" + name;
  if (folder == "/") return "//" + name;
  return "/" + folder + "/" + name;
}

bool FtpClient::Perform(const Action& action) {
  Log log(log_, {password_, proxy_.password});
  std::string url;
  if (!BuildUrl("ftp", host_, port_, action.path, "", url)) {
    log.Add("Request not sent: the host \"" + host_ + "\" or the path cannot make an address");
    return false;
  }
  // The argument is the MKD folder or the local file; a line break in an MKD folder would send a
  // second command.
  if (HasControl(user_) || HasControl(password_) || HasControl(action.argument) || !ProxyValid(proxy_)) {
    log.Add("Request not sent: the login, the proxy or the folder holds a control character");
    return false;
  }
  // The handle is made on first use and kept after that.
  if (!handle_) handle_ = std::make_unique<Handle>();
  if (!handle_->curl) handle_->curl = curl_easy_init();
  CURL* curl = handle_->curl;
  if (!curl) {
    log.Add("Request not sent: no client");
    return false;
  }
  // Options start afresh for each request; the connection stays.
  curl_easy_reset(curl);
  const Hooks hooks = CurrentHooks();
  SList connectTo;
  SList quote;
  char errorBuffer[CURL_ERROR_SIZE];
  // FTP has no time-out of its own: it uses the test default or 60 s.
  CommonOptions(curl, hooks, connectTo, log, errorBuffer, ReadTimeout(0));
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Keeps "//" so an absolute path reaches the server as it is; SINGLECWD sends the whole folder
  // in one CWD.
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  curl_easy_setopt(curl, CURLOPT_USERNAME, user_.c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.c_str());
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kConnectTimeoutS * 2);
  // "-" makes active mode listen on the address of the control connection.
  if (!passive_) curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
  // Only an explicit proxy is passed on; every other mode is replaced by a default-constructed
  // Proxy.
  ProxyOptions(curl, proxy_.mode == Proxy::Mode::Explicit ? proxy_ : Proxy{}, true);

  std::string ignored;
  PutSource source;
  // Nothing a request gets back reaches the standard output.
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Discard);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
  switch (action.kind) {
    case Action::Kind::Login:
    case Action::Kind::ChangeFolder:
      // Connects, logs in and changes to the path's folder, with no transfer.
      curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
      break;
    case Action::Kind::CreateFolder:
      // After the request, in the login folder, whatever folder the
      // connection was left in.
      quote.Add("MKD " + action.argument);
      curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
      // POSTQUOTE commands run after the transfer part of the request.
      curl_easy_setopt(curl, CURLOPT_POSTQUOTE, quote.get());
      break;
    case Action::Kind::List:
      curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendListing);
      curl_easy_setopt(curl, CURLOPT_WRITEDATA, action.out ? action.out : &ignored);
      break;
    case Action::Kind::Size:
      curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
      // With NOBODY on a file URL curl asks the file's size without fetching it; FILETIME 0 skips
      // asking its time.
      curl_easy_setopt(curl, CURLOPT_FILETIME, 0L);
      break;
    case Action::Kind::Put: {
      if (source.file.Open(action.argument, files::File::kRead) != files::OpenError::None) {
        log.Add("Put not started: the local file \"" + action.argument + "\" cannot be read");
        return false;
      }
      source.fault = TakePutFault(source.faultAfter);
      curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
      curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadPut);
      curl_easy_setopt(curl, CURLOPT_READDATA, &source);
      curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(source.file.Length()));
      // A missing remote folder is not made, and the put fails.
      curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, 0L);
      if (source.fault)
        log.Add(text::Format("Put set to fail after %lld bytes", static_cast<long long>(source.faultAfter)));
      break;
    }
  }
  const CURLcode code = curl_easy_perform(curl);
  LogResult(log, code, errorBuffer);
  // A faulted put is always a failure, even when curl finished, as happens when faultAfter is not
  // below the file's length.
  if (source.fault) {
    log.Add("Put failed by the test hook");
    return false;
  }
  if (code == CURLE_OK && action.kind == Action::Kind::Size && action.size) {
    curl_off_t length = -1;
    // -1 when the server gave no size.
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
    *action.size = length;
  }
  return code == CURLE_OK;
}

// A connected client is torn down first. The folder is cleared whether the login succeeds or not,
// and connected_ keeps the login's result.
bool FtpClient::Connect() {
  if (connected_) Disconnect();
  Action login;
  login.kind = Action::Kind::Login;
  connected_ = Perform(login);
  folder_.clear();
  return connected_;
}

void FtpClient::Disconnect() {
  handle_.reset();
  connected_ = false;
  folder_.clear();
}

// An empty folder goes back to the login folder with no request. Otherwise folder_ is set first so
// RemotePath can use it, and the previous folder is restored when the server refuses the new one.
bool FtpClient::ChangeFolder(const std::string& folder) {
  if (folder.empty()) {
    folder_.clear();
    return true;
  }
  const std::string previous = folder_;
  folder_ = folder;
  Action cwd;
  cwd.kind = Action::Kind::ChangeFolder;
  cwd.path = RemotePath("");
  if (Perform(cwd)) return true;
  folder_ = previous;
  return false;
}

// The folder is made relative to the login folder, since the action keeps its default path "/" and
// ignores folder_.
bool FtpClient::CreateFolder(const std::string& folder) {
  if (folder.empty()) return false;
  Action mkd;
  mkd.kind = Action::Kind::CreateFolder;
  mkd.argument = folder;
  return Perform(mkd);
}

// -1 when the listing fails; otherwise the count of listed names in the current folder that match
// pattern, ignoring case.
int FtpClient::CountMatches(const std::string& pattern) {
  std::string listing;
  Action list;
  list.kind = Action::Kind::List;
  list.path = RemotePath("");
  list.out = &listing;
  if (!Perform(list)) return -1;
  int count = 0;
  for (std::string name : text::Split(listing, '\n')) {
    while (!name.empty() && name.back() == '\r') name.pop_back();
    // Some servers list "folder/name"; the name is what counts.
    if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (!name.empty() && files::WildcardMatch(pattern, name)) ++count;
  }
  return count;
}

// -1 when the request fails or the server gave no size.
std::int64_t FtpClient::FileSize(const std::string& name) {
  std::int64_t size = -1;
  Action ask;
  ask.kind = Action::Kind::Size;
  ask.path = RemotePath(name);
  ask.size = &size;
  if (!Perform(ask)) return -1;
  return size;
}

bool FtpClient::Put(const std::string& localPath, const std::string& remoteName) {
  // Still logged, and this clears the previous operation's log even though nothing is sent.
  if (remoteName.empty() || remoteName.find('/') != std::string::npos) {
    Log log(log_, {});
    log.Add("Put not started: the remote name is not a file name");
    return false;
  }
  Action put;
  put.kind = Action::Kind::Put;
  put.path = RemotePath(remoteName);
  put.argument = localPath;
  return Perform(put);
}

bool FtpClient::SaveLastError(const std::string& path) const {
  return SaveLog(path, log_);
}

namespace testing {

// Reads the environment again, which also restores any used-up put faults.
void ReloadHooks() {
  std::lock_guard<std::mutex> lock(g_hooksMutex);
  ReadHooksLocked();
}

bool HooksEnabled() { return BRELVINOR_TEST_HOOKS != 0; }

void SetDefaultReadTimeoutMs(std::int64_t ms) {
  g_defaultReadTimeoutMs = ms;
}

}  // namespace testing

// Keeps the unreserved characters and writes every other byte as %XX in capitals; "a b&" becomes
// "a%20b%26", with a space never written as '+'.
std::string PercentEncode(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

}  // namespace platform::net
