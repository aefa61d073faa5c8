#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/logger_parameters_page.h"

// The production page: the logger's model code ("VEK", model digit, comms
// type, channel count, model letter, "/", four sensor types and a suffix),
// serial number, date of manufacture and, where the logger has them, the
// two modem baud rates. Shown first when the host runs in production mode.
class CLoggerParametersProductionParamsDlg : public CLoggerParametersPage {
 public:
  CLoggerParametersProductionParamsDlg(int showModemBauds, ui::Window* parent);

  // Redraws every control from the getters.
  void ShowValues();
  // Checks nothing; the store pass stores every offered choice, the suffix,
  // the bauds when shown, and last the serial number with the date.
  int UpdateParameters(int checkOnly) override;

  virtual char GetModelDigit() { return '6'; }
  virtual char GetCommsType() { return '0'; }
  virtual char GetChannelCount() { return '0'; }
  virtual char GetModelLetter() { return 'L'; }
  virtual char GetSensorType(int /*channel*/) { return '0'; }
  virtual char GetModelSuffix() { return '0'; }
  virtual std::uint8_t GetInternalModemBaud() { return 0; }
  virtual std::uint8_t GetExternalModemBaud() { return 0; }
  virtual std::string GetSerialNumber() { return {}; }
  // Three bytes {day, month, year}, or null.
  virtual const std::uint8_t* GetManufactureDate() { return nullptr; }
  virtual void SetCommsType(char /*type*/) {}
  virtual void SetChannelCount(char /*count*/) {}
  virtual void SetSensorType(int /*channel*/, char /*type*/) {}
  virtual void SetModelSuffix(char /*suffix*/) {}
  virtual void SetInternalModemBaud(std::uint8_t /*index*/) {}
  virtual void SetExternalModemBaud(std::uint8_t /*index*/) {}
  // The date is {day 1-31, month 1-12, years since 1900}.
  virtual void SetSerialAndDate(std::string_view /*serial*/, const std::uint8_t* /*date*/) {}
  // The sheets call it after loading a parameter file: the page shows what
  // was loaded, so that the next store does not write the old controls back.
  virtual void RefreshValues() { ShowValues(); }

  int ShowsModemBauds() const { return showModemBauds_; }

 protected:
  bool OnInitDialog() override;

 private:
  int showModemBauds_;
};
