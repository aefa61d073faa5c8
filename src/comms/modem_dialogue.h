#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// One entry of a send/expect script: what to send, what must come back, how
// often to try and how long to wait.
struct ScriptNode {
  std::string sendText;      // sent unchanged; carries its own CR
  bool hasExpected = false;  // false: nothing is awaited
  std::string expected;
  std::int32_t retries = 0;  // sends left
  std::int32_t timeoutSeconds = 3;
  std::unique_ptr<ScriptNode> next;
};

// The paging (TAP) script: wake the service, ask for the paging mode, send the
// message block. Without a message the block carries an empty message line.
std::unique_ptr<ScriptNode> BuildPagerScript(std::string_view pagerId, const char* message);
void FreeScript(std::unique_ptr<ScriptNode>& script);

// The paging block checksum: the sum from STX to ETX inclusive, modulo 4096,
// as three characters of four bits each plus 0x30, most significant first.
std::string TapChecksum(std::string_view block);

// A text that goes into an AT command, without the control characters that
// would end the command or start another.
std::string OneCommand(std::string_view text);

// The number a modem is asked to dial: the outside-line prefix put in front
// when it is wanted and missing, taken off when it is not wanted.
std::string DialNumber(std::string_view number, std::string_view prefix, int prefixWanted);
