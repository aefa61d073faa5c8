#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ui/ui_types.h"

namespace ui {

class Window;

// Buttons.
constexpr std::uint32_t MB_OK = 0x0000;
constexpr std::uint32_t MB_OKCANCEL = 0x0001;
constexpr std::uint32_t MB_YESNOCANCEL = 0x0003;
constexpr std::uint32_t MB_YESNO = 0x0004;
constexpr std::uint32_t MB_RETRYCANCEL = 0x0005;
constexpr std::uint32_t MB_TYPEMASK = 0x000F;
// Icons.
constexpr std::uint32_t MB_ICONERROR = 0x0010;
constexpr std::uint32_t MB_ICONQUESTION = 0x0020;
constexpr std::uint32_t MB_ICONWARNING = 0x0030;
constexpr std::uint32_t MB_ICONINFORMATION = 0x0040;
constexpr std::uint32_t MB_ICONMASK = 0x00F0;
// Default button.
constexpr std::uint32_t MB_DEFBUTTON2 = 0x0100;
constexpr std::uint32_t MB_DEFBUTTON3 = 0x0200;

// Shows a message box: the driver answers it. Returns IDOK, IDCANCEL, IDYES,
// IDNO or IDRETRY, always one of the box's own buttons.
int MessageBox(Window* owner, std::string_view text, std::string_view caption, std::uint32_t type = MB_OK);
int MessageBox(Handle owner, std::string_view text, std::string_view caption, std::uint32_t type = MB_OK);

// Whether the answer is one of the box's buttons.
bool IsAnswerOf(std::uint32_t type, int answer);
// What closing the box without a choice gives (Escape; No where there is no Cancel).
int EscapeAnswer(std::uint32_t type);

}  // namespace ui
