#include "common/host_context.h"

#include <cstring>

namespace {
HostContext g_hostContext{};
}  // namespace

void StoreHostContext(const HostContext* context) {
  if (context) std::memcpy(g_hostContext.bytes, context->bytes, sizeof g_hostContext.bytes);
}

HostContext* GetHostContext() { return &g_hostContext; }
