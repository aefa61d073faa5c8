/*
 * Upgrades stored location records from older byte layouts to layout 300 through a chain of steps.
 * Each step lists byte moves from one layout into the next and may have an adjust function for
 * fields whose meaning changed. The fields a newer layout adds keep that layout's defaults, and
 * those defaults come from running the same moves backwards from a fresh record.
 * ConvertLocationRecord resets the record to the default location, walks the steps from the
 * source's version up to 300 and then calls CompleteLocationRecord.
 */
#include "store/location_conversion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "platform/text.h"

namespace {

// Copies length bytes from offset from in the older layout to offset to in the newer one.
struct Move {
  std::size_t from;
  std::size_t to;
  std::size_t length;
};

using Adjust = void (*)(std::span<const std::uint8_t> from, std::span<std::uint8_t> to);

struct Step {
  std::int32_t from;
  std::int32_t to;
  std::vector<Move> moves;
  Adjust adjust;
};

// 100 -> 120: the data number is copied as a text, and each moved channel
// gets the unit kind its transducer kind implies.
void Adjust100(std::span<const std::uint8_t> from, std::span<std::uint8_t> to) {
  text::CopyText(reinterpret_cast<char*>(to.data() + 74), 31, text::FieldText(from.data() + 74, 31));
  for (std::size_t k = 0; k < 7; ++k) {
    const std::uint8_t kind = to[220 + 90 * k];
    // The kind is byte 10 of moved channel block k; kinds 2-4 get unit kind 1, every other kind 2.
    bytes::PutI16(to.data() + 1140 + 32 * k, static_cast<std::int16_t>(kind >= 2 && kind <= 4 ? 1 : 2));
  }
}

// 220 -> 230: the value at 70 became a float; kinds 3 and 4 lost byte 16.
void Adjust220(std::span<const std::uint8_t> from, std::span<std::uint8_t> to) {
  // The integer keeps its value as a float at the same offset; the moves have already shifted the
  // bytes after it by 4.
  bytes::PutF32(to.data() + 70, static_cast<float>(bytes::I32(from.data() + 70)));
  for (std::size_t k = 0; k < 10; ++k) {
    std::uint8_t* c = to.data() + 244 + 90 * k;
    // Channel blocks start at 244 in layout 230, and byte 10 of each block holds the kind.
    if (c[10] == 3 || c[10] == 4) c[16] = 0;
  }
}

// 230 -> 240: sub-mode 1 of kind 0 became connection kind 2.
void Adjust230(std::span<const std::uint8_t> from, std::span<std::uint8_t> to) {
  to[109] = 0;
  // to[61] already holds the copied kind, so it changes only in this one case.
  if (from[109] == 1 && from[61] == 0) to[61] = 2;
}

std::vector<Step> MakeSteps() {
  std::vector<Step> steps;
  Step s100{100, 120, {{0, 0, 74}, {105, 105, 1}}, Adjust100};
  // Each of the seven 90-byte channel blocks moves 4 bytes earlier.
  for (std::size_t k = 0; k < 7; ++k) s100.moves.push_back({214 + 90 * k, 210 + 90 * k, 90});
  steps.push_back(s100);
  steps.push_back({120, 200, {{0, 0, 1809}}, nullptr});
  steps.push_back({200, 210, {{0, 0, 210}, {210, 240, 1220}}, nullptr});
  steps.push_back({210, 220, {{0, 0, 1840}}, nullptr});
  steps.push_back({220, 230, {{0, 0, 70}, {74, 78, 3106}}, Adjust220});
  Step s230{230, 240, {{0, 0, 244}, {244, 276, 1730}}, Adjust230};
  // Channel blocks 1-9 grow from 130 to 166 bytes apart; block 0 lies inside the 244 to 276 move.
  for (std::size_t k = 1; k < 10; ++k) s230.moves.push_back({1844 + 130 * k, 1876 + 166 * k, 130});
  s230.moves.push_back({3144, 3536, 3000});
  steps.push_back(s230);
  steps.push_back({240, 250, {{0, 0, 6536}}, nullptr});
  steps.push_back({250,
                   300,
                   {{0, 0, 111},
                    {112, 112, 52},
                    {164, 188, 40},
                    {204, 252, 10},
                    {214, 268, 10},
                    {224, 284, 10},
                    {234, 300, 10},
                    {244, 316, 31},
                    {276, 348, 900},
                    {1176, 1788, 320},
                    {1496, 2300, 380},
                    {1876, 2908, 1660},
                    {3536, 5564, 3000},
                    {6536, 10340, 410}},
                   nullptr});
  return steps;
}

const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = MakeSteps();
  return steps;
}

// Layout 300 has no step, so it gives null, as does any unknown code.
const Step* StepFrom(std::int32_t code) {
  for (const Step& s : Steps())
    if (s.from == code) return &s;
  return nullptr;
}

// The order matters: AllLayoutDefaults walks this list backwards, from newer layouts to older
// ones.
constexpr std::array<std::int32_t, 9> kLayouts = {100, 120, 200, 210, 220, 230, 240, 250, 300};

// An unknown code gives kLayouts.size(), which is not a valid slot.
std::size_t Slot(std::int32_t code) {
  return static_cast<std::size_t>(std::find(kLayouts.begin(), kLayouts.end(), code) - kLayouts.begin());
}

using LayoutSet = std::array<std::vector<std::uint8_t>, kLayouts.size()>;

