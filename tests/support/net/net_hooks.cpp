/*
 * Each Set or Unset first remembers a variable's value as it was before this object first changed
 * it, then changes the environment and has the network library reload its hooks. The destructor
 * restores the remembered values in reverse order and reloads once more.
 */
#include "support/net/net_hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/net.h"
#include "support/net/test_certificates.h"

ScopedNetHooks::~ScopedNetHooks() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second) {
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    } else {
      ::unsetenv(it->first.c_str());
    }
  }
  platform::net::testing::ReloadHooks();
}

void ScopedNetHooks::Remember(const std::string& name) {
  for (const auto& s : saved_) {
    // Only the first value seen is kept, so restoring gives back the value from before this
    // object, however many times the name was set.
    if (s.first == name) return;
  }
  const char* old = std::getenv(name.c_str());
  saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
}

ScopedNetHooks& ScopedNetHooks::Set(const std::string& name, const std::string& value) {
  // A variable with the library's prefix is ignored when hooks are built out, so the test fails
  // here instead of passing for the wrong reason.
  if (name.rfind("BRELVINOR_NET_", 0) == 0 && !platform::net::testing::HooksEnabled())
    ADD_FAILURE() << "The library was built without BRELVINOR_TEST_HOOKS=ON and ignores " << name;
  Remember(name);
  ::setenv(name.c_str(), value.c_str(), 1);
  set_.emplace_back(name, value);
  platform::net::testing::ReloadHooks();
  return *this;
}

ScopedNetHooks& ScopedNetHooks::Unset(const std::string& name) {
  Remember(name);
  ::unsetenv(name.c_str());
  platform::net::testing::ReloadHooks();
  return *this;
}

ScopedNetHooks& ScopedNetHooks::TrustTestAuthority() {
  return Set("BRELVINOR_NET_CA_FILE", GetTestCertificates().caFile);
}

ScopedNetHooks& ScopedNetHooks::ConnectTo(const std::string& host, int port, int loopbackPort) {
  if (!connectTo_.empty()) connectTo_ += ",";
  connectTo_ += host + ":" + std::to_string(port) + ":127.0.0.1:" + std::to_string(loopbackPort);
  return Set("BRELVINOR_NET_CONNECT_TO", connectTo_);
}

ScopedNetHooks& ScopedNetHooks::FailPuts(int count, long long afterBytes) {
  return Set("BRELVINOR_NET_FAIL_PUTS", std::to_string(count) + ":" + std::to_string(afterBytes));
}

// Only values given by Set appear, and Unset removes nothing from the list; setting X=1 and then
// X=2 yields "X=2".
std::string ScopedNetHooks::EnvWords() const {
  std::string words;
  // The last value of a name wins, as in the environment itself.
  for (std::size_t i = 0; i < set_.size(); ++i) {
    bool later = false;
    for (std::size_t j = i + 1; j < set_.size(); ++j) later = later || set_[j].first == set_[i].first;
    if (!later) words += (words.empty() ? "" : " ") + set_[i].first + "=" + set_[i].second;
  }
  return words;
}
