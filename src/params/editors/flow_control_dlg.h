#pragma once

#include <cstdint>

#include "common/logger_parameters_page.h"

// The flow-control settings of the flow-control loggers. Every value is
// stored the moment its control is left or changed; the page's commit passes
// accept without storing anything.
class CLoggerParametersFlowControlTypeDlg : public CLoggerParametersPage {
 public:
  explicit CLoggerParametersFlowControlTypeDlg(ui::Window* parent);

  virtual int IsFlowControlEnabled() { return 0; }
  virtual void SetFlowControlEnabled(int /*on*/) {}
  virtual int GetFlowSampleRate() { return 900; }
  virtual void SetFlowSampleRate(int /*seconds*/) {}
  virtual std::uint8_t GetAveragingFactor() { return 1; }
  virtual void SetAveragingFactor(int /*value*/) {}
  virtual float GetFlowUpperLimit() { return 1.0f; }
  virtual void SetFlowUpperLimit(float /*value*/) {}
  virtual std::uint8_t GetFlowLowerLimit() { return 1; }
  virtual void SetFlowLowerLimit(int /*percent*/) {}
  virtual char GetFaultCondition() { return 0; }
  virtual void SetFaultCondition(int /*itemData*/) {}
  virtual std::uint8_t GetFaultTimeout() { return 0; }
  virtual void SetFaultTimeout(int /*minutes*/) {}

  void ShowValues();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void ApplyEnabling();
  void OnEnabledClicked();
  void OnSampleRateChanged();
  void OnUpperLimitLeft();
  // An integer edit checked against its limits and handed to its setter.
  void OnIntegerLeft(int edit, int upper, int lower, bool zeroAllowed, int label, int previous,
                     void (CLoggerParametersFlowControlTypeDlg::*setter)(int));

  int flowControlEnabled_ = 0;
};
