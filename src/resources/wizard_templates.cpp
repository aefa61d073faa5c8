/*
 * Declares the wizard frame, its pages and the baud-rate dialog as constant dialog templates, and
 * hands them to the ui layer by id on the first call to RegisterWizardTemplates. C turns each
 * positional control description into a ControlTemplate. The pages carry the child style and the
 * size of the frame's hidden place-holder group box, so a page template covers exactly that area.
 * The frame and the baud-rate dialog have their own sizes and captions.
 */
#include "resources/wizard_templates.h"

#include <mutex>

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

constexpr std::uint32_t kTab = st::kTabStop;
// The style each page template carries; the frame and the baud-rate dialog leave their style at
// the default.
constexpr std::uint32_t kPage = st::kChild;
// Every page has the size of the frame's place holder.
constexpr int kPageWidth = 205;
constexpr int kPageHeight = 134;

// Arguments follow the on-screen order (id, kind, position, size). Style defaults to 0 and text to
// an empty string, and every ControlTemplate field not named in the initializer keeps its default.
ui::ControlTemplate C(int id, Kind kind, int x, int y, int cx, int cy, std::uint32_t style = 0,
                      const char* text = "") {
  return {.id = id, .kind = kind, .text = text, .x = x, .y = y, .cx = cx, .cy = cy, .style = style};
}

// A list view runs down the left, with a title and a description area on the right. The hidden,
// disabled group box 7297 at 160,70 measures 205 x 134, the same as kPageWidth x kPageHeight, and
// so marks the area a page fills. The three buttons share the bottom row at y 215, spaced 55
// apart.
const ui::DialogTemplate kFrame{
    .id = kWizardFrameTemplate,
    .cx = 372,
    .cy = 231,
    .caption = "<Wizard Dialog>",
    .controls =
        {
            C(7192, Kind::Static, 5, 5, 145, 8),
            C(7190, Kind::ListView, 5, 20, 150, 190, kTab | st::kNoColumnHeader | st::kSingleSelection | st::kBorder),
            C(7194, Kind::Static, 160, 5, 200, 8),
            C(7191, Kind::GroupBox, 160, 16, 205, 194),
            C(7352, Kind::Icon, 165, 25, 20, 20),
            C(7195, Kind::Static, 200, 50, 160, 1, st::kEtched),
            C(7189, Kind::Edit, 165, 55, 195, 23, st::kMultiLine | st::kReadOnly | st::kVScroll),
            C(7296, Kind::Static, 165, 82, 195, 1, st::kEtched),
            C(7297, Kind::GroupBox, 160, 70, 205, 134, st::kHidden | st::kDisabled),
            C(7193, Kind::Button, 205, 215, 50, 14, kTab, "< << Previous >"),
            C(1, Kind::Button, 260, 215, 50, 14, kTab | st::kDefault, "< Next >> >"),
            C(2, Kind::Button, 315, 215, 50, 14, kTab, "<Cancel>"),
        },
};

// Four 16-high text lines spaced 20 apart, then a button that starts hidden, below them at y 105.
const ui::DialogTemplate kMessagePage{
    .id = kMessagePageTemplate,
    .cx = kPageWidth,
    .cy = kPageHeight,
    .style = kPage,
    .controls =
        {
            C(7298, Kind::Static, 10, 20, 185, 16),
            C(7299, Kind::Static, 10, 40, 185, 16),
            C(7300, Kind::Static, 10, 60, 185, 16),
            C(7301, Kind::Static, 10, 80, 185, 16),
            C(7305, Kind::Button, 10, 105, 80, 14, kTab | st::kHidden, "<Button>"),
        },
};

// The same label 7342 and combo 7343 at the same place as the second selection page and the
// connection-type page; only the controls under the combo differ, here two buttons that start
// hidden.
const ui::DialogTemplate kComboChoicePage{
    .id = kComboChoicePageTemplate,
    .cx = kPageWidth,
    .cy = kPageHeight,
    .style = kPage,
    .controls =
        {
            C(7342, Kind::Static, 10, 20, 185, 8),
            C(7343, Kind::ComboBoxEx, 10, 32, 185, 120, kTab),
            C(7185, Kind::Button, 10, 55, 80, 14, kTab | st::kHidden, "<Select...>"),
            C(7186, Kind::Button, 100, 55, 80, 14, kTab | st::kHidden, "<Select2...>"),
        },
};

// After the shared label and combo comes a 30-high static text in place of buttons.
const ui::DialogTemplate kComboSelection2Page{
    .id = kComboSelection2PageTemplate,
    .cx = kPageWidth,
    .cy = kPageHeight,
    .style = kPage,
    .controls =
        {
            C(7342, Kind::Static, 10, 20, 185, 8),
            C(7343, Kind::ComboBoxEx, 10, 32, 185, 120, kTab),
            C(7151, Kind::Static, 10, 55, 185, 30),
        },
};

