/*
 * Shows the 32-byte name of one channel in an edit, and writes the edited text back into that
 * buffer on OK. The entry point records the call first. It then takes the name of the first of up
 * to 16 channels that is logged and has both a settings record and a name. With no such channel
 * the edit starts empty and OK changes nothing.
 */
#include "platform/siblings/transducer_edit.h"

#include <cstring>
#include <string>

#include "platform/siblings/sibling_calls.h"
#include "platform/text.h"
#include "platform/ui/dialog.h"

namespace {

constexpr int kChannels = 16;
constexpr std::size_t kNameSize = 32;

const ui::DialogTemplate kEdit{
    .id = siblings::kTransducerEditTemplate,
    .cx = 200,
    .cy = 44,
    .caption = "Transducers",
    .controls =
        {
            {.id = siblings::kTransducerEditName, .kind = ui::Kind::Edit, .x = 5, .y = 5, .cx = 135, .cy = 12,
             .style = ui::style::kTabStop},
            {.id = 1, .kind = ui::Kind::Button, .text = "OK", .x = 145, .y = 5, .cx = 50, .cy = 14,
             .style = ui::style::kTabStop},
            {.id = 2, .kind = ui::Kind::Button, .text = "Cancel", .x = 145, .y = 22, .cx = 50, .cy = 14,
             .style = ui::style::kTabStop},
        },
};

class EditDialog : public ui::Dialog {
 public:
  EditDialog(ui::Window* parent, std::uint8_t* name) : ui::Dialog(kEdit, parent), name_(name) {}

 protected:
  bool OnInitDialog() override {
    const bool r = ui::Dialog::OnInitDialog();
    if (name_) SetDlgItemText(siblings::kTransducerEditName, text::FieldText(name_, kNameSize));
    return r;
  }
  void OnOK() override {
    if (name_) {
      // All 32 bytes are cleared first, so no tail of a longer old name survives a shorter new
      // text.
      std::memset(name_, 0, kNameSize);
      text::CopyText(reinterpret_cast<char*>(name_), kNameSize, GetDlgItemText(siblings::kTransducerEditName));
    }
    EndDialog(ui::IDOK);
  }

 private:
  std::uint8_t* name_;
};

}  // namespace

int PelmorantDLLEditTransducer(ui::Window* parent, const HostContext* context,
                               const unsigned char* permissions, CSystemSettings*, ui::ImageList*,
                               std::uint8_t* const* channelSettings, const std::uint8_t* channelLogged,
                               const std::uint8_t*, int) {
  siblings::NoteCall(siblings::Sibling::EditTransducer, context, permissions);
  std::uint8_t* name = nullptr;
  // channelSettings is read as rows of 16 pointers: index i is channel i's record and index 16 + i
  // is its name. A null channelLogged counts every channel as logged.
  for (int i = 0; channelSettings && i < kChannels && !name; ++i) {
    if (channelLogged && !channelLogged[i]) continue;
    if (channelSettings[i] && channelSettings[kChannels + i]) name = channelSettings[kChannels + i];
  }
  EditDialog dialog(parent, name);
  return dialog.DoModal() == ui::IDOK ? 1 : 0;
}
