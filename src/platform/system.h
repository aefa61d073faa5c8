#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the library asks of the machine itself: its name and the address of
// its first network adapter.
namespace platform::system {

// The computer's name; false when it cannot be read.
bool ComputerName(std::string& name);

// An adapter's address as the original platform gave it: an 8-byte field,
// the hardware address first and zeros after it.
using AdapterAddress = std::array<std::uint8_t, 8>;

// One network interface as the system lists it, in the system's order.
struct Interface {
  std::string name;
  bool loopback = false;
  bool up = false;
  std::vector<std::uint8_t> hardware;
};

std::vector<Interface> ListInterfaces();

// The first adapter among interfaces: the first one that is up and has a
// hardware address, else the first with any hardware address. Loopback
// interfaces and all-zero addresses do not count. False (and zeros) when
// there is none.
bool PickAdapterAddress(const std::vector<Interface>& interfaces, AdapterAddress& out);
bool FirstAdapterAddress(AdapterAddress& out);

// The 8 bytes as 16 lower-case hex digits.
std::string AdapterAddressText(const AdapterAddress& address);
// The first adapter's address as text; zeros when the machine has none.
std::string FirstAdapterAddressText();

namespace testing {
// Pins the first adapter's address for the life of the object (nested ones
// stack), so that what is sent with it can be checked.
class ScopedAdapterAddress {
 public:
  explicit ScopedAdapterAddress(const AdapterAddress& address);
  ~ScopedAdapterAddress();
  ScopedAdapterAddress(const ScopedAdapterAddress&) = delete;
  ScopedAdapterAddress& operator=(const ScopedAdapterAddress&) = delete;

 private:
  const AdapterAddress* previous_;
  AdapterAddress address_;
};
}  // namespace testing

}  // namespace platform::system
