/*
 * Offers five fixed rows whose texts depend on the logger type, and reads the ticks back by row
 * index into an UploadChoice75.
 */
#include "transfer/type75_upload_dlg.h"

namespace {

constexpr int kParametersText = 894;
constexpr int kClockText = 1225;
constexpr int kCallOutText = 895;
constexpr int kSimText = 1224;
constexpr int kRestartText = 889;
constexpr int kRowCount = 5;

bool OneChannel(int type) { return type == 79 || type == 83; }

}  // namespace

int CType75UploadDlg::GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) {
  const int type = JobLoggerType();
  timeRow = simRow = locked = 0;
  text = -1;
  switch (index) {
    case 0: text = kParametersText; break;
    case 1: text = kClockText; timeRow = 1; break;
    case 2: if (type == 83) text = kCallOutText; break;
    case 3:
      if (type == 83) {
        text = kSimText;
        simRow = 1;
      }
      break;
    case 4: if (OneChannel(type)) text = kRestartText; break;
    default: break;
  }
  // Indices 0 to 4 always report a row, even one whose text stays -1 for the type. For example,
  // type 75 at index 2 gives text -1 and returns 1. Any other index returns 0.
  return index >= 0 && index < kRowCount ? 1 : 0;
}

void CType75UploadDlg::GetChoice(UploadChoice75& choice) const {
  const auto& s = GetSelection();
  choice.parametersFlag = s[0];
  choice.clockFlag = s[1];
  choice.commandFlag = s[4];
  // The call-out flag survives only for type 83, whatever was ticked on row 2.
  choice.callOutFlag = s[2] && JobLoggerType() == 83 ? 1 : 0;
  choice.simFlag = s[3];
  choice.productionFlag = GetProductionFlag();
}
