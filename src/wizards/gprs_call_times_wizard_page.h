#pragma once

#include <string>

#include "platform/ui/dialog.h"
#include "params/gprs_settings.h"

class CLoggerSession;
class CWizardFrameDlg;
namespace ui {
class ComboBox;
class ImageList;
class ListView;
}  // namespace ui

// How a GPRS logger calls in: at up to eight call times, at one frequency,
// at two frequencies with a daily window, or at a normal and an alarm
// frequency. Rows are edited through the call-time and frequency dialogs,
// which write the image at once; the mode is written when the user moves on.
class CGPRSCallTimesWizardPage : public ui::Dialog {
 public:
  static constexpr int kModeLabel = 7190;
  static constexpr int kModeCombo = 7185;
  static constexpr int kList = 7210;
  static constexpr int kBatteryOption = 7141;
  static constexpr int kBatteryNote = 7368;
  static constexpr int kEnabledImage = 81;
  static constexpr int kDisabledImage = 82;
  // Above this many calls a day the user is warned.
  static constexpr int kCallsPerDayWarning = 12;

  enum Mode { kCallTimes = 0, kSingleFrequency = 1, kDualFrequency = 2, kDualAlarmFrequency = 3 };

  CGPRSCallTimesWizardPage(CWizardFrameDlg* wizard, int step, CLoggerSession* session, CommsSettingsImage* image,
                           ui::ImageList* images);
  ~CGPRSCallTimesWizardPage() override;

  virtual int GetCallCountFactor() { return 1; }
  // Writes the mode into the image and checks the destinations in use: 1
  // lets the wizard go on. Non-zero skip: 1 at once.
  virtual int CheckAndStore(int skip);

  int mode() const { return mode_; }
  bool dualAlarmOffered() const { return dualAlarmOffered_ != 0; }
  bool dualFrequencyOffered() const { return dualFrequencyOffered_ != 0; }
  // The calls a day the image's schedule makes in the current mode.
  int CountCallsPerDay() const;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void InitState();
  void FillModeCombo();
  void BuildList();
  void WriteSummary();
  void OnModeChanged();
  void OnListDblClk();
  // Frequency rows: record r calls destination r.
  bool RowEnabled(int r) const;
  // The first destination in use that is empty (1-based), 0 when none.
  int FirstEmptyDestination() const;

  CWizardFrameDlg* wizard_;
  int step_;
  CLoggerSession* session_;
  CommsSettingsImage* image_;
  ui::ComboBox* modeCombo_ = nullptr;
  ui::ListView* list_ = nullptr;
  int mode_ = kCallTimes;
  int dualAlarmOffered_ = 0;
  int dualFrequencyOffered_ = 1;
  int twoDestinations_ = 1;
  ui::ImageList* images_;
};
