#include "resources/sheets426_templates.h"

namespace resources {

namespace {
using ui::Kind;
namespace st = ui::style;

const ui::DialogTemplate kGprsSettings{
    .id = kGprsSettingsPageTemplate,
    .cx = 322,
    .cy = 206,
    .style = st::kChild,
    .controls =
        {
            ui::ControlTemplate{.id = kGprsSettingsNote, .kind = Kind::Static, .x = 5, .y = 5, .cx = 311, .cy = 8},
        },
};
}  // namespace

void RegisterSheets426Templates() {
  static const bool done = [] {
    ui::RegisterTemplate(kGprsSettings);
    return true;
  }();
  (void)done;
}

}  // namespace resources
