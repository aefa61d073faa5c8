#pragma once

#include <cstdint>

#include "platform/ui/dialog.h"

class CWizardFrameDlg;

// Whether the logger calls in by itself, and at which time of day. A
// disabled autocall keeps its time; its summary line then has no value.
class CAutocallDlg : public ui::Dialog {
 public:
  static constexpr int kEnable = 7314;
  static constexpr int kTimeLabel = 7315;
  static constexpr int kTime = 7316;

  CAutocallDlg(CWizardFrameDlg* wizard, int step, std::uint32_t callTime, int enabled, ui::Window* parent = nullptr);

  int IsEnabled();
  // Seconds of the day.
  std::uint32_t GetCallTime();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void WriteSummary();

  CWizardFrameDlg* wizard_;
  int step_;
  int enabled_;
  std::uint32_t callTime_;
};
