#pragma once

#include <cstdint>
#include <vector>

#include "common/logger_parameters_page.h"
#include "common/time_stamp.h"
#include "params/editors/prv_time_list_common.h"
#include "platform/ui/image_list.h"

namespace ui {
class ListView;
}

// The time-based pressure profile of a valve controller: the summer- and
// winter-time dates, a time adjustment and 32 entries of a day (or group of
// days), a time and the outlet pressure to hold from then on. The expanded
// view shows, per day, only the most specific schedule's times.
class CLoggerParametersTimePressureControlListTypeDlg : public CLoggerParametersPage {
 public:
  explicit CLoggerParametersTimePressureControlListTypeDlg(ui::Window* parent);

  // Stores the dates and the adjustment on both passes; the check pass asks
  // whether to go on when the profile is in use without an entry.
  int UpdateParameters(int checkOnly) override;

  virtual int IsTimeControlEnabled() { return 0; }
  virtual void SetTimeControlEnabled(int /*on*/) {}
  virtual void GetSummerTimeDate(TimeStamp& stamp) { stamp = TimeStamp{}; }
  virtual void SetSummerTimeDate(const TimeStamp& /*stamp*/) {}
  virtual void GetWinterTimeDate(TimeStamp& stamp) { stamp = TimeStamp{}; }
  virtual void SetWinterTimeDate(const TimeStamp& /*stamp*/) {}
  virtual int GetTimeAdjustment() { return 0; }
  virtual void SetTimeAdjustment(int /*hours*/) {}
  virtual std::uint8_t GetSwitchDay(int /*entry*/) { return 0; }
  virtual float GetSwitchPressure(int /*entry*/) { return 0.0f; }
  virtual int GetSwitchHour(int /*entry*/) { return 0; }
  virtual int GetSwitchMinute(int /*entry*/) { return 0; }
  virtual std::uint8_t* GetSwitchEntry(int /*entry*/) { return nullptr; }
  // The sheet's: orders 8-byte entries in place (null: the 32 stored ones).
  virtual void SortSwitchTimes(std::uint8_t* /*first*/, int /*count*/) {}

  void ShowValues();
  // Stores whether the profile is in use and, with the window made, enables
  // or disables the page's controls to match.
  void SetTimePressureEnabled(int on);

  bool IsExpanded() const { return expanded_ != 0; }
  const std::vector<prv_times::Row>& Rows() const { return rows_; }
  ui::ListView* EntryList() const;

 protected:
  bool OnInitDialog() override;

 private:
  void RefreshList();
  void ThinDays();
  void ToggleView();
  void EditEntry();

  int timeControlEnabled_ = 1;
  int expanded_ = 0;
  ui::ImageList stateIcons_;
  std::vector<prv_times::Row> rows_;
};
