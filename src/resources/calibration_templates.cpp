/*
 * Builds the dialog templates of the calibration dialogs as constants and hands each out by
 * reference through an accessor. The two session dialogs, the comms dialog and the multi-point
 * dialog, share a common top block made by SessionControls and append their own controls below it.
 * The options, channel-select and method dialogs list their controls directly. Controls appear in
 * the order given, and GetDlgItem finds the first control with an id in creation order, so the
 * order of each list matters wherever an id repeats.
 */
#include "resources/calibration_templates.h"

#include <initializer_list>
#include <vector>

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

// The top of both session dialogs, as the comms dialogs have it, then the
// dialog's own controls.
std::vector<ui::ControlTemplate> SessionControls(std::initializer_list<ui::ControlTemplate> own) {
  // The shared block has nine controls and ends at y = 70 + 22 = 92, so each dialog's own controls
  // start at y = 96 with a gap of 4. The Abort button uses id 2, the same id the Cancel buttons of
  // the other templates use, and the control at 7121 starts hidden.
  std::vector<ui::ControlTemplate> all = {
      {.id = 7125, .kind = Kind::Icon, .x = 10, .y = 5, .cx = 20, .cy = 20},
      {.id = 7126, .kind = Kind::Icon, .x = 177, .y = 5, .cx = 20, .cy = 20},
      {.id = 7127, .kind = Kind::Animation, .x = 35, .y = 5, .cx = 139, .cy = 21},
      {.id = 7120, .kind = Kind::Static, .text = "Port Info", .x = 5, .y = 30, .cx = 195, .cy = 8},
      {.id = 7122, .kind = Kind::Static, .x = 5, .y = 41, .cx = 195, .cy = 8},
      {.id = 7121, .kind = Kind::Button, .text = "Progress Bar", .x = 5, .y = 55, .cx = 190, .cy = 10,
       .style = st::kHidden},
      {.id = 2, .kind = Kind::Button, .text = "<Abort>", .x = 205, .y = 51, .cx = 40, .cy = 14,
       .style = st::kTabStop},
      {.id = 7178, .kind = Kind::Button, .text = "<Action>", .x = 205, .y = 33, .cx = 40, .cy = 14,
       .style = st::kTabStop},
      {.id = 7175, .kind = Kind::ListView, .x = 5, .y = 70, .cx = 240, .cy = 22, .style = st::kBorder},
  };
  // The dialog's own controls go after the shared ones, so they are created later. If one repeated
  // a shared id, lookups by that id would still return the shared control.
  all.insert(all.end(), own.begin(), own.end());
  return all;
}

// This is the only template here that sets style flags: it has a caption and a maximize box. Its
// single own control, the list view 7164, runs from y = 96 to 170, leaving 5 of the dialog's
// height of 175 below it.
const ui::DialogTemplate kCalibrationComms{
    .id = kCalibrationCommsTemplate,
    .cx = 252,
    .cy = 175,
    .caption = "<Calibration>",
    .style = st::kCaption | st::kMaximizeBox,
    .controls = SessionControls({
            {.id = 7164, .kind = Kind::ListView, .x = 5, .y = 96, .cx = 240, .cy = 74,
             .style = st::kBorder | st::kTabStop},
        }),
};

