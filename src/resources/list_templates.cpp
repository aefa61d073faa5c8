/*
 * Describes as data the layouts of the dial-out schedule list pages, the small dialogs that edit
 * one entry of them, the upload wizard's autocall and record-times pages and the recording choice,
 * and registers them with the ui template registry. Each layout is a ui::DialogTemplate whose
 * controls come from the local C helper. Pages carry st::kChild and no caption, while standalone
 * dialogs carry a caption and OK and Cancel buttons. The power-window layout is assembled by a
 * function because its two time rows repeat.
 */
#include "resources/list_templates.h"

#include <cstdint>
#include <string>

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

// Builds one control from an id, kind, caption and a rectangle given as top-left corner plus width
// and height; the caption is moved in and the style defaults to no flags.
ui::ControlTemplate C(int id, Kind kind, std::string text, int x, int y, int cx, int cy,
                      std::uint32_t style = 0) {
  return ui::ControlTemplate{
      .id = id, .kind = kind, .text = std::move(text), .x = x, .y = y, .cx = cx, .cy = cy, .style = style};
}

constexpr std::uint32_t kTab = st::kTabStop;
// Shared list-view style: one row selectable at a time, selection kept visible, reachable by Tab.
constexpr std::uint32_t kList = st::kSingleSelection | st::kShowSelAlways | kTab;

// Both buttons are 50 by 14, so callers pass only the top-left corner; only OK is the default
// button.
ui::ControlTemplate Ok(int x, int y) {
  return C(ui::IDOK, Kind::Button, "<OK>", x, y, 50, 14, st::kDefault | kTab);
}
ui::ControlTemplate Cancel(int x, int y) {
  return C(ui::IDCANCEL, Kind::Button, "<Cancel>", x, y, 50, 14, kTab);
}

// The 1-unit-high etched static at y 200 is a separator under the edit button, spanning the list's
// width from x 5 to 316.
const ui::DialogTemplate kListEditPage{
    .id = kListEditPageTemplate,
    .cx = 321,
    .cy = 206,
    .style = st::kChild,
    .controls =
        {
            C(7087, Kind::ListView, "", 5, 5, 311, 170, kList),
            C(7088, Kind::Button, "<Edit Selected List Item>", 5, 180, 90, 14, kTab),
            C(-1, Kind::Static, "", 5, 200, 311, 1, st::kEtched),
        },
};

// Reuses ids 7087 and 7088 of kListEditPage, so both pages expose the list and edit button under
// the same ids; Load ends at 146 + 50 = 196, the page width.
const ui::DialogTemplate kListWizardPage{
    .id = kListWizardPageTemplate,
    .cx = 196,
    .cy = 106,
    .style = st::kChild,
    .controls =
        {
            C(7087, Kind::ListView, "", 0, 0, 196, 84, kList),
            C(7088, Kind::Button, "<Edit Selected List Item>", 0, 90, 90, 14, kTab),
            C(7078, Kind::Button, "<Load>", 146, 90, 50, 14, kTab),
        },
};

// The button row at y 50 sits below the group box (bottom 5 + 38 = 43) and ends at x 215, the
// box's right edge.
const ui::DialogTemplate kTelNumberDialog{
    .id = kTelNumberDialogTemplate,
    .cx = 220,
    .cy = 70,
    .caption = "<Edit tel number>",
    .controls =
        {
            C(7101, Kind::GroupBox, "", 5, 5, 210, 38),
            C(7102, Kind::Static, "", 12, 20, 60, 8),
            C(7103, Kind::Edit, "", 75, 18, 90, 12, kTab),
            C(7104, Kind::Button, "Select...", 170, 17, 40, 14, kTab),
            Ok(110, 50),
            Cancel(165, 50),
        },
};

// A start or end line of the power-window dialog: label, hour, ":", minute, ": 00".
void TimeLine(std::vector<ui::ControlTemplate>& out, int label, int hour, int minute, int y) {
  // The label sits 2 units lower than the combo boxes so the text lines up. Several controls share
  // id -1, so none of them can be told apart by id.
  out.push_back(C(label, Kind::Static, "", 12, y + 2, 60, 8));
  out.push_back(C(hour, Kind::ComboBoxEx, "", 75, y, 30, 120, kTab));
  out.push_back(C(-1, Kind::Static, ":", 107, y + 2, 4, 8));
  out.push_back(C(minute, Kind::ComboBoxEx, "", 113, y, 30, 120, kTab));
  out.push_back(C(-1, Kind::Static, ": 00", 145, y + 2, 16, 8));
}

