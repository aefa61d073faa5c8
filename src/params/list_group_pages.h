#pragma once

#include <cstdint>

#include "common/logger_parameters_page.h"

struct CommsSettingsImage;
namespace ui {
class ImageList;
}

// PLACEHOLDERS: the dial-out schedule pages of the sheets of the calling
// loggers (telephone numbers and call times; power windows). Each page says
// that it is not built, accepts every check and stores nothing; the sheet
// calls their refill after a Load as it will call the real pages'.

// PLACEHOLDER: the telephone numbers and call times of a settings image.
class CLoggerParametersCallTimesDlg : public CLoggerParametersPage {
 public:
  CLoggerParametersCallTimesDlg(ui::ImageList* hostImages, CommsSettingsImage* image, int typeCode);
  // Fills both lists again from the image; nothing to fill yet.
  void Reload() {}
  int UpdateParameters(int /*checkOnly*/) override { return 1; }

 protected:
  bool OnInitDialog() override;

 private:
  CommsSettingsImage* image_;
  std::uint8_t typeCode_;
};

// PLACEHOLDER: the power windows of a settings image.
class CLoggerParametersPowerWindowsDlg : public CLoggerParametersPage {
 public:
  CLoggerParametersPowerWindowsDlg(ui::ImageList* hostImages, CommsSettingsImage* image, int typeCode);
  // Rebuilds the list from the image; nothing to list yet.
  void FillList() {}
  int UpdateParameters(int /*checkOnly*/) override { return 1; }

 protected:
  bool OnInitDialog() override;

 private:
  CommsSettingsImage* image_;
  std::uint8_t typeCode_;
};
