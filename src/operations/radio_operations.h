#pragma once

// The operations on a radio logger (type 73): the logger is picked from the
// list of loggers heard through the USB radio transceiver, read by the
// transceiver dialog, then served by the operation's own radio dialog.
#include <cstdint>
#include <vector>

class CLoggerSession;
struct ConnectionJob;

// The chirp list and the transceiver read: true when both ended with OK; the
// job then names the picked logger and the session's working image holds
// what was read. The blocks, when asked for, get the transceiver dialog's
// channel memory (512 bytes) and further block (161 bytes).
bool PickAndReadRadioLogger(ConnectionJob& job, CLoggerSession& session, std::vector<std::uint8_t>* setupBlock = nullptr,
                            std::vector<std::uint8_t>* statusBlock = nullptr);

// The last analogue channel of the logger the session holds, -1 for none.
int LastAnalogueChannel(const ConnectionJob& job, CLoggerSession& session);

// Advanced action 7 on a radio logger: calibration of its last analogue channel.
void RunRadioCalibration(ConnectionJob& job, CLoggerSession& session);
// Advanced action 6 on a radio logger.
void RunRadioInstantValues(ConnectionJob& job, CLoggerSession& session);
// The radio zeroing dialog on a logger already picked and read.
void RunChirpZeroTransducer(ConnectionJob& job, CLoggerSession& session, int channel);
