/*
 * Simulates a Hayes-style modem between the serial line and a far-end fake peer. In command mode
 * it echoes, gathers a line up to CR and runs the AT commands in it. A dial answered with CONNECT
 * puts it online; written bytes then go to the far end, and the far end's output reaches the line
 * only through FarOutput while online. A guarded +++ returns the modem to command mode, and ATH or
 * a dropped DTR ends the call. Each of the four callbacks first points FarOutput at its current
 * output.
 */
#include "loggersim/hayes_modem_peer.h"

#include <cctype>

#include "platform/clock.h"

namespace loggersim {

namespace {

std::int64_t Now() { return platform::clock::Get().TickMs(); }

// Result codes and their words; the index is the numeric code.
const char* const kWords[] = {"OK",    "CONNECT",     "RING", "NO CARRIER", "ERROR",
                              "",      "NO DIALTONE", "BUSY", "NO ANSWER"};

// Index 5 is skipped so an empty dial result never matches the blank slot; an unknown word gives
// -1.
int CodeOf(const std::string& word) {
  for (int i = 0; i < 9; ++i) {
    if (word == kWords[i] && i != 5) return i;
  }
  return -1;
}

}  // namespace

// What the far end sends reaches the line only while the call is online.
class HayesModemPeer::FarOutput : public platform::serial::PeerOutput {
 public:
  explicit FarOutput(HayesModemPeer& modem) : modem_(modem) {}
  void Send(std::span<const std::uint8_t> bytes, std::int64_t delayMs) override {
    if (modem_.online_ && line_ != nullptr) line_->Send(bytes, delayMs);
  }
  platform::serial::PeerOutput* line_ = nullptr;

