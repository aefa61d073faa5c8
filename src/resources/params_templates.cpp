/*
 * Defines the logger-parameters sheet and its pages as dialog templates and registers all ten
 * once. The sheet has a tree, a button row and a separator, and every page is a kPage template
 * without a caption. Pages with a row per channel are built by functions that append four rows
 * after a starting group box. Both recording pages get their shared start, stop and memory-mode
 * controls from AddRecordTimeControls. These templates are dynamically initialized namespace-scope
 * objects, so registration must not run from another translation unit's static initializer.
 */
#include "resources/params_templates.h"

#include <cstdint>
#include <iterator>
#include <string>

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

// Same helper as in the list templates: the caption is moved in and the style defaults to no
// flags.
ui::ControlTemplate C(int id, Kind kind, std::string text, int x, int y, int cx, int cy,
                      std::uint32_t style = 0) {
  return ui::ControlTemplate{
      .id = id, .kind = kind, .text = std::move(text), .x = x, .y = y, .cx = cx, .cy = cy, .style = style};
}

// kPage is the style of every page below; kTime is the style of DateTime controls that show a time
// and take Tab focus.
constexpr std::uint32_t kPage = st::kChild;
constexpr std::uint32_t kTime = st::kTimeFormat | st::kTabStop;
constexpr std::uint32_t kTab = st::kTabStop;

// The tree runs down the left edge. The hidden 7000 button covers the area to its right down to y
// 219, just above the etched separator at y 221. The button row at y 232 ends at x 415, inside the
// 422-unit width.
const ui::DialogTemplate kSheet{
    .id = kParametersSheetTemplate,
    .cx = 422,
    .cy = 251,
    .caption = "<Logger Parameters>",
    .controls =
        {
            C(7255, Kind::TreeView, "", 3, 5, 92, 229, st::kLines | st::kShowSelAlways | st::kBorder | kTab),
            C(7000, Kind::Button, "", 100, 0, 315, 219, st::kHidden),
            C(7001, Kind::Tab, "", 218, 225, 40, 14),
            C(1, Kind::Button, "<Upload>", 195, 232, 50, 14, st::kDefault | kTab),
            C(2, Kind::Button, "<Cancel>", 250, 232, 50, 14, kTab),
            C(7002, Kind::Button, "<Load>", 310, 232, 50, 14, kTab),
            C(7003, Kind::Button, "<Save>", 365, 232, 50, 14, kTab),
            C(-1, Kind::Static, "", 100, 221, 315, 1, st::kEtched),
            C(7369, Kind::Static, "", 100, 223, 90, 8),
        },
};

// Three group boxes stack with 5-unit gaps (y 5 to 55, 60 to 110 and 115 to 201). Each label at x
// 15 pairs with a value at x 80 or 100 on the same row; the comment edit is multi-line with a
// vertical scroll bar.
const ui::DialogTemplate kGeneral{
    .id = kGeneralPageTemplate,
    .cx = 322,
    .cy = 206,
    .style = kPage,
    .controls =
        {
            C(7004, Kind::GroupBox, "<Identity>", 5, 5, 312, 50),
            C(7005, Kind::Static, "", 15, 17, 60, 8),
            C(7006, Kind::Static, "", 80, 17, 170, 8),
            C(7007, Kind::Static, "", 15, 35, 60, 8),
            C(7008, Kind::Static, "", 80, 35, 170, 8),
            C(7019, Kind::Button, "<Zone...>", 255, 15, 55, 14, kTab),
            C(7020, Kind::Button, "<Location...>", 255, 33, 55, 14, kTab),
            C(7009, Kind::GroupBox, "<Time>", 5, 60, 312, 50),
            C(7010, Kind::Static, "", 15, 72, 80, 8),
            C(7011, Kind::Static, "", 100, 72, 150, 8),
            C(7012, Kind::Static, "", 15, 84, 80, 8),
            C(7013, Kind::Static, "", 100, 84, 150, 8),
            C(7021, Kind::Static, "", 15, 96, 80, 8),
            C(7022, Kind::Static, "", 100, 96, 150, 8),
            C(7014, Kind::GroupBox, "<Comments>", 5, 115, 312, 86),
            C(7015, Kind::Static, "", 15, 127, 60, 8),
            C(7016, Kind::Edit, "", 80, 125, 150, 12, kTab),
            C(7017, Kind::Static, "", 15, 143, 60, 8),
            C(7018, Kind::Edit, "", 80, 141, 230, 55, st::kMultiLine | st::kVScroll | kTab),
        },
};

