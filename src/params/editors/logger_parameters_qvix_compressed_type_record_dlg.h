#pragma once

#include <cstdint>

#include "common/logger_parameters_page.h"
#include "params/editors/channel_mode_lines.h"

namespace ui {
class ComboBox;
}

// The record page of the 426-byte loggers with compressed logging: start
// and stop of recording, the sample rate, an optional data tolerance, block
// or cyclic memory, and for up to four channels whether it is logged and
// its two logging-mode choices.
class CLoggerParametersQvixCompressedTypeRecordDlg : public CLoggerParametersPage {
 public:
  CLoggerParametersQvixCompressedTypeRecordDlg(std::uint8_t showStopTime, int showMemoryChoice, int channelCount,
                                               std::uint8_t showDataTolerance, ui::Window* parent);

  // Redraws the page from the getters (the tolerance list refilled too).
  void ShowValues();
  // Stores on both passes and never refuses.
  int UpdateParameters(int checkOnly) override;

  virtual int GetStartTime() { return 0; }
  virtual int GetStopTime() { return 0; }
  virtual int IsStopTimeEnabled() { return 0; }
  virtual void SetStartTime(int /*seconds*/) {}
  virtual void SetStopTime(int /*seconds*/) {}
  virtual void SetStopTimeEnabled(int /*on*/) {}
  virtual int GetRecordSampleRate() { return 0; }
  virtual int IsCyclicMemory() { return 1; }
  virtual void SetRecordSampleRate(int /*seconds*/) {}
  virtual void SetCyclicMemory(int /*on*/) {}
  virtual int GetDataTolerance() { return 0; }
  virtual void SetDataTolerance(int /*itemData*/) {}
  virtual int IsChannelEnabled(int /*channel*/) { return 0; }
  virtual std::uint8_t GetChannelLogFlag(int /*channel*/) { return 0; }
  virtual std::uint8_t GetChannelLogCode(int /*channel*/) { return 0; }
  virtual void SetChannelLogFlag(int /*channel*/, int /*itemData*/) {}
  virtual void SetChannelLogCode(int /*channel*/, int /*itemData*/) {}
  virtual void SetChannelEnabled(int /*channel*/, int /*on*/) {}
  virtual int IsChannelAvailable(int /*channel*/) { return 1; }
  // A shown channel that is available has its lists enabled exactly when
  // its box is ticked; one that is not has its whole line disabled. With
  // the stop time offered, its pickers follow the stop-time box.
  virtual void UpdateControlStates();
  virtual void FillDataToleranceCombo(ui::ComboBox* /*combo*/) {}

  int ChannelCount() const { return lines_.Count(); }

 protected:
  bool OnInitDialog() override;

 private:
  int showStopTime_;
  int showMemoryChoice_;
  std::uint8_t showDataTolerance_;
  ChannelModeLines lines_;
};
