#include "resources/gprs_templates.h"

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

constexpr std::uint32_t kTab = st::kTabStop;
constexpr std::uint32_t kSecret = st::kTabStop | st::kPassword;

ui::ControlTemplate C(int id, Kind kind, int x, int y, int cx, int cy, std::uint32_t style = 0,
                      const char* text = "") {
  return {.id = id, .kind = kind, .text = text, .x = x, .y = y, .cx = cx, .cy = cy, .style = style};
}

ui::ControlTemplate Ok(int x, int y) { return C(1, Kind::Button, x, y, 50, 14, kTab | st::kDefault, "<OK>"); }
ui::ControlTemplate Cancel(int x, int y) { return C(2, Kind::Button, x, y, 50, 14, kTab, "<Cancel>"); }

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
const ui::DialogTemplate kDualAlarmFrequency{.id = kGprsDualAlarmFrequencyTemplate,
                                             .cx = 195,
                                             .cy = 126,
                                             .caption = "<Call frequency>",
                                             .controls = FrequencyControls(true, false)};

}  // namespace

void RegisterGprsTemplates() {
  static const bool done = [] {
    for (const auto* t : {&kFtpUpdate, &kHttpUpdate, &kGprsSelect, &kCallTime, &kSingleFrequency,
                          &kDualFrequency, &kDualAlarmFrequency})
      ui::RegisterTemplate(*t);
    return true;
  }();
  (void)done;
}

}  // namespace resources
