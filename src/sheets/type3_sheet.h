/*
 * Declares the type-3 pages and sheet, each page an adapter that forwards the shared parameter
 * dialogs' virtual getters and setters to one CBlock184View. The sheet creates that view in
 * CreateView, hands the same pointer to every page and routes logger-id reads and stamps through
 * it, so all pages edit one image of the block. The pages keep only a raw pointer to the view.
 */
#pragma once

#include <cstdint>
#include <string>

#include "params/logger_parameters_general_dlg.h"
#include "params/logger_parameters_record_dlg.h"
#include "params/logger_parameters_status_dlg.h"
#include "params/model/block184_view.h"
#include "sheets/type_sheet.h"

// The sheet of the seven-channel types 3 and 50 over the 184-byte block
// (record 3); type 50 also shows its dial-out schedule. The whole block is
// stored, so the fields past the first 74 bytes travel with it.
namespace sheets {

class CType3GeneralDlg : public CLoggerParametersGeneralDlg {
 public:
  CType3GeneralDlg(CBlock184View* view, std::uint8_t typeCode, const char* zoneId, const char* locationId,
                   int clockErrorFlag, ui::ImageList* hostImages);
  std::string GetName() override { return view_->GetName(); }
  void SetName(const char* name) override { view_->SetName(name); }

 private:
  CBlock184View* view_;
};

class CType3RecordDlg : public CLoggerParametersRecordDlg {
 public:
  CType3RecordDlg(CBlock184View* view, ui::ImageList* hostImages, std::uint8_t typeCode);

  // The page works in unsigned times and the view in signed 32-bit ones; the casts keep the bit
  // pattern, so 0xFFFFFFFF set here is stored as -1.
  std::uint32_t GetStartTime() override { return static_cast<std::uint32_t>(view_->GetStartTime()); }
  std::uint32_t GetStopTime() override { return static_cast<std::uint32_t>(view_->GetStopTime()); }
  int IsStopTimeEnabled() override { return view_->IsStopTimeEnabled(); }
  void SetStartTime(std::uint32_t time) override { view_->SetStartTime(static_cast<std::int32_t>(time)); }
  void SetStopTime(std::uint32_t time) override { view_->SetStopTime(static_cast<std::int32_t>(time)); }
  void SetStopTimeEnabled(int on) override { view_->SetStopTimeEnabled(on); }
  // The logger has one interval for all its channels.
  int GetChannelInterval(int) override { return view_->GetInterval(); }
  // The channel argument is ignored, so setting any channel's interval sets the one interval the
  // view holds.
  void SetChannelInterval(int, int seconds) override { view_->SetInterval(seconds); }
  int IsCyclicMemory() override { return view_->IsCyclicMemory(); }
  void SetCyclicMemory(int on) override { view_->SetCyclicMemory(on); }
  int GetChannelOffset(int ch) override { return view_->GetChannelOffset(ch); }
  // The value is narrowed to 16 bits signed, so 40000 would be stored as -25536.
  void SetChannelOffset(int ch, int value) override { view_->SetChannelOffset(ch, static_cast<std::int16_t>(value)); }
  int GetCalibrationX(int ch) override { return view_->GetCalibrationX(ch); }
  // Narrowed to 16 bits unsigned: 70000 would be stored as 4464.
  void SetCalibrationX(int ch, int value) override { view_->SetCalibrationX(ch, static_cast<std::uint16_t>(value)); }
  int GetCalibrationY(int ch) override { return view_->GetCalibrationY(ch); }
  void SetCalibrationY(int ch, int value) override { view_->SetCalibrationY(ch, static_cast<std::uint16_t>(value)); }
  int GetPulsePowerPoints(int ch) override { return view_->GetPulsePowerPoints(ch); }
  // Narrowed to 8 bits, so 300 would be stored as 44.
  void SetPulsePowerPoints(int ch, int value) override {
    view_->SetPulsePowerPoints(ch, static_cast<std::uint8_t>(value));
  }
  int IsChannelEnabled(int ch) override { return view_->IsChannelEnabled(ch); }
  void SetChannelEnabled(int ch, int on) override { view_->SetChannelEnabled(ch, on); }
  std::uint8_t IsNonPulseChannel(int ch) override { return static_cast<std::uint8_t>(view_->IsNonPulseChannel(ch)); }

 private:
  CBlock184View* view_;
};

// The status tree of the 184-byte block.
void FillBlock184Status(CLoggerParametersStatusDlg& page, const std::uint8_t* block, int typeCode);

// FillStatus reads the view's block afresh on each call.
class CType3StatusDlg : public CLoggerParametersStatusDlg {
 public:
  CType3StatusDlg(CBlock184View* view, int typeCode) : CLoggerParametersStatusDlg(typeCode, nullptr), view_(view) {}
  void FillStatus() override { FillBlock184Status(*this, view_->Block(), GetTypeCode()); }

 private:
  CBlock184View* view_;
};

class CType3ParametersSheetDlg : public CTypeSheet {
 public:
  // Unlike type 1, the status slot comes before the two list-group slots.
  enum Slots : Slot { kGeneral = kGeneralSlot, kRecord, kStatus, kPowerWindows, kCallTimes };

  CType3ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                           int clockErrorFlag, ui::Window* parent, CLoggerSession& session);
  static const SheetRecipe& Recipe();

 protected:
  // CreatePages and the logger-id overrides use view_ without a null check, so they rely on this
  // having run first.
  void CreateView() override { view_ = MakeView<CBlock184View>(); }
  void CreatePages(const std::string& zoneId, const std::string& locationId) override;
  void ReadLoggerId(std::string& zoneId, std::string& locationId) override { view_->GetLoggerId(zoneId, locationId); }
  void StampLoggerId(const char* zoneId, const char* locationId) override { view_->SetLoggerId(zoneId, locationId); }

 private:
  CBlock184View* view_ = nullptr;
};

}  // namespace sheets