// A tree inside a group box, leaving a 10-unit margin on each side.
const ui::DialogTemplate kStatus{
    .id = kStatusPageTemplate,
    .cx = 321,
    .cy = 199,
    .style = kPage,
    .controls =
        {
            C(7028, Kind::GroupBox, "", 5, 5, 310, 191),
            C(7029, Kind::TreeView, "", 15, 20, 290, 166, st::kLines | kTab),
        },
};

// Two group boxes run from y 5 to 125 and from 130 to 200. Each label at x 15 sits 2 units below
// its field at x 80, and the 7363 combo box starts hidden below 7362.
const ui::DialogTemplate kDataCalibration{
    .id = kDataCalibrationPageTemplate,
    .cx = 321,
    .cy = 206,
    .style = kPage,
    .controls =
        {
            C(7026, Kind::GroupBox, "", 5, 5, 311, 120),
            C(7008, Kind::Static, "", 15, 18, 60, 8),
            C(7060, Kind::ComboBox, "", 80, 16, 100, 80, kTab),
            C(7313, Kind::Button, "<Advanced...>", 240, 16, 60, 14, kTab),
            C(7027, Kind::Static, "", 15, 34, 60, 8),
            C(7365, Kind::ComboBoxEx, "", 80, 32, 100, 60, kTab),
            C(7058, Kind::Static, "", 15, 50, 60, 8),
            C(7063, Kind::Edit, "", 80, 48, 80, 12, kTab),
            C(7028, Kind::Static, "", 15, 66, 60, 8),
            C(7065, Kind::Edit, "", 80, 64, 80, 12, kTab),
            C(7059, Kind::Static, "", 15, 82, 60, 8),
            C(7064, Kind::Edit, "", 80, 80, 80, 12, kTab),
            C(7367, Kind::Static, "", 170, 82, 40, 8),
            C(7362, Kind::ComboBoxEx, "", 215, 80, 80, 80, kTab),
            C(7363, Kind::ComboBoxEx, "", 215, 96, 80, 60, st::kHidden),
            C(7030, Kind::GroupBox, "<Min/Max>", 5, 130, 311, 70),
            C(7029, Kind::Static, "", 15, 144, 60, 8),
            C(7062, Kind::ComboBox, "", 80, 142, 100, 80, kTab),
            C(7025, Kind::Static, "", 15, 160, 60, 8),
            C(7066, Kind::ComboBox, "", 80, 158, 100, 60, kTab),
            C(7031, Kind::Static, "", 15, 176, 60, 8),
            C(7067, Kind::ComboBox, "", 80, 174, 60, 100, kTab),
            C(7032, Kind::Static, "", 150, 176, 45, 8),
            C(7068, Kind::ComboBox, "", 200, 174, 60, 100, kTab),
        },
};

// Three label and field rows, 20 units apart, inside one box.
const ui::DialogTemplate kLoggingParams{
    .id = kLoggingParamsPageTemplate,
    .cx = 321,
    .cy = 181,
    .style = kPage,
    .controls =
        {
            C(7021, Kind::GroupBox, "<Logging Paramerters>", 5, 5, 311, 80),
            C(7022, Kind::Static, "", 15, 20, 100, 8),
            C(7023, Kind::ComboBox, "", 120, 18, 100, 100, kTab),
            C(7025, Kind::Static, "", 15, 40, 100, 8),
            C(7027, Kind::ComboBox, "", 120, 38, 100, 100, kTab),
            C(7024, Kind::Static, "", 15, 60, 100, 8),
            C(7026, Kind::Edit, "", 120, 58, 60, 12, kTab),
        },
};

// Row i sits at y = 20 + 18i (20, 38, 56, 74), and the last row ends at 86, inside the box that
// ends at 100. The row ids follow no formula, hence the three tables.
ui::DialogTemplate ChannelConfigTemplate() {
  ui::DialogTemplate t{
      .id = kChannelConfigPageTemplate,
      .cx = 321,
      .cy = 181,
      .style = kPage,
      .controls = {C(7003, Kind::GroupBox, "<Settings>", 5, 5, 311, 95)},
  };
  const int labels[] = {7045, 7046, 7047, 7048};
  const int kinds[] = {7005, 7008, 7010, 7012};
  const int modes[] = {7006, 7007, 7009, 7011};
  for (int i = 0; i < 4; ++i) {
    const int y = 20 + 18 * i;
    t.controls.push_back(C(labels[i], Kind::Static, "", 15, y + 2, 60, 8));
    // The middle column is a client-edged static, not an edit.
    t.controls.push_back(C(kinds[i], Kind::Static, "", 80, y, 100, 12, st::kClientEdge));
    t.controls.push_back(C(modes[i], Kind::ComboBox, "", 190, y, 100, 60, kTab));
  }
  return t;
}
const ui::DialogTemplate kChannelConfig = ChannelConfigTemplate();

