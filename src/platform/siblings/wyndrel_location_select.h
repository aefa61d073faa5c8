#pragma once

#include <cstdint>
#include <string>

class CSystemSettings;
class COfficeNameTable;
struct HostContext;
namespace ui {
class ImageList;
class Window;
}  // namespace ui

// The four texts the location picker gives back; a stored location's key is
// the zone key followed by the location key.
struct LocationPick {
  std::string zoneKey;
  std::string zoneText;
  std::string locationKey;
  std::string locationText;
};

// Stand-in for the suite's location picker library: the user names a zone
// and a location. Non-zero with the four texts filled when one was chosen,
// 0 when cancelled. outValue may be null.
int WyndrelDLLViewLocationSelect(ui::Window* parent, const HostContext* context,
                                 const std::uint8_t* permissions, const std::string& title,
                                 CSystemSettings* settings, ui::ImageList* imageList,
                                 COfficeNameTable* officeNames, int zero, int* outValue, LocationPick* out);

// The picker's template and edit ids, for scripts.
namespace wyndrel {
constexpr int kTemplate = 7901;
constexpr int kZoneKey = 7902;
constexpr int kZoneText = 7903;
constexpr int kLocationKey = 7904;
constexpr int kLocationText = 7905;
}  // namespace wyndrel
