#pragma once

#include <cstdint>

#include "common/logger_parameters_page.h"
#include "params/editors/channel_mode_lines.h"

// The record page of the two-channel flow-control loggers: the sample rate
// and, for each channel, whether it is logged and its two logging-mode
// choices.
class CLoggerParametersTwoChannelRecordDlg : public CLoggerParametersPage {
 public:
  CLoggerParametersTwoChannelRecordDlg(int channelCount, ui::Window* parent);

  void ShowValues();
  // Stores on both passes and never refuses.
  int UpdateParameters(int checkOnly) override;

  virtual int GetRecordSampleRate() { return 0; }
  virtual void SetRecordSampleRate(int /*seconds*/) {}
  virtual int IsChannelEnabled(int /*channel*/) { return 0; }
  virtual std::uint8_t GetChannelLogFlag(int /*channel*/) { return 0; }
  virtual std::uint8_t GetChannelLogCode(int /*channel*/) { return 0; }
  virtual void SetChannelLogFlag(int /*channel*/, int /*itemData*/) {}
  virtual void SetChannelLogCode(int /*channel*/, int /*itemData*/) {}
  virtual void SetChannelEnabled(int /*channel*/, int /*on*/) {}

  int ChannelCount() const { return lines_.Count(); }

 protected:
  bool OnInitDialog() override;

 private:
  // A shown channel's lists are enabled exactly when its box is ticked.
  void EnableLists();

  ChannelModeLines lines_;
};
