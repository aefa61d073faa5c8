#pragma once

// What the roads from the host program to a simulated logger share: the
// host's job file for a direct cable, and the header of a logging type-68
// logger placed by hand.
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

#include "common/connection_job.h"
#include "platform/files.h"
#include "road_support.h"

namespace e2e {

// The host's job file: a direct cable to a logger of the type, at the fifth
// line speed, four channels, with the hours the last-hours download asks for.
inline bool WriteCableJob(const std::string& path, int type, std::uint32_t hours = 0) {
  ConnectionJob job{};
  std::memset(&job, 0, sizeof job);
  job.connectionKind = 1;
  job.loggerType = static_cast<std::uint8_t>(type);
  job.baudIndex = 4;
  job.channelCount = 4;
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
