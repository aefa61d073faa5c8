/*
 * Declares the pages of the 426-byte-block sheet. Each page forwards its base dialog's getters and
 * setters to a CBlock426View. The production page reads and writes the model-code bytes of the
 * block directly. The sheet creates the view in CreateView and passes the same pointer to every
 * page. The view pointer and the constructor that accepts a recipe are protected so that a derived
 * sheet can reuse both.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "params/editors/logger_parameters_production_params_dlg.h"
#include "params/editors/logger_parameters_qvix_compressed_type_record_dlg.h"
#include "params/logger_parameters_data_calibration_dlg.h"
#include "params/logger_parameters_general_dlg.h"
#include "params/logger_parameters_status_dlg.h"
#include "params/model/block426_view.h"
#include "sheets/type_sheet.h"

// The sheet of the compressed-logging types 11 (one channel) and 66 (two
// channels) over the 426-byte block (record 56). The sheet of type 73 is
// built from the same pages.
namespace sheets {

// Forwards the name, site information and identity to the view, so edits go straight into the
// block.
class CType11GeneralDlg : public CLoggerParametersGeneralDlg {
 public:
  CType11GeneralDlg(CBlock426View* view, std::uint8_t typeCode, const char* zoneId, const char* locationId,
                    int clockErrorFlag, ui::ImageList* hostImages);
  std::string GetName() override { return view_->GetName(); }
  std::string GetSiteInfo() override { return view_->GetComment(); }
  void SetName(const char* name) override { view_->SetName(name); }
  void SetSiteInfo(const char* siteInfo) override { view_->SetComment(siteInfo); }
  void SetIdentity(const char* zoneId, const char* locationId) override { view_->SetLoggerId(zoneId, locationId); }

 private:
  // The page never deletes this pointer, so the sheet's view must outlive the page.
  CBlock426View* view_;
};

class CType11RecordDlg : public CLoggerParametersQvixCompressedTypeRecordDlg {
 public:
  CType11RecordDlg(CBlock426View* view, int showMemoryChoice, int channelCount, std::uint8_t showDataTolerance)
      : CLoggerParametersQvixCompressedTypeRecordDlg(1, showMemoryChoice, channelCount, showDataTolerance, nullptr),
        view_(view) {}

  int GetStartTime() override { return view_->GetStartTime(); }
  int GetStopTime() override { return view_->GetStopTime(); }
  // Whether the stop time is enabled is reported as the view's ValidateStopTime result.
  int IsStopTimeEnabled() override { return view_->ValidateStopTime(); }
  void SetStartTime(int seconds) override { view_->SetStartTime(seconds); }
  void SetStopTime(int seconds) override { view_->SetStopTime(seconds); }
  void SetStopTimeEnabled(int on) override { view_->SetStopTimeEnabled(on); }
  int GetRecordSampleRate() override { return view_->GetInterval(); }
  int IsCyclicMemory() override { return view_->IsCyclicMemory(); }
  void SetRecordSampleRate(int seconds) override { view_->SetInterval(seconds); }
  void SetCyclicMemory(int on) override { view_->SetCyclicMemory(on); }
  // The data tolerance is kept in option byte 75. Item data is cast to a byte when stored, which
  // fits the 0 to 255 the list offers.
  int GetDataTolerance() override { return view_->GetOptionByte75(); }
  void SetDataTolerance(int itemData) override { view_->SetOptionByte75(static_cast<std::uint8_t>(itemData)); }
  int IsChannelEnabled(int ch) override { return view_->IsChannelEnabled(ch); }
  // The view's values are cast down to bytes for the base dialog.
  std::uint8_t GetChannelLogFlag(int ch) override { return static_cast<std::uint8_t>(view_->GetChannelLogFlag(ch)); }
  std::uint8_t GetChannelLogCode(int ch) override { return static_cast<std::uint8_t>(view_->GetChannelLogCode(ch)); }
  void SetChannelLogFlag(int ch, int itemData) override { view_->SetChannelLogFlag(ch, itemData); }
  void SetChannelLogCode(int ch, int itemData) override { view_->SetChannelLogCode(ch, itemData); }
  void SetChannelEnabled(int ch, int on) override { view_->SetChannelEnabled(ch, on); }
  // A channel is available when the view reports a sensor on it.
  int IsChannelAvailable(int ch) override { return view_->HasChannelSensor(ch); }
  // Whole numbers 0 to 255.
  void FillDataToleranceCombo(ui::ComboBox* combo) override;

 protected:
  // Lets derived record pages reach the same view.
  CBlock426View* View() const { return view_; }

 private:
  CBlock426View* view_;
};

class CType11CalibrationDlg : public CLoggerParametersDataCalibrationDlg {
 public:
  CType11CalibrationDlg(CBlock426View* view, std::uint8_t typeCode, int offsetOption, int minMaxOption,
                        int typeChoiceOption)
      : CLoggerParametersDataCalibrationDlg(typeCode, offsetOption, minMaxOption, typeChoiceOption, nullptr),
        view_(view) {}

  void GetChannelCalibration(int ch, std::uint8_t& type, float& factor, float& offset) override;
  // Forwards the calibration unchanged. The getter, defined in the source file, narrows the view's
  // values instead.
  void SetChannelCalibration(int ch, int type, float factor, float offset) override {
    view_->SetChannelCalibration(ch, type, factor, offset);
  }
  void GetMeterReading(int ch, std::int32_t& reading, std::int32_t& multiplierFlag,
                       std::uint8_t& multiplier) override;
  void SetMeterReading(int ch, std::int32_t reading, std::uint8_t multiplier) override {
    view_->SetMeterReading(ch, reading, multiplier);
  }
  // The display mode is the view's min/max mode.
  std::uint8_t GetDisplayMode(int ch) override { return static_cast<std::uint8_t>(view_->GetMinMaxMode(ch)); }
  void SetDisplayMode(int ch, int mode) override { view_->SetMinMaxMode(ch, mode); }
  void GetMinMaxWindow(int ch, std::uint8_t& mode, std::uint8_t& start, std::uint8_t& end) override {
    view_->GetMinMaxWindow(ch, &mode, &start, &end);
  }
  void SetMinMaxWindow(int ch, int mode, int start, int end) override {
    // The mode and window bounds are cast to bytes before the view stores them.
    view_->SetMinMaxWindow(ch, static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(start),
                           static_cast<std::uint8_t>(end));
  }

 private:
  CBlock426View* view_;
};

// The model code, serial number and date of manufacture of the 426-byte
// block; these loggers have no modem bauds.
class CType11ProductionDlg : public CLoggerParametersProductionParamsDlg {
 public:
  explicit CType11ProductionDlg(CBlock426View* view) : CLoggerParametersProductionParamsDlg(0, nullptr), view_(view) {}

  // The model digit is fixed at '5' and has no setter.
  char GetModelDigit() override { return '5'; }
  // The model code is read byte by byte from its offset: 0 comms type, 1 channel count, 2 letter,
  // 3 onward one sensor type per channel, and 7 the suffix.
  char GetCommsType() override { return Char(block426::kModelCode); }
  char GetChannelCount() override { return Char(block426::kModelCode + 1); }
  char GetModelLetter() override { return Char(block426::kModelCode + 2); }
  // Channels 0 to 3 map to offsets 3 to 6, just below the suffix at 7.
  char GetSensorType(int channel) override { return Char(block426::kModelCode + 3 + channel); }
  char GetModelSuffix() override { return Char(block426::kModelCode + 7); }
  void SetCommsType(char type) override { Put(block426::kModelCode, type); }
  void SetChannelCount(char count) override { Put(block426::kModelCode + 1, count); }
  void SetSensorType(int channel, char type) override { Put(block426::kModelCode + 3 + channel, type); }
  void SetModelSuffix(char suffix) override { Put(block426::kModelCode + 7, suffix); }
  // The decimal text of the 20-bit serial number: bits 16-19 are the high
  // nibble of the month byte.
  std::string GetSerialNumber() override;
  // Points into the block itself, so the date reflects later writes.
  const std::uint8_t* GetManufactureDate() override { return view_->Block() + block426::kManufactureDate; }
  void SetSerialAndDate(std::string_view serial, const std::uint8_t* date) override;

 private:
  // Raw byte access to the block at an offset from its start; Put stores the char's bit pattern.
  char Char(int offset) const { return static_cast<char>(view_->Block()[offset]); }
  void Put(int offset, char c) { view_->Block()[offset] = static_cast<std::uint8_t>(c); }
  CBlock426View* view_;
};

class CType11StatusDlg : public CLoggerParametersStatusType11Dlg {
 public:
  // The same view goes to the base; view426_ keeps it for the block-specific calls in FillStatus.
  CType11StatusDlg(CBlock426View* view, int typeCode) : CLoggerParametersStatusType11Dlg(view, typeCode), view426_(view) {}
  // The identity section, then the logging state, the counters and each
  // channel that has a sensor.
  void FillStatus() override;

 private:
  CBlock426View* view426_;
};

class CType11ParametersSheetDlg : public CTypeSheet {
 public:
  // The slots run consecutively from kGeneralSlot in this order; the recipe tables refer to them
  // by name.
  enum Slots : Slot { kGeneral = kGeneralSlot, kRecord, kCalibration, kStatus, kProduction };

  CType11ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                            int clockErrorFlag, ui::Window* parent, CLoggerSession& session);
  static const SheetRecipe& Recipe();

 protected:
  // Accepts any recipe, so a derived sheet can keep these pages under its own tables.
  CType11ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                            int clockErrorFlag, ui::Window* parent, CLoggerSession& session,
                            const SheetRecipe& recipe);
  // Sets view_, which page creation and both id methods dereference.
  void CreateView() override { view_ = MakeView<CBlock426View>(); }
  void CreatePages(const std::string& zoneId, const std::string& locationId) override;
  void ReadLoggerId(std::string& zoneId, std::string& locationId) override { view_->GetLoggerId(zoneId, locationId); }
  void StampLoggerId(const char* zoneId, const char* locationId) override { view_->SetLoggerId(zoneId, locationId); }
  // The General page, the Data Calibration page with its options and the
  // status page; the record and production pages are the sheet's own.
  void CreateSharedPages(const std::string& zoneId, const std::string& locationId, int calibrationOptions);

  // Stays nullptr until CreateView runs; protected so derived sheets build their pages on it.
  CBlock426View* view_ = nullptr;
};

}  // namespace sheets
