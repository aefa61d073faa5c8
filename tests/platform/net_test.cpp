/*
 * Runs HttpClient and FtpClient against local servers: plain and TLS HttpRecorder instances, an
 * FtpServer and a RecordingProxy. ScopedNetHooks reroute the test host to the recorders' ports,
 * clear or set proxy variables, and arm upload failures. Each test sends through the client and
 * then compares what the server or proxy recorded with what was sent. It also searches the
 * client's error log text to confirm that passwords and listed secrets appear only masked. Each
 * fixture's SetUp asserts that its servers started before any test body runs.
 */
#include "platform/net.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "support/net/ftp_server.h"
#include "support/net/http_recorder.h"
#include "support/net/net_hooks.h"
#include "support/net/recording_proxy.h"
#include "support/temp_folder.h"
#include "support/net/test_certificates.h"

namespace {

namespace net = platform::net;
namespace files = platform::files;
using Reply = HttpRecorder::Reply;

// Serves both as the proxy password and as the text no log may contain. The HTTP proxy cases spell
// it out again in their expected logins, so both must change together.
constexpr const char* kProxyPassword = "Proxy&Secret-9";

// Sets fixed headers and one form field named command, and leaves the method at its default. The
// tests expect that default to arrive as POST.
net::HttpRequest FormPost(std::string path, std::string value) {
  net::HttpRequest r;
  r.path = std::move(path);
  r.headers = {{"User-Agent", "HTTPTool/1.0"}, {"Content-Type", "application/x-www-form-urlencoded"}};
  r.formFields = {{"command", std::move(value)}};
  return r;
}

bool XmlReadable(const std::string& path) {
  int code = -1;
  // xmllint with --noout exits 0 only when the file parses as XML. If xmllint cannot be run at
  // all, RunAndWait fails and the file also counts as unreadable.
  return platform::process::RunAndWait({"xmllint", "--noout", path}, code) && code == 0;
}

// --- HTTP ------------------------------------------------------------------------

class NetHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(http_.ok()) << http_.error();
    ASSERT_TRUE(https_.ok()) << https_.error();
    // Both lower and upper case names are cleared; otherwise a proxy set in the shell could
    // intercept requests meant for the recorders.
    hooks_.Unset("http_proxy")
        .Unset("https_proxy")
        .Unset("HTTPS_PROXY")
        .Unset("ALL_PROXY")
        .Unset("all_proxy");
    // The test host on ports 80 and 443 reaches the recorders' own ports, so requests keep the
    // standard ports and a plain Host header.
    hooks_.ConnectTo(kTestServiceHost, 80, http_.port()).ConnectTo(kTestServiceHost, 443, https_.port());
  }

  HttpRecorder http_;
  // Its certificate is refused until the hooks trust the test authority, as the HTTPS test shows.
  HttpRecorder https_{HttpRecorder::Scheme::Https};
  ScopedNetHooks hooks_;
};

TEST_F(NetHttp, Post_CarriesHeadersAndTheFormField_ToThePathOfTheServer) {
  net::HttpClient client;
  net::HttpResponse response;
  // Holds +, &, space, = and %, which all mean something in form encoding. The recorded value only
  // matches if the client encoded each of them.
  const std::string value = "123_260101120000,04A1FF5F+& =%";
  ASSERT_TRUE(
      client.Send({kTestServiceHost, 80, false}, FormPost("/base/httpmessagereceiver.ashx", value), response))
      << client.LastErrorText();
  EXPECT_TRUE(response.received);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "ok");

  const auto requests = http_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/base/httpmessagereceiver.ashx");
  // Header names are looked up in lower case. Host carries no port because 80 is the default for
  // plain HTTP.
  EXPECT_EQ(r.Header("host"), "service.test");
  EXPECT_EQ(r.Header("user-agent"), "HTTPTool/1.0");
  EXPECT_EQ(r.Header("content-type"), "application/x-www-form-urlencoded");
  ASSERT_EQ(r.fields.count("command"), 1u);
  EXPECT_EQ(r.fields.at("command"), value);
}

