#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/ui/dialog.h"
#include "params/gprs_settings.h"

namespace ui {
class ComboBox;
}

// Edits one call time of a GPRS logger: hour, minute, destination and
// whether the call is made. The image changes only on OK.
class CConfigureGPRSCallTimeDialog : public ui::Dialog {
 public:
  static constexpr int kDestination = 7214;
  static constexpr int kMinute = 7117;
  static constexpr int kHour = 7116;
  static constexpr int kEnable = 7114;
  static constexpr int kDestinationLabel = 7118;

  CConfigureGPRSCallTimeDialog(CommsSettingsImage* image, int record, ui::Window* parent);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void FillHourCombo();
  void FillMinuteCombo();
  void FillDestinations(int kind);
  void EnableCombos();
  void OnEnable();

  gprs::CallTime copy_;
  CommsSettingsImage* image_;
  int record_;
  ui::ComboBox* destinationCombo_ = nullptr;
  ui::ComboBox* minuteCombo_ = nullptr;
  ui::ComboBox* hourCombo_ = nullptr;
  int enable_ = 0;
};

// What the three call-frequency dialogs share: they work on a copy of the
// image, show destination r and write the copy back whole on OK.
class CGPRSFrequencyUpdateDlg : public ui::Dialog {
 public:
  static constexpr int kDestinationLabel = 7213;
  static constexpr int kEnable = 7108;
  static constexpr int kFrequency1 = 7184;
  static constexpr int kFrequency2 = 7189;
  static constexpr int kStartHour = 7183;
  static constexpr int kEndHour = 7188;

  ~CGPRSFrequencyUpdateDlg() override;

 protected:
  CGPRSFrequencyUpdateDlg(int templateId, int row, CommsSettingsImage* image, ui::Window* parent);

  void DoDataExchange(ui::DataExchange& dx) override;
  bool OnInitDialog() override;
  void OnOK() override;
  // The dialog's own texts and combos, and its fields on OK.
  virtual void SetOwnTexts() = 0;
  virtual void FillCombos() = 0;
  virtual void StoreFields() = 0;

  void FillFrequencyCombo(int id, int p);
  void FillHourCombo(int id, int p);
  // The selected item's data into the copy's byte; nothing without a selection.
  void StoreSelection(int id, std::size_t offset);

  int row_;
  CommsSettingsImage* image_;
  std::array<std::uint8_t, CommsSettingsImage::kSize>& copy() { return *copy_; }

 private:
  std::unique_ptr<std::array<std::uint8_t, CommsSettingsImage::kSize>> copy_;
  int enable_ = 1;
};

class CGPRSSingleFrequencyUpdateDlg : public CGPRSFrequencyUpdateDlg {
 public:
  CGPRSSingleFrequencyUpdateDlg(int row, CommsSettingsImage* image, ui::Window* parent);

 protected:
  void SetOwnTexts() override;
  void FillCombos() override;
  void StoreFields() override;
};

class CGPRSDualFrequencyUpdateDlg : public CGPRSFrequencyUpdateDlg {
 public:
  CGPRSDualFrequencyUpdateDlg(int row, CommsSettingsImage* image, ui::Window* parent);

 protected:
  void SetOwnTexts() override;
  void FillCombos() override;
  void StoreFields() override;
};

class CGPRSDualAlarmFrequencyUpdateDlg : public CGPRSFrequencyUpdateDlg {
 public:
  CGPRSDualAlarmFrequencyUpdateDlg(int row, CommsSettingsImage* image, ui::Window* parent);

 protected:
  void SetOwnTexts() override;
  void FillCombos() override;
  void StoreFields() override;
};
