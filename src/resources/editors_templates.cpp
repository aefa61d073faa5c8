/*
 * Builds the parameter editors' production pages, record pages and channel logging mode dialog,
 * and registers all seven by id on the first call to RegisterEditorsTemplates. The two production
 * pages and the dialog are written out in full. The record pages are assembled by functions that
 * start from the shared time-and-memory block of TimeControls and append page-specific controls,
 * and two of them add channel rows through AddChannelLines. The assembled pages are stored in
 * namespace-scope constants, so they are built once during dynamic initialisation, and
 * registration only passes the finished objects on.
 */
#include "resources/editors_templates.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

// Takes text before the rectangle, unlike the helpers in the channel page and GPRS files, and
// moves the string into the control.
ui::ControlTemplate C(int id, Kind kind, std::string text, int x, int y, int cx, int cy,
                      std::uint32_t style = 0) {
  return ui::ControlTemplate{
      .id = id, .kind = kind, .text = std::move(text), .x = x, .y = y, .cx = cx, .cy = cy, .style = style};
}

constexpr std::uint32_t kPage = st::kChild;
constexpr std::uint32_t kTab = st::kTabStop;
// Used for the first picker of each start and end pair; the second picker of each pair gets plain
// kTab.
constexpr std::uint32_t kTime = st::kTimeFormat | st::kTabStop;

// Rows run from y 18 to 126, with labels at x 15 and fields starting at x 80. Ids 7083 to 7086
// form one row of four combos at y 36.
const ui::DialogTemplate kProduction{
    .id = kProductionPageTemplate,
    .cx = 321,
    .cy = 181,
    .style = kPage,
    .controls =
        {
            C(7099, Kind::GroupBox, "", 5, 5, 311, 170),
            C(7100, Kind::Static, "", 15, 20, 60, 8),
            C(7093, Kind::Static, "", 80, 20, 24, 8),
            C(7081, Kind::ComboBox, "", 105, 18, 70, 80, kTab),
            C(7082, Kind::ComboBox, "", 180, 18, 60, 80, kTab),
            C(7101, Kind::Static, "", 245, 20, 12, 8),
            C(7083, Kind::ComboBox, "", 80, 36, 55, 80, kTab),
            C(7084, Kind::ComboBox, "", 140, 36, 55, 80, kTab),
            C(7085, Kind::ComboBox, "", 200, 36, 55, 80, kTab),
            C(7086, Kind::ComboBox, "", 260, 36, 50, 80, kTab),
            C(7092, Kind::Edit, "", 80, 54, 16, 12, kTab),
            C(7095, Kind::Static, "", 15, 74, 60, 8),
            C(7094, Kind::Edit, "", 80, 72, 80, 12, st::kNumber | kTab),
            C(7096, Kind::Static, "", 15, 92, 60, 8),
            C(7089, Kind::DateTime, "", 80, 90, 80, 12, kTab),
            C(7097, Kind::Static, "", 15, 110, 60, 8),
            C(7090, Kind::ComboBox, "", 80, 108, 60, 100, kTab),
            C(7098, Kind::Static, "", 15, 128, 60, 8),
            C(7091, Kind::ComboBox, "", 80, 126, 60, 100, kTab),
        },
};

// Reuses kProduction's ids 7099, 7100, 7094 to 7096 and 7089, moved up the page, so code keyed on
// those ids works on either page. It drops kProduction's combo rows and adds combo 7103.
const ui::DialogTemplate kProductionTavro{
    .id = kProductionTavroPageTemplate,
    .cx = 321,
    .cy = 181,
    .style = kPage,
    .controls =
        {
            C(7099, Kind::GroupBox, "", 5, 5, 311, 90),
            C(7100, Kind::Static, "", 15, 20, 60, 8),
            C(7103, Kind::ComboBox, "", 80, 18, 120, 80, kTab),
            C(7095, Kind::Static, "", 15, 40, 60, 8),
            C(7094, Kind::Edit, "", 80, 38, 80, 12, st::kNumber | kTab),
            C(7096, Kind::Static, "", 15, 58, 60, 8),
            C(7089, Kind::DateTime, "", 80, 56, 80, 12, kTab),
        },
};

