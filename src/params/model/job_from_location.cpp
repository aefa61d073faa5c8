/*
 * Reads a stored location, and for the full fill its zone, from the data-folder tables. It copies
 * the location's connection settings into a ConnectionJob and its type and names into a
 * CLoggerSession. Both loaders open the tables, read by key and call TakeLocationConnection. That
 * function sets the session's type before reading its type row, so the channel count matches the
 * new type.
 */
#include "params/model/job_from_location.h"

#include <string>

#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "params/model/logger_session.h"
#include "platform/text.h"
#include "store/location_list.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"
#include "store/zone_record.h"
#include "store/zone_table.h"

int FillJobFromLocation(const char* locationKey, CLoggerSession& session, ConnectionJob& job) {
  if (!locationKey) return 0;
  const StoreEnvironment& env = CurrentStoreEnvironment();
  const std::string key(locationKey);
  // The zone id is the first idPart1Length characters of the key; a negative length gives an empty
  // zone id, and a length past the key's end gives the whole key.
  const std::size_t n = env.idPart1Length > 0 ? static_cast<std::size_t>(env.idPart1Length) : 0;
  const std::string zoneId = key.substr(0, n);

  CZoneTable zones(env);
  zones.Open(env.dataFolder, false);
  ZoneRecord zone{};
  // A failed read closes the tables opened so far and returns before the session or job is
  // touched.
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

  TakeLocationConnection(view, session, job);
  const std::string zoneName(text::FieldText(zone.zoneName, sizeof zone.zoneName));
  const std::string zoneKey(text::FieldText(zone.zoneId, sizeof zone.zoneId));
  const std::string storedKey(view.Key());
  // The location id is the rest of the stored key after the zone part, and is empty when the key
  // is no longer than that part.
  const std::string locationId = storedKey.size() > n ? storedKey.substr(n) : std::string();
  const std::string locationName(view.Name());
  session.SetIdStrings(zoneKey.c_str(), zoneName.c_str(), locationId.c_str(), locationName.c_str());
  ResetFtpFields(job);
  // The line flag follows the logger type that TakeLocationConnection just copied into the job.
  job.lineFlag = LineFlagForType(job.loggerType);

  locations.Close();
  zones.Close();
  return 1;
}

void TakeLocationConnection(const LocationView& view, CLoggerSession& session, ConnectionJob& job) {
  // The type is set first so GetTypeRow below returns the row of this location's type.
  session.SetType(view.LoggerType(), 0, 0);
  job.connectionKind = view.ConnectionKind();
  job.baudIndex = view.BaudIndex();
  job.loggerType = view.LoggerType();
  text::CopyText(job.number, view.DataNumber());
  text::CopyText(job.secondNumber, view.SecondNumber());
  text::CopyText(job.smsNumber, view.MobileNumber());
  job.subMode = view.SubMode();
  const LoggerTypeEntry* row = session.GetTypeRow();
  // When the session has no row, the channel count comes from the global type table.
  job.channelCount = row ? row->channels : FindLoggerType(job.loggerType).channels;
}

int TakeStoredLocationConnection(const char* locationKey, CLoggerSession& session, ConnectionJob& job) {
  if (!locationKey) return 0;
  const StoreEnvironment& env = CurrentStoreEnvironment();
  CLocationTable locations(env);
  locations.Open(env.dataFolder, false);
  LocationRecord record;
  const bool found = locations.Read(locationKey, record) == 0;
  if (found) TakeLocationConnection(LocationView(record), session, job);
  // The table is closed whether or not the key was found.
  locations.Close();
  return found ? 1 : 0;
}
