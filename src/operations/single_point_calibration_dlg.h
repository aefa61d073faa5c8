#pragma once

#include <cstdint>
#include <string>

#include "operations/calibration_options_dlg.h"
#include "operations/channel_calibration_dlg.h"

// The single-point calibration of one channel: the logger streams the low
// point ("CL") and, after the action button, the high point ("CH"); the
// user has it store them, calibrates again or abandons.
class CSinglePointCalibrationDlg : public CChannelCalibrationDlg {
 public:
  static constexpr int kCaptionText = 1110;

  CSinglePointCalibrationDlg(const ConnectionJob* job, CLoggerSession* session, int channel, int channelGiven,
                             ui::Window* parent);

  void Recalibrate() { Restart(); }
  const std::string& lowText() const { return lowText_; }
  const std::string& highText() const { return highText_; }
  // The top row of the result list: low, high and difference texts.
  std::string ResultText(int column) const;

  void OnSessionStarting() override;

 protected:
  Op OpOf(std::int32_t code) const override;
  void RunOptions(bool afterCancel) override;
  bool ParseReading(const std::string& line) override;
  void SetPhase(int phase) override;
  void ShowReading(const std::string& text) override;
  void AddResultRow() override;
  void TakeLiveValue(std::int16_t value) override;
  void ClearReadings() override;
  void WriteMemoryValues() override;
  std::int32_t ModeText() const override { return 1139; }
  int LoggerErrorText() const override { return 1151; }
  int LoggerErrorCaption() const override { return 1150; }

 private:
  std::string lowText_;
  std::string highText_;
  std::int16_t low_ = 0;
  std::int16_t high_ = 0;
};

// The single-point calibration's options: the readings, then store, again
// or abort; a confirmed choice goes on with the calibration's script.
class CCalibrationResultDlg : public CCalibrationOptionsDlg {
 public:
  CCalibrationResultDlg(CSinglePointCalibrationDlg* parent, bool afterCancel, std::string low, std::string high,
                        std::string difference, int channel);

  void FillResultList() override;
  void SetChoiceTexts() override;
  int ConfirmChoice() override;
  int ConfirmCancel() override;

 private:
  int ConfirmAbort();
  CSinglePointCalibrationDlg* calibration_;
  bool afterCancel_;
  std::string texts_[3];
  int channel_;
};

// The three columns of the readings, each trunc((width div 12) x 3.8) wide.
void AddCalibrationResultColumns(ui::Window* list);
