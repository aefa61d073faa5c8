// loggersim: a simulated peer on a pseudo-terminal. It prints the slave
// device's path as its first line, so a test can point BRELVINOR_COM<n> at
// it, then plays its part until it is done, fails, or its time runs out.
//
//   loggersim --script FILE [--limit MS] [--linger MS] [--trace]
//
// Exit status: 0 the exchange ran as scripted, 1 it did not, 2 bad usage.

#include <signal.h>
#include <sys/prctl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "loggersim/pty_link.h"
#include "loggersim/simulator.h"
#include "platform/serial/scripted_peer.h"
#include "platform/text.h"

namespace {

loggersim::Simulator* gSimulator = nullptr;

void OnSignal(int) {
  if (gSimulator != nullptr) gSimulator->Stop();
}

int Usage(const char* why) {
  std::fprintf(stderr, "loggersim: %s\nusage: loggersim --script FILE [--limit MS] [--linger MS] [--trace]\n",
               why);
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
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--script" && hasValue) {
      script = argv[++i];
    } else if (arg == "--limit" && hasValue) {
      if (!ReadMs(argv[++i], options.limitMs)) return Usage("--limit needs milliseconds");
    } else if (arg == "--linger" && hasValue) {
      if (!ReadMs(argv[++i], options.lingerMs)) return Usage("--linger needs milliseconds");
    } else if (arg == "--trace") {
      options.trace = true;
    } else {
      return Usage(("unknown argument " + arg).c_str());
    }
  }
  if (script.empty()) return Usage("nothing to play");

  platform::serial::ScriptedPeer peer;
  std::string error;
  if (!peer.Load(script, error)) {
    std::fprintf(stderr, "loggersim: %s\n", error.c_str());
    return 2;
  }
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
  const auto& steps = peer.Steps();
  if (peer.Position() < steps.size()) {
    std::fprintf(stderr, "loggersim: %s at script line %d\n",
                 outcome == loggersim::Simulator::Outcome::Stopped ? "stopped" : "timed out",
                 steps[peer.Position()].sourceLine);
  } else {
    std::fprintf(stderr, "loggersim: %s\n", peer.Problem().c_str());
  }
  return 1;
}
