#pragma once

#include "wizards/combo_choice_wizard_page.h"

// How often the logger records: an interval from the family's table, or for
// the high-rate logger a number of samples per second.
class CSampleIntervalWizardPage : public CComboChoiceWizardPage {
 public:
  // The families with the short table (49, 53) take it; every other type
  // the long one.
  CSampleIntervalWizardPage(CWizardFrameDlg* wizard, int step, int typeCode, int interval);
  int GetCurrentInterval() const { return interval_; }

  // Entry index of the table: its seconds and the word text of its unit;
  // false past the end.
  virtual bool GetInterval(int index, int& seconds, int& unitText) const;

 protected:
  void FillCombo() override;
  void OnChoice(int index) override;

 private:
  bool shortTable_;
  int interval_;
};

class CSamplesPerSecondWizardPage : public CComboSelection2WizardPage {
 public:
  CSamplesPerSecondWizardPage(CWizardFrameDlg* wizard, int step, int samplesPerSecond);
  int GetSamplesPerSecond() const { return samplesPerSecond_; }

 protected:
  void FillCombo() override;
  void OnChoice(int index) override;

 private:
  int samplesPerSecond_;
};
