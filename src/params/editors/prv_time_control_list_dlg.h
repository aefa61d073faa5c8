#pragma once

#include <string>

#include "params/editors/prv_time_list_page.h"

// The time control of a valve controller: on or off, the summer- and
// winter-time dates, a time adjustment and the 32 switching times, shown one
// row per entry or expanded into the days of the week. The week's switchings
// in time order must alternate between the two states and never share a
// minute; a page with a conflict refuses to be left.
class CLoggerParametersTimeControlListTypeDlg : public CPrvTimeListPage {
 public:
  explicit CLoggerParametersTimeControlListTypeDlg(ui::Window* parent);

  // Both passes: refuses while a row is marked, and stores the other values
  // either way.
  int UpdateParameters(int checkOnly) override;

  virtual int GetSwitchState(int /*entry*/) { return 0; }
  // The sheet's SortSwitchTimes orders 4-byte entries by day code, groups
  // first, then by time.

  void ShowValues();

  ui::ListView* SwitchList() const { return List(); }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;
  void ReadEntryValue(prv_times::Row& row) override;
  // Marks the rows of switchings that repeat a state or share a minute.
  void MarkRows() override;
  std::string ValueText(const prv_times::Row& row) const override;
  bool EditEntryBytes(std::uint8_t* entry) override;

 private:
  void MarkItem(int day, int hour, int minute);
  void ApplyEnabling();

  int timeControlEnabled_ = 0;
};
