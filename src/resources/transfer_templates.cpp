/*
 * Defines the SMS upload and FTP upload dialog templates, returns them by reference, and registers
 * both on the first call to RegisterTransferTemplates. Both put an icon at 7,7 with text lines to
 * its right at x 35.
 */
#include "resources/transfer_templates.h"

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

// The single OK button is centred: 85 + 50 / 2 = 110, half the 220 width.
const ui::DialogTemplate kSMSUpload{
    .id = kSMSUploadTemplate,
    .cx = 220,
    .cy = 82,
    .caption = "<SMS Upload>",
    .controls =
        {
            {.id = -1, .kind = Kind::Icon, .x = 7, .y = 7, .cx = 20, .cy = 20},
            {.id = 7170, .kind = Kind::Static, .text = "<Text 1>", .x = 35, .y = 7, .cx = 178, .cy = 16},
            {.id = 7171, .kind = Kind::Static, .text = "<Text 2>", .x = 35, .y = 26, .cx = 178, .cy = 16},
            {.id = 7172, .kind = Kind::Static, .text = "<Text 3>", .x = 35, .y = 45, .cx = 178, .cy = 8},
            {.id = 1,
             .kind = Kind::Button,
             .text = "OK",
             .x = 85,
             .y = 61,
             .cx = 50,
             .cy = 14,
             .style = st::kTabStop | st::kDefault},
        },
};

// The default flag is on button 7307, not on a button with id 1, and Cancel keeps id 2. The pair
// spans 67 to 173, centred in the 240 width like the sync dialog's buttons.
const ui::DialogTemplate kUploadToFTP{
    .id = kUploadToFTPTemplate,
    .cx = 240,
    .cy = 92,
    .caption = "<Upload>",
    .controls =
        {
            {.id = -1, .kind = Kind::Icon, .x = 7, .y = 7, .cx = 20, .cy = 20},
            {.id = 7308,
             .kind = Kind::Static,
             .text = "<Waiting files>",
             .x = 35,
             .y = 7,
             .cx = 198,
             .cy = 16},
            {.id = 7309, .kind = Kind::Static, .text = "<Question>", .x = 35, .y = 26, .cx = 198, .cy = 16},
            {.id = 7306, .kind = Kind::Static, .text = "<Status>", .x = 35, .y = 46, .cx = 198, .cy = 8},
            {.id = 7307,
             .kind = Kind::Button,
             .text = "<Upload>",
             .x = 67,
             .y = 70,
             .cx = 50,
             .cy = 14,
             .style = st::kTabStop | st::kDefault},
            {.id = 2,
             .kind = Kind::Button,
             .text = "<Cancel>",
             .x = 123,
             .y = 70,
             .cx = 50,
             .cy = 14,
             .style = st::kTabStop},
        },
};

}  // namespace

const ui::DialogTemplate& SMSUploadTemplate() {
  return kSMSUpload;
}

const ui::DialogTemplate& UploadToFTPTemplate() {
  return kUploadToFTP;
}

// Both registrations run once inside a function-local static's initializer; if either throws, the
// static stays uninitialized and the next call tries both again.
void RegisterTransferTemplates() {
  static const bool registered = [] {
    ui::RegisterTemplate(kSMSUpload);
    ui::RegisterTemplate(kUploadToFTP);
    return true;
  }();
  (void)registered;
}

}  // namespace resources
