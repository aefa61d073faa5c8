/*
 * Simulates the logger's built-in modem by taking bytes off the line before the logger sees them.
 * Hear watches for the switch sequence, then gathers bytes into a line and hands each
 * carriage-return-ended line to Answer until an ESC switches back. Answer logs the command, turns
 * echo off or builds a reply from the options and the caller's signal quality, and ends with OK.
 * TakePassThroughOption fills the options, which are read each time an answer is sent.
 */
#include "loggersim/pass_through_modem.h"

#include <algorithm>
#include <string_view>

#include "platform/text.h"

namespace loggersim {

namespace {

constexpr std::int64_t kAnswerDelayMs = 20;
constexpr std::string_view kSwitch = "...TERM";

}  // namespace

bool PassThroughModem::Hear(wire::Bytes& heard, const std::string& signalQuality,
                            platform::serial::PeerOutput& out) {
  if (!through_) {
    const auto at = std::search(heard.begin(), heard.end(), kSwitch.begin(), kSwitch.end());
    // Without the sequence nothing is taken and heard stays whole for the logger.
    if (at == heard.end()) return false;
    // Everything up to and including the sequence is dropped, so bytes that came before it never
    // reach the logger either.
    heard.erase(heard.begin(), at + static_cast<long>(kSwitch.size()));
    through_ = true;
    // Each switch turns echo back on and clears any partial line, so an ATE0 from an earlier
    // session does not carry over.
    echo_ = true;
    line_.clear();
    log_.emplace_back("TERM");
    out.SendText("t", kAnswerDelayMs);
    out.SendText("y", options_.readyMs);
  }
  std::size_t used = 0;
  // The loop also stops right after an ESC, so used counts the ESC and the bytes after it stay in
  // heard.
  for (; used < heard.size() && through_; ++used) {
    const std::uint8_t b = heard[used];
    if (b == wire::kEsc) {
      // Back to the logger; the line's bytes after the ESC are its own.
      through_ = false;
      log_.emplace_back("ESC");
      out.SendText("t", kAnswerDelayMs);
    } else if (b == wire::kCr) {
      if (echo_) out.SendText(line_ + "\r", 0);
      Answer(line_, signalQuality, out);
      line_.clear();
    } else if (line_.size() < 256) {
      line_ += static_cast<char>(b);
    }
  }
  // The result is true even when heard held nothing beyond the switch.
  heard.erase(heard.begin(), heard.begin() + static_cast<long>(used));
  return true;
}

void PassThroughModem::Answer(const std::string& typed, const std::string& signalQuality,
                              platform::serial::PeerOutput& out) {
  // Bytes before the first "AT" are dropped, so a typed "xxATE0" is handled and logged as "ATE0".
  const std::size_t at = typed.find("AT");
  if (at == std::string::npos) return;  // a modem takes nothing but commands
  const std::string command = typed.substr(at);
  log_.push_back(command);
  std::string reply;
  // Matching is exact and case-sensitive; ATE0 and any unlisted AT command get a bare OK.
  if (command == "ATE0") {
    echo_ = false;
  } else if (command == "AT+COPS?") {
    reply = "+COPS: 0,0,\"" + options_.operatorName + "\"";
  } else if (command == "AT+CREG?") {
    reply = "+CREG: " + options_.registration;
  } else if (command == "AT+CSQ") {
    reply = "+CSQ: " + signalQuality;
  }
  // With a reply the text is "\r\n+CSQ: n,m\r\n\r\nOK\r\n"; without one it is just "\r\nOK\r\n".
  out.SendText((reply.empty() ? "" : "\r\n" + reply + "\r\n") + "\r\nOK\r\n", kAnswerDelayMs);
}

std::string PassThroughModem::Text() const {
  std::string text;
  for (const std::string& line : log_) text += line + "\n";
  return text;
}

const char* PassThroughOptionsSynopsis() {
  return "pass-through modem options (types 14, 15): [--modem-ready-ms MS]\n"
         "       [--modem-operator NAME] [--modem-registration N]\n";
}

const char* PassThroughOptionsHelp() {
  return "the built-in modem of types 14 and 15 (logger options): \"...TERM\" switches\n"
         "the logger through to it ('t', then 'y' when it is ready); it echoes commands\n"
         "until \"ATE0\", answers \"AT+COPS?\", \"AT+CREG?\" and \"AT+CSQ\" (as --csq) and\n"
         "OK to any other AT command; an ESC switches back ('t'). --save writes each\n"
         "switch and command, one a line, to FILE.modem\n"
         "  --modem-ready-ms MS  from the switch to 'y', 0-120000 (default 5000;\n"
         "                      the host drains the line before it waits for 'y')\n"
         "  --modem-operator NAME  the network operator of \"+COPS: 0,0,\"NAME\"\"\n"
         "                      (default NET)\n"
         "  --modem-registration N  the registration status of \"+CREG: 0,N\", 0-5\n"
         "                      (default 1: home network; 5 roaming)\n";
}

int TakePassThroughOption(int argc, char** argv, int i, PassThroughModem& modem, std::string& why) {
  const std::string arg = argv[i];
  if (arg != "--modem-ready-ms" && arg != "--modem-operator" && arg != "--modem-registration") return 0;
  if (i + 1 >= argc) return why = arg + " needs a value", -1;
  const std::string value = argv[i + 1];
  PassThroughModem::Options& o = modem.options();
  if (arg == "--modem-operator") {
    // Quotes are refused because the name is placed between quotes in the +COPS reply.
    if (value.empty() || value.size() > 32 || value.find('"') != std::string::npos)
      return why = "--modem-operator wants a name of 1 to 32 characters without quotes, not \"" + value + "\"", -1;
    o.operatorName = value;
    return 2;
  }
  long long n = 0;
  const bool number = text::ParseInt(value, n);
  if (arg == "--modem-ready-ms") {
    if (!number || n < 0 || n > 120000)
      return why = "--modem-ready-ms wants milliseconds from 0 to 120000, not \"" + value + "\"", -1;
    o.readyMs = n;
    return 2;
  }
  // Only --modem-registration gets here; a value of 3 is stored as "0,3", so the reply reads
  // "+CREG: 0,3".
  if (!number || n < 0 || n > 5)
    return why = "--modem-registration wants a status from 0 to 5, not \"" + value + "\"", -1;
  o.registration = "0," + std::to_string(n);
  return 2;
}

}  // namespace loggersim
