#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets the network kit's test variables (and any other environment
// variable, such as http_proxy) for the life of the object, and makes the
// kit read them; the previous values come back afterwards.
class ScopedNetHooks {
 public:
  ScopedNetHooks() = default;
  ~ScopedNetHooks();
  ScopedNetHooks(const ScopedNetHooks&) = delete;
  ScopedNetHooks& operator=(const ScopedNetHooks&) = delete;

  ScopedNetHooks& Set(const std::string& name, const std::string& value);
  ScopedNetHooks& Unset(const std::string& name);
  // BRELVINOR_NET_CA_FILE: the test authority.
  ScopedNetHooks& TrustTestAuthority();
  // BRELVINOR_NET_CONNECT_TO: host:port to 127.0.0.1:loopbackPort (added to
  // the entries set before).
  ScopedNetHooks& ConnectTo(const std::string& host, int port, int loopbackPort);
  // BRELVINOR_NET_FAIL_PUTS.
  ScopedNetHooks& FailPuts(int count, long long afterBytes = 0);

  // Every variable set, as "NAME=VALUE" words for a child's environment.
  std::string EnvWords() const;

 private:
  void Remember(const std::string& name);
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  std::vector<std::pair<std::string, std::string>> set_;
  std::string connectTo_;
};
