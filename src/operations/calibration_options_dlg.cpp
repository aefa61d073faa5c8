/*
 * Provides three small dialogs used around calibration: one for choosing what to do with a
 * calibration result, one for choosing an analogue channel, and one for choosing a channel
 * together with the single-point or multi-point method and a point count. The two choice dialogs
 * share FillChannelCombo, which lists only analogue input classes and stores each channel's index
 * as item data. SelectedData reads that index back in OnOK, giving -1 when nothing is selected.
 */
#include "operations/calibration_options_dlg.h"

#include <algorithm>

#include "common/word_text.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/message_box.h"
#include "resources/calibration_templates.h"

namespace {
constexpr int kTextOk = 0;
constexpr int kTextCancel = 1;
constexpr int kTextChannel = 126;
constexpr int kTextChannelLabel = 170;
constexpr int kTextMethod = 1416;
constexpr int kTextSinglePoint = 1417;
constexpr int kTextMultiPoint = 1418;
constexpr int kTextPointCount = 1419;
constexpr int kFewestPoints = 2;
constexpr int kMostPoints = 9;

// Every analogue channel in channel order, as "Channel n" with its index as
// data; the first one listed, or -1.
int FillChannelCombo(ui::ComboBox* combo, const std::vector<int>& classes, int channelCount) {
  // With no combo or no analogue channel, the result is -1.
  int first = -1;
  if (!combo) return first;
  combo->ResetContent();
  // Channels beyond either the count or the class list are not offered.
  const int count = std::min(channelCount, static_cast<int>(classes.size()));
  for (int i = 0; i < count; ++i) {
    if (!IsAnalogueInputClass(classes[static_cast<std::size_t>(i)])) continue;
    const int item = combo->AddString(text::FormatChecked(WordText(kTextChannel), i + 1));
    combo->SetItemData(item, i);
    if (first < 0) first = i;
  }
  // The first item is selected, and it is the channel returned as first.
  combo->SetCurSel(0);
  return first;
}

std::int32_t SelectedData(const ui::ComboBox* combo) {
  if (!combo || combo->GetCurSel() < 0) return -1;
  return static_cast<std::int32_t>(combo->GetItemData(combo->GetCurSel()));
}

void SetOkCancelTexts(ui::Dialog& dlg) {
  dlg.SetDlgItemText(ui::IDOK, WordText(kTextOk));
  dlg.SetDlgItemText(ui::IDCANCEL, WordText(kTextCancel));
}
}  // namespace

bool IsAnalogueInputClass(int inputClass) {
  // This matches the classes the entry dialog enables.
  return inputClass == 0 || inputClass == 2 || inputClass == 3;
}

// --- the options --------------------------------------------------------------------------

CCalibrationOptionsDlg::CCalibrationOptionsDlg(ui::Window* parent)
    : ui::Dialog(resources::CalibrationOptionsTemplate(), parent) {}

bool CCalibrationOptionsDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  FillResultList();
  SetChoiceTexts();
  return true;
}

bool CCalibrationOptionsDlg::OnCommand(int id, int code) {
  // The choice ids are consecutive, so choice_ is the offset from the first choice: the first
  // button gives 0. The click is handled here and not passed to the base.
  if (code == ui::BN_CLICKED && id >= kStoreChoice && id <= kAbortChoice) {
    choice_ = id - kStoreChoice;
    return true;
  }
  return ui::Dialog::OnCommand(id, code);
}

void CCalibrationOptionsDlg::OnOK() {
  // Both closings depend on their confirmation, and a refusal leaves the dialog open.
  if (ConfirmChoice()) EndDialog(ui::IDOK);
}

void CCalibrationOptionsDlg::OnCancel() {
  if (ConfirmCancel()) EndDialog(ui::IDCANCEL);
}

// --- the channel choice -------------------------------------------------------------------

CCalibrationChannelSelectDlg::CCalibrationChannelSelectDlg(const std::vector<int>& inputClasses, int channelCount,
                                                           std::string caption, std::string firstText,
                                                           std::string secondText, ui::Window* parent)
    : ui::Dialog(resources::CalibrationChannelSelectTemplate(), parent),
      classes_(inputClasses),
      channelCount_(channelCount),
      caption_(std::move(caption)),
      firstText_(std::move(firstText)),
      secondText_(std::move(secondText)) {}

bool CCalibrationChannelSelectDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetWindowText(caption_);
  SetDlgItemText(kFirstText, firstText_);
  SetDlgItemText(kSecondText, secondText_);
  SetOkCancelTexts(*this);
  // channel_ holds the first analogue channel until OnOK reads the selection.
  channel_ = FillChannelCombo(Item<ui::ComboBox>(kChannelCombo), classes_, channelCount_);
  return true;
}

void CCalibrationChannelSelectDlg::OnOK() {
  // With nothing selected, channel_ becomes -1.
  channel_ = SelectedData(Item<ui::ComboBox>(kChannelCombo));
  EndDialog(ui::IDOK);
}

// --- the method choice --------------------------------------------------------------------

CCalibrationMethodSelectDialog::CCalibrationMethodSelectDialog(std::uint8_t currentMethod,
                                                               const std::vector<int>& inputClasses,
                                                               int channelCount, ui::Window* parent)
    : ui::Dialog(resources::CalibrationMethodTemplate(), parent),
      method_(currentMethod),
      classes_(inputClasses),
      channelCount_(channelCount) {}

bool CCalibrationMethodSelectDialog::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetWindowText(WordText(kTextMethod));
  SetDlgItemText(kChannelLabel, WordText(kTextChannelLabel));
  SetDlgItemText(kMethodGroup, WordText(kTextMethod));
  SetDlgItemText(kSinglePoint, WordText(kTextSinglePoint));
  SetDlgItemText(kMultiPoint, WordText(kTextMultiPoint));
  SetOkCancelTexts(*this);
  channel_ = FillChannelCombo(Item<ui::ComboBox>(kChannelCombo), classes_, channelCount_);
  // A stored method of 0 means single point, and any other value means multi point.
  if (auto* b = Item<ui::Button>(kSinglePoint)) b->SetCheck(method_ == 0 ? 1 : 0);
  if (auto* b = Item<ui::Button>(kMultiPoint)) b->SetCheck(method_ != 0 ? 1 : 0);
  if (auto* combo = Item<ui::ComboBox>(kPointCombo)) {
    combo->ResetContent();
    for (int n = kFewestPoints; n <= kMostPoints; ++n) {
      // The combo offers 2 to 9 points, with each count stored as its item data.
      const int item = combo->AddString(text::FormatChecked(WordText(kTextPointCount), n));
      combo->SetItemData(item, n);
    }
    combo->SetCurSel(0);
  }
  // This matches the count selected in the combo above.
  pointCount_ = kFewestPoints;
  return true;
}

bool CCalibrationMethodSelectDialog::OnCommand(int id, int code) {
  // Choosing a count (the list closes on the pick) selects the multi-point method.
  if (id == kPointCombo && code == ui::CBN_SELCHANGE) {
    if (auto* b = Item<ui::Button>(kMultiPoint)) b->SetCheck(1);
    if (auto* b = Item<ui::Button>(kSinglePoint)) b->SetCheck(0);
    return true;
  }
  if (code == ui::BN_CLICKED && (id == kSinglePoint || id == kMultiPoint)) {
    // The two method buttons are kept exclusive here, and the click is not passed on.
    if (auto* b = Item<ui::Button>(kSinglePoint)) b->SetCheck(id == kSinglePoint ? 1 : 0);
    if (auto* b = Item<ui::Button>(kMultiPoint)) b->SetCheck(id == kMultiPoint ? 1 : 0);
    return true;
  }
  return ui::Dialog::OnCommand(id, code);
}

void CCalibrationMethodSelectDialog::OnOK() {
  auto* channels = Item<ui::ComboBox>(kChannelCombo);
  channel_ = SelectedData(channels);
  const auto* multi = Item<ui::Button>(kMultiPoint);
  // The method is 1 only when the multi-point button is checked; otherwise it is 0.
  const std::uint8_t chosen = multi && multi->GetCheck() == 1 ? 1 : 0;
  pointCount_ = SelectedData(Item<ui::ComboBox>(kPointCombo));
  const bool changed = chosen != method_;
  method_ = chosen;
  // The warning appears only when the method changed and at least two channels are listed. Cancel
  // keeps the dialog open, but method_ and pointCount_ already hold the new choice.
  if (changed && channels && channels->GetCount() >= 2 &&
      ui::MessageBox(this, kChangeWarning, kChangeCaption, ui::MB_OKCANCEL | ui::MB_ICONWARNING) != ui::IDOK)
    return;
  EndDialog(ui::IDOK);
}
