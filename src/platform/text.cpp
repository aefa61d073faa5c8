/*
 * Text helpers for the rest of the library: printf-style formatting into std::string, copying into
 * and reading from fixed-width char fields, blank trimming, case folding and comparison,
 * splitting, replacing and strict number parsing. Formatting has two paths. Format trusts a format
 * written in code. FormatCheckedArgs first splits a format with ParseFormat, checks each
 * conversion's argument count and kind against the FormatArg values, and only then feeds the
 * conversions one at a time to vsnprintf through AppendF and VAppendF. Any mismatch produces plain
 * text and makes no printf call.
 */
#include "platform/text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace text {

namespace {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void VAppendF(std::string& out, const char* fmt, va_list ap) {
  // ap is walked twice, once to measure and once to write, so the measuring pass gets its own
  // copy.
  va_list copy;
  va_copy(copy, ap);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  // A zero-length result or an encoding error (negative n) appends nothing.
  if (n > 0) {
    const std::size_t at = out.size();
    // One byte more for the NUL that vsnprintf always stores; it is dropped again below, so out
    // keeps only the n characters.
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data() + at, static_cast<std::size_t>(n) + 1, fmt, ap);
    out.resize(at + static_cast<std::size_t>(n));
  }
}
#pragma GCC diagnostic pop
}  // namespace

std::string Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string out;
  VAppendF(out, fmt, ap);
  va_end(ap);
  return out;
}

void CopyText(char* dst, std::size_t size, std::string_view src) {
  // A size of 0 leaves dst untouched, as there is no room even for the terminator.
  if (size == 0) return;
  const std::size_t n = std::min(src.size(), size - 1);
  std::memcpy(dst, src.data(), n);
  // Zeroes from the end of the copied text to the field's end, terminator included: size 8 with
  // src "abcdefghij" keeps "abcdefg" and one NUL.
  std::memset(dst + n, 0, size - n);
}

void CopyTextExact(char* dst, std::size_t size, std::string_view src, char pad) {
  // No room is kept for a terminator: size 8 with "ab" gives "ab" and six pad bytes, and a
  // 10-character src keeps its first 8.
  const std::size_t n = std::min(src.size(), size);
  std::memcpy(dst, src.data(), n);
  std::memset(dst + n, pad, size - n);
}

std::string_view FieldText(const char* src, std::size_t size) {
  // memchr looks only within size, so a full field with no NUL is read to its end and never past
  // it.
  const void* nul = std::memchr(src, 0, size);
  return {src, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - src) : size};
}

std::string_view FieldText(const std::uint8_t* src, std::size_t size) {
  return FieldText(reinterpret_cast<const char*>(src), size);
}

namespace {
// Only the six ASCII blanks count, whatever the locale says.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
// The cast to unsigned char keeps negative chars (bytes above 0x7F) out of toupper and tolower,
// where they would be undefined.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
}  // namespace

std::string TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::string ToUpper(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), Upper);
  return out;
}

std::string ToLower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), Lower);
  return out;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Bytes are compared after lowering, as unsigned values; when one text is a prefix of the
    // other the shorter sorts first, so "ab" against "ABC" gives -1.
    const int ca = static_cast<unsigned char>(Lower(a[i]));
    const int cb = static_cast<unsigned char>(Lower(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // The size check first skips the byte loop whenever the lengths differ.
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

// Every separator makes a cut, so empty pieces are kept: "a,,b" gives "a", "", "b", an empty s
// gives one empty piece, and a trailing separator gives a trailing empty piece.
std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t pos = s.find(sep, start);
    if (pos == std::string_view::npos) {
      out.emplace_back(s.substr(start));
      return out;
    }
    out.emplace_back(s.substr(start, pos - start));
    start = pos + 1;
  }
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty from would match at every position, so the text is returned unchanged.
  if (from.empty()) return std::string(s);
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t pos = s.find(from, start);
    if (pos == std::string_view::npos) break;
    out.append(s.substr(start, pos - start));
    out.append(to);
    // Searching resumes after the replaced match, so matches never overlap and inserted text is
    // never searched again: "aaa" with from "aa" replaces only the first two.
    start = pos + from.size();
  }
  out.append(s.substr(start));
  return out;
}

