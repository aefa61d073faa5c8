#pragma once

#include <memory>
#include <string>

#include "loggersim/option_failure.h"
#include "loggersim/transceiver_peer.h"

namespace loggersim {

// The transceiver's part of loggersim's command line: --transceiver and the
// --radio options.
class TransceiverCommandLine {
 public:
  // How many arguments from argv[i] on make one of its options: 0 for none
  // of them, -1 for a bad or missing value (why says which).
  int Take(int argc, char** argv, int i, std::string& why);
  bool requested() const { return requested_; }
  // The transceiver with its radio loggers (one at address 1 when none was
  // named); null when a file it names cannot be read or does not hold what
  // its option wants (why says which, failure which of the two).
  std::unique_ptr<TransceiverPeer> Make(std::string& why) const;
  std::unique_ptr<TransceiverPeer> Make(std::string& why, OptionFailure& failure) const;

  // The options of the usage line, and what each of them means.
  static const char* Synopsis();
  static const char* Help();

 private:
  struct MemoryFile {
    std::size_t radio;
    int kind;
    std::string path;
  };

  bool requested_ = false;
  bool endPairs_ = false;
  std::vector<std::uint32_t> addresses_;
  std::vector<MemoryFile> files_;
  std::string reportsPath_;
  TransceiverPeer::Options options_;
};

}  // namespace loggersim
