#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Checks of numbers and telephone numbers typed into dialogs.

// A whole number: blanks around it, an optional sign, digits. The text is
// trimmed in place to the number. Returns the value, or maximum + 1 when the
// text is not a number a 32-bit "%ld" would take (the maximum itself is not
// applied; callers compare).
std::int64_t ParseInteger(std::string& text, std::int64_t maximum);

// White space is removed from the text; then true when only digits and
// ! # * + , - / : ; R W @ remain (an empty number is valid).
bool IsValidPhoneNumber(std::string& text);

// The decimal separator of the C library's "%f"; a blank when none is found.
char GetDecimalSeparator();

// A decimal number with at most one separator (turned into '.' in the text).
// Returns the value, or maximum + 1.0 with *failed set when the text is not
// a decimal number.
double ParseDecimal(std::string& text, double maximum, bool* failed = nullptr);
double ParseDecimalFloat(std::string& text, float maximum, bool* failed = nullptr);

// A copy owned by the caller; null for null.
std::unique_ptr<char[]> DuplicateString(const char* text);

// One owned text buffer, freed with its owner.
class ScopedBuffer {
 public:
  ScopedBuffer() = default;
  explicit ScopedBuffer(std::unique_ptr<char[]> p) : p_(std::move(p)) {}
  char* Get() const { return p_.get(); }
  void Reset(std::unique_ptr<char[]> p = nullptr) { p_ = std::move(p); }

 private:
  std::unique_ptr<char[]> p_;
};
