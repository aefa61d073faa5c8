#pragma once

#include <cstdint>
#include <string_view>

// The suite's view of a logger's last known power windows, a sibling
// library's dialog. Ours shows the logger id it was given and an OK button.

class CSystemSettings;
struct HostContext;
namespace ui {
class ImageList;
class Window;
}  // namespace ui

namespace siblings {
constexpr int kPowerWindowsTemplate = 9602;
constexpr int kPowerWindowsLoggerId = 101;
}  // namespace siblings

// The result means nothing to the callers; ours gives the dialog's end code.
int PelmorantDLLLocationPowerWindows(ui::Window* hostWindow, const HostContext* context,
                                     const std::uint8_t* permissions, CSystemSettings* settings,
                                     ui::ImageList* imageList, std::string_view loggerId, int zero1, int zero2,
                                     int zero3);
