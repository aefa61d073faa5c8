/*
 * Builds export file names from a format number and the fields of ExportNameArgs, and reads each
 * format's folder text from the system settings block. ExportFileName cleans the key first and
 * derives its last three or four characters and a 7-character padded form, which most formats use.
 * Formats 10, 20, 26 and 32 also rewrite the caller's buffers in place. Format 33 takes its number
 * from a module-wide counter that wraps at 10000, so each of its names changes the next one.
 * Without settings, option bytes read as 0 and no folder text is returned.
 */
#include "store/export_file_names.h"

#include <array>
#include <cctype>

#include "common/stamp_conversions.h"
#include "common/system_settings.h"
#include "platform/text.h"

namespace {

// Settings block position of each format's folder text; 0: none.
constexpr std::array<std::size_t, 36> kSettingPositions = {
    2726,  3394,  3728,  4062,  4396,  4730,  5064,  0,     0,     5398,  5732,  7068,
    7402,  7736,  3060,  6066,  8070,  8404,  6400,  6734,  9406,  9740,  10074, 10408,
    10742, 11410, 11076, 11744, 12078, 12412, 12746, 13080, 13414, 13748, 14082, 14416};

// Format 33's running number; SetExportCounter and case 33 both reduce it modulo 10000.
int exportCounter = 0;

// Without settings every option byte reads as 0, so each option falls back to its unset choice.
std::uint8_t SettingsByte(std::size_t at) {
  const CSystemSettings* s = GetSystemSettings();
  return s ? s->Bytes()[at] : 0;
}

// A string no longer than n is returned whole: "AB" with n = 3 gives "AB".
std::string LastChars(std::string_view s, std::size_t n) {
  return std::string(s.size() > n ? s.substr(s.size() - n) : s);
}

// The key right-aligned in 7 characters; a longer key keeps its first 7.
std::string Key7(std::string_view key) {
  // The pad is '0' when the export name option is set and '_' otherwise: key "123" gives "0000123"
  // or "____123".
  const char pad = SettingsByte(settings_pos::kExportNameOption) != 0 ? '0' : '_';
  if (key.size() >= 7) return std::string(key.substr(0, 7));
  return std::string(7 - key.size(), pad) + std::string(key);
}

// Exactly nine characters: a shorter text right-aligned behind '0's.
std::string Nine(const char* t) {
  // A null text counts as empty, so Nine(nullptr) gives "000000000".
  std::string_view s = t ? std::string_view(t) : std::string_view();
  if (s.size() >= 9) return std::string(s.substr(0, 9));
  return std::string(9 - s.size(), '0') + std::string(s);
}

// Every leading c is removed: "__AB_" with '_' gives "AB_".
std::string WithoutLeading(std::string_view s, char c) {
  while (!s.empty() && s.front() == c) s.remove_prefix(1);
  return std::string(s);
}

TimeStamp StampOf(std::int64_t seconds) {
  TimeStamp t;
  StampConversions::SecondsToStamp(seconds, t);
  return t;
}

// A year below 50 falls in the 2000s and one from 50 up in the 1900s: 49 gives 2049, 50 gives
// 1950.
int Year4(const TimeStamp& t) { return t.year < 50 ? 2000 + t.year : 1900 + t.year; }

// The cast matters because passing a negative char value to the <cctype> functions is undefined.
bool IsAlnum(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; }
bool IsSpace(char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }

}  // namespace

std::optional<std::string> ExportSettingText(int format) {
  if (format < 0 || format >= static_cast<int>(kSettingPositions.size())) return std::nullopt;
  const std::size_t at = kSettingPositions[static_cast<std::size_t>(format)];
  const CSystemSettings* s = GetSystemSettings();
  // Position 0 in the table marks formats 7 and 8, which have no folder text.
  if (at == 0 || !s) return std::nullopt;
  return std::string(text::FieldText(s->Bytes() + at, kExportSettingTextSize));
}

