#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/ui_types.h"

namespace ui {

class Dialog;
class Window;

// Moves values between a dialog's members and its controls. Loading
// (saving() false) puts member values into the controls; saving reads the
// controls back with checks. The first failed check tells the user, puts the
// focus on the control and stops the rest of the exchange.
class DataExchange {
 public:
  DataExchange(Dialog& dialog, bool saveAndValidate) : dialog_(dialog), save_(saveAndValidate) {}

  bool saving() const { return save_; }
  bool Failed() const { return failed_; }
  // Marks the exchange failed at a control (for a dialog's own checks).
  void Fail(int controlId);

  // Edit or any window text; maxChars > 0 also limits an edit's typing.
  void Text(int id, std::string& value, int maxChars = 0);
  // Whole decimal numbers. A text that is no number of the field's kind is
  // refused with that kind's message; with bounds, a number outside them with
  // a message naming both: rangeMessage when given (a word text the caller has
  // filled in, shown as it stands), else the platform's own.
  void Text(int id, int& value);
  void Text(int id, int& value, int minimum, int maximum);
  // Unsigned: digits only, a sign makes the text no number.
  void Text(int id, unsigned& value);
  void Text(int id, unsigned& value, unsigned minimum, unsigned maximum, std::string_view rangeMessage = {});
  // Written with 6 significant digits for a float and 15 for a double, as
  // the platform does, so a double keeps its digits through a round trip.
  void Text(int id, float& value);
  void Text(int id, double& value);
  // Check box state (0, 1, 2).
  void Check(int id, int& value);
  // Radio group that starts at firstId: index of the checked button, -1 for none.
  void Radio(int firstId, int& index);
  // Combo box selection by position (-1 none).
  void ComboIndex(int id, int& index);
  // Combo box selection by item data: loading selects the item holding the
  // value (none when absent); saving gives the selected item's data or -1.
  void ComboData(int id, std::intptr_t& data);
  void ComboData(int id, std::int32_t& data);
  // Combo box selected text (saving) / select the item with that text (loading).
  void ComboText(int id, std::string& text);
  void ListIndex(int id, int& index);
  void DateTime(int id, SystemTime& value);
  // Binds a typed pointer to the control (null when missing or of another kind).
  template <class T>
  void Control(int id, T*& control);

 private:
  Window* Find(int id) const;
  void Refuse(int id, std::string_view message);
  struct WholeField {
    bool isUnsigned;
    long long minimum;
    long long maximum;
    bool bounded;  // the field's own bounds, not only its type's
    std::string_view rangeMessage;
  };
  template <class T>
  void Whole(int id, T& value, const WholeField& field);
  // Reads a whole number within the field's bounds, or refuses the text.
  bool ReadWhole(Window& w, int id, const WholeField& field, long long& out);
  // Reads a finite number, or refuses the text; false when refused.
  bool ReadNumber(Window& w, int id, double& out);
  Dialog& dialog_;
  bool save_;
  bool failed_ = false;
};

}  // namespace ui

#include "platform/ui/dialog.h"

template <class T>
void ui::DataExchange::Control(int id, T*& control) {
  if (!control) control = dynamic_cast<T*>(Find(id));
}