TEST_F(NetHttp, Replies_AreGivenAsTheyCame_AndSilenceIsNoResponse) {
  struct Case {
    const char* name;
    Reply reply;
    bool received;
    int status;
    std::string body;
  } cases[] = {
      {"ok", Reply::Body("ok"), true, 200, "ok"},
      {"OK", Reply::Body("OK thanks"), true, 200, "OK thanks"},
      {"not ok", Reply::Body("not ok"), true, 200, "not ok"},
      {"no body", Reply::Empty(), true, 200, ""},
      {"500", Reply::Error(500, "broken"), true, 500, "broken"},
      {"silence", Reply::Quiet(), false, 0, ""},
  };
  // Each reply kind is served once in turn. A 500 still counts as a received response with its
  // body, while Quiet must give received false, status 0 and an empty body.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    http_.SetReplies({c.reply});
    net::HttpClient client;
    // Bounds how long the Quiet case waits before the send gives up.
    client.SetReadTimeoutMs(1000);
    net::HttpResponse response;
    EXPECT_EQ(client.Send({kTestServiceHost, 80, false}, FormPost("/x", "v"), response), c.received)
        << client.LastErrorText();
    EXPECT_EQ(response.received, c.received);
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, c.body);
    if (!c.received) {
      // Even with no response, the log must hold a Result: entry describing the outcome.
      EXPECT_NE(client.LastErrorText().find("Result:"), std::string::npos);
    }
  }
}

TEST_F(NetHttp, Https_IsVerified_TheTestAuthorityOnlyThroughTheHook) {
  net::HttpResponse response;
  {
    net::HttpClient client;
    EXPECT_FALSE(client.Send({kTestServiceHost, 443, true}, FormPost("/p", "v"), response));
    EXPECT_NE(client.LastErrorText().find("certificate"), std::string::npos) << client.LastErrorText();
  }
  // Nothing was recorded, so the client stopped at the TLS handshake before sending the request.
  EXPECT_TRUE(https_.Requests().empty());

  hooks_.TrustTestAuthority();
  {
    net::HttpClient client;
    ASSERT_TRUE(client.Send({kTestServiceHost, 443, true}, FormPost("/p", "v"), response))
        << client.LastErrorText();
    EXPECT_EQ(response.body, "ok");
    ASSERT_EQ(https_.Requests().size(), 1u);
    EXPECT_EQ(https_.Requests()[0].Header("host"), "service.test");
  }
  // The name is checked too: the certificate does not name this host.
  hooks_.ConnectTo("other.test", 443, https_.port());
  {
    net::HttpClient client;
    EXPECT_FALSE(client.Send({"other.test", 443, true}, FormPost("/p", "v"), response));
  }
  // The count stays at one because the name mismatch fails before any request is sent.
  EXPECT_EQ(https_.Requests().size(), 1u);
}

TEST_F(NetHttp, ServerAndPath_CannotBecomeAnotherAddress) {
  // Texts that would change where the request goes are refused unsent.
  for (const char* host :
       {"", "service.test/x", "service.test:81", "a b", "user@service.test", "service.test\r\n"}) {
    SCOPED_TRACE(host);
    net::HttpClient client;
    net::HttpResponse response;
    // Empty, path, port, space, user and CR LF texts must each fail before connecting; the check
    // after the loop confirms that none reached the recorder.
    EXPECT_FALSE(client.Send({host, 80, false}, FormPost("/p", "v"), response));
  }
  EXPECT_TRUE(http_.Requests().empty());

  // A path stays one path, whatever it holds.
  net::HttpClient client;
  net::HttpResponse response;
  // Space, ? and # stay inside the path, so the recorder sees no query at all.
  ASSERT_TRUE(client.Send({kTestServiceHost, 80, false}, FormPost("/a b/c?d#e", "v"), response));
  ASSERT_EQ(http_.Requests().size(), 1u);
  EXPECT_EQ(http_.Requests()[0].path, "/a b/c?d#e");
  EXPECT_EQ(http_.Requests()[0].query, "");
}