// Two label and edit rows, 20 apart. Only the first edit carries the upper-case style.
const ui::DialogTemplate kNameEntryPage{
    .id = kNameEntryPageTemplate,
    .cx = kPageWidth,
    .cy = kPageHeight,
    .style = kPage,
    .controls =
        {
            C(7187, Kind::Static, 10, 20, 60, 8),
            C(7188, Kind::Edit, 75, 18, 120, 12, kTab | st::kUpperCase),
            C(7015, Kind::Static, 10, 40, 60, 8),
            C(7016, Kind::Edit, 75, 38, 120, 12, kTab),
        },
};

const ui::DialogTemplate kTelNumberPage{
    .id = kTelNumberPageTemplate,
    .cx = kPageWidth,
    .cy = kPageHeight,
    .style = kPage,
    .controls =
        {
            C(7302, Kind::Static, 10, 20, 70, 8),
            C(7304, Kind::Edit, 85, 18, 110, 12, kTab),
            C(7303, Kind::Static, 10, 40, 70, 8),
            C(7305, Kind::Edit, 85, 38, 110, 12, kTab),
        },
};

// The first row pairs two statics, so its value is shown but not editable. Only the second row has
// an edit.
const ui::DialogTemplate kFileNamePage{
    .id = kFileNamePageTemplate,
    .cx = kPageWidth,
    .cy = kPageHeight,
    .style = kPage,
    .controls =
        {
            C(7324, Kind::Static, 10, 20, 60, 8),
            C(7325, Kind::Static, 75, 20, 120, 8),
            C(7326, Kind::Static, 10, 40, 60, 8),
            C(7327, Kind::Edit, 75, 38, 120, 12, kTab),
        },
};

// Two group boxes of identical layout, 50 apart. Each holds a short upper-case edit and a wider
// edit, and a Select button sits below both.
const ui::DialogTemplate kLoggerIdentityPage{
    .id = kLoggerIdentityPageTemplate,
    .cx = kPageWidth,
    .cy = kPageHeight,
    .style = kPage,
    .controls =
        {
            C(7166, Kind::GroupBox, 5, 5, 195, 45),
            C(7329, Kind::Static, 10, 17, 50, 8),
            C(7331, Kind::Edit, 65, 15, 60, 12, kTab | st::kUpperCase),
            C(7330, Kind::Static, 10, 33, 50, 8),
            C(7332, Kind::Edit, 65, 31, 130, 12, kTab),
            C(7167, Kind::GroupBox, 5, 55, 195, 45),
            C(7335, Kind::Static, 10, 67, 50, 8),
            C(7337, Kind::Edit, 65, 65, 60, 12, kTab | st::kUpperCase),
            C(7336, Kind::Static, 10, 83, 50, 8),
            C(7338, Kind::Edit, 65, 81, 130, 12, kTab),
            C(7333, Kind::Button, 5, 110, 60, 14, kTab, "<Select...>"),
        },
};

// The shared label and combo, with a button that is always visible, unlike the hidden buttons of
// the combo-choice page.
const ui::DialogTemplate kConnectionTypePage{
    .id = kConnectionTypePageTemplate,
    .cx = kPageWidth,
    .cy = kPageHeight,
    .style = kPage,
    .controls =
        {
            C(7342, Kind::Static, 10, 20, 185, 8),
            C(7343, Kind::ComboBoxEx, 10, 32, 185, 120, kTab),
            C(7344, Kind::Button, 10, 55, 120, 14, kTab, "<Baud Rate...>"),
        },
};

// A stand-alone 200 x 110 dialog with its own caption and an icon in the corner, not a page: it
// has neither the child style nor the page size.
const ui::DialogTemplate kBaudRate{
    .id = kBaudRateTemplate,
    .cx = 200,
    .cy = 110,
    .caption = "<Baud rate>",
    .controls =
        {
            C(7354, Kind::Icon, 7, 7, 20, 20),
            C(7347, Kind::Static, 10, 40, 180, 20),
            C(7346, Kind::ComboBoxEx, 10, 65, 180, 100, kTab),
            C(1, Kind::Button, 85, 90, 50, 14, kTab | st::kDefault, "<OK>"),
            C(2, Kind::Button, 140, 90, 50, 14, kTab, "<Cancel>"),
        },
};

}  // namespace

// Registers all ten templates of this file.
void RegisterWizardTemplates() {
  // A function-local flag, so call_once runs the loop for one caller only, even when several call
  // at once. If RegisterTemplate throws, the flag stays unset and a later call runs the loop
  // again.
  static std::once_flag once;
  std::call_once(once, [] {
    for (const ui::DialogTemplate* t : {&kFrame, &kMessagePage, &kComboChoicePage, &kComboSelection2Page,
                                        &kNameEntryPage, &kTelNumberPage, &kFileNamePage, &kLoggerIdentityPage,
                                        &kConnectionTypePage, &kBaudRate})
      ui::RegisterTemplate(*t);
  });
}

}  // namespace resources