// There are nine set-point rows spaced 15 apart, from y = 96 to 216. The last row ends at 229,
// within the height of 232. Each row has a button, an excitation edit at x = 75 and a read-only
// value edit at x = 155. Only the first excitation edit (7149) is read-only. The excitation ids do
// not run in sequence (7149, 7315 to 7317, 7084, 7318 to 7321), and neither do the buttons (7339,
// then 7322 to 7329). The value edits run 7330 to 7338. An id therefore cannot be derived from the
// point number by one offset.
const ui::DialogTemplate kMultiPoint{
    .id = kMultiPointCalibrationTemplate,
    .cx = 252,
    .cy = 232,
    .caption = "<Multi-Point Calibration>",
    .controls = SessionControls({
            {.id = 7340, .kind = Kind::Static, .text = "<Excitation>", .x = 75, .y = 86, .cx = 70, .cy = 8},
            {.id = 7000, .kind = Kind::Static, .text = "<Value>", .x = 155, .y = 86, .cx = 90, .cy = 8},
            {.id = 7339, .kind = Kind::Button, .text = "<Set Point 1>", .x = 5, .y = 96, .cx = 60, .cy = 13, .style = st::kTabStop},
            {.id = 7149, .kind = Kind::Edit, .x = 75, .y = 96, .cx = 70, .cy = 13, .style = st::kBorder | st::kTabStop | st::kReadOnly},
            {.id = 7330, .kind = Kind::Edit, .x = 155, .y = 96, .cx = 90, .cy = 13, .style = st::kBorder | st::kReadOnly},
            {.id = 7322, .kind = Kind::Button, .text = "<Set Point 2>", .x = 5, .y = 111, .cx = 60, .cy = 13, .style = st::kTabStop},
            {.id = 7315, .kind = Kind::Edit, .x = 75, .y = 111, .cx = 70, .cy = 13, .style = st::kBorder | st::kTabStop},
            {.id = 7331, .kind = Kind::Edit, .x = 155, .y = 111, .cx = 90, .cy = 13, .style = st::kBorder | st::kReadOnly},
            {.id = 7323, .kind = Kind::Button, .text = "<Set Point 3>", .x = 5, .y = 126, .cx = 60, .cy = 13, .style = st::kTabStop},
            {.id = 7316, .kind = Kind::Edit, .x = 75, .y = 126, .cx = 70, .cy = 13, .style = st::kBorder | st::kTabStop},
            {.id = 7332, .kind = Kind::Edit, .x = 155, .y = 126, .cx = 90, .cy = 13, .style = st::kBorder | st::kReadOnly},
            {.id = 7324, .kind = Kind::Button, .text = "<Set Point 4>", .x = 5, .y = 141, .cx = 60, .cy = 13, .style = st::kTabStop},
            {.id = 7317, .kind = Kind::Edit, .x = 75, .y = 141, .cx = 70, .cy = 13, .style = st::kBorder | st::kTabStop},
            {.id = 7333, .kind = Kind::Edit, .x = 155, .y = 141, .cx = 90, .cy = 13, .style = st::kBorder | st::kReadOnly},
            {.id = 7325, .kind = Kind::Button, .text = "<Set Point 5>", .x = 5, .y = 156, .cx = 60, .cy = 13, .style = st::kTabStop},
            {.id = 7084, .kind = Kind::Edit, .x = 75, .y = 156, .cx = 70, .cy = 13, .style = st::kBorder | st::kTabStop},
            {.id = 7334, .kind = Kind::Edit, .x = 155, .y = 156, .cx = 90, .cy = 13, .style = st::kBorder | st::kReadOnly},
            {.id = 7326, .kind = Kind::Button, .text = "<Set Point 6>", .x = 5, .y = 171, .cx = 60, .cy = 13, .style = st::kTabStop},
            {.id = 7318, .kind = Kind::Edit, .x = 75, .y = 171, .cx = 70, .cy = 13, .style = st::kBorder | st::kTabStop},
            {.id = 7335, .kind = Kind::Edit, .x = 155, .y = 171, .cx = 90, .cy = 13, .style = st::kBorder | st::kReadOnly},
            {.id = 7327, .kind = Kind::Button, .text = "<Set Point 7>", .x = 5, .y = 186, .cx = 60, .cy = 13, .style = st::kTabStop},
            {.id = 7319, .kind = Kind::Edit, .x = 75, .y = 186, .cx = 70, .cy = 13, .style = st::kBorder | st::kTabStop},
            {.id = 7336, .kind = Kind::Edit, .x = 155, .y = 186, .cx = 90, .cy = 13, .style = st::kBorder | st::kReadOnly},
            {.id = 7328, .kind = Kind::Button, .text = "<Set Point 8>", .x = 5, .y = 201, .cx = 60, .cy = 13, .style = st::kTabStop},
            {.id = 7320, .kind = Kind::Edit, .x = 75, .y = 201, .cx = 70, .cy = 13, .style = st::kBorder | st::kTabStop},
            {.id = 7337, .kind = Kind::Edit, .x = 155, .y = 201, .cx = 90, .cy = 13, .style = st::kBorder | st::kReadOnly},
            {.id = 7329, .kind = Kind::Button, .text = "<Set Point 9>", .x = 5, .y = 216, .cx = 60, .cy = 13, .style = st::kTabStop},
            {.id = 7321, .kind = Kind::Edit, .x = 75, .y = 216, .cx = 70, .cy = 13, .style = st::kBorder | st::kTabStop},
            {.id = 7338, .kind = Kind::Edit, .x = 155, .y = 216, .cx = 90, .cy = 13, .style = st::kBorder | st::kReadOnly},
        }),
};

