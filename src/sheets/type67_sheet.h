#pragma once

#include <cstdint>
#include <string>

#include "sheets/block426_ext_sheet.h"
#include "sheets/type_sheet.h"
#include "transfer/upload_choice.h"

// The sheet of types 67, 69 and 72: two channels of the 426-byte block
// (record 56 only), one record set, the meter calibration, and either the
// call times or, for a logger that reports by GPRS, the GPRS settings page.
namespace sheets {

// Which of the option flags a type code gets on this sheet.
struct Type67Options {
  bool dataCalibration;
  bool callTimes;
};
Type67Options Type67OptionsFor(int typeCode);


class CType67ParametersSheetDlg : public CBlock426ExtSheet {
 public:
  enum Slots : Slot { kGeneral = kGeneralSlot, kProduction, kRecord, kCalibration, kStatus, kCallTimes, kGprs };

  CType67ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                            int clockErrorFlag, ui::Window* parent, CLoggerSession& session);
  static const SheetRecipe& Recipe();

  int GetCommsCapability() const { return capability_; }
  // The upload dialog is made once and shown again on every round of the
  // loop, keeping what the previous round left in it.
  int RunUpload() override;
  // How many times the loop made its upload dialog.
  int UploadDialogsMade() const { return dialogsMade_; }

 protected:
  void CreatePages(const std::string& zoneId, const std::string& locationId) override;

 private:
  int capability_ = 0;
  int dialogsMade_ = 0;
};

}  // namespace sheets
