#pragma once

#include "common/logger_parameters_page.h"

struct CommsSettingsImage;
namespace ui {
class ImageList;
}

// PLACEHOLDER: the GPRS settings page of the GPRS-capable sheets. It says
// that it is not built, accepts every check and stores nothing; the sheets
// make it, bind its channel count and refresh it after a Load as they will
// the real page.
class CLoggerParametersGPRSSettingsDlg : public CLoggerParametersPage {
 public:
  CLoggerParametersGPRSSettingsDlg(ui::ImageList* hostImages, CommsSettingsImage* image, int gprsLevel,
                                   ui::Window* parent);

  // Fills every control again from the settings image; nothing to fill yet.
  void RefreshFromParameters() {}
  int UpdateParameters(int /*checkOnly*/) override { return 1; }
  // The number of values the logger sends per record.
  virtual int GetCallChannelCount() { return 1; }

  int GetGprsLevel() const { return gprsLevel_; }

 protected:
  bool OnInitDialog() override;

 private:
  CommsSettingsImage* image_;
  int gprsLevel_;
};
