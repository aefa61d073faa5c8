#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The suite's location picker, a sibling library's dialog. Ours is a small
// dialog of the same arguments and result: the user types (or the script
// sets) the zone and location keys and their texts.

class COfficeNameTable;
class CSystemSettings;
struct HostContext;
namespace ui {
class ImageList;
class Window;
}  // namespace ui

// The four texts a successful pick gives, in the picker's order.
struct LocationPick {
  std::string zoneKey;
  std::string zoneText;
  std::string locationKey;
  std::string locationText;
};

namespace siblings {
constexpr int kLocationSelectTemplate = 9601;
constexpr int kZoneKeyEdit = 101;
constexpr int kZoneTextEdit = 102;
constexpr int kLocationKeyEdit = 103;
constexpr int kLocationTextEdit = 104;
}  // namespace siblings

// TRUE (1) with the four texts filled, FALSE (0) when the user cancelled;
// the title is the caller's text. The host context and rights are noted
// (siblings::LastCall); they, the settings, image list, office names and the
// zero argument are not used by ours; outValue, when given, is set to 0.
int WyndrelDLLViewLocationSelect(ui::Window* parent, const HostContext* context, const std::uint8_t* permissions,
                                 std::string_view title, CSystemSettings* settings, ui::ImageList* imageList,
                                 COfficeNameTable* officeNames, int zero, int* outValue, LocationPick* out);
