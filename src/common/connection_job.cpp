#include "common/connection_job.h"

#include <cstring>
#include <string>

#include "common/logger_type_table.h"
#include "common/system_settings.h"
#include "params/model/logger_session.h"
#include "platform/text.h"
#include "store/location_list.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"
#include "store/zone_record.h"
#include "store/zone_table.h"

namespace {

void ResetFtpFields(ConnectionJob& job) {
  job.ftpHost[0] = 0;
  job.ftpUser[0] = 0;
  job.ftpPassword[0] = 0;
  job.ftpFolder[0] = 0;
  job.ftpPassive = 0;
  job.ftpPort = 21;
  job.webAddress[0] = 0;
}

}  // namespace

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
      return 2;
  }
}

void InitDefaultJob(ConnectionJob& job, std::uint32_t actionCode) {
  std::memset(&job, 0, sizeof job);
  job.connectionKind = 1;
  if (const CSystemSettings* settings = GetSystemSettings()) {
    const std::uint8_t* block = settings->Bytes();
    // The modem set-up of the port last used for a modem call; the job's own
    // port stays 0.
    const int p = GetLastPortForConnectionKind({block, settings_pos::kBlockSize}, 0);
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
  ResetFtpFields(job);
  std::uint16_t kindBit = 0;
  job.baudIndex =
      static_cast<std::uint8_t>(PickBaudIndex(-1, kindBit, job.loggerType, job.connectionKind, 0));
}

std::unique_ptr<ConnectionJob> MakeDefaultJob(std::uint32_t actionCode) {
  auto job = std::make_unique<ConnectionJob>();
  InitDefaultJob(*job, actionCode);
  return job;
}

int FillJobFromLocation(const char* locationKey, CLoggerSession& session, ConnectionJob& job) {
  if (!locationKey) return 0;
  const StoreEnvironment& env = CurrentStoreEnvironment();
  const std::string key(locationKey);
  const std::size_t n = env.idPart1Length > 0 ? static_cast<std::size_t>(env.idPart1Length) : 0;
  const std::string zoneId = key.substr(0, n);

  CZoneTable zones(env);
  zones.Open(env.dataFolder, false);
  ZoneRecord zone{};
  if (zones.Read(zoneId, zone) != 0) {
    zones.Close();
    return 0;
  }
  CLocationTable locations(env);
  locations.Open(env.dataFolder, false);
  LocationRecord record;
  if (locations.Read(key, record) != 0) {
    locations.Close();
    zones.Close();
    return 0;
  }
  LocationView view(record);

  session.SetType(view.LoggerType(), 0, 0);
  const std::string zoneName(text::FieldText(zone.zoneName, sizeof zone.zoneName));
  const std::string zoneKey(text::FieldText(zone.zoneId, sizeof zone.zoneId));
  const std::string storedKey(view.Key());
  const std::string locationId = storedKey.size() > n ? storedKey.substr(n) : std::string();
  const std::string locationName(view.Name());
  session.SetIdStrings(zoneKey.c_str(), zoneName.c_str(), locationId.c_str(), locationName.c_str());

  job.connectionKind = view.ConnectionKind();
  job.baudIndex = view.BaudIndex();
  job.loggerType = view.LoggerType();
  text::CopyText(job.number, view.DataNumber());
  text::CopyText(job.secondNumber, view.SecondNumber());
  text::CopyText(job.smsNumber, view.MobileNumber());
  job.subMode = view.SubMode();
  const LoggerTypeEntry* row = session.GetTypeRow();
  job.channelCount = row ? row->channels : FindLoggerType(job.loggerType).channels;
  ResetFtpFields(job);
  job.lineFlag = LineFlagForType(job.loggerType);

  locations.Close();
  zones.Close();
  return 1;
}