// Rows at y 32 + 18i sit below header statics at y 18 whose x positions 130, 200 and 260 match the
// three combo columns.
ui::DialogTemplate LoggingModeTemplate() {
  ui::DialogTemplate t{
      .id = kLoggingModePageTemplate,
      .cx = 321,
      .cy = 181,
      .style = kPage,
      .controls =
          {
              C(7038, Kind::GroupBox, "<Logging Mode>", 5, 5, 311, 110),
              C(7000, Kind::Static, "<Value:>", 130, 18, 60, 8),
              C(7001, Kind::Static, "<Discard:>", 200, 18, 50, 8),
              C(7002, Kind::Static, "<Average:>", 260, 18, 50, 8),
          },
  };
  const int labels[] = {7045, 7046, 7047, 7048};
  const int boxes[] = {7039, 7052, 7053, 7054};
  for (int i = 0; i < 4; ++i) {
    const int y = 32 + 18 * i;
    t.controls.push_back(C(labels[i], Kind::Static, "", 15, y + 2, 40, 8));
    t.controls.push_back(C(boxes[i], Kind::CheckBox, "", 60, y + 1, 60, 10, kTab));
    // The combo ids run in sequence per column; for example, row 2 gets 7091, 7095 and 7099.
    t.controls.push_back(C(7089 + i, Kind::ComboBox, "", 130, y, 60, 60, kTab));
    t.controls.push_back(C(7093 + i, Kind::ComboBox, "", 200, y, 50, 100, kTab));
    t.controls.push_back(C(7097 + i, Kind::ComboBox, "", 260, y, 50, 100, kTab));
  }
  return t;
}
const ui::DialogTemplate kLoggingMode = LoggingModeTemplate();

// The start and stop times, the memory mode and the interval label that
// both recording pages place alike.
void AddRecordTimeControls(ui::DialogTemplate& t) {
  // The positions are absolute, so they fit only pages whose first group box starts at y 5 like
  // the two callers'. The 7022 label at y 50 lines up with whatever each caller places at y 48.
  const ui::ControlTemplate controls[] = {
      C(7031, Kind::Static, "", 15, 18, 60, 8),
      C(7033, Kind::DateTime, "", 80, 16, 60, 12, kTime),
      C(7034, Kind::DateTime, "", 145, 16, 60, 12, kTab),
      C(7037, Kind::CheckBox, "", 15, 33, 60, 10, kTab),
      C(7035, Kind::DateTime, "", 80, 32, 60, 12, kTime),
      C(7036, Kind::DateTime, "", 145, 32, 60, 12, kTab),
      C(7055, Kind::RadioButton, "", 220, 16, 85, 10, st::kGroup | kTab),
      C(7056, Kind::RadioButton, "", 220, 30, 85, 10),
      C(7022, Kind::Static, "", 15, 50, 60, 8),
  };
  // Inserting at begin() + 1 places the nine controls right after the group box and before the
  // caller's other controls. This requires t to hold at least one control, which both callers'
  // templates do.
  t.controls.insert(t.controls.begin() + 1, std::begin(controls), std::end(controls));
}

// The channel rows at y 98 + 17i (98 to 149) fit the logging box from y 85 to 170, and the 7256
// label and 7142 combo sit below it at y 176. The three colon-separated edits share the y 48 row
// with the 7022 label, and 7057 starts hidden here.
ui::DialogTemplate RecordChannelsTemplate() {
  ui::DialogTemplate t{
      .id = kRecordChannelsPageTemplate,
      .cx = 321,
      .cy = 201,
      .style = kPage,
      .controls =
          {
              C(7030, Kind::GroupBox, "<Record>", 5, 5, 311, 75),
              C(7149, Kind::Edit, "", 80, 48, 16, 12, kTab),
              C(-1, Kind::Static, ":", 97, 50, 4, 8),
              C(7150, Kind::Edit, "", 102, 48, 16, 12, kTab),
              C(-1, Kind::Static, ":", 119, 50, 4, 8),
              C(7151, Kind::Edit, "", 124, 48, 16, 12, kTab),
              C(7057, Kind::DateTime, "", 220, 48, 60, 12, st::kTimeFormat | st::kHidden),
              C(7038, Kind::GroupBox, "<Logging Mode>", 5, 85, 311, 85),
              C(7256, Kind::Static, "", 15, 178, 100, 8),
              C(7142, Kind::ComboBox, "", 130, 176, 100, 60, kTab),
          },
  };
  // Must run before the rows are appended, so the shared controls land right after the first group
  // box.
  AddRecordTimeControls(t);
  const int labels[] = {7045, 7046, 7047, 7048};
  const int boxes[] = {7039, 7052, 7053, 7054};
  const int flags[] = {7040, 7049, 7050, 7051};
  for (int i = 0; i < 4; ++i) {
    const int y = 98 + 17 * i;
    t.controls.push_back(C(labels[i], Kind::Static, "", 15, y + 2, 40, 8));
    t.controls.push_back(C(boxes[i], Kind::CheckBox, "", 60, y + 1, 60, 10, kTab));
    t.controls.push_back(C(flags[i], Kind::ComboBox, "", 130, y, 80, 60, kTab));
    t.controls.push_back(C(7041 + i, Kind::ComboBox, "", 220, y, 80, 100, kTab));
  }
  return t;
}
const ui::DialogTemplate kRecordChannels = RecordChannelsTemplate();