// The start and stop times and the memory choice, placed alike on the
// recording set-up and record pages.
std::vector<ui::ControlTemplate> TimeControls() {
  // Returns a new vector on each call, so each page gets its own copy. The group spans y 5 to 71,
  // ending before the second group at y 76 on the setup, compressed and log-mode list pages.
  return {
      C(7030, Kind::GroupBox, "", 5, 5, 311, 66),
      C(7031, Kind::Static, "", 15, 18, 60, 8),
      C(7033, Kind::DateTime, "", 80, 16, 60, 12, kTime),
      C(7034, Kind::DateTime, "", 145, 16, 60, 12, kTab),
      C(7037, Kind::CheckBox, "", 15, 33, 60, 10, kTab),
      C(7035, Kind::DateTime, "", 80, 32, 60, 12, kTime),
      C(7036, Kind::DateTime, "", 145, 32, 60, 12, kTab),
      C(7055, Kind::RadioButton, "", 220, 16, 85, 10, st::kGroup | kTab),
      C(7056, Kind::RadioButton, "", 220, 30, 85, 10),
  };
}

ui::DialogTemplate RecordSetupTemplate() {
  ui::DialogTemplate t{.id = kRecordSetupPageTemplate, .cx = 321, .cy = 181, .style = kPage};
  // Assigning first puts the nine time controls at the head of the page's list, and the append at
  // the end keeps them ahead of the rest.
  t.controls = TimeControls();
  const ui::ControlTemplate rest[] = {
      C(7007, Kind::GroupBox, "", 5, 76, 311, 60),
      C(7069, Kind::Static, "", 15, 90, 60, 8),
      C(7083, Kind::ComboBoxEx, "", 80, 88, 90, 100, kTab),
      C(7150, Kind::Static, "", 175, 90, 130, 8),
      C(7018, Kind::Static, "", 15, 110, 60, 8),
      C(7085, Kind::ComboBoxEx, "", 80, 108, 90, 100, kTab),
      C(7356, Kind::Static, "", 175, 110, 130, 8),
  };
  t.controls.insert(t.controls.end(), std::begin(rest), std::end(rest));
  return t;
}

// A channel's line of logging modes: label, enabled box, log flag and log code lists.
void AddChannelLines(ui::DialogTemplate& t, int count, int top) {
  // Each table has four entries, so count must be between 0 and 4; index i picks the same row in
  // all four tables.
  const int labels[] = {7045, 7046, 7047, 7048};
  const int boxes[] = {7039, 7052, 7053, 7054};
  const int flags[] = {7040, 7049, 7050, 7051};
  const int codes[] = {7041, 7042, 7043, 7044};
  for (int i = 0; i < count; ++i) {
    // Rows are 17 units apart. With top 88, row 2 lands at y 122, with its label at 124 and its
    // check box at 123, offset to line up with the 12-tall combos.
    const int y = top + 17 * i;
    t.controls.push_back(C(labels[i], Kind::Static, "", 15, y + 2, 40, 8));
    t.controls.push_back(C(boxes[i], Kind::CheckBox, "", 60, y + 1, 60, 10, kTab));
    t.controls.push_back(C(flags[i], Kind::ComboBox, "", 130, y, 80, 60, kTab));
    t.controls.push_back(C(codes[i], Kind::ComboBox, "", 220, y, 85, 100, kTab));
  }
}

