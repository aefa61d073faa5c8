/*
 * Page that edits its own copy of RecordTimes: the start time, the optional stop time and the
 * memory mode. Each time is set from a time-of-day picker and a date picker together. The stop
 * checkbox enables the stop pickers, and the radios set the memory mode; each change updates
 * times_ and rewrites the step's summary. Controls switched off by showStop or showMemoryMode are
 * hidden, and their summary lines are left out.
 */
#include "wizards/record_times_wizard_page.h"

#include <string>

#include "common/date_utils.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "platform/ui/data_exchange.h"
#include "resources/list_templates.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

constexpr int kStartText = 164;
constexpr int kStopText = 165;
constexpr int kCyclicText = 167;
constexpr int kBlockText = 168;
constexpr int kMemoryText = 1103;
constexpr int kTimeImage = 52;
constexpr int kMemoryImage = 106;

// The time of day, a space, then the date in the order named by the settings' date-order byte, or
// order 0 when there are no settings.
std::string TimeAndDate(std::int64_t seconds) {
  const CSystemSettings* settings = GetSystemSettings();
  std::string time, date;
  FormatTimeOfDay(seconds, time);
  FormatDateText(seconds, date, settings ? settings->Bytes()[settings_pos::kDateOrder] : 0);
  return time + " " + date;
}

}  // namespace

// The comma expression registers the list templates before the template id reaches ui::Dialog.
CRecordTimesWizardPage::CRecordTimesWizardPage(CWizardFrameDlg* wizard, int step, const RecordTimes& times,
                                               int showStop, int showMemoryMode, ui::Window* parent)
    : ui::Dialog((resources::RegisterListTemplates(), resources::kRecordTimesPageTemplate), parent),
      times_(times),
      stopCheck_(times.stopEnabled),
      wizard_(wizard),
      step_(step),
      showStop_(showStop),
      showMemoryMode_(showMemoryMode) {}

void CRecordTimesWizardPage::DoDataExchange(ui::DataExchange& dx) {
  dx.Check(kStopCheck, stopCheck_);
}

bool CRecordTimesWizardPage::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetDlgItemText(kStartLabel, WordText(kStartText));
  SetDlgItemText(kStopCheck, WordText(kStopText));
  SetDlgItemText(kCyclic, WordText(kCyclicText));
  SetDlgItemText(kBlock, WordText(kBlockText));
  CheckRadioButton(kBlock, kCyclic, times_.memoryMode == 1 ? kCyclic : kBlock);
  SetDlgItemFromSeconds(times_.startTime, this, kStartTime, true);
  SetDlgItemFromSeconds(times_.startTime, this, kStartDate, false);
  SetDlgItemFromSeconds(times_.stopTime, this, kStopTime, true);
  SetDlgItemFromSeconds(times_.stopTime, this, kStopDate, false);
  // Run once after the pickers hold their times, so the stop pickers' enabled state matches the
  // checkbox and the first summary is written.
  OnStopClicked();
  const auto hide = [this](int id) {
    if (ui::Window* w = GetDlgItem(id)) w->ShowWindow(ui::SW_HIDE);
  };
  if (!showStop_)
    for (int id : {kStopCheck, kStopTime, kStopDate}) hide(id);
  if (!showMemoryMode_)
    for (int id : {kCyclic, kBlock}) hide(id);
  MapClicked(kStopCheck, [this] { OnStopClicked(); });
  MapClicked(kCyclic, [this] {
    times_.memoryMode = 1;
    WriteSummary();
  });
  MapClicked(kBlock, [this] {
    times_.memoryMode = 0;
    WriteSummary();
  });
  // A change of either picker of a pair sets that time from both.
  const auto onPair = [this](int timeId, int dateId, std::int32_t& into) {
    for (int id : {timeId, dateId})
      MapNotify(id, ui::DTN_DATETIMECHANGE, [this, timeId, dateId, &into](const ui::Notify&, std::intptr_t& r) {
        UpdateData(true);
        into = static_cast<std::int32_t>(GetDlgItemTimeOfDay(this, timeId) + GetDlgItemDayStart(this, dateId));
        WriteSummary();
        r = 0;
      });
  };
  onPair(kStartTime, kStartDate, times_.startTime);
  onPair(kStopTime, kStopDate, times_.stopTime);
  return true;
}

// Reads the checkbox, enables or disables both stop pickers and copies the flag into times_; the
// stop time itself is kept while the stop is disabled.
void CRecordTimesWizardPage::OnStopClicked() {
  UpdateData(true);
  for (int id : {kStopTime, kStopDate})
    if (ui::Window* w = GetDlgItem(id)) w->EnableWindow(stopCheck_ != 0);
  times_.stopEnabled = stopCheck_;
  WriteSummary();
}

void CRecordTimesWizardPage::WriteSummary() {
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kStartText), TimeAndDate(times_.startTime), kTimeImage);
  if (times_.stopEnabled && showStop_)
    wizard_->AddSummaryLine(step_, WordText(kStopText), TimeAndDate(times_.stopTime), kTimeImage);
  if (showMemoryMode_)
    wizard_->AddSummaryLine(step_, WordText(kMemoryText), WordText(times_.memoryMode == 1 ? kCyclicText : kBlockText),
                            kMemoryImage);
}
