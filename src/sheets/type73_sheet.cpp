/*
 * Defines the type-73 sheet as a type-11 sheet with its own page table, commit order and single
 * record row. It reuses type 11's refresh list and runs a single family upload pass. Its record
 * page keeps type 11's control updates and then disables each channel's first logging list while
 * the view's state bit is clear.
 */
#include "sheets/type73_sheet.h"

#include <memory>

#include "params/editors/editor_page_common.h"
#include "resources/editors_templates.h"
#include "resources/params_templates.h"
#include "sheets/upload_pass.h"
#include "transfer/framed_block_upload_dlg.h"
#include "transfer/usb_tranceiver_upload_dlg.h"

namespace sheets {

namespace {

using S = CType73ParametersSheetDlg;
namespace r = resources;

// There is no production row. Status appears only under When::StatusFlag.
constexpr PageRow kPages[] = {
    {S::kGeneral, When::Always, r::kGeneralPageTemplate, 119},
    {S::kRecord, When::Always, r::kCompressedRecordPageTemplate, 349, 1460},
    {S::kCalibration, When::Always, r::kDataCalibrationPageTemplate, 718},
    {S::kStatus, When::StatusFlag, r::kStatusPageTemplate, 162},
};
// Serves as both the commit and the save order; Status is in neither.
constexpr Slot kCommit[] = {S::kGeneral, S::kRecord, S::kCalibration};
constexpr RecordRow kRecords[] = {{56, block426::kSize, 0}};
// The first logging list of channels 1 to 4.
constexpr int kFirstLogLists[] = {7040, 7049, 7050, 7051};

}  // namespace

void CType73RecordDlg::UpdateControlStates() {
  CType11RecordDlg::UpdateControlStates();
  // Runs after the base update, so it can only disable more controls; with the bit set, the base
  // states stand.
  if (View()->GetStateBit() != 0) return;
  for (int id : kFirstLogLists) editor_page::EnableControls(*this, {id}, false);
}

const SheetRecipe& CType73ParametersSheetDlg::Recipe() {
  static const SheetRecipe recipe{
      .pages = kPages,
      .commitOrder = kCommit,
      .saveOrder = kCommit,
      .refresh = CType11ParametersSheetDlg::Recipe().refresh,
      .records = kRecords,
      .title = {TitleForm::DigitBytes, block426::kFirmwareDigits},
      .upload = RunFamilyUploadPass<CType73UploadDlg, UploadChoice11, CUSBTranceiverUploadDlg>,
  };
  return recipe;
}

CType73ParametersSheetDlg::CType73ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                     ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                     ui::Window* parent, CLoggerSession& session)
    : CType11ParametersSheetDlg(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, Recipe()) {}

void CType73ParametersSheetDlg::CreatePages(const std::string& zoneId, const std::string& locationId) {
  CreateSharedPages(zoneId, locationId, 0);
  SetPage(kRecord, std::make_unique<CType73RecordDlg>(view_));
}

int CType73ParametersSheetDlg::RunUpload() {
  // Any result other than 1 is reported as 0.
  return UploadPassOnce() == 1 ? 1 : 0;
}

}  // namespace sheets
