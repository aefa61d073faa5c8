/*
 * Defines the GPRS settings page template and registers it on the first call to
 * RegisterSheets426Templates. The page is a 322-wide child window split into two columns: the left
 * holds call mode, routing and destination fields, and the right holds the network and e-mail
 * group boxes and the SMS number.
 */
#include "resources/sheets426_templates.h"

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

constexpr std::uint32_t kTab = st::kTabStop;
// kSecret adds the password flag for edits 7202 and 7213; every other edit takes only kTab.
constexpr std::uint32_t kSecret = st::kTabStop | st::kPassword;

// Here text comes last and defaults to empty, unlike the helper of the same name in the other
// template files, so a row must give its style, even 0, before any text.
ui::ControlTemplate C(int id, Kind kind, int x, int y, int cx, int cy, std::uint32_t style = 0,
                      const char* text = "") {
  return {.id = id, .kind = kind, .text = text, .x = x, .y = y, .cx = cx, .cy = cy, .style = style};
}

// The columns split at 160/165: the left fields end at 5 + 155 = 160, and the right group boxes
// run from 165 to 165 + 152 = 317, 5 short of the width. The list view alone adds
// kSingleSelection.
const ui::DialogTemplate kGprsSettings{
    .id = kGprsSettingsPageTemplate,
    .cx = 322,
    .cy = 206,
    .style = st::kChild,
    .controls =
        {
            // How and when the logger calls.
            C(7190, Kind::Static, 5, 4, 48, 8, 0, "<Call mode>"),
            C(7185, Kind::ComboBoxEx, 55, 2, 105, 100, kTab),
            C(7210, Kind::ListView, 5, 17, 155, 78, kTab | st::kSingleSelection | st::kBorder),
            C(7141, Kind::CheckBox, 5, 98, 155, 10, kTab, "<Option>"),
            // Where data and alarms go.
            C(7272, Kind::Static, 5, 114, 62, 8, 0, "<Data>"),
            C(7263, Kind::ComboBoxEx, 70, 112, 90, 100, kTab),
            C(7273, Kind::Static, 5, 128, 62, 8, 0, "<Alarms>"),
            C(7264, Kind::ComboBoxEx, 70, 126, 90, 100, kTab),
            C(7211, Kind::Static, 5, 143, 120, 8, 0, "<Destination 1>"),
            C(7177, Kind::Edit, 5, 153, 120, 12, kTab),
            C(7179, Kind::Button, 128, 152, 32, 13, kTab, "<Select>"),
            C(7212, Kind::Static, 5, 170, 120, 8, 0, "<Destination 2>"),
            C(7178, Kind::Edit, 5, 180, 120, 12, kTab),
            C(7182, Kind::Button, 128, 179, 32, 13, kTab, "<Select>"),
            // The mobile network.
            C(7195, Kind::GroupBox, 165, 2, 152, 108, 0, "<Network>"),
            C(7196, Kind::Static, 172, 14, 50, 8, 0, "<Name>"),
            C(7197, Kind::Edit, 225, 12, 85, 12, kTab),
            C(7198, Kind::Button, 260, 26, 50, 13, kTab, "<Select>"),
            C(7199, Kind::Static, 172, 44, 50, 8, 0, "<User>"),
            C(7200, Kind::Edit, 225, 42, 85, 12, kTab),
            C(7201, Kind::Static, 172, 58, 50, 8, 0, "<Password>"),
            C(7202, Kind::Edit, 225, 56, 85, 12, kSecret),
            C(7203, Kind::Static, 172, 72, 50, 8, 0, "<APN>"),
            C(7204, Kind::Edit, 225, 70, 85, 12, kTab),
            C(7205, Kind::Static, 172, 86, 50, 8, 0, "<SMTP>"),
            C(7206, Kind::Edit, 225, 84, 85, 12, kTab),
            // The e-mail account.
            C(7258, Kind::GroupBox, 165, 112, 152, 46, 0, "<E-mail>"),
            C(7207, Kind::Static, 172, 124, 50, 8, 0, "<User>"),
            C(7208, Kind::Edit, 225, 122, 85, 12, kTab),
            C(7209, Kind::Static, 172, 138, 50, 8, 0, "<Password>"),
            C(7213, Kind::Edit, 225, 136, 85, 12, kSecret),
            // The SMS number.
            C(7274, Kind::Static, 165, 166, 58, 8, 0, "<SMS>"),
            C(7149, Kind::Edit, 225, 164, 85, 12, kTab),
        },
};
}  // namespace

// The function-local static runs the registration on the first call only; later calls just read
// done.
void RegisterSheets426Templates() {
  static const bool done = [] {
    ui::RegisterTemplate(kGprsSettings);
    return true;
  }();
  (void)done;
}

}  // namespace resources
