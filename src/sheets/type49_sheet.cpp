/*
 * Adds type 49's production-page behaviour and recipe on top of the shared 224-byte rows. The
 * recipe comes from block224_rows::Recipe with record 49, the firmware field, a production
 * firmware value and type 49's upload dialogs. The production page's model list has three entries
 * whose item data are 0, 1 and 2, the logger sub-type; the chosen sub-type is written to the view
 * after the base page has updated its own fields.
 */
#include "sheets/type49_sheet.h"

#include <memory>

#include "common/control_utils.h"
#include "common/word_text.h"
#include "sheets/block224_rows.h"
#include "sheets/upload_pass.h"
#include "transfer/record_frame_upload_session_dlg.h"
#include "transfer/record_frame_upload_dlg.h"

namespace sheets {

namespace {
namespace g = block224_rows;
constexpr RecordRow kRecords[] = {{49, block224::kSize, 0}};
constexpr int kModelList = 7103;
constexpr int kModelLabel = 7100;
constexpr std::uint8_t kProductionFirmware = 0x20;
}  // namespace

// The combo argument is ignored; the list is always the control with id kModelList.
void CType49ProductionDlg::FillModelTypeCombo(ui::ComboBox*) {
  SetDlgItemText(kModelLabel, WordText(881));
  ComboRef list(this, kModelList);
  list.Reset();
  const int subType = view_->GetLoggerSubType();
  int data = 0;
  // Item data counts 0, 1, 2, and the item equal to the stored sub-type is selected: sub-type 1
  // selects the second entry, and a sub-type above 2 selects none.
  for (int text : {882, 883, 394}) {
    list.AddItem(WordText(text), data, data == subType);
    ++data;
  }
}

int CType49ProductionDlg::UpdateParameters(int checkOnly) {
  // The base result is not used; the method returns 1 in every case.
  CLoggerParametersProductionTavroTypeParamsDlg::UpdateParameters(checkOnly);
  if (!checkOnly) {
    const std::intptr_t data = ComboRef(this, kModelList).GetSelectedData();
    // -1 means no item is selected, and the stored sub-type is then left as it was.
    if (data != -1) view_->SetLoggerSubType(static_cast<std::uint8_t>(data));
  }
  return 1;
}

const SheetRecipe& CType49ParametersSheetDlg::Recipe() {
  static const SheetRecipe recipe =
      g::Recipe(kRecords, {block224::kFirmware, kProductionFirmware},
                RunFamilyUploadPass<CType49UploadDlg, UploadChoice49, CType49UploadSessionDlg>);
  return recipe;
}

CType49ParametersSheetDlg::CType49ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                     ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                     ui::Window* parent, CLoggerSession& session)
    : CBlock224Sheet(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, Recipe()) {}

}  // namespace sheets
