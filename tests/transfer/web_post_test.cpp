/*
 * Checks three helpers of the web post, each as a plain function over a table of inputs:
 * ServerOfAddress splits an address into host, port, TLS flag and path; TrimWebAddress strips
 * blanks and trailing separators; and ReplyIsOk decides from a reply body whether the server
 * accepted.
 */
#include "transfer/web_post.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The scheme alone sets port and TLS: https gives 443 with TLS, while http or no scheme gives 80
// without it, and a missing path becomes "/".
TEST(WebPost, ServerPortAndTls_FromTheAddress) {
  struct Case {
    const char* address;
    const char* host;
    int port;
    bool tls;
    const char* path;
  } cases[] = {
      {"https://service.test/base/httpmessagereceiver.ashx", "service.test", 443, true,
       "/base/httpmessagereceiver.ashx"},
      {"http://service.test/x", "service.test", 80, false, "/x"},
      {"service.test/httpmessagereceiver.ashx", "service.test", 80, false, "/httpmessagereceiver.ashx"},
      {"http://service.test", "service.test", 80, false, "/"},
      {"10.1.2.3", "10.1.2.3", 80, false, "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    std::string path;
    const platform::net::HttpServer s = ServerOfAddress(c.address, path);
    EXPECT_EQ(s.host, c.host);
    EXPECT_EQ(s.port, c.port);
    EXPECT_EQ(s.tls, c.tls);
    EXPECT_EQ(path, c.path);
  }
}

TEST(WebPost, TrimWebAddress_BlanksThenSlashesThenBackslashes) {
  EXPECT_EQ(TrimWebAddress("  https://service.test/base/ \t"), "https://service.test/base");
  EXPECT_EQ(TrimWebAddress("http://a/b//"), "http://a/b");
  EXPECT_EQ(TrimWebAddress("http://a/b\\\\"), "http://a/b");
  // Slashes first, then backslashes: a slash before a backslash stays.
  EXPECT_EQ(TrimWebAddress("http://a/b/\\"), "http://a/b/");
  EXPECT_EQ(TrimWebAddress(" "), "");
}

// ok is accepted in either case as a separate word at the start, after leading blanks; one more
// leading blank than the accepted case is refused, so only a limited run of blanks is skipped.
TEST(WebPost, ReplyIsOk_OnlyWhenTheReplySaysOk) {
  struct Case {
    const char* body;
    bool ok;
  } cases[] = {
      {"ok", true},
      {"OK", true},
      {"OK thanks", true},
      {"  ok\r\n", true},
      {"ok\n", true},
      {"not ok", false},
      {"okay", false},
      {"broken", false},
      {"", false},
      {"....................ok", false},
      {"                  ok", true},
      {"                   ok", false},
  };
  // The body is printed in quotes so that blanks and line ends show in a failure.
  for (const Case& c : cases) EXPECT_EQ(ReplyIsOk(c.body), c.ok) << '"' << c.body << '"';
}

}  // namespace
