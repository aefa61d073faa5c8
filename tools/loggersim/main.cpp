// loggersim: a simulated peer on a pseudo-terminal. It prints the slave
// device's path as its first line, so a test can point BRELVINOR_COM<n> at
// it, then plays its part until it is done, fails, or its time runs out.
//
//   loggersim --script FILE [--limit MS] [--linger MS] [--trace]
//   loggersim [--modem [--dial-result WORD]] (--logger TYPE [--rate N]
//             [--memory FILE --base ADDR] [--reads N] [--extra N] [--firmware NNNN]
//             [--block-byte OFFSET=VALUE]... [--boot-loader] [logger options] | --pager)
//             [--limit MS] [--linger MS] [--trace] [--unpaced]
//
// Behind --modem the logger or pager is reached by dialling; the run is done
// when the modem has hung up, or for a pager alone when a message came. A
// logger alone runs until it is stopped (SIGTERM) or its time runs out; with
// --save it then writes its memory image, parameter block and writes.
//
// Exit status: 0 the exchange ran as scripted (or the device was stopped
// without a problem), 1 it did not, 2 bad usage.

#include <signal.h>
#include <sys/prctl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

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
               "loggersim: %s\nusage: loggersim --script FILE [--limit MS] [--linger MS] [--trace] [--unpaced]\n"
               "       loggersim [--modem [--dial-result WORD]] (--logger TYPE [--rate N] [--memory FILE --base ADDR]"
               " [--reads N] [--extra N] [logger options] | --pager) [--limit MS] [--linger MS] [--trace]"
               " [--unpaced]\n"
               "logger options: [--params FILE] [--settings FILE] [--block-type 0|64|128] [--block-size N]\n"
               "       [--acks 0|1] [--ack-lines] [--clear-reply TEXT] [--csq N,M] [--save FILE]\n"
               "       [--firmware NNNN] [--block-byte OFFSET=VALUE] [--boot-loader]\n"
               "       [--short N] [--nak N] [--bad-check N] [--silent-after N] [--wrong-number N]"
               " [--garbage N] [--fault-once]\n%s%s",
               why, loggersim::TransceiverCommandLine::Synopsis(), loggersim::TransceiverCommandLine::Help());
  return 2;
}

bool ReadMs(const char* text, std::int64_t& out) {
  long long v = 0;
  if (!text::ParseInt(text, v) || v < 0) return false;
  out = v;
  return true;
}

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The simulated logger's state, block, answer and fault options: how many
// arguments arg took with its value (0: not one of them, -1: a bad value).
int LoggerOption(const std::string& arg, const char* value, loggersim::SimLoggerPeer::Options& o,
                 std::string& savePath) {
  auto& f = o.faults;
  if (arg == "--ack-lines") return o.ackLines = true, 1;
  if (arg == "--fault-once") return f.once = true, 1;
  if (value == nullptr) return 0;
  if (arg == "--params") return ReadFile(value, o.header) && !o.header.empty() ? 2 : -1;
  if (arg == "--settings") return ReadFile(value, o.settings) && !o.settings.empty() ? 2 : -1;
  if (arg == "--clear-reply") return o.clearReply = value, 2;
  if (arg == "--csq") return o.signalQuality = value, 2;
  if (arg == "--save") return savePath = value, 2;
  struct Counted {
    const char* name;
    int* field;
    long long max;
  };
  const Counted counted[] = {
      {"--block-type", &o.blockType, 128}, {"--block-size", &o.blockSize, 8192}, {"--acks", &o.lineAcks, 1},
      {"--short", &o.shortReplyBytes, 100000}, {"--nak", &f.nakUnit, 1 << 20},
      {"--bad-check", &f.badCheckUnit, 1 << 20}, {"--silent-after", &f.silentAfter, 1 << 20},
      {"--wrong-number", &f.wrongNumberUnit, 1 << 20}, {"--garbage", &f.garbageUnit, 1 << 20},
  };
  for (const Counted& c : counted) {
    if (arg != c.name) continue;
    long long v = 0;
    if (!text::ParseInt(value, v) || v < 0 || v > c.max) return -1;
    if (arg == "--block-type" && v != 0 && v != 64 && v != 128) return -1;
    *c.field = static_cast<int>(v);
    return 2;
  }
  return 0;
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
  std::string savePath;
  std::int64_t number = 0;
  // The USB radio transceiver: its options, its peer and the writes it reports.
  loggersim::TransceiverCommandLine transceiver;
  std::unique_ptr<loggersim::TransceiverPeer> radios;
  std::string why;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (const int radioTook = transceiver.Take(argc, argv, i, why); radioTook != 0) {
      if (radioTook < 0) return Usage(why.c_str());
      i += radioTook - 1;
    } else if (const int took = LoggerOption(arg, hasValue ? argv[i + 1] : nullptr, loggerOptions, savePath);
               took != 0) {
      if (took < 0) return Usage((arg + " has a bad value").c_str());
      i += took - 1;
    } else if (arg == "--unpaced") {
      options.paced = false;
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
    } else if (arg == "--boot-loader") {
      loggerOptions.bootLoader = true;
    } else if (arg == "--firmware" && hasValue) {
      if (!ReadMs(argv[++i], number) || number > 9999) return Usage("--firmware needs four digits");
      loggerOptions.firmware = static_cast<int>(number);
    } else if (arg == "--block-byte" && hasValue) {
      const std::string pair = argv[++i];
      const std::size_t eq = pair.find('=');
      std::int64_t offset = 0, value = 0;
      if (eq == std::string::npos || !ReadMs(pair.substr(0, eq).c_str(), offset) ||
          !ReadMs(pair.substr(eq + 1).c_str(), value) || offset > 4096 || value > 255)
        return Usage("--block-byte needs OFFSET=VALUE");
      loggerOptions.blockBytes.emplace_back(static_cast<int>(offset), static_cast<std::uint8_t>(value));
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
  loggersim::SimLoggerPeer* loggerPeer = nullptr;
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
      auto simLogger = std::make_unique<loggersim::SimLoggerPeer>(loggerOptions);
      loggerPeer = simLogger.get();
      farEnd = std::move(simLogger);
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
  if (loggerPeer != nullptr && !savePath.empty() && !loggerPeer->Save(savePath, error)) {
    std::fprintf(stderr, "loggersim: %s\n", error.c_str());
    return 1;
  }
  // A logger or the transceiver on its own runs until it is stopped.
  if (outcome == loggersim::Simulator::Outcome::Stopped && (logger || radioPeer) && !modem &&
      peer.Problem().empty()) {
    std::printf("done\n");
    return 0;
  }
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
