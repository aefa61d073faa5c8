#pragma once

#include <cstdint>

#include "common/logger_parameters_page.h"

// The control settings of a valve controller (mode and option, target
// selection, dead band, gain, differential and integral terms, fault pressure
// and timeout) beside its state as last read. Most values are stored the
// moment their control is left or changed.
class CLoggerParametersPRVControlStatusTypeDlg : public CLoggerParametersPage {
 public:
  CLoggerParametersPRVControlStatusTypeDlg(int showTuningRows, ui::Window* parent);

  // Stores the fault pressure again (quietly checked); in modes 2 and 3 the
  // check pass refuses a stored fault pressure of 0 or less or 1000 tenths
  // or more.
  int UpdateParameters(int checkOnly) override;

  virtual std::uint8_t GetControlMode() { return 0; }
  virtual void SetControlMode(std::uint8_t /*mode*/) {}
  virtual void SetControlOption(int /*itemData*/) {}
  virtual int GetControlOption() { return 2; }
  virtual int GetControlStatus() { return 0; }
  virtual float GetCurrentPressure() { return 0.0f; }
  virtual float GetTargetPressure() { return 0.0f; }
  // Tenths.
  virtual float GetDeadBand() { return 0.0f; }
  virtual void SetDeadBand(float /*tenths*/) {}
  virtual std::uint16_t GetControlGain() { return 0; }
  virtual void SetControlGain(int /*value*/) {}
  virtual std::int16_t GetDifferentialTerm() { return 0; }
  virtual void SetDifferentialTerm(int /*value*/) {}
  virtual std::int16_t GetIntegralTerm() { return 0; }
  virtual void SetIntegralTerm(int /*value*/) {}
  // Tenths.
  virtual float GetFaultPressure() { return 0.0f; }
  virtual void SetFaultPressure(float /*tenths*/) {}
  virtual std::uint8_t GetFaultTimeout() { return 0; }
  virtual void SetFaultTimeout(int /*minutes*/) {}
  virtual int GetFaultCondition() { return 0; }
  virtual void SetTargetSelection(std::uint8_t /*itemData*/) {}
  // Nonzero when the controller offers a target selection.
  virtual int GetTargetSelection(std::uint8_t& /*selection*/) { return 0; }
  // The 6-byte stamp, or null when there is none.
  virtual const std::uint8_t* GetControlRestartTime() { return nullptr; }

  void ShowValues();

 protected:
  bool OnInitDialog() override;

 private:
  void RefreshTargetSelection();
  void OnTenthsLeft(int edit, float upper, float lower, bool zeroAllowed, int label);
  void OnIntegerLeft(int edit, int upper, int lower, int label, int previous,
                     void (CLoggerParametersPRVControlStatusTypeDlg::*setter)(int));

  int showTuningRows_;
};
