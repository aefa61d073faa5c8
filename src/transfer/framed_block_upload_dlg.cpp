/*
 * Supplies the upload dialogs' option rows and turns the ticked rows into upload choices. Each
 * GetOptionRow hands a row table to TableOptionRow, and GetChoice reads the selection by the same
 * row positions, so reordering a table without its GetChoice would map flags to the wrong rows.
 */
#include "transfer/framed_block_upload_dlg.h"

#include "transfer/upload_rows.h"

namespace {

constexpr int kRecordingText = 891;
constexpr int kIdentityText = 894;
constexpr int kClockText = 1225;
constexpr int kRestartText = 889;
constexpr int kCallOutText = 895;

}  // namespace

int CType71UploadDlg::GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) {
  static constexpr UploadRow kRows[] = {{kRecordingText, 0}, {kIdentityText, 0}, {kClockText, 1}, {kRestartText, 0}};
  return TableOptionRow(kRows, index, text, timeRow, simRow, locked);
}

void CType71UploadDlg::GetChoice(UploadChoice11& choice) const {
  const auto& s = GetSelection();
  choice.settingsFlag = s[1];
  choice.commandFlag = s[3];
  choice.recordingFlagCopy = s[0];
  choice.recordingFlag = s[0];
  choice.clockFlag = s[2];
  choice.productionFlag = GetProductionFlag();
}

bool CType10UploadDlg::CallsOut() const {
  return JobLoggerType() == 10 || JobLoggerType() == 62;
}

int CType10UploadDlg::GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) {
  // The table is built on each call because the third row's text depends on the job's logger type;
  // types other than 10 and 62 get -1 there.
  const UploadRow rows[] = {{kRecordingText, 0}, {kClockText, 1}, {CallsOut() ? kCallOutText : -1, 0}, {kRestartText, 0}};
  return TableOptionRow(rows, index, text, timeRow, simRow, locked);
}

void CType10UploadDlg::GetChoice(UploadChoice10& choice) const {
  const auto& s = GetSelection();
  choice.identityFlag = s[0];
  choice.commandFlag = s[3];
  choice.recordingFlag = s[0];
  // Set only when the row is ticked and the type calls out; the clock-time flag then copies it.
  choice.callOutFlag = s[2] && CallsOut() ? 1 : 0;
  choice.clockTimeFlag = choice.callOutFlag;
  choice.clockFlag = s[1];
  choice.productionFlag = GetProductionFlag();
}