// The group box spans y = 50 to 110 and encloses the three radio buttons at 62, 76 and 90. The
// kGroup flag on 7181 starts their group, and 7182 and 7183 follow in it because neither starts a
// new one. Only the first radio has a tab stop. OK carries kDefault, which ControlState reports as
// the dialog's default push button.
const ui::DialogTemplate kOptions{
    .id = kCalibrationOptionsTemplate,
    .cx = 220,
    .cy = 140,
    .caption = "<Calibration Options>",
    .controls =
        {
            {.id = 7180, .kind = Kind::ListView, .x = 5, .y = 5, .cx = 210, .cy = 40, .style = st::kBorder},
            {.id = 7184, .kind = Kind::GroupBox, .text = "<Channel>", .x = 5, .y = 50, .cx = 150, .cy = 60},
            {.id = 7181, .kind = Kind::RadioButton, .text = "<Store>", .x = 12, .y = 62, .cx = 138, .cy = 10,
             .style = st::kTabStop | st::kGroup},
            {.id = 7182, .kind = Kind::RadioButton, .text = "<Again>", .x = 12, .y = 76, .cx = 138, .cy = 10},
            {.id = 7183, .kind = Kind::RadioButton, .text = "<Abort>", .x = 12, .y = 90, .cx = 138, .cy = 10},
            {.id = 1, .kind = Kind::Button, .text = "<OK>", .x = 165, .y = 55, .cx = 50, .cy = 14,
             .style = st::kTabStop | st::kDefault},
            {.id = 2, .kind = Kind::Button, .text = "<Cancel>", .x = 165, .y = 73, .cx = 50, .cy = 14,
             .style = st::kTabStop},
        },
};

// The two statics have no text here, so their text is set at run time. The combo box 7179 shares
// its id with the channel combo of the method template. Its height of 60 reaches past the OK row
// at y = 60.
const ui::DialogTemplate kChannelSelect{
    .id = kCalibrationChannelSelectTemplate,
    .cx = 200,
    .cy = 80,
    .caption = "<Calibration Channel Select>",
    .controls =
        {
            {.id = 7176, .kind = Kind::Static, .x = 5, .y = 5, .cx = 190, .cy = 8},
            {.id = 7177, .kind = Kind::Static, .x = 5, .y = 18, .cx = 80, .cy = 8},
            {.id = 7179, .kind = Kind::ComboBox, .x = 90, .y = 16, .cx = 105, .cy = 60, .style = st::kTabStop},
            {.id = 1, .kind = Kind::Button, .text = "<OK>", .x = 90, .y = 60, .cx = 50, .cy = 14,
             .style = st::kTabStop | st::kDefault},
            {.id = 2, .kind = Kind::Button, .text = "<Cancel>", .x = 145, .y = 60, .cx = 50, .cy = 14,
             .style = st::kTabStop},
        },
};

// The Multi radio ends at x = 12 + 80 = 92, and the combo box 7142 sits at x = 100 on that radio's
// row, at y = 50 against 51. The Single radio starts the radio group and alone has a tab stop. As
// in the channel-select template, the channel combo is 7179 and OK is the default button.
const ui::DialogTemplate kMethod{
    .id = kCalibrationMethodTemplate,
    .cx = 200,
    .cy = 120,
    .caption = "<Calibration Method>",
    .controls =
        {
            {.id = 7341, .kind = Kind::Static, .text = "<Channel>", .x = 5, .y = 7, .cx = 80, .cy = 8},
            {.id = 7179, .kind = Kind::ComboBox, .x = 90, .y = 5, .cx = 105, .cy = 60, .style = st::kTabStop},
            {.id = 7342, .kind = Kind::GroupBox, .text = "<Method>", .x = 5, .y = 25, .cx = 190, .cy = 60},
            {.id = 7310, .kind = Kind::RadioButton, .text = "<Single>", .x = 12, .y = 37, .cx = 170, .cy = 10,
             .style = st::kTabStop | st::kGroup},
            {.id = 7311, .kind = Kind::RadioButton, .text = "<Multi>", .x = 12, .y = 51, .cx = 80, .cy = 10},
            {.id = 7142, .kind = Kind::ComboBox, .x = 100, .y = 50, .cx = 85, .cy = 80, .style = st::kTabStop},
            {.id = 1, .kind = Kind::Button, .text = "<OK>", .x = 90, .y = 100, .cx = 50, .cy = 14,
             .style = st::kTabStop | st::kDefault},
            {.id = 2, .kind = Kind::Button, .text = "<Cancel>", .x = 145, .y = 100, .cx = 50, .cy = 14,
             .style = st::kTabStop},
        },
};
}  // namespace

// Each accessor returns a reference to a namespace-scope constant, so every call yields the same
// object for the life of the program.
const ui::DialogTemplate& CalibrationCommsTemplate() {
  return kCalibrationComms;
}
const ui::DialogTemplate& MultiPointCalibrationTemplate() {
  return kMultiPoint;
}
const ui::DialogTemplate& CalibrationOptionsTemplate() {
  return kOptions;
}
const ui::DialogTemplate& CalibrationChannelSelectTemplate() {
  return kChannelSelect;
}
const ui::DialogTemplate& CalibrationMethodTemplate() {
  return kMethod;
}

}  // namespace resources
