#pragma once

#include <string>

#include "platform/ui/dialog.h"

class CWizardFrameDlg;
namespace ui {
class ComboBox;
}

// A page of one combo that tells its subclass when to fill it and what the
// user chose, with two buttons a subclass may show.
class CComboChoiceWizardPage : public ui::Dialog {
 public:
  static constexpr int kLabel = 7342;
  static constexpr int kCombo = 7343;
  static constexpr int kSelect = 7185;
  static constexpr int kSelect2 = 7186;

  CComboChoiceWizardPage(CWizardFrameDlg* wizard, int step, ui::Window* parent);
  int GetSelectedIndex() const { return selected_; }

 protected:
  CComboChoiceWizardPage(int templateId, CWizardFrameDlg* wizard, int step, ui::Window* parent);

  virtual void FillCombo() {}
  virtual void OnChoice(int /*index*/) {}
  virtual void OnSelect() {}
  virtual void OnSelect2() {}

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

  CWizardFrameDlg* wizard_;
  int step_;
  int selected_ = -1;
  ui::ComboBox* combo_ = nullptr;

 private:
  void OnSelectionChanged();
};

// The same page without buttons, on its own template.
class CComboSelection2WizardPage : public CComboChoiceWizardPage {
 public:
  static constexpr int kNote = 7151;
  CComboSelection2WizardPage(CWizardFrameDlg* wizard, int step);
};

// How often the logger samples (0-255).
class CSampleRateWizardPage : public CComboSelection2WizardPage {
 public:
  CSampleRateWizardPage(CWizardFrameDlg* wizard, int step, int sampleRate);
  int GetSampleRate() const { return sampleRate_; }

 protected:
  void FillCombo() override;
  void OnChoice(int index) override;

 private:
  int sampleRate_;
};
