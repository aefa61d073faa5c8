#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/logger_parameters_page.h"

namespace ui {
class ComboBox;
}

// The production page of the loggers with the 224-byte block: the model
// list the sheet fills, and where the sheet offers them the serial number
// and the date of manufacture.
class CLoggerParametersProductionTavroTypeParamsDlg : public CLoggerParametersPage {
 public:
  CLoggerParametersProductionTavroTypeParamsDlg(int showSerialAndDate, ui::Window* parent);

  // Refills the model list and redraws the serial number and date from the getters.
  void ShowValues();
  // Checks nothing; the store pass stores the serial number and the date,
  // also when they are hidden.
  int UpdateParameters(int checkOnly) override;

  virtual std::string GetSerialNumber() { return {}; }
  // Three bytes {day, month, year}, or null.
  virtual const std::uint8_t* GetManufactureDate() { return nullptr; }
  // The date is {day 1-31, month 1-12, years since 1900}.
  virtual void SetSerialAndDate(std::string_view /*serial*/, const std::uint8_t* /*date*/) {}
  virtual void FillModelTypeCombo(ui::ComboBox* /*combo*/) {}
  // The sheets call it after loading a parameter file.
  virtual void RefreshValues() { ShowValues(); }

 protected:
  bool OnInitDialog() override;

 private:
  int showSerialAndDate_;
};
