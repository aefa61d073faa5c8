/*
 * Supplies the command-word upload dialogs' option rows from fixed tables and turns the row
 * selection into each family's upload choice.
 */
#include "transfer/command_word_upload_dlg.h"

#include "transfer/upload_rows.h"

namespace {

constexpr int kBlockText = 826;
constexpr int kClockText = 1225;
constexpr int kCommandText = 828;
constexpr int kDialOutText = 895;

}  // namespace

int CType57UploadDlg::GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) {
  static constexpr UploadRow kRows[] = {{kBlockText, 0}, {kClockText, 1}, {kCommandText, 0}};
  return TableOptionRow(kRows, index, text, timeRow, simRow, locked);
}

void CType57UploadDlg::GetChoice(UploadChoice57& choice) const {
  const auto& s = GetSelection();
  choice.blockFlag = s[0];
  choice.clockFlag = s[1];
  choice.commandFlag = s[2];
  choice.productionFlag = GetProductionFlag();
}

bool CType1UploadDlg::CallsOut() const {
  return JobLoggerType() == 51 || JobLoggerType() == 52;
}

bool CType3UploadDlg::CallsOut() const {
  return JobLoggerType() == 50;
}

int CType1UploadDlg::GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) {
  // On a model that does not call out, the dial-out row keeps its slot with text -1, so the
  // command row is always selection index 3.
  const UploadRow rows[] = {{kBlockText, 0}, {kClockText, 1}, {CallsOut() ? kDialOutText : -1, 0}, {kCommandText, 0}};
  return TableOptionRow(rows, index, text, timeRow, simRow, locked);
}

void CType1UploadDlg::GetChoice(UploadChoice1& choice) const {
  const auto& s = GetSelection();
  choice.blockFlag = s[0];
  choice.clockFlag = s[1];
  choice.commandFlag = s[3];
  // The dial-out flag needs both the selection and a calling model, and the dial-out time flag
  // always follows it.
  choice.dialOutFlag = s[2] && CallsOut() ? 1 : 0;
  choice.dialOutTimeFlag = choice.dialOutFlag;
  choice.productionFlag = GetProductionFlag();
}