TEST_F(NetHttp, Get_SendsTheQueryAsGiven_AndTheLogMasksItsSecrets) {
  net::HttpClient client;
  net::HttpRequest request;
  request.method = net::HttpRequest::Method::Get;
  request.path = "/loggerapi.html";
  request.query = "username=u&password=S3cr%26t";
  // Texts listed in secrets are masked in the log as ***. The check for their first four
  // characters catches any partial leak.
  request.secrets = {"S3cr%26t"};
  net::HttpResponse response;
  ASSERT_TRUE(client.Send({kTestServiceHost, 80, false}, request, response));
  ASSERT_EQ(http_.Requests().size(), 1u);
  EXPECT_EQ(http_.Requests()[0].method, "GET");
  EXPECT_EQ(http_.Requests()[0].query, "username=u&password=S3cr%26t");
  EXPECT_NE(client.LastErrorText().find("password=***"), std::string::npos) << client.LastErrorText();
  EXPECT_EQ(client.LastErrorText().find("S3cr"), std::string::npos);
}

TEST_F(NetHttp, ProxyModes_NoneIgnoresTheEnvironment_SystemUsesIt_ExplicitLogsIn) {
  RecordingProxy proxy;
  ASSERT_TRUE(proxy.ok()) << proxy.error();
  // The proxy forwards by host:port to the recorders, taking over from the direct rerouting
  // removed below.
  proxy.Route("service.test:80", http_.port());
  proxy.Route("service.test:443", https_.port());
  hooks_.Set("http_proxy", "http://127.0.0.1:" + std::to_string(proxy.port()));
  hooks_.Set("https_proxy", "http://127.0.0.1:" + std::to_string(proxy.port()));
  hooks_.TrustTestAuthority();
  hooks_.Unset("BRELVINOR_NET_CONNECT_TO");  // the proxy finds the service itself

  net::Proxy explicitProxy;
  explicitProxy.mode = net::Proxy::Mode::Explicit;
  explicitProxy.host = "127.0.0.1";
  explicitProxy.port = proxy.port();
  explicitProxy.user = "puser";
  explicitProxy.password = kProxyPassword;
  // The domain goes before the user with a backslash in the login, as the last case expects.
  net::Proxy withDomain = explicitProxy;
  withDomain.domain = "CORP";
  net::Proxy system;
  system.mode = net::Proxy::Mode::System;

  struct Case {
    const char* name;
    net::Proxy proxy;
    bool tls;
    std::string method;  // what the proxy sees; empty: nothing
    std::string target;
    std::string login;  // user:password the proxy gets, empty: none
  } cases[] = {
      {"system", system, false, "POST", "http://service.test/p", ""},
      {"system https", system, true, "CONNECT", "service.test:443", ""},
      {"explicit", explicitProxy, false, "POST", "http://service.test/p", "puser:Proxy&Secret-9"},
      {"explicit https", explicitProxy, true, "CONNECT", "service.test:443", "puser:Proxy&Secret-9"},
      {"explicit with domain", withDomain, false, "POST", "http://service.test/p",
       "CORP\\puser:Proxy&Secret-9"},
  };
  // Through a proxy, plain HTTP is sent as the POST itself with the absolute URL as its target.
  // HTTPS opens a CONNECT tunnel to host:443 instead. System mode takes the proxy from the
  // variables set above and sends no login.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = proxy.Requests().size();
    net::HttpClient client;
    client.SetProxy(c.proxy);
    net::HttpResponse response;
    ASSERT_TRUE(client.Send({kTestServiceHost, c.tls ? 443 : 80, c.tls}, FormPost("/p", "v"), response))
        << client.LastErrorText();
    EXPECT_EQ(response.body, "ok");
    const auto seen = proxy.Requests();
    ASSERT_EQ(seen.size(), before + 1);
    EXPECT_EQ(seen.back().method, c.method);
    EXPECT_EQ(seen.back().target, c.target);
    std::string expected;
    if (!c.login.empty()) {
      // The proxy login goes as Basic; the log never shows the password.
      static const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      std::string b;
      const std::string& s = c.login;
      for (std::size_t i = 0; i < s.size(); i += 3) {
        // Bytes are cast to unsigned char first so values above 127 do not sign-extend into the
        // high bits.
        unsigned v = static_cast<unsigned char>(s[i]) << 16;
        if (i + 1 < s.size()) v |= static_cast<unsigned char>(s[i + 1]) << 8;
        if (i + 2 < s.size()) v |= static_cast<unsigned char>(s[i + 2]);
        b += kB64[(v >> 18) & 63];
        b += kB64[(v >> 12) & 63];
        // When only one byte is left, both of the last two characters become =.
        b += i + 1 < s.size() ? kB64[(v >> 6) & 63] : '=';
        b += i + 2 < s.size() ? kB64[v & 63] : '=';
      }
      expected = "Basic " + b;
    }
    EXPECT_EQ(seen.back().proxyAuthorization, expected);
    EXPECT_EQ(client.LastErrorText().find(kProxyPassword), std::string::npos) << client.LastErrorText();
    if (!expected.empty()) {
      // Dropping the six characters of "Basic " checks that the encoded credentials are not logged
      // either.
      EXPECT_EQ(client.LastErrorText().find(expected.substr(6)), std::string::npos);
    }
  }

  // No proxy: the environment's is not used, even though it is set.
  hooks_.ConnectTo(kTestServiceHost, 80, http_.port());
  // Rerouting is restored because a client with no proxy connects to the host directly.
  const std::size_t before = proxy.Requests().size();
  const std::size_t served = http_.Requests().size();
  net::HttpClient client;
  net::HttpResponse response;
  // SetProxy is never called, so the default mode must ignore the proxy variables still set above.
  ASSERT_TRUE(client.Send({kTestServiceHost, 80, false}, FormPost("/p", "v"), response));
  EXPECT_EQ(proxy.Requests().size(), before);
  EXPECT_EQ(http_.Requests().size(), served + 1);
}

