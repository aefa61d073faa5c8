#pragma once

#include <string>

#include "platform/ui/dialog.h"

// Edits one flow-modulation level: its flow rate, the pressure to hold and
// whether it is in use. Refused entries quietly show the value before them.
class CLoggerParametersFlowControlListUpdateDlg : public ui::Dialog {
 public:
  CLoggerParametersFlowControlListUpdateDlg(float flowRate, float pressure, int levelEnabled,
                                            ui::Window* parent);

  float flowRate;
  float pressure;
  int levelEnabled;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void ApplyEnabling();
  void ConvertFlowRate();
  void ConvertPressure();

  int levelEnabledCheck_;
  std::string flowRateText_;
  std::string pressureText_;
};
