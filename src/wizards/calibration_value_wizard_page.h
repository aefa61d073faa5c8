#pragma once

#include <cstdint>

#include "platform/ui/dialog.h"

class CWizardFrameDlg;

// The calibration of one channel of the 74- and 184-byte loggers: the pair
// X/Y, the offset and the pulse power points. The wizard reads the values
// back through the getters.
class CCalibrationValueWizardPage : public ui::Dialog {
 public:
  static constexpr int kPairLabel = 7239;
  static constexpr int kOffsetLabel = 7075;
  static constexpr int kPointsLabel = 7340;
  static constexpr int kXEdit = 7077;
  static constexpr int kYEdit = 7078;
  static constexpr int kOffsetEdit = 7079;
  static constexpr int kPointsCombo = 7341;
  static constexpr int kLimit = 9999;

  CCalibrationValueWizardPage(CWizardFrameDlg* wizard, int step, std::uint8_t type, int x, int y, int offset,
                              int powerPoints, int powerPointsAvailable, int readOnly, ui::Window* parent);

  int GetX() const { return x_; }
  int GetY() const { return y_; }
  int GetOffset() const { return offset_; }
  int GetPowerPoints() const { return powerPoints_; }
  std::uint8_t GetType() const { return type_; }

 protected:
  bool OnInitDialog() override;

 private:
  void OnValueTyped(int id, int& value, bool zeroAllowed, int labelText);
  void OnPointsChosen();
  void WriteSummaryLines();

  CWizardFrameDlg* wizard_;
  int step_;
  std::uint8_t type_;
  int readOnly_;
  int x_;
  int y_;
  int offset_;
  int powerPoints_;
  int powerPointsAvailable_;
};
