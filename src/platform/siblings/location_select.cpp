#include "platform/siblings/location_select.h"

#include "platform/ui/dialog.h"

namespace {

const ui::DialogTemplate kSelect{
    .id = siblings::kLocationSelectTemplate,
    .cx = 200,
    .cy = 60,
    .caption = "Select Location",
    .controls =
        {
            {.id = 30104, .kind = ui::Kind::Static, .text = "Zone", .x = 5, .y = 7, .cx = 50, .cy = 8},
            {.id = siblings::kLocationSelectZone, .kind = ui::Kind::Edit, .x = 60, .y = 5, .cx = 80, .cy = 12,
             .style = ui::style::kTabStop},
            {.id = 30105, .kind = ui::Kind::Static, .text = "Location", .x = 5, .y = 24, .cx = 50, .cy = 8},
            {.id = siblings::kLocationSelectLocation, .kind = ui::Kind::Edit, .x = 60, .y = 22, .cx = 80, .cy = 12,
             .style = ui::style::kTabStop},
            {.id = 1, .kind = ui::Kind::Button, .text = "OK", .x = 145, .y = 5, .cx = 50, .cy = 14,
             .style = ui::style::kTabStop},
            {.id = 2, .kind = ui::Kind::Button, .text = "Cancel", .x = 145, .y = 22, .cx = 50, .cy = 14,
             .style = ui::style::kTabStop},
        },
};

class SelectDialog : public ui::Dialog {
 public:
  SelectDialog(ui::Window* parent, const char* title) : ui::Dialog(kSelect, parent), title_(title ? title : "") {}
  std::string zone, location;

 protected:
  bool OnInitDialog() override {
    if (!title_.empty()) SetWindowText(title_);
    return ui::Dialog::OnInitDialog();
  }
  void OnOK() override {
    zone = GetDlgItemText(siblings::kLocationSelectZone);
    location = GetDlgItemText(siblings::kLocationSelectLocation);
    EndDialog(ui::IDOK);
  }

 private:
  std::string title_;
};

}  // namespace

int WyndrelDLLViewLocationSelect(ui::Window* parent, const HostContext*, const unsigned char*, const char* title,
                                 CSystemSettings*, ui::ImageList*, COfficeNameTable*, int, int* outValue,
                                 LocationPick* out) {
  if (outValue) *outValue = 0;
  SelectDialog dialog(parent, title);
  if (dialog.DoModal() != ui::IDOK || dialog.zone.empty() || dialog.location.empty()) return 0;
  if (out) *out = LocationPick{dialog.zone, dialog.zone, dialog.location, dialog.location};
  return 1;
}