TEST_F(NetHttp, SaveLastError_WritesAReadableXmlLog) {
  TempFolder tmp;
  net::HttpClient client;
  net::HttpResponse response;
  // closed.test has no rerouting entry, so the send fails. The value holds <, & and >, so
  // XmlReadable fails if any of them reaches the saved log unescaped.
  EXPECT_FALSE(client.Send({"closed.test", 80, false}, FormPost("/p", "v<&>"), response));
  const std::string path = tmp.Path("err.xml");
  ASSERT_TRUE(client.SaveLastError(path));
  EXPECT_TRUE(XmlReadable(path));
  std::string text;
  ASSERT_TRUE(files::ReadWholeFile(path, text));
  // The saved log names the host that was tried.
  EXPECT_NE(text.find("closed.test"), std::string::npos);
}

// --- FTP -------------------------------------------------------------------------

class NetFtp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ftp_.ok()) << ftp_.error();
    // Clears any upload-failure hook so that puts succeed unless a test arms one.
    hooks_.Unset("BRELVINOR_NET_FAIL_PUTS");
    // Sixteen known bytes make the full and partial remote contents predictable.
    ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("local.txt"), std::string("0123456789ABCDEF")));
  }

  // Only sets the connection parameters; nothing is sent until Connect.
  void Login(net::FtpClient& c, const std::string& password = FtpServer::kPassword) {
    c.SetHost("127.0.0.1");
    c.SetPort(ftp_.port());
    c.SetUser(FtpServer::kUser);
    c.SetPassword(password);
  }

  std::string Remote(const std::string& path) {
    std::string s;
    // The read result is ignored, so a missing remote file yields an empty string.
    files::ReadWholeFile(ftp_.Local(path), s);
    return s;
  }

  FtpServer ftp_;
  TempFolder tmp_;
  ScopedNetHooks hooks_;
};

