/*
 * Finds the unit a channel's values are shown in and turns decimal texts and factors into exact
 * values. FindChannelUnit starts from defaults, takes the unit and extension from the site's
 * record file, then for codes 0-99 checks the unit text file's lines. LoadMeterVolumeUnit runs
 * that search for kind 23 and looks the result up in the units table loaded from the same text
 * file. The three decimal helpers share kDecimalFactors.
 */
#include "params/model/unit_files.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "common/record_file.h"
#include "common/retry_stdio_file.h"
#include "common/system_settings.h"
#include "common/units_table.h"
#include "platform/files.h"
#include "platform/text.h"

namespace files = platform::files;

namespace {

// Records of the site file: id 130 is the site's unit, 131 its extension, and 129 the records
// searched by unit name before a text-file unit may replace the site's.
constexpr std::uint8_t kSiteUnitTag = 6;
constexpr std::uint8_t kFallbackUnitId = 129;
constexpr std::uint8_t kSiteUnitId = 130;
constexpr std::uint8_t kExtensionId = 131;
constexpr int kHighestTextCode = 99;
constexpr int kHighestSiteCode = 9999;  // four digits of the site file's name

// The decimal factors and their divisors, compared as the floats stored.
struct DecimalFactor {
  // Null in the last row, so 1e-7 is matched only as a float factor and never as parsed text.
  const char* text;
  double value;
  float factor;
  int divisor;
};
constexpr DecimalFactor kDecimalFactors[] = {
    {"0.1", 0.1, 0.1f, 10},
    {"0.01", 0.01, 0.01f, 100},
    {"0.001", 0.001, 0.001f, 1000},
    {"0.0001", 0.0001, 0.0001f, 10000},
    {"0.00001", 0.00001, 0.00001f, 100000},
    {"0.000001", 0.000001, 0.000001f, 1000000},
    {nullptr, 0.0000001, 0.0000001f, 10000000},
};

// Reads the number at the start of s after at most one '+', which from_chars would refuse;
// trailing text is ignored, so "12 litres" gives 12, while leading blanks or no digits give
// fallback.
template <typename T>
T LeadingNumber(std::string_view s, T fallback) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  T value{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  (void)end;
  return ec == std::errc() ? value : fallback;
}

// A unit from a line of the text file: underscores stand for blanks.
UnitRecord UnitFromLine(std::string_view name, double factor, double offset) {
  UnitRecord u;
  u.SetDefaults();
  std::string blanks(name);
  for (char& c : blanks)
    if (c == '_') c = ' ';
  text::CopyText(u.name, blanks);
  // Narrowed to floats, so a text factor of 0.1 is stored as 0.1f, which DecimalFactorToDivisor
  // recognises.
  u.scale = static_cast<float>(factor);
  u.offset = static_cast<float>(offset);
  return u;
}

// Example: code 23 gives "S0023001.SOR" in the site folder.
std::string SiteUnitFile(int code) {
  const CSystemSettings* settings = GetSystemSettings();
  const std::string folder = settings ? settings->GetSiteFolder() : std::string();
  return files::JoinPath(folder, text::Format("S%04d001.SOR", code));
}

}  // namespace

CUnitFiles::CUnitFiles() {
  const CSystemSettings* settings = GetSystemSettings();
  const std::string folder = settings ? settings->GetSiteFolder() : std::string();
  litres_ = files::JoinPath(folder, "units.ltr");
  usGallons_ = files::JoinPath(folder, "units.usg");
  imperialGallons_ = files::JoinPath(folder, "units.img");
}

const std::string& CUnitFiles::GetPath(int volumeUnit) const {
  return volumeUnit == 1 ? usGallons_ : volumeUnit == 2 ? imperialGallons_ : litres_;
}

int HostVolumeUnit() {
  const CSystemSettings* settings = GetSystemSettings();
  return settings ? settings->Bytes()[settings_pos::kUnitsOption] : 0;
}

