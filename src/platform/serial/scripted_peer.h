#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/fake_peer.h"

// A peer that plays a recorded exchange: it waits for the bytes it expects
// and answers with the bytes it was given, after the delays it was given. It
// is strict: any byte it did not expect is a problem, reported with the
// script line.
//
// Exchange files, one step a line, '#' starts a comment:
//   expect "ATZ" 0D        bytes the port must write next; ?? matches any byte
//   send "OK" 0D 0A        bytes sent back
//   wait 250               milliseconds before the next send
//   line 9600 2            the next expected bytes must come at this rate and
//                          framing code (the code may be left out)
// Bytes are two-digit hex numbers (spaces optional: 0D0A) or quoted text with
// the escapes \r \n \t \0 \\ \" and \xHH. Delays count from the moment the
// last expected bytes were complete.
namespace platform::serial {

class ScriptedPeer : public FakePeer {
 public:
  struct Step {
    enum class Kind { Expect, Send, Wait, Line };
    Kind kind = Kind::Send;
    std::vector<int> bytes;  // -1 in an expect: any byte
    std::int64_t ms = 0;
    LineSettings line;
    bool anyFraming = true;
    int sourceLine = 0;
  };

  ScriptedPeer() = default;

  // Builds a script in code.
  ScriptedPeer& Expect(std::string_view bytes);
  ScriptedPeer& Expect(std::span<const std::uint8_t> bytes);
  ScriptedPeer& Send(std::string_view bytes);
  ScriptedPeer& Send(std::span<const std::uint8_t> bytes);
  ScriptedPeer& Wait(std::int64_t ms);
  // Wait(delayMs) then Send(bytes).
  ScriptedPeer& Reply(std::string_view bytes, std::int64_t delayMs = 0);
  ScriptedPeer& Reply(std::span<const std::uint8_t> bytes, std::int64_t delayMs = 0);
  ScriptedPeer& ExpectLine(std::uint32_t baudRate, std::optional<int> framing = std::nullopt);

  // Reads an exchange file's text; false with the reason (and line) in error.
  bool Parse(std::string_view script, std::string& error);
  bool Load(const std::string& path, std::string& error);

  void OnConnect(PeerOutput& out) override;
  void OnBytes(std::span<const std::uint8_t> written, PeerOutput& out) override;
  void OnLine(const LineSettings& line, PeerOutput& out) override;
  bool Done() const override;
  std::string Problem() const override;

  const std::vector<Step>& Steps() const { return steps_; }
  // Steps played so far.
  std::size_t Position() const { return next_; }

 private:
  void Play(PeerOutput& out);
  void Fail(std::string problem);
  bool LineMatches(const Step& want) const;
  std::string Where(const Step& step) const;

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::size_t matched_ = 0;  // bytes of the current expect seen so far
  std::int64_t delayMs_ = 0;
  bool started_ = false;
  std::optional<Step> wantLine_;
  std::optional<LineSettings> line_;
  std::string problem_;
};

}  // namespace platform::serial
