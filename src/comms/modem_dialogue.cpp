#include "comms/modem_dialogue.h"

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kAck = 0x06;
constexpr char kCr = 0x0D;
constexpr char kEsc = 0x1B;

std::unique_ptr<ScriptNode> Node(std::string send, std::string expected, std::int32_t retries) {
  auto node = std::make_unique<ScriptNode>();
  node->sendText = std::move(send);
  node->hasExpected = true;
  node->expected = std::move(expected);
  node->retries = retries;
  node->timeoutSeconds = 3;
  return node;
}

// A pager id or message with a control character in it (CR, ETX, ESC)
// would end or break the paging block early: only printable characters go.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b != 0x7F) out += c;
  }
  return out;
}

}  // namespace

std::string OneCommand(std::string_view text) { return Printable(text); }

std::string TapChecksum(std::string_view block) {
  unsigned sum = 0;
  for (char c : block) sum += static_cast<unsigned char>(c);
  sum &= 0xFFF;
  std::string out;
  for (int shift = 8; shift >= 0; shift -= 4) out += static_cast<char>(((sum >> shift) & 0xF) + 0x30);
  return out;
}

std::unique_ptr<ScriptNode> BuildPagerScript(std::string_view pagerId, const char* message) {
  std::string block;
  block += kStx;
  block += Printable(pagerId);
  block += kCr;
  if (message != nullptr) block += Printable(message);
  block += kCr;
  block += kEtx;
  std::string send = block + TapChecksum(block) + kCr;

  auto first = Node(std::string(1, kCr), std::string("ID=") + kCr, 10);
  auto second = Node(std::string{kEsc, 'P', 'G', '1', kCr}, std::string{kEsc, '[', 'p', kCr}, 2);
  auto third = Node(std::move(send), std::string{kAck, kCr}, 2);
  second->next = std::move(third);
  first->next = std::move(second);
  return first;
}

void FreeScript(std::unique_ptr<ScriptNode>& script) {
  // Unlinked one by one so a long list never recurses deeply.
  while (script) script = std::move(script->next);
}

std::string DialNumber(std::string_view rawNumber, std::string_view rawPrefix, int prefixWanted) {
  // A CR inside a stored number would end the dial and start a command of
  // its own.
  const std::string numberText = OneCommand(rawNumber);
  const std::string prefixText = OneCommand(rawPrefix);
  const std::string_view number = numberText;
  const std::string_view prefix = prefixText;
  const bool hasPrefix = !prefix.empty() && number.substr(0, prefix.size()) == prefix;
  if (prefixWanted && !hasPrefix) return std::string(prefix) + std::string(number);
  if (!prefixWanted && hasPrefix) return std::string(number.substr(prefix.size()));
  return std::string(number);
}
