// loggersim: a simulated peer on a pseudo-terminal. It prints the slave
// device's path as its first line, so a test can point BRELVINOR_COM<n> at
// it, then plays its part until it is done, fails, or its time runs out.
//
// loggersim --help explains every option.
//
// Exit status: 0 the exchange ran as scripted, 1 it did not, 2 bad usage.

#include <signal.h>
#include <sys/prctl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <fstream>
#include <iterator>
#include <memory>

#include "loggersim/hayes_modem_peer.h"
#include "loggersim/pty_link.h"
#include "loggersim/sim_logger_peer.h"
#include "loggersim/tap_pager_peer.h"
#include "loggersim/simulator.h"
#include "platform/serial/scripted_peer.h"
#include "platform/text.h"

namespace {

loggersim::Simulator* gSimulator = nullptr;

void OnSignal(int) {
  if (gSimulator != nullptr) gSimulator->Stop();
}

constexpr const char kSynopsis[] =
    "usage: loggersim --script FILE [--limit MS] [--linger MS] [--trace]\n"
    "       loggersim [--modem [--dial-result WORD]] (--logger TYPE [--rate BAUD]\n"
    "                 [--memory FILE [--base ADDR]] [--reads N] [--extra N] | --pager)\n"
    "                 [--limit MS] [--linger MS] [--trace]\n"
    "       loggersim --help\n";

constexpr const char kHelp[] =
    "Plays a peer of the library's serial ports on a pseudo-terminal. The first\n"
    "line printed is the terminal's slave path: set BRELVINOR_COM<n> to it and the\n"
    "library's \"COM<n>\" opens it. \"done\" is printed when the peer is done.\n"
    "\n"
    "what to play (one of):\n"
    "  --script FILE       replay the exchange file FILE (expect, send, wait and\n"
    "                      line steps; see README)\n"
    "  --logger TYPE       simulate a logger whose type code (0-255, the number the\n"
    "                      library identifies a logger type by) is TYPE. Simulated:\n"
    "                      ten-word loggers 1 2 4 5 6 48 51 52 144 145 146,\n"
    "                      twenty-word loggers 3 50, framed loggers 10-13 56\n"
    "                      60-63 65-69 72 84, escaped-frame loggers 14 15; a logger\n"
    "                      of any other type answers nothing\n"
    "  --pager             simulate a TAP paging service\n"
    "logger options:\n"
    "  --rate BAUD         the one line rate, in bits per second, the logger hears\n"
    "                      at (default 0: any rate)\n"
    "  --memory FILE       the logger's memory, the raw bytes of FILE (default: none;\n"
    "                      every byte reads 0xFF)\n"
    "  --base ADDR         the memory address of FILE's first byte, a decimal number\n"
    "                      (default 0)\n"
    "  --reads N           answer N memory reads, then fall silent (default: all)\n"
    "  --extra N           lengthen every read reply by N bytes, 0-1000 (default 0)\n"
    "modem options:\n"
    "  --modem             put a Hayes modem in front of the logger or pager; the\n"
    "                      run is done when the modem has hung up\n"
    "  --dial-result WORD  what a dial ends with: CONNECT (default), BUSY,\n"
    "                      \"NO CARRIER\", \"NO ANSWER\", \"NO DIALTONE\", ERROR, or \"\"\n"
    "                      for no answer at all\n"
    "run options:\n"
    "  --limit MS          give up after MS milliseconds in all (default 30000;\n"
    "                      0: never)\n"
    "  --linger MS         stay MS milliseconds after the peer is done, so that late\n"
    "                      bytes still count (default 200)\n"
    "  --trace             print the traffic on standard error, one line a chunk\n"
    "  --help, -h          this text\n"
    "\n"
    "exit status: 0 the peer is done as scripted, 1 it is not (the problem is\n"
    "printed), 2 a usage error.\n";

int Usage(const std::string& why) {
  std::fprintf(stderr, "loggersim: %s\n%s(loggersim --help explains every option)\n", why.c_str(), kSynopsis);
  return 2;
}

bool ReadNumber(const char* text, std::int64_t& out) {
  long long v = 0;
  if (!text::ParseInt(text, v) || v < 0) return false;
  out = v;
  return true;
}

// What the modem simulator can end a dial with.
bool IsDialResult(const std::string& word) {
  for (const char* known : {"CONNECT", "BUSY", "NO CARRIER", "NO ANSWER", "NO DIALTONE", "ERROR", ""})
    if (word == known) return true;
  return false;
}

// The options that take a value, with what the value is.
struct ValueOption {
  const char* name;
  const char* value;
};
constexpr ValueOption kValueOptions[] = {
    {"--script", "an exchange file"},
    {"--limit", "milliseconds"},
    {"--linger", "milliseconds"},
    {"--dial-result", "a result word"},
    {"--logger", "a type code from 0 to 255"},
    {"--rate", "a rate in bits per second"},
    {"--memory", "a memory image file"},
    {"--base", "an address from 0 to 4294967295"},
    {"--reads", "a count"},
    {"--extra", "a count from 0 to 1000"},
};

const ValueOption* FindValueOption(const std::string& name) {
  for (const ValueOption& option : kValueOptions)
    if (name == option.name) return &option;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // A simulator left behind by a test that died would hold its pty for good.
  prctl(PR_SET_PDEATHSIG, SIGTERM);

  std::string script;
  loggersim::Simulator::Options options;
  bool modem = false;
  bool pager = false;
  loggersim::HayesModemPeer::Options modemOptions;
  loggersim::SimLoggerPeer::Options loggerOptions;
  bool logger = false;
  std::string memoryFile;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::printf("%s\n%s", kSynopsis, kHelp);
      return 0;
    }
    if (arg == "--modem") {
      modem = true;
      continue;
    }
    if (arg == "--pager") {
      pager = true;
      continue;
    }
    if (arg == "--trace") {
      options.trace = true;
      continue;
    }
    const ValueOption* option = FindValueOption(arg);
    if (!option) return Usage("unknown option " + arg);
    if (i + 1 >= argc) return Usage(arg + " needs a value: " + option->value);
    const std::string value = argv[++i];
    std::int64_t number = 0;
    const bool isNumber = ReadNumber(value.c_str(), number);
    const auto wrong = [&] { return Usage(arg + " wants " + option->value + ", not \"" + value + "\""); };
    if (arg == "--script") {
      script = value;
    } else if (arg == "--memory") {
      memoryFile = value;
    } else if (arg == "--dial-result") {
      if (!IsDialResult(value)) return Usage("--dial-result does not know the word \"" + value + "\"");
      modemOptions.dialResult = value;
    } else if (!isNumber) {
      return wrong();
    } else if (arg == "--limit") {
      options.limitMs = number;
    } else if (arg == "--linger") {
      options.lingerMs = number;
    } else if (arg == "--logger") {
      if (number > 255) return wrong();
      loggerOptions.typeCode = static_cast<int>(number);
      logger = true;
    } else if (arg == "--rate") {
      if (number > 0xFFFFFFFFLL) return wrong();
      loggerOptions.baudRate = static_cast<std::uint32_t>(number);
    } else if (arg == "--base") {
      if (number > 0xFFFFFFFFLL) return wrong();
      loggerOptions.baseAddress = static_cast<std::uint32_t>(number);
    } else if (arg == "--reads") {
      if (number > 0x7FFFFFFF) return wrong();
      loggerOptions.readsAnswered = static_cast<int>(number);
    } else if (arg == "--extra") {
      if (number > 1000) return wrong();
      loggerOptions.extraReplyBytes = static_cast<int>(number);
    }
  }
  if (script.empty() && !logger && !pager) return Usage("nothing to play: --script, --logger or --pager");
  if (logger && pager) return Usage("a logger or a pager, not both");
  if (!script.empty() && (logger || pager || modem))
    return Usage("--script plays alone, without a simulated device");

  platform::serial::ScriptedPeer scripted;
  std::string error;
  std::unique_ptr<platform::serial::FakePeer> farEnd;
  std::unique_ptr<platform::serial::FakePeer> front;
  platform::serial::FakePeer* played = &scripted;
  if (!script.empty()) {
    if (!scripted.Load(script, error)) {
      std::fprintf(stderr, "loggersim: %s\n", error.c_str());
      return 2;
    }
  } else {
    if (!memoryFile.empty()) {
      std::ifstream in(memoryFile, std::ios::binary);
      if (!in) return Usage("cannot read the memory image " + memoryFile);
      loggerOptions.memory.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (logger) {
      farEnd = std::make_unique<loggersim::SimLoggerPeer>(loggerOptions);
    } else {
      farEnd = std::make_unique<loggersim::TapPagerPeer>();
    }
    played = farEnd.get();
    if (modem) {
      front = std::make_unique<loggersim::HayesModemPeer>(farEnd.get(), modemOptions);
      played = front.get();
    }
  }
  platform::serial::FakePeer& peer = *played;
  loggersim::PtyLink link;
  if (!link.Open(error)) {
    std::fprintf(stderr, "loggersim: %s\n", error.c_str());
    return 2;
  }
  std::printf("%s\n", link.SlavePath().c_str());
  std::fflush(stdout);

  loggersim::Simulator simulator(link, peer);
  gSimulator = &simulator;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);

  const auto outcome = simulator.Run(options);
  gSimulator = nullptr;
  switch (outcome) {
    case loggersim::Simulator::Outcome::Done:
      std::printf("done\n");
      return 0;
    case loggersim::Simulator::Outcome::Problem:
      std::fprintf(stderr, "loggersim: %s\n", peer.Problem().c_str());
      return 1;
    case loggersim::Simulator::Outcome::TimedOut:
    case loggersim::Simulator::Outcome::Stopped:
      break;
  }
  if (script.empty()) {
    std::fprintf(stderr, "loggersim: %s %s\n", outcome == loggersim::Simulator::Outcome::Stopped ? "stopped" : "timed out",
                 peer.Problem().c_str());
    return 1;
  }
  const auto& steps = scripted.Steps();
  if (scripted.Position() < steps.size()) {
    std::fprintf(stderr, "loggersim: %s at script line %d\n",
                 outcome == loggersim::Simulator::Outcome::Stopped ? "stopped" : "timed out",
                 steps[scripted.Position()].sourceLine);
  } else {
    std::fprintf(stderr, "loggersim: %s\n", peer.Problem().c_str());
  }
  return 1;
}
