/*
 * Shows, for each of four channels, an enable box, a value list, a discard count list and an
 * average count list. Every read and write goes through virtual accessors whose base versions
 * return defaults and store nothing. ShowValues pulls the values through the getters, and a box
 * click re-reads all boxes into enabled_ and re-enables the lists. UpdateParameters pushes the
 * boxes and the selected list data through the setters.
 */
#include "params/logger_parameters_logging_mode_dlg.h"

#include "common/word_text.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "resources/params_templates.h"

namespace {
constexpr int kLabels[] = {7045, 7046, 7047, 7048};
constexpr int kBoxes[] = {7039, 7052, 7053, 7054};
constexpr int kValueLists = 7089;
constexpr int kDiscardLists = 7093;
constexpr int kAverageLists = 7097;
constexpr int kCounts = 16;
}  // namespace

// Click handlers are mapped in the constructor, before the window exists.
CLoggerParametersLoggingModeDlg::CLoggerParametersLoggingModeDlg(ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterParamsTemplates(), resources::kLoggingModePageTemplate),
                            parent) {
  for (int box : kBoxes) {
    MapClicked(box, [this] {
      ReadBoxes();
      EnableChannelControls();
    });
  }
}

bool CLoggerParametersLoggingModeDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  SetDlgItemText(7038, WordText(320));
  for (int ch = 0; ch < kChannels; ++ch) {
    SetDlgItemText(kLabels[ch], text::FormatChecked(WordText(321), ch + 1));
    SetDlgItemText(kBoxes[ch], WordText(318));
  }
  SetDlgItemText(7000, WordText(381));
  SetDlgItemText(7001, WordText(382));
  SetDlgItemText(7002, WordText(385));
  // Without discard and average support the two column captions are hidden; EnableChannelControls
  // hides the lists themselves.
  if (HasDiscardAndAverage() == 0) {
    GetDlgItem(7001)->ShowWindow(ui::SW_HIDE);
    GetDlgItem(7002)->ShowWindow(ui::SW_HIDE);
  }
  ShowValues();
  return true;
}

void CLoggerParametersLoggingModeDlg::ShowValues() {
  for (int ch = 0; ch < kChannels; ++ch) {
    enabled_[ch] = IsChannelEnabled(ch);
    CheckDlgButton(kBoxes[ch], enabled_[ch] ? 1 : 0);
    ComboRef value(this, kValueLists + ch);
    value.Reset();
    value.AddItem(WordText(383), 0, false);
    value.AddItem(WordText(384), 1, false);
    // Any nonzero value mode selects the second item.
    value.SelectIndex(GetChannelValueMode(ch) != 0 ? 1 : 0);
    ComboRef discard(this, kDiscardLists + ch);
    ComboRef average(this, kAverageLists + ch);
    discard.Reset();
    average.Reset();
    // Discard lists show 0 to 15 and average lists 1 to 16, both with data 0 to 15, so a stored
    // average count of 3 is shown as "4".
    for (int n = 0; n < kCounts; ++n) {
      discard.AddItem(text::Format("%d", n), n, false);
      average.AddItem(text::Format("%d", n + 1), n, false);
    }
    const int discarded = GetChannelDiscardCount(ch);
    const int averaged = GetChannelAverageCount(ch);
    // A count outside 0 to 15 leaves the list blank, so UpdateParameters keeps the old value.
    discard.SelectIndex(discarded >= 0 && discarded < kCounts ? discarded : -1);
    average.SelectIndex(averaged >= 0 && averaged < kCounts ? averaged : -1);
  }
  EnableChannelControls();
}

void CLoggerParametersLoggingModeDlg::ReadBoxes() {
  // Any nonzero button state counts as enabled.
  for (int ch = 0; ch < kChannels; ++ch) enabled_[ch] = IsDlgButtonChecked(kBoxes[ch]) ? 1 : 0;
}

void CLoggerParametersLoggingModeDlg::EnableChannelControls() {
  const bool counts = HasDiscardAndAverage() != 0;
  for (int ch = 0; ch < kChannels; ++ch) {
    bool on = enabled_[ch] != 0;
    // A channel without a sensor gets its label and box disabled and its lists off, whatever the
    // box says.
    if (HasChannelSensor(ch) == 0) {
      GetDlgItem(kLabels[ch])->EnableWindow(false);
      GetDlgItem(kBoxes[ch])->EnableWindow(false);
      on = false;
    }
    GetDlgItem(kValueLists + ch)->EnableWindow(on);
    GetDlgItem(kDiscardLists + ch)->EnableWindow(on);
    GetDlgItem(kAverageLists + ch)->EnableWindow(on);
    if (!counts) {
      GetDlgItem(kDiscardLists + ch)->ShowWindow(ui::SW_HIDE);
      GetDlgItem(kAverageLists + ch)->ShowWindow(ui::SW_HIDE);
    }
  }
}

int CLoggerParametersLoggingModeDlg::UpdateParameters(int /*checkOnly*/) {
  ReadBoxes();
  for (int ch = 0; ch < kChannels; ++ch) SetChannelEnabled(ch, enabled_[ch]);
  // A list without a selection leaves its field as it was.
  for (int ch = 0; ch < kChannels; ++ch) {
    if (const auto v = ComboRef(this, kValueLists + ch).GetSelectedData(); v != -1)
      SetChannelValueMode(ch, static_cast<int>(v));
    if (const auto v = ComboRef(this, kDiscardLists + ch).GetSelectedData(); v != -1)
      SetChannelDiscardCount(ch, static_cast<int>(v));
    if (const auto v = ComboRef(this, kAverageLists + ch).GetSelectedData(); v != -1)
      SetChannelAverageCount(ch, static_cast<int>(v));
  }
  return 1;
}
