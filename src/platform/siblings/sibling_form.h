#pragma once

#include <string>
#include <vector>

namespace ui {
class Window;
}

// The small form the sibling stand-ins show: one edit per field under its
// label, OK and Cancel. True with the edited texts when the user pressed OK.
namespace siblings {
struct FormField {
  int editId;
  std::string label;
  std::string text;
};
bool RunForm(ui::Window* parent, int templateId, const std::string& title, std::vector<FormField>& fields);
}  // namespace siblings
