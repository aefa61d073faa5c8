#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/serial/fake_peer.h"

namespace loggersim {

// A Hayes modem: answers AT commands in verbal or numeric form, dials, and
// once connected passes bytes both ways between the line and the far end (a
// simulated logger or paging service) until the escape ("+++" between
// guard times) brings it back to commands. It follows the line's rate, so
// the far end sees the rate the port sets.
class HayesModemPeer : public platform::serial::FakePeer {
 public:
  struct Options {
    // What a dial ends with: "CONNECT", "BUSY", "NO CARRIER", "NO ANSWER",
    // "NO DIALTONE", "ERROR", or "" for no answer at all.
    std::string dialResult = "CONNECT";
    std::string connectSpeed = "9600";
    std::int64_t dialMs = 300;
    std::int64_t guardMs = 1000;
    // Echo of commands as the modem starts up and after ATZ.
    bool echo = true;
  };

  HayesModemPeer(platform::serial::FakePeer* farEnd, Options options);
  explicit HayesModemPeer(platform::serial::FakePeer* farEnd);
  ~HayesModemPeer() override;

  void OnConnect(platform::serial::PeerOutput& out) override;
  void OnBytes(std::span<const std::uint8_t> written, platform::serial::PeerOutput& out) override;
  void OnLine(const platform::serial::LineSettings& line, platform::serial::PeerOutput& out) override;
  void OnPoll(platform::serial::PeerOutput& out) override;
  bool Done() const override { return hungUp_; }
  std::string Problem() const override;

  bool online() const { return online_; }
  const std::vector<std::string>& commands() const { return commands_; }
  const std::string& dialled() const { return dialled_; }

 private:
  class FarOutput;
  void Command(const std::string& line, platform::serial::PeerOutput& out);
  void Result(int code, platform::serial::PeerOutput& out, std::int64_t delayMs = 0,
              const std::string& suffix = {});
  void Info(const std::string& text, platform::serial::PeerOutput& out);
  void Reset();

  platform::serial::FakePeer* farEnd_;
  Options options_;
  std::unique_ptr<FarOutput> farOutput_;
  bool echo_;
  bool verbal_ = true;
  std::map<int, int> registers_;
  std::string line_;
  bool online_ = false;
  bool connected_ = false;  // a call is up (online or escaped)
  bool hungUp_ = false;
  std::vector<std::string> commands_;
  std::string dialled_;
  // Escape detection.
  std::int64_t lastByteMs_ = 0;
  int pluses_ = 0;
  std::int64_t plusesAt_ = 0;
};

}  // namespace loggersim
