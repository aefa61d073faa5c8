/*
 * Two sheet pages over a CommsSettingsImage that do all their work through dial_out helpers. The
 * call-times page shows dial numbers in its first list and call times in its second; the
 * power-windows page shows one list of windows. Every fill and edit does nothing while the image
 * pointer is null.
 */
#include "params/list_group_pages.h"

#include "common/word_text.h"
#include "params/dial_out_schedule.h"

CLoggerParametersCallTimesDlg::CLoggerParametersCallTimesDlg(ui::ImageList* hostImages, CommsSettingsImage* image,
                                                             int typeCode)
    : CReportList2ParametersDialog(hostImages, 1, WordText(1074).c_str(), nullptr, nullptr, nullptr, 3,
                                   WordText(1072).c_str(), WordText(1073).c_str(), WordText(1074).c_str(),
                                   nullptr, nullptr),
      typeCode_(static_cast<std::uint8_t>(typeCode)),
      image_(image),
      numberCount_(dial_out::NumberCount(typeCode_)) {}

void CLoggerParametersCallTimesDlg::Reload() {
  FillFirstList();
  FillSecondList();
}

void CLoggerParametersCallTimesDlg::FillFirstList() {
  if (image_) dial_out::FillNumberRows(FirstList(), *image_, numberCount_);
}

void CLoggerParametersCallTimesDlg::FillSecondList() {
  if (image_) dial_out::FillCallTimeRows(SecondList(), *image_, dial_out::CallTimeCount(typeCode_));
}

void CLoggerParametersCallTimesDlg::EditFirstListItem(int index) {
  // A successful number edit refills both lists, while a call-time edit refills only the second;
  // the number editor gets no parent window.
  if (image_ && dial_out::EditNumber(nullptr, *image_, index)) Reload();
}

void CLoggerParametersCallTimesDlg::EditSecondListItem(int index) {
  if (image_ && dial_out::EditCallTime(this, *image_, index, numberCount_)) FillSecondList();
}

CLoggerParametersPowerWindowsDlg::CLoggerParametersPowerWindowsDlg(ui::ImageList* hostImages,
                                                                   CommsSettingsImage* image, int typeCode)
    : CListEditDlg(hostImages, 3, WordText(1072).c_str(), WordText(911).c_str(), WordText(1075).c_str(), nullptr),
      image_(image),
      typeCode_(static_cast<std::uint8_t>(typeCode)) {}

void CLoggerParametersPowerWindowsDlg::FillList() {
  // Fills as many window rows as PowerWindowCount returns for this type code.
  if (image_) dial_out::FillWindowRows(List(), *image_, dial_out::PowerWindowCount(typeCode_, true));
}

void CLoggerParametersPowerWindowsDlg::EditItem(int row) {
  // The list is refilled only when the edit dialog reports a change.
  if (image_ && dial_out::EditWindow(this, *image_, row)) FillList();
}
