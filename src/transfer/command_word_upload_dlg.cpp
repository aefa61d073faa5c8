#include "transfer/command_word_upload_dlg.h"

#include <iterator>

namespace {

constexpr int kBlockText = 826;
constexpr int kClockText = 1225;
constexpr int kCommandText = 828;
constexpr int kDialOutText = 895;

struct Row {
  int text;
  int timeRow;
};

int GiveRow(const Row& row, int& text, int& timeRow, int& simRow, int& locked) {
  text = row.text;
  timeRow = row.timeRow;
  simRow = 0;
  locked = 0;
  return 1;
}

int NoRow(int& text, int& timeRow, int& simRow, int& locked) {
  text = -1;
  timeRow = simRow = locked = 0;
  return 0;
}

}  // namespace

int CType57UploadDlg::GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) {
  static constexpr Row kRows[] = {{kBlockText, 0}, {kClockText, 1}, {kCommandText, 0}};
  if (index < 0 || index >= static_cast<int>(std::size(kRows))) return NoRow(text, timeRow, simRow, locked);
  return GiveRow(kRows[index], text, timeRow, simRow, locked);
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
  const Row rows[] = {{kBlockText, 0}, {kClockText, 1}, {CallsOut() ? kDialOutText : -1, 0}, {kCommandText, 0}};
  if (index < 0 || index >= static_cast<int>(std::size(rows))) return NoRow(text, timeRow, simRow, locked);
  return GiveRow(rows[index], text, timeRow, simRow, locked);
}

void CType1UploadDlg::GetChoice(UploadChoice1& choice) const {
  const auto& s = GetSelection();
  choice.blockFlag = s[0];
  choice.clockFlag = s[1];
  choice.commandFlag = s[3];
  choice.dialOutFlag = s[2] && CallsOut() ? 1 : 0;
  choice.dialOutTimeFlag = choice.dialOutFlag;
  choice.productionFlag = GetProductionFlag();
}
