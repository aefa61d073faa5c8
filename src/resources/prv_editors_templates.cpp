/*
 * Builds the layout templates for the flow-control and valve-controller editor pages and their
 * small entry dialogs, and registers all twelve on the first call to RegisterPRVEditorTemplates.
 * Each template is a namespace-scope constant whose rows come from the helper C, which packs an
 * id, kind, text, position, size and style flags into a ui::ControlTemplate. The pages carry only
 * the child style and a 321-wide frame, while the dialogs carry a caption and buttons 1 and 2. Two
 * list pages share one layout built by TimeListTemplate, and the two time dialogs repeat most of
 * each other's rows.
 */
#include "resources/prv_editors_templates.h"

#include <cstdint>
#include <string>

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

// Text is taken by value and moved into the field, and style defaults to 0, so rows such as the
// Static labels get no flags at all.
ui::ControlTemplate C(int id, Kind kind, std::string text, int x, int y, int cx, int cy,
                      std::uint32_t style = 0) {
  // Designated initializers must name fields in their declaration order, so this list has to
  // follow the order ui::ControlTemplate declares them.
  return ui::ControlTemplate{
      .id = id, .kind = kind, .text = std::move(text), .x = x, .y = y, .cx = cx, .cy = cy, .style = style};
}

// Style sets are combined once so rows stay short: kPage is the only style of the embedded pages,
// and kTime and kDigits add the time-format or number flag to the tab stop.
constexpr std::uint32_t kPage = st::kChild;
constexpr std::uint32_t kTab = st::kTabStop;
constexpr std::uint32_t kTime = st::kTimeFormat | st::kTabStop;
constexpr std::uint32_t kDigits = st::kNumber | st::kTabStop;
// kShown gives a bordered read-only edit with no tab stop flag, as used for 7137 and 7132 on the
// status page.
constexpr std::uint32_t kShown = st::kReadOnly | st::kBorder;
constexpr std::uint32_t kList = st::kShowSelAlways | st::kBorder | st::kTabStop;

// The 311-wide group box at x 5 leaves 5 on each side of the 321 width (321 − 316 = 5). Each label
// sits 2 below its field's y so their middles match: label 20 + 4 = 24, edit 18 + 6 = 24.
const ui::DialogTemplate kFlowCalibration{
    .id = kFlowCalibrationPageTemplate,
    .cx = 321,
    .cy = 181,
    .style = kPage,
    .controls =
        {
            C(7026, Kind::GroupBox, "", 5, 5, 311, 90),
            C(7008, Kind::Static, "", 15, 20, 90, 8),
            C(7060, Kind::ComboBox, "", 110, 18, 100, 80, kTab),
            C(7058, Kind::Static, "", 15, 38, 90, 8),
            C(7063, Kind::Edit, "", 110, 36, 80, 12, kTab),
            C(7028, Kind::Static, "", 15, 56, 90, 8),
            C(7065, Kind::Edit, "", 110, 54, 80, 12, kTab),
            C(7059, Kind::Static, "", 15, 74, 90, 8),
            C(7064, Kind::Edit, "", 110, 72, 80, 12, kTab),
            C(7282, Kind::Static, "", 195, 74, 60, 8),
        },
};

// Rows step by 18 below the check box; the last field ends at 126 + 12 = 138, inside the group box
// that runs from 5 to 155.
const ui::DialogTemplate kFlowControl{
    .id = kFlowControlPageTemplate,
    .cx = 321,
    .cy = 181,
    .style = kPage,
    .controls =
        {
            C(7033, Kind::GroupBox, "", 5, 5, 311, 150),
            C(7034, Kind::CheckBox, "", 15, 18, 200, 10, kTab),
            C(7022, Kind::Static, "", 15, 38, 110, 8),
            C(7057, Kind::DateTime, "", 130, 36, 60, 12, kTime),
            C(7039, Kind::Static, "", 15, 56, 110, 8),
            C(7058, Kind::Edit, "", 130, 54, 40, 12, kDigits),
            C(7035, Kind::Static, "", 15, 74, 110, 8),
            C(7041, Kind::Edit, "", 130, 72, 60, 12, kTab),
            C(7038, Kind::Static, "", 15, 92, 110, 8),
            C(7044, Kind::Edit, "", 130, 90, 40, 12, kDigits),
            C(7036, Kind::Static, "", 15, 110, 110, 8),
            C(7042, Kind::ComboBoxEx, "", 130, 108, 100, 60, kTab),
            C(7040, Kind::Static, "", 15, 128, 110, 8),
            C(7045, Kind::Edit, "", 130, 126, 40, 12, kDigits),
        },
};