std::string CleanFileNamePart(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    const auto u = static_cast<unsigned char>(ch);
    // Only '/', '\\', bytes below 0x20 and 0x7F are replaced; every other byte is kept.
    if (ch == '/' || ch == '\\' || u < 0x20 || u == 0x7F) ch = '_';
  }
  return out;
}

int ExportCounter() { return exportCounter; }
// Only the last four decimal digits are kept: 12345 sets 2345.
void SetExportCounter(int value) { exportCounter = value % 10000; }

std::string ExportFileName(const ExportNameArgs& a) {
  const std::string key = CleanFileNamePart(a.key);
  const std::string k3 = LastChars(key, 3);
  const std::string k4 = LastChars(key, 4);
  const std::string k7 = Key7(key);
  // Unit kind 1 picks the names that start with 'P', any other kind the 'F' names.
  const bool kind1 = a.unitKind == 1;
  using text::Format;
  switch (a.format) {
    case 0: return Format(kind1 ? "P0ALL%s.PRN" : "F0ALL%s.PRN", k3.c_str());
    case 1:
    case 2: return Format(kind1 ? "P0SUM%s.PRN" : "F0SUM%s.PRN", k3.c_str());
    case 3: return Format("B000%s.BIN", k4.c_str());
    case 5: return Format(a.unitKind == 2 ? "WESF%s.PRN" : "WESP%s.PRN", k4.c_str());
    case 6: return Format("STRK%s.PRN", k4.c_str());
    case 9: return Format("P0PRG%s.PRN", k3.c_str());
    case 10: {
      char p[2] = {0, 0};
      for (int i = 0; i < 2; ++i) {
        // A zero character in the caller's p is filled from the settings option and written back,
        // so the caller keeps the filled value.
        if (a.p && a.p[i] == 0) a.p[i] = static_cast<char>(SettingsByte(settings_pos::kNewLocationOption + i));
        p[i] = a.p ? a.p[i] : 0;
      }
      const TimeStamp t = StampOf(a.timeA);
      // Cleaning turns a zero character into '_', so with no p the name starts "__" instead of
      // holding NUL bytes.
      const std::string cleanP = CleanFileNamePart(std::string_view(p, 2));
      std::string name = Format("%c%c%s%02d%02d%02d", cleanP[0], cleanP[1], k3.c_str(), t.day, t.month, t.year);
      // A dot goes before the last three characters: p "AB", k3 "123" and 5 March of year 24 give
      // "AB123050324", then "AB123050.324".
      if (name.size() >= 3) name.insert(name.size() - 3, ".");
      return name;
    }
    case 11: return Format(kind1 ? "PA00%s.PRN" : "FA00%s.PRN", k4.c_str());
    case 12: return Format(kind1 ? "PMIN%s.PRN" : "FMIN%s.PRN", k4.c_str());
    case 13: return Format("D%s.SMD", k7.c_str());
    case 14: return Format("A%s.TXT", k7.c_str());
    case 15: return Format("S%s.SLI", k7.c_str());
    case 16:
    // Every '_' becomes '0', including underscores from the key itself: "____123" gives
    // "0000123.CSV".
    case 17: return Format("%s.CSV", text::ReplaceAll(k7, "_", "0").c_str());
    case 18: return Format("S%s.%03d", k7.c_str(), a.q);
    case 19: {
      const TimeStamp t = StampOf(a.timeB);
      if (a.q > 0)
        return Format("KY%s-AI%d-%04d%02d%02d-%02d%02d%02d.SLI", k7.c_str(), a.q, Year4(t), t.month, t.day,
                      t.hour, t.minute, t.second);
      return Format("KY%s-AI-%04d%02d%02d-%02d%02d%02d.SLI", k7.c_str(), Year4(t), t.month, t.day, t.hour,
                    t.minute, t.second);
    }
    case 20:
    case 26: {
      char c[3] = {'0', '0', '0'};
      for (int i = 0; i < 3; ++i) {
        if (!a.c) break;
        // Whitespace becomes '_' and any other non-alphanumeric character becomes '0', in the
        // caller's buffer too: "A 7" gives "SUMAA_7.txt".
        if (!IsAlnum(a.c[i])) a.c[i] = IsSpace(a.c[i]) ? '_' : '0';
        c[i] = a.c[i];
      }
      return Format("SUMA%c%c%c.txt", c[0], c[1], c[2]);
    }
    case 21: {
      const std::string t14 = CleanFileNamePart(Nine(a.t14));
      const std::string t13 = CleanFileNamePart(Nine(a.t13));
      // Each text is fixed to nine characters before cleaning ("1234" gives "000001234"); the
      // third part appears only when t15 is given.
      if (!a.t15) return Format("%s %s.txt", t14.c_str(), t13.c_str());
      return Format("%s %s %s.txt", t14.c_str(), t13.c_str(), CleanFileNamePart(Nine(a.t15)).c_str());
    }
    case 22: return "FLOWSURVEY.txt";
    case 23:
    case 25:
    case 34:
    case 35: return Format("A%s.CSV", k7.c_str());
    case 24: return Format("A%s.XLS", k7.c_str());
    case 27: {
      const TimeStamp t = StampOf(a.timeB);
      return Format(kind1 ? "%s A%d %02d-%02d.csv" : "%s D%d %02d-%02d.csv", k7.c_str(), a.e, t.day, t.month);
    }
    case 28: {
      const TimeStamp t = StampOf(a.timeA);
      // The year is written as 2000 plus the stamp's year, not through the pivot of Year4.
      return Format("SummaryReport_%02d%02d%04d.csv", t.day, t.month, 2000 + t.year);
    }
    case 29: return Format("M%s.%03d", k7.c_str(), a.q);
    case 30: {
      const TimeStamp t = StampOf(a.timeB);
      return Format("S%s-%02d%02d%02d%02d%02d%02d.%03d", k7.c_str(), t.year, t.month, t.day, t.hour, t.minute,
                    t.second, a.q);
    }
    case 31: {
      const TimeStamp t = StampOf(a.timeB);
      const std::string t13 = CleanFileNamePart(a.t13 ? a.t13 : "");
      return Format("S%s-%02d%02d%02d%02d%02d%02d.csv", t13.c_str(), t.year, t.month, t.day, t.hour, t.minute,
                    t.second);
    }
    case 32: {
      if (a.name) {
        for (char* ch = a.name; *ch; ++ch) {
          // Per character: whitespace becomes '_', the letter is upper-cased, then any of the
          // listed reserved characters becomes '_'; the caller's name keeps these changes.
          if (IsSpace(*ch)) *ch = '_';
          *ch = static_cast<char>(std::toupper(static_cast<unsigned char>(*ch)));
          if (std::string_view("\"*./:<>?\\|").find(*ch) != std::string_view::npos) *ch = '_';
        }
      }
      const TimeStamp t = StampOf(a.timeB);
      const std::string n = CleanFileNamePart(WithoutLeading(a.name ? a.name : "", '_'));
      // Leading underscores are stripped from the key too, so a padded "____123" shows as "123".
      return Format("%s_%s_(%04d-%02d-%02d_%02dh-%02dm-%02ds).csv", WithoutLeading(k7, '_').c_str(), n.c_str(),
                    Year4(t), t.month, t.day, t.hour, t.minute, t.second);
    }
    case 33: {
      const TimeStamp t = StampOf(a.timeF);
      // A missing r gives "00"; otherwise exactly two characters are read and cleaned.
      const std::string r = CleanFileNamePart(a.r ? std::string_view(a.r, 2) : std::string_view("00"));
      const int counter = exportCounter;
      // The name uses the counter's current value, then the counter advances, and 9999 wraps to 0.
      exportCounter = (exportCounter + 1) % 10000;
      return Format("HDZ%c%c%04d%02d%02d%02d%02d%02d%04d.ZAV", r[0], r[1], Year4(t), t.month, t.day, t.hour,
                    t.minute, t.second, counter);
    }
    // Formats 4, 7 and 8 and numbers outside 0-35 fall here.
    default: return "Unknown";
  }
}