ui::DialogTemplate PowerWindowDialog() {
  ui::DialogTemplate t{
      .id = kPowerWindowDialogTemplate,
      .cx = 180,
      .cy = 92,
      .caption = "<Configure Power Window xx>",
      .controls =
          {
              C(7105, Kind::GroupBox, "", 5, 5, 170, 62),
              C(7106, Kind::CheckBox, "Enable", 12, 16, 60, 10, kTab),
          },
  };
  // TimeLine appends after the group box and Enable box, giving the order box, Enable, start row
  // at y 30, end row at y 48, then OK and Cancel. Both rows lie inside the box, which ends at y
  // 67.
  TimeLine(t.controls, 7107, 7109, 7111, 30);
  TimeLine(t.controls, 7108, 7110, 7112, 48);
  t.controls.push_back(Ok(70, 73));
  t.controls.push_back(Cancel(125, 73));
  return t;
}
// These namespace-scope templates are dynamically initialized, so RegisterListTemplates must not
// run from another translation unit's static initializer.
const ui::DialogTemplate kPowerWindowDialog = PowerWindowDialog();

// One TimeLine-style row written out at x 65 instead of 75, then a labelled combo box (7119)
// reaching x 190.
const ui::DialogTemplate kCallTimeDialog{
    .id = kCallTimeDialogTemplate,
    .cx = 200,
    .cy = 92,
    .caption = "<Configure Call Time xx>",
    .controls =
        {
            C(7113, Kind::GroupBox, "", 5, 5, 190, 62),
            C(7114, Kind::CheckBox, "Enable", 12, 16, 60, 10, kTab),
            C(7115, Kind::Static, "", 12, 32, 50, 8),
            C(7116, Kind::ComboBoxEx, "", 65, 30, 30, 120, kTab),
            C(-1, Kind::Static, ":", 97, 32, 4, 8),
            C(7117, Kind::ComboBoxEx, "", 103, 30, 30, 120, kTab),
            C(-1, Kind::Static, ": 00", 135, 32, 16, 8),
            C(7118, Kind::Static, "", 12, 50, 50, 8),
            C(7119, Kind::ComboBoxEx, "", 65, 48, 125, 120, kTab),
            Ok(90, 73),
            Cancel(145, 73),
        },
};

const ui::DialogTemplate kAutocallPage{
    .id = kAutocallPageTemplate,
    .cx = 196,
    .cy = 106,
    .style = st::kChild,
    .controls =
        {
            C(7314, Kind::CheckBox, "<Enable Autocall>", 10, 20, 120, 10, kTab),
            C(7315, Kind::Static, "<Call Time:>", 10, 40, 60, 8),
            C(7316, Kind::DateTime, "", 75, 38, 60, 12, st::kTimeFormat | kTab),
        },
};

// Each time row pairs a kTimeFormat DateTime with a second one without it; only the first radio
// button carries kGroup and kTab.
const ui::DialogTemplate kRecordTimesPage{
    .id = kRecordTimesPageTemplate,
    .cx = 196,
    .cy = 106,
    .style = st::kChild,
    .controls =
        {
            C(7317, Kind::Static, "", 10, 12, 70, 8),
            C(7320, Kind::DateTime, "", 85, 10, 50, 12, st::kTimeFormat | kTab),
            C(7321, Kind::DateTime, "", 140, 10, 55, 12, kTab),
            C(7319, Kind::CheckBox, "<Record Stop Time:>", 10, 30, 75, 10, kTab),
            C(7322, Kind::DateTime, "", 85, 29, 50, 12, st::kTimeFormat | kTab),
            C(7323, Kind::DateTime, "", 140, 29, 55, 12, kTab),
            C(7056, Kind::RadioButton, "<Cyclic Memory>", 10, 55, 100, 10, st::kGroup | kTab),
            C(7055, Kind::RadioButton, "<Block Memory>", 10, 70, 100, 10),
        },
};

const ui::DialogTemplate kSelectRecording{
    .id = kSelectRecordingTemplate,
    .cx = 160,
    .cy = 78,
    .caption = "<Select Recording>",
    .controls =
        {
            C(7162, Kind::GroupBox, "<Download>", 5, 5, 150, 45),
            C(7163, Kind::RadioButton, "<Main Recording>", 12, 18, 130, 10, st::kGroup | kTab),
            C(7165, Kind::RadioButton, "<Secondary Recording>", 12, 33, 130, 10),
            Ok(50, 58),
            Cancel(105, 58),
        },
};

}  // namespace

void RegisterListTemplates() {
  // A function-local static is initialized exactly once, so the lambda runs on the first call
  // only; the void cast keeps done from being flagged unused.
  static const bool done = [] {
    for (const ui::DialogTemplate* t : {&kListEditPage, &kListWizardPage, &kTelNumberDialog, &kPowerWindowDialog,
                                        &kCallTimeDialog, &kAutocallPage, &kRecordTimesPage, &kSelectRecording})
      ui::RegisterTemplate(*t);
    return true;
  }();
  (void)done;
}

}  // namespace resources
