#pragma once

#include <cstdint>
#include <string>

#include "common/comms_settings_image.h"
#include "common/location_record_bytes.h"
#include "store/zone_record.h"

namespace ui {
class Window;
}

// The mirror options of the settings in use (off, no folder and no
// telemetry files without settings).
struct MirrorSettings {
  bool on = false;
  std::string folder;
  bool telemetry = false;
};
MirrorSettings ReadMirrorSettings();

// The one writer of zones and locations after a download or in a wizard:
// tables, folders, the change mark, the memo, the last-known parameters, the
// XML file, the telemetry-import files and the mirror copy.
class CLocationWriter {
 public:
  CLocationWriter() = default;

  void SetParent(ui::Window* parent) { parent_ = parent; }

  // 0 failed, 1 the zone was stored already, 2 a new zone.
  int SaveZoneIn(const ZoneRecord& zone, const std::string& dataFolder, bool quiet);
  // In the data folder and, when mirroring and that worked, in the mirror
  // folder (quietly); the data folder's result.
  int SaveZone(const ZoneRecord& zone);
  // 1 saved; 0 when a check failed (the save still goes on) or nothing was
  // saved (the location's folder or its table record could not be written).
  // A null memo writes no memo file; an empty one writes the head alone.
  int SaveLocation(LocationRecord& record, const char* memo, const CommsSettingsImage* image,
                   const std::uint8_t* companion, int check, int markerOption);
  // The XML file of the new record and a telemetry-import file per changed
  // channel.
  void ExportLocationXml(const LocationRecord* newRecord, const LocationRecord* oldRecord);

 private:
  void ErrorBox(int textNumber);
  ui::Window* parent_ = nullptr;
};

// The letter of each channel 1-16 ('N' new, 'U' updated, 'D' deleted, 0
// none) from the channel maps of the old and the new record.
void GetChannelChangeFlags(const LocationRecord* newRecord, const LocationRecord* oldRecord, char flags[16]);

// Marks a changed location in its ".acl" file (at least 16 bytes, never
// created): byte 0 becomes 255 and the int32 at 12 the time. False when
// there was no such file.
bool MarkChangeFile(const std::string& path, std::int32_t now);
