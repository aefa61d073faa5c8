#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "params/editors/logger_parameters_production_params_dlg.h"
#include "params/logger_parameters_status_dlg.h"

// What the sheets of types 10/61/62 and 71 share about a logger's make: an
// eight-byte model code {comms type, channel count, model letter, four
// sensor types, suffix}, a 16-bit serial word whose bits 16-19 ride in the
// high nibble of the month byte of the date of manufacture, and the
// identity lines of the status tree built from them.
namespace sheets {

// Where one block keeps these fields.
struct ModelCodeLayout {
  int modelCode;
  int serialWord;
  int manufactureDate;  // {day, month (low nibble), year since 1900}
  int secondDate;       // {day, month, year}
  int internalBaud = -1;  // -1: the logger has no modem bauds
  int externalBaud = -1;
};

// The production page over those fields. The model letter is always 'L'.
class CModelCodeProductionPage : public CLoggerParametersProductionParamsDlg {
 public:
  CModelCodeProductionPage(std::uint8_t* block, const ModelCodeLayout& layout);

  char GetModelDigit() override { return '6'; }
  char GetCommsType() override { return Char(0); }
  char GetChannelCount() override { return Char(1); }
  // Writes 'L' into its byte first.
  char GetModelLetter() override;
  char GetSensorType(int channel) override { return Char(3 + channel); }
  char GetModelSuffix() override { return Char(7); }
  std::uint8_t GetInternalModemBaud() override { return Baud(layout_.internalBaud); }
  std::uint8_t GetExternalModemBaud() override { return Baud(layout_.externalBaud); }
  std::string GetSerialNumber() override;
  const std::uint8_t* GetManufactureDate() override { return block_ + layout_.manufactureDate; }
  void SetCommsType(char type) override { Put(0, type); }
  void SetChannelCount(char count) override { Put(1, count); }
  void SetSensorType(int channel, char type) override { Put(3 + channel, type); }
  void SetModelSuffix(char suffix) override { Put(7, suffix); }
  void SetInternalModemBaud(std::uint8_t index) override { PutBaud(layout_.internalBaud, index); }
  void SetExternalModemBaud(std::uint8_t index) override { PutBaud(layout_.externalBaud, index); }
  // The low 16 bits of the decimal text go into the serial word; the month
  // goes into the low nibble of its byte, whose high nibble (serial bits
  // 16-19) is kept.
  void SetSerialAndDate(std::string_view serial, const std::uint8_t* date) override;

 private:
  char Char(int at) const;
  void Put(int at, char c);
  std::uint8_t Baud(int offset) const { return offset < 0 ? 0 : block_[offset]; }
  void PutBaud(int offset, std::uint8_t index) {
    if (offset >= 0) block_[offset] = index;
  }

  std::uint8_t* block_;
  ModelCodeLayout layout_;
};

// The 20-bit serial number: the word and the high nibble of the month byte.
std::uint32_t ModelSerialNumber(const std::uint8_t* block, const ModelCodeLayout& layout);

// The four identity lines: model code, serial number, date of manufacture
// and the second date.
void AddModelIdentityLines(CLoggerParametersStatusDlg& page, ui::TreeItem parent, const std::uint8_t* block,
                           const ModelCodeLayout& layout);

}  // namespace sheets
