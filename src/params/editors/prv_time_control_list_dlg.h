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

// The time control of a valve controller: on or off, the summer- and
// winter-time dates, a time adjustment and the 32 switching times, shown one
// row per entry or expanded into the days of the week. The week's switchings
// in time order must alternate between the two states and never share a
// minute; a page with a conflict refuses to be left.
class CLoggerParametersTimeControlListTypeDlg : public CLoggerParametersPage {
 public:
  explicit CLoggerParametersTimeControlListTypeDlg(ui::Window* parent);

  // Both passes: refuses while a row is marked, and stores the other values
  // either way.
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
  virtual int GetSwitchState(int /*entry*/) { return 0; }
  virtual int GetSwitchHour(int /*entry*/) { return 0; }
  virtual int GetSwitchMinute(int /*entry*/) { return 0; }
  virtual std::uint8_t* GetSwitchEntry(int /*entry*/) { return nullptr; }
  // The sheet's: orders 4-byte entries in place (null: the 32 stored ones)
  // by day code, groups first, then by time.
  virtual void SortSwitchTimes(std::uint8_t* /*first*/, int /*count*/) {}

  void ShowValues();

  bool IsExpanded() const { return expanded_ != 0; }
  const std::vector<prv_times::Row>& Rows() const { return rows_; }
  ui::ListView* SwitchList() const;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void RefreshList();
  void MarkConflicts();
  void MarkItem(int day, int hour, int minute);
  void ApplyEnabling();
  void ToggleView();
  void EditEntry();

  int timeControlEnabled_ = 0;
  int expanded_ = 0;
  ui::ImageList stateIcons_;
  std::vector<prv_times::Row> rows_;
};
