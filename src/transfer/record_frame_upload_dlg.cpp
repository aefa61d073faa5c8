/*
 * Supplies the four option rows of the one-record-frame upload dialogs through TableOptionRow, and
 * copies the selection, slot by slot in row order, plus the production flag into an
 * UploadChoice49.
 */
#include "transfer/record_frame_upload_dlg.h"

#include "transfer/upload_rows.h"

int CType49UploadDlg::GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) {
  static constexpr UploadRow kRows[] = {{838, 0}, {841, 0}, {839, 0}, {1225, 1}};
  return TableOptionRow(kRows, index, text, timeRow, simRow, locked);
}

void CType49UploadDlg::GetChoice(UploadChoice49& choice) const {
  const auto& s = GetSelection();
  choice.parametersFlag = s[0];
  choice.record10Flag = s[1];
  choice.record12Flag = s[2];
  choice.clockFlag = s[3];
  choice.productionFlag = GetProductionFlag();
}
