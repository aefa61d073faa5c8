#pragma once

#include <cstdint>

#include "common/logger_parameters_page.h"

// The secondary time control of a valve controller: eight positions the
// controller steps through, alternating between states A and B and staying
// in each for a number of days; the default state, when the table restarts,
// the current position and days remaining (shown only) and an override that
// holds one state for a number of minutes.
class CLoggerParametersSecondaryTimeControlTypeDlg : public CLoggerParametersPage {
 public:
  explicit CLoggerParametersSecondaryTimeControlTypeDlg(ui::Window* parent);

  // Both passes store; always 1.
  int UpdateParameters(int checkOnly) override;

  virtual std::uint8_t GetDefaultState() { return 0; }
  virtual void SetDefaultState(std::uint8_t /*state*/) {}
  virtual std::uint8_t GetOverrideState() { return 0; }
  virtual void SetOverrideState(int /*itemData*/) {}
  virtual int IsSecondaryTableEnabled() { return 0; }
  virtual void SetSecondaryTableEnabled(int /*on*/) {}
  virtual int IsOverrideEnabled() { return 0; }
  virtual void SetOverrideEnabled(int /*on*/) {}
  virtual void GetTableRestart(std::uint8_t& minute, std::uint8_t& hour, std::uint8_t& days) {
    minute = 1;
    hour = 1;
    days = 1;
  }
  virtual std::uint8_t GetCurrentPosition() { return 1; }
  virtual std::uint8_t GetDaysRemaining() { return 1; }
  virtual std::uint16_t GetOverrideDuration() { return 1; }
  virtual void SetOverrideDuration(std::uint16_t /*minutes*/) {}
  virtual std::uint8_t GetStateDuration(int /*position*/) { return 0; }
  virtual void SetStateDuration(int /*position*/, int /*days*/) {}
  virtual void ShowValues();
  virtual void SetTableRestart(std::uint8_t /*minute*/, std::uint8_t /*hour*/, std::uint8_t /*days*/) {}

  // Whether the controller's mode offers the table; with the window made,
  // enables the table's check box to match and redraws.
  void SetSecondaryAvailable(int on);

  // The text of a state: 'A' for 0, 'B' for 1.
  static std::string StateText(int state);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void FillStateTable();
  void ApplyEnabling();
  void OnDefaultStateChanged();
  void OnDurationLeft();
  void EditPosition();

  int pageAvailable_ = 1;
  int tableEnabled_ = 0;
  int overrideEnabled_ = 0;
  std::uint16_t overrideDuration_ = 1;
};
