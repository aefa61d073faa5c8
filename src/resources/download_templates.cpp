/*
 * Declares two fixed dialog templates, each returned by reference from its getter. One shows a
 * finished download's identity and takes a comment; the other holds a signal-strength list view.
 * Unlike the other template files, nothing here registers them by id, so callers in this code
 * reach them through DownloadedDataTemplate and SignalStrengthTemplate.
 */
#include "resources/download_templates.h"

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

// The Identity group holds three rows at y 18, 32 and 46, each a label at x 12 followed by value
// statics at x 60 and 105. Down the right side, four buttons at x 200 step by 18 from y 5 to 59.
// OK carries kDefault and Cancel is id 2.
const ui::DialogTemplate kDownloadedData{
    .id = kDownloadedDataTemplate,
    .cx = 260,
    .cy = 150,
    .caption = "<Downloaded Data>",
    .controls =
        {
            {.id = 7004, .kind = Kind::GroupBox, .text = "<Identity>", .x = 5, .y = 5, .cx = 190, .cy = 60},
            {.id = 7171, .kind = Kind::Static, .text = "<Zone:>", .x = 12, .y = 18, .cx = 45, .cy = 8},
            {.id = 7005, .kind = Kind::Static, .text = "<ID>", .x = 60, .y = 18, .cx = 40, .cy = 8},
            {.id = 7006, .kind = Kind::Static, .text = "<NAME>", .x = 105, .y = 18, .cx = 85, .cy = 8},
            {.id = 7172, .kind = Kind::Static, .text = "<Location:>", .x = 12, .y = 32, .cx = 45, .cy = 8},
            {.id = 7007, .kind = Kind::Static, .text = "<ID>", .x = 60, .y = 32, .cx = 40, .cy = 8},
            {.id = 7008, .kind = Kind::Static, .text = "<ID>", .x = 105, .y = 32, .cx = 85, .cy = 8},
            {.id = 7169, .kind = Kind::Static, .text = "<File:>", .x = 12, .y = 46, .cx = 45, .cy = 8},
            {.id = 7174, .kind = Kind::Static, .text = "<ID>", .x = 60, .y = 46, .cx = 60, .cy = 8},
            {.id = 7170, .kind = Kind::Static, .text = "<Comment:>", .x = 5, .y = 75, .cx = 45, .cy = 8},
            {.id = 7173, .kind = Kind::Edit, .x = 55, .y = 73, .cx = 140, .cy = 12, .style = st::kTabStop},
            {.id = 7165, .kind = Kind::Button, .text = "<Parameters...>", .x = 200, .y = 5, .cx = 55, .cy = 14,
             .style = st::kTabStop},
            {.id = 7167, .kind = Kind::Button, .text = "<Transducers...>", .x = 200, .y = 23, .cx = 55, .cy = 14,
             .style = st::kTabStop},
            {.id = 7166, .kind = Kind::Button, .text = "<Change Identity...>", .x = 200, .y = 41, .cx = 55,
             .cy = 14, .style = st::kTabStop},
            {.id = 7168, .kind = Kind::Button, .text = " <Create Identity...>", .x = 200, .y = 59, .cx = 55,
             .cy = 14, .style = st::kTabStop},
            {.id = 1, .kind = Kind::Button, .text = "<OK>", .x = 145, .y = 130, .cx = 50, .cy = 14,
             .style = st::kTabStop | st::kDefault},
            {.id = 2, .kind = Kind::Button, .text = "<Cancel>", .x = 200, .y = 130, .cx = 55, .cy = 14,
             .style = st::kTabStop},
        },
};

// The list view fills y 5 to 155, with OK and Cancel below it at y 160. Neither button here is
// marked kDefault, unlike the OK button of kDownloadedData.
const ui::DialogTemplate kSignalStrength{
    .id = kSignalStrengthTemplate,
    .cx = 200,
    .cy = 180,
    .caption = "<Signal Strength>",
    .controls =
        {
            {.id = 7145, .kind = Kind::ListView, .x = 5, .y = 5, .cx = 190, .cy = 150, .style = st::kTabStop},
            {.id = 1, .kind = Kind::Button, .text = "<OK>", .x = 90, .y = 160, .cx = 50, .cy = 14,
             .style = st::kTabStop},
            {.id = 2, .kind = Kind::Button, .text = "<Cancel>", .x = 145, .y = 160, .cx = 50, .cy = 14,
             .style = st::kTabStop},
        },
};

}  // namespace

// Both return references to namespace-scope constants that live for the whole program.
const ui::DialogTemplate& DownloadedDataTemplate() { return kDownloadedData; }
const ui::DialogTemplate& SignalStrengthTemplate() { return kSignalStrength; }

}  // namespace resources