ui::DialogTemplate CompressedRecordTemplate() {
  ui::DialogTemplate t{.id = kCompressedRecordPageTemplate, .cx = 321, .cy = 201, .style = kPage};
  t.controls = TimeControls();
  const ui::ControlTemplate rest[] = {
      C(7022, Kind::Static, "", 15, 50, 60, 8),
      C(7057, Kind::DateTime, "", 80, 48, 60, 12, kTime),
      C(7018, Kind::Static, "", 150, 50, 45, 8),
      C(7085, Kind::ComboBoxEx, "", 200, 48, 60, 100, kTab),
      C(7356, Kind::Static, "", 265, 50, 45, 8),
      C(7038, Kind::GroupBox, "", 5, 76, 311, 80),
  };
  t.controls.insert(t.controls.end(), std::begin(rest), std::end(rest));
  // Four rows from y 88 give rows at 88, 105, 122 and 139, inside group box 7038, which spans y 76
  // to 156.
  AddChannelLines(t, 4, 88);
  return t;
}

ui::DialogTemplate LogModeListRecordTemplate() {
  ui::DialogTemplate t{.id = kLogModeListRecordPageTemplate, .cx = 321, .cy = 201, .style = kPage};
  t.controls = TimeControls();
  const ui::ControlTemplate rest[] = {
      C(7022, Kind::Static, "", 15, 50, 60, 8),
      C(7057, Kind::DateTime, "", 80, 48, 60, 12, kTime),
      C(7038, Kind::GroupBox, "", 5, 76, 311, 86),
      C(7020, Kind::ListView, "", 12, 88, 297, 68, st::kSingleSelection | st::kShowSelAlways | kTab),
  };
  t.controls.insert(t.controls.end(), std::begin(rest), std::end(rest));
  return t;
}

// Combo 7024 is sorted (kSort). OK is id 1 with kDefault, and Cancel is id 2.
const ui::DialogTemplate kChannelLogMode{
    .id = kChannelLogModeDialogTemplate,
    .cx = 186,
    .cy = 90,
    .caption = "<Channel logging mode>",
    .controls =
        {
            C(7021, Kind::GroupBox, "", 5, 5, 176, 58),
            C(7023, Kind::CheckBox, "", 15, 20, 80, 10, kTab),
            C(7025, Kind::Static, "", 15, 40, 50, 8),
            C(7024, Kind::ComboBox, "", 70, 38, 100, 60, st::kSort | kTab),
            C(1, Kind::Button, "<OK>", 70, 70, 50, 14, st::kDefault | kTab),
            C(2, Kind::Button, "<Cancel>", 130, 70, 50, 14, kTab),
        },
};

ui::DialogTemplate TwoChannelRecordTemplate() {
  ui::DialogTemplate t{.id = kTwoChannelRecordPageTemplate, .cx = 321, .cy = 131, .style = kPage};
  // Replaces the TimeControls block with a slim group holding only label 7022 and time picker
  // 7057, then adds a channel group spanning y 42 to 92.
  t.controls = {
      C(7030, Kind::GroupBox, "", 5, 5, 311, 32),
      C(7022, Kind::Static, "", 15, 19, 60, 8),
      C(7057, Kind::DateTime, "", 80, 17, 60, 12, kTime),
      C(7038, Kind::GroupBox, "", 5, 42, 311, 50),
  };
  // Two rows from y 55 give rows at 55 and 72, using the first two entries of each id table.
  AddChannelLines(t, 2, 55);
  return t;
}

const ui::DialogTemplate kRecordSetup = RecordSetupTemplate();
const ui::DialogTemplate kCompressedRecord = CompressedRecordTemplate();
const ui::DialogTemplate kLogModeListRecord = LogModeListRecordTemplate();
const ui::DialogTemplate kTwoChannelRecord = TwoChannelRecordTemplate();

}  // namespace

void RegisterEditorsTemplates() {
  static const bool done = [] {
    // The loop visits the seven templates in this order. A template left out of this list is not
    // registered here.
    for (const ui::DialogTemplate* t : {&kProduction, &kProductionTavro, &kRecordSetup, &kCompressedRecord,
                                        &kLogModeListRecord, &kChannelLogMode, &kTwoChannelRecord}) {
      ui::RegisterTemplate(*t);
    }
    return true;
  }();
  (void)done;
}

}  // namespace resources