bool ParseInt(std::string_view s, long long& out) {
  const std::string t = Trim(s);
  if (t.empty()) return false;
  // strtoll sets errno only on failure, so it is cleared first to tell a fresh ERANGE from an old
  // value.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(t.c_str(), &end, 10);
  // end must reach the end of the trimmed text: "12x" and "1 2" fail, while " -7 " gives -7.
  if (errno == ERANGE || end != t.c_str() + t.size()) return false;
  out = v;
  return true;
}

bool ParseDouble(std::string_view s, double& out) {
  const std::string t = Trim(s);
  if (t.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // The same whole-text rule as ParseInt; ERANGE from strtod rejects values outside double's
  // range.
  if (errno == ERANGE || end != t.c_str() + t.size()) return false;
  out = v;
  return true;
}

// Lets arbitrary text pass through Format or FormatChecked as literal characters.
std::string EscapePercent(std::string_view s) { return ReplaceAll(s, "%", "%%"); }

namespace {

// strchr finds the terminator too, so a NUL inside a word text must be kept
// out of the character classes explicitly.
bool OneOf(const char* set, char c) { return c != '\0' && std::strchr(set, c) != nullptr; }

// One parsed conversion. conversion holds '%', the flags, the width and the precision, but not the
// length modifier or the letter; the letter and, for integers, "ll" are appended again when
// formatting.
struct Conversion {
  std::string conversion;  // the whole conversion, '%' to the conversion letter
  char letter = 0;
  bool starWidth = false;
  bool starPrecision = false;
};

// Splits fmt into literal pieces and conversions. False on a malformed or
// unsupported conversion (%n is never allowed).
bool ParseFormat(std::string_view fmt, std::vector<std::string>& literals,
                 std::vector<Conversion>& convs) {
  std::string lit;
  std::size_t i = 0;
  while (i < fmt.size()) {
    const char c = fmt[i];
    if (c != '%') {
      lit += c;
      ++i;
      continue;
    }
    // '%%' goes into the literal as one '%', since literals are copied to the output as they are
    // and never pass through printf.
    if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
      lit += '%';
      i += 2;
      continue;
    }
    // Parses flags, then a width or '*', then an optional '.' with a precision or '*', then length
    // modifiers: "%-*.3lf" sets starWidth and keeps "%-*.3" as conversion.
    Conversion conv;
    std::size_t j = i + 1;
    while (j < fmt.size() && OneOf("-+ #0", fmt[j])) ++j;
    if (j < fmt.size() && fmt[j] == '*') {
      conv.starWidth = true;
      ++j;
    } else {
      while (j < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[j]))) ++j;
    }
    if (j < fmt.size() && fmt[j] == '.') {
      ++j;
      if (j < fmt.size() && fmt[j] == '*') {
        conv.starPrecision = true;
        ++j;
      } else {
        while (j < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[j]))) ++j;
      }
    }
    // Length modifiers are accepted and dropped: the argument's own type decides.
    const std::size_t lenStart = j;
    while (j < fmt.size() && OneOf("hlLqjzt", fmt[j])) ++j;
    // A '%' at the very end of fmt, or one whose modifiers run to the end, has no letter and makes
    // the whole format invalid.
    if (j >= fmt.size()) return false;
    conv.letter = fmt[j];
    // Any other letter, n and p among them, rejects the format.
    if (!OneOf("diuxXocsfFeEgG", conv.letter)) return false;
    conv.conversion = std::string(fmt.substr(i, lenStart - i));
    // Each conversion is preceded by its literal, and one more literal follows the loop, so
    // literals holds convs.size() + 1 entries.
    literals.push_back(lit);
    lit.clear();
    convs.push_back(conv);
    i = j + 1;
  }
  literals.push_back(lit);
  return true;
}

// Integer conversions and c accept any of the three integral kinds, and s accepts only text;
// ParseFormat admits only the float letters besides these, so default covers f, F, e, E, g and G.
bool Fits(char letter, FormatArg::Kind kind) {
  using K = FormatArg::Kind;
  switch (letter) {
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
      return kind == K::Integer || kind == K::Unsigned || kind == K::Char;
    case 'c':
      return kind == K::Char || kind == K::Integer || kind == K::Unsigned;
    case 's':
      return kind == K::Text;
    default:
      return kind == K::Double;
  }
}

