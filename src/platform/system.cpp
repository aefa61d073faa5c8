/*
 * Reports the host name and a hardware address for the machine. ListInterfaces gathers the
 * link-layer entries from getifaddrs. PickAdapterAddress chooses one address from such a list, and
 * FirstAdapterAddress does both unless a test has pinned an address with ScopedAdapterAddress.
 * Scopes nest because each one restores the previous pin when it ends.
 */
#include "platform/system.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace platform::system {

bool ComputerName(std::string& name) {
  char buf[HOST_NAME_MAX + 1] = {};
  // One byte is held back from gethostname, so buf still ends in a zero when the name is
  // truncated. An empty name counts as failure.
  if (::gethostname(buf, sizeof buf - 1) != 0 || buf[0] == '\0') return false;
  name = buf;
  return true;
}

std::vector<Interface> ListInterfaces() {
  std::vector<Interface> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return out;
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    // Only AF_PACKET entries carry a hardware address; entries of other families for the same
    // interface are skipped.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET) continue;
    const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
    Interface i;
    i.name = a->ifa_name ? a->ifa_name : "";
    i.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
    i.up = (a->ifa_flags & IFF_UP) != 0;
    // A reported length larger than sll_addr is clamped to the array's size.
    const std::size_t n = std::min<std::size_t>(ll->sll_halen, sizeof ll->sll_addr);
    i.hardware.assign(ll->sll_addr, ll->sll_addr + n);
    out.push_back(std::move(i));
  }
  ::freeifaddrs(list);
  return out;
}

namespace {
// Loopback interfaces and all-zero addresses are skipped because they do not identify the machine.
bool Usable(const Interface& i) {
  return !i.loopback && std::any_of(i.hardware.begin(), i.hardware.end(), [](std::uint8_t b) { return b != 0; });
}
}  // namespace

bool PickAdapterAddress(const std::vector<Interface>& interfaces, AdapterAddress& out) {
  out.fill(0);
  // An interface that is down (a spare bridge or a virtual one with a random
  // address) is used only when no interface is up, so the address we send
  // stays the same from one run to the next.
  const Interface* pick = nullptr;
  for (const Interface& i : interfaces) {
    if (Usable(i) && i.up) {
      pick = &i;
      break;
    }
  }
  if (!pick) {
    for (const Interface& i : interfaces) {
      if (Usable(i)) {
        pick = &i;
        break;
      }
    }
  }
  if (!pick) return false;
  // Addresses longer than out are cut off; shorter ones leave the zero bytes from the fill at the
  // end.
  std::copy_n(pick->hardware.begin(), std::min(pick->hardware.size(), out.size()), out.begin());
  return true;
}

namespace {
const AdapterAddress* g_pinnedAdapter = nullptr;
}  // namespace

bool FirstAdapterAddress(AdapterAddress& out) {
  if (g_pinnedAdapter) {
    out = *g_pinnedAdapter;
    return true;
  }
  return PickAdapterAddress(ListInterfaces(), out);
}

testing::ScopedAdapterAddress::ScopedAdapterAddress(const AdapterAddress& address)
    : previous_(g_pinnedAdapter), address_(address) {
  g_pinnedAdapter = &address_;
}

testing::ScopedAdapterAddress::~ScopedAdapterAddress() {
  g_pinnedAdapter = previous_;
}

std::string AdapterAddressText(const AdapterAddress& address) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(address.size() * 2);
  for (std::uint8_t b : address) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string FirstAdapterAddressText() {
  AdapterAddress a{};
  // The result is ignored: with no usable interface the address stays zeroed and the text is all
  // zero digits.
  FirstAdapterAddress(a);
  return AdapterAddressText(a);
}

}  // namespace platform::system
