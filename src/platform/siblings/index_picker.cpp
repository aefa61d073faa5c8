/*
 * Builds a modal list dialog at run time and returns the index the user picks. PickerTemplate lays
 * out a list box above OK and Cancel. Picker fills the list with count numbered items when the
 * dialog opens, and records the selection when OK is pressed. PickIndex returns that selection
 * only when the dialog ended with IDOK, so a cancel gives -1.
 */
#include "platform/siblings/index_picker.h"

#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

namespace siblings {

namespace {

constexpr int kList = 100;

ui::DialogTemplate PickerTemplate(const std::string& caption) {
  namespace st = ui::style;
  return {
      .id = 0,
      .cx = 160,
      .cy = 170,
      .caption = caption,
      .controls =
          {
              {.id = kList, .kind = ui::Kind::ListBox, .x = 5, .y = 5, .cx = 150, .cy = 140,
               .style = st::kTabStop | st::kVScroll},
              {.id = ui::IDOK, .kind = ui::Kind::Button, .text = "OK", .x = 50, .y = 150, .cx = 50, .cy = 14,
               .style = st::kTabStop | st::kDefault},
              {.id = ui::IDCANCEL, .kind = ui::Kind::Button, .text = "Cancel", .x = 105, .y = 150, .cx = 50,
               .cy = 14, .style = st::kTabStop},
          },
  };
}

class Picker : public ui::Dialog {
 public:
  Picker(const ui::DialogTemplate& t, std::string item, int count)
      : ui::Dialog(t), item_(std::move(item)), count_(count) {}
  int chosen = -1;

 protected:
  bool OnInitDialog() override {
    auto* list = dynamic_cast<ui::ListBox*>(GetDlgItem(kList));
    // Item texts are numbered from 1 but the returned index is 0-based: picking "Site 3" returns
    // 2.
    for (int i = 0; i < count_; ++i) list->AddString(text::Format("%s %d", item_.c_str(), i + 1));
    return ui::Dialog::OnInitDialog();
  }
  void OnOK() override {
    auto* list = dynamic_cast<ui::ListBox*>(GetDlgItem(kList));
    chosen = list->GetCurSel();
    // A negative selection (OK with nothing chosen) ends the dialog as cancelled, so PickIndex
    // returns -1 rather than that value.
    EndDialog(chosen >= 0 ? ui::IDOK : ui::IDCANCEL);
  }

 private:
  std::string item_;
  int count_;
};

}  // namespace

int PickIndex(const std::string& caption, const std::string& item, int count) {
  const ui::DialogTemplate t = PickerTemplate(caption);
  Picker picker(t, item, count);
  return picker.DoModal() == ui::IDOK ? picker.chosen : -1;
}

}  // namespace siblings
