#pragma once

#include <array>
#include <cstdint>

#include "platform/ui/dialog.h"

struct CommsSettingsImage;
namespace ui {
class ComboBox;
}

// Edits one power window (enabled, start and end time of day) on a private
// copy; the caller writes the copy back on OK. An end before the start is
// taken as entered.
class CPowerWindowDlg : public ui::Dialog {
 public:
  static constexpr int kGroup = 7105;
  static constexpr int kEnable = 7106;
  static constexpr int kStartLabel = 7107;
  static constexpr int kEndLabel = 7108;
  static constexpr int kStartHour = 7109;
  static constexpr int kEndHour = 7110;
  static constexpr int kStartMinute = 7111;
  static constexpr int kEndMinute = 7112;

  CPowerWindowDlg(const CommsSettingsImage* image, int index, ui::Window* parent = nullptr);

  // The 6 bytes of the window as edited.
  const std::uint8_t* GetEntry() const { return copy_.data(); }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void OnEnable();

  std::array<std::uint8_t, 6> copy_{};
  int index_;
  std::array<ui::ComboBox*, 4> combos_{};
  int enabled_ = 0;
};
