#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/comms_settings_image.h"

namespace ui {
class ComboBox;
class ListView;
class Window;
}  // namespace ui

// The dial-out schedule of a calling logger as its list pages show it: up to
// four telephone numbers, 24 call times naming one of them and 8 power
// windows, all inside the settings image. Counts depend on the logger type.
namespace dial_out {

constexpr int kNumberImage = 29;
constexpr int kTimeImage = 26;
constexpr int kCallTimeOnImage = 81;
constexpr int kCallTimeOffImage = 82;
constexpr int kWindowOnImage = 83;
constexpr int kWindowOffImage = 84;
// A number holds at most this many characters (its field ends in a zero).
constexpr int kNumberLength = static_cast<int>(CommsSettingsImage::kDialNumberSize) - 1;
constexpr std::uint8_t kCallDisabled = 4;
constexpr int kMaxWindows = 8;

int NumberCount(int type);
// Rows of the wizard's call-time list.
int CallTimeWizardRows(int type);
// Call times the wizard's summary and the sheet's list consider.
int CallTimeCount(int type);
int PowerWindowCount(int type, bool sheet);

std::string Number(const CommsSettingsImage& image, int i);
// Cut to the field, zero-padded.
void SetNumber(CommsSettingsImage& image, int i, std::string_view number);
// "[nn] number" of number i.
std::string NumberLabel(const CommsSettingsImage& image, int i);

inline std::uint8_t* CallTime(CommsSettingsImage& image, int i) {
  return image.bytes + CommsSettingsImage::kCallTimes + 3 * i;
}
inline const std::uint8_t* CallTime(const CommsSettingsImage& image, int i) {
  return image.bytes + CommsSettingsImage::kCallTimes + 3 * i;
}
inline std::uint8_t* Window(CommsSettingsImage& image, int i) {
  return image.bytes + CommsSettingsImage::kCallWindows + CommsSettingsImage::kCallWindowSize * i;
}
inline const std::uint8_t* Window(const CommsSettingsImage& image, int i) {
  return image.bytes + CommsSettingsImage::kCallWindows + CommsSettingsImage::kCallWindowSize * i;
}
// A call time names a number (0-3, a signed byte) when it is enabled.
inline bool CallTimeEnabled(const std::uint8_t* entry) {
  const auto index = static_cast<std::int8_t>(entry[2]);
  return index >= 0 && index <= 3;
}

// Rows of the lists (every row deleted first).
void FillNumberRows(ui::ListView* list, const CommsSettingsImage& image, int count);
void FillCallTimeRows(ui::ListView* list, const CommsSettingsImage& image, int count);
void FillWindowRows(ui::ListView* list, const CommsSettingsImage& image, int count);

// The hour or minute items of the schedule dialogs ("%02d", image 26, data
// the value); the item equal to selected is selected.
void FillTimeCombo(ui::ComboBox* combo, int count, int selected);
// The chosen item's data into a byte; nothing without a choice.
void TakeChoice(ui::ComboBox* combo, std::uint8_t& byte);

// Summary values of the wizard pages.
std::string CallTimeSummary(const CommsSettingsImage& image, int i);
std::string WindowSummary(const CommsSettingsImage& image, int i);

// One entry edited in its dialog; the image changes only on OK. True on OK.
bool EditNumber(ui::Window* parent, CommsSettingsImage& image, int i);
bool EditCallTime(ui::Window* parent, CommsSettingsImage& image, int i, int numberCount);
bool EditWindow(ui::Window* parent, CommsSettingsImage& image, int i);

}  // namespace dial_out
