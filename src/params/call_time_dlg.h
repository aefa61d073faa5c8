#pragma once

#include <array>
#include <cstdint>

#include "platform/ui/dialog.h"

struct CommsSettingsImage;
namespace ui {
class ComboBox;
}

// Edits one call time of the dial-out schedule (hour, minute, the number it
// dials, enabled) on a private copy; the caller writes the copy back on OK.
class CCallTimeDlg : public ui::Dialog {
 public:
  static constexpr int kGroup = 7113;
  static constexpr int kEnable = 7114;
  static constexpr int kTimeLabel = 7115;
  static constexpr int kHour = 7116;
  static constexpr int kMinute = 7117;
  static constexpr int kNumberLabel = 7118;
  static constexpr int kNumber = 7119;

  CCallTimeDlg(const CommsSettingsImage* image, int index, int numberCount, ui::Window* parent = nullptr);

  // {minute, hour, number index} as edited.
  const std::uint8_t* GetEntry() const { return copy_.data(); }
  bool IsEnabled() const { return enabled_ != 0; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void FillCombos();
  void EnableCombos();

  std::array<std::uint8_t, 3> copy_{};
  const CommsSettingsImage* image_;
  int index_;
  int numberCount_;
  ui::ComboBox* hour_ = nullptr;
  ui::ComboBox* minute_ = nullptr;
  ui::ComboBox* number_ = nullptr;
  int enabled_ = 0;
};
