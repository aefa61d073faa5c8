#pragma once

#include <string>

#include "platform/ui/dialog.h"

// Edits one telephone number of the dial-out schedule. The number is checked
// when its edit loses the focus and on OK; only a valid or empty number ends
// the dialog with OK, without its blanks.
class CTelNumberDlg : public ui::Dialog {
 public:
  static constexpr int kGroup = 7101;
  static constexpr int kLabel = 7102;
  static constexpr int kNumberEdit = 7103;
  static constexpr int kSelect = 7104;

  CTelNumberDlg(int index, std::string number, ui::Window* parent = nullptr);

  const std::string& GetNumber() const { return number_; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;
  void OnOK() override;

 private:
  bool Validate();
  void OnSelect();

  std::string number_;
  int index_;
};
