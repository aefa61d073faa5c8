#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "platform/ui/message_box.h"

namespace ui {
class ComboBox;
class Edit;
class Window;
}  // namespace ui

// A combo box of a dialog named by its control id. Every operation does
// nothing when the dialog or the control is missing (reads give -1), so a
// page can share code with templates that lack the control.
class ComboRef {
 public:
  ComboRef(ui::Window* dialog, int controlId) : dialog_(dialog), id_(controlId) {}

  void Reset();
  void AddItem(std::string_view text, std::intptr_t value, bool select);
  // Item data of the selection; -1 when nothing is selected.
  std::intptr_t GetSelectedData() const;
  // Selects the last item holding the value; changes nothing when none does.
  void SelectByData(std::intptr_t value);
  void SelectIndex(int position);
  // Numbered channels start .. end - 1 (a start below 0 counts as 0, an end
  // below 0 is start plus the type's channel count); a selected index from
  // end up to end + start - 1 gets one more item. Returns the selected index.
  int FillChannels(int selected, int typeCode, int end, int start);

  ui::ComboBox* Combo() const;

 private:
  ui::Window* dialog_;
  int id_;
};

// A channel list filled as it is made.
class ChannelComboRef : public ComboRef {
 public:
  ChannelComboRef(ui::Window* dialog, int controlId, int selected, int typeCode, int end, int start)
      : ComboRef(dialog, controlId) {
    FillChannels(selected, typeCode, end, start);
  }
};

// Time-zone offset codes: 128 is UTC, one step is half an hour.
inline constexpr int kUtcOffsetZero = 128;
inline constexpr int kUtcOffsetFirst = 104;  // minus 12 hours
inline constexpr int kUtcOffsetLast = 152;   // plus 12 hours

std::string FormatUtcOffset(int code);
void FillUtcOffsetCombo(ui::ComboBox* combo, int selectedCode);

// Sets an edit field's text, length limit and enabled state.
void SetEditText(ui::Window* dialog, int controlId, std::string_view text, int limit, bool enabled);

// The caption and icon of every error box.
inline constexpr char kErrorCaption[] = "Error";
// The most an error box shows, in bytes.
inline constexpr std::size_t kErrorTextLimit = 1023;

// Formats a text (a word text, so it goes through the checked formatter)
// and shows it in an error box owned by parent.
void ShowErrorText(ui::Window* parent, std::string text);
template <typename... Args>
void ShowErrorBox(ui::Window* parent, std::string_view format, const Args&... args) {
  ShowErrorText(parent, text::FormatChecked(format, args...));
}

// Checks a number typed into an edit: accepted when it parses, lies within
// minimum .. maximum and is not 0 unless zeroAllowed; then value takes it.
// Otherwise the old value goes back into the edit when restoreOnError, and
// an error box shows head, a blank line and message (either may be null;
// no box without both) formatted with the entered text, the minimum and
// the maximum. The result is whether the entry was accepted.
bool ValidateFloatEdit(ui::Edit* edit, float maximum, float minimum, bool zeroAllowed, bool restoreOnError,
                       float& value, const char* message, const char* head);
bool ValidateIntegerEdit(ui::Edit* edit, int maximum, int minimum, bool zeroAllowed, bool restoreOnError,
                         int& value, const char* message, const char* head);
