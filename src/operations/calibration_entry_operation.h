#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CLoggerSession;
struct ConnectionJob;
struct ParameterImage;

// What the logger link left for the calibration value entry: OK, the line
// speed reached, the decoded download's path, whether the link read the
// memory page in binary and, then, that page.
struct CalibrationEntryLink {
  bool ok = false;
  std::uint32_t lineSpeed = 0;
  std::string decodedPath;
  bool pageRead = false;
  bool pageOk = false;
  std::array<std::uint8_t, 256> page{};
};

#include "operations/calibration_write_dlg.h"

// One 48-byte calibration record, as the entry writes it.
struct EntryRecordWrite {
  std::uint32_t index = 0;
  std::array<std::uint8_t, 48> record{};
};

// The dialogs the entry runs; each gives its dialog's result (IDOK ...).
// The follow-up sessions live a layer up, so the caller gives the whole
// table: the advanced-download loop's holds the real dialogs, tests put
// stand-ins in. Every slot is set.
struct CalibrationEntryServices {
  std::function<CalibrationEntryLink(ConnectionJob& job, CLoggerSession& session)> runLink;
  // The memory byte writes: in one binary block, or one text command each
  // when the memory was read as a text dump.
  std::function<int(ConnectionJob& job, const std::vector<MemoryByteWrite>& writes, bool asText)> writeBytes;
  // The follow-up sessions: the type-12 family upload with only its fourth
  // action, the parameter write session with only its third, which sends the
  // channels' calibration states of the working image.
  std::function<int(ConnectionJob& job, CLoggerSession& session)> type12Upload;
  std::function<int(ConnectionJob& job, const ParameterImage& working)> parameterWrite;
  // The calibration record write session of the types 14 and 15.
  std::function<int(ConnectionJob& job, const std::vector<EntryRecordWrite>& records)> recordWrite;
};

// The entry's own dialogs: the logger link that reads the reference points,
// and the byte writes.
CalibrationEntryLink RunCalibrationEntryLink(ConnectionJob& job, CLoggerSession& session);
int RunCalibrationByteWrites(ConnectionJob& job, const std::vector<MemoryByteWrite>& writes, bool asText);

// Advanced operations 13 and 16: reads the logger's reference points, takes
// three values per analogue channel, works out the calibration words and
// writes them into the logger. Always 1 (the loop goes on).
int RunCalibrationEntryOperation(ConnectionJob* job, CLoggerSession* session, const CalibrationEntryServices& services);
