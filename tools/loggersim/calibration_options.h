#pragma once

#include <string>

#include "loggersim/sim_logger_peer.h"

namespace loggersim {

// The options that give what the calibration and zeroing dialogs read from
// a simulated logger: the lines it streams in calibration mode and after a
// channel check, the bytes
// of its settings pages and further stretches of its memory. How many
// arguments from argv[i] on make one of them: 0 for none, else 2, or an
// OptionFailure (why says what was wrong).
int TakeCalibrationOption(int argc, char** argv, int i, SimLoggerPeer::Options& o, std::string& why);

// Their part of the usage lines, and what each of them means, for --help.
const char* CalibrationOptionsSynopsis();
const char* CalibrationOptionsHelp();

}  // namespace loggersim
