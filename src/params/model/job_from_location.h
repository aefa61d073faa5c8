#pragma once

struct ConnectionJob;
class CLoggerSession;
class LocationView;

// Fills the job and the session from the stored zone and location of the key;
// 1 when both were found, else 0 and nothing changed.
int FillJobFromLocation(const char* locationKey, CLoggerSession& session, ConnectionJob& job);

// The session switches to the stored location's logger type, and the job
// takes the location's connection: kind, baud index, type, numbers, sub-mode,
// and the channel count of the session's type row.
void TakeLocationConnection(const LocationView& view, CLoggerSession& session, ConnectionJob& job);
// The same from the location stored under the key in the data folder; 1 when
// it is stored, else 0 and nothing changed.
int TakeStoredLocationConnection(const char* locationKey, CLoggerSession& session, ConnectionJob& job);
