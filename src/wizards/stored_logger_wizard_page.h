#pragma once

#include <cstdint>
#include <string>

#include "wizards/combo_choice_wizard_page.h"

// The zone the logger goes to, from the zones the data folder knows: those
// of the stored locations and those with a zone folder, each only when its
// zone record exists. A zone the data folder does not know is offered as it
// stands, under the first row ("no zone").
class CStoredLoggerWizardPage : public CComboChoiceWizardPage {
 public:
  static constexpr int kKnownZone = 0;
  static constexpr int kUnknownZone = 1;
  static constexpr int kNoZone = 2;

  CStoredLoggerWizardPage(CWizardFrameDlg* wizard, int step, const std::string& zoneId);

  std::string GetZoneId() const { return zoneId_; }
  int GetChoiceData() const { return choiceData_; }

 protected:
  void FillCombo() override;
  void OnChoice(int index) override;

 private:
  void AddZone(const std::string& zone, int part1, bool& selected);

  std::string zoneId_;
  int choiceData_ = kNoZone;
};
