/*
 * Defines the GPRS and upload-server dialog templates and four GPRS wizard pages, and registers
 * all eleven by id on the first call to RegisterGprsTemplates. Dialogs are listed control by
 * control with the local C helper, and Ok and Cancel supply the id 1 and id 2 buttons at a given
 * position. The three call-frequency dialogs share one control list, built by FrequencyControls
 * from two flags. The wizard pages are kChild templates at the frame's place-holder size.
 */
#include "resources/gprs_templates.h"

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

constexpr std::uint32_t kTab = st::kTabStop;
// Used for each password edit: 7084 in the FTP and GPRS network dialogs, 7295 in the UDP server
// dialog and 7085 for the e-mail password.
constexpr std::uint32_t kSecret = st::kTabStop | st::kPassword;

// Same argument order as the channel page helper: id, kind, rectangle, style, then text.
ui::ControlTemplate C(int id, Kind kind, int x, int y, int cx, int cy, std::uint32_t style = 0,
                      const char* text = "") {
  return {.id = id, .kind = kind, .text = text, .x = x, .y = y, .cx = cx, .cy = cy, .style = style};
}

// Ok is the only helper that sets kDefault. Both buttons are 50 by 14, and callers place Cancel 55
// or 60 units to the right of Ok.
ui::ControlTemplate Ok(int x, int y) { return C(1, Kind::Button, x, y, 50, 14, kTab | st::kDefault, "<OK>"); }
ui::ControlTemplate Cancel(int x, int y) { return C(2, Kind::Button, x, y, 50, 14, kTab, "<Cancel>"); }

// Server labels sit at x 12 and edits at x 75, 16 units apart from y 16 to 80, with the passive
// mode box at y 98. The read-only multi-line edit 7149 and the Select button sit below the group.
const ui::DialogTemplate kFtpUpdate{
    .id = kFtpUpdateTemplate,
    .cx = 260,
    .cy = 190,
    .caption = "<FTP server>",
    .controls =
        {
            C(7267, Kind::GroupBox, 5, 5, 250, 110, 0, "<Server>"),
            C(7268, Kind::Static, 12, 18, 60, 8, 0, "<Address>"),
            C(7264, Kind::Edit, 75, 16, 170, 12, kTab),
            C(7269, Kind::Static, 12, 34, 60, 8, 0, "<User name>"),
            C(7265, Kind::Edit, 75, 32, 170, 12, kTab),
            C(7270, Kind::Static, 12, 50, 60, 8, 0, "<Password>"),
            C(7084, Kind::Edit, 75, 48, 170, 12, kSecret),
            C(7271, Kind::Static, 12, 66, 60, 8, 0, "<Remote folder>"),
            C(7266, Kind::Edit, 75, 64, 170, 12, kTab),
            C(7276, Kind::Static, 12, 82, 60, 8, 0, "<Port>"),
            C(7275, Kind::Edit, 75, 80, 50, 12, kTab),
            C(7141, Kind::CheckBox, 75, 98, 120, 10, kTab, "<Passive mode>"),
            C(7149, Kind::Edit, 5, 120, 250, 40, st::kReadOnly | st::kMultiLine),
            C(7104, Kind::Button, 5, 170, 60, 14, kTab, "<Select...>"),
            Ok(145, 170),
            Cancel(205, 170),
        },
};

// Shares port ids 7275 and 7276 and Select button id 7104 with kFtpUpdate; its address, user name
// and password fields use other ids.
const ui::DialogTemplate kHttpUpdate{
    .id = kHttpUpdateTemplate,
    .cx = 260,
    .cy = 160,
    .caption = "<UDP server>",
    .controls =
        {
            C(7287, Kind::GroupBox, 5, 5, 250, 80, 0, "<Server>"),
            C(7288, Kind::Static, 12, 18, 60, 8, 0, "<Address>"),
            C(7291, Kind::Edit, 75, 16, 170, 12, kTab),
            C(7276, Kind::Static, 12, 34, 60, 8, 0, "<Port>"),
            C(7275, Kind::Edit, 75, 32, 50, 12, kTab),
            C(7289, Kind::Static, 12, 50, 60, 8, 0, "<User name>"),
            C(7292, Kind::Edit, 75, 48, 170, 12, kTab),
            C(7294, Kind::Static, 12, 66, 60, 8, 0, "<Password>"),
            C(7295, Kind::Edit, 75, 64, 170, 12, kSecret),
            C(7286, Kind::Edit, 5, 90, 250, 40, st::kReadOnly | st::kMultiLine),
            C(7104, Kind::Button, 5, 140, 60, 14, kTab, "<Select...>"),
            Ok(145, 140),
            Cancel(205, 140),
        },
};

