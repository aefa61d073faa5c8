#pragma once

struct ConnectionJob;
class CLoggerSession;

// Fills the job and the session from the stored zone and location of the key;
// 1 when both were found, else 0 and nothing changed.
int FillJobFromLocation(const char* locationKey, CLoggerSession& session, ConnectionJob& job);
