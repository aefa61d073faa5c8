#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/net.h"

// The settings' proxy record (118 bytes, inside each web-service record):
// mode byte (1 the system's proxy, 2 an explicit one), 32-bit port, 32-bit
// address (most significant byte first when printed), login flag, user and
// password (51 bytes each), second-address flag and the second address, which
// serves as the login's domain.
namespace proxy_pos {
inline constexpr std::size_t kMode = 0;
inline constexpr std::size_t kPort = 1;
inline constexpr std::size_t kAddress = 5;
inline constexpr std::size_t kLogin = 9;
inline constexpr std::size_t kUser = 10;
inline constexpr std::size_t kUserSize = 51;
inline constexpr std::size_t kPassword = 61;
inline constexpr std::size_t kPasswordSize = 51;
inline constexpr std::size_t kSecondAddressFlag = 112;
inline constexpr std::size_t kSecondAddress = 113;
inline constexpr std::size_t kSize = 118;
static_assert(kUser + kUserSize == kPassword && kPassword + kPasswordSize == kSecondAddressFlag);
static_assert(kSecondAddress + 4 <= kSize);
}  // namespace proxy_pos

// "%d.%d.%d.%d" of a stored 32-bit address, most significant byte first.
std::string ProxyAddressText(std::uint32_t address);

// The proxy an HTTP client gets: mode 1 the system's, mode 2 the address,
// port, login when its flag is set and the second address as the login's
// domain when that flag is set; anything else none. An empty record is none.
platform::net::Proxy HttpProxyFromSettings(std::span<const std::uint8_t> record);
// The proxy an FTP client gets: only mode 2, without a domain; else none.
platform::net::Proxy FtpProxyFromSettings(std::span<const std::uint8_t> record);
