/*
 * Defines the upload dialog template and registers it on the first call to
 * RegisterSheetsTemplates. Rows are built by the helper C and fall into a logger group, an
 * upload-options group, a check box and a bottom row of buttons.
 */
#include "resources/sheets_templates.h"

#include <cstdint>
#include <string>

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

// Text comes before position and is moved into the field; style defaults to 0.
ui::ControlTemplate C(int id, Kind kind, std::string text, int x, int y, int cx, int cy,
                      std::uint32_t style = 0) {
  return ui::ControlTemplate{
      .id = id, .kind = kind, .text = std::move(text), .x = x, .y = y, .cx = cx, .cy = cy, .style = style};
}

constexpr std::uint32_t kTab = st::kTabStop;

// The Zone and Location buttons start with kDisabled and the FTP site button with kHidden, and
// nothing in this template enables or shows them. The FTP button shares row y 84 with the
// telephone edit. The bottom buttons end at 244 + 14 = 258, within the 262 height.
const ui::DialogTemplate kUpload{
    .id = kUploadDialogTemplate,
    .cx = 330,
    .cy = 262,
    .caption = "<Upload>",
    .controls =
        {
            C(7140, Kind::GroupBox, "<Logger>", 5, 5, 320, 112),
            C(7130, Kind::Static, "", 12, 17, 100, 8),
            C(7129, Kind::Static, "", 115, 17, 140, 8),
            C(7138, Kind::Button, "<Zone>", 262, 15, 56, 12, st::kDisabled),
            C(7132, Kind::Static, "", 12, 29, 100, 8),
            C(7131, Kind::Static, "", 115, 29, 140, 8),
            C(7139, Kind::Button, "<Location>", 262, 27, 56, 12, st::kDisabled),
            C(7142, Kind::Static, "<Logger type:>", 12, 44, 70, 8),
            C(7137, Kind::ComboBoxEx, "", 85, 42, 120, 120, kTab),
            C(7143, Kind::Static, "<Baud rate:>", 12, 58, 70, 8),
            C(7135, Kind::ComboBoxEx, "", 85, 56, 120, 120, kTab),
            C(7144, Kind::Static, "<Connection:>", 12, 72, 70, 8),
            C(7136, Kind::ComboBoxEx, "", 85, 70, 120, 120, kTab),
            C(7147, Kind::Static, "<Port:>", 210, 44, 30, 8),
            C(7141, Kind::ComboBoxEx, "", 245, 42, 73, 120, kTab),
            C(7145, Kind::Static, "<Telephone number:>", 12, 86, 70, 8),
            C(7133, Kind::Edit, "", 85, 84, 120, 12, kTab),
            C(7259, Kind::Button, "<FTP site...>", 210, 84, 60, 12, kTab | st::kHidden),
            C(7146, Kind::Static, "<Second number:>", 12, 100, 70, 8),
            C(7134, Kind::Edit, "", 85, 98, 120, 12, kTab),
            C(7015, Kind::GroupBox, "<Upload options>", 5, 120, 320, 100),
            C(7014, Kind::ListView, "", 12, 131, 160, 84, st::kSingleSelection | st::kShowSelAlways | kTab),
            C(7013, Kind::Static, "<Clock offset:>", 178, 132, 140, 8),
            C(7011, Kind::ComboBox, "", 178, 142, 140, 120, kTab),
            C(7370, Kind::Static, "<Time zone:>", 178, 158, 140, 8),
            C(7148, Kind::ComboBox, "", 178, 168, 140, 120, kTab),
            C(7016, Kind::Static, "<SIM voice number:>", 178, 184, 140, 8),
            C(7017, Kind::Edit, "", 178, 194, 140, 12, kTab),
            C(7104, Kind::CheckBox, "Upload Production Parameters", 5, 226, 150, 10, kTab),
            C(7012, Kind::Button, "<Advanced>", 160, 244, 50, 14, kTab),
            C(1, Kind::Button, "<OK>", 215, 244, 50, 14, st::kDefault | kTab),
            C(2, Kind::Button, "<Cancel>", 270, 244, 50, 14, kTab),
        },
};

}  // namespace

// The one-element loop registers kUpload inside a function-local static's initializer, so only the
// first call registers it.
void RegisterSheetsTemplates() {
  static const bool done = [] {
    for (const ui::DialogTemplate* t : {&kUpload}) ui::RegisterTemplate(*t);
    return true;
  }();
  (void)done;
}

}  // namespace resources