 private:
  HayesModemPeer& modem_;
};

HayesModemPeer::HayesModemPeer(platform::serial::FakePeer* farEnd, Options options)
    : farEnd_(farEnd),
      options_(std::move(options)),
      farOutput_(std::make_unique<FarOutput>(*this)),
      echo_(options_.echo) {}

HayesModemPeer::HayesModemPeer(platform::serial::FakePeer* farEnd) : HayesModemPeer(farEnd, Options{}) {}
HayesModemPeer::~HayesModemPeer() = default;

std::string HayesModemPeer::Problem() const { return farEnd_ ? farEnd_->Problem() : std::string(); }

void HayesModemPeer::Reset() {
  echo_ = options_.echo;
  verbal_ = true;
  registers_.clear();
}

void HayesModemPeer::OnConnect(platform::serial::PeerOutput& out) { farOutput_->line_ = &out; }

void HayesModemPeer::OnLine(const platform::serial::LineSettings& line, platform::serial::PeerOutput& out) {
  farOutput_->line_ = &out;
  // Dropping DTR ends a call.
  if (!line.dtr && connected_) {
    online_ = false;
    connected_ = false;
    hungUp_ = true;
  }
  // The far end sees every line change, whether the modem is online or not.
  if (farEnd_) farEnd_->OnLine(line, *farOutput_);
}

void HayesModemPeer::OnPoll(platform::serial::PeerOutput& out) {
  farOutput_->line_ = &out;
  // The third '+' must be followed by a full guard time of silence before the modem answers OK and
  // leaves data mode; any byte within that time clears pluses_ in OnBytes.
  if (online_ && pluses_ == 3 && Now() - plusesAt_ >= options_.guardMs) {
    online_ = false;
    pluses_ = 0;
    Result(0, out);
  }
  if (online_ && farEnd_) farEnd_->OnPoll(*farOutput_);
}

void HayesModemPeer::Result(int code, platform::serial::PeerOutput& out, std::int64_t delayMs,
                            const std::string& suffix) {
  if (verbal_) {
    // The verbal form wraps the word in CR LF, and the numeric form is the code and a CR, so
    // CONNECT gives "1\r" with no speed.
    out.SendText("\r\n" + std::string(kWords[code]) + suffix + "\r\n", delayMs);
  } else {
    out.SendText(std::to_string(code) + "\r", delayMs);
  }
}

void HayesModemPeer::Info(const std::string& text, platform::serial::PeerOutput& out) {
  out.SendText(verbal_ ? "\r\n" + text + "\r\n" : text + "\r\n");
}

void HayesModemPeer::OnBytes(std::span<const std::uint8_t> written, platform::serial::PeerOutput& out) {
  farOutput_->line_ = &out;
  const std::int64_t now = Now();
  if (online_) {
    for (std::uint8_t b : written) {
      // The first '+' counts only after a guard time of silence since the last byte, and each
      // later '+' only within the guard time of the one before; any other byte starts the count
      // over. The pluses still go to the far end.
      const bool spaced = pluses_ > 0 ? now - plusesAt_ < options_.guardMs : now - lastByteMs_ >= options_.guardMs;
      if (b == '+' && pluses_ < 3 && spaced) {
        ++pluses_;
        plusesAt_ = now;
      } else {
        pluses_ = 0;
      }
      lastByteMs_ = now;
    }
    if (farEnd_) farEnd_->OnBytes(written, *farOutput_);
    return;
  }
  lastByteMs_ = now;
  for (std::uint8_t b : written) {
    if (echo_) out.Send(std::span<const std::uint8_t>(&b, 1), 0);
    if (b == '\r') {
      std::string command;
      for (char c : line_) command += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      line_.clear();
      // Bytes before "AT" (noise, a stray LF) are not part of the command.
      const auto at = command.find("AT");
      if (at == std::string::npos) continue;
      Command(command.substr(at), out);
    } else if (b != '\n' && line_.size() < 256) {
      line_ += static_cast<char>(b);
    }
  }
}

void HayesModemPeer::Command(const std::string& line, platform::serial::PeerOutput& out) {
  commands_.push_back(line);
  // Parsing starts after "AT". number reads the digits at i and advances past them, or gives the
  // fallback when there are none, so both "ATE0" and "ATE" turn echo off.
  std::size_t i = 2;
  auto number = [&](int fallback) {
    int v = 0;
    bool any = false;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
      v = v * 10 + (line[i++] - '0');
      any = true;
    }
    return any ? v : fallback;
  };
  while (i < line.size()) {
    const char c = line[i++];
    switch (c) {
      case ' ': break;
      case 'Z': Reset(); number(0); break;
      case 'E': echo_ = number(0) != 0; break;
      case 'V': verbal_ = number(0) != 0; break;
      case 'Q': case 'X': case 'L': case 'M': number(0); break;
      case '&':
        if (i < line.size()) ++i;
        number(0);
        break;
      case 'H':
        number(0);
        if (connected_) hungUp_ = true;
        online_ = false;
        connected_ = false;
        break;
      // O, D and errors end the line, so any commands after them are not run.
      case 'O':
        number(0);
        if (!connected_) {
          Result(3, out);
          return;
        }
        online_ = true;
        Result(1, out, 0, " " + options_.connectSpeed);
        return;
      case 'S': {
        const int reg = number(-1);
        if (reg < 0) {
          Result(4, out);
          return;
        }
        if (i < line.size() && line[i] == '=') {
          ++i;
          // "ATSn=v" stores v and "ATSn?" reports it; a bare "Sn" does neither.
          registers_[reg] = number(0);
        } else if (i < line.size() && line[i] == '?') {
          ++i;
          Info(std::to_string(registers_[reg]), out);
        }
        break;
      }
      case '+': {
        const std::string rest = line.substr(i - 1);
        if (rest.rfind("+CSQ", 0) == 0) Info("+CSQ: 17,0", out);
        else if (rest.rfind("+CREG?", 0) == 0) Info("+CREG: 0,1", out);
        else if (rest.rfind("+COPS?", 0) == 0) Info("+COPS: 0,0,\"SIMNET\"", out);
        else {
          Result(4, out);
          return;
        }
        i = line.size();
        break;
      }
      case 'D': {
        if (i < line.size() && (line[i] == 'T' || line[i] == 'P')) ++i;
        dialled_ = line.substr(i);
        const int code = CodeOf(options_.dialResult);
        if (code < 0) return;  // a modem that never answers the dial
        if (code == 1) {
          connected_ = true;
          online_ = true;
          pluses_ = 0;
          // The far end is told of the connection before CONNECT is queued, and the result waits
          // dialMs.
          if (farEnd_) farEnd_->OnConnect(*farOutput_);
          Result(1, out, options_.dialMs, " " + options_.connectSpeed);
        } else {
          Result(code, out, options_.dialMs);
        }
        return;
      }
      default:
        Result(4, out);
        return;
    }
  }
  // OK follows only when every command on the line ran without ending the line early.
  Result(0, out);
}

}  // namespace loggersim
