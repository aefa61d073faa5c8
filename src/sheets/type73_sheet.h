#pragma once

#include <cstdint>
#include <string>

#include "sheets/type11_sheet.h"

// The sheet of the two-channel radio logger, type 73: the pages of types 11
// and 66 without a production page; its parameters go out through the USB
// radio transceiver, once per Upload.
namespace sheets {

class CType73RecordDlg : public CType11RecordDlg {
 public:
  explicit CType73RecordDlg(CBlock426View* view) : CType11RecordDlg(view, 1, 2, 0) {}
  // While the logger's state bit is clear, the first logging list of every
  // channel stays disabled.
  void UpdateControlStates() override;
};

class CType73ParametersSheetDlg : public CType11ParametersSheetDlg {
 public:
  CType73ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                            int clockErrorFlag, ui::Window* parent, CLoggerSession& session);
  static const SheetRecipe& Recipe();

  // One run, whatever the production mode.
  int RunUpload() override;

 protected:
  void CreatePages(const std::string& zoneId, const std::string& locationId) override;
};

}  // namespace sheets
