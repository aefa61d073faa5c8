#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Types 14 and 15 keep their settings in 2048 bytes of logger memory at
// 0x43F800, which the parameter read mirrors in the block area from 2204 on:
// logger address A and block-area offset A - 0x43F800 + 2204 hold the same
// byte. The stretches the uploads write, by logger address and length.
namespace type14_memory {

inline constexpr std::uint32_t kBase = 0x43F800;
inline constexpr std::size_t kMirror = 2204;
inline constexpr std::size_t kSize = 2048;

constexpr std::size_t ImageOffset(std::uint32_t address) { return address - kBase + kMirror; }

struct Stretch {
  std::uint32_t address;
  std::size_t length;
  constexpr std::size_t offset() const { return ImageOffset(address); }
};

inline constexpr Stretch kLoggerId{0x43F802, 8};
inline constexpr Stretch kCalibration{0x43F812, 64};  // 8 x {float scale, float offset}
inline constexpr Stretch kChannelTable{0x43F85A, 16};  // 8 x {state, channel code}
inline constexpr Stretch kFirstRecordingTime{0x43F86A, 4};
inline constexpr Stretch kStartSeconds{0x43F86E, 4};
inline constexpr Stretch kFlagByte{0x43F878, 1};
inline constexpr Stretch kSecondFlagByte{0x43F879, 1};
inline constexpr Stretch kNetwork{0x43F880, 64};
inline constexpr Stretch kSimNumber{0x43F8C0, 32};
inline constexpr Stretch kFtp{0x43F900, 192};
inline constexpr Stretch kSchedule{0x43F9C0, 82};
inline constexpr Stretch kLimitedTime{0x43FA12, 4};
inline constexpr Stretch kName{0x43FA50, 16};
inline constexpr Stretch kCommsFlag{0x43FA60, 1};
inline constexpr Stretch kTimeZone{0x43FA61, 1};
inline constexpr Stretch kMeterFlag{0x43FAF2, 1};
inline constexpr Stretch kMeterGroups{0x43FD10, 44};  // 4 x 11
inline constexpr Stretch kVersionMark{0x43FDE0, 8};
// Outside the settings memory: two zero bytes here restart the logger.
inline constexpr Stretch kRestart{0x60000072, 2};

static_assert(kMeterGroups.offset() == 3500 && kSchedule.offset() == 2652 && kCommsFlag.offset() == 2812);
static_assert(kVersionMark.address + kVersionMark.length <= kBase + kSize);

// The channel codes each memory slot keeps, one a channel, after the SIM number.
inline constexpr std::size_t kChannelCodes = 2428;
inline constexpr std::uint8_t kMeterFlagValue = 0x80;
inline constexpr std::size_t kMeterGroupSize = 11;

// The logger id as the logger keeps it: block bytes 39-45, then 38.
std::array<std::uint8_t, 8> LoggerIdBytes(const std::uint8_t* area);
// The first recording's time of day in seconds, from block bytes 22 (hour),
// 21 (minute) and 20 (second).
std::uint32_t FirstRecordingSeconds(const std::uint8_t* area);
// The SIM voice number cut to the 32 bytes of its stretch, zero-filled and
// without a terminator of its own.
std::string CutSimNumber(std::string_view number);
std::array<std::uint8_t, 32> SimNumberBytes(std::string_view number);

}  // namespace type14_memory
