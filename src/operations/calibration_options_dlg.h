#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"

// A channel is offered for calibration when its input class is 0, 2 or 3.
bool IsAnalogueInputClass(int inputClass);

// The choice after a calibration or zeroing: store the new values (0),
// calibrate again (1) or abort (2). The variants fill the list, name the
// choices and confirm them.
class CCalibrationOptionsDlg : public ui::Dialog {
 public:
  static constexpr int kResultList = 7180;
  static constexpr int kStoreChoice = 7181;
  static constexpr int kAgainChoice = 7182;
  static constexpr int kAbortChoice = 7183;
  static constexpr int kChoiceGroup = 7184;

  explicit CCalibrationOptionsDlg(ui::Window* parent);

  int choice() const { return choice_; }

  virtual void FillResultList() {}
  virtual void SetChoiceTexts() {}
  virtual int ConfirmChoice() { return 1; }
  virtual int ConfirmCancel() { return 1; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool OnCommand(int id, int code) override;

  std::int32_t choice_ = 0;
};

// Picks one analogue channel of the logger.
class CCalibrationChannelSelectDlg : public ui::Dialog {
 public:
  static constexpr int kChannelCombo = 7179;
  static constexpr int kFirstText = 7176;
  static constexpr int kSecondText = 7177;

  CCalibrationChannelSelectDlg(const std::vector<int>& inputClasses, int channelCount, std::string caption,
                               std::string firstText, std::string secondText, ui::Window* parent);

  std::int32_t GetChannel() const { return channel_; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<int> classes_;
  int channelCount_;
  std::string caption_;
  std::string firstText_;
  std::string secondText_;
  std::int32_t channel_ = -1;
};

// Picks the channel, the method (0 single-point, 1 multi-point) and the
// number of set points of a multi-point calibration.
class CCalibrationMethodSelectDialog : public ui::Dialog {
 public:
  static constexpr int kChannelCombo = 7179;
  static constexpr int kChannelLabel = 7341;
  static constexpr int kMethodGroup = 7342;
  static constexpr int kSinglePoint = 7310;
  static constexpr int kMultiPoint = 7311;
  static constexpr int kPointCombo = 7142;
  // Fixed texts of the warning when the method changes.
  static constexpr char kChangeWarning[] =
      "<When the calibration method is changed All analogue channels must be re-calibrated.>";
  static constexpr char kChangeCaption[] = "<Calibration Method Changed>";

  CCalibrationMethodSelectDialog(std::uint8_t currentMethod, const std::vector<int>& inputClasses, int channelCount,
                                 ui::Window* parent);

  std::uint8_t method() const { return method_; }
  std::int32_t GetChannel() const { return channel_; }
  std::int32_t pointCount() const { return pointCount_; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(int id, int code) override;

 private:
  std::uint8_t method_;
  std::vector<int> classes_;
  int channelCount_;
  std::int32_t channel_ = -1;
  std::int32_t pointCount_ = -1;
};