// Three groups stack at y 5, 60 and 155, and the GPRS and e-mail groups hold label-and-edit rows
// 16 units apart. The GPRS and e-mail passwords have distinct ids, 7084 and 7085, and 7084 is also
// the FTP password's id.
const ui::DialogTemplate kGprsSelect{
    .id = kGprsSelectTemplate,
    .cx = 300,
    .cy = 250,
    .caption = "<GPRS network>",
    .controls =
        {
            C(7219, Kind::GroupBox, 5, 5, 290, 50, 0, "<Network>"),
            C(7217, Kind::ComboBoxEx, 12, 16, 200, 100, kTab),
            C(7218, Kind::Static, 12, 36, 60, 8, 0, "<Name>"),
            C(7223, Kind::Edit, 75, 34, 137, 12, kTab),
            C(7224, Kind::Button, 220, 16, 70, 14, kTab, "<Add>"),
            C(7220, Kind::Button, 220, 34, 70, 14, kTab, "<Remove>"),
            C(7221, Kind::GroupBox, 5, 60, 290, 90, 0, "<GPRS>"),
            C(7222, Kind::Static, 12, 72, 60, 8, 0, "<Network name>"),
            C(7230, Kind::Static, 12, 88, 60, 8, 0, "<APN>"),
            C(7227, Kind::Edit, 75, 86, 210, 12, kTab),
            C(7231, Kind::Static, 12, 104, 60, 8, 0, "<SMTP server>"),
            C(7228, Kind::Edit, 75, 102, 210, 12, kTab),
            C(7232, Kind::Static, 12, 120, 60, 8, 0, "<User name>"),
            C(7229, Kind::Edit, 75, 118, 210, 12, kTab),
            C(7233, Kind::Static, 12, 136, 60, 8, 0, "<Password>"),
            C(7084, Kind::Edit, 75, 134, 210, 12, kSecret),
            C(7258, Kind::GroupBox, 5, 155, 290, 50, 0, "<E-mail>"),
            C(7234, Kind::Static, 12, 168, 60, 8, 0, "<User name>"),
            C(7236, Kind::Edit, 75, 166, 210, 12, kTab),
            C(7235, Kind::Static, 12, 184, 60, 8, 0, "<Password>"),
            C(7085, Kind::Edit, 75, 182, 210, 12, kSecret),
            C(7226, Kind::Button, 5, 230, 60, 14, kTab, "<Export>"),
            Ok(185, 230),
            Cancel(245, 230),
        },
};

const ui::DialogTemplate kCallTime{
    .id = kGprsCallTimeTemplate,
    .cx = 200,
    .cy = 110,
    .caption = "<Call time>",
    .controls =
        {
            C(7114, Kind::CheckBox, 10, 8, 100, 10, kTab, "<Enabled>"),
            C(7115, Kind::Static, 10, 26, 60, 8, 0, "<Time>"),
            C(7116, Kind::ComboBoxEx, 75, 24, 40, 100, kTab),
            C(7117, Kind::ComboBoxEx, 120, 24, 40, 100, kTab),
            C(7215, Kind::Static, 10, 46, 60, 8, 0, "<Destination>"),
            C(7118, Kind::Static, 10, 62, 60, 8, 0, "<E-mail>"),
            C(7214, Kind::ComboBoxEx, 75, 60, 120, 100, kTab),
            Ok(85, 90),
            Cancel(145, 90),
        },
};

