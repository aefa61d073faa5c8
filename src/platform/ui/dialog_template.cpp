#include "platform/ui/dialog_template.h"

#include <unordered_map>

#include "platform/ui/window.h"

namespace ui {

namespace {

struct Templates {
  std::unordered_map<int, const DialogTemplate*> byId;
  TemplateProvider provider;
};

Templates* g_templates = nullptr;

Templates& GetTemplates() {
  static Templates* const templates = g_templates = new Templates;  // outlives every dialog
  return *templates;
}

// Freed after every static destructor of the module (as the window state is),
// so a host that unloads the library keeps nothing of it.
__attribute__((destructor(101))) void FreeTemplates() {
  delete g_templates;
  g_templates = nullptr;
}

}  // namespace

void RegisterTemplate(const DialogTemplate& dialogTemplate) {
  GetTemplates().byId[dialogTemplate.id] = &dialogTemplate;
}

void UnregisterTemplate(int id) {
  GetTemplates().byId.erase(id);
}

void SetTemplateProvider(TemplateProvider provider) {
  GetTemplates().provider = std::move(provider);
}

const DialogTemplate* FindTemplate(int id) {
  auto& templates = GetTemplates();
  auto it = templates.byId.find(id);
  if (it != templates.byId.end()) return it->second;
  return templates.provider ? templates.provider(id) : nullptr;
}

Rect TemplateClientRect(const DialogTemplate& t) {
  return MapDialogRect(Rect{0, 0, t.cx, t.cy});
}

Rect ControlPixelRect(const ControlTemplate& c) {
  return MapDialogRect(Rect{c.x, c.y, c.x + c.cx, c.y + c.cy});
}

}  // namespace ui
