// Records of older stores, as a damaged or foreign store may hold them: the
// location conversion of every layout version (and of versions that are no
// layout at all) and the zone conversion of both layouts must stay inside the
// source, whatever its length, and give a record of the current size.
//
// Input: a version selector, then the old record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "store/location_conversion.h"
#include "store/location_record.h"
#include "store/store_version.h"
#include "store/zone_record.h"

namespace {

constexpr std::int32_t kVersions[] = {100, 120, 200, 210, 220, 230, 240, 250, 300, 310, 0, 99, 320, -1};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::int32_t version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
  // A span that ends where the input ends, so a read past it is seen.
  const std::span<const std::uint8_t> old(data + 1, size - 1);

  StoreEnvironment env;
  LocationRecord record;
  InitLocationRecord(record, env);
  ConvertLocationRecord(old, version, record, env);

  const std::int32_t last = LastStoreVersion;
  const std::int32_t current = CurrentStoreVersion;
  LastStoreVersion = version;
  CurrentStoreVersion = kCurrentStoreVersionCode;
  ZoneRecord zone;
  std::memset(&zone, 0x5A, sizeof zone);
  ConvertZoneRecord(old, zone);
  // The older layout's texts are unpacked into fields that end them.
  if (ZoneRecordSizeOf(version) == kZoneRecord46Size &&
      (!std::memchr(zone.zoneId, 0, sizeof zone.zoneId) || !std::memchr(zone.zoneName, 0, sizeof zone.zoneName))) {
    __builtin_trap();
  }
  LastStoreVersion = last;
  CurrentStoreVersion = current;
  return 0;
}
