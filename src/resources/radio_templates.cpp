/*
 * Holds the three radio-logger dialog templates and hands them out by reference through accessor
 * functions; nothing in this file registers them. The instant-values and calibration dialogs share
 * a six-control top built by ListeningControls, and each appends its own controls to it. The chirp
 * list is laid out on its own.
 */
#include "resources/radio_templates.h"

#include <initializer_list>
#include <vector>

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

// The top of the listening dialogs, as the comms dialogs have it.
std::vector<ui::ControlTemplate> ListeningControls(std::initializer_list<ui::ControlTemplate> own) {
  // The shared part ends with button 2 at y 51, whose bottom edge is at 65; each dialog's own list
  // views start at y 70, below it.
  std::vector<ui::ControlTemplate> all = {
      {.id = 7125, .kind = Kind::Icon, .x = 10, .y = 5, .cx = 20, .cy = 20},
      {.id = 7126, .kind = Kind::Icon, .x = 177, .y = 5, .cx = 20, .cy = 20},
      {.id = 7127, .kind = Kind::Animation, .x = 35, .y = 5, .cx = 139, .cy = 21},
      {.id = 7120, .kind = Kind::Static, .text = "Port Info", .x = 5, .y = 30, .cx = 195, .cy = 8},
      {.id = 7122, .kind = Kind::Static, .x = 5, .y = 41, .cx = 195, .cy = 8},
      {.id = 2, .kind = Kind::Button, .text = "<Abort>", .x = 205, .y = 51, .cx = 40, .cy = 14,
       .style = st::kTabStop},
  };
  // The caller's controls are appended after the shared six, so in a built list they begin at
  // index 6.
  all.insert(all.end(), own.begin(), own.end());
  return all;
}

const ui::DialogTemplate kChirpList{
    .id = kChirpListTemplate,
    .cx = 300,
    .cy = 170,
    .caption = "<Chirp List>",
    .controls =
        {
            {.id = 7357, .kind = Kind::Edit, .x = 5, .y = 5, .cx = 290, .cy = 20,
             .style = st::kBorder | st::kReadOnly},
            {.id = 7145, .kind = Kind::ListView, .x = 5, .y = 30, .cx = 290, .cy = 115,
             .style = st::kBorder | st::kTabStop},
            {.id = 1, .kind = Kind::Button, .text = "OK", .x = 190, .y = 150, .cx = 50, .cy = 14,
             .style = st::kTabStop},
            {.id = 2, .kind = Kind::Button, .text = "Cancel", .x = 245, .y = 150, .cx = 50, .cy = 14,
             .style = st::kTabStop},
        },
};

const ui::DialogTemplate kChirpInstantValues{
    .id = kChirpInstantValuesTemplate,
    .cx = 252,
    .cy = 175,
    .caption = "<Instant Values>",
    .style = st::kCaption | st::kMaximizeBox,
    .controls = ListeningControls({
        {.id = 7361, .kind = Kind::ListView, .x = 5, .y = 70, .cx = 240, .cy = 100,
         .style = st::kBorder | st::kTabStop},
    }),
};

// Button 7178 sits in Abort's column just above it (33 + 14 = 47 < 51). The two list views stack
// with a 4 gap (70 + 22 = 92, next at 96), and the second ends at 170 within the 175 height.
const ui::DialogTemplate kChirpCalibration{
    .id = kChirpCalibrationTemplate,
    .cx = 252,
    .cy = 175,
    .caption = "<Calibration>",
    .style = st::kCaption | st::kMaximizeBox,
    .controls = ListeningControls({
        {.id = 7178, .kind = Kind::Button, .text = "<Action>", .x = 205, .y = 33, .cx = 40, .cy = 14,
         .style = st::kTabStop},
        {.id = 7175, .kind = Kind::ListView, .x = 5, .y = 70, .cx = 240, .cy = 22, .style = st::kBorder},
        {.id = 7164, .kind = Kind::ListView, .x = 5, .y = 96, .cx = 240, .cy = 74,
         .style = st::kBorder | st::kTabStop},
    }),
};
}  // namespace

// Each accessor returns a reference to an object of static storage duration, so the reference
// stays valid for the whole run.
const ui::DialogTemplate& ChirpListTemplate() {
  return kChirpList;
}
const ui::DialogTemplate& ChirpInstantValuesTemplate() {
  return kChirpInstantValues;
}
const ui::DialogTemplate& ChirpCalibrationTemplate() {
  return kChirpCalibration;
}

}  // namespace resources
