#pragma once

#include <string>

#include "platform/ui/dialog.h"

class CWizardFrameDlg;

// The number the logger is dialled with and, for the connections that use
// it, the second (pager) number. A number is checked when its edit loses the
// focus and again when the wizard reads it.
class CTelNumberWizardPage : public ui::Dialog {
 public:
  static constexpr int kNumberLabel = 7302;
  static constexpr int kPagerLabel = 7303;
  static constexpr int kNumberEdit = 7304;
  static constexpr int kPagerEdit = 7305;
  static constexpr int kMaxNumberLength = 29;

  CTelNumberWizardPage(CWizardFrameDlg* wizard, int step, std::string telNumber, std::string pagerNumber,
                       int showPager, ui::Window* parent);

  std::string GetTelNumber();
  std::string GetPagerNumber();

 protected:
  bool OnInitDialog() override;

 private:
  void CheckNumber(int editId, std::string& number);
  void WriteSummary();

  CWizardFrameDlg* wizard_;
  int step_;
  int showPager_;
  std::string telNumber_;
  std::string pagerNumber_;
};
