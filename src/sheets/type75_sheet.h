#pragma once

#include <cstdint>
#include <string>

#include "params/model/block512_view.h"
#include "sheets/type75_pages.h"
#include "sheets/type_sheet.h"

// The sheets of the flow-control loggers with the 512-byte block. Type 75
// keeps the 512-byte block (record 74) and the 252-byte second block
// (record 75) behind it; its pages are General, flow calibration, the
// two-channel record, flow control, the switching times, the Status page
// with the status flag and the production page in production mode.
namespace sheets {

// A sheet over the 512-byte view: the view is made over the block area, and
// the logger id is read from and stamped into it.
class CBlock512Sheet : public CTypeSheet {
 public:
  enum Slots : Slot {
    kGeneral = kGeneralSlot,
    kFlowCalibration,
    kRecord,
    kFlowControl,
    kTimeControlList,
    kStatus,
    kProduction,
    kPowerWindows,
    kCallTimes,
  };

 protected:
  using CTypeSheet::CTypeSheet;
  void CreateView() override { view_ = MakeView<CBlock512View>(); }
  void ReadLoggerId(std::string& zoneId, std::string& locationId) override { view_->GetLoggerId(zoneId, locationId); }
  void StampLoggerId(const char* zoneId, const char* locationId) override { view_->SetLoggerId(zoneId, locationId); }
  // The pages every flow-control sheet binds alike: General (with the GSM
  // clock bytes given, or none), flow control, the switching times and the
  // production page where the recipe shows them.
  void CreateCommonPages(const std::string& zoneId, const std::string& locationId, const std::uint8_t* gsmClock);
  CBlock512View* view_ = nullptr;
};

// One pass of the upload loop of types 75, 77, 79 and 83: the family's
// dialog, then its session with the SIM voice number the dialog took.
int FlowControlUploadPass(CTypeSheet& sheet);

class CType75ParametersSheetDlg : public CBlock512Sheet {
 public:
  CType75ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                            int clockErrorFlag, ui::Window* parent, CLoggerSession& session);
  static const SheetRecipe& Recipe();

 protected:
  CType75ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                            int clockErrorFlag, ui::Window* parent, CLoggerSession& session,
                            const SheetRecipe& recipe);
  void CreatePages(const std::string& zoneId, const std::string& locationId) override;
};

// Type 77: type 75's sheet without the switching times, its two blocks
// under records 76 and 77.
class CType77ParametersSheetDlg : public CType75ParametersSheetDlg {
 public:
  CType77ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                            int clockErrorFlag, ui::Window* parent, CLoggerSession& session);
  static const SheetRecipe& Recipe();
};

}  // namespace sheets
