#pragma once

#include "common/logger_parameters_page.h"

// The manual override of a valve controller: on or off, its type, the
// pressure to hold and for how long (a time of day at most).
class CLoggerParametersPRVManualOverrideTypeDlg : public CLoggerParametersPage {
 public:
  explicit CLoggerParametersPRVManualOverrideTypeDlg(ui::Window* parent);

  // The check pass accepts at once; the store pass stores every value, the
  // pressure before a refused entry when the entry is refused. Always 1.
  int UpdateParameters(int checkOnly) override;

  virtual int IsManualOverrideEnabled() { return 0; }
  virtual void SetManualOverrideEnabled(int /*on*/) {}
  virtual int GetManualOverrideType() { return 0; }
  virtual void SetManualOverrideType(int /*type*/) {}
  virtual float GetManualOverridePressure() { return 1.0f; }
  virtual void SetManualOverridePressure(float /*value*/) {}
  virtual int GetManualOverrideDuration() { return 900; }
  virtual void SetManualOverrideDuration(int /*seconds*/) {}
  virtual void PrepareManualOverride() {}

  void ShowValues();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void ApplyEnabling();

  int manualOverrideEnabled_ = 0;
  float overridePressure_ = 1.0f;
};
