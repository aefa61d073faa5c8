#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/logger_parameters_page.h"
#include "common/time_stamp.h"
#include "params/editors/prv_time_list_common.h"
#include "platform/ui/image_list.h"

namespace ui {
class ListView;
}

// What the switching-time and the time/pressure list pages of a valve
// controller share: the values they reach through the sheet, the summer- and
// winter-time dates with the time adjustment, and the list of the 32 entries
// shown one row per entry or expanded into the days of the week.
class CPrvTimeListPage : public CLoggerParametersPage {
 public:
  virtual int IsTimeControlEnabled() { return 0; }
  virtual void SetTimeControlEnabled(int /*on*/) {}
  virtual void GetSummerTimeDate(TimeStamp& stamp) { stamp = TimeStamp{}; }
  virtual void SetSummerTimeDate(const TimeStamp& /*stamp*/) {}
  virtual void GetWinterTimeDate(TimeStamp& stamp) { stamp = TimeStamp{}; }
  virtual void SetWinterTimeDate(const TimeStamp& /*stamp*/) {}
  virtual int GetTimeAdjustment() { return 0; }
  virtual void SetTimeAdjustment(int /*hours*/) {}
  virtual std::uint8_t GetSwitchDay(int /*entry*/) { return 0; }
  virtual int GetSwitchHour(int /*entry*/) { return 0; }
  virtual int GetSwitchMinute(int /*entry*/) { return 0; }
  virtual std::uint8_t* GetSwitchEntry(int /*entry*/) { return nullptr; }
  // The sheet's: orders entries in place (null: the 32 stored ones).
  virtual void SortSwitchTimes(std::uint8_t* /*first*/, int /*count*/) {}

  bool IsExpanded() const { return expanded_ != 0; }
  const std::vector<prv_times::Row>& Rows() const { return rows_; }

 protected:
  static constexpr int kSummerPicker = 7050;
  static constexpr int kWinterPicker = 7052;
  static constexpr int kAdjustmentList = 7054;
  static constexpr int kViewButton = 7057;
  static constexpr int kEditButton = 7047;
  static constexpr int kEntryList = 7056;

  CPrvTimeListPage(int templateId, ui::Window* parent);

  ui::ListView* List() const;
  // The list's columns (the third headed valueHeading) and its state icons.
  void PrepareEntryList(int valueHeading);
  // The dates and the adjustment from the sheet into the controls, and back.
  void ShowDates();
  void StoreDates();
  // Reads the stored entries into the rows of the view and lists them.
  void RefreshList();

  // The page's own value of an entry (its state or its pressure).
  virtual void ReadEntryValue(prv_times::Row& row) = 0;
  // The rows read and ordered, before they are listed.
  virtual void MarkRows() {}
  // The third column of a row in use.
  virtual std::string ValueText(const prv_times::Row& row) const = 0;
  // The entry dialog over a stored entry; true on OK.
  virtual bool EditEntryBytes(std::uint8_t* entry) = 0;

  std::vector<prv_times::Row> rows_;

 private:
  void ToggleView();
  void EditEntry();

  int expanded_ = 0;
  ui::ImageList stateIcons_;
};
