#pragma once

#include <cstddef>
#include <cstdint>

namespace ui {
class Window;
}

// The 20-byte record the host passes into every export (five 32-bit words).
// Most of it is opaque to us and passed on as it stands; the bytes we read
// are named below.
struct HostContext {
  std::uint8_t bytes[20];
};
static_assert(sizeof(HostContext) == 20);

namespace host_context {
// 1: the type lists may offer rows 46 and 47.
inline constexpr std::size_t kOfferExtraRows = 5;
// 1: only the meter types 75, 77, 79 and 81-84 are offered.
inline constexpr std::size_t kOnlyMeterTypes = 12;
// Set to 1 each time the type list filler runs.
inline constexpr std::size_t kTypeListFilled = 13;
// 1: only type 58 is offered.
inline constexpr std::size_t kOnlyType58 = 16;
}  // namespace host_context

// The library's own process-wide copy. A null pointer keeps the copy made by
// an earlier call; before any call the copy is all zero.
void StoreHostContext(const HostContext* context);
HostContext* GetHostContext();

// The host's window of the export call in progress (not owned; may be null),
// on which the dialogs centre.
ui::Window* GetCallHostWindow();
void SetCallHostWindow(ui::Window* window);
