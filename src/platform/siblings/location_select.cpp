/*
 * Shows a modal dialog of four edits (zone key and text, location key and text) and hands back
 * what the user typed. The caller's title replaces the template caption only when it is not empty,
 * and the edits' lengths are capped when the dialog opens. OK copies all four edits into the
 * dialog's pick member. The entry point records each call with siblings::NoteCall first, and it
 * copies the pick out only when the dialog ended with IDOK.
 */
#include "platform/siblings/location_select.h"

#include "platform/siblings/sibling_calls.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

namespace {

using ui::Kind;
namespace st = ui::style;

// Key edits accept at most 7 characters and text edits at most 40. The edit controls enforce this;
// OnOK reads the texts without checking their length again.
constexpr int kKeyLimit = 7;
constexpr int kTextLimit = 40;

const ui::DialogTemplate kPicker{
    .id = siblings::kLocationSelectTemplate,
    .cx = 220,
    .cy = 100,
    .caption = "Select location",
    .controls =
        {
            {.id = 201, .kind = Kind::Static, .text = "Zone", .x = 7, .y = 9, .cx = 40, .cy = 8},
            {.id = siblings::kZoneKeyEdit, .kind = Kind::Edit, .x = 50, .y = 7, .cx = 45, .cy = 12,
             .style = st::kTabStop},
            {.id = siblings::kZoneTextEdit, .kind = Kind::Edit, .x = 100, .y = 7, .cx = 113, .cy = 12,
             .style = st::kTabStop},
            {.id = 202, .kind = Kind::Static, .text = "Location", .x = 7, .y = 27, .cx = 40, .cy = 8},
            {.id = siblings::kLocationKeyEdit, .kind = Kind::Edit, .x = 50, .y = 25, .cx = 45, .cy = 12,
             .style = st::kTabStop},
            {.id = siblings::kLocationTextEdit, .kind = Kind::Edit, .x = 100, .y = 25, .cx = 113, .cy = 12,
             .style = st::kTabStop},
            {.id = 1, .kind = Kind::Button, .text = "OK", .x = 108, .y = 79, .cx = 50, .cy = 14,
             .style = st::kTabStop | st::kDefault},
            {.id = 2, .kind = Kind::Button, .text = "Cancel", .x = 163, .y = 79, .cx = 50, .cy = 14,
             .style = st::kTabStop},
        },
};

class LocationSelectDialog : public ui::Dialog {
 public:
  LocationSelectDialog(std::string_view title, ui::Window* parent) : ui::Dialog(kPicker, parent), title_(title) {}

  LocationPick pick;

 protected:
  bool OnInitDialog() override {
    if (!title_.empty()) SetWindowText(title_);
    // Each edit is looked up by id, and its limit is set only when the lookup gives a control.
    for (int id : {siblings::kZoneKeyEdit, siblings::kLocationKeyEdit})
      if (auto* e = Item<ui::Edit>(id)) e->SetLimitText(kKeyLimit);
    for (int id : {siblings::kZoneTextEdit, siblings::kLocationTextEdit})
      if (auto* e = Item<ui::Edit>(id)) e->SetLimitText(kTextLimit);
    return ui::Dialog::OnInitDialog();
  }
  void OnOK() override {
    pick.zoneKey = GetDlgItemText(siblings::kZoneKeyEdit);
    pick.zoneText = GetDlgItemText(siblings::kZoneTextEdit);
    pick.locationKey = GetDlgItemText(siblings::kLocationKeyEdit);
    pick.locationText = GetDlgItemText(siblings::kLocationTextEdit);
    EndDialog(ui::IDOK);
  }

 private:
  std::string title_;
};

}  // namespace

int WyndrelDLLViewLocationSelect(ui::Window* parent, const HostContext* context,
                                 const std::uint8_t* permissions, std::string_view title, CSystemSettings*,
                                 ui::ImageList*, COfficeNameTable*, int, int* outValue, LocationPick* out) {
  siblings::NoteCall(siblings::Sibling::LocationSelect, context, permissions);
  // Cleared before the dialog runs, so outValue reads 0 whether the user confirms or cancels.
  if (outValue) *outValue = 0;
  LocationSelectDialog dialog(title, parent);
  // On cancel, out is left untouched and 0 is returned.
  if (dialog.DoModal() != ui::IDOK) return 0;
  if (out) *out = dialog.pick;
  return 1;
}
