/*
 * Shows the logger id it is given in a small modal dialog with one OK button, and returns the
 * dialog's end code. The static template holds a fixed "Logger" label and an empty static that the
 * dialog fills when it opens.
 */
#include "platform/siblings/location_power_windows.h"

#include <string>

#include "platform/ui/dialog.h"

namespace {

using ui::Kind;
namespace st = ui::style;

const ui::DialogTemplate kPowerWindows{
    .id = siblings::kPowerWindowsTemplate,
    .cx = 200,
    .cy = 60,
    .caption = "Last known power windows",
    .controls =
        {
            {.id = 201, .kind = Kind::Static, .text = "Logger", .x = 7, .y = 9, .cx = 40, .cy = 8},
            {.id = siblings::kPowerWindowsLoggerId, .kind = Kind::Static, .x = 50, .y = 9, .cx = 143, .cy = 8},
            {.id = 1, .kind = Kind::Button, .text = "OK", .x = 143, .y = 39, .cx = 50, .cy = 14,
             .style = st::kTabStop | st::kDefault},
        },
};

class PowerWindowsDialog : public ui::Dialog {
 public:
  PowerWindowsDialog(std::string_view loggerId, ui::Window* parent)
      : ui::Dialog(kPowerWindows, parent), loggerId_(loggerId) {}

 protected:
  bool OnInitDialog() override {
    // Fills the empty static that the template reserves under kPowerWindowsLoggerId; the template
    // itself has no text for it.
    SetDlgItemText(siblings::kPowerWindowsLoggerId, loggerId_);
    return ui::Dialog::OnInitDialog();
  }

 private:
  std::string loggerId_;
};

}  // namespace

// Only the host window and the logger id are used; the context, permissions, settings, image list
// and the three trailing ints are ignored.
int PelmorantDLLLocationPowerWindows(ui::Window* hostWindow, const HostContext*, const std::uint8_t*,
                                     CSystemSettings*, ui::ImageList*, std::string_view loggerId, int, int, int) {
  PowerWindowsDialog dialog(loggerId, hostWindow);
  return dialog.DoModal();
}