// Plain text of an argument for the fallback output; doubles go through %g, so 2.5 becomes "2.5".
std::string ArgText(const FormatArg& a) {
  switch (a.kind) {
    case FormatArg::Kind::Integer: return std::to_string(a.i);
    case FormatArg::Kind::Unsigned: return std::to_string(a.u);
    case FormatArg::Kind::Double: return Format("%g", a.d);
    case FormatArg::Kind::Char: return std::string(1, static_cast<char>(a.i));
    case FormatArg::Kind::Text: return a.s;
  }
  return {};
}

// The format was checked against the arguments by the caller.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void AppendF(std::string& out, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  VAppendF(out, fmt, ap);
  va_end(ap);
}
#pragma GCC diagnostic pop

}  // namespace

std::string FormatCheckedArgs(std::string_view fmt, const std::vector<FormatArg>& args) {
  std::vector<std::string> literals;
  std::vector<Conversion> convs;
  bool ok = ParseFormat(fmt, literals, convs);
  std::size_t needed = 0;
  if (ok) {
    // Each '*' consumes an argument of its own before the value: "%*.*f" needs three, "%d of %d"
    // two.
    for (const Conversion& c : convs) needed += 1 + (c.starWidth ? 1 : 0) + (c.starPrecision ? 1 : 0);
    ok = needed == args.size();
  }
  std::size_t k = 0;
  if (ok) {
    for (const Conversion& c : convs) {
      // Arguments are checked in the order printf would read them; a '*' needs a signed integer,
      // so an unsigned or char width is a mismatch.
      if (c.starWidth) ok = ok && args[k++].kind == FormatArg::Kind::Integer;
      if (c.starPrecision) ok = ok && args[k++].kind == FormatArg::Kind::Integer;
      ok = ok && Fits(c.letter, args[k++].kind);
    }
  }
  // On any mismatch the raw fmt is returned, '%%' still doubled, with each argument appended after
  // a blank: "%s has %d" with the single argument 3 gives "%s has %d 3".
  if (!ok) {
    std::string out(fmt);
    for (const FormatArg& a : args) {
      out += ' ';
      out += ArgText(a);
    }
    return out;
  }
  // literals[0] precedes the first conversion, and literals[n + 1] follows conversion n.
  std::string out = literals[0];
  k = 0;
  for (std::size_t n = 0; n < convs.size(); ++n) {
    const Conversion& c = convs[n];
    int width = 0, precision = 0;
    if (c.starWidth) width = static_cast<int>(args[k++].i);
    if (c.starPrecision) precision = static_cast<int>(args[k++].i);
    const FormatArg& a = args[k++];
    std::string conversion = c.conversion;
    // Re-attach a length modifier that matches the value we pass.
    switch (c.letter) {
      // Every integer is passed as long long or unsigned long long, so "ll" is re-attached
      // whatever modifier the format had: "%5hd" runs as "%5lld".
      case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': conversion += "ll"; break;
      default: break;
    }
    conversion += c.letter;
    const char* f = conversion.c_str();
    // Passes the '*' values ahead of the value, in printf's order; when only one star is present,
    // it is whichever of width and precision was set.
    auto run = [&](auto value) {
      if (c.starWidth && c.starPrecision) AppendF(out, f, width, precision, value);
      else if (c.starWidth || c.starPrecision) AppendF(out, f, c.starWidth ? width : precision, value);
      else AppendF(out, f, value);
    };
    switch (c.letter) {
      case 'd': case 'i':
        run(a.kind == FormatArg::Kind::Unsigned ? static_cast<long long>(a.u) : a.i);
        break;
      case 'u': case 'x': case 'X': case 'o':
        run(a.kind == FormatArg::Kind::Unsigned ? a.u : static_cast<unsigned long long>(a.i));
        break;
      case 'c':
        // %c takes an int, so the char or integer value is narrowed to int first.
        run(static_cast<int>(a.kind == FormatArg::Kind::Unsigned ? a.u : static_cast<unsigned long long>(a.i)));
        break;
      case 's':
        // The text is passed by c_str, so a text with an embedded NUL is cut there.
        run(a.s.c_str());
        break;
      default:
        run(a.d);
        break;
    }
    out += literals[n + 1];
  }
  return out;
}

}  // namespace text
