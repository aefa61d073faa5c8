#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/dialog.h"

// Edits how many days one position of the secondary table lasts; stays open
// until the entry is a whole number from 0 to 255 or it is cancelled.
class CLoggerParametersSecondaryTimeControlUpdateDlg : public ui::Dialog {
 public:
  CLoggerParametersSecondaryTimeControlUpdateDlg(int position, std::string stateText, std::uint8_t duration,
                                                 ui::Window* parent);

  int position;
  std::string stateText;
  std::uint8_t duration;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
};
