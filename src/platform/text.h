#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace text {

// printf-style formatting into a std::string. Only for formats that are
// written in the code; texts that come from word files go through
// FormatChecked.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Copies src into a fixed text field: cut to size - 1 and NUL-padded, so the
// field is always terminated and never carries stale bytes.
void CopyText(char* dst, std::size_t size, std::string_view src);
template <std::size_t N>
void CopyText(char (&dst)[N], std::string_view src) {
  CopyText(dst, N, src);
}

// For fields stored at their exact width without a terminator (8-character
// ids): cut to size, padded with pad.
void CopyTextExact(char* dst, std::size_t size, std::string_view src, char pad = '\0');
template <std::size_t N>
void CopyTextExact(char (&dst)[N], std::string_view src, char pad = '\0') {
  CopyTextExact(dst, N, src, pad);
}

// Reads a fixed text field, stopping at the first NUL or at the field's end.
std::string_view FieldText(const char* src, std::size_t size);
template <std::size_t N>
std::string_view FieldText(const char (&src)[N]) {
  return FieldText(src, N);
}
std::string_view FieldText(const std::uint8_t* src, std::size_t size);

std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string ToUpper(std::string_view s);
std::string ToLower(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view s, std::string_view prefix);
bool EndsWithNoCase(std::string_view s, std::string_view suffix);
std::vector<std::string> Split(std::string_view s, char sep);
// Replaces every occurrence of from (non-empty) with to.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

// Parses a whole decimal integer (optional sign, surrounding blanks allowed).
// False when anything else is in the text or the value does not fit.
bool ParseInt(std::string_view s, long long& out);
bool ParseDouble(std::string_view s, double& out);

// One argument of FormatChecked.
struct FormatArg {
  enum class Kind { Integer, Unsigned, Double, Text, Char };
  Kind kind;
  long long i = 0;
  unsigned long long u = 0;
  double d = 0;
  std::string s;

  template <typename T>
  static FormatArg From(const T& v) {
    FormatArg a{};
    using D = std::decay_t<T>;
    if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>) {
      // A literal or a fixed field: read no further than the array, since a
      // full field carries no terminator.
      a.kind = Kind::Text;
      const void* nul = std::memchr(v, 0, std::extent_v<T>);
      a.s.assign(v, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - v) : std::extent_v<T>);
    } else if constexpr (std::is_same_v<D, char>) {
      a.kind = Kind::Char;
      a.i = static_cast<unsigned char>(v);
    } else if constexpr (std::is_same_v<D, bool>) {
      a.kind = Kind::Integer;
      a.i = v ? 1 : 0;
    } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
      a.kind = Kind::Integer;
      a.i = v;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
      a.kind = Kind::Unsigned;
      a.u = static_cast<unsigned long long>(v);
      a.i = static_cast<long long>(a.u);
    } else if constexpr (std::is_floating_point_v<D>) {
      a.kind = Kind::Double;
      a.d = v;
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
      a.kind = Kind::Text;
      a.s = v ? v : "";
    } else {
      a.kind = Kind::Text;
      a.s = std::string(std::string_view(v));
    }
    return a;
  }
};

std::string FormatCheckedArgs(std::string_view fmt, const std::vector<FormatArg>& args);

// Formats a text that may come from a word file a translator edits. Every
// conversion of fmt is checked against the arguments (count and kind); on a
// mismatch the text is shown as it stands, followed by the arguments after a
// blank, so a bad translation can never read memory it was not given.
template <typename... Args>
std::string FormatChecked(std::string_view fmt, const Args&... args) {
  std::vector<FormatArg> list;
  list.reserve(sizeof...(Args));
  (list.push_back(FormatArg::From(args)), ...);
  return FormatCheckedArgs(fmt, list);
}

// Doubles every '%' so a text can be joined into a format as plain text.
std::string EscapePercent(std::string_view s);

}  // namespace text