// Here 7057 uses kTime and is shown in the tab order, unlike the hidden copy in kRecordChannels.
// The second group box runs from y 70 to 176, below the record box that ends at y 67.
ui::DialogTemplate RecordTemplate() {
  ui::DialogTemplate t{
      .id = kRecordPageTemplate,
      .cx = 321,
      .cy = 181,
      .style = kPage,
      .controls =
          {
              C(7030, Kind::GroupBox, "<Record>", 5, 5, 311, 62),
              C(7057, Kind::DateTime, "", 80, 48, 60, 12, kTime),
              C(7083, Kind::ComboBoxEx, "", 145, 48, 70, 100, kTab),
              C(7085, Kind::Static, "<Data Tol/log mode", 220, 42, 90, 8),
              C(7009, Kind::ComboBoxEx, "", 220, 51, 90, 100, kTab),
              C(7007, Kind::GroupBox, "", 5, 70, 311, 106),
              C(7008, Kind::Static, "", 15, 84, 60, 8),
              C(7081, Kind::ComboBoxEx, "", 80, 82, 100, 100, kTab),
              C(7069, Kind::Static, "", 190, 84, 45, 8),
              C(7082, Kind::DateTime, "", 240, 82, 60, 12, kTime),
              C(7070, Kind::CheckBox, "", 15, 99, 80, 10, kTab),
              C(7071, Kind::Static, "", 15, 116, 60, 8),
              C(7084, Kind::Edit, "", 80, 114, 100, 12, st::kReadOnly),
              C(7072, Kind::Static, "", 15, 132, 60, 8),
              C(7077, Kind::Edit, "", 80, 130, 40, 12, kTab),
              C(7073, Kind::Static, "/", 123, 132, 5, 8),
              C(7078, Kind::Edit, "", 130, 130, 40, 12, kTab),
              C(7074, Kind::Static, "", 175, 132, 30, 8),
              C(7075, Kind::Static, "", 15, 148, 60, 8),
              C(7079, Kind::Edit, "", 80, 146, 40, 12, kTab),
              C(7076, Kind::Static, "", 15, 164, 60, 8),
              C(7080, Kind::Edit, "", 80, 162, 40, 12, kTab),
          },
  };
  // Called after the brace list, so the shared controls are inserted right after the "<Record>"
  // group box.
  AddRecordTimeControls(t);
  return t;
}
const ui::DialogTemplate kRecord = RecordTemplate();

// Only the first list carries kSingleSelection. Each list has its button just below it, and the
// etched static at y 203 is the bottom separator.
const ui::DialogTemplate kTwoList{
    .id = kTwoListPageTemplate,
    .cx = 321,
    .cy = 206,
    .style = kPage,
    .controls =
        {
            C(7234, Kind::ListView, "", 5, 5, 311, 78, st::kSingleSelection | st::kShowSelAlways | kTab),
            C(7235, Kind::Button, "", 5, 86, 50, 14, kTab),
            C(7238, Kind::ListView, "", 5, 104, 311, 78, st::kShowSelAlways | kTab),
            C(7239, Kind::Button, "", 5, 185, 50, 14, kTab),
            C(-1, Kind::Static, "", 5, 203, 311, 1, st::kEtched),
        },
};

}  // namespace

void RegisterParamsTemplates() {
  // Once-only registration of all ten templates in this file through a function-local static.
  static const bool done = [] {
    for (const ui::DialogTemplate* t :
         {&kSheet, &kGeneral, &kStatus, &kDataCalibration, &kLoggingParams, &kChannelConfig, &kLoggingMode,
          &kRecordChannels, &kRecord, &kTwoList}) {
      ui::RegisterTemplate(*t);
    }
    return true;
  }();
  (void)done;
}

}  // namespace resources
