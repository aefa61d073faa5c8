#pragma once

#include <cstdint>

namespace ui {
class Dialog;
}

// The start and stop times, the memory mode and the interval label that the
// two recording pages share (same ids on both templates).
namespace record_time {
// Labels 7030, 7031, 7037, 7055, 7056 and 7022.
void SetTexts(ui::Dialog& page);
// Without the stop-time option the stop box goes (and the pickers too when
// hidePickers) and the pickers are disabled; without the memory-mode option
// the two memory buttons go.
void ApplyOptions(ui::Dialog& page, int stopTimeOption, int memoryModeOption, bool hidePickers);
void ShowTimes(ui::Dialog& page, std::uint32_t start, std::uint32_t stop);
std::uint32_t StartTime(const ui::Dialog& page);
std::uint32_t StopTime(const ui::Dialog& page);
// Ticks the cyclic-memory button for a non-zero flag, else block memory.
void ShowMemoryMode(ui::Dialog& page, int cyclic);
// 0 when the block-memory button is ticked, else 1.
int CyclicMemory(const ui::Dialog& page);
}  // namespace record_time
