#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#pragma pack(push, 1)
// How to reach one logger and what to do with it. The host hands it in and
// gets it back byte for byte, so every offset is fixed.
struct ConnectionJob {
  std::uint8_t connectionKind;  // 1 in a default job
  std::uint8_t baudIndex;       // 0-9
  std::uint8_t loggerType;      // 255: take the type the logger reports
  std::uint8_t reserved3;
  std::int32_t channelCount;
  char number[31];
  char secondNumber[31];
  std::uint8_t subMode;        // kind 0: 1 ring the second number first, 2 page it first
  std::uint8_t pulseDialling;  // byte 0 of the port's modem record
  char modemInitText[40];      // sent after "AT"
  std::uint32_t actionCode;
  std::uint32_t portIndex;  // 0-31
  std::uint32_t baudRate;
  std::uint8_t lineFlag;       // the engine's CR mode for this logger
  std::uint8_t operationFlag;  // also the recording selector
  std::uint8_t kind4Flag;
  std::uint8_t reserved127;
  std::uint32_t memoryAddress;
  std::uint32_t memoryLength;
  std::uint8_t hoursIndex;
  std::uint8_t reserved137[3];
  std::uint32_t hourCount;
  char smsNumber[31];
  char ftpHost[201];
  char ftpUser[51];
  char ftpPassword[51];
  char ftpFolder[54];
  std::uint32_t ftpPassive;
  std::uint32_t ftpPort;
  // Its first byte is the FTP option (0: the empty text).
  char webAddress[200];
  std::uint32_t radioLogger;
};
#pragma pack(pop)

static_assert(sizeof(ConnectionJob) == 744);
static_assert(offsetof(ConnectionJob, channelCount) == 4);
static_assert(offsetof(ConnectionJob, number) == 8);
static_assert(offsetof(ConnectionJob, secondNumber) == 39);
static_assert(offsetof(ConnectionJob, subMode) == 70);
static_assert(offsetof(ConnectionJob, pulseDialling) == 71);
static_assert(offsetof(ConnectionJob, modemInitText) == 72);
static_assert(offsetof(ConnectionJob, actionCode) == 112);
static_assert(offsetof(ConnectionJob, portIndex) == 116);
static_assert(offsetof(ConnectionJob, baudRate) == 120);
static_assert(offsetof(ConnectionJob, lineFlag) == 124);
static_assert(offsetof(ConnectionJob, operationFlag) == 125);
static_assert(offsetof(ConnectionJob, kind4Flag) == 126);
static_assert(offsetof(ConnectionJob, memoryAddress) == 128);
static_assert(offsetof(ConnectionJob, memoryLength) == 132);
static_assert(offsetof(ConnectionJob, hoursIndex) == 136);
static_assert(offsetof(ConnectionJob, hourCount) == 140);
static_assert(offsetof(ConnectionJob, smsNumber) == 144);
static_assert(offsetof(ConnectionJob, ftpHost) == 175);
static_assert(offsetof(ConnectionJob, ftpUser) == 376);
static_assert(offsetof(ConnectionJob, ftpPassword) == 427);
static_assert(offsetof(ConnectionJob, ftpFolder) == 478);
static_assert(offsetof(ConnectionJob, ftpPassive) == 532);
static_assert(offsetof(ConnectionJob, ftpPort) == 536);
static_assert(offsetof(ConnectionJob, webAddress) == 540);
static_assert(offsetof(ConnectionJob, radioLogger) == 740);

// A new job with the defaults: connection kind 1, port 0, the settings'
// current logger type, its default baud index for kind 1, the modem record
// of the port last used for kind 0, FTP port 21.
std::unique_ptr<ConnectionJob> MakeDefaultJob(std::uint32_t actionCode);
// Fills a job in place as MakeDefaultJob makes a new one.
void InitDefaultJob(ConnectionJob& job, std::uint32_t actionCode);

// Clears the FTP fields and the web address; port 21.
void ResetFtpFields(ConnectionJob& job);

// The channel count a job carries for a logger type.
int TypeChannelCount(int typeCode);

// 1, or 0 for the types whose lines end without CR.
std::uint8_t LineFlagForType(int typeCode);
