/*
 * Builds the type 4 sheet from the shared single-group tables: Recipe supplies the pages, the
 * commit order, the refresh calls and the one record row, and the constructor hands that recipe to
 * CSingleGroupSheet.
 */
#include "sheets/type4_sheet.h"

#include <memory>

#include "sheets/single_group_rows.h"
#include "sheets/upload_pass.h"
#include "transfer/command_word_upload_dlg.h"
#include "transfer/command_word_upload_session_dlg.h"

namespace sheets {

namespace {
namespace g = single_group;
// The record id of types 1 and 2 as well.
constexpr RecordRow kRecords[] = {{1, block74::kSize, 0}};
}  // namespace

const SheetRecipe& CType4ParametersSheetDlg::Recipe() {
  // Built on the first call and returned by reference on every later one; commit and save share
  // one order, and the title is read from the block's firmware field in nibble-byte form.
  static const SheetRecipe recipe{
      .pages = g::kPages<resources::kRecordPageTemplate>,
      .commitOrder = g::kCommit,
      .saveOrder = g::kCommit,
      .refresh = g::kRefresh<CLoggerParametersRecordDlg>,
      .records = kRecords,
      .title = {TitleForm::NibbleByte, block74::kFirmware},
      .upload = RunFamilyUploadPass<CType4UploadDlg, UploadChoice57, CType4UploadSessionDlg>,
  };
  return recipe;
}

CType4ParametersSheetDlg::CType4ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                   ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                   ui::Window* parent, CLoggerSession& session)
    : CSingleGroupSheet(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, Recipe()) {}

}  // namespace sheets
