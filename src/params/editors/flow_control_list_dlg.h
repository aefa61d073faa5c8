#pragma once

#include <cstdint>

#include "common/logger_parameters_page.h"

namespace ui {
class ListView;
}

// The flow modulation of a valve controller: sample rate, averaging factor
// and the table of modulation levels (flow rate, pressure to hold, in use).
// Values are stored as soon as they are edited.
class CLoggerParametersFlowControlListTypeDlg : public CLoggerParametersPage {
 public:
  explicit CLoggerParametersFlowControlListTypeDlg(ui::Window* parent);

  // The store pass accepts at once; the check pass asks whether to go on
  // when modulation is in use without a level enabled.
  int UpdateParameters(int checkOnly) override;

  virtual int GetFlowSampleRate() { return 900; }
  virtual void SetFlowSampleRate(int /*seconds*/) {}
  virtual std::uint8_t GetAveragingFactor() { return 1; }
  virtual void SetAveragingFactor(int /*value*/) {}
  // The sheet's: empties the level list and adds a row per level, the level
  // index as item data.
  virtual void FillModulationList() {}
  virtual float GetLevelFlowRate(int /*level*/) { return 0.0f; }
  virtual float GetLevelPressure(int /*level*/) { return 0.0f; }
  virtual int IsLevelEnabled(int /*level*/) { return 0; }
  virtual void SetLevelFlowRate(int /*level*/, float /*value*/) {}
  virtual void SetLevelPressure(int /*level*/, float /*value*/) {}
  virtual void SetLevelEnabled(int /*level*/, int /*on*/) {}
  virtual int GetEnabledLevelCount() { return 0; }

  void ShowValues();
  // Stores whether modulation is in use and, with the window made, enables
  // or disables the page's controls to match.
  void SetModulationEnabled(int on);

  ui::ListView* LevelList() const;

 protected:
  bool OnInitDialog() override;

 private:
  void OnSampleRateChanged();
  void OnAveragingLeft();
  void EditLevel();

  int modulationEnabled_ = 1;
};
