#pragma once

#include <string>

struct HostContext;
class CSystemSettings;
class COfficeNameTable;
namespace ui {
class ImageList;
class Window;
}  // namespace ui

// The four texts the location picker gives: zone key, zone text, location
// key, location text.
struct LocationPick {
  std::string zoneKey;
  std::string zoneText;
  std::string locationKey;
  std::string locationText;
};

// The suite's location picker, as a small dialog of our own: the zone key
// and the location key are typed (or scripted) into two edits. Non-zero with
// the pick filled when OK was pressed with both keys given; *outValue is 0.
int WyndrelDLLViewLocationSelect(ui::Window* parent, const HostContext* context, const unsigned char* permissions,
                                 const char* title, CSystemSettings* settings, ui::ImageList* imageList,
                                 COfficeNameTable* officeNames, int zero, int* outValue, LocationPick* out);

namespace siblings {
inline constexpr int kLocationSelectTemplate = 30101;
inline constexpr int kLocationSelectZone = 30102;
inline constexpr int kLocationSelectLocation = 30103;
}  // namespace siblings
