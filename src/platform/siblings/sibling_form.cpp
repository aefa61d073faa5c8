/*
 * Builds a dialog template at run time from a list of fields and runs it modally, editing the
 * field texts in place. Each field gets a label and an edit on one 16-unit row, with OK and Cancel
 * below the last row. FormDialog holds a reference to the caller's vector. It loads the texts into
 * the edits when the dialog opens and writes them back only on OK, so after a cancel the vector is
 * unchanged.
 */
#include "platform/siblings/sibling_form.h"

#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"

namespace siblings {

namespace {
class FormDialog : public ui::Dialog {
 public:
  FormDialog(const ui::DialogTemplate& t, ui::Window* parent, std::vector<FormField>& fields)
      : ui::Dialog(t, parent), fields_(fields) {}

 protected:
  bool OnInitDialog() override {
    ui::Dialog::OnInitDialog();
    for (const FormField& f : fields_) SetDlgItemText(f.editId, f.text);
    return true;
  }
  void OnOK() override {
    for (FormField& f : fields_) f.text = GetDlgItemText(f.editId);
    EndDialog(ui::IDOK);
  }

 private:
  std::vector<FormField>& fields_;
};
}  // namespace

bool RunForm(ui::Window* parent, int templateId, const std::string& title, std::vector<FormField>& fields) {
  ui::DialogTemplate t{.id = templateId, .cx = 220, .cy = 0, .caption = title};
  // Rows step down 16 units from y 5. With two fields the buttons sit at y 41 and the dialog
  // height is 59.
  int y = 5;
  for (const FormField& f : fields) {
    t.controls.push_back(
        {.id = -1, .kind = ui::Kind::Static, .text = f.label, .x = 5, .y = y + 2, .cx = 70, .cy = 8});
    t.controls.push_back({.id = f.editId,
                          .kind = ui::Kind::Edit,
                          .x = 80,
                          .y = y,
                          .cx = 135,
                          .cy = 12,
                          .style = ui::style::kTabStop});
    y += 16;
  }
  t.controls.push_back({.id = ui::IDOK,
                        .kind = ui::Kind::Button,
                        .text = "<OK>",
                        .x = 110,
                        .y = y + 4,
                        .cx = 50,
                        .cy = 14,
                        .style = ui::style::kDefault | ui::style::kTabStop});
  t.controls.push_back({.id = ui::IDCANCEL,
                        .kind = ui::Kind::Button,
                        .text = "<Cancel>",
                        .x = 165,
                        .y = y + 4,
                        .cx = 50,
                        .cy = 14,
                        .style = ui::style::kTabStop});
  t.cy = y + 22;
  FormDialog dialog(t, parent, fields);
  return dialog.DoModal() == ui::IDOK;
}

}  // namespace siblings
