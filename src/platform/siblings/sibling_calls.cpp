/*
 * Keeps one record per Sibling, holding the last context and permissions pointers passed in and a
 * call count, so tests can check them.
 */
#include "platform/siblings/sibling_calls.h"

#include <array>
#include <cstddef>

namespace siblings {

namespace {
std::array<CallerArguments, 2> g_calls{};

CallerArguments& Slot(Sibling which) {
  return g_calls[static_cast<std::size_t>(which)];
}
}  // namespace

const CallerArguments& LastCall(Sibling which) {
  return Slot(which);
}

void NoteCall(Sibling which, const HostContext* context, const std::uint8_t* permissions) {
  CallerArguments& slot = Slot(which);
  slot.context = context;
  slot.permissions = permissions;
  ++slot.calls;
}

void ForgetCalls() {
  // Resets every slot to null pointers and a zero count.
  g_calls.fill({});
}

}  // namespace siblings
