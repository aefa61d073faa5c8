#include "platform/siblings/ftp_site_list_picker.h"

#include <string>

#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

namespace {

constexpr int kSiteList = 100;
constexpr int kSites = 20;

const ui::DialogTemplate& PickerTemplate() {
  namespace st = ui::style;
  static const ui::DialogTemplate t{
      .id = 0,
      .cx = 160,
      .cy = 170,
      .caption = "FTP sites",
      .controls =
          {
              {.id = kSiteList, .kind = ui::Kind::ListBox, .x = 5, .y = 5, .cx = 150, .cy = 140,
               .style = st::kTabStop | st::kVScroll},
              {.id = ui::IDOK, .kind = ui::Kind::Button, .text = "OK", .x = 50, .y = 150, .cx = 50, .cy = 14,
               .style = st::kTabStop | st::kDefault},
              {.id = ui::IDCANCEL, .kind = ui::Kind::Button, .text = "Cancel", .x = 105, .y = 150, .cx = 50,
               .cy = 14, .style = st::kTabStop},
          },
  };
  return t;
}

class SitePicker : public ui::Dialog {
 public:
  SitePicker() : ui::Dialog(PickerTemplate()) {}
  int chosen = -1;

 protected:
  bool OnInitDialog() override {
    auto* list = dynamic_cast<ui::ListBox*>(GetDlgItem(kSiteList));
    for (int i = 0; i < kSites; ++i) list->AddString(text::Format("Site %d", i + 1));
    return ui::Dialog::OnInitDialog();
  }
  void OnOK() override {
    auto* list = dynamic_cast<ui::ListBox*>(GetDlgItem(kSiteList));
    chosen = list->GetCurSel();
    EndDialog(chosen >= 0 ? ui::IDOK : ui::IDCANCEL);
  }
};

}  // namespace

int OrlavineDLLDisplayFTPList(const HostContext*, const CPermissionTable*) {
  SitePicker picker;
  return picker.DoModal() == ui::IDOK ? picker.chosen : -1;
}
