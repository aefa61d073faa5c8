#pragma once

#include <string>

#include "loggersim/sim_logger_peer.h"

namespace loggersim {

// The options that give what the calibration and zeroing dialogs read from
// a simulated logger: the lines it streams in calibration mode and the
// bytes of its settings pages. How many arguments from argv[i] on make one
// of them: 0 for none, -1 for a bad or missing value (why says which).
int TakeCalibrationOption(int argc, char** argv, int i, SimLoggerPeer::Options& o, std::string& why);

// What each of them means, for --help.
const char* CalibrationOptionsHelp();

}  // namespace loggersim
