/*
 * Shows the given sentence in an error box with an OK button and no owner window.
 */
#include "common/not_built.h"

#include <string>

#include "platform/ui/message_box.h"

void ShowNotBuilt(std::string_view sentence) {
  ui::MessageBox(static_cast<ui::Window*>(nullptr), std::string(sentence), "Error", ui::MB_OK | ui::MB_ICONERROR);
}
