#pragma once

#include <cstdint>

class CLoggerProtocol;
class CLoggerSession;
struct ConnectionJob;

// Link protocol codes of the data reads.
inline constexpr std::uint8_t kReadAllDataCode = 37;
inline constexpr std::uint8_t kReadRangeCode = 39;
// The pre-delay of a data read of logger memory.
inline constexpr std::int32_t kDataReadPreDelayMs = 1500;

// Turns an action 2 (the last N hours) into an address range of the
// logger's memory for the job's type family: the job's memory address and
// length, action 3, and code 39 at the script position. Types 14 and 15
// whose range would pass the memory's end read all data instead (action 1,
// code 37). A type without a range is left alone; a zero logging interval,
// no enabled channel or records of no bytes give an empty range at the
// write address.
void ComputeRecentRange(ConnectionJob& job, const CLoggerSession& session, std::uint8_t& code);

// The data exchange of the link codes 37-40: the command of the job's type
// family for its action (1 all data, 2 the last hours, 3 an address range).
// The arguments of a command are sent after the logger's first answer, so
// they are kept here for as long as the exchange runs.
class CLinkDataReads {
 public:
  CLinkDataReads(CLoggerProtocol& engine, ConnectionJob& job, CLoggerSession& session)
      : engine_(engine), job_(job), session_(session) {}

  // 0 when an exchange was started; -1 when the type has no data command,
  // or when types 14 and 15 find nothing recorded, whose decoded file is
  // then deleted. code: the script's code at the position; a recent-hours
  // range rewrites it.
  int StartDataRead(std::uint8_t& code);

 private:
  // Types 14 and 15 read logger memory: the job's range, or the area the
  // block says was recorded.
  int ReadRecordedMemory();

  CLoggerProtocol& engine_;
  ConnectionJob& job_;
  CLoggerSession& session_;
  std::uint8_t arguments_[6] = {};
};
