/*
 * Holds the host record and the host window as process-wide globals. GetHostContext returns the
 * writable copy itself, so writes through it reach every later reader.
 */
#include "common/host_context.h"

#include <cstring>

namespace {
HostContext g_hostContext{};
ui::Window* g_callHostWindow = nullptr;
}  // namespace

void StoreHostContext(const HostContext* context) {
  if (context) std::memcpy(g_hostContext.bytes, context->bytes, sizeof g_hostContext.bytes);
}

HostContext* GetHostContext() { return &g_hostContext; }

ui::Window* GetCallHostWindow() {
  return g_callHostWindow;
}
void SetCallHostWindow(ui::Window* window) {
  g_callHostWindow = window;
}
