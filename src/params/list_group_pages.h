#pragma once

#include <cstdint>

#include "params/list_edit_dlg.h"
#include "params/report_list2_parameters_dialog.h"

struct CommsSettingsImage;

// The dial-out schedule pages of the sheets of the calling loggers. Each
// edit goes into the settings image when its dialog closes with OK; the pages
// accept every check and store nothing more. A sheet refills them after a
// parameter file has been loaded into the image.

// The telephone numbers (first list) and the call times (second list).
class CLoggerParametersCallTimesDlg : public CReportList2ParametersDialog {
 public:
  CLoggerParametersCallTimesDlg(ui::ImageList* hostImages, CommsSettingsImage* image, int typeCode);
  // Fills both lists again from the image.
  void Reload();

  void FillFirstList() override;
  void FillSecondList() override;
  void EditFirstListItem(int index) override;
  void EditSecondListItem(int index) override;

 private:
  std::uint8_t typeCode_;
  CommsSettingsImage* image_;
  int numberCount_;
};

// The power windows.
class CLoggerParametersPowerWindowsDlg : public CListEditDlg {
 public:
  CLoggerParametersPowerWindowsDlg(ui::ImageList* hostImages, CommsSettingsImage* image, int typeCode);

  void FillList() override;
  void EditItem(int row) override;

 private:
  CommsSettingsImage* image_;
  std::uint8_t typeCode_;
};
