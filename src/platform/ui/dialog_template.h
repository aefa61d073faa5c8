#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

namespace ui {

// One control of a dialog template. Positions and sizes are in dialog units.
// Controls are created visible unless style has style::kHidden.
struct ControlTemplate {
  int id = 0;
  Kind kind = Kind::Static;
  std::string text{};  // the template text (placeholders such as "<Cancel>" stay as written)
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  std::uint32_t style = 0;
};

// A dialog template as plain data: one per dialog or page, written once with
// designated initialisers:
//   const ui::DialogTemplate kExample{.id = 7038, .cx = 252, .cy = 82,
//                                     .caption = "<Downloading>", .controls = {...}};
// The size is that of the client area. A template with style::kChild is a
// page: it is created inside an owner at (x, y).
struct DialogTemplate {
  int id = 0;
  int cx = 0;
  int cy = 0;
  std::string font = "MS Sans Serif";
  int pointSize = 8;
  std::string caption{};
  std::uint32_t style = style::kCaption;
  std::vector<ControlTemplate> controls{};
  int x = 0;
  int y = 0;
};

// Templates by id. Registered templates must live as long as the process
// (they are static data); a provider may supply those not registered.
void RegisterTemplate(const DialogTemplate& dialogTemplate);
void UnregisterTemplate(int id);
using TemplateProvider = std::function<const DialogTemplate*(int id)>;
void SetTemplateProvider(TemplateProvider provider);
const DialogTemplate* FindTemplate(int id);

// The client rectangle of a template in pixels (origin 0, 0).
Rect TemplateClientRect(const DialogTemplate& dialogTemplate);
// A control's rectangle in the dialog's client pixels.
Rect ControlPixelRect(const ControlTemplate& control);

}  // namespace ui
