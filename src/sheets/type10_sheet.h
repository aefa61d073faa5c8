/*
 * Declares the pages of the 384-byte-block sheet. Each page is a base parameter dialog whose
 * getters and setters forward straight to a CBlock384View, so edits go into the shared block. The
 * sheet creates that view in CreateView and hands the same pointer to every page in CreatePages.
 * The production page instead works on the raw block bytes through the model-code layout.
 */
#pragma once

#include <cstdint>
#include <string>

#include "params/editors/logger_parameters_qvix_plus_type_record_dlg.h"
#include "params/logger_parameters_general_dlg.h"
#include "params/logger_parameters_status_dlg.h"
#include "params/model/block384_view.h"
#include "sheets/model_code_pages.h"
#include "sheets/type_sheet.h"

// The sheet of the sixteen-channel types 10, 61 and 62 over the 384-byte
// block (record 61); types 10 and 62 also show their call times and power
// windows, kept in the sheet's copy of the communication settings.
namespace sheets {

// Forwards the name, site information and identity to the view, so edits on the General page
// change the block directly.
class CType10GeneralDlg : public CLoggerParametersGeneralDlg {
 public:
  CType10GeneralDlg(CBlock384View* view, std::uint8_t typeCode, const char* zoneId, const char* locationId,
                    int clockErrorFlag, ui::ImageList* hostImages, const std::uint8_t* gsmClock);
  std::string GetName() override { return view_->GetName(); }
  std::string GetSiteInfo() override { return view_->GetComment(); }
  void SetName(const char* name) override { view_->SetName(name); }
  void SetSiteInfo(const char* siteInfo) override { view_->SetComment(siteInfo); }
  void SetIdentity(const char* zoneId, const char* locationId) override { view_->SetLoggerId(zoneId, locationId); }

 private:
  // The page never deletes this pointer, so the sheet's view must outlive the page.
  CBlock384View* view_;
};

class CType10RecordDlg : public CLoggerParametersQvixPlusTypeRecordDlg {
 public:
  // The base receives the channel count block384::kChannels; the other arguments are fixed.
  CType10RecordDlg(CBlock384View* view, ui::ImageList* hostImages)
      : CLoggerParametersQvixPlusTypeRecordDlg(hostImages, 1, 1, block384::kChannels, nullptr), view_(view) {}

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
  // A channel counts as enabled when the view marks it as logged; SetChannelEnabled writes the
  // same logged state.
  int IsChannelEnabled(int ch) override { return view_->IsChannelLogged(ch); }
  int GetChannelLogMode(int ch) override { return view_->GetChannelLogMode(ch); }
  int IsChannelConfigured(int ch) override { return view_->IsChannelConfigured(ch); }
  void SetChannelEnabled(int ch, int on) override { view_->SetChannelLogged(ch, on); }
  void SetChannelLogMode(int ch, int mode) override { view_->SetChannelLogMode(ch, mode); }

 private:
  CBlock384View* view_;
};

// The second date {day, month, year} the status tree shows.
inline constexpr int kBlock384SecondDate = 229;
// Model code 200-207, bauds 216-217, serial word 224, dates 226 and 229.
inline constexpr ModelCodeLayout kBlock384Model{block384::kModelCode, block384::kSerialNumber,
                                                block384::kManufactureDate, kBlock384SecondDate, block384::kInternalBaud,
                                                block384::kExternalBaud};

class CType10ProductionDlg : public CModelCodeProductionPage {
 public:
  // The block pointer is captured once at construction, so the block must not move while the page
  // exists.
  explicit CType10ProductionDlg(CBlock384View* view) : CModelCodeProductionPage(view->Block(), kBlock384Model) {}
};

// The status tree of the 384-byte block: identity, logging state, counters
// and one section for each configured channel.
void FillBlock384Status(CLoggerParametersStatusDlg& page, CBlock384View& view, int typeCode);
// Where the 384-byte block keeps the value of channel c (0-15).
int Block384ChannelValueOffset(int channel);

class CType10StatusDlg : public CLoggerParametersStatusDlg {
 public:
  CType10StatusDlg(CBlock384View* view, int typeCode) : CLoggerParametersStatusDlg(typeCode, nullptr), view_(view) {}
  // Rebuilds the whole tree from the block each time, using the type code held by the base.
  void FillStatus() override { FillBlock384Status(*this, *view_, GetTypeCode()); }

 private:
  CBlock384View* view_;
};

class CType10ParametersSheetDlg : public CTypeSheet {
 public:
  // The slots run consecutively from kGeneralSlot in this order; the recipe tables refer to them
  // by name.
  enum Slots : Slot { kGeneral = kGeneralSlot, kRecord, kStatus, kPowerWindows, kCallTimes, kProduction };

  CType10ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                            int clockErrorFlag, ui::Window* parent, CLoggerSession& session);
  static const SheetRecipe& Recipe();

 protected:
  // Sets view_, which CreatePages and both id methods dereference; before this runs, view_ is
  // nullptr.
  void CreateView() override { view_ = MakeView<CBlock384View>(); }
  void CreatePages(const std::string& zoneId, const std::string& locationId) override;
  // The sheet reads and stamps the logger id through the same view the General page writes.
  void ReadLoggerId(std::string& zoneId, std::string& locationId) override { view_->GetLoggerId(zoneId, locationId); }
  void StampLoggerId(const char* zoneId, const char* locationId) override { view_->SetLoggerId(zoneId, locationId); }

 private:
  CBlock384View* view_ = nullptr;
};

}  // namespace sheets