TEST_F(NetFtp, Login_RefusedPassword_FailsWithALogThatHoldsNoPassword) {
  net::FtpClient wrong;
  Login(wrong, "Wrong&Password-1");
  EXPECT_FALSE(wrong.Connect());
  EXPECT_FALSE(wrong.IsConnected());
  const std::string log = wrong.LastErrorText();
  // 530 is the server's login refusal. The log must record it and show the PASS command with the
  // password masked.
  EXPECT_NE(log.find("530"), std::string::npos) << log;
  EXPECT_NE(log.find("PASS ***"), std::string::npos) << log;
  EXPECT_EQ(log.find("Wrong&Password-1"), std::string::npos) << log;
  ASSERT_TRUE(wrong.SaveLastError(tmp_.Path("e.xml")));
  EXPECT_TRUE(XmlReadable(tmp_.Path("e.xml")));

  net::FtpClient right;
  Login(right);
  ASSERT_TRUE(right.Connect()) << right.LastErrorText();
  EXPECT_TRUE(right.IsConnected());
  EXPECT_EQ(right.LastErrorText().find(FtpServer::kPassword), std::string::npos);
}

TEST_F(NetFtp, Folders_ChangeCreateOneLevelAtATime) {
  net::FtpClient c;
  Login(c);
  ASSERT_TRUE(c.Connect());
  EXPECT_TRUE(c.ChangeFolder(FtpServer::kReadOnly));
  EXPECT_FALSE(c.ChangeFolder("missing"));
  EXPECT_TRUE(c.CreateFolder("made"));
  EXPECT_TRUE(files::IsDirectory(ftp_.Local("made")));
  EXPECT_TRUE(c.ChangeFolder("made"));
  // One request with the whole text: the server makes no level in between.
  EXPECT_FALSE(c.CreateFolder("two/levels"));
  EXPECT_FALSE(files::Exists(ftp_.Local("two")));
  // Made in the login folder whatever folder the connection is in.
  EXPECT_TRUE(c.CreateFolder("second"));
  EXPECT_TRUE(files::IsDirectory(ftp_.Local("second")));
  EXPECT_TRUE(c.ChangeFolder("/made"));
  // A leading slash starts from the login folder, and an empty path returns there.
  EXPECT_TRUE(c.ChangeFolder(""));
}

TEST_F(NetFtp, Put_ListSize_InPassiveAndActiveMode) {
  for (const bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    const std::string name = passive ? "Upload+123_260101.txt" : "FTP2ACTIVE.TXT";
    net::FtpClient c;
    Login(c);
    c.SetPassive(passive);
    ASSERT_TRUE(c.Connect());
    // The first pass creates made and the second finds it already present.
    ASSERT_TRUE(c.ChangeFolder("made") || (c.CreateFolder("made") && c.ChangeFolder("made")));
    EXPECT_EQ(c.CountMatches(name), 0);
    ASSERT_TRUE(c.Put(tmp_.Path("local.txt"), name)) << c.LastErrorText();
    EXPECT_EQ(Remote("made/" + name), "0123456789ABCDEF");
    EXPECT_EQ(c.CountMatches(name), 1);
    // In the active pass the passive pass's upload is also there. A count of two means the upper
    // case .TXT name matches *.txt too.
    EXPECT_EQ(c.CountMatches("*.txt"), passive ? 1 : 2);
    EXPECT_EQ(c.FileSize(name), 16);
    // FileSize gives the byte count, or -1 for a file that is not there.
    EXPECT_EQ(c.FileSize("absent.txt"), -1);
  }
}

