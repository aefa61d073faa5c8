/*
 * Shared helpers for the start and stop pickers, memory-mode buttons and labels of the recording
 * pages. Each picker pair is written from and read back as seconds: the date control gives the day
 * start and the time control the time of day. Every function looks controls up by fixed id.
 */
#include "params/record_time_controls.h"

#include "common/date_utils.h"
#include "common/word_text.h"
#include "platform/ui/dialog.h"

namespace record_time {

namespace {
constexpr int kStartTime = 7033;
constexpr int kStartDate = 7034;
constexpr int kStopTime = 7035;
constexpr int kStopDate = 7036;
constexpr int kStopBox = 7037;
constexpr int kBlockMemory = 7055;
constexpr int kCyclicMemory = 7056;

// Seconds are the date picker's day start plus the time picker's time of day.
std::uint32_t PickerSeconds(const ui::Dialog& page, int dateId, int timeId) {
  return static_cast<std::uint32_t>(GetDlgItemDayStart(&page, dateId) + GetDlgItemTimeOfDay(&page, timeId));
}

// Hide and Disable do nothing for an id the page lacks.
void Hide(ui::Dialog& page, int id) {
  if (ui::Window* w = page.GetDlgItem(id)) w->ShowWindow(ui::SW_HIDE);
}
void Disable(ui::Dialog& page, int id) {
  if (ui::Window* w = page.GetDlgItem(id)) w->EnableWindow(false);
}
}  // namespace

void SetTexts(ui::Dialog& page) {
  const std::pair<int, int> texts[] = {{7030, 163},         {7031, 164},          {kStopBox, 165},
                                       {kBlockMemory, 168}, {kCyclicMemory, 167}, {7022, 172}};
  for (const auto& [id, number] : texts) page.SetDlgItemText(id, WordText(number));
}

void ApplyOptions(ui::Dialog& page, int stopTimeOption, int memoryModeOption, bool hidePickers) {
  if (!stopTimeOption) {
    Hide(page, kStopBox);
    if (hidePickers) {
      Hide(page, kStopTime);
      Hide(page, kStopDate);
    }
    // The pickers are disabled even when hidden.
    Disable(page, kStopTime);
    Disable(page, kStopDate);
  }
  if (!memoryModeOption) {
    Hide(page, kBlockMemory);
    Hide(page, kCyclicMemory);
  }
}

void ShowTimes(ui::Dialog& page, std::uint32_t start, std::uint32_t stop) {
  // Each value fills two controls: true marks the time picker, false the date picker.
  SetDlgItemFromSeconds(start, &page, kStartTime, true);
  SetDlgItemFromSeconds(start, &page, kStartDate, false);
  SetDlgItemFromSeconds(stop, &page, kStopTime, true);
  SetDlgItemFromSeconds(stop, &page, kStopDate, false);
}

std::uint32_t StartTime(const ui::Dialog& page) {
  return PickerSeconds(page, kStartDate, kStartTime);
}

std::uint32_t StopTime(const ui::Dialog& page) {
  return PickerSeconds(page, kStopDate, kStopTime);
}

void ShowMemoryMode(ui::Dialog& page, int cyclic) {
  page.CheckDlgButton(kCyclicMemory, cyclic ? 1 : 0);
  page.CheckDlgButton(kBlockMemory, cyclic ? 0 : 1);
}

int CyclicMemory(const ui::Dialog& page) {
  // Only the block button is read, so a page where neither button is ticked reports cyclic.
  return page.IsDlgButtonChecked(kBlockMemory) ? 0 : 1;
}

}  // namespace record_time
