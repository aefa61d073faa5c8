#pragma once

#include <cstdint>
#include <string>

#include "sheets/block426_ext_sheet.h"
#include "sheets/type_sheet.h"
#include "transfer/upload_choice.h"

// The sheet of type 63: four channels of the 426-byte block (record 56
// only; the totaliser extension is neither read nor written), one record
// set, and its call times and power windows on a copy of the settings.
namespace sheets {

// The hours an upload route is given: the dialog's offset for a text-message
// upload, the settings' daylight-saving offset in whole hours for a session.
std::int32_t Type63UploadHours(SmsUploadRoute route, std::int32_t dialogOffset);

class CType63ParametersSheetDlg : public CBlock426ExtSheet {
 public:
  enum Slots : Slot { kGeneral = kGeneralSlot, kProduction, kChannelConfig, kRecord, kStatus, kCallTimes, kPowerWindows };

  CType63ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                            int clockErrorFlag, ui::Window* parent, CLoggerSession& session);
  static const SheetRecipe& Recipe();

 protected:
  void CreatePages(const std::string& zoneId, const std::string& locationId) override;
};

}  // namespace sheets
