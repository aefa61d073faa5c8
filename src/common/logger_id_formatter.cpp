/*
 * Converts between 8-character logger ids and their zone and location parts, using the part
 * lengths fixed at construction. Split and SplitStoredId take ids apart, and Join and JoinStored
 * build them. SplitNumber and ParseNumber map the numeric form to and from a value. MatchStoredId
 * tries the plain, short and numeric layouts against a caller's lookup, undoing what JoinStored
 * wrote under each form.
 */
#include "common/logger_id_formatter.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "common/system_settings.h"
#include "platform/text.h"

namespace {

constexpr std::size_t kIdLength = 8;

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The last n characters of s, '_'-filled on the left to n.
std::string RightAligned(std::string_view s, int n) {
  if (n <= 0) return {};
  const auto want = static_cast<std::size_t>(n);
  // Longer input keeps its tail: "12345" with n 3 gives "345", and "5" with n 2 gives "_5".
  if (s.size() >= want) return std::string(s.substr(s.size() - want));
  return std::string(want - s.size(), '_') + std::string(s);
}

std::string_view LastTwo(std::string_view s) { return s.size() > 2 ? s.substr(s.size() - 2) : s; }

}  // namespace

CLoggerIdFormatter::CLoggerIdFormatter(int /*ignoredA*/, int /*ignoredB*/) {
  if (const CSystemSettings* settings = GetSystemSettings()) {
    part1Length_ = settings->GetIdPart1Length();
    part2Length_ = settings->GetIdPart2Length();
  }
  // Lengths from a damaged settings file must still fit the 7 characters.
  part1Length_ = std::clamp(part1Length_, 0, 7);
  // The upper bound keeps 1 + L1 + L2 within 8, so settings of 6 and 5 become 6 and 1.
  part2Length_ = std::clamp(part2Length_, 0, 7 - part1Length_);
}

int CLoggerIdFormatter::StoredIdForm() const {
  const CSystemSettings* settings = GetSystemSettings();
  // With no settings the form is 2, which JoinStored treats as plain.
  return settings ? settings->Bytes()[settings_pos::kLoggerIdForm] : 2;
}

void CLoggerIdFormatter::Split(std::string_view id, std::string& part1, std::string& part2) const {
  std::string full = id.size() >= kIdLength ? std::string(id.substr(0, kIdLength))
                                            : std::string(kIdLength - id.size(), '_') + std::string(id);
  for (char& c : full) c = Upper(c);
  // Character 0 is dropped. With L1 4 and L2 3, "ab1234" pads to "__AB1234" and gives "_AB1" and
  // "234".
  part1 = full.substr(1, static_cast<std::size_t>(part1Length_));
  part2 = full.substr(1 + static_cast<std::size_t>(part1Length_), static_cast<std::size_t>(part2Length_));
}

void CLoggerIdFormatter::Join(char out[8], std::string_view part1, std::string_view part2) const {
  std::memset(out, '_', kIdLength);
  // A short part is left-aligned in its slot and the rest stays '_'; characters beyond the part's
  // length are dropped.
  for (int i = 0; i < part1Length_ && static_cast<std::size_t>(i) < part1.size(); ++i) out[1 + i] = part1[i];
  for (int i = 0; i < part2Length_ && static_cast<std::size_t>(i) < part2.size(); ++i) {
    out[1 + part1Length_ + i] = part2[i];
  }
}

void CLoggerIdFormatter::JoinStored(char out[8], std::string_view part1, std::string_view part2) const {
  const int form = StoredIdForm();
  if (form == 0) {
    std::memcpy(out, "0000", 4);
    // Numeric form: part1 "0012" and part2 "034" give "00001234". A one-character part is padded,
    // so "5" becomes "_5".
    std::string digits = RightAligned(LastTwo(part1), 2) + RightAligned(LastTwo(part2), 2);
    std::memcpy(out + 4, digits.data(), 4);
    return;
  }
  if (form == 1 && part1Length_ == 4) {
    std::memset(out, '_', kIdLength);
    for (std::size_t i = 0; i < 4 && i < part1.size(); ++i) out[2 + i] = part1[i];
    // Short form: part 1 goes at characters 2-5, and characters 1-2 of part 2 go at 6-7, so "AB12"
    // and "_34" give "__AB1234".
    for (std::size_t i = 1; i < 3 && i < part2.size(); ++i) out[5 + i] = part2[i];
    return;
  }
  Join(out, part1, part2);
}