// The list view fills the box's lower part: it ends at 70 + 125 = 195, and the box ends at 5 + 196
// = 201. Ids 7033 to 7058 repeat kFlowControl's with the same kinds.
const ui::DialogTemplate kFlowControlList{
    .id = kFlowControlListPageTemplate,
    .cx = 321,
    .cy = 206,
    .style = kPage,
    .controls =
        {
            C(7033, Kind::GroupBox, "", 5, 5, 311, 196),
            C(7022, Kind::Static, "", 15, 20, 100, 8),
            C(7057, Kind::DateTime, "", 120, 18, 60, 12, kTime),
            C(7039, Kind::Static, "", 15, 38, 100, 8),
            C(7058, Kind::Edit, "", 120, 36, 40, 12, kDigits),
            C(7046, Kind::Static, "", 15, 56, 100, 8),
            C(7047, Kind::Button, "", 255, 52, 50, 14, kTab),
            C(7048, Kind::ListView, "", 15, 70, 290, 125, kList),
        },
};

// This is a captioned dialog rather than a page: it has no kPage style, and buttons 1 and 2 sit at
// y 80 below the group box, which ends at 75; only button 1 is kDefault.
const ui::DialogTemplate kFlowLevel{
    .id = kFlowLevelDialogTemplate,
    .cx = 200,
    .cy = 100,
    .caption = "<Flow Modulation Level>",
    .controls =
        {
            C(7105, Kind::GroupBox, "", 5, 5, 190, 70),
            C(7106, Kind::Static, "", 15, 20, 70, 8),
            C(7109, Kind::Edit, "", 90, 18, 60, 12, kTab),
            C(7107, Kind::Static, "", 15, 38, 70, 8),
            C(7110, Kind::Edit, "", 90, 36, 60, 12, kTab),
            C(7108, Kind::CheckBox, "", 15, 56, 120, 10, kTab),
            C(1, Kind::Button, "<OK>", 90, 80, 50, 14, st::kDefault | kTab),
            C(2, Kind::Button, "<Cancel>", 145, 80, 50, 14, kTab),
        },
};

// The switching-time and time/pressure list pages share their layout; the
// first has the time-control check box.
ui::DialogTemplate TimeListTemplate(int id, bool withCheckBox) {
  // Starting with the group box alone makes the optional check box, when present, the second
  // control, ahead of the shared rows.
  ui::DialogTemplate t{
      .id = id,
      .cx = 321,
      .cy = 206,
      .style = kPage,
      .controls = {C(7061, Kind::GroupBox, "", 5, 5, 311, 196)},
  };
  // The shared rows keep their positions either way, so without the check box the band from y 16
  // to 26 stays empty.
  if (withCheckBox) t.controls.push_back(C(7060, Kind::CheckBox, "", 15, 16, 200, 10, kTab));
  // The rows are appended in list order: kSwitchTimeList ends with 12 controls (1 + 1 + 10) and
  // kTimePressureList with 11.
  for (const ui::ControlTemplate& c : {
           C(7049, Kind::Static, "", 15, 32, 130, 8),
           C(7050, Kind::DateTime, "", 150, 30, 60, 12, kTab),
           C(7051, Kind::Static, "", 15, 48, 130, 8),
           C(7052, Kind::DateTime, "", 150, 46, 60, 12, kTab),
           C(7053, Kind::Static, "", 15, 64, 130, 8),
           C(7054, Kind::ComboBoxEx, "", 150, 62, 120, 80, kTab),
           C(7055, Kind::Static, "", 15, 82, 100, 8),
           C(7057, Kind::Button, "", 200, 78, 50, 14, kTab),
           C(7047, Kind::Button, "", 255, 78, 50, 14, kTab),
           C(7056, Kind::ListView, "", 15, 96, 290, 100, kList),
       }) {
    t.controls.push_back(c);
  }
  return t;
}
// Both list pages are built during this file's dynamic initialization by calling TimeListTemplate;
// only the switching-time page gets the check box.
const ui::DialogTemplate kSwitchTimeList = TimeListTemplate(kSwitchTimeListPageTemplate, true);
const ui::DialogTemplate kTimePressureList = TimeListTemplate(kTimePressureListPageTemplate, false);

