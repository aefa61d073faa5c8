/*
 * Parses and checks text typed into dialogs, and changes the caller's string in place. The parsers
 * trim leading blanks, check the whole text character by character, and cut trailing blanks before
 * they hand the rest to std::from_chars. A failed check can therefore leave the text already
 * trimmed. Failures come back as the caller's maximum plus one, which callers detect by comparing
 * with their maximum.
 */
#include "common/text_checks.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>

#include "platform/text.h"

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void TrimLeading(std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  text.erase(0, i);
}

// Everything from pos on is white space.
bool OnlySpaceFrom(const std::string& text, std::size_t pos) {
  for (; pos < text.size(); ++pos) {
    if (!IsSpace(text[pos])) return false;
  }
  return true;
}

}  // namespace

std::int64_t ParseInteger(std::string& text, std::int64_t maximum) {
  const std::int64_t bad = maximum + 1;
  TrimLeading(text);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t digitsFrom = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  // The text fails if there are no digits after the sign or anything but blanks after them: "12 "
  // passes as "12", while "12a" and "+" fail.
  if (i == digitsFrom || !OnlySpaceFrom(text, i)) return bad;
  text.resize(i);
  // from_chars takes a '-' but not a '+', so a leading plus is stepped over.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  // The value is read as 32 bits, so "3000000000" is out of range and gives maximum + 1.
  std::int32_t value = 0;
  const auto r = std::from_chars(first, text.data() + text.size(), value);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return bad;
  return value;
}

bool IsValidPhoneNumber(std::string& text) {
  std::string kept;
  for (char c : text) {
    if (!IsSpace(c)) kept.push_back(c);
  }
  text = kept;
  for (char c : text) {
    if (IsDigit(c) || std::strchr("!#*+,-/:;RW@", c) != nullptr) continue;
    return false;
  }
  return true;
}

char GetDecimalSeparator() {
  // Returns the first non-digit of the formatted 1.1, e.g. '.' in "1.100000".
  const std::string s = text::Format("%f", 1.1);
  for (char c : s) {
    if (!IsDigit(c)) return c;
  }
  return ' ';
}

double ParseDecimal(std::string& text, double maximum, bool* failed) {
  if (failed) *failed = false;
  const auto fail = [&] {
    if (failed) *failed = true;
    return maximum + 1.0;
  };
  TrimLeading(text);
  const char sep = GetDecimalSeparator();
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false;
  bool point = false;
  for (; i < text.size() && !IsSpace(text[i]); ++i) {
    if (IsDigit(text[i])) {
      digits = true;
    } else if (text[i] == sep && !point) {
      text[i] = '.';
      point = true;
    } else {
      return fail();
    }
  }
  if (!digits || !OnlySpaceFrom(text, i)) return fail();
  text.resize(i);
  // from_chars reads '.' whatever the process's locale says.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  double value = 0;
  const auto r = std::from_chars(first, text.data() + text.size(), value);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return fail();
  return value;
}

double ParseDecimalFloat(std::string& text, float maximum, bool* failed) {
  return ParseDecimal(text, static_cast<double>(maximum), failed);
}

std::unique_ptr<char[]> DuplicateString(const char* text) {
  if (!text) return nullptr;
  const std::size_t n = std::strlen(text);
  auto copy = std::make_unique<char[]>(n + 1);
  std::memcpy(copy.get(), text, n + 1);
  return copy;
}
