/*
 * Three list pages of the upload wizard edit the dial-out schedule held in a shared settings
 * image: call times, power windows and telephone numbers. Each FillList redraws its rows from the
 * image, hides Load when the session has no spare settings and rebuilds this step's summary lines.
 * EditItem and OnLoad call FillList again only when their action reports a change, so rows and
 * summary follow each edit.
 */
#include "wizards/call_times_wizard_page.h"

#include "common/comms_settings_image.h"
#include "common/word_text.h"
#include "params/dial_out_schedule.h"
#include "params/model/logger_session.h"
#include "platform/text.h"
#include "platform/ui/message_box.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

constexpr int kRestoreText = 1237;
constexpr int kRestoreCaption = 1238;
constexpr int kNoCallsText = 1389;
constexpr int kNoCallsCaption = 1386;

// Load is offered only when the session holds the settings read from the logger.
void ShowLoad(CListWizardPage& page, CLoggerSession* session) {
  // The button is hidden both with no session and with a session whose GetSpareSettings gives
  // nothing. Nothing here shows it again.
  if (ui::Window* load = page.GetDlgItem(CListWizardPage::kLoadButton))
    if (!session || !session->GetSpareSettings()) load->ShowWindow(ui::SW_HIDE);
}

// Asks, then puts the settings read from the logger back; true when it did.
bool RestoreFromLogger(CListWizardPage& page, CLoggerSession* session) {
  // Any answer but Yes leaves the image alone and returns false. With no session a Yes still
  // returns true, and the list is then only redrawn.
  if (ui::MessageBox(&page, WordText(kRestoreText), WordText(kRestoreCaption), ui::MB_YESNO | ui::MB_ICONQUESTION) !=
      ui::IDYES)
    return false;
  if (session) session->RestoreSpareSettings();
  return true;
}

}  // namespace

// --- call times ---------------------------------------------------------------------

CCallTimesWizardPage::CCallTimesWizardPage(CWizardFrameDlg* wizard, int step, CommsSettingsImage* image,
                                           int typeCode, CLoggerSession* session)
    : CListWizardPage(wizard, step, 3, WordText(1072).c_str(), WordText(1073).c_str(), WordText(1074).c_str(),
                      nullptr),
      image_(image),
      typeCode_(static_cast<std::uint8_t>(typeCode)),
      numberCount_(dial_out::NumberCount(typeCode_)),
      session_(session) {
  // The two frequency bytes are overwritten in the shared image at construction, before any
  // FillList, whatever they held.
  image_->bytes[CommsSettingsImage::kFrequency1] = 255;
  image_->bytes[CommsSettingsImage::kFrequency2] = 255;
}

void CCallTimesWizardPage::FillList() {
  ShowLoad(*this, session_);
  dial_out::FillCallTimeRows(List(), *image_, dial_out::CallTimeWizardRows(typeCode_));
  if (wizard_) wizard_->TrimSummary(step_);
  // enabledCount_ is recounted on every fill, so WarnIfNoCallTimes and GetEnabledCount reflect the
  // last FillList. Before the first fill they see 0.
  enabledCount_ = 0;
  for (int i = 0; i < dial_out::CallTimeCount(typeCode_); ++i) {
    // Summary lines are numbered from 1, so call time index 2 is listed as the third.
    if (!dial_out::CallTimeEnabled(dial_out::CallTime(*image_, i))) continue;
    if (wizard_)
      wizard_->AddSummaryLine(step_, text::FormatChecked(WordText(1078), i + 1), dial_out::CallTimeSummary(*image_, i),
                              dial_out::kCallTimeOnImage);
    ++enabledCount_;
  }
}

void CCallTimesWizardPage::EditItem(int row) {
  // Only a true result from the editor refills the list and the summary.
  if (dial_out::EditCallTime(this, *image_, row, numberCount_)) FillList();
}

void CCallTimesWizardPage::OnLoad() {
  if (RestoreFromLogger(*this, session_)) FillList();
}

void CCallTimesWizardPage::WarnIfNoCallTimes() {
  // Uses the count from the last FillList, so a page that was never filled always warns.
  if (enabledCount_ == 0)
    ui::MessageBox(this, WordText(kNoCallsText), WordText(kNoCallsCaption), ui::MB_OK | ui::MB_ICONWARNING);
}

// --- power windows ----------------------------------------------------------------------

CPowerWindowsWizardPage::CPowerWindowsWizardPage(CWizardFrameDlg* wizard, int step, CommsSettingsImage* image,
                                                 int typeCode, CLoggerSession* session)
    : CListWizardPage(wizard, step, 3, WordText(1072).c_str(), WordText(911).c_str(), WordText(1075).c_str(),
                      nullptr),
      image_(image),
      typeCode_(static_cast<std::uint8_t>(typeCode)),
      session_(session) {}

void CPowerWindowsWizardPage::FillList() {
  const int count = dial_out::PowerWindowCount(typeCode_, false);
  dial_out::FillWindowRows(List(), *image_, count);
  ShowLoad(*this, session_);
  // With no wizard the rows are still filled, but no summary is written.
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  // A window counts as set when its first byte is non-zero. Other windows get no summary line.
  for (int i = 0; i < count; ++i)
    if (dial_out::Window(*image_, i)[0])
      wizard_->AddSummaryLine(step_, text::FormatChecked(WordText(1079), i + 1), dial_out::WindowSummary(*image_, i),
                              dial_out::kWindowOnImage);
}

void CPowerWindowsWizardPage::EditItem(int row) {
  if (dial_out::EditWindow(this, *image_, row)) FillList();
}

void CPowerWindowsWizardPage::OnLoad() {
  if (RestoreFromLogger(*this, session_)) FillList();
}

// --- telephone numbers ------------------------------------------------------------------

CTelNumbersWizardPage::CTelNumbersWizardPage(CWizardFrameDlg* wizard, int step, int typeCode,
                                             CommsSettingsImage* image, CLoggerSession* session)
    : CListWizardPage(wizard, step, 1, WordText(1074).c_str(), nullptr, nullptr, nullptr),
      image_(image),
      numberCount_(dial_out::NumberCount(typeCode)),
      session_(session) {}

void CTelNumbersWizardPage::FillList() {
  ShowLoad(*this, session_);
  dial_out::FillNumberRows(List(), *image_, numberCount_);
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  for (int i = 0; i < numberCount_; ++i) {
    // Empty numbers are left out of the summary but keep their row, so the label i + 1 still
    // matches the row.
    const std::string number = dial_out::Number(*image_, i);
    if (!number.empty())
      wizard_->AddSummaryLine(step_, text::FormatChecked(WordText(1080), i + 1), number, dial_out::kNumberImage);
  }
}

void CTelNumbersWizardPage::EditItem(int row) {
  if (dial_out::EditNumber(nullptr, *image_, row)) FillList();
}

void CTelNumbersWizardPage::OnLoad() {
  if (RestoreFromLogger(*this, session_)) FillList();
}
