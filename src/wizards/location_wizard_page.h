#pragma once

#include <string>

#include "wizards/combo_choice_wizard_page.h"

// Within one zone: a stored location, a new location of the entered id, or
// the further choice.
class CLocationWizardPage : public CComboChoiceWizardPage {
 public:
  enum Choice { kStoredLocation = 0, kNewLocation = 1, kFurtherChoice = 2 };
  static constexpr int kIdSize = 8;

  CLocationWizardPage(CWizardFrameDlg* wizard, int step, const std::string& zoneId, const std::string& locationId,
                      int typeCode);

  int GetChoice() const { return choice_; }
  std::string GetLocationId() const;

 protected:
  void FillCombo() override;
  void OnChoice(int index) override;

 private:
  std::string zoneId_;
  char locationId_[kIdSize] = {};
  int choice_ = kNewLocation;
  int type_;
};
