#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "operations/calibration_comms_dlg.h"
#include "operations/calibration_write_dlg.h"

// The session dialog of multi-point calibration: up to nine set points,
// each an excitation value the user may edit and a value captured from the
// logger's current reading; its stop button ends the session silently, after
// which the caller writes the points into the logger's calibration table.
class CMultiPointCalibrationCommsDlg : public CCalibrationSessionDlg {
 public:
  static constexpr int kMaxPoints = 9;
  static constexpr int kFullScale = 1020;
  static constexpr int kMaxExcitation = 32767;
  static constexpr std::array<int, kMaxPoints> kExcitationEdits = {7149, 7315, 7316, 7317, 7084,
                                                                   7318, 7319, 7320, 7321};
  static constexpr std::array<int, kMaxPoints> kValueEdits = {7330, 7331, 7332, 7333, 7334,
                                                              7335, 7336, 7337, 7338};
  static constexpr std::array<int, kMaxPoints> kPointButtons = {7339, 7322, 7323, 7324, 7325,
                                                                7326, 7327, 7328, 7329};
  static constexpr int kExcitationHeading = 7340;
  static constexpr int kValueHeading = 7000;
  static constexpr int kCalibrationTableStatusText = 1372;

  // pointCount is kept within 2-9.
  CMultiPointCalibrationCommsDlg(const char* caption, const ConnectionJob* job, int pointCount, ui::Window* parent);
  ~CMultiPointCalibrationCommsDlg() override;

  // The default excitation values of n points: 0, then the truncated running
  // sums of 1020 / (n - 1) in single precision, the last exactly 1020.
  static std::array<std::int32_t, kMaxPoints> DefaultExcitations(int pointCount);
  // The table's byte writes for channel block b: the method byte, the point
  // count, then per point the excitation and the value, the first absolute,
  // the others as differences modulo 2^16.
  static std::vector<MemoryByteWrite> CalibrationTableWrites(int block, int pointCount,
                                                             const std::array<std::int32_t, kMaxPoints>& excitations,
                                                             const std::array<std::int32_t, kMaxPoints>& values);
  // A reading's integer value: leading blanks, an optional sign, then the
  // decimal digits up to the first other character; 0 without digits.
  static std::int32_t ReadingValue(const std::string& text);

  int pointCount() const { return pointCount_; }
  bool stopped() const { return stopFlag_ != 0; }
  const std::array<std::int32_t, kMaxPoints>& excitations() const { return excitations_; }
  const std::array<std::int32_t, kMaxPoints>& values() const { return values_; }

  // Runs the calibration write dialog with the table of block b; the
  // dialog's result.
  int WriteCalibrationTable(int block);

  int FinishAborted() override;

 protected:
  void PrepareSession() override;
  void DoDataExchange(ui::DataExchange& dx) override;
  void OnOK() override;
  bool OnCommand(int id, int code) override;
  // The reading has come: the set-point buttons can capture it.
  void EnablePointButtons();
  void CapturePoint(int index);

  std::uint8_t stopFlag_ = 0;

 private:
  int pointCount_;
  std::array<std::int32_t, kMaxPoints> excitations_{};
  std::array<std::int32_t, kMaxPoints> values_{};
};