void CLoggerIdFormatter::SplitStoredId(const std::uint8_t rotated[8], std::string& part1,
                                       std::string& part2) const {
  char id[kIdLength];
  id[0] = static_cast<char>(rotated[7]);
  // rotated[7] becomes character 0, and rotated[0-6] become characters 1-7.
  for (std::size_t i = 1; i < kIdLength; ++i) id[i] = static_cast<char>(rotated[i - 1]);
  Split(std::string_view(id, kIdLength), part1, part2);
}

std::uint16_t CLoggerIdFormatter::ParseNumber(std::string_view part1, std::string_view part2) const {
  // Read as "%u" reads: leading blanks, an optional sign, then digits.
  const std::string s = std::string(LastTwo(part1)) + std::string(LastTwo(part2));
  std::size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::uint32_t value = 0;
  bool any = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = value * 10 + static_cast<std::uint32_t>(s[i] - '0');
    any = true;
  }
  // Parsing stops at the first non-digit, so "12" and "3X" give 123.
  if (!any) return 0;
  // A minus sign wraps the value: "-1" and "23" give 65536 - 123 = 65413.
  return static_cast<std::uint16_t>(negative ? 0u - value : value);
}

void CLoggerIdFormatter::SplitNumber(std::uint32_t number, std::string& part1, std::string& part2) const {
  // With L1 4 and L2 3, 1234 gives "__12" and "_34"; 40000 is first reduced to 7232.
  const std::string digits = text::Format("%04u", number % 32768u);
  part1 = RightAligned(digits.substr(0, 2), part1Length_);
  part2 = RightAligned(digits.substr(2, 2), part2Length_);
}

void CLoggerIdFormatter::MatchStoredId(char id[8], std::string& part1, std::string& part2,
                                       const LocationLookup& found) const {
  for (std::size_t i = 0; i < kIdLength; ++i) {
    const auto c = static_cast<unsigned char>(id[i]);
    id[i] = std::isalnum(c) ? Upper(id[i]) : '_';
  }
  const std::string_view full(id, kIdLength);
  const auto l1 = static_cast<std::size_t>(part1Length_);
  const auto l2 = static_cast<std::size_t>(part2Length_);
  const std::string a(full.substr(1, l1));
  const std::string b(full.substr(1 + l1, l2));
  const auto answer = [&](const std::string& p1, const std::string& p2) {
    part1 = p1;
    part2 = p2;
  };
  // An empty lookup finds nothing, so the plain split becomes the answer.
  const auto lookup = [&](const std::string& p1, const std::string& p2) { return found && found(p1, p2); };
  if (lookup(a, b)) return answer(a, b);
  const int form = StoredIdForm();
  if (form == 0 || form == 1) {
    std::string c = a, d = b;
    if (part1Length_ == 4) {
      c = std::string(full.substr(2, 4));
      // Reverses JoinStored's short form, so "__AB1234" gives "AB12" and "_34". For any other L1
      // the plain parts are tried again.
      d = "_" + std::string(full.substr(6, 2));
    }
    if (lookup(c, d)) return answer(c, d);
  }
  if (form == 0) {
    const std::string e = RightAligned(full.substr(4, 2), part1Length_);
    // Reverses the numeric form into SplitNumber's parts, so "00001234" gives "__12" and "_34".
    const std::string f = RightAligned(full.substr(6, 2), part2Length_);
    if (lookup(e, f)) return answer(e, f);
  }
  // When no form matches, the plain split is returned.
  answer(a, b);
}
