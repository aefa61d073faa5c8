#pragma once

#include <cstdint>
#include <string>

#include "sheets/type75_sheet.h"

// The sheet of types 79 and 83: the 512-byte block alone (record 78), the
// Status page before General and no record page; type 83 adds its dial-out
// schedule (call times and power windows on a copy of the settings).
namespace sheets {

class CType79ParametersSheetDlg : public CBlock512Sheet {
 public:
  CType79ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                            int clockErrorFlag, ui::Window* parent, CLoggerSession& session);
  static const SheetRecipe& Recipe();

 protected:
  void CreatePages(const std::string& zoneId, const std::string& locationId) override;
};

}  // namespace sheets
