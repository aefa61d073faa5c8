#pragma once

#include <cstdint>
#include <string>

#include "operations/calibration_options_dlg.h"
#include "operations/channel_calibration_dlg.h"

// Zeroes one channel: the logger streams its raw reading ("CL"); the user
// has it store the reading as the channel's zero, zeroes again or abandons.
class CZeroTransducerDlg : public CChannelCalibrationDlg {
 public:
  static constexpr int kCaptionText = 1111;

  // channel -1: the dialog chooses.
  CZeroTransducerDlg(const ConnectionJob* job, CLoggerSession* session, int channel, ui::Window* parent);

  // 1 when the logger stored the zero.
  std::int32_t stored() const { return stored_; }
  void Rezero() { Restart(); }
  const std::string& zeroText() const { return zeroText_; }

  void OnSessionStarting() override;
  int OnTransactionResult() override;

 protected:
  Op OpOf(std::int32_t code) const override;
  std::vector<std::int32_t> CalibrationCodes() const override { return {36, 40, 41, 43, 44, 45, 46}; }
  void RunOptions(bool afterCancel) override;
  bool ParseReading(const std::string& line) override;
  void SetPhase(int phase) override;
  void ShowReading(const std::string& text) override;
  void AddResultRow() override;
  void TakeLiveValue(std::int16_t value) override;
  void ClearReadings() override { zeroText_.clear(); }
  void WriteMemoryValues() override;
  std::int32_t ModeText() const override { return 1125; }
  int LoggerErrorText() const override { return 1135; }
  int LoggerErrorCaption() const override { return 1134; }
  void SkipProtocol() override {
    CChannelCalibrationDlg::SkipProtocol();
    stored_ = 0;
  }

 private:
  std::string zeroText_;
  std::int16_t zero_ = 0;
  std::int32_t stored_ = 0;
};

// The zeroing's options: the reading, then store, again or abort.
class CZeroResultDlg : public CCalibrationOptionsDlg {
 public:
  CZeroResultDlg(CZeroTransducerDlg* parent, bool afterCancel, std::string reading, int channel);

  void FillResultList() override;
  void SetChoiceTexts() override;
  int ConfirmChoice() override;
  int ConfirmCancel() override;

 private:
  int ConfirmAbort();
  CZeroTransducerDlg* zero_;
  bool afterCancel_;
  std::string reading_;
  int channel_;
};