// This dialog shares the ids and positions of its first five rows and both buttons with
// kTimePressure. Only the third row differs: here it is ComboBoxEx 7069, there label 7107 and edit
// 7110, the same ids kFlowLevel uses.
const ui::DialogTemplate kSwitchTime{
    .id = kSwitchTimeDialogTemplate,
    .cx = 200,
    .cy = 100,
    .caption = "<Switching Time>",
    .controls =
        {
            C(7062, Kind::GroupBox, "", 5, 5, 190, 70),
            C(7063, Kind::Static, "", 15, 20, 60, 8),
            C(7067, Kind::ComboBoxEx, "", 80, 18, 100, 120, kTab),
            C(7064, Kind::Static, "", 15, 38, 60, 8),
            C(7071, Kind::DateTime, "", 80, 36, 50, 12, kTime),
            C(7065, Kind::Static, "", 15, 56, 60, 8),
            C(7069, Kind::ComboBoxEx, "", 80, 54, 100, 40, kTab),
            C(1, Kind::Button, "<OK>", 90, 80, 50, 14, st::kDefault | kTab),
            C(2, Kind::Button, "<Cancel>", 145, 80, 50, 14, kTab),
        },
};

const ui::DialogTemplate kTimePressure{
    .id = kTimePressureDialogTemplate,
    .cx = 200,
    .cy = 100,
    .caption = "<Time and Pressure>",
    .controls =
        {
            C(7062, Kind::GroupBox, "", 5, 5, 190, 70),
            C(7063, Kind::Static, "", 15, 20, 60, 8),
            C(7067, Kind::ComboBoxEx, "", 80, 18, 100, 120, kTab),
            C(7064, Kind::Static, "", 15, 38, 60, 8),
            C(7071, Kind::DateTime, "", 80, 36, 50, 12, kTime),
            C(7107, Kind::Static, "", 15, 56, 60, 8),
            C(7110, Kind::Edit, "", 80, 54, 60, 12, kTab),
            C(1, Kind::Button, "<OK>", 90, 80, 50, 14, st::kDefault | kTab),
            C(2, Kind::Button, "<Cancel>", 145, 80, 50, 14, kTab),
        },
};

// This page is taller (226) and has no enclosing group box. The check box and combo stand at x 5,
// and the two group boxes frame only the time row (36 to 66) and the bottom block (180 to 222).
const ui::DialogTemplate kSecondary{
    .id = kSecondaryTimeControlPageTemplate,
    .cx = 321,
    .cy = 226,
    .style = kPage,
    .controls =
        {
            C(7141, Kind::CheckBox, "", 5, 5, 200, 10, kTab),
            C(7236, Kind::Static, "", 5, 22, 80, 8),
            C(7142, Kind::ComboBox, "", 90, 20, 70, 40, kTab),
            C(7237, Kind::GroupBox, "", 5, 36, 311, 30),
            C(7245, Kind::Static, "", 15, 50, 45, 8),
            C(7143, Kind::DateTime, "", 62, 48, 45, 12, kTime),
            C(7246, Kind::Static, "", 115, 50, 60, 8),
            C(7144, Kind::ComboBox, "", 180, 48, 40, 100, kTab),
            C(7247, Kind::Static, "", 225, 50, 60, 8),
            C(7145, Kind::ListView, "", 5, 70, 250, 90, kList),
            C(7047, Kind::Button, "", 260, 70, 50, 14, kTab),
            C(7238, Kind::Static, "", 5, 166, 70, 8),
            C(7239, Kind::Edit, "", 80, 164, 60, 12, kShown),
            C(7240, Kind::Static, "", 150, 166, 70, 8),
            C(7241, Kind::Edit, "", 225, 164, 60, 12, kShown),
            C(7242, Kind::GroupBox, "", 5, 180, 311, 42),
            C(7147, Kind::CheckBox, "", 15, 192, 100, 10, kTab),
            C(7243, Kind::Static, "", 15, 207, 40, 8),
            C(7148, Kind::ComboBox, "", 60, 205, 70, 40, kTab),
            C(7244, Kind::Static, "", 140, 207, 90, 8),
            C(7149, Kind::Edit, "", 235, 205, 50, 12, kDigits),
        },
};

// The buttons sit at y 62, just under the group box, which ends at 5 + 52 = 57; edit 7249 is
// read-only through kShown and 7251 takes digits.
const ui::DialogTemplate kSecondaryState{
    .id = kSecondaryStateDialogTemplate,
    .cx = 200,
    .cy = 82,
    .caption = "<Position Duration>",
    .controls =
        {
            C(7248, Kind::GroupBox, "", 5, 5, 190, 52),
            C(7065, Kind::Static, "", 15, 20, 60, 8),
            C(7249, Kind::Edit, "", 80, 18, 80, 12, kShown),
            C(7250, Kind::Static, "", 15, 38, 60, 8),
            C(7251, Kind::Edit, "", 80, 36, 40, 12, kDigits),
            C(1, Kind::Button, "<OK>", 90, 62, 50, 14, st::kDefault | kTab),
            C(2, Kind::Button, "<Cancel>", 145, 62, 50, 14, kTab),
        },
};

