/*
 * Turns a stored proxy record into a platform::net::Proxy for HTTP and FTP clients. Both entry
 * points check the record's length and mode byte, then share Explicit for the address, port,
 * optional login and, for HTTP only, the domain.
 */
#include "transfer/proxy_settings.h"

#include <cstring>

#include "platform/bytes.h"
#include "platform/text.h"

namespace net = platform::net;

namespace {

net::Proxy Explicit(std::span<const std::uint8_t> record, bool withDomain) {
  namespace pp = proxy_pos;
  net::Proxy proxy;
  proxy.mode = net::Proxy::Mode::Explicit;
  proxy.host = ProxyAddressText(bytes::U32(record.data() + pp::kAddress));
  proxy.port = static_cast<int>(bytes::U32(record.data() + pp::kPort));
  // User and password stay empty unless the login flag byte is nonzero; each is read from its
  // 51-byte field.
  if (record[pp::kLogin] != 0) {
    proxy.user = std::string(text::FieldText(record.data() + pp::kUser, pp::kUserSize));
    proxy.password = std::string(text::FieldText(record.data() + pp::kPassword, pp::kPasswordSize));
  }
  if (withDomain && record[pp::kSecondAddressFlag] != 0) {
    proxy.domain = ProxyAddressText(bytes::U32(record.data() + pp::kSecondAddress));
  }
  return proxy;
}

}  // namespace

std::string ProxyAddressText(std::uint32_t address) {
  // Example: 0xC0A80001 prints as 192.168.0.1.
  return text::Format("%d.%d.%d.%d", static_cast<int>((address >> 24) & 0xFF),
                      static_cast<int>((address >> 16) & 0xFF), static_cast<int>((address >> 8) & 0xFF),
                      static_cast<int>(address & 0xFF));
}

net::Proxy HttpProxyFromSettings(std::span<const std::uint8_t> record) {
  // A record shorter than 118 bytes gives a default Proxy before any byte is read.
  if (record.size() < proxy_pos::kSize) return {};
  switch (record[proxy_pos::kMode]) {
    case 1: {
      net::Proxy proxy;
      proxy.mode = net::Proxy::Mode::System;
      return proxy;
    }
    case 2:
      return Explicit(record, true);
    default:
      return {};
  }
}

net::Proxy FtpProxyFromSettings(std::span<const std::uint8_t> record) {
  if (record.size() < proxy_pos::kSize || record[proxy_pos::kMode] != 2) return {};
  return Explicit(record, false);
}
