// loggersim: a simulated peer on a pseudo-terminal. It prints the slave
// device's path as its first line, so a test can point BRELVINOR_COM<n> at
// it, then plays its part until it is done, fails, or its time runs out.
//
//   loggersim --script FILE [--limit MS] [--linger MS] [--trace]
//   loggersim [--modem [--dial-result WORD]] (--logger TYPE [--rate N]
//             [--memory FILE --base ADDR] [--reads N] [--extra N] | --pager)
//             [--limit MS] [--linger MS] [--trace]
//
// Behind --modem the logger or pager is reached by dialling; the run is done
// when the modem has hung up, or for a pager alone when a message came.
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
#include "loggersim/transceiver_options.h"
#include "platform/serial/scripted_peer.h"
#include "platform/text.h"

namespace {

loggersim::Simulator* gSimulator = nullptr;

void OnSignal(int) {
  if (gSimulator != nullptr) gSimulator->Stop();
}

int Usage(const char* why) {
  std::fprintf(stderr,
               "loggersim: %s\nusage: loggersim --script FILE [--limit MS] [--linger MS] [--trace]\n"
               "       loggersim [--modem [--dial-result WORD]] (--logger TYPE [--rate N] [--memory FILE --base ADDR]"
               " [--reads N] [--extra N] | --pager) [--limit MS] [--linger MS] [--trace]\n%s%s",
               why, loggersim::TransceiverCommandLine::Synopsis(), loggersim::TransceiverCommandLine::Help());
  return 2;
}

bool ReadMs(const char* text, std::int64_t& out) {
  long long v = 0;
  if (!text::ParseInt(text, v) || v < 0) return false;
  out = v;
  return true;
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
  std::int64_t number = 0;
  // The USB radio transceiver: its options, its peer and the writes it reports.
  loggersim::TransceiverCommandLine transceiver;
  std::unique_ptr<loggersim::TransceiverPeer> radios;
  std::string why;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (const int took = transceiver.Take(argc, argv, i, why); took != 0) {
      if (took < 0) return Usage(why.c_str());
      i += took - 1;
    } else if (arg == "--script" && hasValue) {
      script = argv[++i];
    } else if (arg == "--limit" && hasValue) {
      if (!ReadMs(argv[++i], options.limitMs)) return Usage("--limit needs milliseconds");
    } else if (arg == "--linger" && hasValue) {
      if (!ReadMs(argv[++i], options.lingerMs)) return Usage("--linger needs milliseconds");
    } else if (arg == "--modem") {
      modem = true;
    } else if (arg == "--dial-result" && hasValue) {
      modemOptions.dialResult = argv[++i];
    } else if (arg == "--pager") {
      pager = true;
    } else if (arg == "--logger" && hasValue) {
      if (!ReadMs(argv[++i], number) || number > 255) return Usage("--logger needs a type code");
      loggerOptions.typeCode = static_cast<int>(number);
      logger = true;
    } else if (arg == "--rate" && hasValue) {
      if (!ReadMs(argv[++i], number)) return Usage("--rate needs a baud rate");
      loggerOptions.baudRate = static_cast<std::uint32_t>(number);
    } else if (arg == "--memory" && hasValue) {
      memoryFile = argv[++i];
    } else if (arg == "--base" && hasValue) {
      if (!ReadMs(argv[++i], number) || number > 0xFFFFFFFFLL) return Usage("--base needs an address");
      loggerOptions.baseAddress = static_cast<std::uint32_t>(number);
    } else if (arg == "--reads" && hasValue) {
      if (!ReadMs(argv[++i], number)) return Usage("--reads needs a count");
      loggerOptions.readsAnswered = static_cast<int>(number);
    } else if (arg == "--extra" && hasValue) {
      if (!ReadMs(argv[++i], number) || number > 1000) return Usage("--extra needs a count");
      loggerOptions.extraReplyBytes = static_cast<int>(number);
    } else if (arg == "--trace") {
      options.trace = true;
    } else {
      return Usage(("unknown argument " + arg).c_str());
    }
  }
  if (script.empty() && !logger && !pager && !transceiver.requested()) return Usage("nothing to play");
  if (transceiver.requested() && !(radios = transceiver.Make(why))) return Usage(why.c_str());
  loggersim::TransceiverPeer* const radioPeer = radios.get();
  if (logger && pager) return Usage("a logger or a pager, not both");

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
      if (!in) return Usage(("cannot read " + memoryFile).c_str());
      loggerOptions.memory.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (radios) {
      farEnd = std::move(radios);
    } else if (logger) {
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
  if (radioPeer != nullptr) std::fputs(radioPeer->Report().c_str(), stdout);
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
