/*
 * Two combo pages for how often a logger samples. The interval page lists one of two interval
 * tables, chosen from the type code; it stores each entry's seconds as item data and shows the
 * entry in its own unit. The samples-per-second page lists a fixed set of rates. On a choice, each
 * page reads the value back from the item data and replaces its step's summary line with the row's
 * text.
 */
#include "wizards/sample_interval_wizard_page.h"

#include <iterator>

#include "common/word_text.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

constexpr int kIntervalText = 172;
constexpr int kPerSecondText = 1241;
constexpr int kItemImage = 18;
constexpr int kSummaryImage = 52;
constexpr int kDefaultInterval = 900;
constexpr int kSeconds = 193;
constexpr int kMinutes = 194;
constexpr int kHours = 665;

struct Interval {
  int seconds;
  int unitText;
};
constexpr Interval kLong[] = {
    {1, kSeconds},     {2, kSeconds},     {3, kSeconds},      {4, kSeconds},      {5, kSeconds},
    {10, kSeconds},    {15, kSeconds},    {30, kSeconds},     {60, kMinutes},     {120, kMinutes},
    {180, kMinutes},   {240, kMinutes},   {300, kMinutes},    {600, kMinutes},    {900, kMinutes},
    {1200, kMinutes},  {1800, kMinutes},  {3600, kHours},     {7200, kHours},     {10800, kHours},
    {21600, kHours},   {43200, kHours},   {86400, kHours},
};
constexpr Interval kShort[] = {
    {1, kSeconds},  {5, kSeconds},   {10, kSeconds},  {15, kSeconds},  {30, kSeconds}, {60, kMinutes},
    {300, kMinutes}, {600, kMinutes}, {900, kMinutes}, {1800, kMinutes}, {3600, kHours},
};
static_assert(std::size(kLong) == 23 && std::size(kShort) == 11);

constexpr int kPerSecond[] = {1, 5, 10, 20, 25};

}  // namespace

CSampleIntervalWizardPage::CSampleIntervalWizardPage(CWizardFrameDlg* wizard, int step, int typeCode, int interval)
    : CComboChoiceWizardPage(wizard, step, wizard), shortTable_(typeCode == 49 || typeCode == 53),
      interval_(interval) {}

// Checked against the bounds of the chosen table, so the fill loop stops at the first index past
// its end.
bool CSampleIntervalWizardPage::GetInterval(int index, int& seconds, int& unitText) const {
  const Interval* table = shortTable_ ? kShort : kLong;
  const int count = shortTable_ ? static_cast<int>(std::size(kShort)) : static_cast<int>(std::size(kLong));
  if (index < 0 || index >= count) return false;
  seconds = table[index].seconds;
  unitText = table[index].unitText;
  return true;
}

void CSampleIntervalWizardPage::FillCombo() {
  SetDlgItemText(kLabel, WordText(kIntervalText));
  if (!combo_) return;
  if (wizard_) combo_->SetImageList(wizard_->GetImageList());
  bool chosen = false;
  int seconds = 0, unit = 0;
  for (int i = 0; GetInterval(i, seconds, unit); ++i) {
    int shown = seconds;
    while (shown >= 60) shown /= 60;
    const int item = combo_->InsertItem(-1, text::Format("%d %s", shown, WordText(unit).c_str()), kItemImage,
                                        kItemImage, seconds);
    // The current interval wins over the 900-second default. With interval_ at 3600, the 900 row
    // is selected first and the 3600 row then replaces it. With 600, the match comes first and the
    // default is skipped. An unlisted value leaves 900 selected.
    if (seconds == interval_ || (!chosen && seconds == kDefaultInterval)) {
      combo_->SetCurSel(item);
      chosen = true;
    }
  }
}

// interval_ takes the row's seconds, while the summary shows the row's text.
void CSampleIntervalWizardPage::OnChoice(int index) {
  if (!combo_) return;
  interval_ = static_cast<int>(combo_->GetItemData(index));
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kIntervalText), combo_->GetLBText(index), kSummaryImage);
}

CSamplesPerSecondWizardPage::CSamplesPerSecondWizardPage(CWizardFrameDlg* wizard, int step, int samplesPerSecond)
    : CComboSelection2WizardPage(wizard, step), samplesPerSecond_(samplesPerSecond) {}

void CSamplesPerSecondWizardPage::FillCombo() {
  SetDlgItemText(kLabel, WordText(kIntervalText));
  SetDlgItemText(kNote, WordText(kPerSecondText));
  if (!combo_) return;
  combo_->ResetContent();
  for (int n : kPerSecond) {
    const int item = combo_->InsertItem(-1, text::Format("%d", n), -1, -1, n);
    // A rate that is not among the five leaves no row selected.
    if (n == samplesPerSecond_) combo_->SetCurSel(item);
  }
}

void CSamplesPerSecondWizardPage::OnChoice(int index) {
  if (!combo_) return;
  samplesPerSecond_ = static_cast<int>(combo_->GetItemData(index));
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kIntervalText), combo_->GetLBText(index) + " " + WordText(kPerSecondText),
                          kSummaryImage);
}
