/*
 * Reads a data folder's location table for three jobs: listing its locations, finding another
 * location whose data or mobile number ends the same way, and reporting an unreadable table. Each
 * reader opens a CLocationTable, walks it with ReadFirst and ReadNext while they return 1, and
 * closes it before returning. Number matching compares only the last digits, counted by the
 * environment's numberTailDigits. NormaliseRadioId rewrites one record's mobile number in place
 * and uses no table.
 */
#include "store/location_list.h"

#include <algorithm>
#include <array>

#include "common/control_utils.h"
#include "common/word_text.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/location_table.h"

namespace {

// Room for as many locations as the index has entries, within reason, so
// that a long list is not moved again and again as it grows.
std::size_t ListRoom(const CRecordStore& store) {
  using namespace store_layout;
  // Entries = (index file size - header size) / entry size. The clamp turns a file shorter than
  // its header into 0 and caps the count at 65536. This is only a reservation and never limits the
  // list.
  const std::int64_t entries =
      (platform::files::FileSize(store.IndexPath()) - static_cast<std::int64_t>(kHeaderSize)) /
      static_cast<std::int64_t>(kIndexEntrySize);
  return static_cast<std::size_t>(std::clamp<std::int64_t>(entries, 0, 1 << 16));
}

}  // namespace

std::vector<LocationListEntry> ListLocations(std::string_view dataFolder, const StoreEnvironment& env,
                                             bool* damaged) {
  std::vector<LocationListEntry> list;
  CLocationTable table(env);
  table.Open(dataFolder, true);
  list.reserve(ListRoom(table.store()));
  LocationRecord record;
  // Any result other than 1 ends the walk.
  for (std::uint8_t r = table.ReadFirst(record); r == 1; r = table.ReadNext(record)) {
    LocationView v(record);
    list.push_back({std::string(v.Key()), std::string(v.Name()), std::string(v.DataNumber()),
                    std::string(v.MobileNumber()), v.LoggerType()});
  }
  // Damaged is read from the store before Close, while the table is still open.
  if (damaged) *damaged = table.store().Damaged();
  table.Close();
  return list;
}

namespace {
// The site's record was not found; the data folder.
constexpr int kTextRecordNotFound = 1240;
constexpr int kTextDataFolder = 740;
}  // namespace

void ShowUnreadableLocations(ui::Window* parent, std::string_view dataFolder) {
  // Only the first text has its percent signs escaped; the second is appended as it is. The data
  // folder goes to the box as a separate argument.
  ShowErrorBox(parent, text::EscapePercent(WordText(kTextRecordNotFound)) + " " + WordText(kTextDataFolder),
               std::string(dataFolder));
}

namespace {
// Returns the last n characters of s, or all of s when it is no longer than n. A negative n counts
// as 0, so every non-empty s then gives an empty tail.
std::string_view Tail(std::string_view s, int n) {
  const auto count = static_cast<std::size_t>(std::max(n, 0));
  return s.size() <= count ? s : s.substr(s.size() - count);
}
}  // namespace

bool MatchNumberTails(int digitCount, std::string_view a1, std::string_view a2, std::string_view b1,
                      std::string_view b2, bool flags[4]) {
  // Flags are cleared first, so the early false leaves all four false.
  std::fill(flags, flags + 4, false);
  // Two empty A numbers match nothing. An empty number on either side never matches, because same
  // refuses it.
  if (a1.empty() && a2.empty()) return false;
  auto same = [&](std::string_view a, std::string_view b) {
    // With digitCount 6, "0123456789" and "99456789" both end in "456789" and match. With
    // digitCount 0 or less, any two non-empty numbers match.
    return !a.empty() && !b.empty() && Tail(a, digitCount) == Tail(b, digitCount);
  };
  flags[0] = same(a1, b1);
  flags[1] = same(a1, b2);
  flags[2] = same(a2, b1);
  flags[3] = same(a2, b2);
  return flags[0] || flags[1] || flags[2] || flags[3];
}

bool MatchNumberTailsBySetting(std::string_view a1, std::string_view a2, std::string_view b1,
                               std::string_view b2, bool flags[4], const StoreEnvironment& env) {
  return MatchNumberTails(env.numberTailDigits, a1, a2, b1, b2, flags);
}

std::unique_ptr<LocationRecord> FindLocationWithSameNumbers(const LocationRecord& record,
                                                            std::string_view dataFolder,
                                                            const StoreEnvironment& env) {
  // A copy, because LocationView needs a mutable record.
  LocationRecord mine = record;
  LocationView me(mine);
  const std::string key(me.Key());
  CLocationTable table(env);
  table.Open(dataFolder, true);
  std::unique_ptr<LocationRecord> found;
  auto other = std::make_unique<LocationRecord>();
  // One buffer is reused for every record read and is handed to the caller only on a match, so the
  // result is the first match in table order.
  for (std::uint8_t r = table.ReadFirst(*other); r == 1; r = table.ReadNext(*other)) {
    LocationView v(*other);
    // Skips every record whose key equals the given record's key, ignoring case, so the record
    // itself is skipped too.
    if (text::EqualsNoCase(v.Key(), key)) continue;
    bool flags[4];
    if (MatchNumberTails(env.numberTailDigits, me.DataNumber(), me.MobileNumber(), v.DataNumber(),
                         v.MobileNumber(), flags)) {
      found = std::move(other);
      break;
    }
  }
  table.Close();
  return found;
}

namespace {
struct RadioPrefix {
  std::uint8_t type;
  std::string_view prefix;
};
// Logger types that count as radio, each with the prefix written over the start of its id; types
// 73 and 160 share one prefix.
constexpr std::array<RadioPrefix, 9> kRadioPrefixes = {{{73, "58203"},
                                                        {160, "58203"},
                                                        {161, "6159278"},
                                                        {162, "6159360"},
                                                        {163, "61835"},
                                                        {164, "6159271"},
                                                        {165, "6159361"},
                                                        {166, "6159363"},
                                                        {167, "6159572"}}};
// Each distinct prefix of the table above, listed once.
constexpr std::array<std::string_view, 8> kClearedPrefixes = {"58203",   "6159278", "6159360", "61835",
                                                              "6159271", "6159361", "6159363", "6159572"};
}  // namespace

void NormaliseRadioId(LocationRecord& record) {
  LocationView v(record);
  const auto* radio = std::find_if(kRadioPrefixes.begin(), kRadioPrefixes.end(),
                                   [&](const RadioPrefix& p) { return p.type == v.LoggerType(); });
  const bool isRadio = radio != kRadioPrefixes.end();
  std::string id(v.MobileNumber());
  // A radio id is made exactly 15 characters: a shorter one gets leading '0's, a longer one keeps
  // its last 15.
  if (isRadio) {
    if (id.size() < 15)
      id.insert(0, 15 - id.size(), '0');
    else
      id = id.substr(id.size() - 15);
  }
  // For every record, radio or not, a known prefix at the start is overwritten with as many '0's.
  // Prefixes are tried in list order against the id as already changed.
  for (std::string_view prefix : kClearedPrefixes) {
    if (id.compare(0, prefix.size(), prefix) == 0) id.replace(0, prefix.size(), prefix.size(), '0');
  }
  // Type 161 with mobile number "123" becomes "000000000000123" and then "615927800000123".
  if (isRadio) id.replace(0, radio->prefix.size(), radio->prefix);
  v.SetMobileNumber(id);
}

