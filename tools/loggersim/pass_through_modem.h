#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loggersim/logger_wire.h"
#include "platform/serial/fake_peer.h"

namespace loggersim {

// The GSM modem a logger of type 14 or 15 carries inside. "...TERM" switches
// the logger through to it: the logger answers 't' at once and 'y' when the
// modem is ready; from then on what the line carries goes to the modem, which
// echoes its commands until "ATE0" and answers the operator, registration and
// signal-quality questions, until an ESC switches the logger back (answered
// 't'). Each switch and command is kept, one a line: "TERM", the commands as
// typed (what came before "AT" left off), "ESC".
class PassThroughModem {
 public:
  struct Options {
    std::int64_t readyMs = 5000;  // from the switch to 'y' (the modem starting up)
    std::string operatorName = "NET";
    std::string registration = "0,1";  // what "+CREG: " answers
  };

  // Takes what the modem hears off heard (from "...TERM" on, while switched
  // through): true when it took anything, false when all is the logger's.
  // signalQuality is what "+CSQ: " answers ("n,m").
  bool Hear(wire::Bytes& heard, const std::string& signalQuality, platform::serial::PeerOutput& out);

  bool through() const { return through_; }
  const std::vector<std::string>& heard() const { return log_; }
  // The kept lines, each ended by a line feed.
  std::string Text() const;
  Options& options() { return options_; }

 private:
  void Answer(const std::string& line, const std::string& signalQuality, platform::serial::PeerOutput& out);

  Options options_;
  bool through_ = false;
  bool echo_ = true;
  std::string line_;
  std::vector<std::string> log_;
};

// The pass-through options of the command line: how many arguments from
// argv[i] on make one of them, 0 for none, -1 for a bad or missing value (why
// says which).
int TakePassThroughOption(int argc, char** argv, int i, PassThroughModem& modem, std::string& why);
const char* PassThroughOptionsSynopsis();
const char* PassThroughOptionsHelp();

}  // namespace loggersim
