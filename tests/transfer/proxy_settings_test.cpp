/*
 * Builds proxy records in the proxy_pos layout and checks how HttpProxyFromSettings and
 * FtpProxyFromSettings read them. Mode 0 or an unknown mode gives no proxy. Mode 1 gives the
 * system proxy for HTTP only, and mode 2 gives an explicit host and port for both. The host is the
 * 32-bit address written in dotted form, and the second address becomes the HTTP domain in the
 * login case.
 */
#include "transfer/proxy_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/bytes.h"

namespace {

namespace net = platform::net;
namespace pp = proxy_pos;

std::array<std::uint8_t, pp::kSize> Record(std::uint8_t mode, std::uint32_t address, std::uint32_t port,
                                           bool login, bool second) {
  // Zero-initialised, so the user and password copied without a terminator still end in zero.
  std::array<std::uint8_t, pp::kSize> r{};
  r[pp::kMode] = mode;
  bytes::PutU32(r.data() + pp::kPort, port);
  bytes::PutU32(r.data() + pp::kAddress, address);
  r[pp::kLogin] = login ? 1 : 0;
  std::memcpy(r.data() + pp::kUser, "puser", 5);
  std::memcpy(r.data() + pp::kPassword, "p&ss", 4);
  r[pp::kSecondAddressFlag] = second ? 1 : 0;
  bytes::PutU32(r.data() + pp::kSecondAddress, 0x0A000001);
  return r;
}

TEST(ProxySettings, HttpAndFtpClientsReadTheRecord) {
  struct Case {
    const char* name;
    std::array<std::uint8_t, pp::kSize> record;
    net::Proxy::Mode http;
    net::Proxy::Mode ftp;
    std::string host;
    int port;
    std::string user;
    std::string password;
    std::string domain;  // the HTTP client's; the FTP client never gets one
  } cases[] = {
      {"none", Record(0, 0xC0A80001, 8080, true, true), net::Proxy::Mode::None, net::Proxy::Mode::None, "", 0,
       "", "", ""},
      {"system", Record(1, 0xC0A80001, 8080, true, true), net::Proxy::Mode::System, net::Proxy::Mode::None,
       "", 0, "", "", ""},
      {"explicit", Record(2, 0xC0A80001, 8080, false, false), net::Proxy::Mode::Explicit,
       net::Proxy::Mode::Explicit, "192.168.0.1", 8080, "", "", ""},
      {"explicit with login and domain", Record(2, 0x7F000001, 3128, true, true), net::Proxy::Mode::Explicit,
       net::Proxy::Mode::Explicit, "127.0.0.1", 3128, "puser", "p&ss", "10.0.0.1"},
      {"unknown mode", Record(7, 0x7F000001, 3128, true, true), net::Proxy::Mode::None,
       net::Proxy::Mode::None, "", 0, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const net::Proxy h = HttpProxyFromSettings(c.record);
    EXPECT_EQ(h.mode, c.http);
    EXPECT_EQ(h.host, c.host);
    EXPECT_EQ(h.port, c.port);
    EXPECT_EQ(h.user, c.user);
    EXPECT_EQ(h.password, c.password);
    EXPECT_EQ(h.domain, c.domain);
    const net::Proxy f = FtpProxyFromSettings(c.record);
    EXPECT_EQ(f.mode, c.ftp);
    EXPECT_EQ(f.host, c.host);
    EXPECT_EQ(f.user, c.user);
    // The FTP client's port is not checked, and its domain must stay empty in every case.
    EXPECT_TRUE(f.domain.empty());
  }
  // A default record, mode byte 0, also gives no proxy.
  EXPECT_EQ(HttpProxyFromSettings({}).mode, net::Proxy::Mode::None);
}

}  // namespace