void FindChannelUnit(int code, const std::string& unitTextFile, UnitRecord& unit,
                     UnitExtensionRecord& extension) {
  // Both outputs are reset first, so every early return leaves the defaults or what the site file
  // supplied.
  unit.SetDefaults();
  std::memset(&extension, 0, sizeof extension);
  // Codes that no file can be named for keep the defaults.
  if (code < 0 || code > kHighestSiteCode) return;

  const std::string sitePath = SiteUnitFile(code);
  UnitRecord site{};
  UnitRecord fallback{};
  UnitExtensionRecord siteExtension{};
  // ReadItems sets each descriptor's filled size; a record counts only when it is exactly its
  // struct's size. The slot read into fallback is overwritten from the text file before it is
  // used.
  RecordDescriptor list[3] = {
      {kSiteUnitTag, kSiteUnitId, &site, 1, sizeof site, 0, &list[1]},
      {kSiteUnitTag, kFallbackUnitId, &fallback, 1, sizeof fallback, 0, &list[2]},
      {kSiteUnitTag, kExtensionId, &siteExtension, 1, sizeof siteExtension, 0, nullptr},
  };
  bool haveSite = false;
  if (CRecordFile().ReadItems(sitePath, list) == 0) {
    haveSite = list[0].filled == static_cast<std::int32_t>(sizeof site);
    if (haveSite) unit = site;
    if (list[2].filled == static_cast<std::int32_t>(sizeof siteExtension)) extension = siteExtension;
  }

  // Codes 100-9999 rely on the site file alone.
  if (code > kHighestTextCode) return;
  CRetryStdioFile file;
  if (!file.OpenWithRetry(unitTextFile, files::File::kRead | CRetryStdioFile::kText)) return;
  bool remembered = false;
  std::string line;
  // Without a site unit, the first matching line is the answer. With one, the first match is kept
  // as fallback, and a later match with the site unit's scale and name, while the site's offset is
  // 0, keeps the site unit.
  while (file.ReadString(line)) {
    const std::vector<std::string_view> f =
        UnitLineFields(std::string_view(line).substr(0, CUnitsTable::kMaxLine));
    if (f.size() < 3) continue;
    // A third field that is no number never matches, since codes are not negative.
    if (LeadingNumber<int>(f[2], -1) != code) continue;
    const UnitRecord fromLine =
        UnitFromLine(f[0], ParseDecimalText(f[1]), f.size() > 3 ? ParseDecimalText(f[3]) : 0.0);
    if (!haveSite) {
      unit = fromLine;
      return;
    }
    if (!remembered) {
      fallback = fromLine;
      remembered = true;
    } else if (unit.scale == fromLine.scale && unit.offset == 0.0f &&
               text::FieldText(unit.name) == text::FieldText(fromLine.name)) {
      return;
    }
  }
  if (!remembered) return;
  // The site's own second record names the stored unit: then it stays.
  const std::string_view name = text::FieldText(unit.name);
  // The key is the name plus its terminator, capped at 30 bytes; a 5-character name gives 6.
  const std::uint32_t keyLength = static_cast<std::uint32_t>(std::min(name.size() + 1, sizeof unit.name));
  // No id-129 record with that name, so the first matching text line replaces the site unit.
  if (!CRecordFile().HasKeyedRecord(sitePath, kSiteUnitTag, kFallbackUnitId, unit.name, sizeof(UnitRecord),
                                    keyLength, 1))
    unit = fallback;
}

// Examples: "2,500" becomes "2.5"; "10.00" becomes "10" and is read as a whole number; "0.010"
// becomes "0.01" and returns the table's 0.01 exactly; "." and "" return 0.
double ParseDecimalText(std::string_view input) {
  std::string t(input);
  if (const std::size_t comma = t.find(','); comma != std::string::npos) t[comma] = '.';
  if (t.find('.') != std::string::npos) {
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
  }
  if (t.empty()) return 0.0;
  if (t.find('.') == std::string::npos)
    return static_cast<double>(LeadingNumber<long long>(text::Trim(t), 0));
  for (const DecimalFactor& d : kDecimalFactors)
    if (d.text && t == d.text) return d.value;
  return LeadingNumber<double>(text::Trim(t), 0.0);
}

int DecimalFactorToDivisor(float factor) {
  for (const DecimalFactor& d : kDecimalFactors)
    if (factor == d.factor) return d.divisor;
  return 1;
}

// Example: value 1234, factor 0.01f, offset 0 gives 1234 / 100 = 12.34 without the error of the
// float 0.01f; a factor such as 0.5f is multiplied.
double ScaleByDecimalFactor(double value, float factor, float offset) {
  if (factor == 1.0f) return value + offset;
  const int divisor = DecimalFactorToDivisor(factor);
  if (divisor != 1) return value / divisor + offset;
  return value * factor + offset;
}

UnitEntry LoadMeterVolumeUnit() {
  constexpr int kVolumeUnitKind = 23;
  UnitEntry entry{};
  entry.factor = 1.0f;
  const std::string path = CUnitFiles().GetPath(HostVolumeUnit());
  UnitRecord unit{};
  UnitExtensionRecord extension{};
  unit.SetDefaults();
  FindChannelUnit(kVolumeUnitKind, path, unit, extension);
  CUnitsTable units;
  units.Load(path);
  // A name the table does not list falls back to index 0; without an entry there, the factor-1
  // entry is returned.
  int index = units.FindUnit(text::FieldText(unit.name, sizeof unit.name), kVolumeUnitKind);
  if (index == CUnitsTable::kNotFound) index = 0;
  if (const UnitEntry* found = units.GetUnit(index, kVolumeUnitKind)) entry = *found;
  return entry;
}
