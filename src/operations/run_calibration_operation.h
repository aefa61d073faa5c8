#pragma once

#include <functional>

class CLoggerSession;
struct ConnectionJob;

// What the calibration run reaches outside its own dialogs.
struct CalibrationRunServices {
  // The logger link dialog over the job and the session: true on OK.
  std::function<bool(ConnectionJob& job, CLoggerSession& session)> runLoggerLink;
  // Radio loggers (type 73): the chirp list, the transceiver session and the
  // radio calibration.
  std::function<void(ConnectionJob& job, CLoggerSession& session)> radioCalibration;
};

// The calibration of one channel of the job's logger (advanced action 7):
// identify it where its type needs that, choose the channel and the method,
// run the single- or multi-point calibration and, after a stopped
// multi-point one, write its table. An empty service is the library's own
// dialog.
void RunCalibrationOperation(ConnectionJob& job, CLoggerSession& session, const CalibrationRunServices& services = {});

// The zeroing of one channel (advanced action 8; channel -1: the dialog
// chooses): 1 when the logger stored the zero.
int RunZeroTransducer(ConnectionJob& job, CLoggerSession& session, int channel);