// Combo 7116 adds kSort to the tab stop.
const ui::DialogTemplate kManualOverride{
    .id = kManualOverridePageTemplate,
    .cx = 321,
    .cy = 181,
    .style = kPage,
    .controls =
        {
            C(7099, Kind::GroupBox, "", 5, 5, 311, 90),
            C(7112, Kind::CheckBox, "", 15, 18, 200, 10, kTab),
            C(7113, Kind::Static, "", 15, 38, 90, 8),
            C(7116, Kind::ComboBox, "", 110, 36, 120, 40, st::kSort | kTab),
            C(7114, Kind::Static, "", 15, 56, 90, 8),
            C(7117, Kind::Edit, "", 110, 54, 80, 12, kTab),
            C(7115, Kind::Static, "", 15, 74, 90, 8),
            C(7119, Kind::DateTime, "", 110, 72, 60, 12, kTime),
        },
};

// Thirteen rows step by 16 from y 18 to 210, and the group box runs to 5 + 216 = 221 to hold the
// last edit, which ends at 220. Label 7366 and combo 7144 carry kHidden, so they are created
// invisible.
const ui::DialogTemplate kControlStatus{
    .id = kPRVControlStatusPageTemplate,
    .cx = 321,
    .cy = 226,
    .style = kPage,
    .controls =
        {
            C(7099, Kind::GroupBox, "", 5, 5, 311, 216),
            C(7120, Kind::Static, "", 15, 18, 90, 8),
            C(7121, Kind::ComboBox, "", 110, 16, 90, 60, kTab),
            C(7142, Kind::ComboBox, "", 205, 16, 100, 80, kTab),
            C(7127, Kind::Static, "", 15, 34, 90, 8),
            C(7137, Kind::Edit, "", 110, 32, 90, 12, kShown),
            C(7366, Kind::Static, "", 15, 50, 90, 8, st::kHidden),
            C(7144, Kind::ComboBox, "", 110, 48, 90, 40, st::kSort | kTab | st::kHidden),
            C(7122, Kind::Static, "", 15, 66, 90, 8),
            C(7132, Kind::Edit, "", 110, 64, 90, 12, kShown),
            C(7128, Kind::Static, "", 15, 82, 90, 8),
            C(7138, Kind::Edit, "", 110, 80, 90, 12, kShown),
            C(7123, Kind::Static, "", 15, 98, 90, 8),
            C(7131, Kind::Edit, "", 110, 96, 90, 12, kTab),
            C(7129, Kind::Static, "", 15, 114, 90, 8),
            C(7139, Kind::Edit, "", 110, 112, 90, 12, kDigits),
            C(7124, Kind::Static, "", 15, 130, 90, 8),
            C(7133, Kind::Edit, "", 110, 128, 90, 12, kDigits),
            C(7130, Kind::Static, "", 15, 146, 90, 8),
            C(7084, Kind::Edit, "", 110, 144, 90, 12, kDigits),
            C(7125, Kind::Static, "", 15, 162, 90, 8),
            C(7134, Kind::Edit, "", 110, 160, 120, 12, kShown),
            C(7126, Kind::Static, "", 15, 178, 90, 8),
            C(7135, Kind::Edit, "", 110, 176, 90, 12, kTab),
            C(7040, Kind::Static, "", 15, 194, 90, 8),
            C(7045, Kind::Edit, "", 110, 192, 90, 12, kDigits),
            C(7036, Kind::Static, "", 15, 210, 90, 8),
            C(7136, Kind::Edit, "", 110, 208, 90, 12, kShown),
        },
};

}  // namespace

// Registration runs inside a function-local static's initializer, so the lambda executes on the
// first call only. If RegisterTemplate throws, the static stays uninitialized and the next call
// walks the whole list again from the start.
void RegisterPRVEditorTemplates() {
  static const bool done = [] {
    // The templates are registered in this order, one for each page or dialog id constant of the
    // header.
    for (const ui::DialogTemplate* t :
         {&kFlowCalibration, &kFlowControl, &kFlowControlList, &kFlowLevel, &kSwitchTimeList, &kSwitchTime,
          &kTimePressureList, &kTimePressure, &kSecondary, &kSecondaryState, &kManualOverride,
          &kControlStatus}) {
      ui::RegisterTemplate(*t);
    }
    return true;
  }();
  (void)done;
}

}  // namespace resources