TEST_F(NetFtp, Put_ReadOnlyFolderAndBadNames_Fail) {
  net::FtpClient c;
  Login(c);
  ASSERT_TRUE(c.Connect());
  ASSERT_TRUE(c.ChangeFolder(FtpServer::kReadOnly));
  EXPECT_FALSE(c.Put(tmp_.Path("local.txt"), "X.TXT"));
  EXPECT_FALSE(files::Exists(ftp_.Local(std::string(FtpServer::kReadOnly) + "/X.TXT")));
  ASSERT_TRUE(c.ChangeFolder(""));
  // A name with .. would leave the folder, and CR LF would add a DELE command on the control
  // connection; both must be refused.
  EXPECT_FALSE(c.Put(tmp_.Path("local.txt"), "../X.TXT"));
  EXPECT_FALSE(c.Put(tmp_.Path("local.txt"), "A\r\nDELE B"));
  // A missing local file fails without creating the remote one.
  EXPECT_FALSE(c.Put(tmp_.Path("missing.txt"), "M.TXT"));
  EXPECT_FALSE(files::Exists(ftp_.Local("M.TXT")));
}

TEST_F(NetFtp, FailPutsHook_FailsTheNextPutsAfterTheirBytes) {
  // The next two puts stop after 5 bytes and report failure, so the first leaves 01234. The third
  // put runs normally and overwrites the partial file.
  hooks_.FailPuts(2, 5);
  net::FtpClient c;
  Login(c);
  ASSERT_TRUE(c.Connect());
  EXPECT_FALSE(c.Put(tmp_.Path("local.txt"), "PART.TXT"));
  EXPECT_EQ(Remote("PART.TXT"), "01234");
  EXPECT_FALSE(c.Put(tmp_.Path("local.txt"), "PART.TXT"));
  ASSERT_TRUE(c.Put(tmp_.Path("local.txt"), "PART.TXT")) << c.LastErrorText();
  EXPECT_EQ(Remote("PART.TXT"), "0123456789ABCDEF");
}

TEST_F(NetFtp, ExplicitProxy_TunnelsTheSession) {
  RecordingProxy proxy;
  ASSERT_TRUE(proxy.ok()) << proxy.error();
  net::Proxy p;
  p.mode = net::Proxy::Mode::Explicit;
  p.host = "127.0.0.1";
  p.port = proxy.port();
  p.user = "puser";
  p.password = kProxyPassword;
  net::FtpClient c;
  Login(c);
  c.SetProxy(p);
  ASSERT_TRUE(c.Connect()) << c.LastErrorText();
  ASSERT_TRUE(c.Put(tmp_.Path("local.txt"), "PROXIED.TXT")) << c.LastErrorText();
  EXPECT_EQ(Remote("PROXIED.TXT"), "0123456789ABCDEF");
  const auto seen = proxy.Requests();
  // The first request is the control connection's CONNECT to the server's own port, and it carries
  // the proxy login.
  ASSERT_GE(seen.size(), 2u);  // the control connection and a data connection
  EXPECT_EQ(seen[0].method, "CONNECT");
  EXPECT_EQ(seen[0].target, "127.0.0.1:" + std::to_string(ftp_.port()));
  EXPECT_FALSE(seen[0].proxyAuthorization.empty());
  EXPECT_EQ(c.LastErrorText().find(kProxyPassword), std::string::npos);

  // The system's proxy is not used for FTP.
  hooks_.Set("ftp_proxy", "http://127.0.0.1:" + std::to_string(proxy.port()));
  hooks_.Set("all_proxy", "http://127.0.0.1:" + std::to_string(proxy.port()));
  const std::size_t before = proxy.Requests().size();
  net::FtpClient direct;
  Login(direct);
  net::Proxy system;
  system.mode = net::Proxy::Mode::System;
  direct.SetProxy(system);
  ASSERT_TRUE(direct.Connect());
  ASSERT_TRUE(direct.Put(tmp_.Path("local.txt"), "DIRECT.TXT"));
  EXPECT_EQ(proxy.Requests().size(), before);
}

}  // namespace
