#pragma once

#include <string>

#include "params/editors/prv_time_list_page.h"

// The time-based pressure profile of a valve controller: the summer- and
// winter-time dates, a time adjustment and 32 entries of a day (or group of
// days), a time and the outlet pressure to hold from then on. The expanded
// view shows, per day, only the most specific schedule's times.
class CLoggerParametersTimePressureControlListTypeDlg : public CPrvTimeListPage {
 public:
  explicit CLoggerParametersTimePressureControlListTypeDlg(ui::Window* parent);

  // Stores the dates and the adjustment on both passes; the check pass asks
  // whether to go on when the profile is in use without an entry.
  int UpdateParameters(int checkOnly) override;

  virtual float GetSwitchPressure(int /*entry*/) { return 0.0f; }
  // The sheet's SortSwitchTimes orders 8-byte entries.

  void ShowValues();
  // Stores whether the profile is in use and, with the window made, enables
  // or disables the page's controls to match.
  void SetTimePressureEnabled(int on);

  ui::ListView* EntryList() const { return List(); }

 protected:
  bool OnInitDialog() override;
  void ReadEntryValue(prv_times::Row& row) override;
  void MarkRows() override;
  std::string ValueText(const prv_times::Row& row) const override;
  bool EditEntryBytes(std::uint8_t* entry) override;

 private:
  void ThinDays();

  int timeControlEnabled_ = 1;
};