// The first flag adds the Frequency 2 row, the second adds the Start row, and the End row needs
// both. Rows keep fixed positions (y 38, 54, 70 and 86) whatever is left out, and OK and Cancel
// stay at y 106, so all three dialogs share the 126 height. For example, FrequencyControls(true,
// false) yields the four base controls, the Frequency 2 pair and the two buttons, eight in all,
// leaving y 70 and 86 empty.
std::vector<ui::ControlTemplate> FrequencyControls(bool second, bool window) {
  std::vector<ui::ControlTemplate> c{
      C(7213, Kind::Static, 10, 6, 180, 8, 0, "<Destination>"),
      C(7108, Kind::CheckBox, 10, 20, 100, 10, kTab, "<Enabled>"),
      C(7191, Kind::Static, 10, 38, 80, 8, 0, "<Frequency>"),
      C(7184, Kind::ComboBoxEx, 95, 36, 90, 100, kTab),
  };
  if (second) {
    c.push_back(C(7192, Kind::Static, 10, 54, 80, 8, 0, "<Frequency 2>"));
    c.push_back(C(7189, Kind::ComboBoxEx, 95, 52, 90, 100, kTab));
  }
  if (window) {
    c.push_back(C(7193, Kind::Static, 10, 70, 80, 8, 0, "<Start>"));
    c.push_back(C(7183, Kind::ComboBoxEx, 95, 68, 90, 100, kTab));
    if (second) {
      c.push_back(C(7194, Kind::Static, 10, 86, 80, 8, 0, "<End>"));
      c.push_back(C(7188, Kind::ComboBoxEx, 95, 84, 90, 100, kTab));
    }
  }
  c.push_back(Ok(85, 106));
  c.push_back(Cancel(140, 106));
  return c;
}

// Gets the Start row at y 70, with nothing at y 54.
const ui::DialogTemplate kSingleFrequency{.id = kGprsSingleFrequencyTemplate,
                                          .cx = 195,
                                          .cy = 126,
                                          .caption = "<Call frequency>",
                                          .controls = FrequencyControls(false, true)};
const ui::DialogTemplate kDualFrequency{.id = kGprsDualFrequencyTemplate,
                                        .cx = 195,
                                        .cy = 126,
                                        .caption = "<Call frequency>",
                                        .controls = FrequencyControls(true, true)};
// Keeps both frequency rows but has neither the Start row nor the End row.
const ui::DialogTemplate kDualAlarmFrequency{.id = kGprsDualAlarmFrequencyTemplate,
                                             .cx = 195,
                                             .cy = 126,
                                             .caption = "<Call frequency>",
                                             .controls = FrequencyControls(true, false)};

// Every wizard page has the size of the frame's place holder.
constexpr int kPageWidth = 205;
constexpr int kPageHeight = 134;
constexpr std::uint32_t kPage = st::kChild;

// The Keep and New radios 7348 and 7349 open the page as one set, and combo 7263 is the next
// control with kGroup. Each Select button sits directly above the edit it pairs with: 7179 over
// 7177 and 7182 over 7178.
const ui::DialogTemplate kDestinationPage{
    .id = kGprsDestinationPageTemplate,
    .cx = kPageWidth,
    .cy = kPageHeight,
    .style = kPage,
    .controls =
        {
            C(7348, Kind::RadioButton, 5, 2, 95, 10, kTab | st::kGroup, "<Keep>"),
            C(7349, Kind::RadioButton, 105, 2, 95, 10, kTab, "<New>"),
            C(7272, Kind::Static, 5, 18, 60, 8, 0, "<Data>"),
            C(7263, Kind::ComboBoxEx, 70, 16, 130, 100, kTab | st::kGroup),
            C(7273, Kind::Static, 5, 34, 60, 8, 0, "<Alarms>"),
            C(7264, Kind::ComboBoxEx, 70, 32, 130, 100, kTab),
            C(7179, Kind::Button, 5, 50, 195, 13, kTab, "<Select 1>"),
            C(7177, Kind::Edit, 5, 65, 195, 12, kTab),
            C(7182, Kind::Button, 5, 81, 195, 13, kTab, "<Select 2>"),
            C(7178, Kind::Edit, 5, 96, 195, 12, kTab),
            C(7274, Kind::Static, 5, 116, 60, 8, 0, "<SMS>"),
            C(7149, Kind::Edit, 70, 114, 130, 12, kTab),
        },
};

