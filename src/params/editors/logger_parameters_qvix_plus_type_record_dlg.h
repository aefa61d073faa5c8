#pragma once

#include <cstdint>

#include "common/logger_parameters_page.h"

namespace ui {
class ImageList;
class ListView;
}  // namespace ui

// The record page of the sixteen-channel loggers: start and optional stop
// of recording, sample rate, block or cyclic memory, and a list of the
// configured channels with whether each is logged and its logging mode. A
// double click on a channel edits it in the channel dialog; what is
// confirmed there is stored at once.
class CLoggerParametersQvixPlusTypeRecordDlg : public CLoggerParametersPage {
 public:
  CLoggerParametersQvixPlusTypeRecordDlg(ui::ImageList* images, std::uint8_t showStopTime, int showMemoryChoice,
                                         int channelCount, ui::Window* parent);

  // Redraws the page, the channel list included, from the getters.
  void ShowValues();
  // Stores the times, rate and memory on both passes (the channels are
  // stored by the channel dialog) and never refuses.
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
  virtual int IsChannelEnabled(int /*channel*/) { return 0; }
  virtual int GetChannelLogMode(int /*channel*/) { return 0; }
  virtual int IsChannelConfigured(int /*channel*/) { return 0; }
  virtual void SetChannelEnabled(int /*channel*/, int /*on*/) {}
  virtual void SetChannelLogMode(int /*channel*/, int /*mode*/) {}

  ui::ListView* ChannelList() const;

  // Row icons of the sheet's image list.
  static constexpr int kEnabledIcon = 23;
  static constexpr int kDisabledIcon = 105;

 protected:
  bool OnInitDialog() override;

 private:
  void EnableStopPickers();
  void FillChannelList();
  void OnChannelDoubleClick();

  int showStopTime_;
  int showMemoryChoice_;
  int channelCount_;
  ui::ImageList* images_;
};

// Whether one channel is logged and its logging mode (1: text 196, 0: text 303).
class CLoggerParametersQvixPlusLogModeUpdateDlg : public ui::Dialog {
 public:
  CLoggerParametersQvixPlusLogModeUpdateDlg(int channel, int enabled, int logMode, ui::Window* parent);

  int GetEnabled() const { return enabled_; }
  int GetLogMode() const { return logMode_; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  int enabledCheck_;
  int channel_;
  int enabled_;
  int logMode_;
};
