#pragma once

#include <cstdint>

#include "platform/ui/dialog.h"

// Edits one 4-byte switching entry in place: day code, time of day, state.
class CEditPRVTimesDlg : public ui::Dialog {
 public:
  CEditPRVTimesDlg(std::uint8_t* entry, ui::Window* parent);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void ApplyDayRule();

  std::uint8_t* entry_;
};
