/*
 * Dialog that sets the job's recording selector with two radios. A selector of 0 checks the main
 * radio and any other value checks the secondary one; OK writes 0 or 1 back before the dialog
 * closes.
 */
#include "wizards/select_recording_dlg.h"

#include "common/connection_job.h"
#include "common/word_text.h"
#include "resources/list_templates.h"

CSelectRecordingDlg::CSelectRecordingDlg(ConnectionJob* job, ui::Window* parent)
    : ui::Dialog((resources::RegisterListTemplates(), resources::kSelectRecordingTemplate), parent), job_(job) {}

bool CSelectRecordingDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetWindowText(WordText(821));
  SetDlgItemText(kGroup, WordText(822));
  SetDlgItemText(kMain, WordText(823));
  SetDlgItemText(kSecondary, WordText(824));
  SetDlgItemText(ui::IDOK, WordText(0));
  SetDlgItemText(ui::IDCANCEL, WordText(1));
  CheckRadioButton(kMain, kSecondary, job_->operationFlag == 0 ? kMain : kSecondary);
  return true;
}

void CSelectRecordingDlg::OnOK() {
  job_->operationFlag = IsDlgButtonChecked(kMain) ? 0 : 1;
  ui::Dialog::OnOK();
}