// The single-selection bordered list view 7210 fills y 18 to 106, between the Mode combo and the
// option box.
const ui::DialogTemplate kCallTimesPage{
    .id = kGprsCallTimesPageTemplate,
    .cx = kPageWidth,
    .cy = kPageHeight,
    .style = kPage,
    .controls =
        {
            C(7190, Kind::Static, 5, 4, 60, 8, 0, "<Mode>"),
            C(7185, Kind::ComboBoxEx, 70, 2, 130, 100, kTab),
            C(7210, Kind::ListView, 5, 18, 195, 88, kTab | st::kSingleSelection | st::kBorder),
            C(7141, Kind::CheckBox, 5, 110, 195, 10, kTab, "<Option>"),
            C(7368, Kind::Static, 5, 122, 195, 8, 0, "<Note>"),
        },
};

// Opens with a Keep and New radio pair, 7344 and 7345, as kDestinationPage does, followed by the
// Select button that carries kGroup. The statics 7197, 7204 and 7206 have no text and sit in the
// value column at x 70.
const ui::DialogTemplate kNetworkPage{
    .id = kGprsNetworkPageTemplate,
    .cx = kPageWidth,
    .cy = kPageHeight,
    .style = kPage,
    .controls =
        {
            C(7344, Kind::RadioButton, 5, 2, 95, 10, kTab | st::kGroup, "<Keep>"),
            C(7345, Kind::RadioButton, 105, 2, 95, 10, kTab, "<New>"),
            C(7196, Kind::Static, 5, 22, 60, 8, 0, "<Network>"),
            C(7197, Kind::Static, 70, 22, 130, 8),
            C(7198, Kind::Button, 150, 36, 50, 14, kTab | st::kGroup, "<Select>"),
            C(7203, Kind::Static, 5, 56, 60, 8, 0, "<APN>"),
            C(7204, Kind::Static, 70, 56, 130, 8),
            C(7205, Kind::Static, 5, 70, 60, 8, 0, "<SMTP>"),
            C(7206, Kind::Static, 70, 70, 130, 8),
        },
};

// Four 24-wide buttons step 26 units across y 40, from x 90 to 168. Icons 7350 to 7352 sit at x 5
// on the rows at y 56, 76 and 100. Ids 7348 and 7349 are buttons here but radios in
// kDestinationPage.
const ui::DialogTemplate kFinishedUploadTestsPage{
    .id = kFinishedUploadTestsPageTemplate,
    .cx = kPageWidth,
    .cy = kPageHeight,
    .style = kPage,
    .controls =
        {
            C(7298, Kind::Static, 5, 2, 195, 16),
            C(7299, Kind::Static, 5, 20, 195, 16),
            C(7300, Kind::Static, 5, 42, 80, 8),
            C(7347, Kind::Button, 90, 40, 24, 13, kTab, "<1>"),
            C(7348, Kind::Button, 116, 40, 24, 13, kTab, "<2>"),
            C(7349, Kind::Button, 142, 40, 24, 13, kTab, "<3>"),
            C(7353, Kind::Button, 168, 40, 24, 13, kTab, "<4>"),
            C(7350, Kind::Icon, 5, 56, 16, 16),
            C(7346, Kind::Button, 25, 76, 110, 14, kTab, "<Current values>"),
            C(7351, Kind::Icon, 5, 76, 16, 16),
            C(7305, Kind::Button, 25, 100, 110, 14, kTab, "<GPRS test>"),
            C(7352, Kind::Icon, 5, 100, 16, 16),
        },
};

}  // namespace

void RegisterGprsTemplates() {
  // Initialising this function-local static runs the eleven registrations once; concurrent first
  // callers wait for that single run. If one registration throws, the next call starts over from
  // the first template.
  static const bool done = [] {
    for (const auto* t : {&kFtpUpdate, &kHttpUpdate, &kGprsSelect, &kCallTime, &kSingleFrequency,
                          &kDualFrequency, &kDualAlarmFrequency, &kDestinationPage, &kCallTimesPage,
                          &kNetworkPage, &kFinishedUploadTestsPage})
      ui::RegisterTemplate(*t);
    return true;
  }();
  (void)done;
}

}  // namespace resources
