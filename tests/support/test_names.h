#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// Names for the cases of parameterised tests: readable and the same from build
// to build, so that `ctest -R` can pick one. Letters and digits are kept, every
// other run of characters becomes one '_'; numbers are written out, a
// negative one with "minus".
namespace test_names {

inline void Append(std::string& out, std::string_view text) {
  bool gap = !out.empty();
  for (const char c : text) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!keep) {
      gap = !out.empty();
      continue;
    }
    if (gap && out.back() != '_') out += '_';
    gap = false;
    out += c;
  }
}

inline void Append(std::string& out, const char* text) {
  Append(out, std::string_view(text ? text : "null"));
}
inline void Append(std::string& out, const std::string& text) {
  Append(out, std::string_view(text));
}
inline void Append(std::string& out, bool value) {
  Append(out, std::string_view(value ? "yes" : "no"));
}

template <std::integral Number>
requires(!std::is_same_v<Number, bool> && !std::is_same_v<Number, char>) void Append(std::string& out,
                                                                                     Number value) {
  if (value < 0) {
    Append(out, "minus" + std::to_string(-static_cast<long long>(value)));
  } else {
    Append(out, std::to_string(static_cast<unsigned long long>(value)));
  }
}

// The shortest text that reads back as the value: 12.5 gives "12_5".
template <std::floating_point Number>
void Append(std::string& out, Number value) {
  if (std::isnan(value)) {
    Append(out, std::string_view("nan"));
    return;
  }
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value));
  const std::string digits(buffer, ec == std::errc() ? end : buffer);
  Append(out, (std::signbit(value) && value != 0 ? "minus" : "") + digits);
}

// A text whose other characters matter too: each is named ("space",
// "minus", "dot", ...; "x" and its code for the rest).
struct Spelled {
  std::string_view text;
};

inline const char* SymbolName(char c) {
  switch (c) {
    case ' ':
      return "space";
    case '-':
      return "minus";
    case '+':
      return "plus";
    case '.':
      return "dot";
    case ',':
      return "comma";
    case ':':
      return "colon";
    case ';':
      return "semicolon";
    case '*':
      return "star";
    case '?':
      return "query";
    case '/':
      return "slash";
    case '\\':
      return "backslash";
    case '_':
      return "underscore";
    case '"':
      return "quote";
    case '\'':
      return "apostrophe";
    case '%':
      return "percent";
    case '#':
      return "hash";
    case '=':
      return "equals";
    case '<':
      return "lt";
    case '>':
      return "gt";
    case '(':
      return "open";
    case ')':
      return "close";
    case '[':
      return "lbracket";
    case ']':
      return "rbracket";
    case '&':
      return "amp";
    case '$':
      return "dollar";
    case '!':
      return "bang";
    case '@':
      return "at";
    case '|':
      return "bar";
    case '~':
      return "tilde";
    case '\n':
      return "newline";
    case '\r':
      return "cr";
    case '\t':
      return "tab";
    case '\0':
      return "nul";
    default:
      return nullptr;
  }
}

inline void Append(std::string& out, Spelled spelled) {
  if (spelled.text.empty()) {
    Append(out, std::string_view("empty"));
    return;
  }
  std::string word;
  const auto flush = [&] {
    if (!word.empty()) Append(out, std::string_view(word));
    word.clear();
  };
  for (const char c : spelled.text) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (keep) {
      word += c;
      continue;
    }
    flush();
    if (const char* name = SymbolName(c)) {
      Append(out, std::string_view(name));
    } else {
      static const char kHex[] = "0123456789abcdef";
      const auto code = static_cast<unsigned char>(c);
      Append(out, std::string{'x', kHex[code >> 4], kHex[code & 15]});
    }
  }
  flush();
}

// The parts joined by '_'; "empty" when nothing is left of them.
template <class... Parts>
std::string Join(const Parts&... parts) {
  std::string out;
  (Append(out, parts), ...);
  return out.empty() ? "empty" : out;
}

// Generators for case records whose `name` or `what` says what they are.
struct ByName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return Join(info.param.name);
  }
};
struct ByWhat {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return Join(info.param.what);
  }
};

}  // namespace test_names
