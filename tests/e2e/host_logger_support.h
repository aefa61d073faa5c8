#pragma once

// What the roads from the host program to a simulated logger share: a data
// folder, the host's job file for a direct cable, the header of a logging
// type-68 logger placed by hand, the user's steps through the download wizard.
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

#include "common/connection_job.h"
#include "entry/entry_test_support.h"
#include "platform/files.h"
#include "road_support.h"
#include "store/record_store.h"

namespace e2e {

// A data folder as installed: the word files, the zone and location
// tables, empty.
inline void MakeHostDataFolder(const std::string& data) {
  ASSERT_TRUE(platform::files::CreateFolderPath(data));
  entry_test::WriteWordFiles(data);
  for (const char* table : {"zonedb", "loggerdb"}) {
    CRecordStore store;
    store.Open(data, table, false, false);
    ASSERT_EQ(store.Create(4, 3), 0) << table;
  }
}

// The download wizard from its type page: the type learnt from the logger
// (Select... steps on), the connection as the job has it, Next at the
// connect step downloads; logger 0001/001, the steps of the channel pages
// (if any), the comment, the save, Close.
inline std::string WizardDownloadSteps(const std::string& comment, const std::string& channelSteps = "") {
  return "when dialog 7055 is shown\n"
         "press 7185\n"
         "press 1\n"
         "press 1\n"
         "when dialog 7038 is shown\n"
         "when dialog 7063 is shown\n"
         "set edit 7331 to \"0001\"\n"
         "set edit 7337 to \"001\"\n"
         "press 1\n" +
         channelSteps +
         "set edit 7327 to \"" + comment + "\"\n"
         "press 1\n"
         "press 1\n"
         "press 2\n";
}

// The host's job file: a direct cable to a logger of the type, at the fifth
// line speed, four channels, with the hours the last-hours download asks for.
inline bool WriteCableJob(const std::string& path, int type, std::uint32_t hours = 0, int channels = 4) {
  ConnectionJob job{};
  std::memset(&job, 0, sizeof job);
  job.connectionKind = 1;
  job.loggerType = static_cast<std::uint8_t>(type);
  job.baudIndex = 4;
  job.channelCount = channels;
  job.hourCount = hours;
  return platform::files::WriteFileAtomic(path, &job, sizeof job);
}

// The answer of a type-68 logger to its header command: twelve bytes of
// preamble, then its 426-byte block: logger id "0001"/"001", channel 1
// recorded, every 15 minutes, logging, memory from start to end written up
// to start + written, and its clock at the time of the test.
inline Bytes LoggingType68Header(std::uint32_t start, std::uint32_t end, std::uint32_t written) {
  Bytes h(12 + 426, 0);
  std::uint8_t* b = h.data() + 12;
  b[0] = 12;  // the model byte a type-68 block carries
  std::memcpy(b + 38, "_0001001", 8);
  b[20] = 0;   // seconds
  b[21] = 15;  // minutes
  b[22] = 0;   // hours
  b[56] = 0x80;
  auto put32 = [b](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(136, start);
  put32(140, end);
  put32(144, start + written);
  b[270] = 2;
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  gmtime_r(&now, &t);
  const std::uint8_t clock[6] = {static_cast<std::uint8_t>(t.tm_sec),     static_cast<std::uint8_t>(t.tm_min),
                                 static_cast<std::uint8_t>(t.tm_hour),    static_cast<std::uint8_t>(t.tm_mday),
                                 static_cast<std::uint8_t>(t.tm_mon + 1), static_cast<std::uint8_t>(t.tm_year % 100)};
  std::memcpy(b + 46, clock, sizeof clock);
  return h;
}

}  // namespace e2e