// Each layout's defaults are the next layout's defaults carried back along
// the moves between them; what an older version set differently follows.
LayoutSet AllLayoutDefaults(const StoreEnvironment& env) {
  LayoutSet set;
  LocationRecord fresh;
  InitLocationRecord(fresh, env);
  auto& l300 = set[Slot(300)];
  l300.assign(fresh.bytes.begin(),
              fresh.bytes.begin() + static_cast<std::ptrdiff_t>(LocationRecordSizeOf(300)));
  // Channels 10-15 have their int32 at offset 62 cleared before the defaults are carried back.
  for (std::size_t k = 10; k < 16; ++k) bytes::PutI32(l300.data() + 348 + 90 * k + 62, 0);

  // The loop covers layouts 250 down to 120; each step's newer layout is already filled, and
  // layout 100 stays empty.
  for (std::size_t i = kLayouts.size() - 1; i-- > 1;) {
    const std::int32_t code = kLayouts[i];
    const Step* step = StepFrom(code);
    const auto& next = set[Slot(step->to)];
    auto& layout = set[i];
    layout.assign(LocationRecordSizeOf(code), 0);
    // The moves run backwards, from each move's to offset in the newer layout to its from offset
    // in this one.
    for (const Move& m : step->moves) std::memcpy(layout.data() + m.from, next.data() + m.to, m.length);
    if (code == 230) {
      bytes::PutI32(layout.data() + 3436, 0);  // 5856 and 5860 of the current layout
      bytes::PutI32(layout.data() + 3440, 0);
    } else if (code == 210) {
      // Bytes 210-239, which step 200 to 210 does not fill from older data, default to 1 in layout
      // 210.
      std::memset(layout.data() + 210, 1, 30);
    } else if (code == 200) {
      // Channels 7-9 have their int32 at offset 62 cleared in layout 200.
      for (std::size_t k = 7; k < 10; ++k) bytes::PutI32(layout.data() + 210 + 90 * k + 62, 0);
    }
  }
  // Layout 120 is the first 1810 bytes of the same defaults.
  const auto& l200 = set[Slot(200)];
  // This replaces the layout 120 the loop carried back through its 1809-byte move.
  set[Slot(120)].assign(l200.begin(), l200.begin() + static_cast<std::ptrdiff_t>(LocationRecordSizeOf(120)));
  return set;
}

void FillLayout(std::int32_t code, std::span<std::uint8_t> layout, const StoreEnvironment& env) {
  // All defaults are rebuilt on each call; the span is zeroed first, so bytes past the defaults
  // stay 0 and a shorter span takes only the front.
  const LayoutSet set = AllLayoutDefaults(env);
  const auto& d = set[Slot(code)];
  std::fill(layout.begin(), layout.end(), 0);
  std::memcpy(layout.data(), d.data(), std::min(d.size(), layout.size()));
}

}  // namespace

void InitLocationLayout120(std::span<std::uint8_t> layout, const StoreEnvironment& env) {
  // A span longer than layout 120 is filled as layout 200.
  FillLayout(layout.size() > LocationRecordSizeOf(120) ? 200 : 120, layout, env);
}
void InitLocationLayout210(std::span<std::uint8_t> l, const StoreEnvironment& env) {
  FillLayout(210, l, env);
}
void InitLocationLayout220(std::span<std::uint8_t> l, const StoreEnvironment& env) {
  FillLayout(220, l, env);
}
void InitLocationLayout230(std::span<std::uint8_t> l, const StoreEnvironment& env) {
  FillLayout(230, l, env);
}
void InitLocationLayout240(std::span<std::uint8_t> l, const StoreEnvironment& env) {
  FillLayout(240, l, env);
}
void InitLocationLayout250(std::span<std::uint8_t> l, const StoreEnvironment& env) {
  FillLayout(250, l, env);
}
void InitLocationLayout300(std::span<std::uint8_t> l, const StoreEnvironment& env) {
  FillLayout(300, l, env);
}

void ConvertLocationRecord(std::span<const std::uint8_t> source, std::int32_t versionCode,
                           LocationRecord& record, const StoreEnvironment& env) {
  // Code 310 returns before the record is touched.
  if (versionCode == 310) return;
  std::array<std::uint8_t, kCommsSettingsImageSize> comms{};
  // The record becomes the default location first, so an unknown code ends there.
  LoadDefaultLocation(record, comms, env);
  if (std::find(kLayouts.begin(), kLayouts.end(), versionCode) == kLayouts.end()) return;

  const LayoutSet defaults = AllLayoutDefaults(env);
  std::vector<std::uint8_t> current(LocationRecordSizeOf(versionCode), 0);
  // A shorter source leaves zeros at the end; a longer one is cut to the layout's size.
  std::memcpy(current.data(), source.data(), std::min(source.size(), current.size()));
  for (std::int32_t code = versionCode; code != 300;) {
    const Step* step = StepFrom(code);
    std::vector<std::uint8_t> next = defaults[Slot(step->to)];
    for (const Move& m : step->moves) std::memcpy(next.data() + m.to, current.data() + m.from, m.length);
    // The adjust step sees both the older bytes and the already-moved newer bytes.
    if (step->adjust) step->adjust(current, next);
    current = std::move(next);
    code = step->to;
  }
  // The converted bytes are copied over the front of the record; any bytes past them keep the
  // default location's values.
  std::memcpy(record.bytes.data(), current.data(), current.size());
  CompleteLocationRecord(record, env);
}

void ConvertLocationRecord(std::span<const std::uint8_t> source, std::int32_t versionCode,
                           LocationRecord& record) {
  ConvertLocationRecord(source, versionCode, record, CurrentStoreEnvironment());
}
