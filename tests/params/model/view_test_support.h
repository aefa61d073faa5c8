#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/parameter_image.h"
#include "platform/clock.h"

// An image under a manual clock at 13 December 2026 19:20:30 in a fixed
// zone, with helpers that place and read bytes by hand, so that the tests
// of the parameter views never trust the views' own offsets.
namespace view_test {

namespace pc = platform::clock;

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::int64_t kNow = 1797189630;
inline const Bytes kNowStamp = {30, 20, 19, 13, 12, 26};
inline const Bytes kDayEndStamp = {0, 45, 23, 13, 12, 26};
// 13 December 2026 00:00:00 and the day end.
inline constexpr std::int64_t kDayStart = kNow - (19 * 3600 + 20 * 60 + 30);
inline constexpr std::int64_t kDayEnd = kDayStart + 23 * 3600 + 45 * 60;

inline Bytes Le16(unsigned v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}
inline Bytes Le32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}
inline Bytes F32(float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, sizeof v);
  return Le32(v);
}
inline Bytes I64(std::int64_t n) {
  Bytes b(8);
  for (int i = 0; i < 8; ++i)
    b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(n) >> (8 * i));
  return b;
}
inline Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}
inline void PutAt(std::uint8_t* area, int offset, const Bytes& v) {
  std::memcpy(area + offset, v.data(), v.size());
}

// The two id parts a view reads.
template <class View>
void ExpectLoggerId(View& view, const char* part1, const char* part2) {
  std::string p1, p2;
  view.GetLoggerId(p1, p2);
  EXPECT_EQ(p1, part1);
  EXPECT_EQ(p2, part2);
}

// A block built by hand: zeros with fields placed at the offsets of the
// layout's table.
struct Golden {
  explicit Golden(int size) : bytes(static_cast<std::size_t>(size), 0) {}
  void Put(int offset, const Bytes& v) { std::memcpy(bytes.data() + offset, v.data(), v.size()); }
  Bytes bytes;
};

class ViewTest : public ::testing::Test {
 protected:
  ViewTest() : clock_(std::make_unique<pc::ManualClock>(kNow)), zone_(pc::TimeZone::Fixed(0)) {
    image_.Clear();
  }

  std::uint8_t* area() { return image_.blockArea; }
  void Fill(std::uint8_t value) { std::memset(image_.blockArea, value, kBlockAreaSize); }
  void Put(int offset, const Bytes& v) { PutAt(image_.blockArea, offset, v); }
  Bytes Get(int offset, int count) const {
    return {image_.blockArea + offset, image_.blockArea + offset + count};
  }
  unsigned Word(int offset) const { return image_.blockArea[offset] | image_.blockArea[offset + 1] << 8; }

  // Every byte of the area outside [offset, offset + count) still holds fill.
  ::testing::AssertionResult OnlyChanged(int offset, int count, std::uint8_t fill) const {
    for (int i = 0; i < static_cast<int>(kBlockAreaSize); ++i) {
      if (i >= offset && i < offset + count) continue;
      if (image_.blockArea[i] != fill) return ::testing::AssertionFailure() << "byte " << i << " changed";
    }
    return ::testing::AssertionSuccess();
  }

  // A setter writes exactly bytes at offset of an area filled with fill.
  template <class View>
  struct SetterCase {
    const char* name;
    std::function<void(View&)> set;
    int offset;  // from the start of the block area
    Bytes bytes;
    std::uint8_t fill = 0;
  };

  template <class View>
  void CheckSetters(const std::vector<SetterCase<View>>& cases) {
    for (const auto& c : cases) {
      Fill(c.fill);
      View view(area());
      c.set(view);
      EXPECT_EQ(Get(c.offset, static_cast<int>(c.bytes.size())), c.bytes) << c.name;
      EXPECT_TRUE(OnlyChanged(c.offset, static_cast<int>(c.bytes.size()), c.fill)) << c.name;
    }
  }

  // A getter reads expected from bytes the test placed.
  template <class View>
  struct GetterCase {
    const char* name;
    std::function<double(View&)> get;
    double expected;
  };

  template <class View>
  void CheckGetters(const std::vector<GetterCase<View>>& cases) {
    for (const auto& c : cases) {
      View view(area());
      EXPECT_DOUBLE_EQ(c.get(view), c.expected) << c.name;
    }
  }

  // The view's defaults against a block built by hand; nothing beyond the
  // block (from areaOffset) is touched.
  void ExpectBlock(int areaOffset, const Golden& golden, const char* name) {
    for (std::size_t i = 0; i < golden.bytes.size(); ++i) {
      EXPECT_EQ(image_.blockArea[areaOffset + i], golden.bytes[i]) << name << " byte " << i;
    }
  }

  pc::ScopedClock clock_;
  pc::ScopedZone zone_;
  ParameterImage image_;
};

}  // namespace view_test
