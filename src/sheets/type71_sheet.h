/*
 * Declares the type-71 sheet and its pages. Each page keeps the sheet's CBlock224View71 pointer
 * and forwards its getters and setters to it, so edits land in the view's block. The status and
 * production pages read that raw block through Block(). The sheet reads and stamps the logger id
 * through the same view. CreatePages and the id methods dereference view_, so CreateView must run
 * first.
 */
#pragma once

#include <cstdint>
#include <string>

#include "params/editors/logger_parameters_record_setup_dlg.h"
#include "params/logger_parameters_general_dlg.h"
#include "params/logger_parameters_status_dlg.h"
#include "params/model/block224_view71.h"
#include "sheets/model_code_pages.h"
#include "sheets/type_sheet.h"

// The sheet of type 71 over its 224-byte block (record 71): General without
// name or site information, the recording set-up, the status tree and, in
// production mode, the production page.
namespace sheets {

// Its only override routes SetIdentity to the view, so the id this page sets is the one the
// sheet's ReadLoggerId later reads back.
class CType71GeneralDlg : public CLoggerParametersGeneralDlg {
 public:
  CType71GeneralDlg(CBlock224View71* view, std::uint8_t typeCode, const char* zoneId, const char* locationId,
                    int clockErrorFlag, ui::ImageList* hostImages);
  void SetIdentity(const char* zoneId, const char* locationId) override { view_->SetLoggerId(zoneId, locationId); }

 private:
  // The sheet's view, set at construction and not reseated by this class.
  CBlock224View71* view_;
};

class CType71RecordSetupDlg : public CLoggerParametersRecordSetupDlg {
 public:
  // Every time, rate, tolerance and cyclic-memory accessor below reads or writes the view
  // directly, so the page holds no copy of these values.
  CType71RecordSetupDlg(CBlock224View71* view, ui::ImageList* hostImages, std::uint8_t typeCode)
      : CLoggerParametersRecordSetupDlg(hostImages, typeCode, 1, nullptr), view_(view) {}

  int GetStartTime() override { return view_->GetStartTime(); }
  int GetStopTime() override { return view_->GetStopTime(); }
  int IsStopTimeEnabled() override { return view_->IsStopTimeEnabled(); }
  void SetStartTime(int seconds) override { view_->SetStartTime(seconds); }
  void SetStopTime(int seconds) override { view_->SetStopTime(seconds); }
  void SetStopTimeEnabled(int on) override { view_->SetStopTimeEnabled(on); }
  int GetSampleRate() override { return view_->GetSampleRate(); }
  // The combo item's data is stored in the view exactly as the base page passes it.
  void SetSampleRate(int itemData) override { view_->SetSampleRate(itemData); }
  int GetDataTolerance() override { return view_->GetDataTolerance(); }
  void SetDataTolerance(int itemData) override { view_->SetDataTolerance(itemData); }
  // Reports the record option as never set, whatever the view holds.
  bool IsRecordOptionSet() override { return false; }
  // 1, 5, 10, 20 and 25.
  void FillSampleRateCombo(ui::ComboBox* combo) override;
  // Whole numbers 0 to 255.
  void FillDataToleranceCombo(ui::ComboBox* combo) override;
  int IsCyclicMemory() override { return view_->IsCyclicMemory(); }
  void SetCyclicMemory(int on) override { view_->SetCyclicMemory(on); }

 private:
  CBlock224View71* view_;
};

// Model code 61-68, serial word 10, dates 69 and 72; no modem bauds.
inline constexpr ModelCodeLayout kBlock224Type71Model{block224_71::kModelCode, block224_71::kSerialNumber,
                                                      block224_71::kManufactureDate, block224_71::kSecondDate};

class CType71ProductionDlg : public CModelCodeProductionPage {
 public:
  // Gives the production page the view's raw block and the type-71 field layout, so model-code
  // edits write bytes directly rather than going through view setters.
  explicit CType71ProductionDlg(CBlock224View71* view) : CModelCodeProductionPage(view->Block(), kBlock224Type71Model) {}
};

// The status tree of type 71: identity with the value at 59, and the
// logging state.
void FillType71Status(CLoggerParametersStatusDlg& page, const std::uint8_t* block, int typeCode);

class CType71StatusDlg : public CLoggerParametersStatusDlg {
 public:
  CType71StatusDlg(CBlock224View71* view, int typeCode) : CLoggerParametersStatusDlg(typeCode, nullptr), view_(view) {}
  // Rebuilds the tree from the view's current block on every call, so it reflects the latest reads
  // and edits.
  void FillStatus() override { FillType71Status(*this, view_->Block(), GetTypeCode()); }

 private:
  CBlock224View71* view_;
};

class CType71ParametersSheetDlg : public CTypeSheet {
 public:
  // The later slots follow kGeneralSlot by one, two and three; CreatePages places each page by
  // these values.
  enum Slots : Slot { kGeneral = kGeneralSlot, kRecordSetup, kStatus, kProduction };

  CType71ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                            int clockErrorFlag, ui::Window* parent, CLoggerSession& session);
  static const SheetRecipe& Recipe();

 protected:
  // Must run before CreatePages, ReadLoggerId or StampLoggerId, which all dereference view_
  // without a null check.
  void CreateView() override { view_ = MakeView<CBlock224View71>(); }
  void CreatePages(const std::string& zoneId, const std::string& locationId) override;
  void ReadLoggerId(std::string& zoneId, std::string& locationId) override { view_->GetLoggerId(zoneId, locationId); }
  void StampLoggerId(const char* zoneId, const char* locationId) override { view_->SetLoggerId(zoneId, locationId); }

 private:
  // Null until CreateView sets it.
  CBlock224View71* view_ = nullptr;
};

}  // namespace sheets
