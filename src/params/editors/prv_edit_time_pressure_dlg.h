#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/dialog.h"

// Edits one 8-byte time/pressure entry in place: day code, time of day and
// the pressure to hold. A refused pressure quietly shows the one before it.
class CEditPRVTimePressureDlg : public ui::Dialog {
 public:
  CEditPRVTimePressureDlg(std::uint8_t* entry, ui::Window* parent);

  float GetPressure() const { return pressure_; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void ApplyDayRule();
  void ConvertPressure();

  float pressure_;
  std::uint8_t* entry_;
  std::string pressureText_;
};
