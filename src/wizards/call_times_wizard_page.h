#pragma once

#include <cstdint>

#include "wizards/list_wizard_page.h"

class CLoggerSession;
struct CommsSettingsImage;

// The upload wizard's pages of a calling logger's dial-out schedule: its
// telephone numbers, call times and power windows. Edits go straight into
// the settings image; Load puts back the settings read from the logger (the
// button is hidden when the session holds none).

class CCallTimesWizardPage : public CListWizardPage {
 public:
  // Marks the two call frequency bytes of the image as not set.
  CCallTimesWizardPage(CWizardFrameDlg* wizard, int step, CommsSettingsImage* image, int typeCode,
                       CLoggerSession* session);

  void FillList() override;
  void EditItem(int row) override;
  void OnLoad() override;
  // Warns (without stopping the wizard) when no call time is enabled.
  void WarnIfNoCallTimes();
  int GetEnabledCount() const { return enabledCount_; }

 private:
  CommsSettingsImage* image_;
  std::uint8_t typeCode_;
  int enabledCount_ = 0;
  int numberCount_;
  CLoggerSession* session_;
};

class CPowerWindowsWizardPage : public CListWizardPage {
 public:
  CPowerWindowsWizardPage(CWizardFrameDlg* wizard, int step, CommsSettingsImage* image, int typeCode,
                          CLoggerSession* session);

  void FillList() override;
  void EditItem(int row) override;
  void OnLoad() override;

 private:
  CommsSettingsImage* image_;
  std::uint8_t typeCode_;
  CLoggerSession* session_;
};

class CTelNumbersWizardPage : public CListWizardPage {
 public:
  CTelNumbersWizardPage(CWizardFrameDlg* wizard, int step, int typeCode, CommsSettingsImage* image,
                        CLoggerSession* session);

  void FillList() override;
  void EditItem(int row) override;
  void OnLoad() override;

 private:
  CommsSettingsImage* image_;
  int numberCount_;
  CLoggerSession* session_;
};
