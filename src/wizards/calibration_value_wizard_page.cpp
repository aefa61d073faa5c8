/*
 * Edits one channel's calibration pair, offset and power points, and keeps the values in members
 * that the wizard reads back. Handlers wired in the constructor check each edit when it loses
 * focus and take combo choices. After each change they replace this step's summary lines in the
 * wizard. Read-only pages and pages without power points keep their values but disable the
 * matching controls.
 */
#include "wizards/calibration_value_wizard_page.h"

#include <string>

#include "common/control_utils.h"
#include "common/word_text.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "resources/channel_page_templates.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

constexpr int kPairText = 174;
constexpr int kOffsetText = 175;
constexpr int kPointsText = 176;
constexpr int kWholeNumberDetail = 547;
constexpr int kPairLine = 251;
constexpr int kOffsetLine = 234;
constexpr int kLineImage = 23;
constexpr int kPointsCount = 256;

// Registers the channel page templates before the base constructor is given the id, because a base
// initializer runs before any constructor body.
int Registered(int templateId) {
  resources::RegisterChannelPageTemplates();
  return templateId;
}

}  // namespace

CCalibrationValueWizardPage::CCalibrationValueWizardPage(CWizardFrameDlg* wizard, int step, std::uint8_t type, int x,
                                                         int y, int offset, int powerPoints, int powerPointsAvailable,
                                                         int readOnly, ui::Window* parent)
    : ui::Dialog(Registered(resources::kCalibrationValuePageTemplate), parent),
      wizard_(wizard),
      step_(step),
      type_(type),
      readOnly_(readOnly),
      x_(x),
      y_(y),
      offset_(offset),
      powerPoints_(powerPoints),
      powerPointsAvailable_(powerPointsAvailable) {
  // Each edit is checked when it loses focus, and only the offset may be zero.
  MapCommand(kXEdit, ui::EN_KILLFOCUS, [this] { OnValueTyped(kXEdit, x_, false, kPairText); });
  MapCommand(kYEdit, ui::EN_KILLFOCUS, [this] { OnValueTyped(kYEdit, y_, false, kPairText); });
  MapCommand(kOffsetEdit, ui::EN_KILLFOCUS, [this] { OnValueTyped(kOffsetEdit, offset_, true, kOffsetText); });
  MapCommand(kPointsCombo, ui::CBN_SELCHANGE, [this] { OnPointsChosen(); });
}

bool CCalibrationValueWizardPage::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetDlgItemText(kPairLabel, WordText(kPairText));
  SetDlgItemText(kOffsetLabel, WordText(kOffsetText));
  SetDlgItemText(kPointsLabel, WordText(kPointsText));
  SetDlgItemText(kXEdit, text::Format("%d", x_));
  SetDlgItemText(kYEdit, text::Format("%d", y_));
  SetDlgItemText(kOffsetEdit, text::Format("%d", offset_));
  ComboRef points(this, kPointsCombo);
  points.Reset();
  // Items 0 to 255 carry their own number as data, so the selected item's data is the point count
  // itself.
  for (int n = 0; n < kPointsCount; ++n) points.AddItem(text::Format("%d", n), n, n == powerPoints_);
  WriteSummaryLines();
  if (readOnly_)
    for (int id : {kXEdit, kYEdit, kOffsetEdit, kPointsCombo})
      if (ui::Window* w = GetDlgItem(id)) w->EnableWindow(false);
  if (!powerPointsAvailable_)
    for (int id : {kPointsLabel, kPointsCombo})
      if (ui::Window* w = GetDlgItem(id)) w->EnableWindow(false);
  return true;
}

// ValidateIntegerEdit gets the limits ±9999 and writes an accepted number through value, which
// refers to the member being edited. The summary is rebuilt either way.
void CCalibrationValueWizardPage::OnValueTyped(int id, int& value, bool zeroAllowed, int labelText) {
  const std::string detail = WordText(kWholeNumberDetail);
  const std::string label = WordText(labelText);
  ValidateIntegerEdit(Item<ui::Edit>(id), kLimit, -kLimit, zeroAllowed, true, value, detail.c_str(), label.c_str());
  WriteSummaryLines();
}

void CCalibrationValueWizardPage::OnPointsChosen() {
  const auto data = ComboRef(this, kPointsCombo).GetSelectedData();
  // -1 means no item is selected, and powerPoints_ then keeps its value.
  if (data == -1) return;
  powerPoints_ = static_cast<int>(data);
  WriteSummaryLines();
}

// TrimSummary clears this step's lines first, so repeated calls replace the lines rather than add
// to them. The points line appears only when power points are available.
void CCalibrationValueWizardPage::WriteSummaryLines() {
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kPairLine), text::Format("%d/%2d", x_, y_), kLineImage);
  wizard_->AddSummaryLine(step_, WordText(kOffsetLine), text::Format("%d", offset_), kLineImage);
  if (powerPointsAvailable_)
    wizard_->AddSummaryLine(step_, WordText(kPointsText), text::Format("%d", powerPoints_), kLineImage);
}
