/*
 * Builds a default connection job. It zeroes the job, then takes from the installed settings, if
 * any, the pulse flag and init text of the port last used for kind 0 and the current logger type.
 * It then empties the FTP fields with port 21 and picks a baud index. Type codes also map to a
 * line flag and a channel count.
 */
#include "common/connection_job.h"

#include <cstring>
#include <string>

#include "common/logger_type_table.h"
#include "common/system_settings.h"
#include "platform/text.h"

void ResetFtpFields(ConnectionJob& job) {
  job.ftpHost[0] = 0;
  job.ftpUser[0] = 0;
  job.ftpPassword[0] = 0;
  job.ftpFolder[0] = 0;
  job.ftpPassive = 0;
  job.ftpPort = 21;
  job.webAddress[0] = 0;
}

// 0 for types 112 and 113, 1 for all others.
std::uint8_t LineFlagForType(int typeCode) {
  return typeCode == 112 || typeCode == 113 ? 0 : 1;
}

int TypeChannelCount(int typeCode) {
  switch (typeCode) {
    case 3:
    case 50:
      return 7;
    case 4:
    case 5:
    case 6:
    case 48:
    case 53:
    case 71:
      return 1;
    case 10:
    case 61:
    case 62:
      return 16;
    case 12:
    case 13:
    case 14:
    case 15:
    case 56:
    case 60:
    case 65:
    case 68:
    case 79:
    case 81:
    case 82:
    case 83:
    case 84:
      return 4;
    default:
      // Any type not listed, such as 7, has 2 channels.
      return 2;
  }
}

void InitDefaultJob(ConnectionJob& job, std::uint32_t actionCode) {
  std::memset(&job, 0, sizeof job);
  job.connectionKind = 1;
  // With no settings installed, the pulse flag, init text and logger type stay zero from the
  // memset.
  if (const CSystemSettings* settings = GetSystemSettings()) {
    const std::uint8_t* block = settings->Bytes();
    // The modem set-up of the port last used for a modem call; the job's own
    // port stays 0.
    const int p = GetLastPortForConnectionKind({block, settings_pos::kBlockSize}, 0);
    // A negative or out-of-range port skips the modem copy.
    if (p >= 0 && static_cast<std::size_t>(p) < settings_pos::kPortCount) {
      const std::uint8_t* modem = block + settings_pos::kPortModem + settings_pos::kPortModemSize * p;
      job.pulseDialling = modem[settings_pos::kModemPulse];
      text::CopyText(job.modemInitText,
                     text::FieldText(modem + settings_pos::kModemInitText, settings_pos::kModemInitTextSize));
    }
    job.loggerType = block[settings_pos::kCurrentLoggerType];
  }
  job.channelCount = 2;
  job.actionCode = actionCode;
  // Runs after the memset, so the port is 21 rather than 0.
  ResetFtpFields(job);
  std::uint16_t kindBit = 0;
  // The kind bit the call writes back is not kept.
  job.baudIndex =
      static_cast<std::uint8_t>(PickBaudIndex(-1, kindBit, job.loggerType, job.connectionKind, 0));
}

std::unique_ptr<ConnectionJob> MakeDefaultJob(std::uint32_t actionCode) {
  auto job = std::make_unique<ConnectionJob>();
  InitDefaultJob(*job, actionCode);
  return job;
}
